#pragma once
// Small helpers for walking a line with the two-byte-unit rule.
//
// A line is a std::string_view that plays the part of a NUL-terminated byte string: it ends at its first NUL
// or at the end of the view. A byte below 0x80 is one unit; a byte of 0x80 or above and the byte after it are
// one unit. A lead byte directly in front of the end is a broken unit: walks stop in front of it.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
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

// Number of bytes of 0x80 or above directly in front of end, counted back no further than from (from <= end):
// eight bytes at a time, never reading outside from..end.
inline std::size_t HighRunBefore(const unsigned char* bytes, std::size_t end, std::size_t from) {
    std::size_t highs = 0;
    while (end - highs >= from + 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes + end - highs - 8, 8);
        const std::uint64_t lows = ~word & 0x8080808080808080ull;  // the top bit of every byte below 0x80
        if (lows != 0) {
            // The byte in front of end is the word's top byte on a little-endian machine, its low byte else.
            const int beyondLastLow =
                std::endian::native == std::endian::little ? std::countl_zero(lows) : std::countr_zero(lows);
            return highs + static_cast<std::size_t>(beyondLastLow) / 8;
        }
        highs += 8;
    }
    while (end - highs > from && bytes[end - highs - 1] >= 0x80) {
        ++highs;
    }
    return highs;
}

// Whether the byte at end - 1 is the lead byte of a two-byte unit when the view is walked from from, which
// starts a unit (from <= end). Every position behind a byte below 0x80 starts a unit, so this follows from
// the number of bytes of 0x80 or above directly in front of end, counted back no further than from: an odd
// count means a lead.
inline bool IsLeadBefore(std::string_view text, std::size_t end, std::size_t from = 0) {
    return HighRunBefore(reinterpret_cast<const unsigned char*>(text.data()), end, from) % 2 == 1;
}

// Eight bytes of the view from offset at (at + 8 <= size), the first byte in the low bits.
inline std::uint64_t LoadWord(std::string_view text, std::size_t at) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + at, 8);
    if constexpr (std::endian::native == std::endian::big) {
        word = __builtin_bswap64(word);
    }
    return word;
}

// Zero exactly when no byte of the word is below limit (1 to 0x80). Otherwise the high bits of the bytes
// below limit are set, and perhaps of a byte equal to limit above one of them: a set bit is a hint, not a
// finding.
constexpr std::uint64_t BytesBelow(std::uint64_t word, unsigned limit) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    return (word - kOnes * limit) & ~word & (kOnes * 0x80);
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
