// The rule commands on tables drawn in box-drawing text: lines, caret and status message after each command,
// and undo and redo of each command's group.

#include "tables/table_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "document/status_message.h"
#include "tests/document/table_test_support.h"
#include "textlib/string_transforms.h"

using tabletest::SetTable;
using tabletest::Joined;
using tabletest::Table;

namespace {

// Status text expected when a new rule has replaced something other than blanks. It is written
// here in UTF-8, so it has to be compared with StatusUtf8() and not with theStatusMessage itself.
const char* const kOverwritten = "有文字被新增的表格线覆盖了";

// The status message is held in GBK while the literals in these tests are UTF-8, so it is
// converted before comparing. Checks against an empty message can skip this, since an empty string
// has the same bytes in both encodings.
std::string StatusUtf8() {
    return GbkToUtf8(theStatusMessage);
}

// Runs Short-| at (line, column) with the style as one undo group; gives the caret back.
int Vertical(CZOLTDoc& doc, int line, int column, int style, int* result = nullptr) {
    tabletest::RunCommand(doc, [&] {
        // The command takes the column by reference and may move it. What it changes is this
        // helper's own copy, captured by reference, so the caller sees the new caret through the
        // return value alone.
        const int done = ToggleShortVerticalRule(doc, line, column, style);
        if (result != nullptr) {
            *result = done;
        }
    });
    return column;
}

// Counterpart of Vertical for Short-─, with the same contract: the command's result goes out
// through the pointer if one is given, and the column as the command left it is returned.
int Horizontal(CZOLTDoc& doc, int line, int column, int style, int* result = nullptr) {
    tabletest::RunCommand(doc, [&] {
        const int done = ToggleShortHorizontalRule(doc, line, column, style);
        if (result != nullptr) {
            *result = done;
        }
    });
    return column;
}

// Each box-drawing character takes two bytes and two display columns, so the row is 12 columns
// wide: left vertical at 0, inside 2 to 9, right vertical at 10. Column 4 is therefore the start
// of the second ─ above and below.
const std::vector<std::string> kOneCell = {
    "┌────┐",
    "│        │",
    "└────┘",
};

// Styles 0, 1 and 2 are the successive presses of one key. On blanks they give thin, thick and
// none, and the junctions in the rules above and below change along with the cell.
TEST(ShortVerticalRule, ThreePressesInACellDrawThinThenThickThenErase) {
    CZOLTDoc doc;
    SetTable(doc, kOneCell);
    const std::vector<std::vector<std::string>> steps = {
        {"┌─┬──┐", "│  │    │", "└─┴──┘"},
        {"┌─┰──┐", "│  ┃    │", "└─┸──┘"},
        kOneCell,
    };
    // Carried from one press to the next, as the caret would be. It must stay at 4, or the second
    // press would work on another column than the first.
    int column = 4;
    for (int press = 0; press < 3; ++press) {
        SCOPED_TRACE(press);
        // The message is a global that outlives a command, so it is cleared first; otherwise text
        // left by an earlier command could be taken for this one's.
        theStatusMessage.clear();
        int done = 0;
        column = Vertical(doc, 1, column, press % 3, &done);
        EXPECT_EQ(done, 1);
        EXPECT_EQ(Table(doc), Joined(steps[static_cast<std::size_t>(press)]));
        EXPECT_EQ(column, 4);
        EXPECT_EQ(theStatusMessage, "");
    }
}

// The same style acts differently on an existing rule: style 0 draws a thin rule on blanks but
// turns a thin one thick here, and style 1 turns it back. Style 2 erases in both cases.
TEST(ShortVerticalRule, OnAnExistingRuleTwoPressesSwapItsWeightAndTheThirdErasesIt) {
    CZOLTDoc doc;
    const std::vector<std::string> ruled = {"┌─┬──┐", "│  │    │", "├─┼──┤", "│  │    │", "└─┴──┘"};
    SetTable(doc, ruled);
    // The caret on the upper "│": its segment ends at the junctions, the lower cell keeps its thin rule.
    Vertical(doc, 1, 4, 0);
    // Just the upper arm of the crossing becomes thick: ┼ turns into ╀, because the segment being
    // changed ends there.
    EXPECT_EQ(Table(doc), Joined({"┌─┰──┐", "│  ┃    │", "├─╀──┤", "│  │    │", "└─┴──┘"}));
    Vertical(doc, 1, 4, 1);
    EXPECT_EQ(Table(doc), Joined(ruled));
    Vertical(doc, 1, 4, 2);
    // Erasing takes away the arms that pointed at the segment: ┬ in the top rule falls back to ─,
    // and ┼ loses its upper arm and becomes ┬, which still closes the rule of the lower cell.
    EXPECT_EQ(Table(doc), Joined({"┌────┐", "│        │", "├─┬──┤", "│  │    │", "└─┴──┘"}));
}

// The new rule covers columns 4 and 5, lined up with a whole ─ of the rules above and below. A
// caret at 3 stands in the middle of such a unit and ends up at 4.
TEST(ShortVerticalRule, OverwrittenTextIsReportedAndTheCaretMovesToTheRule) {
    struct Case {
        const char* name;
        std::string row;
        int caret;
        // The middle row after the command; the rules above and below come out alike in each case.
        std::string drawn;
        int caretAfter;
        bool overwritten;
    };
    // In the first case 中 fills columns 3 and 4. The rule needs column 4, so the character cannot
    // survive, and a blank at 3 keeps the rest of the row in place.
    const std::vector<Case> cases = {
        // A Chinese character straddling column 4 becomes a blank in front of the rule.
        {"straddling", "│ 中     │", 3, "│  │    │", 4, true},
        // A single byte goes with the next one.
        {"two letters", "│  ab    │", 4, "│  │    │", 4, true},
        // Blanks are no loss.
        {"blanks", "│        │", 3, "│  │    │", 4, false},
        // A double-byte character on the column is replaced exactly.
        {"hanzi", "│  中    │", 4, "│  │    │", 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CZOLTDoc doc;
        SetTable(doc, {"┌────┐", c.row, "└────┘"});
        theStatusMessage.clear();
        EXPECT_EQ(Vertical(doc, 1, c.caret, 0), c.caretAfter);
        EXPECT_EQ(Table(doc), Joined({"┌─┬──┐", c.drawn, "└─┴──┘"}));
        EXPECT_EQ(StatusUtf8(), c.overwritten ? kOverwritten : "");
    }
}

// Code characters take bytes in the line but no display column: this row has 14 bytes under a rule
// of 12. Display column 4 is thus byte 6, behind the code pair.
TEST(ShortVerticalRule, CodeCharactersAtTheColumnStayInFront) {
    CZOLTDoc doc;
    const std::string bar = Utf8ToGbk("│");
    // Given as GBK bytes, because a second byte of 0x21 lies below the range GBK uses for its
    // characters, so no UTF-8 literal would convert to this pair.
    doctest::SetLines(doc, {Utf8ToGbk("┌────┐"), bar + "  \x81\x21  ab  " + bar, Utf8ToGbk("└────┘")});
    theStatusMessage.clear();
    const int caret = Vertical(doc, 1, 4, 0);
    // A stored line has one byte in front of its text, which substr(1) skips. The rule has
    // replaced the two blanks behind the code pair, so "ab" is untouched and nothing is reported.
    EXPECT_EQ(std::string(doc.Lines().GetAt(1)).substr(1), bar + "  \x81\x21" + bar + "ab  " + bar);
    EXPECT_EQ(caret, 6);
    EXPECT_EQ(theStatusMessage, "");
}

TEST(ShortVerticalRule, DrawsNothingWithoutRulesOnBothSides) {
    const std::vector<std::vector<std::string>> tables = {
        {"plain text", "more text"},
        // Only a rule above, and the caret on plain text.
        {"┌────┐", "   text"},
        {"   text", "└────┘"},
    };
    for (const auto& lines : tables) {
        CZOLTDoc doc;
        SetTable(doc, lines);
        const int caretLine = lines[0][0] == ' ' ? 0 : 1;
        // Starts at the opposite of the expected value, so a 0 afterwards must have come from the
        // command.
        int done = 1;
        Vertical(doc, caretLine, 4, 0, &done);
        EXPECT_EQ(done, 0);
        EXPECT_EQ(Table(doc), Joined(lines));
    }
    CZOLTDoc doc;
    SetTable(doc, kOneCell);
    int column = 0;
    EXPECT_EQ(ToggleShortVerticalRule(doc, 7, column, 0), 0);
}

TEST(ShortVerticalRule, OnARuleLineWithOnlyOneRuleAboveItDrawsFromTheRuleLine) {
    CZOLTDoc doc;
    SetTable(doc, {"┌────┐", "│        │", "├────┤", "   text"});
    // The caret's own rule line serves as the lower end. It gains an upper arm and becomes ┴ at
    // column 4, while the plain text below it gets no rule.
    Vertical(doc, 2, 4, 0);
    EXPECT_EQ(Table(doc), Joined({"┌─┬──┐", "│  │    │", "├─┴──┤", "   text"}));
}

// With the caret inside a cell the rule spans that cell alone, from the vertical at 0 to the one
// at 6. Both verticals turn into junctions, and go back to │ when the rule is erased.
TEST(ShortHorizontalRule, ThreePressesInACellRowDrawThinThenThickThenErase) {
    CZOLTDoc doc;
    const std::vector<std::string> table = {"┌──┬──┐", "│ab  │    │", "│    │    │", "└──┴──┘"};
    SetTable(doc, table);
    const std::vector<std::vector<std::string>> steps = {
        {"┌──┬──┐", "│ab  │    │", "├──┤    │", "└──┴──┘"},
        {"┌──┬──┐", "│ab  │    │", "┝━━┥    │", "└──┴──┘"},
        table,
    };
    for (int press = 0; press < 3; ++press) {
        SCOPED_TRACE(press);
        theStatusMessage.clear();
        int done = 0;
        Horizontal(doc, 2, 4, press, &done);
        EXPECT_EQ(done, 1);
        EXPECT_EQ(Table(doc), Joined(steps[static_cast<std::size_t>(press)]));
        EXPECT_EQ(theStatusMessage, "");
    }
}

TEST(ShortHorizontalRule, OnAVerticalRuleCrossesItAndOverwrittenTextIsReported) {
    CZOLTDoc doc;
    SetTable(doc, {"┌──┬──┐", "│ab  │    │", "└──┴──┘"});
    theStatusMessage.clear();
    // Column 6 is the middle vertical itself, so the rule runs through the cells on both sides,
    // from 0 to 12. That covers "ab", hence the message.
    Horizontal(doc, 1, 6, 0);
    EXPECT_EQ(Table(doc), Joined({"┌──┬──┐", "├──┼──┤", "└──┴──┘"}));
    EXPECT_EQ(StatusUtf8(), kOverwritten);
}

TEST(ShortHorizontalRule, ReweightsOnlyTheSegmentUpToTheNextJunction) {
    CZOLTDoc doc;
    SetTable(doc, {"┌──┬──┐", "│    │    │", "├──┼──┤", "│    │    │", "└──┴──┘"});
    // Column 8 is the first ─ right of the crossing at 6. Style 0 makes the thin piece from 6 to
    // 12 thick, so ┼ becomes ┾ with a thick right arm alone.
    Horizontal(doc, 2, 8, 0);
    EXPECT_EQ(Table(doc), Joined({"┌──┬──┐", "│    │    │", "├──┾━━┥", "│    │    │", "└──┴──┘"}));
}

TEST(ShortHorizontalRule, DoesNothingWithoutABoxCharacterAtOrAfterTheCaret) {
    const std::vector<std::vector<std::string>> tables = {
        {"plain text"},
        {"│ab  │  text"},
        {"   text │"},
    };
    // One caret per table: in plain text, behind the last vertical, and in front of the only
    // vertical. The last shows that a box character to the right is not enough without one to the
    // left.
    const std::vector<int> carets = {2, 10, 2};
    for (std::size_t i = 0; i < tables.size(); ++i) {
        CZOLTDoc doc;
        SetTable(doc, tables[i]);
        int done = 1;
        Horizontal(doc, 0, carets[i], 0, &done);
        EXPECT_EQ(done, 0) << i;
        EXPECT_EQ(Table(doc), Joined(tables[i])) << i;
    }
}

// Both columns are inclusive: 2 to 9 is the whole inside of a 12-column row. A draw leaves the
// document without a block, so one has to be set before each BlockDraw.
void SetBlock(CZOLTDoc& doc, std::int8_t type, int startLine, int lineCount, int startColumn, int endColumn) {
    doc.SetBlock(doctest::Block(type, startLine, lineCount, startColumn, endColumn));
}

// Draws from the current block as one command and returns what kind of drawing was made. Pass line
// and column together or not at all: column is written whenever line is not null.
int BlockDraw(CZOLTDoc& doc, int style, int slash = 0, int reverse = 0, int* line = nullptr,
              int* column = nullptr) {
    int result = -1;
    int l = 0;
    int c = 0;
    tabletest::RunCommand(doc, [&] { result = DrawRulesFromBlock(doc, l, c, style, slash, reverse); });
    if (line != nullptr) {
        *line = l;
        *column = c;
    }
    return result;
}

const std::vector<std::string> kTwoRows = {"┌────┐", "│        │", "│        │", "└────┘"};

TEST(BlockRules, AOneLineBlockCyclesEachPositionThroughNoneThinThickNone) {
    CZOLTDoc doc;
    SetTable(doc, kTwoRows);
    // The row expected after each pass over the same block: blank to thin, thin to thick, thick to
    // blank, then thin again.
    const std::vector<std::string> rows = {"│────│", "│━━━━│", "│        │", "│────│"};
    for (const std::string& row : rows) {
        SCOPED_TRACE(row);
        SetBlock(doc, BLOCK_RECT, 1, 1, 2, 9);
        EXPECT_EQ(BlockDraw(doc, kRuleCycle), kDrewHorizontalRule);
        EXPECT_EQ(Table(doc), Joined({kTwoRows[0], row, kTwoRows[2], kTwoRows[3]}));
        EXPECT_EQ(doc.Block().type, BLOCK_NONE);
    }
}

TEST(BlockRules, ABlockOverTheVerticalsJoinsThemAndTheToolsForceOrErase) {
    CZOLTDoc doc;
    SetTable(doc, kTwoRows);
    // Columns 0 to 11 take in both verticals, so they become junctions with the new rule. In the
    // cycling test the block stops inside them and they stay │.
    SetBlock(doc, BLOCK_RECT, 1, 1, 0, 11);
    EXPECT_EQ(BlockDraw(doc, kRuleThick), kDrewHorizontalRule);
    EXPECT_EQ(Table(doc), Joined({kTwoRows[0], "┝━━━━┥", kTwoRows[2], kTwoRows[3]}));
    SetBlock(doc, BLOCK_RECT, 1, 1, 0, 11);
    // A fixed style sets the weight whatever stands there; under kRuleCycle a thick rule would
    // have been erased instead.
    EXPECT_EQ(BlockDraw(doc, kRuleThin), kDrewHorizontalRule);
    EXPECT_EQ(Table(doc), Joined({kTwoRows[0], "├────┤", kTwoRows[2], kTwoRows[3]}));
    SetBlock(doc, BLOCK_RECT, 1, 1, 2, 9);
    EXPECT_EQ(BlockDraw(doc, kRuleErase), kDrewHorizontalRule);
    // The block covers just the inside, so the junctions at both ends lie outside it and keep
    // their arms although the rule between them is gone.
    EXPECT_EQ(Table(doc), Joined({kTwoRows[0], "├        ┤", kTwoRows[2], kTwoRows[3]}));
}

TEST(BlockRules, ANarrowBlockDrawsAVerticalRuleAndTooShortBlocksNothing) {
    CZOLTDoc doc;
    SetTable(doc, kTwoRows);
    SetBlock(doc, BLOCK_RECT, 0, 4, 4, 4);
    EXPECT_EQ(BlockDraw(doc, kRuleCycle), kDrewVerticalRule);
    EXPECT_EQ(Table(doc), Joined({"┌─┬──┐", "│  │    │", "│  │    │", "└─┴──┘"}));
    // Two columns are too short for a horizontal rule; no block, or another kind, draws nothing.
    SetBlock(doc, BLOCK_RECT, 1, 1, 2, 3);
    EXPECT_EQ(BlockDraw(doc, kRuleCycle), kDrewNothing);
    SetBlock(doc, BLOCK_LINE, 1, 2, 0, 0);
    EXPECT_EQ(BlockDraw(doc, kRuleCycle), kDrewNothing);
    SetBlock(doc, BLOCK_RECT, 1, 0, 2, 9);
    EXPECT_EQ(BlockDraw(doc, kRuleCycle), kDrewNothing);
    EXPECT_EQ(doc.Block().type, BLOCK_NONE);
}

TEST(BlockRules, AVerticalRuleBelowTheTextAddsTheMissingLines) {
    CZOLTDoc doc;
    SetTable(doc, {"ab"});
    // The block reaches two lines past the one-line document. Those lines are added, and each line
    // is filled with blanks up to column 4 so that the rule stands straight.
    SetBlock(doc, BLOCK_RECT, 0, 3, 4, 4);
    EXPECT_EQ(BlockDraw(doc, kRuleThin), kDrewVerticalRule);
    EXPECT_EQ(Table(doc), Joined({"ab  │", "    │", "    │"}));
}

TEST(BlockRules, ASlashCommandGoesInAtTheCornerAndTheSameBlockTakesItOut) {
    // Seven characters, each stored as a pair: its ASCII code plus 0x80, then 0x29. The digit 2 is
    // 0x32 and gives 0xB2 0x29, so the command takes 14 bytes.
    const std::string command = "\xDE\x29\xDC\x29\xA8\x29\xB2\x29\xAC\x29\xB5\x29\xA9\x29";  // ^\\(2,5)
    CZOLTDoc doc;
    doctest::SetLines(doc, {"abcdefghijkl", "abcdefghijkl", "abcdefghijkl"});
    SetBlock(doc, BLOCK_RECT, 0, 3, 0, 10);
    int line = -1;
    int column = -1;
    EXPECT_EQ(BlockDraw(doc, kRuleCycle, 0, 0, &line, &column), kDrewSlashCommand);
    EXPECT_EQ(doctest::Dump(doc), command + "abcdefghijkl|abcdefghijkl|abcdefghijkl");
    EXPECT_EQ(line, 0);
    EXPECT_EQ(column, 0);
    // The same block marked again: it starts behind the command now.
    SetBlock(doc, BLOCK_RECT, 0, 3, static_cast<int>(command.size()), 10);
    EXPECT_EQ(BlockDraw(doc, kRuleCycle, 0, 0, &line, &column), kDrewSlashCommand);
    EXPECT_EQ(doctest::Dump(doc), "abcdefghijkl|abcdefghijkl|abcdefghijkl");
    // The block started at column 14, right behind the command's 14 bytes; with those gone the
    // caret is back at 0.
    EXPECT_EQ(column, 0);
}

// The command holds rows, then columns in double-width units. Two lines from column 8 to 2 give 1
// and (2 - 8) / 2 = -3; columns 2 to 9 give 7 / 2, cut to 3. The slash flag lets a single line or
// column give a slash instead of a rule, and reverse negates the rows.
TEST(BlockRules, SlashRowsAndColumnsFollowTheBlocksShapeAndFlags) {
    struct Case {
        const char* name;
        int lineCount;
        int start;
        int end;
        int slash;
        int reverse;
        std::string command;
    };
    const std::vector<Case> cases = {
        {"reverse", 3, 0, 10, 0, 1, "^\\(-2,5)"},
        {"end left of start", 2, 8, 2, 0, 0, "^\\(1,-3)"},
        {"one line with the slash flag", 1, 2, 9, 1, 0, "^\\(0,3)"},
        {"one column with the slash flag", 2, 4, 4, 1, 0, "^\\(1,0)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CZOLTDoc doc;
        doctest::SetLines(doc, {"abcdefghijkl", "abcdefghijkl", "abcdefghijkl"});
        SetBlock(doc, BLOCK_RECT, 0, c.lineCount, c.start, c.end);
        EXPECT_EQ(BlockDraw(doc, kRuleThin, c.slash, c.reverse), kDrewSlashCommand);
        std::string pairs = c.command;
        ToHalfWidthPairs(pairs);
        const std::string first = "abcdefghijkl";
        // The command goes in where the block starts, even if its end lies further left: the block
        // from 8 to 2 gets it at 8. On a single line the smaller column counts.
        const int at = std::min(c.start, c.lineCount == 1 ? c.end : c.start);
        EXPECT_EQ(std::string(doc.Lines().GetAt(0)).substr(1),
                  first.substr(0, static_cast<std::size_t>(at)) + pairs +
                      first.substr(static_cast<std::size_t>(at)));
    }
}

TEST(BlockRules, RuleLinesGoBetweenAdjacentRowsOfATemporaryBlockOnly) {
    CZOLTDoc doc;
    SetTable(doc, {"┌──┬──┐", "│ab  │cd  │", "│    │    │", "│ef  │    │", "├──┼──┤", "│gh  │    │",
                   "└──┴──┘"});
    SetBlock(doc, BLOCK_TEMP, 0, 7, 0, 0);
    tabletest::RunCommand(doc, [&] { InsertRulesInBlock(doc); });
    // Two rule lines are added, around the empty row, making nine lines of seven. None goes beside
    // a line that is already a rule, so "ef" and "gh" keep the single one between them.
    EXPECT_EQ(Table(doc), Joined({"┌──┬──┐", "│ab  │cd  │", "├──┼──┤", "│    │    │", "├──┼──┤",
                                  "│ef  │    │", "├──┼──┤", "│gh  │    │", "└──┴──┘"}));
    EXPECT_EQ(doc.Block().type, BLOCK_NONE);
}

const std::vector<std::string> kGrid = {"┌──┬──┐", "│    │    │", "├──┼──┤", "│    │    │", "└──┴──┘"};

// Puts all eight fields into one string, so a single comparison covers them and a failure prints
// the whole extent.
std::string Extent(const RuleExtent& e) {
    return std::to_string(e.topLine) + "-" + std::to_string(e.bottomLine) + " cols " + std::to_string(e.leftColumn) +
           ".." + std::to_string(e.rightColumn) + " lines " + std::to_string(e.linesAbove) + "/" +
           std::to_string(e.linesBelow) + " room " + std::to_string(e.columnsLeft) + "/" +
           std::to_string(e.columnsRight);
}

TEST(RuleDrag, TheExtentOfARulePieceAndItsRefusals) {
    struct Case {
        const char* name;
        std::vector<std::string> table;
        int line;
        int column;
        int whole;
        int result;
        std::string extent;
    };
    // A refusal still fills the extent, with the caret's position and zero counts. The rule open
    // at its end keeps what was found: its left end at 0, its right still at the caret.
    const std::vector<Case> cases = {
        {"vertical, whole", kGrid, 1, 6, 1, kExtentFound, "0-4 cols 6..6 lines 0/0 room 4/4"},
        {"vertical, to the junctions", kGrid, 1, 6, 0, kExtentFound, "0-2 cols 6..6 lines 0/0 room 4/4"},
        {"horizontal, whole", kGrid, 2, 4, 1, kExtentFound, "2-2 cols 0..12 lines 1/1 room 0/0"},
        {"horizontal, to the junctions", kGrid, 2, 8, 0, kExtentFound, "2-2 cols 6..12 lines 1/1 room 0/0"},
        {"a blank", kGrid, 1, 2, 1, kExtentNoRule, "1-1 cols 2..2 lines 0/0 room 0/0"},
        {"a second byte", kGrid, 2, 5, 1, kExtentNoRule, "2-2 cols 5..5 lines 0/0 room 0/0"},
        {"past the text", kGrid, 1, 40, 1, kExtentNoRule, "1-1 cols 40..40 lines 0/0 room 0/0"},
        {"a lone vertical", {"ab│cd"}, 0, 2, 1, kExtentNothingToDrag, "0-0 cols 2..2 lines 0/0 room 0/0"},
        {"a broken rule", {"├─x──┤"}, 0, 5, 0, kExtentBrokenRule, "0-0 cols 5..5 lines 0/0 room 0/0"},
        {"a whole rule open at its end", {"├────"}, 0, 2, 1, kExtentBrokenRule, "0-0 cols 0..2 lines 0/0 room 0/0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CZOLTDoc doc;
        SetTable(doc, c.table);
        RuleExtent extent;
        EXPECT_EQ(GetTableCellExtent(doc, c.line, c.column, c.whole, extent), c.result);
        EXPECT_EQ(Extent(extent), c.extent);
    }
}

TEST(RuleDrag, ARoomCountStopsAtFortyColumns) {
    CZOLTDoc doc;
    const std::string wide(60, ' ');
    SetTable(doc, {"┬", "│" + wide + "│", "┴"});
    RuleExtent extent;
    ASSERT_EQ(GetTableCellExtent(doc, 1, 0, 1, extent), kExtentFound);
    // 60 blanks lie between the two verticals, but the count is capped at 40; the second table
    // checks the same cap on the left.
    EXPECT_EQ(extent.columnsRight, 40);
    SetTable(doc, {wide + "┬", wide + "│", wide + "┴"});
    ASSERT_EQ(GetTableCellExtent(doc, 1, 60, 1, extent), kExtentFound);
    EXPECT_EQ(extent.columnsLeft, 40);
}

TEST(RuleDrag, MovingRulesWidensNarrowsAndAddsOrRemovesLines) {
    CZOLTDoc doc;
    SetTable(doc, kGrid);
    // The sideways distance counts double-width units: 3 moves the rule 6 columns, from 6 to 12.
    // The right cell keeps its width, so the table as a whole grows.
    tabletest::RunCommand(doc, [&] { MoveTableRule(doc, 1, 6, 3, 0); });
    EXPECT_EQ(Table(doc), Joined({"┌─────┬──┐", "│          │    │", "├─────┼──┤", "│          │    │",
                                  "└─────┴──┘"}));
    tabletest::RunCommand(doc, [&] { MoveTableRule(doc, 1, 12, -2, 0); });
    EXPECT_EQ(Table(doc), Joined({"┌───┬──┐", "│      │    │", "├───┼──┤", "│      │    │", "└───┴──┘"}));
    tabletest::RunCommand(doc, [&] { MoveTableRule(doc, 2, 4, 0, 2); });
    EXPECT_EQ(Table(doc), Joined({"┌───┬──┐", "│      │    │", "│      │    │", "│      │    │", "├───┼──┤",
                                  "│      │    │", "└───┴──┘"}));
    // Up by five: every empty row above goes, up to the top rule.
    tabletest::RunCommand(doc, [&] { MoveTableRule(doc, 4, 4, 0, -5); });
    // Just three empty rows lay above the rule, so three of the five steps are carried out: seven
    // lines become four, and the rule stops right under the top one.
    const std::string moved = Joined({"┌───┬──┐", "├───┼──┤", "│      │    │", "└───┴──┘"});
    EXPECT_EQ(Table(doc), moved);
    // Nothing off a rule character.
    tabletest::RunCommand(doc, [&] { MoveTableRule(doc, 2, 2, 3, 3); });
    EXPECT_EQ(Table(doc), moved);
}

}  // namespace
