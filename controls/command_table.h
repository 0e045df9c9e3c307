#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "controls/command_ids.h"

// The command vocabulary: every editing and window command has a two-character command code. Key bindings and
// menu items of the definition file run sequences of these codes; the views execute them, and the codes no
// view handles become framework commands through theFrameCodeTable.

// Two ASCII characters in one 16-bit value, the first character in the low byte ("10" is 0x3031). The first
// character is a digit or A-F, the second a digit or A-I; 0 ends a code sequence.
using CommandCode = std::uint16_t;

constexpr CommandCode MakeCommandCode(char first, char second) {
    return static_cast<CommandCode>(static_cast<std::uint8_t>(first) | static_cast<std::uint8_t>(second)
                                                                           << 8);
}

// Code "9I" (String) is followed in a sequence by a byte count and the text to type.
inline constexpr CommandCode kStringCode = MakeCommandCode('9', 'I');

// Bits of CommandDef::flags (and of a menu item's flags).
enum CommandFlag : std::uint16_t {
    CMD_TEXT_WINDOW = 1,  // usable in the text window
    CMD_PAGE_WINDOW = 2,  // usable in the page window
    CMD_TOGGLE = 4,       // a state toggle; its help text begins "^8"
};

// One row of theCommandTable. Texts are GBK; help is null for rows without a status-bar prompt.
struct CommandDef {
    CommandCode code;
    std::uint16_t flags;
    const char* name;   // written between brackets in the definition file, e.g. "Make-table"
    const char* label;  // replaces "*" in a menu item text; the item text when an item gives none
    const char* help;
};

inline constexpr int kCommandCount = 191;

// The 191 commands in their fixed order, then an end row whose code is 0 (and whose texts are null).
extern const CommandDef theCommandTable[kCommandCount + 1];

// The row with this name, compared case-insensitively and by exact length; null when none.
const CommandDef* FindCommandByName(std::string_view name);
// The first row with this code; null when none (0 included).
const CommandDef* FindCommandByCode(CommandCode code);
// The row's index in theCommandTable, -1 for null.
int CommandIndex(const CommandDef* command);

// The two characters of a code ("10" for 0x3031).
std::string CommandCodeText(CommandCode code);
// Whether the two characters fit the code alphabet (first 0-9 A-F, second 0-9 A-I).
bool IsWellFormedCommandCode(CommandCode code);
// The code written as two characters; 0 when the text is not two characters of the code alphabet.
CommandCode ParseCommandCode(std::string_view text);

// A command code and the framework command id it stands for (8 bytes: the code in a 32-bit slot whose high
// half is 0, then the id).
struct CodeIdPair {
    std::uint32_t code;
    std::uint32_t commandId;
};
static_assert(sizeof(CodeIdPair) == 8);

inline constexpr int kFrameCodeCount = 28;
extern const CodeIdPair theFrameCodeTable[kFrameCodeCount];

// The command id of the first frame-table row with this code; 0 when the code has none.
std::uint32_t FindFrameCommandId(CommandCode code);

// Sends the code's framework command (WM_COMMAND with lParam 0) through sendCommand and returns true; returns
// false and sends nothing for a code without a frame-table row. The application's ExecuteFrameCode passes a
// sender that delivers the command to the main window synchronously.
bool ExecuteFrameCode(CommandCode code, const std::function<void(std::uint32_t commandId)>& sendCommand);
