// Vertical and horizontal rule editing across a table, and cursor-key rule drawing.

#include <gtest/gtest.h>

#include "table_test_support.h"

using tabletest::PosOf;
using tabletest::RunCommand;
using tabletest::SetTable;
using tabletest::Table;

// Edits rules across the rows of a table and draws them piece by piece. A vertical edit works at
// the caret's column in the rows above and below as well, a horizontal one along the segment of
// rule under the caret, and both mend the junctions they touch. A number selects the step, as
// repeated presses of one key would. Columns are counted in GBK bytes, with a rule character
// taking two, so an edit may have to deal with a double-byte character that straddles its column.
TEST(EditVerticalRule, FourPressesOnATextRow) {
    CZOLTDoc doc;
    SetTable(doc, {
                      "┏━━━━┯━━┓",
                      "┃abcd    │ef  ┃",
                      "┃gh      │ij  ┃",
                      "┗━━━━┷━━┛",
                  });
    const std::string original = Table(doc);
    const std::vector<std::string> expected = {
        "┏━━┯━━┯━━┓\n┃abcd│    │ef  ┃\n┃gh  │    │ij  ┃\n┗━━┷━━┷━━┛\n",
        "┏━━┳━━┯━━┓\n┃abcd┃    │ef  ┃\n┃gh  ┃    │ij  ┃\n┗━━┻━━┷━━┛\n",
        original,
        "┏━━┓┏━━┯━━┓\n┃abcd┃┃    │ef  ┃\n┃gh  ┃┃    │ij  ┃\n┗━━┛┗━━┷━━┛\n",
    };
    for (int press = 0; press < 4; ++press) {
        SCOPED_TRACE(press);
        int line = 1;
        int caret = 6;
        // Each press works on the result of the one before: insert a thin rule, thicken it, remove
        // it, then split the table in two. Column 6 is just behind abcd, and since the third press
        // restores the original, the split starts from a table without a rule there.
        RunCommand(doc, [&] { doc.EditVerticalRule(line, caret, press % 4); });
        EXPECT_EQ(Table(doc), expected[static_cast<std::size_t>(press)]);
        EXPECT_EQ(line, 1);
        EXPECT_EQ(caret, 6);
    }
}

TEST(EditVerticalRule, AStraddlingCharacterIsShiftedOrBlanked) {
    struct Case {
        const char* name;
        std::string row;
        std::string expected;
    };
    // The caret's column 4 falls on the second half of 中 on the row below the caret line.
    const std::vector<Case> cases = {
        {"shifted up to the blank behind it", "┃a中b  ┃", "┃a │中b ┃"},
        {"blanked without a blank behind it", "┃a中bcd┃", "┃a │ bcd┃"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CZOLTDoc doc;
        SetTable(doc, {"┃ab    ┃", c.row});
        int line = 0;
        int caret = 4;
        // In the row below, 中 fills columns 3 and 4. With a blank behind b it moves right to
        // column 6, past the new rule, and uses up one blank; with bcd filling the cell, both its
        // halves turn into blanks.
        RunCommand(doc, [&] { doc.EditVerticalRule(line, caret, 0); });
        EXPECT_EQ(Table(doc), "┃ab│    ┃\n" + c.expected + "\n");
    }
}

TEST(EditVerticalRule, DeletingARuleThatIsNotAtTheColumnNarrowsInFrontOfIt) {
    CZOLTDoc doc;
    SetTable(doc, {"┃ab│cd┃", "┃abxy│cd┃"});
    int line = 0;
    int caret = 4;
    RunCommand(doc, [&] { doc.EditVerticalRule(line, caret, 2); });
    EXPECT_EQ(Table(doc), "┃abcd┃\n┃ab│cd┃\n");
    EXPECT_EQ(line, 1) << "the line that lost text";
}

TEST(EditHorizontalRule, ThickenThinAgainAndSplit) {
    CZOLTDoc doc;
    SetTable(doc, {
                      "┏━━┯━━┓",
                      "┃ab  │cd  ┃",
                      "┠──┼──┨",
                      "┃ef  │gh  ┃",
                      "┗━━┷━━┛",
                  });
    const std::string thin = Table(doc);
    RunCommand(doc, [&] { doc.EditHorizontalRule(2, 4, 0); });
    EXPECT_EQ(Table(doc), "┏━━┯━━┓\n┃ab  │cd  ┃\n┣━━┿━━┫\n┃ef  │gh  ┃\n┗━━┷━━┛\n");
    RunCommand(doc, [&] { doc.EditHorizontalRule(2, 4, 1); });
    EXPECT_EQ(Table(doc), thin);
    // Step 2 turns the one rule line into two, a thick bottom edge and a thick top edge, so the
    // table gains a line.
    RunCommand(doc, [&] { doc.EditHorizontalRule(2, 4, 2); });
    EXPECT_EQ(Table(doc), "┏━━┯━━┓\n┃ab  │cd  ┃\n┗━━┷━━┛\n┏━━┯━━┓\n┃ef  │gh  ┃\n┗━━┷━━┛\n");
}

TEST(EditHorizontalRule, OnATextRowInsertsAThinRuleAbove) {
    CZOLTDoc doc;
    SetTable(doc, {"┏━━┯━━┓", "┃ab  │cd  ┃", "┗━━┷━━┛"});
    // Step 0 thickens an existing rule, but on a text row it inserts a thin one.
    RunCommand(doc, [&] { doc.EditHorizontalRule(1, 2, 0); });
    EXPECT_EQ(Table(doc), "┏━━┯━━┓\n┠──┼──┨\n┃ab  │cd  ┃\n┗━━┷━━┛\n");
}

TEST(EditHorizontalRule, TheSegmentEndsAtTheFirstCharacterWithoutARightArm) {
    CZOLTDoc doc;
    SetTable(doc, {"─┤ ├──"});
    RunCommand(doc, [&] { doc.EditHorizontalRule(0, 0, 0); });
    EXPECT_EQ(Table(doc), "━┥ ├──\n");
    // ├ starts at column 5 behind the blank, so column 9 is in the right-hand segment; the left
    // one keeps the thickness from the first call.
    RunCommand(doc, [&] { doc.EditHorizontalRule(0, 9, 0); });
    EXPECT_EQ(Table(doc), "━┥ ┝━━\n");
}

TEST(DrawRuleSegment, DrawingAndErasing) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        int style;
        int line;
        int caret;
        int direction;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"right on an empty line", {"", "", ""}, 1, 1, 0, 0, "\n─\n\n"},
        {"thick style", {"", "", ""}, 2, 1, 0, 3, "\n┃\n\n"},
        {"an odd column is made even", {"a", "a"}, 1, 0, 1, 0, "─\na\n"},
        {"next to a vertical rule: a plain piece", {"  │", "  │", "  │"}, 1, 1, 0, 0, "  │\n─│\n  │\n"},
        {"on the vertical rule: a junction with the piece on its left",
         {"  │", "─│", "  │"},
         1,
         1,
         2,
         0,
         "  │\n─┼\n  │\n"},
        {"down from a blank under a horizontal rule: a plain piece", {"──", "", ""}, 1, 1, 0, 3, "──\n│\n\n"},
        {"split characters become blanks", {"a中文b"}, 1, 0, 3, 0, "a ─ b\n"},
        {"below the last line", {"x"}, 1, 2, 4, 3, "x\n\n    │\n"},
        {"erasing keeps the other arms", {"  │", "─┼─", "  │"}, 1, 1, 2, 4, "  │\n─┤─\n  │\n"},
        {"erasing never leaves a lone arm", {"──"}, 1, 0, 2, 4, "─\n"},
        {"erasing needs a rule character", {"ab"}, 1, 0, 0, 6, "ab\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CZOLTDoc doc;
        SetTable(doc, c.lines);
        doc.SetRuleStyle(static_cast<std::uint8_t>(c.style));
        // Directions from 4 up erase: 4 takes the right arm off ┼ and leaves ┤. Drawing covers two
        // columns from an even one, so caret 3 in a中文b becomes 2, and the piece cuts 中 and 文,
        // whose outer halves become blanks at columns 1 and 4.
        RunCommand(doc, [&] { doc.DrawRuleSegment(c.line, c.caret, c.direction); });
        EXPECT_EQ(Table(doc), c.expected);
    }
}
