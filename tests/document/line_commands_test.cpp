/*
 * Checks how a CZOLTDoc classifies, splits and removes lines and shifts text inside table cells.
 * Where the resulting text matters, a test fills a document from notation strings with SetLines,
 * runs the edit inside EditAndCheckUndo and compares Dump with the expected string, in which |
 * separates lines and S: marks a line of kind 0x0D. The edited text is still in place when
 * EditAndCheckUndo returns, so Dump sees the edit and not its undo. Lengths count GBK bytes, so a
 * Chinese or box-drawing character takes two.
 */
#include <gtest/gtest.h>

#include "edit_notation.h"

using notation::Dump;
using notation::EditAndCheckUndo;
using notation::Gbk;
using notation::SetLines;

namespace {

// The sign of the length carries a second result: "│ab│" has 2 + 2 + 2 = 6 bytes and gives -6,
// while five horizontal rules give a plain 10. Seven equals signs turn negative, six do not. A
// caller that wants the byte count has to drop the sign first.
TEST(GetLineKind, KindAndSignedLength) {
    struct Case {
        const char* line;
        int kind;
        int length;
    };
    const Case cases[] = {
        {"abc", 0x0A, 3},
        {"S:abc", 0x0D, 3},
        {"^@_BEGIN", 15, 0},
        {"│ab│", 0x0A, -6},
        {"─────", 0x0A, 10},  // horizontal rules only: no table line
        {"=======", 0x0A, -7},
        {"======", 0x0A, 6},
        {"中中中中中中中", 0x0A, -14},
        {"", 0x0A, 0},
    };
    for (const Case& c : cases) {
        CZOLTDoc doc;
        SetLines(doc, {c.line});
        // Starts at 99, a value no case expects, so a call that leaves the output unset fails.
        int length = 99;
        EXPECT_EQ(doc.GetLineKind(0, length), c.kind) << c.line;
        EXPECT_EQ(length, c.length) << c.line;
    }
    CZOLTDoc doc;
    int length = 99;
    // A line past the end gives kind 15 and length 0, the same pair as the "^@_BEGIN" line, so the
    // pair alone does not tell the two apart.
    EXPECT_EQ(doc.GetLineKind(5, length), 15);
    EXPECT_EQ(length, 0);
}

// The lower line's indent is leftBound - 1 columns, plus four in mode 2: bound 4 in mode 1 gives
// 3, bound 3 in mode 2 gives 2 + 4 = 6.
TEST(SplitLine, IndentModesAndKinds) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        int typeset;
        int leftBound;
        int pos;
        int mode;
        // Goes to the upper half only. The lower half keeps the kind of the line it was cut from,
        // so S:abcd split with 0x0A ends as ab|S:cd.
        int kind;
        const char* expected;
    };
    const Case cases[] = {
        {"plain at 2", {"abcd"}, 0, 1, 2, 0, 0x0A, "ab|cd"},
        {"soft line keeps its kind below", {"S:abcd", "x"}, 0, 1, 2, 0, 0x0A, "ab|S:cd|x"},
        {"soft head", {"abcd"}, 0, 1, 2, 0, 0x0D, "S:ab|cd"},
        {"mode 1 at left bound 4", {"abcd"}, 0, 4, 2, 1, 0x0A, "ab|~~ cd"},
        {"mode 2 at left bound 1: four blanks", {"abcd"}, 0, 1, 2, 2, 0x0A, "ab|    cd"},
        {"mode 2 at left bound 3", {"abcd"}, 0, 3, 2, 2, 0x0A, "ab|~     cd"},
        {"typesetting skips blanks at the split", {"ab  cd"}, 1, 1, 2, 0, 0x0A, "ab|cd"},
        {"no typesetting keeps them", {"ab  cd"}, 0, 1, 2, 0, 0x0A, "ab|  cd"},
        {"GBK text", {"中文字"}, 0, 1, 2, 0, 0x0A, "中|文字"},
        {"end of a line with one below", {"ab", "c"}, 0, 1, 2, 0, 0x0A, "ab||c"},
        {"end of the last line adds nothing", {"ab"}, 0, 1, 2, 0, 0x0A, "ab"},
        {"beyond the end of the last line", {"ab"}, 0, 1, 9, 1, 0x0A, "ab"},
    };
    for (const Case& c : cases) {
        CZOLTDoc doc;
        SetLines(doc, c.lines);
        doc.SetTypesetMode(static_cast<std::uint8_t>(c.typeset));
        doc.SetLeftBound(c.leftBound);
        // The result is 1 even at the end of the last line, where no line is added; it says that
        // the line exists, not that the line count grew.
        EditAndCheckUndo(doc, [&] { EXPECT_EQ(doc.SplitLine(0, c.pos, c.mode, c.kind), 1); });
        EXPECT_EQ(Dump(doc), c.expected) << c.name;
    }
    CZOLTDoc doc;
    EXPECT_EQ(doc.SplitLine(3, 0, 0, 0x0A), 0);
}

TEST(SplitLine, BlockFollowsTheSplit) {
    struct Case {
        const char* name;
        BlockState before;
        int line;
        int pos;
        int mode;
        // Held as dumped text because a dropped rectangle only gets type 0 and keeps its old lines
        // and columns; the type must be checked before the other fields are used.
        std::string expected;
    };
    using doctest::Block;
    using doctest::DumpBlock;
    const Case cases[] = {
        {"char block after the split moves to the new line",
         Block(BLOCK_CHAR, 0, 1, 4, 6), 0, 2, 2, DumpBlock(Block(BLOCK_CHAR, 1, 1, 6, 8))},
        {"char block around the split grows a line",
         Block(BLOCK_CHAR, 0, 1, 1, 4), 0, 2, 0, DumpBlock(Block(BLOCK_CHAR, 0, 2, 1, 2))},
        {"char block before the split stays", Block(BLOCK_CHAR, 0, 1, 0, 2), 0, 3, 0,
         DumpBlock(Block(BLOCK_CHAR, 0, 1, 0, 2))},
        {"block below moves down", Block(BLOCK_LINE, 1, 1, 0, 0), 0, 2, 0,
         DumpBlock(Block(BLOCK_LINE, 2, 1, 0, 0))},
        {"line block split at 0 moves down", Block(BLOCK_LINE, 0, 1, 0, 0), 0, 0, 0,
         DumpBlock(Block(BLOCK_LINE, 1, 1, 0, 0))},
        {"line block split inside grows", Block(BLOCK_LINE, 0, 1, 0, 0), 0, 2, 0,
         DumpBlock(Block(BLOCK_LINE, 0, 2, 0, 0))},
        {"rectangle cut by the split is dropped", Block(BLOCK_RECT, 0, 1, 1, 3), 0, 2, 0,
         "type 0 lines 0+1 cols 1..3"},
        {"several-line char block: split of the last line before the end", Block(BLOCK_CHAR, 0, 2, 1, 4),
         1, 2, 2, DumpBlock(Block(BLOCK_CHAR, 0, 3, 1, 6))},
    };
    for (const Case& c : cases) {
        CZOLTDoc doc;
        SetLines(doc, {"abcdefgh", "ijklmnop"});
        doc.SetBlock(c.before);
        doc.SplitLine(c.line, c.pos, c.mode, 0x0A);
        EXPECT_EQ(DumpBlock(doc.Block()), c.expected) << c.name;
    }
}

// KillLine updates the line index so that a caller can repeat it down a range: after a removal the
// index stays and now names the next line, and after a refusal by one of the row modes it advances
// by one. Removing the last line, or starting beyond it, moves the index up instead.
TEST(KillLine, ModesAndRuleClasses) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        int line;
        int mode;
        int result;
        int lineAfter;
        const char* expected;
    };
    const Case cases[] = {
        {"kill a text line", {"a", "b", "c"}, 1, kKillLine, 1, 1, "a|c"},
        {"kill the last line moves up", {"a", "b"}, 1, kKillLine, 1, 0, "a"},
        {"kill the only line empties it", {"a"}, 0, kKillLine, 1, 0, ""},
        {"beyond the last moves up", {"a"}, 3, kKillLine, 0, 2, "a"},
        {"negative becomes 0", {"a"}, -2, kKillLine, 0, 0, "a"},
        {"del-empty: blank row", {"x", "│  ┃  │", "y"}, 1, kKillEmptyRow, 1, 1, "x|y"},
        {"del-empty: empty line", {"x", "", "y"}, 1, kKillEmptyRow, 1, 1, "x|y"},
        {"del-empty: letter in a cell stays", {"│ a│  │", "y"}, 0, kKillEmptyRow, 0, 1, "│ a│  │|y"},
        {"del-empty: middle rule stays", {"├──┤", "y"}, 0, kKillEmptyRow, 0, 1, "├──┤|y"},
        {"del--: middle rule goes", {"x", "├──┼──┤", "y"}, 1, kKillRuleRow, 1, 1, "x|y"},
        {"del--: top rule stays", {"┌──┬──┐", "y"}, 0, kKillRuleRow, 0, 1, "┌──┬──┐|y"},
        {"del--: bottom rule stays", {"└──┴──┘", "y"}, 0, kKillRuleRow, 0, 1, "└──┴──┘|y"},
        {"del--: a corner ┛ keeps it", {"x", "┣━━┛", "y"}, 1, kKillRuleRow, 0, 2, "x|┣━━┛|y"},
        {"del--: a blank row stays", {"│  │", "y"}, 0, kKillRuleRow, 0, 1, "│  │|y"},
        {"del--: text stays", {"ab", "y"}, 0, kKillRuleRow, 0, 1, "ab|y"},
    };
    for (const Case& c : cases) {
        CZOLTDoc doc;
        SetLines(doc, c.lines);
        int line = c.line;
        EditAndCheckUndo(doc, [&] { EXPECT_EQ(doc.KillLine(line, c.mode), c.result) << c.name; });
        EXPECT_EQ(line, c.lineAfter) << c.name;
        EXPECT_EQ(Dump(doc), c.expected) << c.name;
    }
}

TEST(KillLine, KeepsTheKilledLineForResuLine) {
    CZOLTDoc doc;
    SetLines(doc, {"a", "S:text", "b"});
    int line = 1;
    doc.KillLine(line, kKillLine);
    // The killed line is kept with its kind byte in front. The hex escape ends before "text" only
    // because t is no hex digit; a text starting with a to f would be swallowed by it.
    EXPECT_EQ(doc.KilledLine(), "\x0Dtext");
}

// A cell three text lines high: ┃....┃ with a neighbouring cell.
TEST(CellText, PushDownIntoTheFirstEmptyRowAndPullBackUp) {
    CZOLTDoc doc;
    SetLines(doc, {"┃abcd┃xy┃", "┃ef  ┃  ┃", "┃    ┃  ┃", "┗━━━━┻━━┛"});
    // The column counts from 1: 5 names the c, since the left rule fills columns 1 and 2. The
    // first empty row takes up the shift, so ef moves to row 2 and cd gets row 1.
    EditAndCheckUndo(doc, [&] { EXPECT_EQ(doc.PushCellTextDown(0, 5), 1); });
    EXPECT_EQ(Dump(doc), "┃ab  ┃xy┃|┃cd  ┃  ┃|┃ef  ┃  ┃|┗━━━━┻━━┛");
    // Pulling up overwrites the row it starts at: ab is lost, cd and ef move up and the last row
    // is blanked. The neighbouring cell keeps its xy.
    EditAndCheckUndo(doc, [&] { doc.PullCellTextUp(0, 2); });
    EXPECT_EQ(Dump(doc), "┃cd  ┃xy┃|┃ef  ┃  ┃|┃    ┃  ┃|┗━━━━┻━━┛");
}

// The code {#} takes bytes but no display column, so "{#}文" is still padded with two blanks to
// fill the four-column cell. Column 5 is the code itself, which moves down with the text behind
// it.
TEST(CellText, PushDownWithCodesAndGbk) {
    CZOLTDoc doc;
    SetLines(doc, {"│中{#}文│", "│    │", "│    │"});
    EditAndCheckUndo(doc, [&] { EXPECT_EQ(doc.PushCellTextDown(0, 5), 1); });
    EXPECT_EQ(Dump(doc), "│中  │|│{#}文  │|│    │");
}

TEST(CellText, PushDownRefusals) {
    CZOLTDoc doc;
    SetLines(doc, {"│a│bc│", "│ │  │"});
    EXPECT_EQ(doc.PushCellTextDown(0, 3), 0);  // a cell one column wide
    EXPECT_EQ(doc.PushCellTextDown(0, 99), 0);  // no cell
    EXPECT_EQ(doc.PushCellTextDown(7, 1), 0);
}

// The middle rule ends the cell, so there is no row below to take text from.
TEST(CellText, PullUpOfTheLastRowBlanksIt) {
    CZOLTDoc doc;
    SetLines(doc, {"│ab│", "├──┤"});
    EditAndCheckUndo(doc, [&] { doc.PullCellTextUp(0, 2); });
    EXPECT_EQ(Dump(doc), "│  │|├──┤");
}

}  // namespace
