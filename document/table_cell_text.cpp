// The text of the n-th cell of a table row, read or written in place.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "document/literal_edit_steps.h"
#include "document/row_cell_shape.h"
#include "document/table_grid.h"
#include "document/zolt_doc.h"
#include "textlib/byte_walk.h"
#include "textlib/char_class.h"
#include "textlib/display_width.h"

namespace {

// Shortest model line that can hold a cell between two rules.
constexpr int kMinModelLength = 6;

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
        if (!m_modelKnown || !SameText(model, m_model)) {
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
            !SameBytes(now.data() + start, written.data(), bytes) ||
            !SameBytes(now.data(), before.data(), start) ||
            !SameBytes(now.data() + start + bytes, before.data() + start + bytes,
                       now.size() - start - bytes)) {
            return;
        }
        std::memcpy(row.text.data() + start, written.data(), bytes);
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
            if (row.known && SameText(text, row.text)) {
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

    // Whether the text has the cells of the known row, found without a walk.
    static bool SameCells(const Row& row, std::string_view text) {
        return !LiteralEditSteps::Active() && row.known && row.singleInsides &&
               HasCellsOf(row.text, row.cells, text);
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

CellInside CZOLTDoc::LocateCellInside(int n, int modelLine, int targetLine) {
    if (!LineExists(modelLine) || !LineExists(targetLine) || n == 0) {
        return {};
    }
    const std::string_view model = TextOf(modelLine);
    if (static_cast<int>(model.size()) < kMinModelLength) {
        return {};
    }
    CellPlaces& places = TheCellPlaces();
    const int column = places.ColumnAfterRule(model, std::abs(n));
    if (column < 0) {
        return {};
    }
    const CellPlaces::Cell cell = places.CellAt(TextOf(targetLine), column);
    if (cell.width == 0) {
        return {};
    }
    return {cell.start, cell.bytes, cell.width, cell.column};
}

int CZOLTDoc::WriteCellInside(const CellInside& inside, int targetLine, std::string_view text,
                              bool leftAligned) {
    if (inside.width == 0 || !LineExists(targetLine)) {
        return 0;
    }
    const int width = inside.width;
    const int textWidth = GetTextColumns(text, static_cast<int>(text.size()));
    char room[96];
    std::string spill;
    char* written = room;
    const std::size_t size = textWidth > width ? static_cast<std::size_t>(width)
                                               : text.size() + static_cast<std::size_t>(width - textWidth);
    if (size > sizeof room) {
        spill.resize(size);
        written = spill.data();
    }
    if (textWidth > width) {
        std::memset(written, '*', size);
    } else if (leftAligned) {
        std::copy(text.begin(), text.end(), written);
        std::memset(written + text.size(), ' ', size - text.size());
    } else {
        std::memset(written, ' ', size - text.size());
        std::copy(text.begin(), text.end(), written + size - text.size());
    }
    const std::string_view bytes(written, size);
    ReplaceBytes(targetLine, inside.start + 1, inside.bytes, bytes, static_cast<int>(size));
    CellPlaces::Cell cell;
    cell.column = inside.column;
    cell.width = inside.width;
    cell.start = inside.start;
    cell.bytes = inside.bytes;
    TheCellPlaces().CellWritten(bytes, cell, TextOf(targetLine));
    return 1;
}

int CZOLTDoc::ExchangeCellText(std::string& buffer, int length, int n, int modelLine, int targetLine) {
    const CellInside inside = LocateCellInside(n, modelLine, targetLine);
    if (inside.width == 0) {
        return 0;
    }
    if (length >= 1) {
        const std::string_view target = TextOf(targetLine);
        int take = std::min(inside.bytes, length - 1);
        if (take > 0 && take < inside.bytes && IsCharStart(target, inside.start + take) == 0) {
            --take;
        }
        buffer.assign(target.substr(static_cast<std::size_t>(inside.start), static_cast<std::size_t>(take)));
        return 1;
    }
    return WriteCellInside(inside, targetLine, TerminatedText(buffer), n > 0);
}
