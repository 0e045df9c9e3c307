/*
 * Checks what Enter, Del and Backspace do to a CZOLTDoc: when a line is split or joined, when text
 * moves within a table cell instead, and where the caret ends up. Each table-driven case sets up
 * the document, runs one command inside EditAndCheckUndo, and compares the text along with the
 * caret, which the commands change in place. A further table checks that the marked block follows
 * its text over a join. The last tests cover the store of deleted characters, which relies on
 * flags being set before each deletion.
 */
#include <gtest/gtest.h>

#include "document/table_services.h"
#include "edit_notation.h"
#include "textlib/char_class.h"

using notation::Dump;
using notation::EditAndCheckUndo;
using notation::Gbk;
using notation::SetLines;
using doctest::Block;
using doctest::DumpBlock;

namespace {

// The cell field is BreakLine's return value: the cell the caret lands in, counted from 1, or 0
// outside a table.
struct EnterCase {
    const char* name;
    std::vector<std::string> lines;
    int insert;
    int ruleProtect;
    int typeset;
    int line;
    int caret;
    const char* expected;
    int lineAfter;
    int caretAfter;
    int cell;
};

const std::vector<std::string> kText = {"abcd", "efgh"};
// In bytes, the rules of a text row start at 0, 4 and 8 and the cells at 2 and 6, so caret 6 is
// the start of the second cell.
const std::vector<std::string> kTable = {"│ab│cd│", "├──┼──┤", "│ef│gh│"};
// The blank second row is what gives pushed-down text room in the four-column cell.
const std::vector<std::string> kTallCell = {"│abcd│x│", "│    │ │", "└────┴─┘"};

// Insert mode alone does not decide on a split: with rule protection on, a table line is never
// split here. The caret goes to the cell in the next text row, or, with typesetting also on, the
// cell's text is pushed down. With caret 4 in kTallCell, cd moves to row 1 and the caret to 2, the
// first column of the cell.
TEST(BreakLine, InsertRuleProtectionTypesettingAndTableLines) {
    const EnterCase cases[] = {
        {"all off: the caret only moves down", kText, 0, 0, 0, 0, 2, "abcd|efgh", 1, 0, 0},
        {"insert: split", kText, 1, 0, 0, 0, 2, "ab|cd|efgh", 1, 0, 0},
        {"insert at the end of the last line adds no line", {"ab"}, 1, 0, 0, 0, 2, "ab", 1, 0, 0},
        {"insert on the document's only line, empty: a second line", {""}, 1, 0, 0, 0, 0, "|", 1, 0, 0},
        {"typesetting, insert on the only line, empty: a second line", {""}, 1, 0, 1, 0, 0, "|", 1, 4, 0},
        {"typesetting, overwrite: down to column 0", kText, 0, 0, 1, 0, 2, "abcd|efgh", 1, 0, 0},
        {"typesetting, overwrite: down to an empty line at the indent", {"abcd", ""}, 0, 0, 1, 0, 2,
         "abcd|", 1, 4, 0},
        {"typesetting, insert: split with an indent", kText, 1, 0, 1, 0, 2, "ab|    cd|efgh", 1, 4, 0},
        {"typesetting and rule protection, insert, plain line", {"S:abcd", "efgh"}, 1, 1, 1, 0, 2,
         "ab|S:    cd|efgh", 1, 4, 0},
        {"typesetting and rule protection, insert in a table cell: cell pushed down", kTallCell, 1, 1, 1, 0, 4,
         "│ab  │x│|│cd  │ │|└────┴─┘", 1, 2, 1},
        {"rule protection, overwrite: down through the rule line to the cell", kTable, 0, 1, 0, 0, 6,
         "│ab│cd│|├──┼──┤|│ef│gh│", 2, 6, 2},
        {"rule protection, insert on a table line: down, no split", kTable, 1, 1, 0, 0, 2,
         "│ab│cd│|├──┼──┤|│ef│gh│", 2, 2, 1},
        {"rule protection, insert, plain line: split", kText, 1, 1, 0, 0, 2, "ab|cd|efgh", 1, 0, 0},
        {"rule protection, overwrite, plain line: next line at the tab stop", kText, 0, 1, 0, 0, 3,
         "abcd|efgh", 1, 0, 0},
        {"rule protection, overwrite, past the last line", {"abcdefghijklmn"}, 0, 1, 0, 0, 12,
         "abcdefghijklmn", 1, 10, 0},
    };
    for (const EnterCase& c : cases) {
        CZOLTDoc doc;
        SetLines(doc, c.lines);
        doc.SetInsertMode(c.insert);
        doc.SetRuleProtect(c.ruleProtect);
        doc.SetTypesetMode(static_cast<std::uint8_t>(c.typeset));
        doc.SetAutoReformMode(0);
        int line = c.line;
        int caret = c.caret;
        EditAndCheckUndo(doc, [&] { EXPECT_EQ(doc.BreakLine(line, caret), c.cell) << c.name; });
        EXPECT_EQ(Dump(doc), c.expected) << c.name;
        // May be one past the last line: Enter at the end of a lone "ab" adds no line, yet the
        // index becomes 1. Callers must not assume that the line exists.
        EXPECT_EQ(line, c.lineAfter) << c.name;
        EXPECT_EQ(caret, c.caretAfter) << c.name;
    }
}

// BreakLine changes line and caret in place, so the recorded pair (0, 6) shows that the hook ran
// with the old position, before the caret left the cell.
TEST(BreakLine, CallsAutoCalcBeforeLeavingTheCell) {
    std::vector<std::pair<int, int>> calls;
    theTableServices().autoCalcEditedCell = [&](CZOLTDoc&, int line, int caret) { calls.emplace_back(line, caret); };
    CZOLTDoc doc;
    SetLines(doc, kTable);
    doc.SetInsertMode(0);
    int line = 0;
    int caret = 6;
    doc.BreakLine(line, caret);
    // The hook sits in a shared object and captures the local vector by reference, so leaving it
    // set would let later tests write through a dangling reference. It is cleared before
    // ASSERT_EQ, because a failing ASSERT returns from the test at once.
    theTableServices().autoCalcEditedCell = nullptr;
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], std::make_pair(0, 6));
}

struct DelCase {
    const char* name;
    std::vector<std::string> lines;
    int typeset;
    int line;
    int caret;
    const char* expected;
    int caretAfter;
};

// At the end of a line Del joins the next one. With typesetting the leading blanks of that line
// are skipped and one blank is put between Latin words, but none between Chinese characters.
// Inside a cell a deletion is made up with a blank before the rule, so "│abc│" becomes "│ac │" and
// the columns to the right stay put.
TEST(DeleteAtCaret, JoinsAndCells) {
    const DelCase cases[] = {
        {"join with typesetting: one blank between words", {"abc", "  def"}, 1, 0, 3, "abc def", 3},
        {"join without typesetting keeps both blanks", {"abc", "  def"}, 0, 0, 3, "abc  def", 3},
        {"join with typesetting: a blank put between letters", {"abc", "def"}, 1, 0, 3, "abc def", 3},
        {"join with typesetting: Chinese joins directly", {"中文", "  字"}, 1, 0, 4, "中文字", 4},
        {"Del at the end of an empty line removes it", {"", "abc"}, 0, 0, 0, "abc", 0},
        {"an empty line below goes and gives its kind", {"abc", "S:", "x"}, 0, 0, 3, "S:abc|x", 3},
        {"no join with a table line", {"abc", "│x│"}, 0, 0, 3, "abc|│x│", 3},
        {"beyond the text the caret moves back", {"abc"}, 0, 0, 7, "abc", 3},
        {"a character", {"abc"}, 0, 0, 1, "ac", 1},
        {"a double-byte character", {"中文字"}, 0, 0, 2, "中字", 2},
        {"in a cell the rule stays in its column", {"│abc│x│"}, 0, 0, 3, "│ac │x│", 3},
        {"a code in a cell is deleted", {"│a{#}b│x│"}, 0, 0, 3, "│ab│x│", 3},
        {"on a rule nothing happens", {"│abc│x│"}, 0, 0, 5, "│abc│x│", 5},
        {"typesetting: text flows up from the cell below", {"│ab  │", "│cdef│"}, 1, 0, 4, "│abcd│|│ef  │", 4},
    };
    for (const DelCase& c : cases) {
        CZOLTDoc doc;
        SetLines(doc, c.lines);
        doc.SetTypesetMode(static_cast<std::uint8_t>(c.typeset));
        doc.SetAutoReformMode(0);
        // Only the caret is copied, since it is changed in place; the line index is passed
        // straight from the const case and cannot change.
        int caret = c.caret;
        EditAndCheckUndo(doc, [&] { doc.DeleteAtCaret(c.line, caret); });
        EXPECT_EQ(Dump(doc), c.expected) << c.name;
        EXPECT_EQ(caret, c.caretAfter) << c.name;
    }
}

// A block on the joined line shifts by the caret column: with caret 3, columns 1..2 of "def"
// become 4..5. With typesetting the three skipped blanks come off and the inserted one is added,
// so 3..5 becomes 3 - 3 + 3 + 1 = 4 to 6. Rectangles survive only if none of their columns would
// have to move and they do not span the join.
TEST(DeleteAtCaret, TheBlockFollowsTheTextOverAJoin) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        int typeset;
        int caret;
        BlockState before;
        BlockState after;  // type BLOCK_NONE: the block is dropped
    };
    const std::vector<std::string> text = {"abc", "def", "ghi"};
    const Case cases[] = {
        {"a character block on the next line lands behind the caret", text, 0, 3, Block(BLOCK_CHAR, 1, 1, 1, 2),
         Block(BLOCK_CHAR, 0, 1, 4, 5)},
        {"a block below moves up", text, 0, 3, Block(BLOCK_LINE, 2, 1, 0, 2), Block(BLOCK_LINE, 1, 1, 0, 2)},
        {"a block over both lines loses a line", text, 0, 3, Block(BLOCK_CHAR, 0, 2, 1, 2),
         Block(BLOCK_CHAR, 0, 1, 1, 5)},
        {"a block end beyond the caret comes back to it", text, 0, 3, Block(BLOCK_CHAR, 0, 1, 1, 6),
         Block(BLOCK_CHAR, 0, 1, 1, 3)},
        {"a rectangle on the joined line stays", text, 0, 3, Block(BLOCK_RECT, 0, 1, 0, 2),
         Block(BLOCK_RECT, 0, 1, 0, 2)},
        {"a rectangle over both lines is dropped", text, 0, 3, Block(BLOCK_RECT, 0, 2, 0, 2), BlockState{}},
        {"a rectangle whose columns would move is dropped", text, 0, 3, Block(BLOCK_RECT, 1, 2, 0, 2),
         BlockState{}},
        {"a one-line line block on the next line is dropped", text, 0, 3, Block(BLOCK_LINE, 1, 1, 0, 0),
         BlockState{}},
        {"a one-line block inside the skipped blanks is dropped", {"abc", "   def"}, 1, 3,
         Block(BLOCK_CHAR, 1, 1, 0, 1), BlockState{}},
        {"with typesetting the columns follow the skipped blanks", {"abc", "   def"}, 1, 3,
         Block(BLOCK_CHAR, 1, 1, 3, 5), Block(BLOCK_CHAR, 0, 1, 4, 6)},
        // At column 0 the empty line goes and the next one moves up whole, leading blanks and all.
        {"at column 0 the next line's columns are kept", {"", "  def"}, 1, 0, Block(BLOCK_CHAR, 1, 1, 2, 4),
         Block(BLOCK_CHAR, 0, 1, 2, 4)},
        {"at column 0 a rectangle below the empty line moves up", {"", "abc", "def"}, 0, 0,
         Block(BLOCK_RECT, 1, 2, 0, 1), Block(BLOCK_RECT, 0, 2, 0, 1)},
        {"at column 0 a one-line line block on the empty line is dropped", {"", "abc"}, 0, 0,
         Block(BLOCK_LINE, 0, 1, 0, 0), BlockState{}},
    };
    for (const Case& c : cases) {
        CZOLTDoc doc;
        SetLines(doc, c.lines);
        doc.SetTypesetMode(static_cast<std::uint8_t>(c.typeset));
        doc.SetAutoReformMode(0);
        doc.SetBlock(c.before);
        int caret = c.caret;
        EditAndCheckUndo(doc, [&] { doc.DeleteAtCaret(0, caret); });
        // For a dropped block only the type is compared, as its remaining fields have no meaning
        // then; the dump is printed just to explain a failure.
        if (c.after.type == BLOCK_NONE) {
            EXPECT_EQ(doc.Block().type, BLOCK_NONE) << c.name << ": " << DumpBlock(doc.Block());
        } else {
            EXPECT_EQ(DumpBlock(doc.Block()), DumpBlock(c.after)) << c.name;
        }
    }
}

// A caret beyond the text is only moved back, to the end of the text, and nothing is deleted. On a
// line that does not exist it simply goes one column left, from 2 to 1.
TEST(DeleteBackward, Cases) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        int line;
        int caret;
        // Decides what a code before the caret means. The code fills bytes 1 and 2 of "a{#}b", so
        // from caret 3 a hidden code is stepped over and the a goes, leaving caret 0; a shown code
        // is deleted itself, leaving caret 1.
        bool codesShown;
        const char* expected;
        int lineAfter;
        int caretAfter;
    };
    const Case cases[] = {
        {"column 0 of the first line does nothing", {"abc"}, 0, 0, false, "abc", 0, 0},
        {"column 0 joins the line above", {"ab", "cd"}, 1, 0, false, "abcd", 0, 2},
        {"a character", {"abc"}, 0, 2, false, "ac", 0, 1},
        {"steps over a code", {"a{#}b"}, 0, 3, false, "{#}b", 0, 0},
        {"deletes the code when codes are shown", {"a{#}b"}, 0, 3, true, "ab", 0, 1},
        {"beyond the text moves back", {"abc"}, 0, 9, false, "abc", 0, 3},
        {"on a line beyond the last moves back", {"abc"}, 3, 2, false, "abc", 3, 1},
    };
    for (const Case& c : cases) {
        CZOLTDoc doc;
        SetLines(doc, c.lines);
        int line = c.line;
        int caret = c.caret;
        EditAndCheckUndo(doc, [&] { doc.DeleteBackward(line, caret, c.codesShown); });
        EXPECT_EQ(Dump(doc), c.expected) << c.name;
        EXPECT_EQ(line, c.lineAfter) << c.name;
        EXPECT_EQ(caret, c.caretAfter) << c.name;
    }
}

// What the text window does before each Del and Backspace.
void StartDel(CZOLTDoc& doc) {
    // Sets bit 0 and clears bit 1, while StartBackspace does the reverse, so the two directions
    // are never marked together. The other bits of the first byte pass through unchanged.
    doc.SetDeletedRunFlags(static_cast<char>((doc.DeletedCharsBuffer()[0] & ~2) | 1));
}
void StartBackspace(CZOLTDoc& doc) {
    doc.SetDeletedRunFlags(static_cast<char>((doc.DeletedCharsBuffer()[0] & ~1) | 2));
}

// Backspace removes c, b, a and each goes in front of the stored text, giving "abc"; Del then
// appends x. The two keys share one run because the deletions touch at the same caret position.
TEST(DeletedChars, BackspaceRunKeepsTheTextInOrderAndDelContinuesIt) {
    CZOLTDoc doc;
    SetLines(doc, {"abcxyz"});
    int line = 0;
    int caret = 3;
    for (int i = 0; i < 3; ++i) {
        StartBackspace(doc);
        doc.DeleteBackward(line, caret, false);
    }
    EXPECT_EQ(doc.GetDeletedChars(), "abc");
    StartDel(doc);
    doc.DeleteAtCaret(line, caret);
    EXPECT_EQ(doc.GetDeletedChars(), "abcx");
    // With both direction bits clear, the y is deleted without being stored and the old text stays
    // as it was.
    doc.SetDeletedRunFlags(0);
    doc.DeleteAtCaret(line, caret);
    EXPECT_EQ(doc.GetDeletedChars(), "abcx");
    StartDel(doc);
    doc.DeleteAtCaret(line, caret);
    // The unrecorded y lies between x and z, so z no longer adjoins the stored text and starts a
    // new run instead of giving "abcxz".
    EXPECT_EQ(doc.GetDeletedChars(), "z");
}

TEST(DeletedChars, LongRunsKeepWholeCharactersThatStoodTogether) {
    // 130 characters: 中 and the digits 0-9 in turn, then "Z".
    std::string line;
    std::vector<std::string> chars;
    for (int i = 0; i < 130; ++i) {
        // Every third character is double-byte, 44 of 130, so the line has 88 + 86 = 174 bytes,
        // well over the 124 that the store may hold. Mixing widths makes the cut fall at varying
        // places within a character.
        chars.push_back(i % 3 == 0 ? Gbk("中") : std::string(1, static_cast<char>('0' + i % 10)));
        line += chars.back();
    }
    CZOLTDoc doc;
    // The line is already in GBK bytes, so it goes in through doctest::SetLines and not through
    // the notation version used by the other tests.
    doctest::SetLines(doc, {line + "Z"});
    int lineIndex = 0;
    // A byte offset, just before the Z, which is left over for the Del at the end.
    int caret = static_cast<int>(line.size());
    for (int i = 0; i < 130; ++i) {
        StartBackspace(doc);
        doc.DeleteBackward(lineIndex, caret, false);
    }
    EXPECT_EQ(caret, 0);
    const std::string kept = doc.GetDeletedChars();
    EXPECT_LE(kept.size(), 124u);
    // Backspace works towards the front, so the characters deleted last are the beginning of the
    // line. When the store is full it gives up its tail, and what remains must be an unbroken
    // prefix.
    EXPECT_EQ(kept, line.substr(0, kept.size()));
    // Together with the upper limit this allows 122 to 124 bytes: dropping whole characters may
    // leave a little room unused, but no more than that.
    EXPECT_GT(kept.size(), 121u);
    StartDel(doc);
    doc.DeleteAtCaret(lineIndex, caret);
    const std::string after = doc.GetDeletedChars();
    EXPECT_EQ(after.back(), 'Z');
    EXPECT_LE(after.size(), 124u);
    // Del appends at the other end, so this time room is made at the front: all before the Z must
    // be an unbroken tail of the earlier text.
    EXPECT_EQ(after.substr(0, after.size() - 1), kept.substr(kept.size() - (after.size() - 1)));
    // The offset is the number of bytes dropped from the front. It has to be a character start, or
    // the store would begin with the second half of a 中.
    EXPECT_EQ(IsCharStart(kept, static_cast<std::ptrdiff_t>(kept.size() - (after.size() - 1))), 1);
}

}  // namespace
