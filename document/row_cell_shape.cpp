/*
 * Works out where the cells of a table row begin and whether another row has the same cells,
 * without walking that row again. RowShape::Take records a row, its cells and a byte mask; Matches
 * holds later rows against that record and answers false until Take has run. HasCellsOf makes a
 * similar decision from a cell list its caller keeps. Both rest on bytes 0x01 to 0x7F being one
 * column each, tested a word at a time.
 */
#include "document/row_cell_shape.h"

#include <cstdint>
#include <cstring>

#include "document/table_grid.h"
#include "textlib/byte_walk.h"
#include "textlib/char_class.h"

std::vector<int> ColumnsAfterRules(std::string_view text) {
    std::vector<int> columns;
    int column = 0;
    int previousEnd = -1;
    ForEachUnit(text, [&](std::size_t offset, std::string_view unit) {
        const int width = UnitColumns(unit);
        if (unit.size() == 2 && GetBoxArms(static_cast<unsigned char>(unit[0]),
                                           static_cast<unsigned char>(unit[1]), kDirectionDown) != 0) {
            // Offsets are bytes, columns are display widths. With two-column rules at offsets 0
            // and 4 and "ab" between them, 4 > 2 holds and the result is 2, 6. A rule at offset 2
            // touches the first one and adds no entry.
            if (previousEnd < 0 || static_cast<int>(offset) > previousEnd) {
                columns.push_back(column + width);
            }
            // Moves on for uncounted rules too, so a run of touching rules yields one entry, for
            // its first rule.
            previousEnd = static_cast<int>(offset) + 2;
        }
        column += width;
        return true;
    });
    return columns;
}

bool AllSingleColumn(std::string_view bytes) {
    // Eight at a time: no high bit set and no byte zero.
    constexpr std::uint64_t kLow = 0x0101010101010101u;
    constexpr std::uint64_t kHigh = 0x8080808080808080u;
    std::size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes.data() + i, sizeof word);
        // Subtracting 1 from a zero byte borrows and sets its high bit, while ~word shows that the
        // bit was clear before; any zero byte thus leaves a bit under kHigh.
        if ((word & kHigh) != 0 || ((word - kLow) & ~word & kHigh) != 0) {
            return false;
        }
    }
    for (; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte == 0 || byte >= 0x80) {
            return false;
        }
    }
    return true;
}

bool HasCellsOf(std::string_view known, std::span<const LineCell> cells, std::string_view text) {
    if (text.size() != known.size()) {
        return false;
    }
    std::size_t from = 0;
    for (const LineCell& cell : cells) {
        const auto start = static_cast<std::size_t>(cell.start);
        const auto end = start + static_cast<std::size_t>(cell.length);
        // Cells must come in ascending order without overlap. The end is checked before the substr
        // below, and the gap since the previous cell must equal the known text.
        if (start < from || end > text.size() ||
            !SameBytes(known.data() + from, text.data() + from, start - from)) {
            return false;
        }
        if (!AllSingleColumn(text.substr(start, end - start))) {
            return false;
        }
        from = end;
    }
    return SameBytes(known.data() + from, text.data() + from, text.size() - from);
}

void RowShape::Take(std::string_view text) {
    ListLineCells(text, m_cells);
    m_text.assign(text);
    m_outside.assign(text.size(), '\xFF');
    m_single = true;
    for (const LineCell& cell : m_cells) {
        const auto start = static_cast<std::size_t>(cell.start);
        const auto length = static_cast<std::size_t>(cell.length);
        if (start + length > text.size()) {
            // A cell reaching past the text would make memset write outside the mask. It is
            // skipped, and clearing m_single makes Matches compare whole texts.
            m_single = false;
            continue;
        }
        std::memset(m_outside.data() + start, 0, length);
        m_single = m_single && AllSingleColumn(text.substr(start, length));
    }
    m_known = true;
}

bool RowShape::Matches(std::string_view text) const {
    if (!m_known || text.size() != m_text.size()) {
        return false;
    }
    // Insides with wider units cannot be swapped byte for byte, so only an identical text matches.
    if (!m_single) {
        return SameBytes(text.data(), m_text.data(), text.size());
    }
    constexpr std::uint64_t kLow = 0x0101010101010101u;
    constexpr std::uint64_t kHigh = 0x8080808080808080u;
    const char* const t = text.data();
    const char* const k = m_text.data();
    const char* const m = m_outside.data();
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t tw = 0;
        std::uint64_t kw = 0;
        std::uint64_t mw = 0;
        std::memcpy(&tw, t + i, sizeof tw);
        std::memcpy(&kw, k + i, sizeof kw);
        std::memcpy(&mw, m + i, sizeof mw);
        // Outside: the same bytes. Inside: no high bit and no zero byte (outside bytes taken as 0xFF).
        const std::uint64_t inside = tw | mw;
        // Example: 0x41 against a known 0x42 gives a difference of 0x03; under mask 0xFF it
        // rejects the row, under mask 0 it vanishes.
        if (((tw ^ kw) & mw) != 0 || (tw & ~mw & kHigh) != 0 || ((inside - kLow) & ~inside & kHigh) != 0) {
            return false;
        }
    }
    for (; i < text.size(); ++i) {
        if (m[i] != 0 ? t[i] != k[i] : (t[i] == 0 || static_cast<unsigned char>(t[i]) >= 0x80)) {
            return false;
        }
    }
    return true;
}
