// Typing: the one way typed, pasted, converted and copied characters enter a line, with half-width joins,
// overwriting, table-cell confinement and the wrapping or re-flowing of the line.

#include <algorithm>
#include <chrono>

#include "document/table_cell.h"
#include "document/text_units.h"
#include "document/zolt_doc.h"
#include "platform/api/beep.h"
#include "textlib/byte_walk.h"
#include "textlib/char_class.h"
#include "textlib/display_width.h"
#include "textlib/line_break.h"
#include "textlib/line_limit.h"

namespace {

constexpr unsigned kRefusalBeepFrequency = 2000;
constexpr std::chrono::milliseconds kRefusalBeepDuration{200};
// Code characters that overwriting keeps in front of the new text; further ones are overwritten.
constexpr std::size_t kMaxKeptCodeBytes = 200;

void RefusalBeep() {
    Beep(kRefusalBeepFrequency, kRefusalBeepDuration);
}

// The character-start test keeps the second byte of a pair from being taken for a lead byte.
bool IsHalfWidthPairAt(std::string_view text, int pos) {
    return pos >= 0 && pos + 1 < static_cast<int>(text.size()) && IsCharStart(text, pos) != 0 &&
           IsLeadByte(ByteAt(text, static_cast<std::size_t>(pos))) &&
           ByteAt(text, static_cast<std::size_t>(pos) + 1) == CODE_HALF_WIDTH;
}

// True for an empty text as well.
bool AllBlanks(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return IsBlank(static_cast<unsigned char>(c)); });
}

// Offset from pos of the nearest box-drawing character at or after it that has an up or a down arm, or -1.
int FindVerticalRule(std::string_view text, int pos) {
    // Steps by whole characters so that a pair's second byte is not read as the start of a box
    // character. Pieces with horizontal arms alone are passed over, as they do not close a cell at
    // its side.
    for (int i = std::max(pos, 0); i < static_cast<int>(text.size()); i += UnitLengthAtPos(text, i)) {
        if (IsBoxCharAt(text, i) && (GetBoxArmsAt(text, i, kDirectionUp) != 0 || GetBoxArmsAt(text, i, kDirectionDown) != 0)) {
            return i - pos;
        }
    }
    return -1;
}

}  // namespace

// Chooses one of four ways in: plain insertion, overwriting, insertion outside a table cell, or
// insertion inside one. Returns 0 when the text was taken or was empty and 1 when it was refused
// with a beep; line and caret are updated to where typing goes on, which can differ from the start
// even after a refusal.
int CZOLTDoc::TypeText(std::string_view text, int& line, int& caret) {
    std::string typed(TerminatedText(text));
    if (typed.empty()) {
        return 0;
    }
    caret = std::max(caret, 0);
    const bool exists = LineExists(line);
    std::string_view t = TextOf(line);
    const int length = static_cast<int>(t.size());
    // A single byte typed between two half-width pairs becomes such a pair itself, so the run
    // stays uniform: 'A' (0x41) turns into 0xC1 followed by CODE_HALF_WIDTH. The caret bounds
    // guarantee two bytes on either side.
    if (exists && typed.size() == 1 && typed[0] != ' ' && 1 < caret && caret + 1 < length &&
        IsHalfWidthPairAt(t, caret) && IsHalfWidthPairAt(t, caret - 2)) {
        typed = {static_cast<char>(static_cast<unsigned char>(typed[0]) | 0x80), static_cast<char>(CODE_HALF_WIDTH)};
    }
    const bool startsWithCode =
        typed.size() >= 2 && IsCodeChar(static_cast<unsigned char>(typed[0]), static_cast<unsigned char>(typed[1]));
    // Plain insertion skips rule protection and wrapping. It takes code characters in every mode,
    // and also text at or past the line's end while typesetting is off, where overwriting has
    // nothing to cover.
    const bool plain = startsWithCode || (m_bRuleProtect == 0 && m_nTypesetMode == 0 && m_bInsertMode != 0) ||
                       !exists || (caret >= length && m_nTypesetMode == 0);
    if (plain) {
        InsertBytes(line, caret, typed);
        caret += static_cast<int>(typed.size());
        return 0;
    }
    if (m_bInsertMode == 0) {
        return OverwriteText(typed, line, caret);
    }
    // Stays -1 without rule protection, at the line's end, or when no vertical rule follows; the
    // text then counts as outside a cell.
    const int border = m_bRuleProtect != 0 && caret < length ? FindVerticalRule(t, caret) : -1;
    if (border < 0) {
        InsertOutsideCell(typed, line, caret);
        return 0;
    }
    return InsertInCell(typed, line, caret, border);
}

// Takes at most the first two bytes of typed. The walk first finds which characters the text
// covers, setting aside code characters on the way, and the line is changed only after the walk
// has met no protected rule.
int CZOLTDoc::OverwriteText(std::string typed, int& line, int& caret) {
    if (typed.size() > 2) {
        typed.resize(2);
    }
    const std::string_view t = TextOf(line);
    const int length = static_cast<int>(t.size());
    const int n = static_cast<int>(typed.size());
    std::string kept;
    int covered = 0;
    int coveredWidth = 0;
    int p = caret;
    while (covered < n && p < length) {
        const int unit = UnitLengthAtPos(t, p);
        if (unit == 2 && IsCodeCharAt(t, p) && kept.size() + 2 <= kMaxKeptCodeBytes) {
            kept.append(t.substr(static_cast<std::size_t>(p), 2));
            p += 2;
            continue;
        }
        if (m_bRuleProtect != 0 && IsBoxCharAt(t, p)) {
            // covered plus kept is the distance walked so far, so the caret lands just behind the
            // box character while the line stays unchanged.
            caret += covered + static_cast<int>(kept.size()) + 2;
            RefusalBeep();
            return 1;
        }
        covered += unit;
        coveredWidth += IsCodeCharAt(t, p) ? 0 : unit;
        p += unit;
    }
    std::string replacement = kept + typed;
    // One narrow character over a wide one would pull the rest of the line left: 'A' over a
    // two-column character covers 2 columns but fills 1, so a blank makes up the difference.
    if (coveredWidth > GetTextColumns(typed, n)) {
        replacement.push_back(' ');
    }
    // ReplaceBytes counts positions from 1, hence caret + 1. The clamp gives a count of 0 when the
    // caret lies beyond the line's end.
    ReplaceBytes(line, caret + 1, std::max(0, std::min(p, length) - caret), replacement,
                 static_cast<int>(replacement.size()));
    caret += n + static_cast<int>(kept.size());
    if (m_nTypesetMode != 0 && !AllBlanks(typed)) {
        // The text is fetched again because the earlier view was taken before the line changed;
        // the same holds after each edit in the functions below.
        const std::string_view now = TextOf(line);
        if (GetTextColumns(now, -1) > m_nRightBound && caret >= static_cast<int>(now.size())) {
            WrapLine(line, caret);
        }
    }
    return 0;
}

void CZOLTDoc::InsertOutsideCell(const std::string& typed, int& line, int& caret) {
    const int n = static_cast<int>(typed.size());
    InsertBytes(line, caret, typed);
    caret += n;
    if (m_nTypesetMode == 0 || AllBlanks(typed)) {
        return;
    }
    const std::string_view t = TextOf(line);
    const int length = static_cast<int>(t.size());
    if (FindRuleColumn(t, length) >= 0) {
        return;
    }
    const int width = GetTextColumns(t, -1);
    if (m_bAutoReform == 0 || (width <= m_nRightBound && LineKindOf(line) != LINE_SOFT)) {
        if (width > m_nRightBound &&
            (caret >= length || length > static_cast<int>(kMaxLineText) || caret >= m_nRightBound)) {
            if (caret < length) {
                SplitLine(line, caret, 1, LINE_SOFT);
            } else {
                WrapLine(line, caret);
            }
        }
        return;
    }
    // The reform may move line and caret, so both are checked again before the text is walked.
    AutoReform(line, caret, 'A');
    if (!LineExists(line)) {
        return;
    }
    const std::string_view after = TextOf(line);
    if (caret > static_cast<int>(after.size())) {
        return;
    }
    // Pulls the caret back over blanks and code characters to the end of the last visible
    // character before it: in "ab" and two blanks, caret 4 becomes 2. With nothing visible before
    // it, the caret stays.
    int lastVisibleEnd = -1;
    for (int i = 0; i < caret && i < static_cast<int>(after.size()); i += UnitLengthAtPos(after, i)) {
        if (!IsCodeCharAt(after, i) && !IsBlank(ByteAt(after, static_cast<std::size_t>(i)))) {
            lastVisibleEnd = i + UnitLengthAtPos(after, i);
        }
    }
    if (lastVisibleEnd >= 0) {
        caret = lastVisibleEnd;
    }
}

// Keeps the cell's right rule in line with the rows around it by making room between the caret and
// the rule. border is the byte distance from caret to that rule, and need is the room still
// missing. Typesetting mode pushes cell text down, automatic widening widens the column, and
// otherwise the last columns before the rule are given up.
int CZOLTDoc::InsertInCell(const std::string& typed, int& line, int& caret, int border) {
    const int nIns = static_cast<int>(typed.size());
    int need = nIns;
    bool cellPush = m_nTypesetMode != 0;
    const bool autoWiden = m_bAutoWidenTable != 0 && !cellPush;
    std::string_view t = TextOf(line);
    const TableCell cell = CellAtPosition(t, caret);
    if (cell.width < 2) {
        cellPush = false;
    } else if (!cellPush && m_nDecimals >= 0) {
        // The cell's data grows to the left into its leading blanks.
        const std::string_view inside =
            t.substr(static_cast<std::size_t>(cell.start), static_cast<std::size_t>(cell.length));
        int leading = 0;
        if (typed[0] != ' ') {
            while (leading < need && leading < cell.length && inside[static_cast<std::size_t>(leading)] == ' ') {
                ++leading;
            }
        }
        int trailing = 0;
        for (int i = caret; i < cell.End(); ++i) {
            trailing += ByteAt(t, static_cast<std::size_t>(i)) == ' ' ? 1 : 0;
        }
        // k is what the blanks after the caret cannot take. With "   12", the caret at the cell's
        // end and "3" typed, k is 1: the data moves left by one, the caret goes from 5 to 4 and
        // border from 0 to 1, which makes room for the 3.
        const int k = nIns - trailing;
        if (k > 0 && k <= leading && k < cell.length && caret >= cell.start + k) {
            ShiftBytes(line, cell.start + k, cell.length - k, -k);
            caret -= k;
            border += k;
            t = TextOf(line);
        }
    }
    // The obstacle test, past any code characters at the caret.
    int at = caret;
    while (IsCodeCharAt(t, at)) {
        at += 2;
    }
    bool obstacle = false;
    int obstacleAt = -1;
    // When widening, only a piece with a left arm directly at the caret blocks, since a vertical
    // border can be moved away. Otherwise any box character within the bytes to be written does.
    if (autoWiden) {
        obstacle = IsBoxCharAt(t, at) && GetBoxArmsAt(t, at, kDirectionLeft) != 0;
        obstacleAt = at;
    } else {
        for (int i = at; i < caret + nIns && i < static_cast<int>(t.size()); i += UnitLengthAtPos(t, i)) {
            if (IsBoxCharAt(t, i)) {
                obstacle = true;
                obstacleAt = i;
                break;
            }
        }
    }
    if (obstacle) {
        if (!cellPush) {
            // The caret steps over a rule it stands at, so the next typing continues behind it; a
            // rule further on leaves the caret where it was.
            if (obstacleAt == at) {
                caret = at + 2;
            }
            RefusalBeep();
            return 1;
        }
        if (PushCellTextDown(line, caret + 1) == 0) {
            RefusalBeep();
            return 1;
        }
        // Typing goes on in the next line's cell, found by display column because byte offsets can
        // differ between lines. cellPush is cleared so that the text is shifted in there without a
        // second push.
        ++line;
        t = TextOf(line);
        const TableCell next = CellAtColumn(t, cell.startColumn);
        caret = next.start;
        border = next.length;
        cellPush = false;
    }
    // A hole: a box-drawing character of any kind between the caret and the border.
    int hole = -1;
    for (int i = caret; i < caret + border; i += UnitLengthAtPos(t, i)) {
        if (IsBoxCharAt(t, i)) {
            hole = i - caret;
            break;
        }
    }
    // Without widening the nearest piece acts as the border; with widening it is kept apart, for
    // the blank test and WidenColumnForTyping.
    if (!autoWiden && hole >= 0) {
        border = hole;
        hole = -1;
    }
    if (!autoWiden && !cellPush) {
        // The last need columns before the border are given up; code characters there go first, so that the
        // shift below loses exactly those columns.
        int columns = 0;
        int i = caret + border;
        while (columns < need && i > caret) {
            const int start = CharStartAt(t, i - 1);
            if (IsCodeCharAt(t, start)) {
                DeleteBytes(line, start, 2);
                t = TextOf(line);
                border -= 2;
            } else {
                columns += i - start;
            }
            i = start;
        }
        need = 0;
    } else if (autoWiden) {
        // Blanks in front of the border are used up first, so only the remainder calls for
        // widening.
        for (int i = caret + border - 1; need > 0 && i >= caret && ByteAt(t, static_cast<std::size_t>(i)) == ' '; --i) {
            --need;
        }
    }
    if (hole >= nIns && need > 0 &&
        AllBlanks(t.substr(static_cast<std::size_t>(caret + hole - nIns), static_cast<std::size_t>(nIns)))) {
        need = 0;
        border = hole;
    }
    if (need > 0) {
        // The push must succeed before anything is written; the typed text then goes over nIns
        // bytes at the caret, with no shift.
        if (cellPush) {
            if (PushCellTextDown(line, caret + 1) == 0) {
                RefusalBeep();
                return 1;
            }
            ReplaceBytes(line, caret + 1, nIns, typed, nIns);
            caret += nIns;
            return 0;
        }
        if (!WidenColumnForTyping(line, caret, need, border, hole)) {
            RefusalBeep();
            return 1;
        }
        t = TextOf(line);
    }
    // The shift keeps the bytes before cut and drops those after it. If cut falls inside a pair,
    // the whole pair is cleared first, or its lead byte would be left alone before the rule: with
    // caret 10, border 6 and one byte typed, cut is 15 and clearing starts at offset 14.
    const int cut = caret + border - nIns;
    if (cut > 0 && cut < static_cast<int>(t.size()) && IsCharStart(t, cut) == 0) {
        ReplaceBytes(line, cut, nIns + 1, {}, -(nIns + 1));
    }
    ShiftBytes(line, caret, border - nIns, nIns);
    ReplaceBytes(line, caret + 1, nIns, typed, nIns);
    caret += nIns;
    return 0;
}

// Each round adds two columns, so a need of 3 takes two rounds and ends at -1 with border 4
// larger. A round counts as done only if this line grew by exactly two bytes; otherwise the result
// is false and the caller refuses the text.
bool CZOLTDoc::WidenColumnForTyping(int line, int caret, int& need, int& border, int hole) {
    int widenings = 0;
    while (need > 0) {
        const std::size_t before = TextOf(line).size();
        int widened = line;
        ChangeColumnWidth(widened, caret, ColumnChange::Widen, TextLossQuestion::Skip);
        if (TextOf(line).size() != before + 2) {
            return false;
        }
        const int oldBorder = caret + border;
        need -= 2;
        border += 2;
        ++widenings;
        // A rule piece put in front of the border on this line gives its two columns to the text.
        if (hole < 0 && IsBoxCharAt(TextOf(line), oldBorder)) {
            ReplaceBytes(line, oldBorder + 1, 2, {}, -2);
        }
    }
    // The shift must end at the piece found before the border, so border is measured to it, plus
    // the columns added.
    if (hole >= 0) {
        border = hole + 2 * widenings;
    }
    return true;
}
