// Widening and narrowing a table column across the rows of its table, or the lines of a block.

#include <algorithm>
#include <string>
#include <vector>

#include "document/status_message.h"
#include "document/table_grid.h"
#include "document/zolt_doc.h"
#include "platform/api/message_box.h"
#include "textlib/byte_walk.h"
#include "textlib/char_class.h"
#include "textlib/display_width.h"

namespace {

// "警告: 列中有文字将被压缩掉! 请确认继续。"
constexpr const char* kTextLossQuestion =
    "\xBE\xAF\xB8\xE6: \xC1\xD0\xD6\xD0\xD3\xD0\xCE\xC4\xD7\xD6\xBD\xAB\xB1\xBB\xD1\xB9\xCB\xF5\xB5\xF4! "
    "\xC7\xEB\xC8\xB7\xC8\xCF\xBC\xCC\xD0\xF8\xA1\xA3";
// "警告: 列中有文字被压缩掉了!"
constexpr const char* kTextLostMessage =
    "\xBE\xAF\xB8\xE6: \xC1\xD0\xD6\xD0\xD3\xD0\xCE\xC4\xD7\xD6\xB1\xBB\xD1\xB9\xCB\xF5\xB5\xF4\xC1\xCB!";

// True for a blank that is a character of its own; the IsCharStart test rules out the second byte
// of a two-byte character. Positions outside the text give false, so callers may probe next to
// either end.
bool BlankAt(std::string_view text, int pos) {
    return pos >= 0 && static_cast<std::size_t>(pos) < text.size() &&
           IsBlank(static_cast<unsigned char>(text[static_cast<std::size_t>(pos)])) &&
           IsCharStart(text, pos) != 0;
}

// Whether any character of the line has an arm in the direction.
bool HasArm(std::string_view text, int direction) {
    return FirstBoxCharFrom(text, 0, direction) >= 0;
}

// Bytes taken out of a line by a narrowing, so that Cancel can put them back.
struct Removal {
    // The position holds for the line as it was at the moment of removal, so entries have to be
    // put back in reverse order.
    int line;
    int pos;
    std::string bytes;
};

// Skipped lets the pass go on, PassEnds stops it in the current direction, and Cancelled undoes
// the whole change.
enum class LineResult { Changed, Skipped, PassEnds, Cancelled };

}  // namespace

// Finds two bytes to take out of the cell before a rule. Positions are one-based, and 0 means
// none: with secondByte 0 the two bytes start at the result, otherwise one byte goes at each
// position. Two blanks right before the rule come first, then other blanks of the cell, and text
// comes last.
int CZOLTDoc::FindNarrowPoint(std::string_view text, int rulePos, int& secondByte, NarrowAsk& askState) {
    secondByte = 0;
    const int r = rulePos - 1;
    if (r < 0 || static_cast<std::size_t>(r) > text.size()) {
        return 0;
    }
    const int border = LastBoxCharBefore(text, r);
    // A border takes two bytes, so the cell begins behind it; without a border to the left it
    // begins with the line.
    const int inside = border < 0 ? 0 : border + 2;
    if (r - 2 >= inside && BlankAt(text, r - 2) && BlankAt(text, r - 1)) {
        return r - 1;
    }
    std::vector<int> blanks;
    const bool blankBeforeRule = r - 1 >= inside && BlankAt(text, r - 1);
    if (blankBeforeRule) {
        blanks.push_back(r - 1);
    }
    if (r - inside >= 2) {
        // The walk starts at the line's beginning, not at the cell, so that two-byte characters
        // are split correctly; the blank before the rule is left out because it is already in the
        // list.
        ForEachUnit(text.substr(0, static_cast<std::size_t>(r)),
                    [&](std::size_t offset, std::string_view unit) {
                        const int at = static_cast<int>(offset);
                        if (at >= inside && at != r - 1 && unit.size() == 1 &&
                            IsBlank(static_cast<unsigned char>(unit[0])) && blanks.size() < 2) {
                            blanks.push_back(at);
                        }
                        return blanks.size() < 2;
                    });
    }
    if (blanks.size() == 2) {
        std::sort(blanks.begin(), blanks.end());
        // Neighbouring blanks are reported as one piece. In "│a b c│" they stand at bytes 3 and 5,
        // so the result is 4 with secondByte 6.
        if (blanks[1] == blanks[0] + 1) {
            return blanks[0] + 1;
        }
        secondByte = blanks[1] + 1;
        return blanks[0] + 1;
    }
    // Text has to go: the last character before the rule, with a blank of the cell or its neighbour.
    const int last = CharStartOf(text, r - 1);
    if (last < inside) {
        return 0;
    }
    int first = 0;
    // A two-byte character before the rule is taken whole.
    if (r - last == 2) {
        first = last + 1;
    } else if (blanks.size() == 1 && blanks[0] != last) {
        // One blank and the last one-byte character make up the two bytes: "│a bc│" gives 4 and 6,
        // and "│ab│" remains.
        first = blanks[0] + 1;
        secondByte = last + 1;
    } else {
        // No separate blank is left to pair with, so two bytes go from the start of the character
        // before the last. If that one has two bytes it goes alone and the last one stays.
        const int before = CharStartOf(text, last - 1);
        if (before < inside) {
            return 0;
        }
        first = before + 1;
    }
    // The state belongs to the caller and is carried across rows, so one OK covers the rest of the
    // operation.
    if (askState == NarrowAsk::Ask) {
        if (ShowMessageBox(kTextLossQuestion, MessageBoxIcon::kExclamation, MessageBoxButtons::kOkCancel) !=
            DialogAnswer::kOk) {
            askState = NarrowAsk::Cancelled;
            secondByte = 0;
            return 0;
        }
        askState = NarrowAsk::DoNotAsk;
    }
    if (m_bMessagePending == 0 || theStatusMessage != kTextLostMessage) {
        PostStatusMessage(kTextLostMessage);
    }
    return first;
}

// Works in one of two ways. With a box character at or after the caret it follows the table row by
// row; otherwise the caret must lie in a block, whose lines are changed at the same column. Both
// run down from the caret's line first and then up from the line above it.
void CZOLTDoc::ChangeColumnWidth(int& line, int caret, ColumnChange change, TextLossQuestion ask) {
    if (!LineExists(line)) {
        return;
    }
    const int caretLine = line;
    bool blockMode = false;
    if (FirstBoxCharFrom(TextOf(caretLine), caret) < 0) {
        if (!m_block.HasBlock() || caretLine < m_block.startLine || caretLine > m_block.LastLine()) {
            return;
        }
        SetBlockType(BLOCK_LINE);
        blockMode = true;
    }
    // The column is fixed once from the caret's line; GridBytePos then finds the byte for it in
    // each line's own text.
    const int column = EvenColumn(ColumnOfPos(TextOf(caretLine), caret));
    const bool widen = change == ColumnChange::Widen;
    const BlockState blockBefore = m_block;
    std::vector<Removal> removals;
    NarrowAsk askState = ask == TextLossQuestion::Ask ? NarrowAsk::Ask : NarrowAsk::DoNotAsk;
    int lostLine = -1;

    // A narrowing that takes anything but blanks out of a cell loses text; a rule piece is no text.
    auto remove = [&](int l, int pos, int n, bool cellBytes) {
        const std::string_view text = TextOf(l);
        // The bytes are copied before the deletion, since the view refers to the line about to
        // change.
        const std::string bytes(text.substr(static_cast<std::size_t>(pos), static_cast<std::size_t>(n)));
        if (cellBytes && std::any_of(bytes.begin(), bytes.end(),
                                     [](char c) { return !IsBlank(static_cast<unsigned char>(c)); })) {
            lostLine = l;
        }
        DeleteBytes(l, pos, n);
        removals.push_back(Removal{l, pos, bytes});
    };

    auto changeLine = [&](int l) {
        const std::string_view text = TextOf(l);
        const int p = GridBytePos(text, column);
        // A line too short for the column is left alone in a block, but ends the pass in a table.
        if (static_cast<int>(text.size()) < p) {
            return blockMode ? LineResult::Skipped : LineResult::PassEnds;
        }
        if (blockMode) {
            if (widen) {
                InsertFill(l, p, 2);
            } else if (BlankAt(text, p) && BlankAt(text, p + 1)) {
                remove(l, p, 2, true);
            } else if (BlankAt(text, p - 1) && BlankAt(text, p)) {
                remove(l, p - 1, 2, true);
            }
            return LineResult::Changed;
        }
        const int rule = FirstBoxCharFrom(text, p);
        if (rule < 0) {
            return LineResult::PassEnds;
        }
        if (widen) {
            const int left = GetBoxArmsAt(text, rule, kDirectionLeft);
            // The left arm of the rule tells a ruled row from a text row: the new piece continues
            // a thin or thick horizontal line, and a text cell gets two blanks.
            InsertBytes(l, rule,
                        left == kArmThin    ? kThinHorizontal
                        : left == kArmThick ? kThickHorizontal
                                            : "  ",
                        2);
            return LineResult::Changed;
        }
        // On a ruled row a piece of the line goes, which loses no text and needs no question.
        if (IsHorizontalPiece(text, rule)) {
            remove(l, rule, 2, false);
            return LineResult::Changed;
        }
        int second = 0;
        const int first = FindNarrowPoint(text, rule + 1, second, askState);
        if (askState == NarrowAsk::Cancelled) {
            return LineResult::Cancelled;
        }
        if (first > 0 && second > 0) {
            // The higher position goes first, so the lower one is still right: for 4 and 6, byte 5
            // is removed and then byte 3.
            remove(l, std::max(first, second) - 1, 1, true);
            remove(l, std::min(first, second) - 1, 1, true);
        } else if (first > 0) {
            remove(l, first - 1, 2, true);
        }
        return LineResult::Changed;
    };

    auto passOver = [&](int l) {
        if (blockMode) {
            return l < m_block.startLine || l > m_block.LastLine();
        }
        return !LineExists(l);
    };
    for (const int step : {1, -1}) {
        // Without an upward arm in the caret's line there is no table row above to follow.
        if (step < 0 && !blockMode && !HasArm(TextOf(caretLine), kDirectionUp)) {
            break;
        }
        for (int l = step > 0 ? caretLine : caretLine - 1; !passOver(l); l += step) {
            const LineResult result = changeLine(l);
            if (result == LineResult::Cancelled) {
                // Going backwards restores each line to the state in which the next entry's
                // position is valid, across the rows of both passes.
                for (auto it = removals.rbegin(); it != removals.rend(); ++it) {
                    InsertBytes(it->line, it->pos, it->bytes, static_cast<int>(it->bytes.size()));
                }
                m_block = blockBefore;
                line = caretLine;
                return;
            }
            if (result == LineResult::PassEnds) {
                // If the caret's own line cannot be changed, nothing has been touched yet and
                // there is no upward pass either.
                if (l == caretLine) {
                    return;
                }
                break;
            }
            // The arms show whether the table goes on: a bottom rule has none pointing down, so it
            // is changed as the last row of the downward pass.
            if (!blockMode && !HasArm(TextOf(l), step > 0 ? kDirectionDown : kDirectionUp)) {
                break;
            }
        }
    }
    // The line moves to the row that lost text last, if there was one, so that the loss can be
    // seen.
    line = lostLine >= 0 ? lostLine : caretLine;
}
