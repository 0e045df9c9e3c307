// The block commands: insertion by kind, overlay, copy and move of the document's block, and their refusals.

#include <gtest/gtest.h>

#include "document/block_buffer.h"
#include "document/status_message.h"
#include "table_test_support.h"

using doctest::Block;
using tabletest::RunCommand;
using tabletest::SetBuffer;
using tabletest::SetTable;
using tabletest::Table;

// Each kind of buffer goes in differently: lines as whole lines below the caret line, a rectangle
// as columns pushed into consecutive lines, characters as running text split at the caret. Only
// the character cases move the caret, to the end of what was inserted.
TEST(InsertBlock, FromTheBufferByKind) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        int kind;
        std::vector<std::string> buffer;
        int typeset;
        int line;
        int column;
        // In these cases the result is 2 when the text went into a table cell and 1 otherwise.
        int result;
        std::string expected;
        int caretLine;
        int caretColumn;
    };
    // In a cell with typesetting off the width stays fixed. XY at column 3 of "abcd" gives "aXYb",
    // and "cd" no longer fits. Three lines are joined with blanks, so "ab cd " takes all six
    // columns, "ef" finds no room, and the caret stops at column 7, the last one inside the cell.
    // With typesetting on, XY uses up two of the blanks after "ab" and the rule stays in place.
    const std::vector<Case> cases = {
        {"lines go in after the caret line",
         {"a", "b"},
         kBufferLines,
         {"S:x", "y"},
         0,
         0,
         0,
         1,
         "a\nS:x\ny\nb\n",
         0,
         0},
        {"a rectangle onto a short line is padded",
         {"abcdef", "x"},
         kBufferRectangle,
         {"12", "34"},
         0,
         0,
         4,
         1,
         "abcd12ef\nx   34\n",
         0,
         4},
        {"a rectangle below the last line",
         {"abcdef"},
         kBufferRectangle,
         {"12", "34"},
         0,
         0,
         2,
         1,
         "ab12cdef\n  34\n",
         0,
         2},
        {"one line of characters at the caret",
         {"abcd"},
         kBufferCharacters,
         {"XY"},
         0,
         0,
         2,
         1,
         "abXYcd\n",
         0,
         4},
        {"three lines of characters in the middle of a line",
         {"abcXYZ"},
         kBufferCharacters,
         {"S:one", "S:two", "three"},
         0,
         0,
         3,
         1,
         "S:abcone\nS:two\nthreeXYZ\n",
         2,
         5},
        {"a full cell with typesetting off keeps its width",
         {"┃abcd│x ┃"},
         kBufferCharacters,
         {"XY"},
         0,
         0,
         3,
         2,
         "┃aXYb│x ┃\n",
         0,
         5},
        {"joined lines into a cell with typesetting off",
         {"┃      │x ┃"},
         kBufferCharacters,
         {"S:ab", "cd", "ef"},
         0,
         0,
         2,
         2,
         "┃ab cd │x ┃\n",
         0,
         7},
        {"into the blanks of a cell with typesetting on",
         {"┃ab    │x ┃"},
         kBufferCharacters,
         {"XY"},
         1,
         0,
         4,
         2,
         "┃abXY  │x ┃\n",
         0,
         6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CZOLTDoc doc;
        SetTable(doc, c.lines);
        doc.SetTypesetMode(static_cast<std::uint8_t>(c.typeset));
        doc.SetAutoReformMode(0);
        SetBuffer(c.kind, c.buffer);
        // InsertBlock takes the caret by reference and writes the new position back, so each case
        // works on its own copies.
        int line = c.line;
        int column = c.column;
        int result = -1;
        RunCommand(doc, [&] { result = doc.InsertBlock(line, column, BlockSource::Buffer, true); });
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(Table(doc), c.expected);
        EXPECT_EQ(line, c.caretLine);
        EXPECT_EQ(column, c.caretColumn);
    }
}

TEST(InsertBlock, AnEmptySourceInsertsNothing) {
    CZOLTDoc doc;
    SetTable(doc, {"abc"});
    // The buffer and its kind are globals that outlive a test, so both are reset here; the new
    // document has no block of its own either.
    theBlockBuffer.clear();
    theBlockBufferType = kBufferEmpty;
    int line = 0;
    int column = 1;
    EXPECT_EQ(doc.InsertBlock(line, column, BlockSource::Buffer, true), 0);
    EXPECT_EQ(doc.InsertBlock(line, column, BlockSource::Own, true), 0);
    EXPECT_EQ(Table(doc), "abc\n");
}

TEST(OverlayBlock, OverTheTextFromTheCaretDown) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        int kind;
        std::vector<std::string> buffer;
        int column;
        std::string expected;
        // The last column overlaid, counted inclusively: two columns from column 2 end at 3.
        int last;
    };
    // The rule text asked for at column 1 starts at the even column 2, in step with the rules
    // above and below. It covers "cdef", and the skipped "b" becomes a blank. In the last case
    // "xy" covers only the first half of "中", so the other half is blanked too and the last column
    // is 2, not 1.
    const std::vector<Case> cases = {
        {"a rectangle over text and past the end",
         {"abcdef", "xy"},
         kBufferRectangle,
         {"12", "34"},
         2,
         "ab12ef\nxy34\n",
         3},
        {"a rule text at an odd column moves onto the grid",
         {"  │", "abcdefgh", "  │"},
         kBufferCharacters,
         {"┼─"},
         1,
         "  │\na ┼─gh\n  │\n",
         5},
        {"a character cut at the end is taken whole",
         {"a中文b"},
         kBufferCharacters,
         {"xy"},
         0,
         "xy 文b\n",
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CZOLTDoc doc;
        SetTable(doc, c.lines);
        SetBuffer(c.kind, c.buffer);
        const int line = c.kind == kBufferRectangle ? 0 : 1 % static_cast<int>(c.lines.size());
        int last = -1;
        int result = -1;
        RunCommand(doc, [&] { result = doc.OverlayBlock(line, c.column, BlockSource::Buffer, last); });
        EXPECT_EQ(result, 1);
        EXPECT_EQ(Table(doc), c.expected);
        EXPECT_EQ(last, c.last);
    }
    CZOLTDoc doc;
    SetTable(doc, {"abc"});
    SetBuffer(kBufferLines, {"x"});
    int last = 0;
    EXPECT_EQ(doc.OverlayBlock(0, 0, BlockSource::Buffer, last), 0) << "lines cannot be overlaid";
}

TEST(CopyBlock, LineBlocksIntoThemselvesAndElsewhere) {
    CZOLTDoc doc;
    SetTable(doc, {"a", "b", "c", "d"});
    doc.SetBlock(Block(BLOCK_LINE, 1, 2, 0, 0));
    int line = 1;
    int column = 0;
    RunCommand(doc, [&] { EXPECT_EQ(doc.CopyBlock(line, column), 1); });
    EXPECT_EQ(Table(doc), "a\nb\nb\nc\nc\nd\n");
    EXPECT_EQ(doctest::DumpBlock(doc.Block()), "type 1 lines 2+2 cols 0..0") << "the copy becomes the block";
    line = 5;
    RunCommand(doc, [&] { EXPECT_EQ(doc.CopyBlock(line, column), 1); });
    EXPECT_EQ(Table(doc), "a\nb\nb\nc\nc\nd\nb\nc\n");
    EXPECT_EQ(doctest::DumpBlock(doc.Block()), "type 1 lines 2+2 cols 0..0") << "the block stays";
}

TEST(MoveBlock, LineBlocksAndTheirRefusal) {
    CZOLTDoc doc;
    SetTable(doc, {"a", "b", "c", "d", "e"});
    doc.SetBlock(Block(BLOCK_LINE, 2, 2, 0, 0));
    // The target is the line just above the block, and lines go in below the caret line, so the
    // move would change nothing and is refused with a message.
    int line = 1;
    int column = 0;
    theStatusMessage.clear();
    doc.BeginUndoGroup(1, 0);
    EXPECT_EQ(doc.MoveBlock(line, column), 0);
    doc.EndUndoGroup(1, 0);
    // The status message is held in GBK, while this source file is UTF-8.
    EXPECT_EQ(GbkToUtf8(theStatusMessage), "无意义的行块移动");
    EXPECT_EQ(Table(doc), "a\nb\nc\nd\ne\n");
    doc.SetBlock(Block(BLOCK_LINE, 1, 2, 0, 0));
    line = 3;
    RunCommand(doc, [&] { EXPECT_EQ(doc.MoveBlock(line, column), 1); });
    EXPECT_EQ(Table(doc), "a\nd\nb\nc\ne\n");
    EXPECT_EQ(doctest::DumpBlock(doc.Block()), "type 1 lines 2+2 cols 0..0");
    line = 0;
    RunCommand(doc, [&] { EXPECT_EQ(doc.MoveBlock(line, column), 1); });
    EXPECT_EQ(Table(doc), "a\nb\nc\nd\ne\n");
}

TEST(MoveLine, UndoPutsTheOrderBack) {
    CZOLTDoc doc;
    SetTable(doc, {"0", "1", "2", "3", "4", "5", "6"});
    RunCommand(doc, [&] { doc.MoveLine(5, 2); });
    EXPECT_EQ(Table(doc), "0\n1\n5\n2\n3\n4\n6\n");
}

TEST(MoveBlock, Refusals) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        BlockState block;
        int typeset;
        int line;
        int column;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"a rectangle onto lines it overlaps",
         {"abcd", "efgh", "ijkl"},
         Block(BLOCK_RECT, 0, 2, 1, 2),
         0,
         1,
         0,
         "源与目标交错! 不能移动矩形块"},
        {"a rectangle into its own columns",
         {"abcd", "efgh"},
         Block(BLOCK_RECT, 0, 2, 1, 2),
         0,
         0,
         2,
         "无意义的矩形块移动"},
        {"a character block into itself",
         {"abcd", "efgh"},
         Block(BLOCK_CHAR, 0, 2, 1, 2),
         0,
         1,
         0,
         "无意义的字符块移动"},
        {"into a cell with typesetting off",
         {"abcd", "┃ab  ┃"},
         Block(BLOCK_CHAR, 0, 1, 0, 2),
         0,
         1,
         3,
         "非排版状态无法正常执行的字符块移动"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CZOLTDoc doc;
        SetTable(doc, c.lines);
        doc.SetBlock(c.block);
        doc.SetTypesetMode(static_cast<std::uint8_t>(c.typeset));
        const std::string before = Table(doc);
        int line = c.line;
        int column = c.column;
        doc.BeginUndoGroup(line, column);
        // Cleared just before the call, so the text compared below can only come from this
        // refusal.
        theStatusMessage.clear();
        EXPECT_EQ(doc.MoveBlock(line, column), 0);
        doc.EndUndoGroup(line, column);
        EXPECT_EQ(GbkToUtf8(theStatusMessage), c.message);
        EXPECT_EQ(Table(doc), before);
    }
}

TEST(MoveBlock, RectanglesAndCharacters) {
    CZOLTDoc doc;
    SetTable(doc, {"abcd", "efgh", "ijkl", "mnop"});
    doc.SetBlock(Block(BLOCK_RECT, 0, 2, 1, 2));
    int line = 2;
    int column = 0;
    RunCommand(doc, [&] { EXPECT_EQ(doc.MoveBlock(line, column), 1); });
    EXPECT_EQ(Table(doc), "ad\neh\nbcijkl\nfgmnop\n");
    EXPECT_EQ(doctest::DumpBlock(doc.Block()), "type 2 lines 2+2 cols 0..1");
    doc.SetBlock(Block(BLOCK_CHAR, 2, 1, 0, 2));
    line = 0;
    column = 1;
    RunCommand(doc, [&] { EXPECT_EQ(doc.MoveBlock(line, column), 1); });
    EXPECT_EQ(Table(doc), "abcd\neh\nijkl\nfgmnop\n");
    // The end column of a character block is exclusive, so two characters at column 1 give 1..3,
    // whereas the rectangle above gives 0..1 for the same width.
    EXPECT_EQ(doctest::DumpBlock(doc.Block()), "type 3 lines 0+1 cols 1..3");
}

TEST(OverlayCopyBlock, ARectangleOverLinesItOverlaps) {
    CZOLTDoc doc;
    SetTable(doc, {"abcd", "efgh", "ijkl"});
    doc.SetBlock(Block(BLOCK_RECT, 0, 2, 0, 1));
    RunCommand(doc, [&] { EXPECT_EQ(doc.OverlayCopyBlock(1, 2), 1); });
    EXPECT_EQ(Table(doc), "abcd\nefab\nijef\n");
    EXPECT_EQ(doctest::DumpBlock(doc.Block()), "type 2 lines 1+2 cols 2..3");
    doc.SetBlock(Block(BLOCK_CHAR, 0, 1, 0, 1));
    EXPECT_EQ(doc.OverlayCopyBlock(1, 0), 0) << "a character block";
}

TEST(OverlayMoveBlock, TheSourceIsBlanked) {
    CZOLTDoc doc;
    SetTable(doc, {"abcd", "efgh", "ijkl"});
    doc.SetBlock(Block(BLOCK_RECT, 0, 1, 0, 1));
    RunCommand(doc, [&] { EXPECT_EQ(doc.OverlayMoveBlock(2, 2), 1); });
    EXPECT_EQ(Table(doc), "  cd\nefgh\nijab\n");
    EXPECT_EQ(doctest::DumpBlock(doc.Block()), "type 2 lines 2+1 cols 2..3");
}
