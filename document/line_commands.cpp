// Commands on whole lines and on table cells across rows: the kind of a line, splitting a line, deleting
// lines by their content, and moving a cell's text down into the next row or up from it.

#include <algorithm>
#include <vector>

#include "document/table_cell.h"
#include "document/zolt_doc.h"
#include "textlib/byte_walk.h"
#include "textlib/char_class.h"
#include "textlib/display_width.h"
#include "textlib/line_break.h"
#include "textlib/string_transforms.h"

namespace {

// The value is the largest that fits the four bits LineKindOf keeps, so GetLineKind uses a code at
// the top of the kind range to report a line that can't be used.
constexpr int kMissingLineKind = 15;
// A separator line repeats one character more than this many times.
constexpr int kSeparatorRepeats = 6;

// Empty text counts as a match, since nothing clears the flag. PushCellTextDown relies on this
// test to decide that a cell has room to be overwritten.
bool IsOnlyBlanksAndCodes(std::string_view text) {
    bool only = true;
    ForEachUnit(text, [&](std::size_t, std::string_view unit) {
        if (unit.size() == 1 ? !IsBlank(ByteAt(unit, 0)) : !IsCodeChar(ByteAt(unit, 0), ByteAt(unit, 1))) {
            only = false;
        }
        // Returning false ends the walk at the first unit that is neither a blank nor a code.
        return only;
    });
    return only;
}

bool IsVerticalRulePiece(std::string_view unit) {
    return unit == "\xA9\xA6" || unit == "\xA9\xA7";
}

// What Del-- and Del-empty see in a line.
struct RuleContent {
    bool onlyBlanksAndBoxChars = true;
    bool onlyBlanksAndVerticals = true;
    bool hasBoxOtherThanVertical = false;
    bool hasLowerRightCorner = false;
};

// Both "only" flags start true and are cleared by the first unit that breaks them, so an empty
// line comes back with both true and no box character seen. KillLine therefore treats an empty
// line as an empty row.
RuleContent ReadRuleContent(std::string_view text) {
    RuleContent content;
    const std::size_t walked = ForEachUnit(text, [&](std::size_t, std::string_view unit) {
        if (unit.size() == 1) {
            if (!IsBlank(ByteAt(unit, 0))) {
                content.onlyBlanksAndBoxChars = false;
                content.onlyBlanksAndVerticals = false;
            }
            return true;
        }
        if (!IsBoxChar(ByteAt(unit, 0), ByteAt(unit, 1))) {
            content.onlyBlanksAndBoxChars = false;
            content.onlyBlanksAndVerticals = false;
        } else if (!IsVerticalRulePiece(unit)) {
            content.onlyBlanksAndVerticals = false;
            content.hasBoxOtherThanVertical = true;
            if (unit == "\xA9\xBF") {
                content.hasLowerRightCorner = true;
            }
        }
        return true;
    });
    // The callback never stops the walk, so a short count means some bytes at the end were not
    // read as units. Such a line can't be vouched for, and both flags are cleared so that KillLine
    // keeps it.
    if (walked < TerminatedText(text).size()) {
        content.onlyBlanksAndBoxChars = false;
        content.onlyBlanksAndVerticals = false;
    }
    return content;
}

}  // namespace

// The result carries two answers: the kind is returned, and length is the text's size in bytes,
// negated when the line holds a rule or is a separator. A 20-byte separator gives -20. Callers
// that need the size must take the absolute value.
int CZOLTDoc::GetLineKind(int line, int& length) const {
    length = 0;
    if (!LineExists(line)) {
        return kMissingLineKind;
    }
    const std::string_view text = TextOf(line);
    if (text.starts_with("^@")) {
        return kMissingLineKind;
    }
    length = static_cast<int>(text.size());
    if (FindRuleColumn(text, length) >= 0 || CountUniformChars(text) > kSeparatorRepeats) {
        length = -length;
    }
    return LineKindOf(line);
}

// The low four bits of a stored line's first byte hold its kind. A missing or completely empty
// entry counts as a hard line here, whereas GetLineKind reports a missing line as
// kMissingLineKind.
int CZOLTDoc::LineKindOf(int line) const {
    if (!LineExists(line) || m_lines.GetAt(line).empty()) {
        return LINE_HARD;
    }
    return static_cast<unsigned char>(m_lines.GetAt(line)[0]) & 0x0F;
}

// Returns 0 just for a line that doesn't exist; a split that needs no new line still returns 1.
// Negative positions count as 0.
int CZOLTDoc::SplitLine(int line, int pos, int indentMode, int kind) {
    if (!LineExists(line)) {
        return 0;
    }
    pos = std::max(pos, 0);
    const int length = static_cast<int>(TextOf(line).size());
    // In a typeset mode the blanks at the split stay on the upper line, so the lower one starts
    // with text. If nothing but blanks follows, pos reaches length and no text is moved.
    if (m_nTypesetMode != 0) {
        const std::string_view text = TextOf(line);
        while (pos < length && IsBlank(ByteAt(text, static_cast<std::size_t>(pos)))) {
            ++pos;
        }
    }
    int indent = 0;
    if (indentMode == 1) {
        indent = m_nLeftBound - 1;
    } else if (indentMode == 2) {
        indent = m_nLeftBound - 1 + 4;
    }
    indent = std::max(indent, 0);
    const bool inside = pos < length;
    // Lines below the last exist virtually, so splitting the last line's end adds nothing; but a document
    // that is one empty line gets its second line, or Enter there would leave the text as it was.
    const bool onlyEmptyLine = m_lines.GetSize() == 1 && length == 0;
    const bool makesLine = inside || line < m_lines.GetUpperBound() || onlyEmptyLine;
    if (!makesLine) {
        return 1;
    }
    // Both values must be read before the edits: BlockAfterSplit measures the unsplit line, and
    // the line's own kind is overwritten below.
    const BlockState followed = BlockAfterSplit(line, pos, indent);
    const int oldKind = LineKindOf(line);
    InsertEmptyLines(line + 1);
    if (inside) {
        MoveText(line, pos, length - pos, line + 1, indent);
        // The extra four columns of mode 2 are taken off again, so both modes give the same count.
        // With a left bound of 9 the indent is 8 or 12, and softSpaces is 7 either way. Mode 0
        // gives -1 and skips the call.
        const int softSpaces = (indentMode == 2 ? indent - 4 : indent) - 1;
        if (softSpaces > 0) {
            ReplaceBytes(line + 1, -1, softSpaces, {}, softSpaces);
        }
    }
    // The lower line inherits the original ending, because it now holds the end of the old text;
    // the upper line gets the ending the caller asked for.
    SetLineEndKind(line + 1, oldKind);
    SetLineEndKind(line, kind);
    // Assigned last, so the computed block stands whatever the editing calls did to m_block.
    m_block = followed;
    return 1;
}

// Works out where the selection lies after a split without changing the document or m_block. A
// block below the split moves down one line, one above it is untouched, and one that contains it
// grows, moves or is dropped according to its type. Temporary and empty blocks become BLOCK_NONE.
BlockState CZOLTDoc::BlockAfterSplit(int line, int pos, int indent) const {
    BlockState b = m_block;
    if (b.type == BLOCK_TEMP || b.lineCount <= 0) {
        b.type = BLOCK_NONE;
    }
    if (b.type == BLOCK_NONE) {
        return b;
    }
    // The shift in position of text that goes to the new line: splitting at 6 with indent 0 moves
    // it by -6.
    const int d = indent - pos;
    const int last = b.LastLine();
    if (line < b.startLine) {
        ++b.startLine;
        return b;
    }
    if (line > last) {
        return b;
    }
    if (line > b.startLine && line < last) {
        ++b.lineCount;
        return b;
    }
    const int length = static_cast<int>(TextOf(line).size());
    switch (b.type) {
        case BLOCK_LINE:
            // A split at the very start of the block pushes all of it down. Elsewhere the block
            // takes in the new line, except at the end of its last line, where the new line falls
            // outside.
            if (line == b.startLine && pos == 0) {
                ++b.startLine;
            } else if (line == b.startLine || pos < length) {
                ++b.lineCount;
            }
            break;
        case BLOCK_RECT:
            // A rectangle needs the same columns on each row, so it is dropped when the split
            // would shift part of it sideways. It survives on its first row when the whole row
            // moves down unshifted.
            if (b.lineCount == 1) {
                if (pos <= std::max(b.startColumn, b.endColumn)) {
                    b.type = BLOCK_NONE;
                }
            } else if (line == b.startLine) {
                if (pos == 0 && indent == 0) {
                    ++b.startLine;
                } else {
                    b.type = BLOCK_NONE;
                }
            } else if (pos == 0 && indent == 0) {
                ++b.lineCount;
            }
            break;
        case BLOCK_CHAR: {
            int cellColumn = 0;
            if (b.lineCount > 1 && IsBlockInCellColumn(cellColumn) != 0) {
                b.type = BLOCK_NONE;
                break;
            }
            // For columns 4 to 10 and indent 0, a split at 2 moves the block down to columns 2 to
            // 8. A split at 6 leaves column 4 as the start and puts the end at 4 on the next line.
            // A split at 10 or beyond changes nothing.
            if (b.lineCount == 1) {
                const int lo = std::min(b.startColumn, b.endColumn);
                const int hi = std::max(b.startColumn, b.endColumn);
                if (pos <= lo) {
                    ++b.startLine;
                    b.startColumn = lo + d;
                    b.endColumn = hi + d;
                } else if (pos < hi) {
                    b.startColumn = lo;
                    b.endColumn = hi + d;
                    b.lineCount = 2;
                }
            } else if (line == b.startLine) {
                if (pos > b.startColumn) {
                    ++b.lineCount;
                } else {
                    ++b.startLine;
                    b.startColumn += d;
                }
            } else if (pos < b.endColumn) {
                ++b.lineCount;
                b.endColumn += d;
            }
            break;
        }
        default:
            break;
    }
    return b;
}

// Moves the cell's text from pos1 (counted from 1) to the next row of the same cell, and each
// following row's text one row further, until an empty row takes the last of it. Returns 0 if the
// position is not in a cell at least two columns wide.
int CZOLTDoc::PushCellTextDown(int line, int pos1) {
    if (!LineExists(line)) {
        return 0;
    }
    std::string_view text = TextOf(line);
    const int pos = CharStartAt(text, std::max(pos1 - 1, 0));
    const TableCell cell = CellAtPosition(text, pos);
    if (cell.width < 2 || pos < cell.start || pos > cell.End()) {
        return 0;
    }
    // The rows below that continue the cell, and how many of the last of them are empty.
    int lastRow = line;
    int emptyRun = 0;
    for (int row = line + 1; LineExists(row); ++row) {
        const std::string_view rowText = TextOf(row);
        const TableCell below = CellAtColumn(rowText, cell.startColumn);
        if (!below.IsSame(cell)) {
            break;
        }
        lastRow = row;
        // A row with text resets the count, so just the empty rows at the bottom are counted. If
        // the cell runs from row 4 to 8 and rows 7 and 8 are empty, emptyRun is 2 and receiving is
        // 7.
        emptyRun = IsOnlyBlanksAndCodes(
                       rowText.substr(static_cast<std::size_t>(below.start), static_cast<std::size_t>(below.length)))
                       ? emptyRun + 1
                       : 0;
    }
    const BlockState saved = m_block;
    int receiving = lastRow - emptyRun + 1;
    if (emptyRun == 0) {
        InsertTableRow(lastRow + 1, 0, -1);
        receiving = lastRow + 1;
        // If the inserted row has no matching cell, its text is replaced by a bare one: blanks up
        // to the left border, then the cell's width in blanks between two vertical pieces. Each
        // piece takes two bytes, hence startColumn - 2.
        if (!CellAtColumn(TextOf(receiving), cell.startColumn).IsSame(cell)) {
            std::string row(static_cast<std::size_t>(std::max(cell.startColumn - 2, 0)), ' ');
            row += "\xA9\xA7";
            row.append(static_cast<std::size_t>(cell.width), ' ');
            row += "\xA9\xA7";
            ReplaceBytes(receiving, 1, static_cast<int>(TextOf(receiving).size()), row,
                         static_cast<int>(row.size()));
        }
    }
    // Every row's cell starts at the same byte as before: only the insides change.
    std::vector<int> starts;
    for (int row = line; row <= receiving; ++row) {
        starts.push_back(CellAtColumn(TextOf(row), cell.startColumn).start);
    }
    int targetLength = CellAtColumn(TextOf(receiving), cell.startColumn).length;
    // Runs from the bottom up so that each row is emptied before the text above arrives. The
    // receiving row's blanks are deleted first; later targets were already emptied by the previous
    // pass, so targetLength drops to 0.
    for (int target = receiving; target > line; --target) {
        const int source = target - 1;
        const int into = starts[static_cast<std::size_t>(target - line)];
        DeleteBytes(target, into, targetLength);
        const TableCell from = CellAtColumn(TextOf(source), cell.startColumn);
        const int fromPos = source == line ? std::max(pos, from.start) : from.start;
        const int count = from.End() - fromPos;
        const int width = GetTextColumns(TextOf(source).substr(static_cast<std::size_t>(fromPos)), count);
        MoveText(source, fromPos, count, target, into);
        // Padding brings the cell back to its full width and keeps the right border in place. In a
        // 10-column cell of single-byte text, pushing down the last 6 columns adds 4 blanks below
        // and 6 on the starting row.
        if (cell.width > width) {
            InsertFill(target, into + count, cell.width - width);
        }
        if (source == line && width > 0) {
            InsertFill(line, fromPos, width);
        }
        targetLength = 0;
    }
    m_block = saved;
    // A one-line selection wholly at or after pos follows its text down. With pos 12 and the next
    // row's cell starting at 4, columns 15 to 18 become 7 to 10.
    if (saved.type == BLOCK_CHAR && saved.lineCount == 1 && saved.startLine == line &&
        std::min(saved.startColumn, saved.endColumn) >= pos) {
        const int into = CellAtColumn(TextOf(line + 1), cell.startColumn).start;
        m_block.startLine = line + 1;
        m_block.startColumn += into - pos;
        m_block.endColumn += into - pos;
    }
    return 1;
}

// Discards the cell's text on this row, then moves the text of each matching row below up by one.
// At each step the target's cell is empty, so the last row is left to be filled with blanks. With
// no matching row below, the cell is simply blanked.
void CZOLTDoc::PullCellTextUp(int line, int column) {
    if (!LineExists(line)) {
        return;
    }
    const TableCell cell = CellAtColumn(TextOf(line), column);
    if (cell.width == 0) {
        return;
    }
    DeleteBytes(line, cell.start, cell.length);
    int target = line;
    int targetStart = cell.start;
    for (int row = line + 1; LineExists(row); ++row) {
        const TableCell next = CellAtColumn(TextOf(row), cell.startColumn);
        if (!next.IsSame(cell)) {
            break;
        }
        const int width =
            GetTextColumns(TextOf(row).substr(static_cast<std::size_t>(next.start)), next.length);
        MoveText(row, next.start, next.length, target, targetStart);
        if (cell.width > width) {
            InsertFill(target, targetStart + next.length, cell.width - width);
        }
        target = row;
        targetStart = next.start;
    }
    InsertFill(target, targetStart, cell.width);
}

// Built for stepping through lines: line is also an output. After a deletion it stays put, as the
// next line has taken that index, and after a line that is kept it moves on. An index outside the
// document is moved one step back, or to 0 if negative.
int CZOLTDoc::KillLine(int& line, int mode) {
    if (line < 0) {
        line = 0;
        return 0;
    }
    if (line > m_lines.GetUpperBound()) {
        --line;
        return 0;
    }
    const std::string_view text = TextOf(line);
    bool remove = false;
    if (mode == kKillLine) {
        const int visible = GetTrimmedLength(text);
        m_strKilledLine.clear();
        // The kept copy has the same layout as a stored line, the kind byte followed by the text,
        // here without its trailing part. The other modes leave the previous copy alone.
        m_strKilledLine.append(m_lines.GetAt(line).substr(0, 1));  // the line's kind
        m_strKilledLine.append(text.substr(0, static_cast<std::size_t>(visible)));
        remove = true;
    } else if (mode == kKillEmptyRow) {
        remove = ReadRuleContent(text).onlyBlanksAndVerticals;
    } else {
        int columns = 0;
        const int rule = ClassifyRuleLine(text, columns);
        const RuleContent content = ReadRuleContent(text);
        remove = rule != kTopRule && rule != kBottomRule && content.onlyBlanksAndBoxChars &&
                 content.hasBoxOtherThanVertical && !content.hasLowerRightCorner;
    }
    if (!remove) {
        ++line;
        return 0;
    }
    const bool wasLast = line == m_lines.GetUpperBound() && line > 0;
    DeleteLine(line, true);
    if (wasLast) {
        --line;
    }
    return 1;
}
