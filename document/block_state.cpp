// The block of a document: the lines and byte ranges it covers, how it follows the text primitives' edits,
// how its kind is changed and which document has it.

#include "document/block_state.h"

#include <algorithm>

#include "document/table_cell.h"
#include "document/zolt_doc.h"
#include "textlib/char_class.h"
#include "textlib/display_width.h"
#include "textlib/line_break.h"

namespace {

// "→↓←↑画细线,PgUp,PgDn,Home,End上下左右抹线"; the thin-line character is its sixth.
constexpr const char* kRuleDrawingHint =
    "\xA1\xFA\xA1\xFD\xA1\xFB\xA1\xFC\xBB\xAD\xCF\xB8\xCF\xDF,PgUp,PgDn,Home,"
    "End\xC9\xCF\xCF\xC2\xD7\xF3\xD3\xD2\xC4\xA8"
    "\xCF\xDF";
// Five characters of two bytes each stand before it: 5 * 2 = 10.
constexpr std::size_t kThinCharOffset = 10;

}  // namespace

std::string CZOLTDoc::GetRuleDrawingHint() const {
    if (m_nRuleStyle == 0) {
        return {};
    }
    std::string hint = kRuleDrawingHint;
    // Both bytes of that character are overwritten by another two-byte character, so the hint
    // keeps its length.
    if (m_nRuleStyle == 2) {
        hint[kThinCharOffset] = static_cast<char>(0xB4);
        hint[kThinCharOffset + 1] = static_cast<char>(0xD6);
    }
    return hint;
}

// Returns the position after the character at pos, which must be a character's first byte. A lead
// byte without a second byte counts as one, and positions past the text advance by one.
int CZOLTDoc::NextCharColumn(int line, int pos) const {
    if (!LineExists(line)) {
        return pos + 1;
    }
    const std::string_view text = TextOf(line);
    if (pos >= 0 && pos + 1 < static_cast<int>(text.size()) &&
        IsLeadByte(static_cast<unsigned char>(text[static_cast<std::size_t>(pos)]))) {
        return pos + 2;
    }
    return pos + 1;
}

int CZOLTDoc::PrevCharColumn(int line, int pos) const {
    if (!LineExists(line)) {
        return std::max(pos - 1, 0);
    }
    const std::string_view text = TextOf(line);
    // A position in the middle of a double-byte character is first brought to its start. For a
    // character in bytes 4 and 5, position 6 then gives 4, not 5.
    pos = CharStartAt(text, pos);
    if (pos <= 0) {
        return 0;
    }
    return CharStartAt(text, pos - 1);
}

// Passes over a run of code characters: two of them starting at 4 give 8. The result may be the
// end of the text, and a position outside the text comes back unchanged.
int CZOLTDoc::SkipControlCodes(int line, int pos) const {
    if (!LineExists(line)) {
        return pos;
    }
    const std::string_view text = TextOf(line);
    if (pos < 0 || pos >= static_cast<int>(text.size())) {
        return pos;
    }
    pos = CharStartAt(text, pos);
    while (pos + 1 < static_cast<int>(text.size()) &&
           IsCodeChar(static_cast<unsigned char>(text[static_cast<std::size_t>(pos)]),
                      static_cast<unsigned char>(text[static_cast<std::size_t>(pos) + 1]))) {
        pos += 2;
    }
    return pos;
}

// Gives the left and right edges of a rectangle in one of two units. For one line they are byte
// positions, with right just after the last character; for several lines they are display columns,
// which GetRectBlockColumns turns into bytes line by line. That function branches on the same line
// count, so the two must change together.
int CZOLTDoc::GetBlockColumns(int& right) const {
    const BlockState& b = m_block;
    if (b.lineCount == 1) {
        const int lo = std::min(b.startColumn, b.endColumn);
        const int hi = std::max(b.startColumn, b.endColumn);
        right = NextCharColumn(b.startLine, hi);
        return CharStartAt(TextOf(b.startLine), lo);
    }
    auto columns = [&](int line, int pos, int& last) {
        if (!LineExists(line)) {
            last = pos;
            return pos;
        }
        int position = pos;
        const int first = ByteToColumn(TextOf(line), position);
        last = position;
        return first;
    };
    int lastOfStart = 0;
    int lastOfEnd = 0;
    const int firstOfStart = columns(b.startLine, b.startColumn, lastOfStart);
    const int firstOfEnd = columns(b.LastLine(), b.endColumn, lastOfEnd);
    // The corners can lie either way round, so the wider reach on each side is taken.
    right = std::max(lastOfStart, lastOfEnd);
    return std::min(firstOfStart, firstOfEnd);
}

// Takes the edges from GetBlockColumns and turns them into byte positions on block line k, with
// right just after the last character. Both are input as well as output, so a caller must set them
// anew for each line. Returns 0, changing nothing, unless the block is a rectangle holding line k.
int CZOLTDoc::GetRectBlockColumns(int k, int& left, int& right) const {
    if (m_block.type != BLOCK_RECT || k < 0 || k >= m_block.lineCount) {
        return 0;
    }
    const int line = m_block.startLine + k;
    if (m_block.lineCount > 1) {
        if (!LineExists(line)) {
            right += 1;
        } else {
            const std::string_view text = TextOf(line);
            left = CharStartAt(text, ColumnToBytePos(text, left + 1) - 1);
            const int at = ColumnToBytePos(text, right + 1) - 1;
            // Where the line is too short for the right edge, columns go on as if each were one
            // byte. Otherwise the edge is moved past the whole character it touches, so none is
            // split.
            right =
                at < static_cast<int>(text.size()) ? NextCharColumn(line, CharStartAt(text, at)) : right + 1;
        }
    }
    // The range is at least one byte wide, also where both edges fell on the same place.
    right = std::max(right, left + 1);
    return 1;
}

// Tells whether the block stays within one table column: each line must have a cell with the first
// one's start column and width. The last line is tested at the block's end position, so ending in
// the next column fails. Both ends must lie on existing text. cellColumn is set only on success.
int CZOLTDoc::IsBlockInCellColumn(int& cellColumn) const {
    const BlockState& b = m_block;
    if (!b.HasBlock() || !LineExists(b.LastLine()) || b.startLine < 0) {
        return 0;
    }
    const bool oneLine = b.lineCount == 1;
    const int startPos = oneLine ? std::min(b.startColumn, b.endColumn) : b.startColumn;
    const int endPos = oneLine ? std::max(b.startColumn, b.endColumn) : b.endColumn;
    const std::string_view first = TextOf(b.startLine);
    const std::string_view last = TextOf(b.LastLine());
    if (startPos < 0 || startPos >= static_cast<int>(first.size()) || endPos < 0 ||
        endPos >= static_cast<int>(last.size())) {
        return 0;
    }
    const TableCell head = CellAtPosition(first, startPos);
    if (head.width <= 1 || (oneLine && !CellAtPosition(first, endPos).IsSame(head))) {
        return 0;
    }
    for (int line = b.startLine + 1; line <= b.LastLine(); ++line) {
        const TableCell cell = line == b.LastLine() ? CellAtPosition(last, endPos)
                                               : CellAtColumn(TextOf(line), head.startColumn);
        if (cell.width != head.width || cell.startColumn != head.startColumn) {
            return 0;
        }
    }
    cellColumn = head.startColumn;
    return 1;
}

// Gives the byte range of block line k, with end exclusive. cellColumn is -1 to have the table
// column looked up, 0 for none, or the column plus one, so that column 0 stays distinct from none.
// Passing the result back in saves the lookup for further lines.
int CZOLTDoc::GetCharBlockExtent(int k, int& start, int& end, int& cellColumn) const {
    const BlockState& b = m_block;
    if ((b.type != BLOCK_CHAR && b.type != BLOCK_TEMP) || k < 0 || k >= b.lineCount) {
        return 0;
    }
    if (cellColumn == -1) {
        int inner = 0;
        cellColumn = IsBlockInCellColumn(inner) != 0 ? inner + 1 : 0;
    }
    const int line = b.startLine + k;
    const bool oneLine = b.lineCount == 1;
    const bool firstLine = k == 0;
    const bool lastLine = k == b.lineCount - 1;
    const int lo = oneLine ? std::min(b.startColumn, b.endColumn) : b.startColumn;
    const int hi = oneLine ? std::max(b.startColumn, b.endColumn) : b.endColumn;
    const std::string_view text = TextOf(line);
    const auto length = static_cast<int>(text.size());
    TableCell cell;
    if (cellColumn != 0 && LineExists(line)) {
        cell = CellAtColumn(text, cellColumn - 1);
    }
    if (cell.width == 0) {
        if (!LineExists(line)) {
            start = 0;
            // A line that does not exist counts as one position long.
            end = 1;
            return 1;
        }
        start = 0;
        // One past the text stands for the line end: in a 10-byte line, a block of several lines
        // starting at 4 covers 4 to 11. Only the block's last line can stop earlier.
        end = length + 1;
        if (firstLine) {
            start = std::min(lo < length ? CharStartAt(text, lo) : lo, length);
        }
        if (lastLine) {
            const int e = hi < length ? CharStartAt(text, hi) : hi;
            end = std::min(end, e);
        }
    } else {
        // Blanks filling up the cell are not part of the range; it normally stops where the cell's
        // text does.
        const int textEnd = CellTextEnd(text, cell);
        const int cellEnd = cell.start + cell.length;
        if (oneLine) {
            start = lo;
            end = hi;
            // The block lies wholly in the blanks after the text. It is reduced to one byte behind
            // the text if the cell has room: in a cell from 10 to 20 with text up to 14, a block
            // from 16 to 18 gives 14 to 15.
            if (textEnd < start) {
                start = end = textEnd;
                if (end < cellEnd) {
                    ++end;
                }
            } else {
                start = CharStartAt(text, start);
                end = std::min(CharStartAt(text, end), textEnd);
            }
        } else {
            start = firstLine ? CharStartAt(text, lo) : cell.start;
            end = textEnd;
            if (lastLine) {
                end = std::min(end, CharStartAt(text, hi));
            }
            // The same for blocks of several lines: an empty cell starting at 10 gives 10 to 11. A
            // last line whose end lies before the text's end is left out and stays an empty range.
            if (start >= end && end == textEnd) {
                start = end;
                if (end < cellEnd) {
                    ++end;
                }
            }
        }
    }
    end = std::max(end, start);
    return 1;
}

// Gives only where the temporary block begins, moved to a place where the text can continue.
int CZOLTDoc::GetTempBlockExtent(int& line, int& column) const {
    const BlockState& b = m_block;
    if (b.type != BLOCK_TEMP || b.lineCount <= 0) {
        return 0;
    }
    line = b.startLine;
    column = b.lineCount == 1 ? std::min(b.startColumn, b.endColumn) : b.startColumn;
    int inner = 0;
    if (IsBlockInCellColumn(inner) != 0) {
        const std::string_view text = TextOf(line);
        const TableCell cell = CellAtColumn(text, inner);
        const int textEnd = CellTextEnd(text, cell);
        if (column >= textEnd) {
            // The text fills its cell to the end, so the start passes to the same cell on the
            // block's next line. With only one line, or with blanks left in the cell, it stays
            // right behind the text.
            if (textEnd == cell.start + cell.length && b.lineCount >= 2) {
                ++line;
                const TableCell next = CellAtColumn(TextOf(line), inner);
                column = next.width != 0 ? next.start : column;
            } else {
                column = textEnd;
            }
        } else if (column < cell.start) {
            column = cell.start;
        }
    } else if (!LineExists(line)) {
        column = 0;
    } else {
        column = std::min(column, static_cast<int>(TextOf(line).size()));
    }
    column = CharStartAt(TextOf(line), column);
    return 1;
}

// Steps the type from rectangle or temporary to lines, then to characters, then to rectangle
// again. A rectangle's end names its last character, while the other kinds' end lies behind it, so
// the end is converted on entering and leaving the rectangle. Characters 4 to 8 in single bytes
// become a rectangle 4 to 7, and the next step restores 8.
int CZOLTDoc::CycleBlockType() {
    BlockState& b = m_block;
    if (!b.HasBlock()) {
        return b.type;
    }
    const int last = b.LastLine();
    // The larger position on the last line: the end column, or the start column of a one-line block stored in
    // reverse.
    std::int32_t& larger = (b.lineCount == 1 && b.startColumn > b.endColumn) ? b.startColumn : b.endColumn;
    const std::int32_t& other = (&larger == &b.startColumn) ? b.endColumn : b.startColumn;
    if (b.type == BLOCK_RECT) {
        larger = NextCharColumn(last, larger);
    }
    switch (b.type) {
        case BLOCK_TEMP:
        case BLOCK_RECT:
            b.type = BLOCK_LINE;
            break;
        case BLOCK_LINE:
            b.type = BLOCK_CHAR;
            break;
        default:
            b.type = BLOCK_RECT;
            break;
    }
    if (b.type == BLOCK_RECT) {
        larger = PrevCharColumn(last, larger);
        // An empty block would get an end before its start: 4 to 4 would become 4 to 3. It is held
        // at 4.
        if (b.lineCount == 1 && larger < other) {
            larger = other;
        }
    }
    return b.type;
}

// Changes the kind by cycling, so the end column is converted on the way. Returns the former type,
// also when kind is out of range and nothing changes.
int CZOLTDoc::SetBlockType(int kind) {
    if (m_block.lineCount <= 0) {
        m_block.type = BLOCK_NONE;
        return 0;
    }
    if (m_block.type == BLOCK_NONE) {
        return 0;
    }
    const int before = m_block.type;
    if (kind < BLOCK_LINE || kind > BLOCK_TEMP) {
        return before;
    }
    // The cycle never produces a temporary block. Its coordinates are those of a character block,
    // so that is reached first and the type is set afterwards.
    const int target = kind == BLOCK_TEMP ? BLOCK_CHAR : kind;
    // The cycle has three kinds, so four steps reach any target.
    for (int i = 0; i < 4 && m_block.type != target; ++i) {
        CycleBlockType();
    }
    if (kind == BLOCK_TEMP) {
        m_block.type = BLOCK_TEMP;
    }
    return before;
}

// Only one document has the block at a time. The former owner's type is cleared before its views
// are told, so they already find it without a block.
void CZOLTDoc::TakeBlockOwnership() {
    if (theBlockOwner != nullptr && theBlockOwner != this) {
        theBlockOwner->m_block.type = BLOCK_NONE;
        theBlockOwner->UpdateAllViews(kHintBlockLost);
    }
    theBlockOwner = this;
}

// Keeps the block on its text when count bytes taking width columns are inserted at pos. A line
// block does not depend on columns, and a temporary one is dropped first.
void CZOLTDoc::AdjustBlockForInsert(int line, int pos, int count, int width) {
    DropTemporaryBlock();
    BlockState& b = m_block;
    if (b.type == BLOCK_NONE || b.type == BLOCK_LINE) {
        return;
    }
    if (b.lineCount == 1) {
        if (b.startLine != line) {
            return;
        }
        auto follow = [&](std::int32_t& column) {
            // Text inserted at a rectangle's edge pushes it along; for characters the edge stays.
            // Two bytes inserted at 4 turn a rectangle 4 to 7 into 6 to 9, but a character block 4
            // to 8 into 4 to 10. Inserted at 8, they stay outside the character block.
            if (b.type == BLOCK_RECT ? column >= pos : column > pos) {
                column += count;
            }
        };
        follow(b.startColumn);
        follow(b.endColumn);
        return;
    }
    auto followEdge = [&](std::int32_t& column) {
        if (b.type == BLOCK_CHAR) {
            if (pos < column) {
                column += count;
            }
        } else if (column >= pos && count != width) {
            b.type = BLOCK_NONE;
        }
    };
    if (line == b.startLine) {
        followEdge(b.startColumn);
    } else if (line == b.LastLine()) {
        followEdge(b.endColumn);
    }
}

// The counterpart for deletion. It must run while the bytes are still in the line, because it
// measures them and looks at the characters at the block's edges.
void CZOLTDoc::AdjustBlockForDelete(int line, int pos, int count) {
    DropTemporaryBlock();
    BlockState& b = m_block;
    if (b.type == BLOCK_NONE) {
        return;
    }
    const int e = pos + count;
    if (b.lineCount == 1) {
        if (b.startLine != line || b.type == BLOCK_LINE) {
            return;
        }
        const bool startIsLow = b.startColumn <= b.endColumn;
        std::int32_t& lowRef = startIsLow ? b.startColumn : b.endColumn;
        std::int32_t& highRef = startIsLow ? b.endColumn : b.startColumn;
        const int lo = lowRef;
        int hi = highRef;
        if (e <= lo) {
            lowRef -= count;
            highRef -= count;
            return;
        }
        if (b.type == BLOCK_RECT) {
            // The rectangle's end is moved behind its last character here, so the comparisons
            // below work for both kinds.
            hi = NextCharColumn(line, hi);
        }
        if (pos >= hi) {
            return;
        }
        // Deleting the whole range ends the block. Otherwise, for characters 4 to 10, deleting 5
        // to 7 gives 4 to 8, deleting 8 to 12 gives 4 to 8, and deleting 2 to 6 gives 2 to 6.
        if (pos <= lo && hi <= e) {
            b.type = BLOCK_NONE;
        } else if (lo <= pos && e < hi) {
            highRef -= count;
        } else if (lo <= pos && hi <= e) {
            // The tail was cut off: a character block now ends at pos, a rectangle on the
            // character before it.
            highRef = b.type == BLOCK_RECT ? PrevCharColumn(line, pos) : pos;
        } else {
            lowRef = pos;
            highRef -= count;
        }
        return;
    }
    const std::string_view text = TextOf(line);
    const int width = pos < static_cast<int>(text.size())
                          ? GetTextColumns(text.substr(static_cast<std::size_t>(pos)), count)
                          : count;
    auto followEdge = [&](std::int32_t& column) {
        if (column <= pos) {
            return;
        }
        if (b.type == BLOCK_CHAR) {
            // An edge behind the deleted bytes moves left with its text; one among them falls back
            // to pos.
            column = column >= e ? column - count : pos;
        } else if (width != count) {
            b.type = BLOCK_NONE;
        }
    };
    if (line == b.startLine) {
        followEdge(b.startColumn);
    } else if (line == b.LastLine()) {
        followEdge(b.endColumn);
    }
}
