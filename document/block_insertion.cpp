// Helpers of the block commands: where a block's copy ends, the cell around a position, what a character
// source holds, and the killed line put back.

#include <algorithm>

#include "document/block_buffer.h"
#include "document/table_grid.h"
#include "document/zolt_doc.h"
#include "textlib/byte_walk.h"
#include "textlib/char_class.h"
#include "textlib/display_width.h"
#include "textlib/line_break.h"

// Puts the killed line back as a new line at the given number. Its first byte carries the line end
// kind in the low four bits, and the text starts after it. The stored line is not cleared here.
// Returns 0 if nothing is stored or line is negative.
int CZOLTDoc::RestoreKilledLine(int line) {
    if (m_strKilledLine.empty() || line < 0) {
        return 0;
    }
    // The copy keeps the text independent of anything the edits below do to the member.
    const std::string killed = m_strKilledLine;
    InsertEmptyLines(line);
    SetLineEndKind(line, static_cast<unsigned char>(killed[0]) & 0x0F);
    InsertBytes(line, 0, std::string_view(killed).substr(1), static_cast<int>(killed.size()) - 1);
    return 1;
}

// Gives the position count - 1 lines further down that stands under the given one. The way leads
// through the display column, because equal byte offsets need not line up when a line holds code
// characters. If the lower line does not exist, the display column itself is returned.
int CZOLTDoc::ColumnBelow(int line, int column, int count) const {
    if (count == 1) {
        return column;
    }
    const int displayColumn = LineExists(line) ? ColumnOfPos(TextOf(line), column) : column;
    const int below = line + count - 1;
    if (!LineExists(below)) {
        return displayColumn;
    }
    const std::string_view text = TextOf(below);
    return CharStartOf(text, ColumnToByte(text, displayColumn, CodeDisplay::Hidden));
}

// Despite the name, pos is a byte position. On success it becomes the cell's first byte and the
// cell's width is returned; on 0 both pos and length are untouched.
int CZOLTDoc::GetCellAtColumn(int line, int& pos, int& length) const {
    if (!LineExists(line)) {
        return 0;
    }
    const std::string_view text = TextOf(line);
    if (pos < 0 || pos >= static_cast<int>(text.size())) {
        return 0;
    }
    int start = 0;
    int bytes = 0;
    // GetCellAt counts columns from 1, hence the added one.
    const int width = GetCellAt(text, ColumnOfPos(text, pos) + 1, start, bytes);
    if (width != 0) {
        pos = start;
        length = bytes;
    }
    return width;
}

// Tells whether the buffer or the block holds a box character with an arm up or down. Lines of
// both carry a leading byte before their text, which is skipped, so a stored line must never be
// empty: substr(1) would throw.
int CZOLTDoc::BlockHasVerticalRules(BlockSource from) const {
    auto holdsRule = [](std::string_view text) {
        return FirstBoxCharFrom(text, 0, kDirectionUp) >= 0 || FirstBoxCharFrom(text, 0, kDirectionDown) >= 0;
    };
    if (from == BlockSource::Buffer) {
        if (theBlockBufferType != kBufferCharacters && theBlockBufferType != kBufferCellText) {
            return 0;
        }
        return std::any_of(
                   theBlockBuffer.begin(), theBlockBuffer.end(),
                   [&](const std::string& line) { return holdsRule(std::string_view(line).substr(1)); })
                   ? 1
                   : 0;
    }
    int cellColumn = 0;
    if ((m_block.type != BLOCK_CHAR && m_block.type != BLOCK_TEMP) || !m_block.HasBlock() ||
        IsBlockInCellColumn(cellColumn) != 0) {
        return 0;
    }
    for (int k = 0; k < m_block.lineCount; ++k) {
        if (holdsRule(std::string_view(BlockBufferLine(k)).substr(1))) {
            return 1;
        }
    }
    return 0;
}

int CZOLTDoc::CountBlockChars() const {
    if ((m_block.type != BLOCK_CHAR && m_block.type != BLOCK_TEMP) || !m_block.HasBlock()) {
        // -1 means there is no character block, as distinct from a block without characters.
        return -1;
    }
    int count = 0;
    for (int k = 0; k < m_block.lineCount; ++k) {
        const std::string line = BlockBufferLine(k);
        const std::string_view text = std::string_view(line).substr(1);
        count += CountChars(text, static_cast<int>(text.size()));
    }
    return count;
}

// Moves a position past n visible characters; blanks are passed without counting. From 0 in "a b
// c", n = 2 ends at 3, right behind "b". In mode 2 the walk stays in the table column it started
// in. When the text runs out, the position stays at the last place reached.
void CZOLTDoc::AdvanceOverChars(int mode, int n, int& line, int& column) const {
    int cellColumn = -1;
    if (mode == 2 && LineExists(line)) {
        int start = column;
        int length = 0;
        if (GetCellAtColumn(line, start, length) != 0) {
            // Kept as a display column, since the same cell can begin at another byte on each
            // line.
            cellColumn = ColumnOfPos(TextOf(line), start);
        }
    }
    int l = line;
    int pos = column;
    // Where the last counted character ended, for a column that ends before n characters were found.
    int reachedLine = line;
    int reachedPos = column;
    while (n > 0 && LineExists(l)) {
        const std::string_view text = TextOf(l);
        int end = static_cast<int>(text.size());
        if (cellColumn >= 0) {
            int start = 0;
            int length = 0;
            if (GetCellAt(text, cellColumn + 1, start, length) == 0) {
                // The table column ends here, so the result goes back to where the previous line
                // was left.
                l = reachedLine;
                pos = reachedPos;
                break;
            }
            if (l != line) {
                // Later lines begin at their cell's first byte; the first one continues from the
                // caller's position.
                pos = start;
            }
            end = start + length;
        }
        auto count = [&](std::size_t offset, std::string_view unit) {
            // Units before the starting position are walked over without counting; returning true
            // keeps the walk going.
            if (static_cast<int>(offset) < pos) {
                return true;
            }
            if (!(unit.size() == 1 && IsBlank(static_cast<unsigned char>(unit[0])))) {
                --n;
            }
            pos = static_cast<int>(offset + unit.size());
            return n > 0;
        };
        ForEachUnit(text.substr(0, static_cast<std::size_t>(end)), count);
        reachedLine = l;
        reachedPos = pos;
        if (n > 0) {
            if (l == m_lines.GetUpperBound()) {
                break;
            }
            ++l;
            pos = 0;
        }
    }
    line = l;
    column = pos;
}
