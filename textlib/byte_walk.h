#pragma once
// Small helpers for walking a line with the two-byte-unit rule.
//
// A line is a std::string_view that plays the part of a NUL-terminated byte string: it ends at its first NUL
// or at the end of the view. A byte below 0x80 is one unit; a byte of 0x80 or above and the byte after it are
// one unit. A lead byte directly in front of the end is a broken unit: walks stop in front of it.

#include <cstddef>
#include <string_view>
#include <type_traits>

// The part of the view in front of its first NUL.
inline std::string_view TerminatedText(std::string_view text) {
    const std::size_t nul = text.find('\0');
    return nul == std::string_view::npos ? text : text.substr(0, nul);
}

// The byte at the index as unsigned, or 0 (the terminator) at or beyond the end of the view.
inline unsigned char ByteAt(std::string_view text, std::size_t index) {
    return index < text.size() ? static_cast<unsigned char>(text[index]) : 0;
}

// Length of the unit at the index of a terminated text: 1 or 2; 0 at the end and at a broken unit.
inline std::size_t UnitLengthAt(std::string_view text, std::size_t index) {
    if (index >= text.size()) {
        return 0;
    }
    if (static_cast<unsigned char>(text[index]) < 0x80) {
        return 1;
    }
    return index + 1 < text.size() ? 2 : 0;
}

// Calls visit(offset, unit) for every whole unit of the terminated text in order, unit being the view of its
// one or two bytes; a broken unit at the end is not visited. A visitor that returns bool stops the walk by
// returning false. Returns the offset where the walk ended.
template <typename Visit>
std::size_t ForEachUnit(std::string_view text, Visit visit) {
    text = TerminatedText(text);
    std::size_t i = 0;
    for (std::size_t unit; (unit = UnitLengthAt(text, i)) != 0; i += unit) {
        if constexpr (std::is_same_v<decltype(visit(i, text.substr(i, unit))), bool>) {
            if (!visit(i, text.substr(i, unit))) {
                break;
            }
        } else {
            visit(i, text.substr(i, unit));
        }
    }
    return i;
}
