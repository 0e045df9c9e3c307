/*
 * Draws, re-weights, erases and measures table rules stored as box-drawing characters in the lines
 * of a document. Each drawing routine finds the span a rule covers, works out four arms per
 * position and has them composed into one character or blanks. Inside the span the arms follow the
 * requested weight, while those pointing outward mostly come from the facing arm of the
 * neighbouring cell, so junctions stay joined. Positions are found by display column but edited by
 * byte offset, because lines also hold code characters that take no columns. The block routines
 * work on a copy of the block and set the document's block to BLOCK_NONE.
 */
#include "tables/table_rules.h"

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "document/table_grid.h"
#include "document/zolt_doc.h"
#include "tables/table_rule_text.h"
#include "textlib/string_transforms.h"
#include "textlib/byte_walk.h"
#include "textlib/char_class.h"
#include "textlib/display_width.h"

namespace {

// A rule arm after a short-rule press on an existing rule: the third press erases, the others swap thin and
// thick.
int ChangedArm(int arm, int style) {
    if (style == kRuleThick) {
        return kArmNone;
    }
    // An arm that is absent stays absent, so a weight change cannot make a rule branch in a new
    // direction.
    return arm == kArmThin ? kArmThick : arm == kArmThick ? kArmThin : arm;
}

}  // namespace

// Works on one display column x over several lines. The arms at the caret pick the mode: with
// neither an up nor a down arm it joins the nearest rules, otherwise it changes the segment the
// caret is on. Both modes write through the same two lambdas, and column changes only to follow
// the rule.
int ToggleShortVerticalRule(CZOLTDoc& doc, int line, int& column, int style) {
    if (!rule_text::HasLine(doc, line)) {
        return 0;
    }
    {
        const std::string_view text = rule_text::TextOf(doc, line);
        const int at = rule_text::SkipCodes(text, column);
        // The caret jumps over codes only when a box character on an even column follows them; in
        // other cases the column passed in decides x.
        if (at < static_cast<int>(text.size()) && rule_text::IsBoxAt(text, at) &&
            (ColumnOfPos(text, at) & 1) == 0) {
            column = at;
        }
    }
    const std::string_view caretText = rule_text::TextOf(doc, line);
    const int x = EvenColumn(ColumnOfPos(caretText, column));
    const BoxArms here = rule_text::ArmsAt(doc, line, x);
    const int last = doc.Lines().GetUpperBound();
    bool overwritten = false;
    auto write = [&](int l, const BoxArms& arms) {
        overwritten |= rule_text::WriteRuleChar(doc, l, x, rule_text::ComposeOrBlanks(arms, BoxExtend::Straight));
    };
    // Side arms are taken from what the left and right neighbours point at this cell, not from the
    // cell's old character, so a horizontal rule that is crossed becomes a junction. Below x = 2
    // there is no cell to the left to ask.
    auto sides = [&](int l, BoxArms arms) {
        arms.left = x >= 2 ? doc.GetArmsAt(l, x - 2, kDirectionRight) : kArmNone;
        arms.right = doc.GetArmsAt(l, x + 2, kDirectionLeft);
        return arms;
    };
    if (here.up == kArmNone && here.down == kArmNone) {
        int top = -1;
        for (int l = line - 1; l >= 0; --l) {
            // Any arm counts, so a horizontal rule stops the search just as a vertical one does.
            if (rule_text::ArmsAt(doc, l, x).Any()) {
                top = l;
                break;
            }
        }
        int bottom = -1;
        for (int l = line + 1; l <= last; ++l) {
            if (rule_text::ArmsAt(doc, l, x).Any()) {
                bottom = l;
                break;
            }
        }
        // With a rule on one side only, the caret's own cell has to serve as the other end, and it
        // can do so only if it already has an arm. With nothing on either side there is nothing to
        // join.
        if ((top < 0 && bottom < 0) || ((top < 0 || bottom < 0) && !here.Any())) {
            return 0;
        }
        top = top < 0 ? line : top;
        bottom = bottom < 0 ? line : bottom;
        // The new piece continues the weight of the rule beyond its top end, then of the one
        // beyond its bottom end, and is thin when neither goes on.
        int weight = rule_text::ArmsAt(doc, top, x).up;
        if (weight == kArmNone) {
            weight = rule_text::ArmsAt(doc, bottom, x).down;
        }
        if (weight == kArmNone) {
            weight = kArmThin;
        }
        for (int l = top; l <= bottom; ++l) {
            BoxArms arms;
            arms.up = l == top ? doc.GetArmsAt(l - 1, x, kDirectionDown) : weight;
            arms.down = l == bottom ? doc.GetArmsAt(l + 1, x, kDirectionUp) : weight;
            write(l, sides(l, arms));
        }
    } else {
        int top = line;
        int bottom = line;
        if (here.up != kArmNone) {
            // The walk goes on while the cell above points down at this one, and includes the cell
            // where it stops: a junction with a side arm, or the rule's upper end. A change
            // therefore covers one segment between junctions, not the whole rule.
            for (int l = line; l > 0 && doc.GetArmsAt(l - 1, x, kDirectionDown) != kArmNone;) {
                top = --l;
                const BoxArms arms = rule_text::ArmsAt(doc, l, x);
                if (arms.right != kArmNone || arms.left != kArmNone || arms.up == kArmNone) {
                    break;
                }
            }
        }
        if (here.down != kArmNone) {
            for (int l = line; l < last && doc.GetArmsAt(l + 1, x, kDirectionUp) != kArmNone;) {
                bottom = ++l;
                const BoxArms arms = rule_text::ArmsAt(doc, l, x);
                if (arms.right != kArmNone || arms.left != kArmNone || arms.down == kArmNone) {
                    break;
                }
            }
        }
        for (int l = top; l <= bottom; ++l) {
            if (doc.GetArmsAt(l, x, kDirectionAny) == 0) {
                continue;
            }
            BoxArms arms = rule_text::ArmsAt(doc, l, x);
            // Only arms inside the segment change weight; the outward arm of each end is read from
            // the line beyond. When neither neighbour points back, top and bottom are both the
            // caret line, and the loose arm disappears whatever the style.
            arms.up = l == top ? doc.GetArmsAt(l - 1, x, kDirectionDown) : ChangedArm(arms.up, style);
            arms.down = l == bottom ? doc.GetArmsAt(l + 1, x, kDirectionUp) : ChangedArm(arms.down, style);
            write(l, sides(l, arms));
        }
    }
    if (overwritten) {
        doc.PostStatusMessage(rule_text::kTextOverwritten);
    }
    // The line is read again because the writes may have changed its bytes, so the caret's offset
    // has to be found anew from the display column.
    column = rule_text::SkipCodes(rule_text::TextOf(doc, line),
                                  ColumnToByte(rule_text::TextOf(doc, line), x, CodeDisplay::Hidden));
    return 1;
}

namespace {

// The visible characters of a line (code characters left out) with their byte offsets and display columns.
struct Unit {
    int pos = 0;
    int size = 1;
    int column = 0;
};

// Gives the horizontal routines a list in which neighbours are visual neighbours, even with codes
// between them. A one-byte character, a two-byte code of no columns and another one-byte character
// give two units, at bytes 0 and 3 but columns 0 and 1.
std::vector<Unit> VisibleUnits(std::string_view text) {
    std::vector<Unit> units;
    int column = 0;
    ForEachUnit(text, [&](std::size_t offset, std::string_view unit) {
        const int columns = UnitColumns(unit);
        if (columns > 0) {
            units.push_back({static_cast<int>(offset), static_cast<int>(unit.size()), column});
        }
        column += columns;
    });
    return units;
}

// Index of the first visible unit at or after pos; units.size() when none.
std::size_t UnitFrom(const std::vector<Unit>& units, int pos) {
    // Units are in ascending byte order, so the first one not before pos is the answer; a pos
    // inside a character gives the character after it.
    std::size_t i = 0;
    while (i < units.size() && units[i].pos < pos) {
        ++i;
    }
    return i;
}

// Replaces bytes [from, to) of the line by the rule text built for display columns [first, last): code
// characters of the old bytes go in front, every position composed by arm, an odd column left over a blank.
// True when text was overwritten.
template <typename ArmsFor>
bool RebuildSpan(CZOLTDoc& doc, int line, int from, int to, std::string prefix, std::string suffix, int first,
                 int last, ArmsFor armsFor, BoxExtend extend) {
    // The arms are asked for while the old text is still in place, since the single ReplaceBytes
    // call comes last. An armsFor that reads the document therefore sees the state before the
    // edit.
    const std::string_view text = rule_text::TextOf(doc, line);
    std::string codes;
    bool overwritten = false;
    ForEachUnit(text.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from)),
                [&](std::size_t, std::string_view unit) {
                    const auto a = static_cast<unsigned char>(unit[0]);
                    if (unit.size() == 1) {
                        // Blanks and soft spaces may vanish unnoticed, and so may box characters;
                        // any other visible character lost makes the caller post the status
                        // message.
                        overwritten |= a != ' ' && a != SOFT_SPACE;
                    } else if (IsCodeChar(a, static_cast<unsigned char>(unit[1]))) {
                        codes.append(unit);
                    } else {
                        overwritten |= !IsBoxChar(a, static_cast<unsigned char>(unit[1]));
                    }
                });
    std::string built = codes + prefix;
    for (int p = first; p < last; p += 2) {
        // Each position takes two columns. For first 4 and last 9, the positions at 4 and 6 are
        // composed and column 8 gets a single blank.
        built += p + 2 <= last ? rule_text::ComposeOrBlanks(armsFor(p), extend) : std::string(" ");
    }
    built += suffix;
    // ReplaceBytes is given the zero-based offset plus one, unlike InsertBytes and DeleteBytes in
    // this file, which are given the offset as it is.
    doc.ReplaceBytes(line, from + 1, to - from, built, static_cast<int>(built.size()));
    return overwritten;
}

}  // namespace

// Works within one line on its list of visible units. Without a left or right arm at the caret it
// rebuilds the span between the neighbouring box characters; otherwise it swaps characters in
// place along the segment.
int ToggleShortHorizontalRule(CZOLTDoc& doc, int line, int& column, int style) {
    if (!rule_text::HasLine(doc, line)) {
        return 0;
    }
    const std::string_view text = rule_text::TextOf(doc, line);
    if (column < 0 || column >= static_cast<int>(text.size())) {
        return 0;
    }
    const int at = rule_text::SkipCodes(text, CharStartOf(text, column));
    // Without a box character at or after the caret nothing is done, even if there is one to the
    // left.
    if (FirstBoxCharFrom(text, at) < 0) {
        return 0;
    }
    const std::vector<Unit> units = VisibleUnits(text);
    const std::size_t caret = UnitFrom(units, at);
    if (caret >= units.size()) {
        return 0;
    }
    const BoxArms here = rule_text::ArmsOfChar(text, units[caret].pos);
    const bool onBox = rule_text::IsBoxAt(text, units[caret].pos);
    const int caretColumn = units[caret].column;
    auto armsOf = [&](std::size_t i) { return rule_text::ArmsOfChar(text, units[i].pos); };
    auto isBox = [&](std::size_t i) { return rule_text::IsBoxAt(text, units[i].pos); };
    bool overwritten = false;
    if (here.right == kArmNone && here.left == kArmNone) {
        int weight = kArmNone;
        std::size_t start = units.size();
        for (std::size_t i = caret; i-- > 0;) {
            if (isBox(i)) {
                start = i;
                const BoxArms arms = armsOf(i);
                // The left end offers the arm that faces the caret, then its other arm, then thin.
                // The search to the right runs afterwards and replaces this weight whenever its
                // box character has a horizontal arm.
                weight = arms.right != kArmNone ? arms.right : arms.left != kArmNone ? arms.left : kArmThin;
                break;
            }
        }
        std::size_t end = units.size();
        for (std::size_t i = caret + 1; i < units.size(); ++i) {
            if (isBox(i)) {
                end = i;
                const BoxArms arms = armsOf(i);
                weight = arms.left != kArmNone ? arms.left : arms.right != kArmNone ? arms.right : weight;
                break;
            }
        }
        const bool hasStart = start < units.size();
        const bool hasEnd = end < units.size();
        // With one end missing, the caret's own box character has to be the other end.
        if ((!hasStart && !hasEnd) || ((!hasStart || !hasEnd) && !onBox)) {
            return 0;
        }
        weight = weight == kArmNone ? kArmThin : weight;
        const int first = hasStart ? units[start].column : caretColumn;
        const int from = hasStart ? units[start].pos : units[caret].pos;
        const int firstLeft = hasStart ? armsOf(start).left : kArmNone;
        int last = caretColumn + 2;
        int to = ColumnToByte(text, last, CodeDisplay::Hidden);
        std::string suffix;
        int lastRight = kArmNone;
        if (hasEnd) {
            last = units[end].column + 2;
            to = units[end].pos + units[end].size;
            lastRight = armsOf(end).right;
        } else if (to < static_cast<int>(text.size()) && IsCharStart(text, to) == 0) {
            ++to;
            suffix.assign(1, ' ');
        } else {
            to = std::min(to, static_cast<int>(text.size()));
        }
        overwritten = RebuildSpan(
            doc, line, from, to, {}, suffix, first, last,
            [&](int p) {
                BoxArms arms;
                arms.left = p == first ? firstLeft : weight;
                // The last composed position is 2 columns before last, or 3 when the span is odd.
                // For first 4 and last 9 it is position 6, where last - p is 3.
                arms.right = last - p < 4 ? lastRight : weight;
                arms.up = doc.GetArmsAt(line - 1, p, kDirectionDown);
                arms.down = doc.GetArmsAt(line + 1, p, kDirectionUp);
                return arms;
            },
            BoxExtend::Straight);
    } else {
        std::size_t start = caret;
        if (here.left != kArmNone) {
            for (std::size_t i = caret; i-- > 0;) {
                const BoxArms arms = armsOf(i);
                if (!isBox(i) || arms.right == kArmNone) {
                    break;
                }
                start = i;
                // The segment ends at the first junction or open end and includes it, as in the
                // vertical case.
                if (arms.left == kArmNone || arms.up != kArmNone || arms.down != kArmNone) {
                    break;
                }
            }
        }
        std::size_t end = caret;
        if (here.right != kArmNone) {
            for (std::size_t i = caret + 1; i < units.size(); ++i) {
                const BoxArms arms = armsOf(i);
                if (!isBox(i) || arms.left == kArmNone) {
                    break;
                }
                end = i;
                if (arms.right == kArmNone || arms.up != kArmNone || arms.down != kArmNone) {
                    break;
                }
            }
        }
        // Copying the whole byte range keeps the codes that stand between the box characters, as
        // only the box characters are replaced in it.
        std::string built(text.substr(static_cast<std::size_t>(units[start].pos),
                                      static_cast<std::size_t>(units[end].pos + units[end].size - units[start].pos)));
        for (std::size_t i = start; i <= end; ++i) {
            if (!isBox(i)) {
                continue;
            }
            BoxArms arms = armsOf(i);
            // Here the outward arms at both ends stay as they are in the character itself, not
            // taken from the neighbours.
            arms.left = i == start ? arms.left : ChangedArm(arms.left, style);
            arms.right = i == end ? arms.right : ChangedArm(arms.right, style);
            // The offsets of later units, and the use of built.size() as the old length below,
            // hold only while each replacement is exactly two bytes.
            built.replace(static_cast<std::size_t>(units[i].pos - units[start].pos), 2,
                          rule_text::ComposeOrBlanks(arms, BoxExtend::Straight));
        }
        doc.ReplaceBytes(line, units[start].pos + 1, static_cast<int>(built.size()), built,
                         static_cast<int>(built.size()));
    }
    if (overwritten) {
        doc.PostStatusMessage(rule_text::kTextOverwritten);
    }
    return 1;
}

namespace {

// The arm a Blk-Draw position gets from its own arm: cycled, forced or erased.
int BlockArm(int own, int style) {
    if (style == kRuleCycle) {
        // Each arm cycles on its own, so a span of mixed weights stays mixed: thin next to none
        // becomes thick next to thin.
        return own == kArmNone ? kArmThin : own == kArmThin ? kArmThick : kArmNone;
    }
    // A style above zero is passed on as an arm, so kRuleThin and kRuleThick have to match
    // kArmThin and kArmThick.
    return style < 0 ? kArmNone : style;
}

// Offset where the run of code characters that ends at pos begins (pos when none ends there).
int CodeRunStart(std::string_view text, int pos) {
    int run = -1;
    ForEachUnit(text, [&](std::size_t offset, std::string_view unit) {
        const int at = static_cast<int>(offset);
        if (at >= pos) {
            return false;
        }
        const bool code = unit.size() == 2 && IsCodeChar(static_cast<unsigned char>(unit[0]),
                                                         static_cast<unsigned char>(unit[1]));
        // A visible character closes the run. With codes at 2 and 4 and pos 6 the answer is 2; if
        // the unit at 4 is text, it is 6.
        run = code ? (run < 0 ? at : run) : -1;
        return true;
    });
    return run < 0 ? pos : run;
}

// Turns the block into a range of even display columns and replaces those bytes. The block's two
// columns may come in either order, hence the min and max.
int DrawHorizontalFromBlock(CZOLTDoc& doc, const BlockState& block, int style, BoxExtend extend) {
    const int line = block.startLine;
    const std::string_view text = rule_text::TextOf(doc, line);
    const int endPos = doc.NextCharColumn(line, std::max(block.startColumn, block.endColumn));
    const int first = EvenColumn(ColumnOfPos(text, std::min(block.startColumn, block.endColumn)));
    const int last = EvenColumn(ColumnOfPos(text, endPos));
    // Between even bounds this asks for two positions at least: columns 4 to 8 are drawn, 4 to 6
    // are not.
    if (last - first < 3) {
        return kDrewNothing;
    }
    const auto size = static_cast<int>(text.size());
    int from = ColumnToByte(text, first, CodeDisplay::Hidden);
    int to = ColumnToByte(text, last, CodeDisplay::Hidden);
    std::string prefix;
    std::string suffix;
    // A span that starts inside a two-byte character takes the whole character, and a blank fills
    // its first column; the right edge is treated the same way.
    if (from < size && IsCharStart(text, from) == 0) {
        --from;
        prefix.assign(1, ' ');
    }
    if (to < size && IsCharStart(text, to) == 0) {
        ++to;
        suffix.assign(1, ' ');
    }
    auto armsFor = [&](int p) {
        const BoxArms own = rule_text::ArmsAt(doc, line, p);
        BoxArms arms;
        // The outward arms at both ends follow the neighbours even when erasing, so a rule that
        // runs on outside the block still meets the edge.
        arms.left = p == first ? (first >= 2 ? doc.GetArmsAt(line, first - 2, kDirectionRight) : kArmNone)
                               : BlockArm(own.left, style);
        arms.right = p + 2 >= last ? doc.GetArmsAt(line, last, kDirectionLeft) : BlockArm(own.right, style);
        arms.up = doc.GetArmsAt(line - 1, p, kDirectionDown);
        arms.down = doc.GetArmsAt(line + 1, p, kDirectionUp);
        return arms;
    };
    bool overwritten = false;
    // The span begins at or past the end of the text, so nothing is overwritten and the rule is
    // inserted.
    if (from >= size) {
        std::string built;
        for (int p = first; p < last; p += 2) {
            built += rule_text::ComposeOrBlanks(armsFor(p), extend);
        }
        doc.InsertBytes(line, from, built, static_cast<int>(built.size()));
    } else {
        overwritten = RebuildSpan(doc, line, from, std::min(to, size), prefix, suffix, first, last, armsFor, extend);
    }
    {
        BlockState changedBlock = doc.Block();
        changedBlock.type = BLOCK_NONE;
        doc.SetBlock(changedBlock);
    }
    if (overwritten) {
        doc.PostStatusMessage(rule_text::kTextOverwritten);
    }
    return kDrewHorizontalRule;
}

// Takes blocks of two or more lines, because a single line without slash is handled as a
// horizontal rule before this is reached.
int DrawVerticalFromBlock(CZOLTDoc& doc, const BlockState& block, int left, int style, BoxExtend extend) {
    const int x = EvenColumn(left);
    const int top = block.startLine;
    const int bottom = block.LastLine();
    // The block may reach below the last line, and those lines have to exist before a rule is
    // written on them.
    if (bottom > doc.Lines().GetUpperBound()) {
        doc.InsertEmptyLines(bottom);
    }
    bool overwritten = false;
    for (int l = top; l <= bottom; ++l) {
        const BoxArms own = rule_text::ArmsAt(doc, l, x);
        BoxArms arms;
        arms.up = l == top ? doc.GetArmsAt(l - 1, x, kDirectionDown) : BlockArm(own.up, style);
        arms.down = l == bottom ? doc.GetArmsAt(l + 1, x, kDirectionUp) : BlockArm(own.down, style);
        arms.left = x >= 2 ? doc.GetArmsAt(l, x - 2, kDirectionRight) : kArmNone;
        arms.right = doc.GetArmsAt(l, x + 2, kDirectionLeft);
        overwritten |= rule_text::WriteRuleChar(doc, l, x, rule_text::ComposeOrBlanks(arms, extend));
    }
    {
        BlockState changedBlock = doc.Block();
        changedBlock.type = BLOCK_NONE;
        doc.SetBlock(changedBlock);
    }
    if (overwritten) {
        doc.PostStatusMessage(rule_text::kTextOverwritten);
    }
    return kDrewVerticalRule;
}

// Builds the command the block stands for and looks for the same command just before the corner.
// Style 0 toggles it, 1 and 2 make sure it is there, and a negative style only removes it.
int ToggleSlashCommand(CZOLTDoc& doc, const BlockState& block, int width, int& line, int& column, int style,
                       int slash, int reverse) {
    const bool oneLine = block.lineCount == 1;
    // Rows count steps between lines: a three-line block gives 2, or -2 with reverse, and a single
    // line gives 0.
    const int rows = reverse != 0 ? 1 - block.lineCount : block.lineCount - 1;
    // Columns are counted in pairs, so a width of 10 gives 5; a one-line block with slash set
    // gives 4. The sign turns negative when a taller block ends left of where it starts.
    int columns = width / 2;
    if (!oneLine) {
        const int startColumn = ColumnOfPos(rule_text::TextOf(doc, block.startLine), block.startColumn);
        const int endColumn = ColumnOfPos(rule_text::TextOf(doc, block.LastLine()), block.endColumn);
        if (endColumn < startColumn) {
            columns = -columns;
        }
    } else if (slash != 0 && columns > 1) {
        --columns;
    }
    std::string command = "^\\(" + std::to_string(rows) + "," + std::to_string(columns) + ")";
    ToHalfWidthPairs(command);
    line = block.startLine;
    const std::string_view text = rule_text::TextOf(doc, line);
    int place = oneLine ? std::min(block.startColumn, block.endColumn) : block.startColumn;
    place = rule_text::SkipCodes(text, CharStartOf(text, std::max(place, 0)));
    const int run = CodeRunStart(text, place);
    // The length is taken after the conversion, since that is the form compared, inserted and
    // deleted.
    const auto length = static_cast<int>(command.size());
    // The run of codes has to be long enough to hold the command, which also keeps the start of
    // the substring inside the line. The match is exact, so a command for another size stays and a
    // new one is added after it.
    if (place - run >= length && text.substr(static_cast<std::size_t>(place - length),
                                             static_cast<std::size_t>(length)) == command) {
        column = place - length;
        if (style < 1) {
            doc.DeleteBytes(line, column, length);
        }
    } else {
        column = place;
        if (style >= 0) {
            doc.InsertBytes(line, place, command, length);
        }
    }
    {
        BlockState changedBlock = doc.Block();
        changedBlock.type = BLOCK_NONE;
        doc.SetBlock(changedBlock);
    }
    return kDrewSlashCommand;
}

}  // namespace

int DrawRulesFromBlock(CZOLTDoc& doc, int& line, int& column, int style, int slash, int reverse) {
    // An empty block is dropped first, so the type test below turns it away as well.
    if (doc.Block().lineCount <= 0) {
        {
            BlockState changedBlock = doc.Block();
            changedBlock.type = BLOCK_NONE;
            doc.SetBlock(changedBlock);
        }
    }
    if (doc.Block().type != BLOCK_RECT) {
        return kDrewNothing;
    }
    // A copy is needed, because the routines called below clear the document's block. Only the
    // slash branch receives line and column, so the two rule branches leave the caret alone.
    const BlockState block = doc.Block();
    const BoxExtend extend = style >= 0 ? BoxExtend::Straight : BoxExtend::None;
    if (block.lineCount == 1 && slash == 0) {
        return DrawHorizontalFromBlock(doc, block, style, extend);
    }
    int right = 0;
    const int left = doc.GetBlockColumns(right);
    if (right - left < 2 && slash == 0) {
        return DrawVerticalFromBlock(doc, block, left, style, extend);
    }
    return ToggleSlashCommand(doc, block, right - left, line, column, style, slash, reverse);
}

void InsertRulesInBlock(CZOLTDoc& doc) {
    const BlockState block = doc.Block();
    {
        BlockState changedBlock = doc.Block();
        changedBlock.type = BLOCK_NONE;
        doc.SetBlock(changedBlock);
    }
    if (block.lineCount <= 0) {
        return;
    }
    // Only rows with cells count, so a pair that already has a rule line between them gets no
    // second one.
    auto isRow = [&](int l) {
        int cells = 0;
        const int kind = ClassifyRuleLine(rule_text::TextOf(doc, l), cells);
        return rule_text::HasLine(doc, l) && (kind == kEmptyRow || kind == kTextRow);
    };
    const int top = std::max(block.startLine, 0);
    // Going upward keeps the indexes of the pairs still to come valid. Rows 3, 4 and 5 get a line
    // at 5, then one at 4, and end up at 3, 5 and 7. Stopping above top keeps the line before the
    // block out of it.
    for (int l = std::min(block.LastLine(), doc.Lines().GetUpperBound()); l > top; --l) {
        if (isRow(l) && isRow(l - 1)) {
            doc.InsertTableRow(l, kArmThin, 1);
        }
    }
}

// Finds the ends of the piece first and then measures the free room around it. The extent's left
// and right columns are byte offsets, while leftX and rightX hold display columns, because codes
// would distort a width taken from bytes.
int GetTableCellExtent(CZOLTDoc& doc, int line, int column, int whole, RuleExtent& out) {
    // Until a search moves them, all ends lie at the given position, so a direction without an arm
    // adds no length.
    out = RuleExtent{line, line, column, column, 0, 0, 0, 0};
    const std::string_view text = rule_text::TextOf(doc, line);
    if (!rule_text::HasLine(doc, line) || !rule_text::IsBoxAt(text, column)) {
        return kExtentNoRule;
    }
    const int x = ColumnOfPos(text, column);
    const BoxArms here = rule_text::ArmsOfChar(text, column);
    const std::vector<Unit> units = VisibleUnits(text);
    const std::size_t at = UnitFrom(units, column);
    auto armsOf = [&](std::size_t i) { return rule_text::ArmsOfChar(text, units[i].pos); };
    auto isBox = [&](std::size_t i) { return rule_text::IsBoxAt(text, units[i].pos); };
    int leftX = x;
    int rightX = x;
    if (here.left != kArmNone) {
        if (whole != 0) {
            const int first = FirstBoxCharFrom(text, 0);
            // If the line's first box character still points left, the rule has no closed left end
            // and no extent is given.
            if (rule_text::ArmsOfChar(text, first).left != kArmNone) {
                return kExtentNothingToDrag;
            }
            out.leftColumn = first;
            leftX = ColumnOfPos(text, first);
        } else {
            for (std::size_t i = at; i-- > 0;) {
                const BoxArms arms = armsOf(i);
                // Each neighbour has to point back; a gap before the next junction or end makes
                // the piece broken.
                if (!isBox(i) || arms.right == kArmNone) {
                    return kExtentBrokenRule;
                }
                out.leftColumn = units[i].pos;
                leftX = units[i].column;
                if (arms.left == kArmNone || arms.up != kArmNone || arms.down != kArmNone) {
                    break;
                }
            }
        }
    }
    if (here.right != kArmNone) {
        if (whole != 0) {
            const int lastBox = LastBoxCharBefore(text, static_cast<int>(text.size()));
            if (rule_text::ArmsOfChar(text, lastBox).right != kArmNone) {
                return kExtentBrokenRule;
            }
            out.rightColumn = lastBox;
            rightX = ColumnOfPos(text, lastBox);
        } else {
            for (std::size_t i = at + 1; i < units.size(); ++i) {
                const BoxArms arms = armsOf(i);
                if (!isBox(i) || arms.left == kArmNone) {
                    return kExtentBrokenRule;
                }
                out.rightColumn = units[i].pos;
                rightX = units[i].column;
                if (arms.right == kArmNone || arms.up != kArmNone || arms.down != kArmNone) {
                    break;
                }
            }
        }
    }
    const int last = doc.Lines().GetUpperBound();
    if (here.up != kArmNone) {
        for (int l = line; l > 0 && doc.GetArmsAt(l - 1, x, kDirectionDown) != kArmNone;) {
            out.topLine = --l;
            const BoxArms arms = rule_text::ArmsAt(doc, l, x);
            // With whole set, the run passes through junctions and ends only where the vertical
            // arm stops.
            if (arms.up == kArmNone || (whole == 0 && (arms.left != kArmNone || arms.right != kArmNone))) {
                break;
            }
        }
    }
    if (here.down != kArmNone) {
        for (int l = line; l < last && doc.GetArmsAt(l + 1, x, kDirectionUp) != kArmNone;) {
            out.bottomLine = ++l;
            const BoxArms arms = rule_text::ArmsAt(doc, l, x);
            if (arms.down == kArmNone || (whole == 0 && (arms.left != kArmNone || arms.right != kArmNone))) {
                break;
            }
        }
    }
    if (out.topLine == out.bottomLine && rightX - leftX < 2) {
        return kExtentNothingToDrag;
    }
    auto crossed = [&](int l) {
        const BoxArms arms = rule_text::ArmsAt(doc, l, x);
        return arms.left != kArmNone || arms.right != kArmNone;
    };
    if (rightX - leftX >= 2) {
        for (int l = line + 1; l <= last && !crossed(l); ++l) {
            ++out.linesBelow;
        }
        for (int l = line - 1; l >= 0 && !crossed(l); --l) {
            ++out.linesAbove;
        }
    }
    constexpr int kMostColumns = 40;
    auto vertical = [&](int c) {
        return doc.GetArmsAt(line, c, kDirectionUp) != kArmNone || doc.GetArmsAt(line, c, kDirectionDown) != kArmNone;
    };
    if (out.bottomLine > out.topLine) {
        // Looks at the given line only, two columns at a time. For a rule at column 10 and the
        // next vertical at 4, columns 8 and 6 are free and the result is 4.
        for (int c = x - 2; c >= 0 && !vertical(c) && out.columnsLeft < kMostColumns; c -= 2) {
            out.columnsLeft += 2;
        }
        const int width = GetTextColumns(text, -1);
        for (int c = x + 2; c < width && !vertical(c) && out.columnsRight < kMostColumns; c += 2) {
            out.columnsRight += 2;
        }
    }
    return kExtentFound;
}

// The signs of rows and columns choose the loops that run, as a loop with a negative count is
// skipped. Rows come first, and line is kept on the rule throughout so that the column changes
// apply to the right line.
void MoveTableRule(CZOLTDoc& doc, int line, int column, int columns, int rows) {
    if (!rule_text::HasLine(doc, line) || !rule_text::IsBoxAt(rule_text::TextOf(doc, line), column)) {
        return;
    }
    for (int i = 0; i < rows; ++i) {
        doc.InsertTableRow(line, kArmNone, 0);
        ++line;
    }
    for (int i = 0; i < -rows && line > 0; ++i) {
        int above = line - 1;
        // The first line above that cannot be removed ends the loop, so fewer lines than asked for
        // may go.
        if (doc.KillLine(above, kKillEmptyRow) == 0) {
            break;
        }
        --line;
    }
    for (int i = 0; i < columns; ++i) {
        int at = line;
        doc.ChangeColumnWidth(at, column, ColumnChange::Widen, TextLossQuestion::Ask);
    }
    for (int i = 0; i < -columns; ++i) {
        if (!rule_text::HasLine(doc, line)) {
            break;
        }
        const std::string_view text = rule_text::TextOf(doc, line);
        // On a line of blanks find_last_not_of gives npos, and adding 1 wraps to 0, so the test
        // below ends the loop.
        const int length = static_cast<int>(text.find_last_not_of(' ') + 1);
        if (length <= column) {
            break;
        }
        column = CharStartOf(text, column);
        const std::vector<Unit> units = VisibleUnits(text);
        const std::size_t at = UnitFrom(units, column);
        if (at == 0) {
            break;
        }
        // The previous unit's offset and the old size are saved before the edit, since the text
        // view and the units describe the line as it was.
        const int previous = units[at - 1].pos;
        const std::size_t before = text.size();
        int narrowed = line;
        doc.ChangeColumnWidth(narrowed, std::max(column - 2, 2), ColumnChange::Narrow, TextLossQuestion::Skip);
        // A line that did not get shorter shows that the column cannot be narrowed further, so the
        // remaining steps are dropped.
        if (!rule_text::HasLine(doc, line) || rule_text::TextOf(doc, line).size() >= before) {
            break;
        }
        column = previous;
    }
}
