#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/api/key_numbers.h"

// Key names and the shortcut texts of menu items, over the key numbers of platform/api/key_numbers.h.
// Bindings compare the low 20 bits of a key number (the auto-repeat bit excluded); key names compare the low
// 17 bits (the modifiers excluded).
inline constexpr KeyNumber kKeyModifierMask = kKeyCtrl | kKeyShift | kKeyAlt;
inline constexpr KeyNumber kKeyBindingMask = 0xFFFFF;  // what bindings compare
inline constexpr KeyNumber kKeyNameMask = 0x1FFFF;     // what key names compare

// One row of theKeyNameTable: name, virtual key, scan code, flags. The row's key value is virtualKey |
// scanCode << 8 | flags << 16: flags 2, 4, 8 for the modifier rows Ctrl, Shift and Alt (virtual key and scan
// code 0), 1 for an extended key, else 0.
struct KeyNameDef {
    const char* name;
    std::uint8_t virtualKey;
    std::uint8_t scanCode;
    std::uint16_t flags;

    constexpr std::uint32_t Value() const {
        return virtualKey | static_cast<std::uint32_t>(scanCode) << 8 |
               static_cast<std::uint32_t>(flags) << 16;
    }
};

inline constexpr int kKeyNameCount = 109;
inline constexpr int kFirstKeyNameRow = 3;  // "F1": the rows before it are the modifiers

// 109 rows (the three modifiers first), then an end row with an empty name and value 0. Values are the
// virtual-key codes and set-1 scan codes of the US keyboard.
extern const KeyNameDef theKeyNameTable[kKeyNameCount + 1];

// The key value of a name: a single letter (either case) or digit directly; otherwise the rows from "F1" on,
// compared case-sensitively and by exact length. 0 when no row has the name; the modifiers are never found.
KeyNumber KeyNameToValue(std::string_view name);

// "Ctrl+", "Shift+", "Alt+" for each modifier bit of the value, in this order, then the name of the row whose
// value equals the value's low 17 bits. Empty when no row matches.
std::string KeyValueToName(KeyNumber value);

// Up to four keys of a binding; the slots after the last key are 0.
using KeySequence = std::array<KeyNumber, 4>;

// The shortcut text of a menu item: the modifier letters of the first key ("C" Ctrl, "A" Alt, "S" Shift, in
// this order) and "-" when there are any, then the name of each key without its modifiers, no separator; a
// zero key ends the list. Ctrl+K, Ctrl+B gives "C-KB"; Ctrl+Shift+F1 gives "CS-F1". Empty for a zero first
// key or when a key has no name.
std::string FormatKeySequence(const KeySequence& keys);
