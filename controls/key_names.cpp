/*
 * Translates between key names and numeric key values through one static table, and builds the
 * compact shortcut texts of menu items from it. A name lookup reaches letters and digits by
 * computed position and other names by a linear scan; the reverse lookup compares whole row
 * values. FormatKeySequence sits on top: it writes the modifier letters itself and asks
 * KeyValueToName for one bare key at a time. Both scans begin at "F1" and stop at the row with the
 * empty name, so they depend on the row order and on that end row.
 */
#include "controls/key_names.h"

namespace {

// Becomes bit 16 of a row's value (0x10000) and so separates keys that share virtual key and scan
// code: "Enter" is 0x1C0D, "PadEnter" 0x11C0D.
constexpr std::uint16_t kExt = 1;

}  // namespace

// The twelve function keys, ten digits and 26 letters must stay in this order right after the
// modifiers, because LetterOrDigitRow computes their index. Rows below "Z" are found by scanning,
// so their order is free as long as they stay before the end row.
const KeyNameDef theKeyNameTable[kKeyNameCount + 1] = {
    {"Ctrl", 0, 0, 2},
    {"Shift", 0, 0, 4},
    {"Alt", 0, 0, 8},
    {"F1", 0x70, 0x3B, 0},
    {"F2", 0x71, 0x3C, 0},
    {"F3", 0x72, 0x3D, 0},
    {"F4", 0x73, 0x3E, 0},
    {"F5", 0x74, 0x3F, 0},
    {"F6", 0x75, 0x40, 0},
    {"F7", 0x76, 0x41, 0},
    {"F8", 0x77, 0x42, 0},
    {"F9", 0x78, 0x43, 0},
    {"F10", 0x79, 0x44, 0},
    {"F11", 0x7A, 0x57, 0},
    {"F12", 0x7B, 0x58, 0},
    {"0", 0x30, 0x0B, 0},
    {"1", 0x31, 0x02, 0},
    {"2", 0x32, 0x03, 0},
    {"3", 0x33, 0x04, 0},
    {"4", 0x34, 0x05, 0},
    {"5", 0x35, 0x06, 0},
    {"6", 0x36, 0x07, 0},
    {"7", 0x37, 0x08, 0},
    {"8", 0x38, 0x09, 0},
    {"9", 0x39, 0x0A, 0},
    {"A", 0x41, 0x1E, 0},
    {"B", 0x42, 0x30, 0},
    {"C", 0x43, 0x2E, 0},
    {"D", 0x44, 0x20, 0},
    {"E", 0x45, 0x12, 0},
    {"F", 0x46, 0x21, 0},
    {"G", 0x47, 0x22, 0},
    {"H", 0x48, 0x23, 0},
    {"I", 0x49, 0x17, 0},
    {"J", 0x4A, 0x24, 0},
    {"K", 0x4B, 0x25, 0},
    {"L", 0x4C, 0x26, 0},
    {"M", 0x4D, 0x32, 0},
    {"N", 0x4E, 0x31, 0},
    {"O", 0x4F, 0x18, 0},
    {"P", 0x50, 0x19, 0},
    {"Q", 0x51, 0x10, 0},
    {"R", 0x52, 0x13, 0},
    {"S", 0x53, 0x1F, 0},
    {"T", 0x54, 0x14, 0},
    {"U", 0x55, 0x16, 0},
    {"V", 0x56, 0x2F, 0},
    {"W", 0x57, 0x11, 0},
    {"X", 0x58, 0x2D, 0},
    {"Y", 0x59, 0x15, 0},
    {"Z", 0x5A, 0x2C, 0},
    {"-", 0xBD, 0x0C, 0},
    {"=", 0xBB, 0x0D, 0},
    {"[", 0xDB, 0x1A, 0},
    {"]", 0xDD, 0x1B, 0},
    {";", 0xBA, 0x27, 0},
    {"'", 0xDE, 0x28, 0},
    {"`", 0xC0, 0x29, 0},
    {"|", 0xDC, 0x2B, 0},  // the backslash key
    {"<", 0xBC, 0x33, 0},  // the comma key
    {">", 0xBE, 0x34, 0},  // the period key
    {"/", 0xBF, 0x35, 0},
    {"Esc", 0x1B, 0x01, 0},
    {"BackSpace", 0x08, 0x0E, 0},
    {"Tab", 0x09, 0x0F, 0},
    {"Space", 0x20, 0x39, 0},
    {"Enter", 0x0D, 0x1C, 0},
    {"PadEnter", 0x0D, 0x1C, kExt},
    {"Pad_5", 0x0C, 0x4C, 0},  // keypad 5 with NumLock off
    {"Home", 0x24, 0x47, kExt},
    {"PadHome", 0x24, 0x47, 0},
    {"End", 0x23, 0x4F, kExt},
    {"PadEnd", 0x23, 0x4F, 0},
    {"Up", 0x26, 0x48, kExt},
    {"PadUp", 0x26, 0x48, 0},
    {"Down", 0x28, 0x50, kExt},
    {"PadDown", 0x28, 0x50, 0},
    {"Left", 0x25, 0x4B, kExt},
    {"PadLeft", 0x25, 0x4B, 0},
    {"Right", 0x27, 0x4D, kExt},
    {"PadRight", 0x27, 0x4D, 0},
    {"PageUp", 0x21, 0x49, kExt},
    {"PadPgUp", 0x21, 0x49, 0},
    {"PageDown", 0x22, 0x51, kExt},
    {"PadPgDn", 0x22, 0x51, 0},
    {"Insert", 0x2D, 0x52, kExt},
    {"PadIns", 0x2D, 0x52, 0},
    {"Delete", 0x2E, 0x53, kExt},
    {"PadDel", 0x2E, 0x53, 0},
    {"Pad0", 0x60, 0x52, 0},
    {"Pad1", 0x61, 0x4F, 0},
    {"Pad2", 0x62, 0x50, 0},
    {"Pad3", 0x63, 0x51, 0},
    {"Pad4", 0x64, 0x4B, 0},
    {"Pad5", 0x65, 0x4C, 0},
    {"Pad6", 0x66, 0x4D, 0},
    {"Pad7", 0x67, 0x47, 0},
    {"Pad8", 0x68, 0x48, 0},
    {"Pad9", 0x69, 0x49, 0},
    {"Pad*", 0x6A, 0x37, 0},
    {"Pad+", 0x6B, 0x4E, 0},
    {"Pad-", 0x6D, 0x4A, 0},
    {"Pad.", 0x6E, 0x53, 0},
    {"Pad/", 0x6F, 0x35, kExt},
    {"Break", 0x03, 0x46, kExt},
    {"Pause", 0x13, 0x45, 0},
    {"NumLock", 0x90, 0x45, kExt},
    {"CapsLock", 0x14, 0x3A, 0},
    {"Scroll", 0x91, 0x46, 0},
    {"", 0, 0, 0},
};

namespace {

// The row of a single letter or digit: digits follow "F12", letters follow the digits.
const KeyNameDef* LetterOrDigitRow(char c) {
    // Gives row 15 for "0" and, ten digits later, row 25 for "A". For 'b' the letter is first
    // raised to 'B', which leads to row 26 and the value 0x3042.
    constexpr int kFirstDigitRow = kFirstKeyNameRow + 12;
    constexpr int kFirstLetterRow = kFirstDigitRow + 10;
    if (c >= '0' && c <= '9') {
        return &theKeyNameTable[kFirstDigitRow + (c - '0')];
    }
    if (c >= 'a' && c <= 'z') {
        c = static_cast<char>(c - 'a' + 'A');
    }
    if (c >= 'A' && c <= 'Z') {
        return &theKeyNameTable[kFirstLetterRow + (c - 'A')];
    }
    // Punctuation names such as ";" are one character long too; null sends the caller on to the
    // table scan.
    return nullptr;
}

}  // namespace

KeyNumber KeyNameToValue(std::string_view name) {
    if (name.size() == 1) {
        if (const KeyNameDef* row = LetterOrDigitRow(name[0])) {
            return row->Value();
        }
    }
    // Case matters from here on: "f1" finds nothing, although "k" and "K" both reach row "K"
    // above. An empty name also yields 0, as the end row is never compared.
    for (const KeyNameDef* row = theKeyNameTable + kFirstKeyNameRow; row->name[0] != '\0'; ++row) {
        if (name == row->name) {
            return row->Value();
        }
    }
    return 0;
}

std::string KeyValueToName(KeyNumber value) {
    // The extended bit stays in the key, so 0x14724 is "Home" and 0x4724 is "PadHome". Modifiers
    // and higher bits have no part in the match.
    const std::uint32_t key = value & kKeyNameMask;
    for (const KeyNameDef* row = theKeyNameTable + kFirstKeyNameRow; row->name[0] != '\0'; ++row) {
        if (row->Value() == key) {
            std::string text;
            if (value & kKeyCtrl) {
                text += "Ctrl+";
            }
            if (value & kKeyShift) {
                text += "Shift+";
            }
            if (value & kKeyAlt) {
                text += "Alt+";
            }
            return text + row->name;
        }
    }
    // A value with modifier bits but no key ends here as well, so a lone "Ctrl+" is never
    // returned.
    return {};
}

std::string FormatKeySequence(const KeySequence& keys) {
    if (keys[0] == 0) {
        return {};
    }
    std::string text;
    // Modifiers of later keys leave no trace in the text: Ctrl+K, B and Ctrl+K, Ctrl+B both read
    // "C-KB".
    if (keys[0] & kKeyCtrl) {
        text += 'C';
    }
    if (keys[0] & kKeyAlt) {
        text += 'A';
    }
    if (keys[0] & kKeyShift) {
        text += 'S';
    }
    if (!text.empty()) {
        text += '-';
    }
    for (std::uint32_t key : keys) {
        // When all four slots are used there is no closing zero, and the loop ends with the array.
        if (key == 0) {
            break;
        }
        // With the modifiers removed, KeyValueToName cannot put "Ctrl+" into the middle of the
        // text.
        const std::string name = KeyValueToName(key & ~kKeyModifierMask);
        if (name.empty()) {
            // One unnamed key discards the text built so far, so a partial shortcut is never
            // returned.
            return {};
        }
        text += name;
    }
    return text;
}
