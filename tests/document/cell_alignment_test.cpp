// Aligning cell data and plain lines: every mode, per cell, per cell of a rectangle block, per line.

#include <gtest/gtest.h>

#include "table_test_support.h"

using tabletest::RunCommand;
using tabletest::SetTable;
using tabletest::Table;

namespace {

// Each row has its cells at bytes 2 to 9 and 12 to 19, eight wide, with the text placed
// differently in the two rows so that an alignment shows.
const std::vector<std::string> kTable = {
    "┏━━━━┯━━━━┓",
    "┃ab      │中文    ┃",
    "┃  cd    │  中文  ┃",
    "┗━━━━┷━━━━┛",
};

}  // namespace

TEST(AlignBlockData, EveryModeOnOneCell) {
    struct Case {
        const char* name;
        int line;
        int caret;
        int mode;
        std::string row;
    };
    // Centring "ab" splits the six free blanks into three and three. Mode 3 spreads 中文 over its
    // four free blanks as one, two and one, half a gap at either edge; it leaves "cd" alone
    // because that is single-byte text.
    const std::vector<Case> cases = {
        {"right", 1, 2, 0, "┃      ab│中文    ┃"},
        {"centre", 1, 2, 1, "┃   ab   │中文    ┃"},
        {"left", 2, 4, 2, "┃cd      │  中文  ┃"},
        {"spread and centre", 1, 12, 3, "┃ab      │ 中  文 ┃"},
        {"pack left", 2, 14, 4, "┃  cd    │中文    ┃"},
        {"spreading needs double-byte text only", 2, 4, 3, "┃  cd    │  中文  ┃"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CZOLTDoc doc;
        SetTable(doc, kTable);
        RunCommand(doc, [&] { doc.AlignBlockData(c.line, c.caret, c.mode); });
        EXPECT_EQ(GbkToUtf8(std::string(doc.Lines().GetAt(c.line)).substr(1)), c.row);
        // The text rows are 1 and 2, so 3 minus one gives the other.
        const std::string other = GbkToUtf8(std::string(doc.Lines().GetAt(3 - c.line)).substr(1));
        EXPECT_EQ(other, kTable[static_cast<std::size_t>(3 - c.line)]) << "the other row stays";
    }
}

TEST(AlignBlockData, RectangleBlockAlignsEveryCellItCovers) {
    CZOLTDoc doc;
    SetTable(doc, kTable);
    // Columns 2 to 14 reach into the second cell, so both cells of both rows move although the
    // caret is in the first cell only.
    doc.SetBlock(doctest::Block(BLOCK_RECT, 1, 2, 2, 14));
    RunCommand(doc, [&] { doc.AlignBlockData(1, 2, 0); });
    EXPECT_EQ(Table(doc),
              "┏━━━━┯━━━━┓\n"
              "┃      ab│    中文┃\n"
              "┃      cd│    中文┃\n"
              "┗━━━━┷━━━━┛\n");
}

TEST(AlignBlockData, LineBlockInATableAlignsTheCaretColumn) {
    CZOLTDoc doc;
    SetTable(doc, kTable);
    // The block's own columns 2 and 3 lie in the first cell, yet the caret at 12 picks the second
    // column. The "cd" cell therefore keeps its blanks, and the block ends as a line block.
    doc.SetBlock(doctest::Block(BLOCK_CHAR, 0, 4, 2, 3));
    RunCommand(doc, [&] { doc.AlignBlockData(2, 12, 2); });
    EXPECT_EQ(Table(doc),
              "┏━━━━┯━━━━┓\n"
              "┃ab      │中文    ┃\n"
              "┃  cd    │中文    ┃\n"
              "┗━━━━┷━━━━┛\n");
    EXPECT_EQ(doc.Block().type, BLOCK_LINE);
}

TEST(AlignBlockData, OneLineTemporaryBlockComesBackTemporary) {
    CZOLTDoc doc;
    SetTable(doc, kTable);
    doc.SetBlock(doctest::Block(BLOCK_TEMP, 1, 1, 2, 4));
    RunCommand(doc, [&] { doc.AlignBlockData(1, 2, 0); });
    EXPECT_EQ(GbkToUtf8(std::string(doc.Lines().GetAt(1)).substr(1)), "┃      ab│中文    ┃");
    EXPECT_EQ(doc.Block().type, BLOCK_TEMP);
}

TEST(AlignBlockData, PlainLinesWithinTheTypesettingBounds) {
    // Bounds count from 1 and include both ends. With left bound 5 there are 16 columns up to 20;
    // "abc" leaves 13 free, so 6 go in front, after the 4 outside the bound, which makes 10.
    // Spreading 中文 from bound 3 leaves 14 free, shared as 4, 6 and 4, and the last 4 are not
    // stored.
    struct Case {
        const char* name;
        int left;
        int mode;
        std::string line;
        std::string expected;
    };
    // Right bound 20.
    const std::vector<Case> cases = {
        {"right", 1, 0, "abc", "                 abc"},
        {"centre", 1, 1, "  abc", "        abc"},
        {"left", 1, 2, "     abc", "abc"},
        {"left with a left bound", 5, 2, "abc", "    abc"},
        {"centre again changes nothing", 5, 1, "          abc", "          abc"},
        {"spread with a left bound", 3, 3, "中文",
         "  " + std::string(4, ' ') + "中" + std::string(6, ' ') + "文"},
        {"pack with a left bound", 3, 4, " 中 文", "  中文"},
        {"a line with rules is left", 1, 0, "ab┃", "ab┃"},
        {"a blank line stays", 1, 1, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CZOLTDoc doc;
        SetTable(doc, {c.line, "next"});
        doc.SetLeftBound(c.left);
        doc.SetRightBound(20);
        RunCommand(doc, [&] { doc.AlignBlockData(0, 0, c.mode); });
        EXPECT_EQ(Table(doc), c.expected + "\nnext\n");
    }
}

TEST(AlignBlockData, BlockOfPlainLinesSkipsTableLines) {
    CZOLTDoc doc;
    SetTable(doc, {"ab", "┃cd┃", "ef"});
    doc.SetLeftBound(1);
    doc.SetRightBound(10);
    doc.SetBlock(doctest::Block(BLOCK_LINE, 0, 3, 0, 0));
    // The caret is on a plain line, so the bounds apply: eight blanks plus "ab" reach column 10.
    // The table line inside the block is passed over.
    RunCommand(doc, [&] { doc.AlignBlockData(2, 0, 0); });
    EXPECT_EQ(Table(doc), "        ab\n┃cd┃\n        ef\n");
}
