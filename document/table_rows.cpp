// Table rows: the extent of a line's rules, an empty row that continues the rules around it, and a new
// table built from its shape.

#include <algorithm>
#include <array>
#include <chrono>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "document/table_grid.h"
#include "document/table_shape.h"
#include "document/zolt_doc.h"
#include "platform/api/beep.h"
#include "platform/api/clipboard.h"
#include "textlib/byte_walk.h"
#include "textlib/char_class.h"
#include "textlib/display_width.h"

namespace {

constexpr char kTopLeftThick[] = "\xA9\xB3";   // ┏
constexpr char kTopTeeThick[] = "\xA9\xD3";    // ┯
constexpr char kTopRightThick[] = "\xA9\xB7";  // ┓
constexpr char kThick[] = "\xA9\xA5";          // ━

// "剪裁板中没有可生成表格的数据"
constexpr const char* kNoTableData =
    "\xBC\xF4\xB2\xC3\xB0\xE5\xD6\xD0\xC3\xBB\xD3\xD0\xBF\xC9\xC9\xFA\xB3\xC9\xB1\xED\xB8\xF1\xB5\xC4"
    "\xCA\xFD\xBE\xDD";

// The beep of a refused step.
constexpr unsigned kRefusalFrequency = 2000;
constexpr std::chrono::milliseconds kRefusalDuration{200};

TableShapeProvider& ShapeProvider() {
    static TableShapeProvider provider;
    return provider;
}

}  // namespace

void SetTableShapeProvider(TableShapeProvider provider) {
    ShapeProvider() = std::move(provider);
}

const TableShapeProvider& CurrentTableShapeProvider() {
    return ShapeProvider();
}

// The result is the column just past the last character with such an arm, or 0; first gets the
// column of the first one, or -1. Rules at columns 2 and 8 give first 2 and result 10.
int CZOLTDoc::GetRuleExtent(int line, int direction, int& first) const {
    first = -1;
    if (!LineExists(line)) {
        return 0;
    }
    int end = 0;
    int column = 0;
    ForEachUnit(TextOf(line), [&](std::size_t, std::string_view unit) {
        const int width = UnitColumns(unit);
        if (unit.size() == 2 && GetBoxArms(static_cast<unsigned char>(unit[0]),
                                           static_cast<unsigned char>(unit[1]), direction) != 0) {
            if (first < 0) {
                first = column;
            }
            end = column + width;
        }
        column += width;
    });
    return end;
}

// Both neighbours are measured before the insertion moves the old line down. Where their rule
// extents overlap, the horizontal arms get weight; where just one side has rules, they are thick
// for a positive mode and absent otherwise.
void CZOLTDoc::InsertTableRow(int line, int weight, int mode) {
    if (line < 0) {
        return;
    }
    int belowFirst = -1;
    int aboveFirst = -1;
    const int belowEnd = GetRuleExtent(line, kDirectionUp, belowFirst);
    const int aboveEnd = GetRuleExtent(line - 1, kDirectionDown, aboveFirst);
    const int widest = std::max(belowEnd, aboveEnd);
    const int narrowest = std::min(belowEnd, aboveEnd);
    // A side without rules borrows the other's start but keeps end 0, so no column counts as
    // overlap.
    if (belowFirst < 0) {
        belowFirst = aboveFirst;
    }
    if (aboveFirst < 0) {
        aboveFirst = belowFirst;
    }
    const int a = std::min(belowFirst, aboveFirst);
    const int b = std::max(belowFirst, aboveFirst);
    InsertEmptyLines(line);
    // No rule touches the new line, so it stays empty and takes the low four bits of the first
    // byte of the line above.
    if (widest < 2) {
        if (LineExists(line - 1)) {
            SetLineEndKind(line, static_cast<unsigned char>(m_lines.GetAt(line - 1)[0]) & 0x0F);
        }
        return;
    }
    const int outside = mode > 0 ? kArmThick : kArmNone;
    // A box character has two bytes and two columns, so column c is also byte offset c.
    std::string row(static_cast<std::size_t>(widest), ' ');
    for (int c = std::max(a, 0); c <= widest - 2; c += 2) {
        const int up = GetArmsAt(line - 1, c, kDirectionDown);
        const int down = GetArmsAt(mode < 0 ? line - 1 : line + 1, c, kDirectionUp);
        // With both starts at 0 and ends at 10 and 6, right gets weight at columns 0 and 2 and
        // left at 2 and 4, so facing arms agree and the change falls at column 4.
        int right = (b <= c && c < narrowest - 2) ? weight : outside;
        int left = (b < c && c <= narrowest - 2) ? weight : outside;
        if (c + 2 > widest - 2) {
            right = kArmNone;
        }
        if (c == std::max(a, 0)) {
            left = kArmNone;
        }
        std::array<char, 2> composed{};
        if (ComposeBoxChar(std::span<char, 2>(composed), right, up, left, down, BoxExtend::Straight) != 0) {
            row[static_cast<std::size_t>(c)] = composed[0];
            row[static_cast<std::size_t>(c) + 1] = composed[1];
        }
    }
    InsertBytes(line, 0, row, static_cast<int>(row.size()));
}

// The borders come first because InsertTableRow takes the vertical rules from its neighbours.
// Later rows go in directly under the top border and push earlier ones down. A width counts pieces
// of two columns: widths 2 and 3 give a top of 8 characters, 16 columns.
void CZOLTDoc::BuildTableRows(int line, int indent, int rows, int textLines, std::span<const int> widths,
                              TableSeparators separators) {
    if (line < 0 || widths.empty()) {
        return;
    }
    std::string top(static_cast<std::size_t>(std::max(indent, 0)), ' ');
    top += kTopLeftThick;
    for (std::size_t i = 0; i < widths.size(); ++i) {
        for (int k = 0; k < widths[i]; ++k) {
            top += kThick;
        }
        top += i + 1 < widths.size() ? kTopTeeThick : kTopRightThick;
    }
    InsertEmptyLines(line);
    InsertBytes(line, 0, top, static_cast<int>(top.size()));
    InsertEmptyLines(line + 1);
    // The empty line below has no rules, so this row becomes the closing border; that helper line
    // is then deleted.
    InsertTableRow(line + 1, kArmThick, 1);
    DeleteLine(line + 2, true);
    auto textRows = [&] {
        for (int k = 0; k < textLines; ++k) {
            InsertTableRow(line + 1, kArmNone, 1);
        }
    };
    textRows();
    for (int r = 1; r < rows; ++r) {
        // The last separator inserted ends up highest, under the first row. With HeaderOnly the
        // others still take a line, but without horizontal arms.
        const bool underFirstRow = r == rows - 1;
        InsertTableRow(line + 1,
                       separators == TableSeparators::HeaderOnly && !underFirstRow ? kArmNone : kArmThin, 1);
        textRows();
    }
    m_bRuleProtect = 1;
}

int CZOLTDoc::MakeTable(int line) {
    const TableShapeProvider& provider = CurrentTableShapeProvider();
    if (!provider || line < 0) {
        Beep(kRefusalFrequency, kRefusalDuration);
        return 0;
    }
    const std::optional<TableShape> shape = provider(*this);
    if (shape && shape->fromClipboard) {
        return MakeTableFromClipboard(line);
    }
    if (!shape || shape->widths.empty() || shape->rows < 1 || shape->textLines < 1) {
        return 0;
    }
    BuildTableRows(line + 1, 0, shape->rows, shape->textLines, shape->widths, TableSeparators::Every);
    return 1;
}

int CZOLTDoc::MakeTableFromClipboard(int line) {
    Clipboard* clipboard = CurrentClipboard();
    const std::optional<std::string> text = clipboard != nullptr ? clipboard->Text() : std::nullopt;
    // This blank line keeps rules in the text above from affecting the top border; it is removed
    // on failure too.
    InsertEmptyLines(line + 1);
    const int rows = text ? ImportClipboardText(*text, line + 2).rows : 0;
    if (rows == 0) {
        DeleteLine(line + 1, true);
        PostStatusMessage(kNoTableData);
        return 0;
    }
    // With 3 rows, the top border takes line + 2, the rows move to line + 3 through line + 5, and
    // the bottom border takes line + 6, pushing its helper to line + 7.
    InsertTableRow(line + 2, kArmThick, 1);
    InsertEmptyLines(line + 3 + rows);
    InsertTableRow(line + 3 + rows, kArmThick, 1);
    DeleteLine(line + 4 + rows, true);
    DeleteLine(line + 1, true);
    // With the upper helper gone the first row is at line + 2, so its rule goes in at line + 3.
    if (rows >= 2) {
        InsertTableRow(line + 3, kArmThin, 1);
    }
    m_bRuleProtect = 1;
    return 1;
}
