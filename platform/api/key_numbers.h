// Key numbers: how the program names a key press. Bits 0-7 hold the virtual-key code and bits 8-15 the PC
// (set 1) scan code of the US keyboard, bit 16 the extended-key bit, and above them the Ctrl, Shift, Alt and
// auto-repeat bits. The menu and key definition file binds these numbers, so they must come out the same as
// on the system the program comes from; the platform builds them from its key events through one table.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

using KeyNumber = std::uint32_t;

inline constexpr KeyNumber kKeyExtended = 0x10000;
inline constexpr KeyNumber kKeyCtrl = 0x20000;
inline constexpr KeyNumber kKeyShift = 0x40000;
inline constexpr KeyNumber kKeyAlt = 0x80000;
inline constexpr KeyNumber kKeyRepeat = 0x100000;
// Esc: virtual key 0x1B, scan code 1.
inline constexpr KeyNumber kKeyEscape = 0x011B;

// A physical key as the PC keyboard reports it.
struct PcKey {
    std::uint8_t virtualKey = 0;
    std::uint8_t scanCode = 0;
    bool extended = false;
};

struct KeyState {
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
    bool repeat = false;  // the key was already down (auto-repeat)
};

constexpr KeyNumber MakeKeyNumber(PcKey key, KeyState state) {
    KeyNumber number = static_cast<KeyNumber>(key.scanCode) << 8 | key.virtualKey;
    if (key.extended)
        number |= kKeyExtended;
    if (state.ctrl)
        number |= kKeyCtrl;
    if (state.shift)
        number |= kKeyShift;
    if (state.alt)
        number |= kKeyAlt;
    if (state.repeat)
        number |= kKeyRepeat;
    return number;
}

// Typed text (a key's character or an input method's committed text, UTF-8) as the bytes the views take one
// by one: ASCII, control characters included, as single bytes, every other character as its GBK bytes (a
// double-byte character as lead and trail byte). Characters without a GBK form are left out and counted.
struct TypedBytes {
    std::string bytes;
    int unencodable = 0;
};
TypedBytes EncodeTypedText(std::string_view utf8);
