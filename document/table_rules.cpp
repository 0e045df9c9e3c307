// Rule editing: vertical rules inserted, thickened, deleted or doubled across a table; horizontal rules
// thickened or split; one rule segment drawn or erased with the cursor keys.

#include <array>
#include <span>
#include <string>

#include "document/table_grid.h"
#include "document/zolt_doc.h"
#include "textlib/byte_walk.h"
#include "textlib/char_class.h"
#include "textlib/display_width.h"

namespace {

int SwapThinThick(int arm) {
    return arm == kArmThin ? kArmThick : arm == kArmThick ? kArmThin : arm;
}

// The member order matches the argument order of ComposeBoxChar, and the positional initializers
// below depend on it.
struct Arms {
    int right = 0;
    int up = 0;
    int left = 0;
    int down = 0;
};

Arms ArmsOf(std::string_view unit) {
    const auto first = static_cast<unsigned char>(unit[0]);
    const auto second = static_cast<unsigned char>(unit[1]);
    return {GetBoxArms(first, second, kDirectionRight), GetBoxArms(first, second, kDirectionUp),
            GetBoxArms(first, second, kDirectionLeft), GetBoxArms(first, second, kDirectionDown)};
}

bool IsBoxUnit(std::string_view unit) {
    return unit.size() == 2 &&
           IsBoxChar(static_cast<unsigned char>(unit[0]), static_cast<unsigned char>(unit[1]));
}

// The composed character, or an empty string when none fits.
std::string Compose(const Arms& arms, BoxExtend extend) {
    std::array<char, 2> out{};
    if (ComposeBoxChar(std::span<char, 2>(out), arms.right, arms.up, arms.left, arms.down, extend) == 0) {
        return {};
    }
    return std::string(out.data(), 2);
}

}  // namespace

// The caret line settles for the whole table whether a rule is edited or inserted. On a rule, mode
// 2 deletes and the other modes swap thin and thick. Off a rule, mode 3 inserts two thick rules
// side by side and the other modes one thin rule. With no box character at or right of the caret,
// nothing changes.
void CZOLTDoc::EditVerticalRule(int& line, int& caret, int mode) {
    if (!LineExists(line)) {
        return;
    }
    const int caretLine = line;
    const std::string_view caretText = TextOf(caretLine);
    if (FirstBoxCharFrom(caretText, caret) < 0) {
        return;
    }
    const bool onRule = GetBoxArmsAt(caretText, caret, kDirectionUp) != 0 ||
                        GetBoxArmsAt(caretText, caret, kDirectionDown) != 0;
    const int column = EvenColumn(ColumnOfPos(caretText, caret));
    // Worked out before any edit, because caretText views a line that the passes below change.
    const int caretPos = GridBytePos(caretText, column);
    const int last = m_lines.GetUpperBound();
    mode &= 3;

    auto insertRule = [&](int l, int p, bool up, bool down) {
        std::string_view text = TextOf(l);
        // Position p can fall in the middle of a double-byte character, which must not be cut. A
        // blank before the next rule gives room to move that character: with p at 5 and the blank
        // at 8, the four bytes from offset 4 shift by one. Without a blank, the character itself
        // is replaced.
        if (p < static_cast<int>(text.size()) && IsCharStart(text, p) == 0) {
            const int straddling = p - 1;
            const int rule = FirstBoxCharFrom(text, p);
            int blank = -1;
            ForEachUnit(text, [&](std::size_t offset, std::string_view unit) {
                const int at = static_cast<int>(offset);
                if (rule >= 0 && at >= rule) {
                    return false;
                }
                if (at >= straddling + 2 && unit.size() == 1 && unit[0] == ' ') {
                    blank = at;
                    return false;
                }
                return true;
            });
            if (blank >= 0) {
                ShiftBytes(l, straddling, blank - straddling, 1);
            } else {
                ReplaceBytes(l, straddling + 1, 2, {}, -2);
            }
            text = TextOf(l);
        }
        // Neighbouring arms that point at the new rule are carried into it, so a horizontal rule
        // runs through the insertion instead of breaking there.
        const int leftArm =
            column >= 2 && p > 0 ? GetBoxArmsAt(text, CharStartOf(text, p - 1), kDirectionRight) : 0;
        const int rightArm = GetBoxArmsAt(text, p, kDirectionLeft);
        std::string rule;
        // The first character joins only the left side and the second only the right, so a
        // horizontal rule breaks between them.
        if (mode == 3) {
            const int vertical = kArmThick;
            const std::string first =
                Compose({0, up ? vertical : 0, leftArm, down ? vertical : 0}, BoxExtend::Straight);
            const std::string second =
                Compose({rightArm, up ? vertical : 0, 0, down ? vertical : 0}, BoxExtend::Straight);
            rule =
                (first.empty() ? std::string("  ") : first) + (second.empty() ? std::string("  ") : second);
        } else {
            rule = Compose({rightArm, up ? kArmThin : 0, leftArm, down ? kArmThin : 0}, BoxExtend::Straight);
            // Blanks stand in when no character fits, so this line still grows by the same two
            // columns as the others.
            if (rule.empty()) {
                rule = "  ";
            }
        }
        InsertBytes(l, p, rule, static_cast<int>(rule.size()));
    };

    auto changeLine = [&](int l, bool up, bool down) {
        const std::string_view text = TextOf(l);
        const int p = GridBytePos(text, column);
        const int rule = FirstBoxCharFrom(text, p);
        if (!onRule) {
            insertRule(l, p, up, down);
            return;
        }
        if (rule < 0) {
            return;
        }
        if (mode == 2) {
            if (rule == p) {
                DeleteBytes(l, p, 2);
                return;
            }
            int second = 0;
            NarrowAsk ask = NarrowAsk::DoNotAsk;
            const int first = FindNarrowPoint(text, rule + 1, second, ask);
            if (first <= 0) {
                return;
            }
            if (second > 0) {
                // The later byte goes first so that the earlier offset stays valid: positions 9
                // and 5 delete offset 8, then 4.
                DeleteBytes(l, std::max(first, second) - 1, 1);
                DeleteBytes(l, std::min(first, second) - 1, 1);
            } else {
                DeleteBytes(l, first - 1, 2);
            }
            line = l;
            return;
        }
        // Only the vertical arms change, so a crossing keeps its horizontal weight; if no
        // character has the new mix, the old one stays.
        Arms arms = ArmsOf(text.substr(static_cast<std::size_t>(rule), 2));
        arms.up = SwapThinThick(arms.up);
        arms.down = SwapThinThick(arms.down);
        const std::string swapped = Compose(arms, BoxExtend::None);
        if (!swapped.empty()) {
            ReplaceBytes(l, rule + 1, 2, swapped, 2);
        }
    };

    // Looks at the column and everything right of it, so a line with no rule at the column itself
    // can still continue the table.
    auto armsFrom = [&](int l, int direction) {
        const std::string_view text = TextOf(l);
        return FirstBoxCharFrom(text, GridBytePos(text, column), direction) >= 0;
    };

    for (int l = caretLine; l <= last; ++l) {
        // Both arms are read before changeLine alters the line. The document's first line gets no
        // up arm and its last no down arm.
        const bool up = l > 0 && armsFrom(l, kDirectionUp);
        const bool down = l < last && armsFrom(l, kDirectionDown);
        changeLine(l, up, down);
        if (!down) {
            break;
        }
    }
    // Starts from caretLine because changeLine may have moved line.
    for (int l = caretLine - 1; l >= 0; --l) {
        if (!armsFrom(l, kDirectionDown)) {
            break;
        }
        const bool up = l > 0 && armsFrom(l, kDirectionUp);
        changeLine(l, up, true);
        if (!up) {
            break;
        }
    }
    caret = caretPos;
}

// Without a horizontal arm at the caret, a thin rule row is inserted. On a rule, mode 2 splits it
// into two thick borders and other modes swap the segment's weight.
void CZOLTDoc::EditHorizontalRule(int line, int caret, int mode) {
    if (!LineExists(line)) {
        return;
    }
    const std::string_view text = TextOf(line);
    const int column = ColumnOfPos(text, caret);
    if (GetArmsAt(line, column, kDirectionLeft) == 0 && GetArmsAt(line, column, kDirectionRight) == 0) {
        InsertTableRow(line, kArmThin, 1);
        return;
    }
    std::string changed(text);
    if (mode == 2) {
        ForEachUnit(text, [&](std::size_t offset, std::string_view unit) {
            if (!IsBoxUnit(unit)) {
                return;
            }
            Arms arms = ArmsOf(unit);
            arms.up = 0;
            arms.left = arms.left != 0 ? kArmThick : 0;
            arms.right = arms.right != 0 ? kArmThick : 0;
            const std::string split = Compose(arms, BoxExtend::None);
            if (!split.empty()) {
                changed.replace(offset, 2, split);
            }
        });
        ReplaceBytes(line, 1, static_cast<int>(text.size()), changed, static_cast<int>(changed.size()));
        // With the up arms cleared from this line, only the line above still offers rules, so the
        // new row counts as outside. Mode 2 is positive, so that row is thick and closes the upper
        // table.
        InsertTableRow(line, kArmThick, 2);
        return;
    }
    const int at = CharStartOf(text, caret);
    int start = -1;
    // The segment begins at the last box character at or before the caret that has no left arm.
    ForEachUnit(text, [&](std::size_t offset, std::string_view unit) {
        if (static_cast<int>(offset) > at) {
            return false;
        }
        if (IsBoxUnit(unit) && ArmsOf(unit).left == 0) {
            start = static_cast<int>(offset);
        }
        return true;
    });
    if (start < 0) {
        start = FirstBoxCharFrom(text, 0);
    }
    // The swap ends with the first character that has no right arm, which is still changed, or
    // before anything that is not a box character.
    ForEachUnit(text, [&](std::size_t offset, std::string_view unit) {
        if (static_cast<int>(offset) < start) {
            return true;
        }
        if (!IsBoxUnit(unit)) {
            return false;
        }
        Arms arms = ArmsOf(unit);
        const bool ends = arms.right == 0;
        arms.right = SwapThinThick(arms.right);
        arms.left = SwapThinThick(arms.left);
        const std::string swapped = Compose(arms, BoxExtend::None);
        if (!swapped.empty()) {
            changed.replace(offset, 2, swapped);
        }
        return !ends;
    });
    ReplaceBytes(line, 1, static_cast<int>(text.size()), changed, static_cast<int>(changed.size()));
}

// Directions 0 to 3 draw right, up, left and down; 4 to 7 erase in the same order, so 6 erases
// left.
void CZOLTDoc::DrawRuleSegment(int line, int caret, int direction) {
    if (line < 0 || direction < 0 || direction > 7) {
        return;
    }
    const bool erase = direction >= 4;
    const std::string_view text = TextOf(line);
    int column = LineExists(line) ? ColumnOfPos(text, caret) : caret;
    if (!erase) {
        column -= column & 1;
    } else if (GetArmsAt(line, column, kDirectionAny) == 0) {
        return;
    }
    // The cell's own arms are not read: each is taken from the neighbour facing it, then the
    // chosen direction is overridden. The neighbours themselves are not changed.
    Arms arms{GetArmsAt(line, column + 2, kDirectionLeft), GetArmsAt(line - 1, column, kDirectionDown),
              column >= 2 ? GetArmsAt(line, column - 2, kDirectionRight) : 0,
              GetArmsAt(line + 1, column, kDirectionUp)};
    const int value = erase ? kArmNone : m_nRuleStyle == kArmThick ? kArmThick : kArmThin;
    switch (direction & 3) {
        case 0:
            arms.right = value;
            break;
        case 1:
            arms.up = value;
            break;
        case 2:
            arms.left = value;
            break;
        default:
            arms.down = value;
            break;
    }
    std::string cell = Compose(arms, erase ? BoxExtend::None : BoxExtend::Straight);
    if (cell.empty()) {
        cell = "  ";
    }
    int start = ColumnToByte(text, column, CodeDisplay::Hidden);
    int end = ColumnToByte(text, column + 2, CodeDisplay::Hidden);
    // An edge inside a double-byte character widens the range to the whole character, with a blank
    // for its other half. If start 5 and end 7 both fall inside characters, bytes 4 to 7 become
    // blank, box character, blank: four bytes for four.
    if (start < static_cast<int>(text.size()) && IsCharStart(text, start) == 0) {
        --start;
        cell.insert(cell.begin(), ' ');
    }
    if (end < static_cast<int>(text.size()) && IsCharStart(text, end) == 0) {
        ++end;
        cell.push_back(' ');
    }
    ReplaceBytes(line, start + 1, end - start, cell, static_cast<int>(cell.size()));
}
