// Enter, Del and Backspace: breaking a line or moving down through a table, deleting the character at the
// caret or joining the next line, and the deleted-characters buffer behind Back-char.

#include <algorithm>
#include <cstring>

#include "document/table_cell.h"
#include "document/tab_stops.h"
#include "document/text_units.h"
#include "document/zolt_doc.h"
#include "textlib/byte_walk.h"
#include "textlib/char_class.h"
#include "textlib/display_width.h"
#include "textlib/line_break.h"

namespace {

// With this bit set, RecordDeletedChar puts new characters in front, so a run deleted from right
// to left still reads in text order.
constexpr std::uint8_t kDeletedBackspaceRun = 2;
// While this bit is clear, the next recorded character replaces the old text of the buffer instead
// of adding to it.
constexpr std::uint8_t kDeletedRunBegun = 4;
constexpr std::size_t kDeletedTextMax = 124;

// One arm up or down is enough, so corners and tees count as well; a piece with neither does not.
bool IsVerticalRuleAt(std::string_view text, int pos) {
    return IsBoxCharAt(text, pos) &&
           (GetBoxArmsAt(text, pos, kDirectionUp) != 0 || GetBoxArmsAt(text, pos, kDirectionDown) != 0);
}

// A negative pos, or one with no second byte after it, gives false, so a caller may pass -1 for
// "no character found".
bool IsHorizontalPiece(std::string_view text, int pos) {
    return pos >= 0 && pos + 1 < static_cast<int>(text.size()) && ByteAt(text, static_cast<std::size_t>(pos)) == 0xA9 &&
           (ByteAt(text, static_cast<std::size_t>(pos) + 1) == 0xA4 || ByteAt(text, static_cast<std::size_t>(pos) + 1) == 0xA5);
}

// The offset of the first vertical rule at or after pos within the first limit bytes, or -1.
int FindVerticalRuleFrom(std::string_view text, int pos, int limit) {
    // Steps by whole units, so the second byte of a character is not taken for the start of a box
    // character.
    for (int i = std::max(pos, 0); i < limit; i += UnitLengthAtPos(text, i)) {
        if (IsVerticalRuleAt(text, i)) {
            return i;
        }
    }
    return -1;
}

// The offsets at which the whole characters of the text start.
std::vector<int> CharStarts(std::string_view text) {
    // The starts are gathered from the left because a byte alone does not tell whether it begins a
    // character; callers read the list from its end to step back.
    std::vector<int> starts;
    for (int i = 0; i < static_cast<int>(text.size()); i += UnitLengthAtPos(text, i)) {
        starts.push_back(i);
    }
    return starts;
}

}  // namespace

bool CZOLTDoc::IsTableLine(int line) const {
    // With rule protection off no line counts as a table, and the callers fall back to plain text
    // handling whatever the line holds.
    if (m_bRuleProtect == 0 || !LineExists(line)) {
        return false;
    }
    const std::string_view text = TextOf(line);
    return FindVerticalRuleFrom(text, 0, GetTrimmedLength(text)) >= 0;
}

// Byte 0 of m_deletedChars holds the flags, the rest the text; a flag byte of 0 means nothing is
// recorded. Deleting a, b, c forward appends to give "abc"; going backward over c, b, a with the
// backspace bit set inserts in front and gives "abc" too.
void CZOLTDoc::RecordDeletedChar(std::string_view character) {
    const auto flag = static_cast<std::uint8_t>(m_deletedChars[0]);
    if (flag == 0 || character.empty()) {
        return;
    }
    character = character.substr(0, std::min<std::size_t>(character.size(), 2));
    char* const body = m_deletedChars.data() + 1;
    // The text ends at the first zero byte or after 124 bytes, so a full buffer needs no
    // terminator.
    std::string text(body, ::strnlen(body, kDeletedTextMax));
    if ((flag & kDeletedRunBegun) == 0) {
        text = character;
        m_deletedChars[0] = static_cast<char>(flag | kDeletedRunBegun);
    } else if ((flag & kDeletedBackspaceRun) != 0) {
        // The newest characters stand in front; the oldest ones leave from the end, whole.
        while (!text.empty() && text.size() + character.size() > kDeletedTextMax) {
            // Cutting at the start of the last character removes it whole: 124 bytes of two-byte
            // characters drop to 122, and a new pair fits again.
            const std::vector<int> starts = CharStarts(text);
            text.resize(static_cast<std::size_t>(starts.back()));
        }
        text.insert(0, character);
    } else {
        while (!text.empty() && text.size() + character.size() > kDeletedTextMax) {
            text.erase(0, static_cast<std::size_t>(UnitLengthAtPos(text, 0)));
        }
        text.append(character);
    }
    // Clearing first leaves no bytes of a longer earlier text behind the new one, which strnlen
    // would read as part of it.
    std::memset(body, 0, m_deletedChars.size() - 1);
    std::memcpy(body, text.data(), std::min(text.size(), kDeletedTextMax));
}

std::string CZOLTDoc::GetDeletedChars() const {
    const char* const body = m_deletedChars.data() + 1;
    return std::string(body, ::strnlen(body, kDeletedTextMax));
}

// Splits the line or just moves the caret, depending on the modes. Without rule protection, insert
// mode splits and overwrite mode steps to the next line; with it, insert mode outside a table
// splits too, and the other cases go through the cell or down the table. The result is 0 unless
// the caret lands in a cell of a lower line, where it is what CountCells gives.
int CZOLTDoc::BreakLine(int& line, int& caret) {
    const int L = m_nLeftBound;
    if (m_bInsertMode == 0 && m_bRuleProtect == 0 && m_nTypesetMode == 0) {
        ++line;
        caret = 0;
        return 0;
    }
    const std::string_view text = TextOf(line);
    const int column = GetTextColumns(text, caret);
    int tabStop = TabStopAtOrLeft(m_tabStops, column);
    const bool table = IsTableLine(line);
    const bool typeset = m_nTypesetMode != 0;
    const bool insert = m_bInsertMode != 0;
    // A line past the end of the document counts as empty, so the caret is indented there as on a
    // blank line.
    auto nextLineEmpty = [&] { return !LineExists(line + 1) || TextOf(line + 1).empty(); };
    if (!typeset && m_bRuleProtect == 0) {
        SplitLine(line, caret, 0, LINE_HARD);
        ++line;
        caret = 0;
        return 0;
    }
    if (typeset && m_bRuleProtect == 0) {
        if (!insert) {
            caret = nextLineEmpty() ? L + 3 : 0;
            ++line;
            return 0;
        }
        SplitLine(line, caret, 2, LINE_HARD);
        ++line;
        caret = L + 3;
        return 0;
    }
    if (insert && !table) {
        if (!typeset) {
            SplitLine(line, caret, 0, LINE_HARD);
            ++line;
            caret = 0;
            return 0;
        }
        SplitLine(line, caret, 2, LINE_HARD);
        ++line;
        caret = L + 3;
        // The split-off tail is reformed only if it ends softly, that is, if its paragraph goes on
        // in the line below.
        if (m_bAutoReform != 0 && LineExists(line) && !TextOf(line).empty() && LineKindOf(line) == LINE_SOFT) {
            int reformLine = line;
            // AutoReform changes the line and caret it is given, so it works on copies and the
            // caret stays at the start of the new line.
            int reformCaret = caret;
            AutoReform(reformLine, reformCaret, 0);
            int first = line;
            SkipVisibleChars(first, caret, 0);
        }
        return 0;
    }
    if (typeset && insert && table) {
        const TableCell cell = CellAtPosition(text, caret);
        if (cell.width >= 2 && caret >= cell.start && caret <= cell.End()) {
            // A result of 0 leaves line and caret where they were.
            if (PushCellTextDown(line, caret + 1) == 0) {
                return 0;
            }
            ++line;
            const std::string_view below = TextOf(line);
            // The cell is found again by its column, not its byte offset: codes take bytes but no
            // columns, so the same cell can start at different offsets in two lines.
            caret = CellAtColumn(below, cell.startColumn).start;
            return CountCells(below, cell.startColumn + 1);
        }
    }
    if (!insert && tabStop == 0 && typeset && nextLineEmpty()) {
        tabStop = L + 3;
    }
    // Insert mode passes -1, which makes the caret land at offset 0 instead of at a tab stop.
    return MoveDownThroughTable(line, caret, insert ? -1 : tabStop);
}

// Tries the lines below one by one: borders are passed over, a line with a vertical rule left of
// the caret's column takes the caret just behind that rule, and another line takes it at the tab
// stop. The walk ends at the latest at the first line that does not exist.
int CZOLTDoc::MoveDownThroughTable(int& line, int& caret, int tabStop) {
    AutoCalcEditedCell(line, caret);
    const int column = GetTextColumns(TextOf(line), caret);
    auto landAtStop = [&](int at) {
        line = at;
        caret = tabStop < 0 ? 0 : DisplayToByteColumn(at, tabStop, false);
    };
    for (int at = line + 1;; ++at) {
        if (!LineExists(at)) {
            line = at;
            // There is no text here to convert the column with, so the tab stop itself serves as
            // the offset.
            caret = tabStop < 0 ? 0 : tabStop;
            return 0;
        }
        const std::string_view text = TextOf(at);
        // A line that ends left of the caret's column has no cell under it.
        if (GetTextColumns(text, -1) < column) {
            landAtStop(at);
            return 0;
        }
        const int atColumn = ColumnToByte(text, column, CodeDisplay::Hidden);
        int rule = -1;
        for (int i = 0; i < atColumn && i < static_cast<int>(text.size()); i += UnitLengthAtPos(text, i)) {
            // A rule with an arm to the right starts a piece of border, not a cell, and is passed
            // over. The last match wins, which is the rule nearest to the column; the cell begins
            // two bytes on, behind the box character.
            if (IsVerticalRuleAt(text, i) && GetBoxArmsAt(text, i, kDirectionRight) == 0) {
                rule = i;
            }
        }
        if (rule >= 0) {
            line = at;
            caret = rule + 2;
            return CountCells(text, GetTextColumns(text, caret) + 1);
        }
        const int here = CharStartAt(text, atColumn);
        int lastVisible = -1;
        for (int i = 0; i < here && i < static_cast<int>(text.size()); i += UnitLengthAtPos(text, i)) {
            if (!IsBlank(ByteAt(text, static_cast<std::size_t>(i))) && !IsCodeCharAt(text, i)) {
                lastVisible = i;
            }
        }
        // Both places are tested because the column may fall on a junction or a blank inside a
        // border, where just the character before it shows a horizontal piece.
        if (IsHorizontalPiece(text, here) || IsHorizontalPiece(text, lastVisible)) {
            continue;
        }
        landAtStop(at);
        return 0;
    }
}

// With the caret at the visible end the next line is joined; past that end the caret is only
// pulled back and nothing is deleted. Otherwise one unit goes, and if a vertical rule stands to
// its right the text behind that rule must keep its place.
void CZOLTDoc::DeleteAtCaret(int line, int& caret) {
    const std::string_view text = TextOf(line);
    const int visible = GetTrimmedLength(text);
    bool autoReform = m_bAutoReform != 0 && m_nTypesetMode != 0;
    caret = std::max(caret, 0);
    if (caret == visible) {
        // Table lines are not joined, since the rules of one line would land behind the text of
        // the other.
        if (!LineExists(line) || !LineExists(line + 1) || IsTableLine(line) || IsTableLine(line + 1)) {
            return;
        }
        JoinNextLine(line, caret, autoReform && (LineKindOf(line) == LINE_SOFT || LineKindOf(line + 1) == LINE_SOFT));
        return;
    }
    if (caret > visible) {
        caret = visible;
        return;
    }
    const int unit = UnitLengthAtPos(text, caret);
    // A copy, because the deletion changes the line that text looks into, and AutoReform needs the
    // first byte afterwards.
    const std::string deleted(text.substr(static_cast<std::size_t>(caret), static_cast<std::size_t>(unit)));
    const int ruleAt = m_bRuleProtect != 0 && IsTableLine(line) ? FindVerticalRuleFrom(text, caret, static_cast<int>(text.size())) : -1;
    if (ruleAt >= 0) {
        if (IsBoxCharAt(text, caret)) {
            return;
        }
        const TableCell cell = CellAtPosition(text, caret);
        if (m_nTypesetMode != 0 && cell.width != 0) {
            const int textEnd = CellTextEnd(text, cell);
            // From the blanks behind the cell's text the caret first goes back to the end of that
            // text, so text flowing up joins on without a gap. In an empty cell it stays where it
            // is.
            if (textEnd < caret && textEnd > cell.start) {
                caret = textEnd;
            }
            if (caret >= textEnd) {
                FlowCellTextUp(line, caret, cell);
                return;
            }
        }
        RecordDeletedChar(deleted);
        // A code takes no columns, so removing its bytes outright leaves the rules to the right in
        // their columns.
        if (unit == 2 && IsCodeCharAt(text, caret)) {
            DeleteBytes(line, caret, 2);
            return;
        }
        int next = caret + unit;
        while (next < static_cast<int>(text.size()) && !IsBoxCharAt(text, next)) {
            next += UnitLengthAtPos(text, next);
        }
        // Only the bytes up to the next box character move. With the caret at 4, a unit of 1 and
        // the box character at 10, the five bytes 5 to 9 shift left by one.
        ShiftBytes(line, caret + unit, next - caret - unit, -unit);
        return;
    }
    RecordDeletedChar(deleted);
    DeleteBytes(line, caret, unit);
    if (autoReform && LineKindOf(line) == LINE_SOFT) {
        int reformLine = line;
        AutoReform(reformLine, caret, static_cast<unsigned char>(deleted[0]));
    }
}

// Expects the caret at the visible end of the line, as DeleteAtCaret passes it. First it settles
// how many leading bytes of the next line to drop, then where the marked block will lie, and only
// then edits the lines.
void CZOLTDoc::JoinNextLine(int line, int& caret, bool autoReform) {
    const int next = line + 1;
    const std::string_view nextText = TextOf(next);
    const int nextVisible = GetTrimmedLength(nextText);
    int skip = nextVisible == 0 ? static_cast<int>(nextText.size()) : 0;
    bool putBlank = false;
    if (nextVisible > 0 && m_nTypesetMode != 0) {
        while (skip < nextVisible && IsBlank(ByteAt(nextText, static_cast<std::size_t>(skip)))) {
            ++skip;
        }
        const std::string_view head = TextOf(line).substr(0, static_cast<std::size_t>(caret));
        const unsigned char before = head.empty() ? 0 : ByteAt(head, head.size() - 1);
        // The second byte of a two-byte character can be below 0x80 and look like a letter, so a
        // low byte behind a lead byte is checked from the start of the text.
        const bool beforeIsSingle = !head.empty() && before < 0x80 && !(head.size() >= 2 && IsLeadByte(ByteAt(head, head.size() - 2)) &&
                                                                         IsCharStart(head, static_cast<std::ptrdiff_t>(head.size() - 1)) == 0);
        // Two words must not run together. "foo" and "  bar" drop one of the two blanks and give
        // "foo bar"; "foo" and "bar" have none to keep, so "bar" goes to offset 4 instead of 3.
        if (beforeIsSingle && IsAsciiAlnum(before) && IsAsciiAlnum(ByteAt(nextText, static_cast<std::size_t>(skip)))) {
            if (skip > 0) {
                --skip;
            } else {
                putBlank = true;
            }
        }
    }
    // With the caret at 0 the empty line goes and the next line moves up whole: its text keeps its columns.
    const int moveFrom = caret == 0 ? 0 : skip;
    // The shift for columns of the next line: with the caret at 10 and 3 bytes skipped it is 7, so
    // column 5 becomes 12. Columns inside the skipped blanks have no text left and map to the
    // joint.
    const int landing = caret == 0 ? 0 : caret + (putBlank ? 1 : 0) - skip;
    // The block is worked out on a copy from the lines as they were and stored after the edits, so
    // it replaces whatever they did to m_block.
    BlockState b = m_block;
    if (b.type == BLOCK_TEMP || b.lineCount <= 0) {
        b.type = BLOCK_NONE;
    }
    if (b.type != BLOCK_NONE && b.startLine > next) {
        --b.startLine;
    } else if (b.type != BLOCK_NONE && b.LastLine() >= line) {
        const int last = b.LastLine();
        const auto map = [&](int column) { return column < moveFrom ? caret + (putBlank ? 1 : 0) : column + landing; };
        const bool rectColumnsMove =
            b.type == BLOCK_RECT && (landing != 0 || std::min(b.startColumn, b.endColumn) < moveFrom);
        if (b.type == BLOCK_RECT && (b.startLine <= line && last >= next)) {
            // A rectangle has one pair of columns for all its lines, which cannot fit both halves
            // of the joined line.
            b.type = BLOCK_NONE;
        } else if (b.lineCount == 1 && b.startLine == next &&
                   (nextVisible == 0 || std::max(b.startColumn, b.endColumn) <= moveFrom ||
                    (b.type == BLOCK_LINE && caret != 0))) {
            // The marked part of the next line is gone, or a line block would grow to cover the
            // text in front of the joint.
            b.type = BLOCK_NONE;
        } else if (b.lineCount == 1 && b.startLine == line && b.type == BLOCK_LINE && caret == 0) {
            b.type = BLOCK_NONE;
        } else if (b.startLine == next && rectColumnsMove) {
            b.type = BLOCK_NONE;
        } else {
            if (b.startLine == next) {
                b.startLine = line;
                b.startColumn = map(b.startColumn);
                if (b.lineCount == 1) {
                    b.endColumn = map(b.endColumn);
                }
            } else if (last >= next) {
                if (last == next) {
                    b.endColumn = map(b.endColumn);
                }
                --b.lineCount;
            } else if (b.lineCount == 1 && b.endColumn > caret && b.type != BLOCK_LINE) {
                // Marked columns past the old visible end would now take in the joined text, so
                // the end stops at the joint.
                b.endColumn = caret;
            } else if (last == line && b.lineCount > 1 && b.endColumn > caret && b.type != BLOCK_LINE) {
                b.endColumn = caret;
            }
        }
    }
    if (caret == 0) {
        DeleteLine(line, true);
    } else {
        const int moved = nextVisible - skip;
        // For a blank next line skip is its whole length, so moved is zero or less and no text is
        // taken.
        if (moved > 0) {
            MoveText(next, skip, moved, line, caret + (putBlank ? 1 : 0));
        }
        // The joined line ends the way the next line did; this must be read before that line is
        // deleted.
        SetLineEndKind(line, LineKindOf(next));
        DeleteLine(next, true);
    }
    m_block = b;
    if (autoReform && caret != 0) {
        int reformLine = line;
        int column = caret;
        AutoReform(reformLine, column, 'A');
        // If the reform moved on to another line, its column does not belong to this one, and the
        // caret stays at the joint.
        if (reformLine == line) {
            caret = column;
        }
    }
}

// Fills the cell from the caret on with whole characters from the same cell one line down, then
// pads that lower cell back to its width so the rules of both lines stay in their columns.
void CZOLTDoc::FlowCellTextUp(int line, int caret, const TableCell& cell) {
    const int next = line + 1;
    if (!LineExists(next)) {
        return;
    }
    const std::string_view below = TextOf(next);
    const TableCell under = CellAtColumn(below, cell.startColumn);
    if (!under.IsSame(cell)) {
        return;
    }
    const std::string_view here = TextOf(line);
    // Free columns behind the caret: in a cell 20 wide with 14 columns used, 6 are left, enough
    // for three two-byte characters.
    const int room = cell.width - GetTextColumns(here.substr(static_cast<std::size_t>(cell.start)), caret - cell.start);
    const int from = under.start + LeadingBlankLength(below.substr(static_cast<std::size_t>(under.start),
                                                                   static_cast<std::size_t>(under.length)));
    const int textEnd = CellTextEnd(below, under);
    int taken = 0;
    int takenWidth = 0;
    while (from + taken < textEnd) {
        const int unit = UnitLengthAtPos(below, from + taken);
        const int width = IsCodeCharAt(below, from + taken) ? 0 : unit;
        if (takenWidth + width > room) {
            break;
        }
        taken += unit;
        takenWidth += width;
    }
    if (taken == 0) {
        return;
    }
    const BlockState saved = m_block;
    // As many columns leave at the caret as come in, so the right-hand rule stays put; codes among
    // the moved bytes add none. The limit keeps the deletion inside the cell.
    DeleteBytes(line, caret, std::min(takenWidth, cell.End() - caret));
    MoveText(next, from, taken, line, caret);
    const TableCell after = CellAtColumn(TextOf(next), cell.startColumn);
    // The fill is measured on the line after the move, as the columns the cell now lacks.
    InsertFill(next, after.End(), cell.width - GetTextColumns(TextOf(next).substr(static_cast<std::size_t>(after.start)), after.length));
    m_block = saved;
    const std::string_view rest = TextOf(next);
    const TableCell left = CellAtColumn(rest, cell.startColumn);
    const std::string_view inside =
        rest.substr(static_cast<std::size_t>(left.start), static_cast<std::size_t>(left.length));
    // If just blanks and codes remain, the lower cell has been used up and the text further down
    // is pulled up into it.
    if (SkipBlanksAndCodes(inside) >= inside.size()) {
        PullCellTextUp(next, cell.startColumn);
    }
}

// Moves the caret back one character and lets DeleteAtCaret do the deleting, so joins, cells and
// the deleted-characters buffer follow the same rules as for Del.
void CZOLTDoc::DeleteBackward(int& line, int& caret, bool codesShown) {
    if (!LineExists(line)) {
        if (caret > 0) {
            --caret;
        } else if (line > 0) {
            --line;
            caret = GetTrimmedLength(TextOf(line));
        }
        return;
    }
    const std::string_view text = TextOf(line);
    const int visible = GetTrimmedLength(text);
    auto joinUp = [&] {
        if (line == 0) {
            return;
        }
        --line;
        // At the visible end of the line above, DeleteAtCaret takes its joining path; if a table
        // line forbids that, the caret has still moved up.
        caret = GetTrimmedLength(TextOf(line));
        DeleteAtCaret(line, caret);
    };
    if (caret <= 0) {
        joinUp();
        return;
    }
    if (caret > visible) {
        caret = visible;
        return;
    }
    const std::vector<int> starts = CharStarts(text.substr(0, static_cast<std::size_t>(caret)));
    int previous = -1;
    for (auto it = starts.rbegin(); it != starts.rend(); ++it) {
        // Hidden codes are stepped over and stay in the line; if there is nothing but codes before
        // the caret, the line is joined as from its start.
        if (codesShown || !IsCodeCharAt(text, *it)) {
            previous = *it;
            break;
        }
    }
    if (previous < 0) {
        joinUp();
        return;
    }
    if (m_bRuleProtect != 0 && m_nTypesetMode != 0 && m_bInsertMode != 0) {
        const TableCell cell = CellAtPosition(text, caret);
        const bool atCellStart = cell.width != 0 && (cell.start == caret || (IsBoxCharAt(text, previous) && previous + 2 == caret));
        if (atCellStart) {
            if (line == 0) {
                return;
            }
            const std::string_view above = TextOf(line - 1);
            const TableCell up = CellAtColumn(above, cell.startColumn);
            if (!up.IsSame(cell)) {
                return;
            }
            const int end = CellTextEnd(above, up);
            const int used = GetTextColumns(above.substr(static_cast<std::size_t>(up.start)), end - up.start);
            const std::string_view inside = text.substr(static_cast<std::size_t>(cell.start), static_cast<std::size_t>(cell.length));
            const std::size_t firstAt = SkipBlanksAndCodes(inside);
            const int firstWidth = firstAt < inside.size() ? UnitLengthAtPos(inside, static_cast<int>(firstAt)) : 0;
            --line;
            caret = end;
            // Text is pulled up only if the first character fits: in a cell 10 wide with 9 columns
            // used, a two-byte character does not, and just the caret moves. DeleteAtCaret then
            // reaches FlowCellTextUp, since the caret stands at the end of the cell's text.
            if (firstWidth > 0 && up.width - used >= firstWidth) {
                DeleteAtCaret(line, caret);
            }
            return;
        }
    }
    caret = previous;
    DeleteAtCaret(line, caret);
}
