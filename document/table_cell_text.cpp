// The text of the n-th cell of a table row, read or written in place.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "document/literal_edit_steps.h"
#include "document/table_grid.h"
#include "document/zolt_doc.h"
#include "textlib/byte_walk.h"
#include "textlib/char_class.h"
#include "textlib/display_width.h"

namespace {

// Shortest model line that can hold a cell between two rules.
constexpr int kMinModelLength = 6;

// Display columns just after each counted rule character with a down arm, in order: a later one counts only
// when bytes lie between it and the one before. Entry n - 1 is where the n-th cell of a row begins.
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

// The cell places of the lines read last, kept by their text: a recalculation reads the cells of one model
// line for every row and each row's line several times, so each text is walked once for all its cells. Every
// answer depends on the text alone, so a text seen before gets the answer it got then.
class CellPlaces {
public:
    struct Cell {
        int column = 0;  // the display column the cell was asked for
        int width = 0;   // 0: no cell there, or none that begins at that column
        int start = 0;
        int bytes = 0;
    };

    // The display column just after the n-th counted rule of the model text, -1 when it has fewer.
    int ColumnAfterRule(std::string_view model, int n) {
        if (!m_modelKnown || model != m_model) {
            m_model.assign(model);
            m_ruleColumns = ColumnsAfterRules(model);
            m_modelKnown = true;
        }
        return n >= 1 && n <= static_cast<int>(m_ruleColumns.size()) ? m_ruleColumns[static_cast<std::size_t>(n - 1)]
                                                                       : -1;
    }

    // The cell of the target text that begins at the display column.
    Cell CellAt(std::string_view target, int column) {
        const Row& row = RowOf(target);
        const auto found =
            std::lower_bound(row.cells.begin(), row.cells.end(), column,
                             [](const LineCell& cell, int wanted) { return cell.column < wanted; });
        Cell cell;
        cell.column = column;
        if (found != row.cells.end() && found->column == column) {
            cell.width = found->width;
            cell.start = found->start;
            cell.bytes = found->length;
        }
        return cell;
    }

    // The target text CellAt was asked about last has just had the inside of one of its cells written over:
    // when both the old and the new inside are printable single bytes of the same number and nothing else
    // changed, the new text has the same cells, which it takes over without a walk.
    void CellWritten(std::string_view written, const Cell& cell, std::string_view now) {
        Row& row = m_rows[m_last];
        const auto start = static_cast<std::size_t>(cell.start);
        const auto bytes = static_cast<std::size_t>(cell.bytes);
        if (LiteralEditSteps::Active() || !row.known || written.size() != bytes ||
            now.size() != row.text.size() || start + bytes > now.size()) {
            return;
        }
        const std::string_view before = row.text;
        if (!IsPrintableSingle(before.substr(start, bytes)) || !IsPrintableSingle(written) ||
            now.substr(start, bytes) != written || now.substr(0, start) != before.substr(0, start) ||
            now.substr(start + bytes) != before.substr(start + bytes)) {
            return;
        }
        row.text.replace(start, bytes, written);
    }

private:
    static bool IsPrintableSingle(std::string_view bytes) {
        return std::all_of(bytes.begin(), bytes.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
    }

    struct Row {
        std::string text;
        std::vector<LineCell> cells;
        bool known = false;
        bool singleInsides = false;  // every byte inside its cells is a unit of one column
    };

    // The row slot holding the text, the older one taken over when neither does.
    Row& RowOf(std::string_view text) {
        for (int i = 0; i < 2; ++i) {
            Row& row = m_rows[(m_newest + i) % 2];
            if (row.known && text == row.text) {
                m_last = (m_newest + i) % 2;
                return row;
            }
        }
        m_newest = (m_newest + 1) % 2;
        m_last = m_newest;
        Row& row = m_rows[m_newest];
        const Row& other = m_rows[(m_newest + 1) % 2];
        if (SameCells(other, text)) {
            row.cells = other.cells;
            row.singleInsides = true;
        } else if (SameCells(row, text)) {
            row.singleInsides = true;
        } else {
            ListLineCells(text, row.cells);
            row.singleInsides = std::all_of(row.cells.begin(), row.cells.end(), [&](const LineCell& cell) {
                return AllSingleColumn(
                    text.substr(static_cast<std::size_t>(cell.start), static_cast<std::size_t>(cell.length)));
            });
        }
        row.text.assign(text);
        row.known = true;
        return row;
    }

    // Whether the text has the cells of the known row: the rows of a table differ in the insides of their
    // cells alone, and a text that matches the row byte for byte outside the insides, with bytes of 0x01 to
    // 0x7F inside them in both (each a unit of one column), is walked alike and has the same cells.
    static bool SameCells(const Row& row, std::string_view text) {
        if (LiteralEditSteps::Active() || !row.known || !row.singleInsides ||
            text.size() != row.text.size()) {
            return false;
        }
        const std::string_view known = row.text;
        std::size_t from = 0;
        for (const LineCell& cell : row.cells) {
            const auto start = static_cast<std::size_t>(cell.start);
            const auto end = start + static_cast<std::size_t>(cell.length);
            if (start < from || end > text.size() ||
                known.substr(from, start - from) != text.substr(from, start - from)) {
                return false;
            }
            if (!AllSingleColumn(text.substr(start, end - start))) {
                return false;
            }
            from = end;
        }
        return known.substr(from) == text.substr(from);
    }

    // Whether every byte is 0x01 to 0x7F, eight at a time: no high bit set and no byte zero.
    static bool AllSingleColumn(std::string_view bytes) {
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

    std::string m_model;
    std::vector<int> m_ruleColumns;
    bool m_modelKnown = false;
    Row m_rows[2];
    int m_newest = 0;
    int m_last = 0;  // the slot CellAt answered from last
};

CellPlaces& TheCellPlaces() {
    static thread_local CellPlaces places;
    return places;
}

}  // namespace

int CZOLTDoc::ExchangeCellText(std::string& buffer, int length, int n, int modelLine, int targetLine) {
    if (!LineExists(modelLine) || !LineExists(targetLine) || n == 0) {
        return 0;
    }
    const std::string_view model = TextOf(modelLine);
    if (static_cast<int>(model.size()) < kMinModelLength) {
        return 0;
    }
    CellPlaces& places = TheCellPlaces();
    const int column = places.ColumnAfterRule(model, std::abs(n));
    if (column < 0) {
        return 0;
    }
    const std::string_view target = TextOf(targetLine);
    const CellPlaces::Cell cell = places.CellAt(target, column);
    if (cell.width == 0) {
        return 0;
    }
    const int width = cell.width;
    const int start = cell.start;
    const int bytes = cell.bytes;
    if (length >= 1) {
        int take = std::min(bytes, length - 1);
        if (take > 0 && take < bytes && IsCharStart(target, start + take) == 0) {
            --take;
        }
        buffer.assign(target.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(take)));
        return 1;
    }
    const std::string_view text = TerminatedText(buffer);
    const int textWidth = GetTextColumns(text, static_cast<int>(text.size()));
    std::string written;
    if (textWidth > width) {
        written.assign(static_cast<std::size_t>(width), '*');
    } else if (n > 0) {
        written.assign(text);
        written.append(static_cast<std::size_t>(width - textWidth), ' ');
    } else {
        written.assign(static_cast<std::size_t>(width - textWidth), ' ');
        written.append(text);
    }
    ReplaceBytes(targetLine, start + 1, bytes, written, static_cast<int>(written.size()));
    places.CellWritten(written, cell, TextOf(targetLine));
    return 1;
}
