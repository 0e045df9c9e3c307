// The caret stops of a line (table cells and tab stops, the text start and end of a line or cell), the
// deletion of half a line and the copying of characters from the line above.

#include <algorithm>

#include "document/tab_stops.h"
#include "document/table_cell.h"
#include "document/text_units.h"
#include "document/zolt_doc.h"
#include "textlib/byte_walk.h"
#include "textlib/char_class.h"
#include "textlib/display_width.h"
#include "textlib/line_break.h"

namespace {

// NextColumnStop limits both the tab target and the resulting caret to this value.
constexpr int kLastCaretColumn = 2009;
// How far Jamp-Rt reaches for the next cell, in bytes or in display columns.
constexpr int kNextCellReach = 20;

// "○一二三四五六七八九十冬腊": list numerals counted on one place, up to 九.
constexpr std::string_view kListNumerals =
    "\xA1\xF0\xD2\xBB\xB6\xFE\xC8\xFD\xCB\xC4\xCE\xE5\xC1\xF9\xC6\xDF\xB0\xCB\xBE\xC5\xCA\xAE\xB6\xAC\xC0\xB0";
// The last numeral CountedOn steps forward; its successor is the entry at kTenIndex, which itself
// is copied unchanged.
constexpr std::size_t kNineIndex = 9;
constexpr std::size_t kTenIndex = 10;
constexpr std::string_view kFullWidthOpenParen = "\xA3\xA8";
constexpr std::string_view kOrdinalPrefix = "\xB5\xDA";  // "第"

// A rule with an arm to the right, such as a horizontal one, is not an edge, because no cell text
// starts behind it.
bool IsCellEdgeAt(std::string_view text, int pos) {
    return IsBoxCharAt(text, pos) && GetBoxArmsAt(text, pos, kDirectionRight) == 0;
}

// The caret's display column, code characters counted by their shown names when shown.
int CaretColumn(std::string_view text, int caret, bool shown) {
    // MeasureTextWidth returns the width with codes hidden and overwrites its second argument with
    // the shown width, so it gets a copy of the caret.
    int bytes = caret;
    const int hidden = MeasureTextWidth(text, bytes);
    return shown ? bytes : hidden;
}

// The way back from CaretColumn; both must be given the same shown flag. ColumnToBytePos counts
// columns and bytes from 1, hence the + 1 and - 1.
int ByteOfColumn(std::string_view text, int column, bool shown) {
    return shown ? ColumnToByte(text, column, CodeDisplay::Shown) : ColumnToBytePos(text, column + 1) - 1;
}

// The index of the list numeral at the start of unit, or npos.
std::size_t ListNumeralIndex(std::string_view unit) {
    // Steps of two keep the comparison on whole characters: 六 matches at byte 12 and gives index
    // 6.
    for (std::size_t i = 0; i + 1 < kListNumerals.size(); i += 2) {
        if (unit == kListNumerals.substr(i, 2)) {
            return i / 2;
        }
    }
    // As the largest size_t, npos fails the callers' upper-bound tests, so they need no separate
    // check.
    return std::string_view::npos;
}

// The character counted on one place, or the same character when it is no counted numeral.
std::string CountedOn(std::string_view unit) {
    std::string out(unit);
    // Single-byte characters, plain digits included, are copied and not counted.
    if (unit.size() != 2) {
        return out;
    }
    const unsigned char lead = ByteAt(unit, 0);
    const unsigned char trail = ByteAt(unit, 1);
    // The upper limits here and below stop one short of the end of each run, so adding 1 to trail
    // cannot leave it: full-width ８ becomes ９, while ９ stays ９.
    const bool rowTwo = lead == 0xA2 && trail >= 0xA1 && trail <= 0xFD;
    const bool fullWidth = lead == 0xA3 && ((trail >= 0xB0 && trail <= 0xB8) || (trail >= 0xC1 && trail <= 0xD9) ||
                                            (trail >= 0xE1 && trail <= 0xF9));
    if (rowTwo || fullWidth) {
        out[1] = static_cast<char>(trail + 1);
        return out;
    }
    const std::size_t index = ListNumeralIndex(unit);
    // 三 has index 3 and becomes entry 4, 四; 九 becomes 十.
    if (index <= kNineIndex) {
        return std::string(kListNumerals.substr((index + 1) * 2, 2));
    }
    return out;
}

}  // namespace

// Goes back to the start of a table cell if a suitable rule lies before the caret, otherwise to a
// tab stop. The result comes from CountCells in the first case and is 0 in the second.
int CZOLTDoc::PrevColumnStop(int line, int& caret, bool codesShown) {
    const std::string_view text = TextOf(line);
    const int length = static_cast<int>(text.size());
    const int c = CaretColumn(text, caret, codesShown);
    if (LineExists(line) && length > 2 && caret > 1) {
        // The last character before the caret that is neither blank nor code. A rule must end at
        // or before it, so a caret already at the start of a cell goes on to the previous one. In
        // "│ab│cd", with two-byte rules, caret 7 goes to 6 and caret 6 goes to 2.
        int from = -1;
        for (int i = 0; i < std::min(caret, length); i += UnitLengthAtPos(text, i)) {
            if (!IsBlank(ByteAt(text, static_cast<std::size_t>(i))) && !IsCodeCharAt(text, i)) {
                from = i;
            }
        }
        // At or past the end the whole line is searched, so a rule that closes the line can be
        // chosen too.
        if (caret >= length) {
            from = length;
        }
        int rule = -1;
        for (int i = 0; i + 2 <= from; i += UnitLengthAtPos(text, i)) {
            if (IsCellEdgeAt(text, i)) {
                rule = i;
            }
        }
        if (rule >= 0) {
            // Gets the old caret, which still lies in the cell being left; the next line
            // overwrites it.
            AutoCalcEditedCell(line, caret);
            caret = rule + 2;
            return CountCells(text, GetTextColumns(text, caret) + 1);
        }
    }
    const int target = PrevTabStop(m_tabStops, c);
    // Tab stops are display columns and the caret is a byte offset, so the target is converted; a
    // missing line has no text and takes the column as it is.
    caret = LineExists(line) ? ByteOfColumn(text, target, codesShown) : target;
    return 0;
}

int CZOLTDoc::NextColumnStop(int line, int& caret, bool codesShown) {
    const std::string_view text = TextOf(line);
    const int length = static_cast<int>(text.size());
    const int c = CaretColumn(text, caret, codesShown);
    // A rule takes two bytes, so nearer to the end none can follow.
    if (LineExists(line) && caret <= length - 2) {
        int rule = -1;
        // Starting from a character start keeps the walk from reading the second half of a
        // character as a new one.
        for (int i = CharStartAt(text, std::max(caret, 0)); i < length; i += UnitLengthAtPos(text, i)) {
            if (IsCellEdgeAt(text, i)) {
                rule = i;
                break;
            }
        }
        if (rule >= 0) {
            AutoCalcEditedCell(line, caret);
            const int columns = GetTextColumns(text, rule) - GetTextColumns(text, caret);
            const bool lastRule = rule + 2 >= length;
            // The rule must be near in bytes or in columns and must have text behind it. In
            // "│ab│cd" caret 2 finds the rule at 4 and goes to 6; in "│ab│" that rule ends the
            // line and a tab stop is used instead.
            if (!lastRule && (rule - caret <= kNextCellReach || columns <= kNextCellReach)) {
                caret = rule + 2;
                return CountCells(text, GetTextColumns(text, caret) + 1);
            }
        }
    }
    const int target = std::min(NextTabStop(m_tabStops, c), kLastCaretColumn);
    // Limited a second time, because hidden codes take bytes without columns and can put the byte
    // offset above the column.
    caret = std::min(LineExists(line) ? ByteOfColumn(text, target, codesShown) : target, kLastCaretColumn);
    return 0;
}

// Tells whether Home and End style moves stay within a cell; cell is meant for use only when the
// result is true.
bool CZOLTDoc::CellCaretMode(int line, int caret, TableCell& cell) const {
    if (m_nTypesetMode == 0 || m_bInsertMode == 0 || m_bRuleProtect == 0 || !LineExists(line)) {
        return false;
    }
    const std::string_view text = TextOf(line);
    // Converting the size to int first makes the limit negative for texts shorter than two bytes,
    // where unsigned arithmetic would wrap round.
    if (caret > static_cast<int>(text.size()) - 2) {
        return false;
    }
    cell = CellAtPosition(text, caret);
    return cell.width >= 2;
}

int CZOLTDoc::GetLineStartColumn(int line, int& caret) {
    if (!LineExists(line)) {
        caret = 0;
        return 0;
    }
    const std::string_view text = TextOf(line);
    TableCell cell;
    if (CellCaretMode(line, caret, cell)) {
        const int textStart =
            cell.start + LeadingBlankLength(text.substr(static_cast<std::size_t>(cell.start),
                                                        static_cast<std::size_t>(cell.length)));
        // Switches between two stops. With cell.start 2 and text from byte 5, caret 8 goes to 5, 5
        // goes to 2, and 2 goes back to 5.
        caret = caret <= textStart && caret > cell.start ? cell.start : textStart;
        return CountCells(text, cell.startColumn + 1);
    }
    const int first = LeadingBlankLength(text);
    // The same switch for a plain line, between its first non-blank character and byte 0.
    caret = caret <= first && caret != 0 ? 0 : first;
    return 0;
}

int CZOLTDoc::GetLineEndColumn(int line, int& caret) {
    if (!LineExists(line)) {
        caret = 0;
        return 0;
    }
    const std::string_view text = TextOf(line);
    TableCell cell;
    if (CellCaretMode(line, caret, cell)) {
        caret = CellTextEnd(text, cell);
        return CountCells(text, cell.startColumn + 1);
    }
    caret = static_cast<int>(text.size());
    return 0;
}

// Mode 0 clears from the caret to the end, mode 1 removes what lies before the caret and closes
// up, and other modes blank it out so that the rest keeps its column. Inside a protected cell the
// space is made up with blanks, so the rule on the right stays in place.
void CZOLTDoc::DeleteLineStart(int line, int& caret, int mode) {
    if (!LineExists(line)) {
        if (mode == 1) {
            caret = 0;
        }
        return;
    }
    const std::string_view text = TextOf(line);
    const int length = static_cast<int>(text.size());
    caret = std::max(caret, 0);
    if (mode == 0 && caret >= length) {
        return;
    }
    const TableCell cell = m_bRuleProtect != 0 ? CellAtPosition(text, caret) : TableCell{};
    if (cell.width >= 2 && caret >= cell.start && caret <= cell.End()) {
        const int before = GetTextColumns(text.substr(static_cast<std::size_t>(cell.start)), caret - cell.start);
        if (mode == 0) {
            // The blanks cover the remaining columns: width 10 with 4 columns before the caret
            // leaves 6 to fill.
            ReplaceBytes(line, caret + 1, cell.End() - caret, {}, -(cell.width - before));
        } else if (caret > cell.start && before > 0) {
            if (mode == 1) {
                DeleteBytes(line, cell.start, caret - cell.start);
                // cell was measured before the deletion, so its end has to be moved back. With
                // start 2, end 12 and caret 6, four bytes go and the blanks enter at 8, which
                // brings the rule back to 12 if before is 4.
                InsertFill(line, cell.End() - (caret - cell.start), before);
                caret = cell.start;
            } else {
                ReplaceBytes(line, cell.start + 1, caret - cell.start, {}, -before);
                caret = cell.start + before;
            }
        }
        return;
    }
    if (mode == 0) {
        DeleteBytes(line, caret, length - caret);
    } else if (mode == 1) {
        DeleteBytes(line, 0, std::min(caret, length));
        caret = 0;
    } else {
        // Measured before the edit; columns and bytes differ when hidden codes are present, and
        // the caret must end up behind the blanks.
        const int width = GetTextColumns(text, caret);
        if (caret >= length) {
            DeleteBytes(line, 0, length);
        } else {
            ReplaceBytes(line, 1, caret, {}, -width);
        }
        caret = width;
        return;
    }
    // Only modes 0 and 1 on plain text get here; cell edits and blanking have returned, as they
    // keep the layout.
    if (m_bAutoReform != 0 && LineKindOf(line) == LINE_SOFT) {
        AutoReform(line, caret, 'A');
    }
}

void CZOLTDoc::CopyFromLineAbove(int& line, int& caret, int mode, bool codesShown) {
    const int upper = m_lines.GetUpperBound();
    if (line <= 0 || line > upper + 1) {
        return;
    }
    // One line past the end is accepted and created, so copying also works below the last line.
    if (line == upper + 1) {
        InsertEmptyLines(line);
    }
    caret = std::max(caret, 0);
    const int column = CaretColumn(TextOf(line), caret, codesShown);
    int source = line - 1;
    int pos = 0;
    // Climbs over lines that show a horizontal rule at this column. A line too short to reach the
    // column ends the search and is not skipped.
    for (;; --source) {
        if (source < 0) {
            return;
        }
        const std::string_view above = TextOf(source);
        pos = CharStartAt(above, ColumnToByte(above, column, codesShown ? CodeDisplay::Shown : CodeDisplay::Hidden));
        int at = pos;
        // Codes take two bytes each; stepping over them makes the copy begin with a text
        // character.
        while (IsCodeCharAt(above, at)) {
            at += 2;
        }
        const bool rulePiece = at + 1 < static_cast<int>(above.size()) && ByteAt(above, static_cast<std::size_t>(at)) == 0xA9 &&
                               (ByteAt(above, static_cast<std::size_t>(at) + 1) == 0xA4 ||
                                ByteAt(above, static_cast<std::size_t>(at) + 1) == 0xA5);
        if (!rulePiece) {
            pos = at;
            break;
        }
    }
    const std::string_view above = TextOf(source);
    if (static_cast<int>(above.size()) <= pos) {
        return;
    }
    if (mode == 1) {
        // A copy, because the view points into the document's own text, which the edit below
        // changes.
        const std::string tail(above.substr(static_cast<std::size_t>(pos)));
        const int length = static_cast<int>(TextOf(line).size());
        if (caret >= length) {
            InsertBytes(line, caret, tail);
        } else {
            ReplaceBytes(line, caret + 1, length - caret, tail, static_cast<int>(tail.size()));
        }
        return;
    }
    std::string character(above.substr(static_cast<std::size_t>(pos), static_cast<std::size_t>(UnitLengthAtPos(above, pos))));
    // Other box characters, such as a vertical rule, are typed as one blank so that no stray rule
    // enters the line.
    if (IsBoxCharAt(above, pos)) {
        character.assign(1, ' ');
    } else if (ListItemsAbove(line) && OnlyListPrefixBefore(line, caret, character, above, pos)) {
        character = CountedOn(character);
    }
    TypeText(character, line, caret);
}

bool CZOLTDoc::ListItemsAbove(int line) const {
    return LineKindOf(line - 1) != LINE_SOFT && (line < 2 || LineKindOf(line - 2) != LINE_SOFT);
}

bool CZOLTDoc::OnlyListPrefixBefore(int line, int caret, std::string_view character, std::string_view above,
                                    int pos) const {
    const std::size_t numeral = ListNumeralIndex(character);
    // Excludes ○ at index 0, and npos through the upper bound.
    const bool chineseNumeral = numeral >= 1 && numeral <= kTenIndex;
    const int next = pos + static_cast<int>(character.size());
    // When 十 follows in the source, the loop below accepts only blanks and "(" before the caret.
    // The min keeps substr within the text.
    const bool beforeTen = above.substr(static_cast<std::size_t>(std::min<int>(next, static_cast<int>(above.size())))).starts_with(kListNumerals.substr(kTenIndex * 2, 2));
    const std::string_view text = TextOf(line);
    int from = 0;
    const TableCell cell = CellAtPosition(text, caret);
    if (cell.width >= 2 && caret >= cell.start && caret <= cell.End()) {
        // Inside a cell, the text of the cells to its left has no say.
        from = cell.start;
    }
    const int end = std::min(caret, static_cast<int>(text.size()));
    for (int i = from; i < end; i += UnitLengthAtPos(text, i)) {
        const std::string_view unit = text.substr(static_cast<std::size_t>(i), static_cast<std::size_t>(UnitLengthAtPos(text, i)));
        const bool allowedAlways = unit == " " || unit == "(";
        if (allowedAlways) {
            continue;
        }
        if (beforeTen) {
            return false;
        }
        // A Chinese numeral may follow any two-byte character: below "十二" the 十 is copied as it
        // is, then 二 becomes 三, giving "十三". Other characters need a rule, （ or 第 in front.
        const bool prefix = IsBoxCharAt(text, i) || unit == kFullWidthOpenParen || unit == kOrdinalPrefix ||
                            (chineseNumeral && unit.size() == 2);
        if (!prefix) {
            return false;
        }
    }
    // Nothing before the caret also counts as a prefix, so the first character of a line can be
    // counted on.
    return true;
}
