#pragma once

// Byte-walk helpers of the formula code. Private stand-ins until the shared character classes are in the
// tree; they follow the one walking rule of the library: a byte of 0x80 or above opens a two-byte unit.

#include <cstddef>
#include <string_view>

namespace formula_bytes {

inline bool IsLeadByte(char c) { return static_cast<unsigned char>(c) >= 0x80; }

// A code character in text order: a parameter byte of 0x80 or above and a command byte 0x21-0x3F.
inline bool IsCodeUnit(char first, char second) {
    const auto command = static_cast<unsigned char>(second);
    return IsLeadByte(first) && command >= 0x21 && command <= 0x3F;
}

// True when `position` starts a character (not the second byte of a two-byte unit).
inline bool IsUnitStart(std::string_view text, std::size_t position) {
    if (position < 1 || position >= text.size()) {
        return true;
    }
    std::size_t pos = 0;
    while (pos < position) {
        pos += IsLeadByte(text[pos]) ? 2 : 1;
    }
    return pos == position;
}

}  // namespace formula_bytes
