#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "controls/code_sequence.h"
#include "controls/command_table.h"
#include "shell/definition_errors.h"
#include "controls/key_bindings.h"
#include "controls/menu_items.h"

class File;

// The menu and key definition file ZOLT98.PRO: the menu bar of the document windows and the key bindings,
// both bound to sequences of command codes. The loader only fills lists; the menu bar is built from them
// later.

inline constexpr char kDefinitionFileName[] = "ZOLT98.PRO";
// Fewer bindings than this are reported ("键第义行太少"); the bindings stay in use.
inline constexpr int kMinimumBindings = 100;

// The lists one load appends to.
struct DefinitionTargets {
    CMenuItemArray& menuItems;
    CCodeSequenceArray& codeSequences;
    KeyBindingTable& keyBindings;
};

// The process-wide lists: theMenuItems(), theCodeSequences(), theKeyBindings().
DefinitionTargets TheDefinitionLists();

// Who uses each of the letters A-Z as an Alt key: a top-level menu's hot letter or an Alt-letter binding.
enum AltLetterUse : std::uint8_t { ALT_LETTER_FREE = 0, ALT_LETTER_MENU = 1, ALT_LETTER_BINDING = 2 };
using AltLetterTable = std::array<std::uint8_t, 26>;

// The key part of a "def" statement, as ParseKeyPart found it.
struct KeyPart {
    enum class Status {
        Bound,         // keys hold the binding
        Failed,        // not a key text ("不能识别的键名")
        MenuConflict,  // Alt plus a letter that a top-level menu uses ("所定义的键被激活菜单使用")
    };
    Status status = Status::Failed;
    KeySequence keys{};
    std::size_t keyTextBegin = 0;  // where the key text begins, behind the modifier prefix and blanks
    std::size_t end = 0;           // behind the key text (Bound and MenuConflict)
};

// Parses the key part at the start of text: an optional prefix of one to three modifier letters C, A, S (any
// case and order) and "-", blanks, then the key text, which ends at the first blank or "=", whichever comes
// first (of "==" the first belongs to the key text, so "C-==" binds Ctrl+=). A key text that is a key name
// gives one key; otherwise, behind a modifier prefix, up to four characters that are each a key name give one
// key each, all with the modifiers. Whenever the modifiers are Alt alone and the first key is a letter, that
// letter is looked up in the Alt-letter table: a menu's letter is a conflict, else the letter is marked as a
// binding's.
KeyPart ParseKeyPart(std::string_view text, AltLetterTable& altLetters);

// Where a key text that begins at `begin` ends, by ParseKeyPart's rule; npos when no blank and no "="
// follows.
std::size_t FindKeyTextEnd(std::string_view text, std::size_t begin);

// A command name in square brackets.
struct FunctionPart {
    std::size_t end = 0;  // behind the "]"
    const CommandDef* command = nullptr;
};

// Parses the command name and "]" of text that follows a "[": blanks inside are ignored, the name is looked
// up case-insensitively by exact length. Empty when there is no "]" or no such command.
std::optional<FunctionPart> ParseFunctionPart(std::string_view text);

// Reads a definition file into the targets, reporting every error to `errors` (which the caller closes).
// A file that cannot be opened is reported as "文件不存在" and loads nothing. Errors never stop the load:
// what was loaded before and after an error stays.
void LoadMenuDefinition(const std::string& path, const DefinitionTargets& targets,
                        DefinitionErrorFile& errors);
// The same over a file that is open for reading.
void LoadMenuDefinition(File& file, const DefinitionTargets& targets, DefinitionErrorFile& errors);

// What the start-up load did.
struct StartupDefinition {
    std::string path;           // the definition file read, empty when none could be opened
    std::string errorFilePath;  // the error file written, empty when none
    int errorCount = 0;
};

// Loads the definition file at start-up into the process-wide lists: the user's copy in configFolder first,
// then the one shipped in programFolder. A user copy that cannot be opened, or that yields no menu item and
// no binding, is reported as the loader reports it and the shipped copy is loaded in its place. The error
// file of each file read goes beside it, else into configFolder; `announce` shows the first error of each.
StartupDefinition LoadStartupMenuDefinition(
    const std::string& configFolder, const std::string& programFolder,
    const DefinitionErrorFile::Announce& announce = DefinitionErrorFile::ShowErrorBox);
