/*
 * Sets a small document and a block on it, runs one delete command and compares the resulting
 * text, with "|" between lines in the dumps. Columns count bytes of the document's text, where a
 * box-drawing character takes two. Most edits go through EditAndCheckUndo, which leaves the
 * document in its edited state for the checks that follow it. The last test covers a helper that
 * counts visible characters over several lines.
 */
#include <gtest/gtest.h>

#include "edit_notation.h"

using doctest::Block;
using notation::Dump;
using notation::EditAndCheckUndo;
using notation::SetLines;

namespace {

// A grid table: three text rows of two cells between rules.
const std::vector<std::string> kGrid = {
    "┌──┬──┐",
    "│abcd│efgh│",
    "├──┼──┤",
    "│ijkl│mnop│",
    "└──┴──┘",
};

// One deletion: the block is set on the lines, line and caret go into the call, and lineAfter and
// caretAfter are what the same variables must hold afterwards.
struct CharBlockCase {
    const char* name;
    std::vector<std::string> lines;
    BlockState block;
    // In the cases with 1 the caret keeps its place in the remaining text: 5 becomes 3 when
    // columns 1 to 3 go. In those with 0 it lands on the block's start.
    int follow;
    int line;
    int caret;
    const char* expected;
    int lineAfter;
    int caretAfter;
};

TEST(DeleteCharBlock, KindsAndCarets) {
    const CharBlockCase cases[] = {
        {"one line", {"abcdef"}, Block(BLOCK_CHAR, 0, 1, 1, 3), 1, 0, 5, "adef", 0, 3},
        {"one line, caret inside", {"abcdef"}, Block(BLOCK_CHAR, 0, 1, 1, 4), 1, 0, 2, "aef", 0, 1},
        {"typing over it puts the caret at its start", {"abcdef"}, Block(BLOCK_TEMP, 0, 1, 1, 3), 0, 0, 5,
         "adef", 0, 1},
        {"three lines join into one", {"abc", "def", "ghi", "jkl"}, Block(BLOCK_CHAR, 0, 3, 1, 2), 1, 3, 1,
         "ai|jkl", 1, 1},
        {"caret on the last line follows the text", {"abc", "def", "ghi"}, Block(BLOCK_CHAR, 0, 3, 1, 1), 1,
         2, 2, "ahi", 0, 2},
        {"in a cell the text after it shifts left", {"│abcd│x│"}, Block(BLOCK_CHAR, 0, 1, 3, 4), 1, 0, 5,
         "│acd │x│", 0, 4},
        {"in a cell with only blanks after it the bytes are blanked", {"│ab  │x│"}, Block(BLOCK_CHAR, 0, 1, 3, 4),
         1, 0, 2, "│a   │x│", 0, 2},
        {"a code in the cell: bytes deleted, blanks for the width", {"│a{#}bc│x│"},
         Block(BLOCK_CHAR, 0, 1, 3, 6), 1, 0, 2, "│ac │x│", 0, 2},
        {"a table row with rule protection is blanked and keeps its rules", kGrid, Block(BLOCK_TEMP, 1, 1, 4, 10),
         0, 1, 4, "┌──┬──┐|│ab  │  gh│|├──┼──┤|│ijkl│mnop│|└──┴──┘", 1, 4},
        {"the delete command blanks the rules and repairs the junctions", kGrid, Block(BLOCK_CHAR, 1, 1, 4, 10),
         1, 1, 4, "┌─────┐|│ab      gh│|├──┬──┤|│ijkl│mnop│|└──┴──┘", 1, 4},
    };
    for (const CharBlockCase& c : cases) {
        CZOLTDoc doc;
        SetLines(doc, c.lines);
        doc.SetBlock(c.block);
        doc.SetAutoReformMode(0);
        int line = c.line;
        int caret = c.caret;
        // The call moves line and caret by reference, so both are copied from the case first.
        EditAndCheckUndo(doc, [&] { EXPECT_EQ(doc.DeleteCharBlock(line, caret, c.follow), 1) << c.name; });
        EXPECT_EQ(Dump(doc), c.expected) << c.name;
        EXPECT_EQ(line, c.lineAfter) << c.name;
        EXPECT_EQ(caret, c.caretAfter) << c.name;
        EXPECT_EQ(doc.Block().type, BLOCK_NONE) << c.name;
    }
}

TEST(DeleteLine, CharacterBlockInOneTableColumnKeepsToItsCell) {
    CZOLTDoc doc;
    SetLines(doc, {"│ab  │x│", "│cd  │y│", "│ef  │z│"});
    // The cell's text spans columns 2 to 6. Losing the last line ends the block at the cell's end,
    // 6, not at the line's end; losing the first starts it at 2.
    doc.SetBlock(Block(BLOCK_CHAR, 0, 3, 3, 4));
    doc.DeleteLine(2, true);
    EXPECT_EQ(doctest::DumpBlock(doc.Block()), doctest::DumpBlock(Block(BLOCK_CHAR, 0, 2, 3, 6)));
    doc.DeleteLine(0, true);
    EXPECT_EQ(doctest::DumpBlock(doc.Block()), doctest::DumpBlock(Block(BLOCK_CHAR, 0, 1, 2, 6)));
}

TEST(DeleteRectBlock, ModesOverAGrid) {
    const char* expected[] = {
        "┌──┬──┐|│abgh│|├──┤|│ijop│|└──┴──┘",
        "┌──┬──┐|│ab      gh│|├─      ─┤|│ij      op│|└──┴──┘",
        "┌──┬──┐|│ab  │  gh│|├──┼──┤|│ij  │  op│|└──┴──┘",
        "┌──┬──┐|│abcd  efgh│|├─      ─┤|│ijkl  mnop│|└──┴──┘",
    };
    for (int mode = 0; mode < 4; ++mode) {
        CZOLTDoc doc;
        SetLines(doc, kGrid);
        // A rectangle's end column is the last one included: 4 to 9 covers "cd│ef". Mode 0 removes
        // it, 1 blanks it all, 2 blanks the text and keeps the rules, 3 blanks only the rules.
        doc.SetBlock(Block(BLOCK_RECT, 1, 3, 4, 9));
        EditAndCheckUndo(doc, [&] { doc.DeleteRectBlock(mode); });
        EXPECT_EQ(Dump(doc), expected[mode]) << mode;
        EXPECT_EQ(doc.Block().type, BLOCK_NONE);
    }
}

TEST(DeleteBlockLines, KeepsTopAndBottomRules) {
    CZOLTDoc doc;
    SetLines(doc, kGrid);
    doc.SetBlock(Block(BLOCK_LINE, 0, 5, 0, 0));
    EditAndCheckUndo(doc, [&] { doc.DeleteBlockLines(); });
    EXPECT_EQ(Dump(doc), "┌──┬──┐|│abcd│efgh│|│ijkl│mnop│|└──┴──┘");
}

TEST(DeleteLineBlock, RemovesItsLines) {
    CZOLTDoc doc;
    SetLines(doc, {"a", "b", "c", "d"});
    doc.SetBlock(Block(BLOCK_LINE, 1, 2, 0, 0));
    EditAndCheckUndo(doc, [&] { doc.DeleteLineBlock(); });
    EXPECT_EQ(Dump(doc), "a|d");
}

TEST(SkipVisibleChars, AcrossLines) {
    CZOLTDoc doc;
    SetLines(doc, {"ab cd", "  ef"});
    struct Case {
        int n;
        int line;
        int column;
    };
    // Blanks are not counted: two characters from the start lead past the blank to "c" at 3. Four
    // stop at the line's end, and nine, more than there are, at the document's end.
    const Case cases[] = {{0, 0, 0}, {2, 0, 3}, {4, 0, 5}, {5, 1, 3}, {9, 1, 4}};
    for (const Case& c : cases) {
        int line = 0;
        // The incoming column plays no part in the result.
        int column = 99;
        doc.SkipVisibleChars(line, column, c.n);
        EXPECT_EQ(line, c.line) << c.n;
        EXPECT_EQ(column, c.column) << c.n;
    }
}

}  // namespace
