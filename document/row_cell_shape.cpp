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
            if (previousEnd < 0 || static_cast<int>(offset) > previousEnd) {
                columns.push_back(column + width);
            }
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
