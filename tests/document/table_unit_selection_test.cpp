// Blk-Word on a table: which unit the rule character at the caret selects, and the lines' roles in drawing.

#include <gtest/gtest.h>

#include "table_test_support.h"

using tabletest::SetTable;

namespace {

const std::vector<std::string> kTable = {
    "┏━━┯━━┓", "┃ab  │cd  ┃", "┠──┼──┨", "┃ef  │gh  ┃", "┃ij  │kl  ┃", "┗━━┷━━┛", "text",
};

}  // namespace

TEST(SelectTableUnit, ByTheCharacterAtTheCaret) {
    struct Case {
        const char* name;
        int line;
        int column;
        int result;
        std::string block;
    };
    const std::vector<Case> cases = {
        {"a middle rule piece: the rule and the rows below it", 2, 2, 1, "type 1 lines 2+3 cols 0..14"},
        {"a cross junction: the rectangle down to the bottom", 2, 6, 1, "type 2 lines 2+4 cols 6..12"},
        {"the right edge: the whole table", 1, 12, 1, "type 2 lines 0+6 cols 0..12"},
        {"the bottom rule: the whole table", 5, 2, 1, "type 2 lines 0+6 cols 0..12"},
        {"the top rule piece: the whole table", 0, 2, 1, "type 2 lines 0+6 cols 0..12"},
        {"the left edge of a row: the row", 1, 0, 1, "type 2 lines 1+1 cols 0..12"},
        {"an inner vertical rule: the column", 3, 6, 1, "type 2 lines 0+6 cols 6..10"},
        {"text is no rule", 1, 2, 0, "type 0 lines 0+0 cols 0..0"},
        {"outside the table", 6, 0, 0, "type 0 lines 0+0 cols 0..0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new document for each case, so an empty block after a refusal cannot be hidden by an
        // earlier selection.
        CZOLTDoc doc;
        SetTable(doc, kTable);
        EXPECT_EQ(doc.SelectTableUnit(c.line, c.column), c.result);
        EXPECT_EQ(doctest::DumpBlock(doc.Block()), c.block);
        if (c.result == 1) {
            EXPECT_EQ(theBlockOwner, &doc);
        }
    }
}

TEST(SelectTableUnit, ABrokenRuleRunSelectsNothing) {
    CZOLTDoc doc;
    // The same caret position selects the whole table in kTable; here the x interrupts the top
    // rule.
    SetTable(doc, {"┏━━x━━┓", "┃ab    ┃", "┗━━━━━┛"});
    EXPECT_EQ(doc.SelectTableUnit(0, 2), 0);
}

TEST(GetTableRowSpan, RolesOfTheLines) {
    CZOLTDoc doc;
    SetTable(doc, kTable);
    int first = -1;
    int last = -1;
    EXPECT_EQ(doc.GetTableRowSpan(2, true, first, last), 1);
    // The flag changes the answer for the outer rules only: the top one counts with true, the
    // bottom one with false.
    EXPECT_EQ(doc.GetTableRowSpan(0, true, first, last), 3);
    EXPECT_EQ(doc.GetTableRowSpan(0, false, first, last), 0);
    EXPECT_EQ(doc.GetTableRowSpan(5, false, first, last), 3);
    EXPECT_EQ(doc.GetTableRowSpan(5, true, first, last), 0);
    EXPECT_EQ(doc.GetTableRowSpan(6, true, first, last), 0);
    EXPECT_EQ(doc.GetTableRowSpan(9, true, first, last), 0);
    EXPECT_EQ(doc.GetTableRowSpan(1, true, first, last), 2);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 12);
}
