/*
 * Checks where the caret lands and how the text changes when CZOLTDoc commands act at a caret
 * column. Text goes in through SetLines; the results are read back from the stored lines and from
 * the caret variable handed to the command. Columns count GBK bytes, so a Chinese or box character
 * takes two, and they leave out the one byte stored ahead of a line's text. Edits run through
 * EditAndCheckUndo, apart from the block conversion that returns 0, while plain caret moves are
 * called directly. The table services live outside the document, so a test that hooks them has to
 * unhook them.
 */
#include <gtest/gtest.h>

#include "document/table_services.h"
#include "edit_notation.h"

using notation::Dump;
using notation::EditAndCheckUndo;
using notation::Gbk;
using notation::SetLines;

namespace {

TEST(ColumnStops, TabStopsOnAPlainLine) {
    struct Case {
        bool next;
        int from;
        int to;
    };
    // Forward goes to the next multiple of 10, so 300 moves on to 310, but 2005 ends at 2009
    // although the line has 2100 characters. Backward, a stop only one column away is passed over:
    // 11 goes to 0, while 12 goes to 10.
    const Case cases[] = {{true, 12, 20}, {true, 295, 300}, {true, 300, 310}, {true, 2005, 2009},
                          {false, 11, 0},  {false, 12, 10},  {false, 0, 0},    {false, 305, 300}};
    CZOLTDoc doc;
    SetLines(doc, {std::string(2100, 'a')});
    for (const Case& c : cases) {
        int caret = c.from;
        EXPECT_EQ(c.next ? doc.NextColumnStop(0, caret, false) : doc.PrevColumnStop(0, caret, false), 0);
        EXPECT_EQ(caret, c.to) << (c.next ? "next from " : "previous from ") << c.from;
    }
    int caret = 12;
    doc.NextColumnStop(5, caret, false);
    EXPECT_EQ(caret, 20);
}

TEST(ColumnStops, TableCells) {
    CZOLTDoc doc;
    SetLines(doc, {"│ab│cd│ef│"});
    std::vector<int> calcs;
    theTableServices().autoCalcEditedCell = [&](CZOLTDoc&, int, int caret) { calcs.push_back(caret); };
    struct Case {
        bool next;
        int from;
        int to;
        int cell;
    };
    // The cell texts start at bytes 2, 6 and 10, and the return value is the number of the cell
    // reached, counted from 1. Forward from the last cell leaves the table: 10 goes to the plain
    // stop 20 and gives 0. Backward stops at the start of the caret's own cell first (11 to 10),
    // then at the cell before (10 to 6).
    const Case cases[] = {{true, 2, 6, 2}, {true, 6, 10, 3}, {true, 10, 20, 0},
                          {false, 11, 10, 3}, {false, 10, 6, 2}, {false, 7, 6, 2}};
    for (const Case& c : cases) {
        int caret = c.from;
        EXPECT_EQ(c.next ? doc.NextColumnStop(0, caret, false) : doc.PrevColumnStop(0, caret, false), c.cell)
            << c.from;
        EXPECT_EQ(caret, c.to) << (c.next ? "next from " : "previous from ") << c.from;
    }
    // The hook holds calcs by reference, so it must be gone before this test returns.
    theTableServices().autoCalcEditedCell = nullptr;
    EXPECT_FALSE(calcs.empty());
}

TEST(LineStartAndEnd, CellsInTypesettingInsertAndRuleProtection) {
    CZOLTDoc doc;
    SetLines(doc, {"│  ab  │x│", "  text"});
    // In this mode the cell limits the move and 1 is returned. From 7 the first call stops at the
    // text at 4, the second at the cell start 2, and the end is 6, before the trailing blanks.
    doc.SetTypesetMode(1);
    int caret = 7;
    EXPECT_EQ(doc.GetLineStartColumn(0, caret), 1);
    EXPECT_EQ(caret, 4);
    EXPECT_EQ(doc.GetLineStartColumn(0, caret), 1);
    EXPECT_EQ(caret, 2);
    EXPECT_EQ(doc.GetLineEndColumn(0, caret), 1);
    EXPECT_EQ(caret, 6);
    caret = 5;
    EXPECT_EQ(doc.GetLineStartColumn(1, caret), 0);
    EXPECT_EQ(caret, 2);
    EXPECT_EQ(doc.GetLineStartColumn(1, caret), 0);
    EXPECT_EQ(caret, 0);
    EXPECT_EQ(doc.GetLineEndColumn(1, caret), 0);
    EXPECT_EQ(caret, 6);
    // With the mode at 0 the same caret ignores the cell and goes to column 0 of the line.
    doc.SetTypesetMode(0);
    caret = 7;
    EXPECT_EQ(doc.GetLineStartColumn(0, caret), 0);
    EXPECT_EQ(caret, 0);
}

TEST(DeleteLineStart, ModesOnLinesAndCells) {
    struct Case {
        const char* name;
        const char* line;
        int caret;
        int mode;
        const char* expected;
        int caretAfter;
    };
    // Mode 0 deletes from the caret on, mode 1 deletes what is before it and moves the caret to
    // the start, mode 2 blanks what is before it and leaves the caret. In a cell the lost width
    // comes back as blanks, so the rules keep their columns. Past the end of "abc", mode 2 blanks
    // the whole line and no trailing blanks remain.
    const Case cases[] = {
        {"Del-Rt", "abcdef", 2, 0, "ab", 2},
        {"Del-Lt", "abcdef", 2, 1, "cdef", 0},
        {"Erase-Lt", "中bcdef", 3, 2, "   cdef", 3},
        {"Erase-Lt past the end", "abc", 5, 2, "", 5},
        {"Del-Rt in a cell", "│abcd│x│", 4, 0, "│ab  │x│", 4},
        {"Del-Lt in a cell keeps the rule", "│abcd│x│", 4, 1, "│cd  │x│", 2},
        {"Erase-Lt in a cell", "│abcd│x│", 4, 2, "│  cd│x│", 4},
    };
    for (const Case& c : cases) {
        CZOLTDoc doc;
        SetLines(doc, {c.line});
        int caret = c.caret;
        EditAndCheckUndo(doc, [&] { doc.DeleteLineStart(0, caret, c.mode); });
        EXPECT_EQ(Dump(doc), c.expected) << c.name;
        EXPECT_EQ(caret, c.caretAfter) << c.name;
    }
}

TEST(CopyFromLineAbove, NumeralsAndRules) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        int caret;
        const char* expected;
    };
    // A numeral is counted on only when the line above has a hard end and nothing but blanks or 第
    // stands before the caret. 十 is where counting stops.
    const Case cases[] = {
        {"Chinese numeral counted on", {"三、abc", ""}, 0, "四"},
        {"nine becomes ten", {"九、", ""}, 0, "十"},
        {"ten is not counted on", {"十、", ""}, 0, "十"},
        {"circled numerals", {"⑴ x", ""}, 0, "⑵"},
        {"full-width letters", {"Ａ", ""}, 0, "Ｂ"},
        {"full-width digits", {"７", ""}, 0, "８"},
        {"ASCII digits are not counted on", {"5", ""}, 0, "5"},
        {"not after a soft return", {"S:三", ""}, 0, "三"},
        {"not after text", {" 三", "a"}, 1, "a三"},
        {"after blanks and 第", {"  第三", "  第"}, 4, "  第四"},
        {"a rule line is skipped", {"abc", "──────", ""}, 0, "a"},
        {"a box character is copied as a blank", {"│ab", "x"}, 1, "x"},
    };
    for (const Case& c : cases) {
        CZOLTDoc doc;
        SetLines(doc, c.lines);
        doc.SetRuleProtect(0);
        int line = static_cast<int>(c.lines.size()) - 1;
        int caret = c.caret;
        EditAndCheckUndo(doc, [&] { doc.CopyFromLineAbove(line, caret, 0, false); });
        // The index is worked out again from the case, so the check does not depend on what the
        // call leaves in line.
        EXPECT_EQ(notation::Readable(
                      std::string_view(doc.Lines().GetAt(static_cast<int>(c.lines.size()) - 1)).substr(1)),
                  c.expected)
            << c.name;
    }
}

TEST(CopyFromLineAbove, HalfLine) {
    CZOLTDoc doc;
    SetLines(doc, {"abcdef", "xy"});
    int line = 1;
    int caret = 1;
    EditAndCheckUndo(doc, [&] { doc.CopyFromLineAbove(line, caret, 1, false); });
    EXPECT_EQ(Dump(doc), "abcdef|xbcdef");
    EXPECT_EQ(caret, 1);
    // Column 8 is beyond the six characters above, so there is nothing to copy and the line stays.
    caret = 8;
    EditAndCheckUndo(doc, [&] { doc.CopyFromLineAbove(line, caret, 1, false); });
    EXPECT_EQ(Dump(doc), "abcdef|xbcdef");
}

TEST(ConvertChars, EveryModeAtTheCaret) {
    struct Case {
        const char* line;
        int caret;
        int mode;
        int result;
        const char* expected;
        int caretAfter;
    };
    // Result 2 means converted, 9 is the result of mode 1, and 1 means nothing to convert. The
    // caret passes the converted character at its new width, so "A" made full-width gives 2. Modes
    // 6 and 7 leave it in place, so repeating them steps the same character further.
    const Case cases[] = {
        {"{A}b", 0, 0, 2, "Ab", 1},   {"a~b", 1, 0, 2, "a b", 2},    {"a b", 1, 1, 9, "a~b", 2},
        {"ab", 0, 1, 9, "{a}b", 2},   {"AB", 0, 2, 2, "aB", 1},      {"ａ", 0, 3, 2, "Ａ", 2},
        {"A", 0, 4, 2, "Ａ", 2},      {"Ａx", 0, 5, 2, "Ax", 1},     {"b", 0, 6, 2, "c", 0},
        {"b", 0, 7, 2, "a", 0},       {"中", 0, 2, 1, "中", 2},      {"ab", 5, 3, 1, "ab", 0},
    };
    for (const Case& c : cases) {
        CZOLTDoc doc;
        SetLines(doc, {c.line, "next"});
        int line = 0;
        int caret = c.caret;
        EditAndCheckUndo(doc, [&] { EXPECT_EQ(doc.ConvertChars(line, caret, c.mode), c.result) << c.line; });
        EXPECT_EQ(notation::Readable(std::string_view(doc.Lines().GetAt(0)).substr(1)), c.expected)
            << c.line << " mode " << c.mode;
        EXPECT_EQ(caret, c.caretAfter) << c.line << " mode " << c.mode;
    }
}

TEST(ConvertChars, OverwriteModeKeepsTheNextCharacter) {
    CZOLTDoc doc;
    SetLines(doc, {"ab"});
    // The full-width letter needs two bytes where one stood; overwriting would take the b with it.
    // The mode must still be 0 afterwards.
    doc.SetInsertMode(0);
    int line = 0;
    int caret = 0;
    EditAndCheckUndo(doc, [&] { EXPECT_EQ(doc.ConvertChars(line, caret, 4), 2); });
    EXPECT_EQ(Dump(doc), "ａb");
    EXPECT_EQ(caret, 2);
    EXPECT_EQ(doc.InsertMode(), 0);
}

TEST(ConvertChars, TemporaryBlock) {
    CZOLTDoc doc;
    SetLines(doc, {"abｃ", "dEf"});
    // The block covers two lines, from column 1 of the first up to column 2 of the second, so the
    // leading a and the final f keep their case.
    doc.SetBlock(doctest::Block(BLOCK_TEMP, 0, 2, 1, 2));
    int line = 0;
    int caret = 0;
    EditAndCheckUndo(doc, [&] { EXPECT_EQ(doc.ConvertChars(line, caret, 3), 2); });
    EXPECT_EQ(Dump(doc), "aBＣ|DEf");
    EXPECT_EQ(doc.Block().type, BLOCK_NONE);
    doc.SetBlock(doctest::Block(BLOCK_TEMP, 0, 1, 0, 2));
    EXPECT_EQ(doc.ConvertChars(line, caret, 4), 0);
    EXPECT_EQ(doc.Block().type, BLOCK_NONE);
}

}  // namespace
