// Aligning the data of table cells, or of plain lines within the typesetting bounds.

#include <algorithm>
#include <string>
#include <vector>

#include "document/table_grid.h"
#include "document/zolt_doc.h"
#include "textlib/byte_walk.h"
#include "textlib/char_class.h"
#include "textlib/display_width.h"
#include "textlib/line_break.h"
#include "textlib/line_limit.h"
#include "textlib/string_transforms.h"

namespace {

constexpr int kAlignLeft = 1;
constexpr int kSpreadCentre = 0;

// The command's modes: 0 right, 1 centre, 2 left go to the alignment offset; 3 and 4 spread or pack.
bool Spreads(int mode) {
    return mode >= 3;
}

// Spreading modes return before this is called, so the last case stands for mode 2.
int AlignCode(int mode) {
    return mode == 0 ? kAlignRight : mode == 1 ? kAlignCentre : kAlignLeft;
}

// start and length are bytes while width is display columns; a width of 0 means that no cell was
// found.
struct CellSpan {
    int start;
    int length;
    int width;
};

}  // namespace

void CZOLTDoc::AlignBlockData(int line, int caret, int mode) {
    if (!LineExists(line) || mode < 0 || mode > 4) {
        return;
    }
    const std::string_view caretText = TextOf(line);
    // The caret line alone decides whether the whole block is treated as table or as plain text.
    const bool tableLine = caretText.size() > 1 && FirstBoxCharFrom(caretText, 0) >= 0;
    // Kept as a display column, since the same cell can begin at different bytes on other lines.
    const int caretColumn = ColumnOfPos(caretText, caret);
    // A block that does not include the caret line is ignored, and only that line is aligned.
    const bool inBlock = m_block.HasBlock() && line >= m_block.startLine && line <= m_block.LastLine();
    bool rectangle = false;
    bool restoreTemporary = false;
    if (inBlock) {
        const int lo = std::min(m_block.startColumn, m_block.endColumn);
        const int hi = std::max(m_block.startColumn, m_block.endColumn);
        const bool charKind = m_block.type == BLOCK_CHAR || m_block.type == BLOCK_TEMP;
        if (tableLine && charKind && m_block.lineCount == 1 && lo <= caret && caret <= hi) {
            // Must be read before SetBlockType replaces the type.
            restoreTemporary = m_block.type == BLOCK_TEMP;
            SetBlockType(BLOCK_RECT);
            rectangle = true;
        } else if (tableLine && m_block.type == BLOCK_RECT) {
            int right = 0;
            int left = GetBlockColumns(right);
            GetRectBlockColumns(line - m_block.startLine, left, right);
            // GetRectBlockColumns takes the row within the block and gives its byte range, which
            // is why it can be compared with the caret.
            rectangle = left <= caret && caret < right;
            if (!rectangle) {
                // With the caret outside the rectangle, each line has the cell at the caret's
                // column aligned instead.
                SetBlockType(BLOCK_LINE);
            }
        } else {
            SetBlockType(BLOCK_LINE);
        }
    }

    auto alignCell = [&](int l, const CellSpan& cell) {
        const std::string_view inside =
            TextOf(l).substr(static_cast<std::size_t>(cell.start), static_cast<std::size_t>(cell.length));
        if (Spreads(mode)) {
            std::string spread(inside);
            if (SpreadWideChars(spread, cell.width, mode == 3 ? kSpreadCentre : kSpreadPackLeft) != 0) {
                ReplaceBytes(l, cell.start + 1, cell.length, spread, static_cast<int>(spread.size()));
            }
            return;
        }
        // Passed as the cell's length and used afterwards as the end of the text to move.
        int trimmed = cell.length;
        const int offset = GetAlignOffset(inside, cell.width, AlignCode(mode), trimmed);
        if (offset == 0) {
            return;
        }
        int leading = 0;
        while (leading < trimmed &&
               IsBlank(static_cast<unsigned char>(inside[static_cast<std::size_t>(leading)]))) {
            ++leading;
        }
        // Only the text between the outer blanks moves. With leading 2, trimmed 4 and offset 6,
        // the two bytes at cell.start + 2 move by 6.
        ShiftBytes(l, cell.start + leading, trimmed - leading, offset);
    };

    auto cellAt = [](std::string_view text, int column) {
        CellSpan cell{0, 0, 0};
        cell.width = GetCellAt(text, column + 1, cell.start, cell.length);
        return cell;
    };

    auto alignTableLine = [&](int l) {
        const std::string_view text = TextOf(l);
        if (!rectangle) {
            const CellSpan cell = cellAt(text, caretColumn);
            if (cell.width > 0) {
                alignCell(l, cell);
            }
            return;
        }
        int right = 0;
        int left = GetBlockColumns(right);
        GetRectBlockColumns(l - m_block.startLine, left, right);
        std::vector<CellSpan> cells;
        ForEachUnit(text, [&](std::size_t offset, std::string_view unit) {
            if (unit.size() == 2 &&
                IsBoxChar(static_cast<unsigned char>(unit[0]), static_cast<unsigned char>(unit[1]))) {
                const CellSpan cell = cellAt(text, ColumnOfPos(text, static_cast<int>(offset)) + 2);
                // The first test makes sure that the cell found begins right behind this rule; the
                // others accept partial overlap. For the range 5 to 12, a cell over bytes 2 to 8
                // is taken and one starting at 12 is not.
                if (cell.width > 0 && cell.start == static_cast<int>(offset) + 2 && cell.start < right &&
                    cell.start + cell.length > left) {
                    // Collected first, because alignCell changes the text that is being walked.
                    cells.push_back(cell);
                }
            }
        });
        // From right to left, so that a cell whose byte length changes does not move the starts of
        // those still waiting.
        for (auto it = cells.rbegin(); it != cells.rend(); ++it) {
            alignCell(l, *it);
        }
    };

    auto alignPlainLine = [&](int l) {
        const std::string_view text = TextOf(l);
        if (FirstBoxCharFrom(text, 0) >= 0) {
            return;
        }
        // Both bounds are inclusive: 5 and 70 give a width of 66 and an indent of 4.
        const int width = m_nRightBound - m_nLeftBound + 1;
        const int indent = std::max(m_nLeftBound - 1, 0);
        if (Spreads(mode)) {
            std::string spread(text);
            if (SpreadWideChars(spread, width, mode == 3 ? kSpreadCentre : kSpreadPackLeft) != 0) {
                // The indent is left out when the line would reach kMaxLineText with it.
                if (static_cast<std::size_t>(indent) + spread.size() < kMaxLineText) {
                    spread.insert(0, static_cast<std::size_t>(indent), ' ');
                }
                ReplaceBytes(l, 1, static_cast<int>(text.size()), spread, static_cast<int>(spread.size()));
            }
            return;
        }
        int trimmed = -1;
        const int offset = GetAlignOffset(text, width, AlignCode(mode), trimmed);
        // Without text to align, the line is left alone and gets no indent.
        if (trimmed == 0) {
            return;
        }
        // The offset counts from the left bound, so the indent is added: with indent 4, an offset
        // of -2 inserts 2 blanks and -6 deletes 2 bytes.
        const int change = offset + indent;
        if (change > 0) {
            InsertFill(l, 0, change);
        } else if (change < 0) {
            DeleteBytes(l, 0, -change);
        }
    };

    auto alignLine = [&](int l) {
        if (tableLine) {
            alignTableLine(l);
        } else {
            alignPlainLine(l);
        }
    };
    if (!inBlock) {
        alignLine(line);
        return;
    }
    const int first = m_block.startLine;
    // The block may reach beyond the last line of the document.
    const int lastLine = std::min(m_block.LastLine(), m_lines.GetUpperBound());
    for (int l = line; l <= lastLine; ++l) {
        alignLine(l);
    }
    for (int l = line - 1; l >= first; --l) {
        alignLine(l);
    }
    // Done last, because alignTableLine reads the rectangle from m_block on each line and an edit
    // would drop a temporary block.
    if (restoreTemporary) {
        SetBlockType(BLOCK_TEMP);
    }
}
