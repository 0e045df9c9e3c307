// Blk-Word on a table: a row, a column, a rectangle from a junction, or the whole table becomes the block;
// and the role of a line in the table drawing.

#include <algorithm>

#include "document/table_grid.h"
#include "document/zolt_doc.h"
#include "textlib/byte_walk.h"
#include "textlib/char_class.h"
#include "textlib/display_width.h"
#include "textlib/string_transforms.h"

namespace {

// Drops the column count that ClassifyRuleLine also reports, since the callers here need the kind
// alone.
int KindOf(std::string_view text) {
    int columns = 0;
    return ClassifyRuleLine(text, columns);
}

// kMiddleRule is left out, so a walk over rows stops at the next rule.
bool IsRowKind(int kind) {
    return kind == kRowThroughRule || kind == kEmptyRow || kind == kTextRow || kind == kTeeRowWithText;
}

int ArmAt(std::string_view text, int pos, int direction) {
    return GetBoxArmsAt(text, pos, direction);
}

// The visible character before pos (code characters skipped): its offset, or -1.
int VisibleBefore(std::string_view text, int pos) {
    // The scan runs from the start of the line and keeps the last match, because stepping
    // backwards cannot tell reliably where a two-byte character begins.
    int found = -1;
    ForEachUnit(text, [&](std::size_t offset, std::string_view unit) {
        if (static_cast<int>(offset) >= pos) {
            return false;
        }
        if (!(unit.size() == 2 &&
              IsCodeChar(static_cast<unsigned char>(unit[0]), static_cast<unsigned char>(unit[1])))) {
            found = static_cast<int>(offset);
        }
        return true;
    });
    return found;
}

// The visible character after the one at pos: its offset, or -1.
int VisibleAfter(std::string_view text, int pos) {
    int found = -1;
    ForEachUnit(text, [&](std::size_t offset, std::string_view unit) {
        if (static_cast<int>(offset) <= pos) {
            return true;
        }
        if (unit.size() == 2 &&
            IsCodeChar(static_cast<unsigned char>(unit[0]), static_cast<unsigned char>(unit[1]))) {
            return true;
        }
        found = static_cast<int>(offset);
        return false;
    });
    return found;
}

// Whether the horizontal rule run through pos holds together in both directions.
bool RunHoldsTogether(std::string_view text, int pos) {
    // Each arm to the left needs an arm to the right on the visible character before it, until a
    // character without a left arm or the line's start is reached. In ├──┤ the walk ends well at
    // ├, while a ─ that follows plain text fails the run. Code characters in between do not break
    // it.
    for (int at = pos; ArmAt(text, at, kDirectionLeft) != 0;) {
        const int before = VisibleBefore(text, at);
        if (before < 0) {
            break;
        }
        if (ArmAt(text, before, kDirectionRight) == 0) {
            return false;
        }
        at = before;
    }
    for (int at = pos; ArmAt(text, at, kDirectionRight) != 0;) {
        const int after = VisibleAfter(text, at);
        if (after < 0) {
            break;
        }
        if (ArmAt(text, after, kDirectionLeft) == 0) {
            return false;
        }
        at = after;
    }
    return true;
}

}  // namespace

// Answers 1 for a middle rule, 3 for a top rule asked below or a bottom rule asked above, 2 for an
// empty or text row, and 0 otherwise. first and last are written only with the answer 2: they are
// the byte offsets of the outermost box characters found for the asked direction.
int CZOLTDoc::GetTableRowSpan(int line, bool below, int& first, int& last) const {
    if (!LineExists(line)) {
        return 0;
    }
    const std::string_view text = TextOf(line);
    switch (KindOf(text)) {
        case kMiddleRule:
            return 1;
        case kTopRule:
            return below ? 3 : 0;
        case kBottomRule:
            return below ? 0 : 3;
        case kEmptyRow:
        case kTextRow: {
            const int direction = below ? kDirectionDown : kDirectionUp;
            first = FirstBoxCharFrom(text, 0, direction);
            last = LastBoxCharBefore(text, static_cast<int>(text.size()), direction);
            return 2;
        }
        default:
            return 0;
    }
}

// Chooses the unit from the arms of the box character under the caret and from the kind of its
// line. Returns 1 once m_block is set; every 0 is returned before the block is touched, so a
// refused position keeps the old block.
int CZOLTDoc::SelectTableUnit(int line, int column) {
    if (!LineExists(line)) {
        return 0;
    }
    const std::string_view text = TextOf(line);
    const int kind = KindOf(text);
    if (GetBoxArmsAt(text, column, kDirectionAny) == 0 || kind < kTopRule) {
        return 0;
    }
    const int upper = m_lines.GetUpperBound();
    const bool vertical = ArmAt(text, column, kDirectionUp) != 0 || ArmAt(text, column, kDirectionDown) != 0;
    if (kind != kTopRule && kind != kBottomRule && !vertical) {
        int end = line;
        while (end < upper && IsRowKind(KindOf(TextOf(end + 1)))) {
            ++end;
        }
        TakeBlockOwnership();
        m_block =
            BlockState{BLOCK_LINE, static_cast<std::int32_t>(TextOf(end).size()), end - line + 1, line, 0};
        return 1;
    }
    if (!RunHoldsTogether(text, column)) {
        return 0;
    }
    // The table ends at its bottom rule or, without one, on the line before foreign text or
    // another top rule. If the loop runs off the document, bottom is one past the last line and
    // std::min brings it back.
    int bottom = line;
    if (kind != kBottomRule) {
        for (bottom = line + 1; bottom <= upper; ++bottom) {
            const int k = KindOf(TextOf(bottom));
            if (k == kBottomRule) {
                break;
            }
            if (k == kNoRuleChars || k == kNotRuleOrRow || k == kTopRule) {
                --bottom;
                break;
            }
        }
        bottom = std::min(bottom, upper);
    }
    // The same search upwards; std::max catches the -1 left when no line stops the loop.
    int top = line;
    if (kind != kTopRule) {
        for (top = line - 1; top >= 0; --top) {
            const int k = KindOf(TextOf(top));
            if (k == kTopRule) {
                break;
            }
            if (k == kNoRuleChars || k == kNotRuleOrRow || k == kBottomRule) {
                ++top;
                break;
            }
        }
        top = std::max(top, 0);
    }
    // Lines are compared by display column, because the same column can lie at different byte
    // offsets in different lines.
    const int caretColumn = ColumnOfPos(text, column);
    auto setRectangle = [&](int startLine, int startColumn, int lastLine, int endColumn) {
        TakeBlockOwnership();
        m_block = BlockState{BLOCK_RECT, endColumn, lastLine - startLine + 1, startLine, startColumn};
        return 1;
    };
    const std::string_view bottomText = TextOf(bottom);
    // From a crossing with all four arms the rectangle runs down to the right end of the bottom
    // line. An end that is not to the right of the caret would give an empty or reversed
    // rectangle, so it is refused.
    if (ArmAt(text, column, kDirectionRight) != 0 && ArmAt(text, column, kDirectionUp) != 0 &&
        ArmAt(text, column, kDirectionLeft) != 0 && ArmAt(text, column, kDirectionDown) != 0) {
        const int end = LastBoxCharBefore(bottomText, static_cast<int>(bottomText.size()), -kDirectionRight);
        if (end < 0 || ColumnOfPos(bottomText, end) <= caretColumn) {
            return 0;
        }
        return setRectangle(line, column, bottom, end);
    }
    const std::string_view topText = TextOf(top);
    const int topLeft = FirstBoxCharFrom(topText, 0, -kDirectionLeft);
    const int topRight = LastBoxCharBefore(topText, static_cast<int>(topText.size()), -kDirectionRight);
    const int bottomLeft = FirstBoxCharFrom(bottomText, 0, -kDirectionLeft);
    const int bottomRight =
        LastBoxCharBefore(bottomText, static_cast<int>(bottomText.size()), -kDirectionRight);
    // The remaining choices need a true rectangle: all four corners must be found, and the left
    // and right edges must stand in the same display columns at top and bottom.
    if (topLeft < 0 || topRight < 0 || bottomLeft < 0 || bottomRight < 0 ||
        ColumnOfPos(topText, topLeft) != ColumnOfPos(bottomText, bottomLeft) ||
        ColumnOfPos(topText, topRight) != ColumnOfPos(bottomText, bottomRight)) {
        return 0;
    }
    // The right edge, or any accepted place on the bottom rule, stands for the whole table.
    if (caretColumn == ColumnOfPos(topText, topRight) || kind == kBottomRule) {
        return setRectangle(top, topLeft, bottom, bottomRight);
    }
    // A plain vertical on the left edge selects its own line only. std::max keeps the end from
    // falling before the start when no right end is found.
    if (caretColumn == ColumnOfPos(topText, topLeft) && ArmAt(text, column, kDirectionLeft) == 0 &&
        ArmAt(text, column, kDirectionRight) == 0) {
        const int end = LastBoxCharBefore(text, static_cast<int>(text.size()), -kDirectionRight);
        return setRectangle(line, column, line, std::max(end, column));
    }
    // A column runs from the caret's column to just before the next top-line character with a
    // downward arm. In ┌──┬──┐ with two-byte characters, a caret under ┬ gives start 6 and next
    // 12, so lastChar is 10 and the closing ┐ stays outside. That display column is then turned
    // into a byte offset in the bottom line, which may differ.
    if (ArmAt(text, column, kDirectionDown) != 0) {
        const int start = CharStartOf(topText, ColumnToByte(topText, caretColumn, CodeDisplay::Hidden));
        const int next = FirstBoxCharFrom(topText, start + 1, kDirectionDown);
        if (next > start) {
            const int lastChar = CharStartOf(topText, next - 1);
            const int endPos = CharStartOf(
                bottomText, ColumnToByte(bottomText, ColumnOfPos(topText, lastChar), CodeDisplay::Hidden));
            return setRectangle(top, start, bottom, endPos);
        }
    }
    // Reached, for example, from a ─ of the top rule or from a junction without a downward arm.
    return setRectangle(top, topLeft, bottom, bottomRight);
}
