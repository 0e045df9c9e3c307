#pragma once
// Test helper: which text files are another program's, by the plain walk one unit at a time (a byte of 0x80
// or above opens a unit with the byte after it; the end byte 0x1A ends the text wherever it stands), and a
// way to make random text this system's own by putting a code it writes in place of every other pair of the
// catalogue-order range.

#include <string>
#include <string_view>

#include "textlib/foreign_pairs.h"

namespace plain {

inline bool IsCatalogueRangePair(unsigned char first, unsigned char second) {
    return first >= 0x81 && first <= 0x9F && second >= 0x80;
}

// The offset of the first pair of the catalogue-order range that is no code this system writes, npos when
// there is none before the end byte.
inline std::size_t FirstForeignPair(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto first = static_cast<unsigned char>(text[i]);
        if (first == 0x1A) {
            break;
        }
        if (first < 0x80) {
            ++i;
            continue;
        }
        if (i + 1 >= text.size() || text[i + 1] == '\x1A') {
            break;
        }
        const auto second = static_cast<unsigned char>(text[i + 1]);
        if (IsCatalogueRangePair(first, second) && !IsWrittenCodePair(first, second)) {
            return i;
        }
        i += 2;
    }
    return std::string_view::npos;
}

inline bool IsForeignText(std::string_view text) {
    return FirstForeignPair(text) != std::string_view::npos;
}

// The text with the font code 91 A1 in place of every pair of the range that is no code this system writes
// (the end byte taken as any byte below 0x80).
inline std::string MadeOwn(std::string text) {
    for (std::size_t i = 0; i + 1 < text.size();) {
        const auto first = static_cast<unsigned char>(text[i]);
        if (first < 0x80) {
            ++i;
            continue;
        }
        const auto second = static_cast<unsigned char>(text[i + 1]);
        if (IsCatalogueRangePair(first, second) && !IsWrittenCodePair(first, second)) {
            text[i] = '\x91';
            text[i + 1] = '\xA1';
        }
        i += 2;
    }
    return text;
}

}  // namespace plain
