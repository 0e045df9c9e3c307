// The block commands: the block or the block buffer inserted at the caret by its kind, a rectangle written
// over the text, and copy, move and overlay of the document's block.

#include <algorithm>
#include <string>

#include "document/block_buffer.h"
#include "document/table_grid.h"
#include "document/zolt_doc.h"
#include "textlib/byte_walk.h"
#include "textlib/char_class.h"
#include "textlib/display_width.h"
#include "textlib/line_break.h"

namespace {

// "无意义的行块移动"
constexpr const char* kPointlessLineMove = "\xCE\xDE\xD2\xE2\xD2\xE5\xB5\xC4\xD0\xD0\xBF\xE9\xD2\xC6\xB6\xAF";
// "源与目标交错! 不能移动矩形块"
constexpr const char* kOverlappingRectangle =
    "\xD4\xB4\xD3\xEB\xC4\xBF\xB1\xEA\xBD\xBB\xB4\xED! "
    "\xB2\xBB\xC4\xDC\xD2\xC6\xB6\xAF\xBE\xD8\xD0\xCE\xBF\xE9";
// "无意义的矩形块移动"
constexpr const char* kPointlessRectangleMove =
    "\xCE\xDE\xD2\xE2\xD2\xE5\xB5\xC4\xBE\xD8\xD0\xCE\xBF\xE9\xD2\xC6\xB6\xAF";
// "无意义的字符块移动"
constexpr const char* kPointlessCharMove =
    "\xCE\xDE\xD2\xE2\xD2\xE5\xB5\xC4\xD7\xD6\xB7\xFB\xBF\xE9\xD2\xC6\xB6\xAF";
// "非排版状态无法正常执行的字符块移动"
constexpr const char* kCharMoveNeedsTypesetting =
    "\xB7\xC7\xC5\xC5\xB0\xE6\xD7\xB4\xCC\xAC\xCE\xDE\xB7\xA8\xD5\xFD\xB3\xA3\xD6\xB4\xD0\xD0\xB5\xC4\xD7\xD6"
    "\xB7\xFB"
    "\xBF\xE9\xD2\xC6\xB6\xAF";

// A byte of a double-byte character's lead range is no ASCII letter or digit, so the word tests
// below can look at single bytes.
bool IsAlnumByte(char c) {
    return IsAsciiAlnum(static_cast<unsigned char>(c));
}

// The first character of a text after its code characters, or NUL.
char FirstAfterCodes(std::string_view text) {
    char found = '\0';
    ForEachUnit(text, [&](std::size_t, std::string_view unit) {
        if (unit.size() == 2 &&
            IsCodeChar(static_cast<unsigned char>(unit[0]), static_cast<unsigned char>(unit[1]))) {
            // The walk goes on while the callback returns true and ends at the first false.
            return true;
        }
        found = unit[0];
        return false;
    });
    return found;
}

// The last visible character of a text (code characters skipped), or NUL.
char LastVisible(std::string_view text) {
    char found = '\0';
    ForEachUnit(text, [&](std::size_t, std::string_view unit) {
        if (!(unit.size() == 2 &&
              IsCodeChar(static_cast<unsigned char>(unit[0]), static_cast<unsigned char>(unit[1]))) &&
            !(unit.size() == 1 && IsBlank(static_cast<unsigned char>(unit[0])))) {
            // Blanks are skipped too. Of a double-byte character just the first byte is kept,
            // which is enough for the callers' letter and digit test.
            found = unit[0];
        }
        return true;
    });
    return found;
}

std::string Trimmed(std::string_view text) {
    std::string out(text);
    TrimTrailingBlanks(out);
    return out;
}

int Columns(std::string_view text) {
    return GetTextColumns(text, static_cast<int>(text.size()));
}

// Appends the characters of text to out, which takes width columns, while they fit into limit columns;
// returns the columns out takes then.
int AppendFitting(std::string& out, int width, std::string_view text, int limit) {
    // Stops at the first character that does not fit and does not try later, narrower ones: at
    // width 4 with limit 5, a two-column character ends the copy and 4 is returned.
    ForEachUnit(text, [&](std::size_t, std::string_view unit) {
        const int w = UnitColumns(unit);
        if (width + w > limit) {
            return false;
        }
        out += unit;
        width += w;
        return true;
    });
    return width;
}

}  // namespace

const CZOLTDoc* CZOLTDoc::SourceDocument(BlockSource from) const {
    // The document's own block comes first; another document's block is used just when this one
    // has none. For the buffer the choice does not matter, as it is shared.
    if (from == BlockSource::Own && !m_block.HasBlock() && theBlockOwner != nullptr &&
        theBlockOwner != this) {
        return theBlockOwner;
    }
    return this;
}

// Gives 0 if nothing was inserted, 2 if the text went into a table cell and 1 otherwise;
// MarkInsertedChars takes this result as its mode. Line and column can change during the call, so
// callers that must keep their position pass copies.
int CZOLTDoc::InsertBlock(int& line, int& column, BlockSource from, bool moveCaret) {
    const CZOLTDoc* source = SourceDocument(from);
    const int kind = source->GetSourceBlockType(from);
    const int last = source->GetSourceBlockLastIndex(from);
    if (kind == 0 || last < 0 || line < 0) {
        return 0;
    }
    const bool buffer = from == BlockSource::Buffer;
    const bool lines = buffer ? kind == kBufferLines : kind == BLOCK_LINE;
    const bool rectangle = buffer ? kind == kBufferRectangle : kind == BLOCK_RECT;
    if (lines && !buffer && source == this) {
        int sourceLine = m_block.startLine;
        const int count = m_block.lineCount;
        const bool above = sourceLine <= line;
        for (int i = 0, target = line + 1; i < count; ++i, ++target) {
            CopyLine(sourceLine, target);
            sourceLine += above ? 1 : 2;
        }
        return 1;
    }
    // The source lines are read first: the insertion may move the document's own block.
    std::vector<std::string> rows;
    for (int i = 0; i <= last; ++i) {
        rows.push_back(GetBlockLine(*source, i, from));
    }
    auto textOf = [&](int i) { return std::string_view(rows[static_cast<std::size_t>(i)]).substr(1); };
    auto kindOf = [&](int i) {
        // The line kind sits in the low four bits of the first byte; the upper bits are masked
        // off.
        return static_cast<unsigned char>(rows[static_cast<std::size_t>(i)][0]) & 0x0F;
    };
    if (lines) {
        for (int i = 0; i <= last; ++i) {
            const int target = line + 1 + i;
            InsertEmptyLines(target);
            SetLineEndKind(target, kindOf(i));
            InsertBytes(target, 0, textOf(i), static_cast<int>(textOf(i).size()));
        }
        return 1;
    }
    if (rectangle) {
        // The rows must line up on the screen, and byte offsets differ from line to line with
        // double-byte characters, so the caret's display column is what is carried down.
        const int displayColumn = LineExists(line) ? ColumnOfPos(TextOf(line), column) : column;
        for (int i = 0; i <= last; ++i) {
            const std::string_view row = textOf(i);
            const int target = line + i;
            if (row.empty()) {
                continue;
            }
            int pos = column;
            // A line past the end of the document is created first and has no text to convert
            // against, so the display column serves directly as the byte position.
            if (!LineExists(target)) {
                InsertEmptyLines(target);
                pos = displayColumn;
            } else if (target != line) {
                const std::string_view text = TextOf(target);
                // Goes back to the start of a character, so that the row is not inserted between
                // the two bytes of one.
                pos = CharStartOf(text, ColumnToByte(text, displayColumn, CodeDisplay::Hidden));
            }
            InsertBytes(target, pos, row, static_cast<int>(row.size()));
        }
        return 1;
    }
    const std::string first = Trimmed(textOf(0));
    int cellStart = column;
    int cellLength = 0;
    const int cellWidth = GetCellAtColumn(line, cellStart, cellLength);
    // With rule protection on, a block that brings its own vertical rules is neither fitted into a
    // cell nor reformatted, as both would tear its rules apart; it goes in as plain text below.
    const bool rulesStay = m_bRuleProtect != 0 && source->BlockHasVerticalRules(from) != 0;
    if (cellWidth > 1 && !rulesStay) {
        // With typesetting the text may run on into further rows of the cell; without it, just the
        // room left on this line is rewritten.
        if (m_nTypesetMode != 0) {
            FlowIntoCell(line, column, rows, cellStart, cellLength, moveCaret);
        } else {
            FillCellKeepingWidth(line, column, rows, cellStart + cellLength, moveCaret);
        }
        return 2;
    }
    if (m_nTypesetMode != 0 && m_bAutoReform != 0 && !rulesStay) {
        InsertAndReform(line, column, rows, moveCaret);
        return 1;
    }
    if (last == 0) {
        InsertBytes(line, column, first, static_cast<int>(first.size()));
        if (moveCaret) {
            column += static_cast<int>(first.size());
        }
        return 1;
    }
    if (!LineExists(line)) {
        InsertEmptyLines(line);
    }
    // Remembered before the split, because the second half of the line has to end the way the
    // whole line did.
    const int ownKind = static_cast<unsigned char>(m_lines.GetAt(line)[0]) & 0x0F;
    const int upper = m_lines.GetUpperBound();
    SplitLine(line, column, 0, kindOf(0));
    // An unchanged line count means that the split made no new line. One is then added by hand and
    // given the old line end, so that the last row has a line to go to.
    if (m_lines.GetUpperBound() == upper) {
        SetLineEndKind(line, kindOf(0));
        InsertEmptyLines(line + 1);
        SetLineEndKind(line + 1, ownKind);
    }
    InsertBytes(line, column, first, static_cast<int>(first.size()));
    for (int i = 1; i < last; ++i) {
        InsertEmptyLines(line + i);
        SetLineEndKind(line + i, kindOf(i));
        InsertBytes(line + i, 0, textOf(i), static_cast<int>(textOf(i).size()));
    }
    const std::string_view tail = textOf(last);
    InsertBytes(line + last, 0, tail, static_cast<int>(tail.size()));
    if (moveCaret) {
        line += last;
        column = static_cast<int>(tail.size());
    }
    return 1;
}

// Writes as much as fits between the caret and the cell's right edge, without changing the columns
// the line takes, so the rules to the right stay where they are. What does not fit is dropped.
void CZOLTDoc::FillCellKeepingWidth(int line, int& column, const std::vector<std::string>& rows, int cellEnd,
                                    bool moveCaret) {
    const std::string_view text = TextOf(line);
    // A copy, since the line it is cut from is rewritten below while the old text is still needed.
    const std::string room(
        text.substr(static_cast<std::size_t>(column), static_cast<std::size_t>(cellEnd - column)));
    const int roomWidth = Columns(room);
    std::string joined;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::string piece = Trimmed(std::string_view(rows[i]).substr(1));
        // The line break stood for the space between two words, so joining "one" and "two" has to
        // put it back; next to other characters nothing is added.
        if (i > 0 && IsAlnumByte(LastVisible(joined)) && IsAlnumByte(FirstAfterCodes(piece))) {
            joined += ' ';
        }
        joined += piece;
        // Stops at the first line that ends hard, so only the first paragraph of the block goes
        // in.
        if ((static_cast<unsigned char>(rows[i][0]) & 0x0F) != LINE_SOFT) {
            break;
        }
    }
    std::string fitted;
    AppendFitting(fitted, 0, joined, roomWidth);
    TrimTrailingBlanks(fitted);
    std::string result = fitted;
    // The cell's old text follows the new as far as there is room. Inserting "xyz" into the six
    // columns "ab    " gives "xyzab ", the surplus blanks falling off the end.
    const int width = AppendFitting(result, Columns(fitted), room, roomWidth);
    // Fills the column left over when the next old character is too wide for it.
    result.append(static_cast<std::size_t>(std::max(roomWidth - width, 0)), ' ');
    ReplaceBytes(line, column + 1, static_cast<int>(room.size()), result, static_cast<int>(result.size()));
    if (moveCaret) {
        column += static_cast<int>(fitted.size());
    }
}

// Lets the block's rows run through a table cell, from row to row of the table. The text behind
// the caret is first pushed down, the pieces are written into the freed space, and a delete at the
// end closes up behind them.
void CZOLTDoc::FlowIntoCell(int& line, int& column, const std::vector<std::string>& rows, int cellStart,
                            int cellLength, bool moveCaret) {
    const std::string first = Trimmed(std::string_view(rows[0]).substr(1));
    const int firstWidth = Columns(first);
    const std::string_view text = TextOf(line);
    const int cellEnd = cellStart + cellLength;
    const int cellText = GetTrimmedLengthN(text.substr(static_cast<std::size_t>(cellStart)), cellLength);
    // A single piece that fits into the blanks at the cell's end needs no reflow. In a cell of 10
    // with 4 bytes used, a piece of 5 columns removes 5 blanks before the right edge, then goes in
    // at the caret, so the edge returns to its column. The deletion comes first, while cellEnd is
    // still right.
    if (rows.size() == 1 && firstWidth <= cellLength - cellText) {
        DeleteBytes(line, cellEnd - firstWidth, firstWidth);
        InsertBytes(line, column, first, static_cast<int>(first.size()));
        if (moveCaret) {
            column += static_cast<int>(first.size());
        }
        return;
    }
    // Kept as a display column, because the same cell starts at a different byte offset in each
    // row. It is taken before the push, while the view of the line still holds.
    const int cellColumn = ColumnOfPos(text, cellStart);
    auto cellOn = [&](int r, int& start, int& length) {
        return LineExists(r) ? GetCellAt(TextOf(r), cellColumn + 1, start, length) : 0;
    };
    PushCellTextDown(line, column + 1);
    int row = line;
    // The byte offset inside the cell at which the next piece is written; 0 stands for a row not
    // yet begun.
    int t = std::max(column - cellStart, 0);
    // Every step writes text or moves a row on; the bound only guards against a cell that cannot be found.
    for (std::size_t i = 0, steps = 0; i < rows.size() && steps < 100000; ++i) {
        std::string piece = Trimmed(std::string_view(rows[i]).substr(1));
        const bool hard = (static_cast<unsigned char>(rows[i][0]) & 0x0F) != LINE_SOFT;
        const bool more = i + 1 < rows.size();
        for (; steps < 100000; ++steps) {
            int start = 0;
            int length = 0;
            const int width = cellOn(row, start, length);
            if (width == 0) {
                // Without a cell in this row there is nowhere to write; the counter is set to its
                // bound so that the outer loop ends as well.
                steps = 100000;
                break;
            }
            const std::string_view rowText = TextOf(row);
            const int used = GetTrimmedLengthN(rowText.substr(static_cast<std::size_t>(start)), length);
            // A fresh row offers its full width. Otherwise the room starts after the write
            // position or the existing text, whichever reaches further: length 20, position 6 and
            // 4 bytes used leave 14.
            const int room = t == 0 ? width : length - std::max(t, used);
            if (room <= 0) {
                PushCellTextDown(row, start + t + 1);
                ++row;
                t = 0;
                continue;
            }
            const int pieceWidth = Columns(piece);
            if (pieceWidth <= room) {
                // The number of bytes overwritten is the piece's width in columns, since blanks
                // take one byte each; this keeps the cell's right edge in its column.
                ReplaceBytes(row, start + t + 1, pieceWidth, piece, static_cast<int>(piece.size()));
                // A hard end closes the paragraph, so the next piece starts on a row of its own.
                // After the last piece nothing is pushed, because the cell's old text is to follow
                // on directly.
                if (hard && more) {
                    PushCellTextDown(row, start + t + static_cast<int>(piece.size()) + 1);
                    ++row;
                    t = 0;
                } else {
                    t += static_cast<int>(piece.size());
                    if (more && IsAlnumByte(LastVisible(piece)) &&
                        IsAlnumByte(FirstAfterCodes(std::string_view(rows[i + 1]).substr(1)))) {
                        // Skips one blank of the cell, which then separates the two words.
                        ++t;
                    }
                }
                break;
            }
            // The break is looked for in a copy, so that the piece is still whole if the cut is
            // turned down.
            std::string broken = piece;
            int cut = FindLineBreak(broken, room, HangingPunctuation::Off);
            // Without a usable break the piece is cut by width, at the start of the character that
            // reaches over the room.
            if (cut <= 0 || cut > static_cast<int>(broken.size())) {
                cut = CharStartOf(broken, ColumnToByte(broken, room, CodeDisplay::Hidden));
            }
            const bool splitsWord = cut > 0 && cut < static_cast<int>(broken.size()) &&
                                    IsAlnumByte(broken[static_cast<std::size_t>(cut) - 1]) &&
                                    IsAlnumByte(broken[static_cast<std::size_t>(cut)]);
            int written = 0;
            // A cut through a word is refused when less than a third of the cell is free, and the
            // whole piece moves to the next row. In a cell of 30, room 9 moves it and room 10 cuts
            // it. On a fresh row the room is the full width, so the refusal cannot repeat there.
            if (!(splitsWord && room < width / 3) && cut > 0) {
                const std::string head = broken.substr(0, static_cast<std::size_t>(cut));
                ReplaceBytes(row, start + t + 1, Columns(head), head, static_cast<int>(head.size()));
                written = static_cast<int>(head.size());
            }
            PushCellTextDown(row, start + t + written + 1);
            // What was written is taken off the front, and the rest goes through the loop again on
            // the next row.
            piece = written > 0 ? broken.substr(static_cast<std::size_t>(cut)) : piece;
            ++row;
            t = 0;
        }
    }
    int start = 0;
    int length = 0;
    cellOn(row, start, length);
    int caret = start + GetTrimmedLengthN(TextOf(row).substr(static_cast<std::size_t>(start)), length);
    // The closing delete needs rule protection, typesetting and insert mode switched on, whatever
    // the user has set; the three values are put back right after it.
    const int ruleProtect = m_bRuleProtect;
    const std::uint8_t typeset = m_nTypesetMode;
    const int insertMode = m_bInsertMode;
    m_bRuleProtect = 1;
    m_nTypesetMode = std::max<std::uint8_t>(typeset, 1);
    m_bInsertMode = 1;
    DeleteAtCaret(row, caret);
    m_bRuleProtect = ruleProtect;
    m_nTypesetMode = typeset;
    m_bInsertMode = insertMode;
    if (moveCaret) {
        line = row;
        column = caret;
    }
}

// If the line still fits the right bound after the insertion, the text simply goes in. Otherwise
// the line is split, the rows are put between the halves and the paragraphs touched are formatted
// again.
void CZOLTDoc::InsertAndReform(int& line, int& column, const std::vector<std::string>& rows, bool moveCaret) {
    const std::string first = Trimmed(std::string_view(rows[0]).substr(1));
    const int firstWidth = Columns(first);
    int at = column;
    int width = 0;
    if (rows.size() > 1) {
        // Several rows are not measured; this width sends them past the fit test to the split, as
        // long as the right bound is smaller.
        width = 2014;
    } else if (firstWidth == 0) {
        width = 0;
    } else if (!LineExists(line)) {
        width = firstWidth;
    } else {
        const std::string_view text = TextOf(line);
        const int n = GetTrimmedLength(text);
        if (n > 0) {
            width = Columns(text) + firstWidth;
            // A caret far behind the text is drawn in to leave one blank: with 10 bytes of text
            // and the caret at 25, the insertion goes to 11 and the width grows by that blank.
            if (column > n + 1) {
                at = n + 1;
                width += 1;
            }
        } else {
            // On a blank line the text starts at the caret, but no further right than three past
            // the left bound.
            at = std::min(column, m_nLeftBound + 3);
            width = at + firstWidth;
        }
    }
    // Formatting moves text between lines, so the caret is remembered as a number of characters
    // and looked up again at the end.
    const int charsBefore = LineExists(line) ? CountChars(TextOf(line), column) : 0;
    if (width <= m_nRightBound) {
        InsertBytes(line, at, first, static_cast<int>(first.size()));
        // The column is set even if the caret is not to move on, because the insertion point may
        // have been drawn in above.
        column = moveCaret ? at + static_cast<int>(first.size()) : at;
        return;
    }
    if (!LineExists(line)) {
        InsertEmptyLines(line);
    }
    // Split with a soft end, so that both halves still belong to one paragraph when it is
    // formatted.
    SplitLine(line, column, 0, LINE_SOFT);
    int next = line + 1;
    int insertedChars = 0;
    std::size_t i = 0;
    // If nothing stands before the caret, the first row takes over this line with a paragraph
    // indent instead of leaving a blank line above the text.
    if (GetTrimmedLength(TextOf(line)) == 0) {
        InsertBytes(line, m_nLeftBound + 3, first, static_cast<int>(first.size()));
        SetLineEndKind(line, static_cast<unsigned char>(rows[0][0]) & 0x0F);
        insertedChars += CountChars(first, static_cast<int>(first.size()));
        i = 1;
    }
    for (; i < rows.size(); ++i, ++next) {
        const std::string piece = Trimmed(std::string_view(rows[i]).substr(1));
        InsertEmptyLines(next);
        SetLineEndKind(next, static_cast<unsigned char>(rows[i][0]) & 0x0F);
        InsertBytes(next, 0, piece, static_cast<int>(piece.size()));
        insertedChars += CountChars(piece, static_cast<int>(piece.size()));
    }
    const std::uint8_t typeset = m_nTypesetMode;
    m_nTypesetMode = std::max<std::uint8_t>(typeset, 1);
    // Runs from the bottom up, since formatting a paragraph can change the number of lines after
    // it but leaves the indexes of those above valid. The first line counts as a start even if its
    // paragraph began earlier.
    for (int l = std::min(next, m_lines.GetUpperBound()); l >= line; --l) {
        const bool starts =
            l == line || (static_cast<unsigned char>(m_lines.GetAt(l - 1)[0]) & 0x0F) == LINE_HARD;
        if (starts) {
            // The formatter gets its own variables, so that it cannot disturb the loop index.
            int paragraph = l;
            int caret = 0;
            FormatParagraph(paragraph, caret, -1, -1);
        }
    }
    m_nTypesetMode = typeset;
    column = 0;
    // Counts from the start of the first line: the characters before the old caret and, if the
    // caret is to follow, those inserted.
    SkipVisibleChars(line, column, charsBefore + (moveCaret ? insertedChars : 0));
}

// Writes over the text instead of pushing it aside. It takes rectangles and character blocks of
// one line; for anything else it gives 0 before changing the document. The last written byte
// column comes back in lastColumn, for marking the result as a block.
int CZOLTDoc::OverlayBlock(int line, int column, BlockSource from, int& lastColumn) {
    const CZOLTDoc* source = SourceDocument(from);
    const int kind = source->GetSourceBlockType(from);
    const int last = source->GetSourceBlockLastIndex(from);
    const bool buffer = from == BlockSource::Buffer;
    const bool rectangle = buffer ? kind == kBufferRectangle : kind == BLOCK_RECT;
    const bool characters = buffer ? (kind == kBufferCharacters || kind == kBufferCellText)
                                   : (kind == BLOCK_CHAR || kind == BLOCK_TEMP);
    if (line < 0 || last < 0 || !(rectangle || (characters && last == 0))) {
        return 0;
    }
    std::vector<std::string> rows;
    for (int i = 0; i <= last; ++i) {
        std::string row = GetBlockLine(*source, i, from).substr(1);
        if (characters) {
            TrimTrailingBlanks(row);
        }
        rows.push_back(std::move(row));
    }
    const int displayColumn = LineExists(line) ? ColumnOfPos(TextOf(line), column) : column;
    bool wroteRules = false;
    lastColumn = column;
    for (int i = 0; i <= last; ++i) {
        std::string row = rows[static_cast<std::size_t>(i)];
        if (row.empty()) {
            continue;
        }
        const int firstRule = FirstBoxCharFrom(row, 0);
        // Rules have to start on an even column to meet those above and below. A rule at column 2
        // of the row, written at display column 5, would land on 7; dropping a leading blank
        // brings it to 6, adding one to 8.
        if (characters && firstRule >= 0 && ((ColumnOfPos(row, firstRule) + displayColumn) & 1) != 0) {
            if (row[0] == ' ') {
                row.erase(0, 1);
            } else {
                row.insert(0, 1, ' ');
            }
        }
        wroteRules = wroteRules || FirstBoxCharFrom(row, 0) >= 0;
        const int target = line + i;
        int pos = column;
        if (target != line && LineExists(target)) {
            const std::string_view text = TextOf(target);
            const int at = ColumnToByte(text, displayColumn, CodeDisplay::Hidden);
            pos = CharStartOf(text, at);
            // The column falls inside a wide character on this line. The overlay then begins at
            // that character's start, and a blank replaces its left half so that the row keeps its
            // place.
            if (pos != at) {
                row.insert(0, 1, ' ');
            }
        } else if (!LineExists(target)) {
            pos = displayColumn;
        }
        const std::string_view text = TextOf(target);
        if (LineExists(target) && pos < static_cast<int>(text.size())) {
            const int width = Columns(row);
            // Finds how many bytes of the old text lie under the row, by adding up whole
            // characters until its width is covered.
            int covered = 0;
            int end = pos;
            ForEachUnit(text, [&](std::size_t offset, std::string_view unit) {
                if (static_cast<int>(offset) < pos) {
                    return true;
                }
                if (covered >= width) {
                    return false;
                }
                covered += UnitColumns(unit);
                end = static_cast<int>(offset + unit.size());
                return true;
            });
            // The last character covered stuck out to the right. A row of 3 columns over two wide
            // characters covers 4, so a blank makes up the difference and the text behind does not
            // shift.
            if (covered > width) {
                row += ' ';
            }
            ReplaceBytes(target, pos + 1, end - pos, row, static_cast<int>(row.size()));
        } else {
            InsertBytes(target, pos, row, static_cast<int>(row.size()));
        }
        // Inclusive, and overwritten row by row, so the value left is that of the last row with
        // text.
        lastColumn = pos + static_cast<int>(row.size()) - 1;
    }
    if (wroteRules) {
        const std::int8_t blockType = m_block.type;
        // Junction repair on the lines just above and below runs as if the document had no block;
        // the type is put back afterwards.
        m_block.type = BLOCK_NONE;
        RepairJunctions(line - 1, 1);
        RepairJunctions(line + last + 1, 0);
        m_block.type = blockType;
    }
    return 1;
}

// Makes the inserted text the block by walking on over the given number of characters from its
// start. Counting is needed because wrapping may have spread the text over other lines than it had
// at its source.
void CZOLTDoc::MarkInsertedChars(int line, int column, int mode, int count) {
    int endLine = line;
    int endColumn = column;
    AdvanceOverChars(mode, count, endLine, endColumn);
    // The walk did not get past its start, so there is nothing to mark.
    if (endLine < line || (endLine == line && endColumn <= column)) {
        m_block.type = BLOCK_NONE;
        return;
    }
    TakeBlockOwnership();
    // The fields are type, end column, number of lines, start line and start column.
    m_block = BlockState{BLOCK_CHAR, endColumn, endLine - line + 1, line, column};
}

// Inserts a copy of the block at the caret and leaves the caret where it is, as the insertion
// works on l and c. Where the target runs into the source, the text goes through the shared buffer
// and replaces what that held.
int CZOLTDoc::CopyBlock(int& line, int& column) {
    int l = line;
    int c = column;
    if (!m_block.HasBlock()) {
        return InsertBlock(l, c, BlockSource::Own, false) != 0 ? 1 : 0;
    }
    const BlockState block = m_block;
    if (block.type == BLOCK_LINE) {
        // A copy put between the block's own lines would shift its source while it is being read.
        // From the last line on, the copy goes in behind the block and needs no buffer.
        if (block.startLine <= line && line < block.LastLine()) {
            CopyBlockToBuffer();
            InsertBlock(l, c, BlockSource::Buffer, false);
            // The insertion may have altered the block, so it is rebuilt from the saved one and
            // then set on the copy.
            m_block = block;
            m_block.startLine = line + 1;
            return 1;
        }
        return InsertBlock(l, c, BlockSource::Own, false) != 0 ? 1 : 0;
    }
    if (block.type == BLOCK_RECT) {
        const bool overlaps = line <= block.LastLine() && line + block.lineCount - 1 >= block.startLine;
        if (!overlaps) {
            return InsertBlock(l, c, BlockSource::Own, false) != 0 ? 1 : 0;
        }
        int right = 0;
        int left = GetBlockColumns(right);
        GetRectBlockColumns(block.lineCount - 1, left, right);
        const int width = right - left;
        // The end column belongs to the last row, whose byte offset can differ from the caret's;
        // the 1 is taken off because the end is inclusive.
        const int endColumn = ColumnBelow(line, column, block.lineCount) + width - 1;
        CopyBlockToBuffer();
        InsertBlock(l, c, BlockSource::Buffer, false);
        m_block = BlockState{BLOCK_RECT, endColumn, block.lineCount, line, column};
        return 1;
    }
    // Counted now, because the insertion can move or drop the block.
    const int count = CountBlockChars();
    int result = 0;
    if (line < block.startLine || line > block.LastLine()) {
        result = InsertBlock(l, c, BlockSource::Own, false);
        // If the block is still there it stays on the source; otherwise the copy is marked below.
        if (m_block.HasBlock()) {
            return result != 0 ? 1 : 0;
        }
    } else {
        CopyBlockToBuffer();
        result = InsertBlock(l, c, BlockSource::Buffer, false);
    }
    MarkInsertedChars(line, column, result, count);
    return result != 0 ? 1 : 0;
}

// Moves the document's own block to the caret; unlike a copy it does not reach for another
// document's block. On success the moved text is the block, and line and column give its new
// place.
int CZOLTDoc::MoveBlock(int& line, int& column) {
    const BlockState block = m_block;
    if (!block.HasBlock() || block.type < BLOCK_LINE || block.type > BLOCK_CHAR) {
        return 0;
    }
    if (block.type == BLOCK_LINE) {
        // Lines go in after the caret line, so the line just above the block is refused as well:
        // for a block on 10 to 12, carets 9 to 12 would change nothing.
        if (!(line > block.LastLine() || line < block.startLine - 1)) {
            PostStatusMessage(kPointlessLineMove);
            return 0;
        }
        const bool above = block.LastLine() < line;
        for (int i = 0; i < block.lineCount; ++i) {
            if (above) {
                // Taking a line out brings the next one up to the same index, so source and target
                // stay fixed. When moving upwards, each line put in above makes up for the one
                // taken out, and both indexes advance.
                MoveLine(block.startLine, line + 1);
            } else {
                MoveLine(block.startLine + i, line + 1 + i);
            }
        }
        if (above) {
            // The lines taken out above pull the caret line up: from 20 with a block of three it
            // goes to 17, and the block then starts at 18.
            line -= block.lineCount;
        }
        m_block = block;
        m_block.startLine = line + 1;
        return 1;
    }
    if (block.type == BLOCK_RECT) {
        int right = 0;
        int left = GetBlockColumns(right);
        GetRectBlockColumns(0, left, right);
        const int width = right - left;
        const bool overlaps = line <= block.LastLine() && line + block.lineCount - 1 >= block.startLine;
        int l = line;
        int c = column;
        // With the rows apart, the source can be read straight from the document and deleted
        // afterwards.
        if (!overlaps) {
            InsertBlock(l, c, BlockSource::Own, false);
            DeleteRectBlock(0);
        } else {
            // Overlapping rows can be moved sideways only; any shift up or down is refused.
            if (line != block.startLine) {
                PostStatusMessage(kOverlappingRectangle);
                return 0;
            }
            if (left <= column && column < right) {
                PostStatusMessage(kPointlessRectangleMove);
                return 0;
            }
            CopyBlockToBuffer();
            // Deleting closes the gap, so a target to the right moves left by the width: with a
            // block from 4 to 10, column 15 becomes 9.
            if (column >= right) {
                column -= width;
            }
            DeleteRectBlock(0);
            c = column;
            InsertBlock(l, c, BlockSource::Buffer, false);
        }
        TakeBlockOwnership();
        m_block = BlockState{BLOCK_RECT, ColumnBelow(line, column, block.lineCount) + width - 1,
                             block.lineCount, line, column};
        return 1;
    }
    // Within one line the two ends may be stored in either order, so they are sorted; over several
    // lines the start comes first.
    const bool oneLine = block.lineCount == 1;
    const int lo = oneLine ? std::min(block.startColumn, block.endColumn) : block.startColumn;
    const int hi = oneLine ? std::max(block.startColumn, block.endColumn) : block.endColumn;
    // Both ends count as inside, since text moved to its own edge would stay where it is.
    const bool inside = oneLine ? (line == block.startLine && lo <= column && column <= hi)
                                : ((line == block.startLine && column >= lo) ||
                                   (line > block.startLine && line < block.LastLine()) ||
                                   (line == block.LastLine() && column <= hi));
    if (inside) {
        PostStatusMessage(kPointlessCharMove);
        return 0;
    }
    int cellPos = column;
    int cellLength = 0;
    // Without typesetting a cell takes just what fits on the line, and deleting the source would
    // then lose the rest.
    if (m_nTypesetMode == 0 && GetCellAtColumn(line, cellPos, cellLength) > 1) {
        PostStatusMessage(kCharMoveNeedsTypesetting);
        return 0;
    }
    const int count = CountBlockChars();
    int result = 0;
    // A target below the block does not shift the source, so the insertion comes first. The saved
    // block is then put back, for the delete to act on the source, and the delete carries the
    // caret along as lines above it close up.
    if (line > block.LastLine()) {
        int l = line;
        int c = column;
        result = InsertBlock(l, c, BlockSource::Own, false);
        m_block = block;
        int dl = line;
        int dc = column;
        DeleteCharBlock(dl, dc, 1);
        line = dl;
        column = dc;
    } else {
        // Here the insertion could shift the source, so the text is saved and deleted first, and
        // goes in at the position the delete hands back.
        CopyBlockToBuffer();
        DeleteCharBlock(line, column, 1);
        int l = line;
        int c = column;
        result = InsertBlock(l, c, BlockSource::Buffer, false);
    }
    MarkInsertedChars(line, column, result, count);
    return 1;
}

// Lays a copy of the rectangle over the text at the caret. Without a block of its own, the
// document takes another document's, which may also be a single line of characters.
int CZOLTDoc::OverlayCopyBlock(int line, int column) {
    const BlockState block = m_block;
    if (block.HasBlock() && block.type != BLOCK_RECT) {
        return 0;
    }
    int lastColumn = 0;
    if (block.HasBlock() && line <= block.LastLine() && line + block.lineCount - 1 >= block.startLine) {
        // Writing over the source would change rows not yet copied, so they are taken from the
        // buffer, and the copy becomes the block.
        CopyBlockToBuffer();
        if (OverlayBlock(line, column, BlockSource::Buffer, lastColumn) == 0) {
            return 0;
        }
        TakeBlockOwnership();
        m_block = BlockState{BLOCK_RECT, lastColumn, block.lineCount, line, column};
        return 1;
    }
    // Source and copy lie apart, and the block stays on the source.
    return OverlayBlock(line, column, BlockSource::Own, lastColumn);
}

// Lays the rectangle over the text at the caret and clears its old place; the block is then set on
// the new one.
int CZOLTDoc::OverlayMoveBlock(int line, int column) {
    const BlockState block = m_block;
    if (!block.HasBlock() || block.type < BLOCK_LINE || block.type > BLOCK_CHAR) {
        return 0;
    }
    int lastColumn = 0;
    const bool overlaps = line <= block.LastLine() && line + block.lineCount - 1 >= block.startLine;
    if (!overlaps) {
        if (OverlayBlock(line, column, BlockSource::Own, lastColumn) == 0) {
            return 0;
        }
        // The saved block is put back first, so that the delete acts on the source and not on what
        // the overlay left.
        m_block = block;
        DeleteRectBlock(1);
    } else {
        if (CopyBlockToBuffer() == 0) {
            return 0;
        }
        // Deleting can change the byte offsets on the caret's line, so its display column is kept
        // and turned back into a byte position afterwards.
        const int displayColumn = LineExists(line) ? ColumnOfPos(TextOf(line), column) : column;
        DeleteRectBlock(1);
        if (LineExists(line)) {
            column = ColumnToBytePos(TextOf(line), -(displayColumn + 1)) - 1;
        }
        if (OverlayBlock(line, column, BlockSource::Buffer, lastColumn) == 0) {
            return 0;
        }
    }
    TakeBlockOwnership();
    // The end column comes from the overlay, which knows where its last row ended after any blanks
    // it added.
    m_block = BlockState{BLOCK_RECT, lastColumn, block.lineCount, line, column};
    return 1;
}
