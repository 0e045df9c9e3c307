// Helpers of the block commands: the killed line put back, columns below, cells at a position, what a
// character source holds and how far n characters reach.

#include <gtest/gtest.h>

#include "table_test_support.h"

using doctest::Block;
using tabletest::RunCommand;
using tabletest::SetTable;
using tabletest::Table;

TEST(RestoreKilledLine, PutsTheLineBackAndRedoGivesItAgain) {
    CZOLTDoc doc;
    SetTable(doc, {"a", "b"});
    int result = -1;
    RunCommand(doc, [&] { result = doc.RestoreKilledLine(1); });
    EXPECT_EQ(result, 0) << "nothing killed yet";
    // The first byte belongs to the stored line and is what Table shows as "S:". A hex escape
    // takes in every hex digit after it, so a text starting with a to f would need a split
    // literal.
    doc.SetKilledLine("\x0Dkilled text");
    RunCommand(doc, [&] { result = doc.RestoreKilledLine(1); });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(Table(doc), "a\nS:killed text\nb\n");
}

TEST(ColumnBelow, SameDisplayColumnFurtherDown) {
    CZOLTDoc doc;
    SetTable(doc, {"abcdef", "中文字", "x"});
    EXPECT_EQ(doc.ColumnBelow(0, 3, 1), 3);
    EXPECT_EQ(doc.ColumnBelow(0, 4, 2), 4);
    // Column 3 is the second byte of the character at 2 and 3, hence 2.
    EXPECT_EQ(doc.ColumnBelow(0, 3, 2), 2) << "back to the character's start";
    EXPECT_EQ(doc.ColumnBelow(0, 5, 3), 5) << "past the end of a line";
    EXPECT_EQ(doc.ColumnBelow(1, 4, 5), 4) << "below the document";
}

TEST(GetCellAtColumn, TheCellAroundAPosition) {
    CZOLTDoc doc;
    SetTable(doc, {"┃ab  │中文┃", "plain"});
    struct Case {
        int line;
        int pos;
        int width;
        int start;
        int length;
    };
    for (const Case& c : {Case{0, 3, 4, 2, 4}, Case{0, 10, 4, 8, 4}, Case{0, 14, 0, 14, -1},
                          Case{1, 1, 0, 1, -1}, Case{4, 0, 0, 0, -1}}) {
        SCOPED_TRACE(c.pos);
        int pos = c.pos;
        int length = -1;
        EXPECT_EQ(doc.GetCellAtColumn(c.line, pos, length), c.width);
        EXPECT_EQ(pos, c.start);
        EXPECT_EQ(length, c.length);
    }
}

TEST(BlockSources, VerticalRulesAndCharacterCounts) {
    CZOLTDoc doc;
    SetTable(doc, {"ab ┃cd", "e f", "┃gh  │ij┃", "┃kl  │mn┃"});
    doc.SetBlock(Block(BLOCK_CHAR, 0, 2, 1, 2));
    EXPECT_EQ(doc.BlockHasVerticalRules(BlockSource::Own), 1);
    EXPECT_EQ(doc.CountBlockChars(), 5) << "b ┃ c d e";
    doc.SetBlock(Block(BLOCK_CHAR, 1, 1, 0, 3));
    EXPECT_EQ(doc.BlockHasVerticalRules(BlockSource::Own), 0);
    EXPECT_EQ(doc.CountBlockChars(), 2);
    doc.SetBlock(Block(BLOCK_CHAR, 2, 2, 2, 4));
    EXPECT_EQ(doc.BlockHasVerticalRules(BlockSource::Own), 0) << "inside one table column";
    // A line block reports no vertical rules although its first line has one, and its characters
    // are not counted.
    doc.SetBlock(Block(BLOCK_LINE, 0, 2, 0, 0));
    EXPECT_EQ(doc.BlockHasVerticalRules(BlockSource::Own), 0);
    EXPECT_EQ(doc.CountBlockChars(), -1);
    // The Buffer checks read what this copy leaves, so a failed copy ends the test here.
    ASSERT_EQ(doc.CopyBlockToBuffer(), 1);
    EXPECT_EQ(doc.BlockHasVerticalRules(BlockSource::Buffer), 0) << "a line buffer";
    doc.SetBlock(Block(BLOCK_CHAR, 0, 1, 0, 6));
    ASSERT_EQ(doc.CopyBlockToBuffer(), 1);
    EXPECT_EQ(doc.BlockHasVerticalRules(BlockSource::Buffer), 1);
}

TEST(AdvanceOverChars, OverTheLinesOrDownATableColumn) {
    CZOLTDoc doc;
    SetTable(doc, {"a b中", "cd", "┃ab  │x ┃", "┃c d │y ┃", "text"});
    struct Case {
        const char* name;
        int mode;
        int n;
        int line;
        int column;
        int toLine;
        int toColumn;
    };
    // In mode 2 the walk stays in one cell column: from "a", three characters are a, b and the c
    // one row down, while the "x" of the next cell is passed by. Asking for nine ends at column 6
    // of the last table row and does not go on into "text".
    const std::vector<Case> cases = {
        {"within a line, blanks not counted", 1, 2, 0, 0, 0, 3},
        {"a double-byte character counts one", 1, 3, 0, 0, 0, 5},
        {"on into the next line", 1, 4, 0, 0, 1, 1},
        {"down the table column", 2, 3, 2, 2, 3, 3},
        {"the column ends where the cell does", 2, 9, 2, 2, 3, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int line = c.line;
        int column = c.column;
        doc.AdvanceOverChars(c.mode, c.n, line, column);
        EXPECT_EQ(line, c.toLine);
        EXPECT_EQ(column, c.toColumn);
    }
}
