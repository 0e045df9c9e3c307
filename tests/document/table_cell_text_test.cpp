// Reading and writing the text of the n-th cell of a table row.

#include <gtest/gtest.h>

#include "table_test_support.h"

using tabletest::RunCommand;
using tabletest::SetTable;
using tabletest::Table;

namespace {

// Checks one function that both reads and writes a table cell: a positive length copies the cell
// into the buffer, and length 0 puts the buffer into the cell. The n-th rule on a model line fixes
// the cell's columns, while the text itself is on a separate target line, so a top rule can locate
// cells in the rows below it. In GBK bytes this table's rules stand at 0, 8 and 20, which makes
// cell 1 six bytes wide and cell 2 ten.
const std::vector<std::string> kTable = {
    "┏━━━┯━━━━━┓", "┃name  │12        ┃", "┃中文  │          ┃", "┗━━━┷━━━━━┛", "plain text here",
};

}  // namespace

TEST(ExchangeCellText, Reads) {
    struct Case {
        const char* name;
        int length;
        int n;
        int model;
        int target;
        int result;
        std::string text;  // UTF-8
    };
    const std::vector<Case> cases = {
        {"first cell by the top rule", 100, 1, 0, 1, 1, "name  "},
        {"second cell by a row", 100, 2, 1, 1, 1, "12        "},
        {"at most length - 1 bytes", 3, 1, 0, 1, 1, "na"},
        {"never half a character", 4, 1, 0, 2, 1, "中"},
        {"a negative number reads the same cell", 100, -2, 0, 1, 1, "12        "},
        {"after the last rule there is no cell", 100, 3, 0, 1, 0, "untouched"},
        {"fewer rules than asked", 100, 4, 0, 1, 0, "untouched"},
        {"no cell on the target line", 100, 1, 0, 4, 0, "untouched"},
        {"model line missing", 100, 1, 9, 1, 0, "untouched"},
        {"target line missing", 100, 1, 0, 9, 0, "untouched"},
        {"cell number 0", 100, 0, 0, 1, 0, "untouched"},
    };
    CZOLTDoc doc;
    SetTable(doc, kTable);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Refilled for each case, so that a call returning 0 can be seen to leave the buffer as it
        // was.
        std::string buffer = Utf8ToGbk("untouched");
        EXPECT_EQ(doc.ExchangeCellText(buffer, c.length, c.n, c.model, c.target), c.result);
        EXPECT_EQ(GbkToUtf8(buffer), c.text);
    }
}

TEST(ExchangeCellText, AdjacentRulesCountOnceAndShortModelsGiveNothing) {
    CZOLTDoc doc;
    SetTable(doc, {"┃┃ab┃cd┃", "┃a┃"});
    std::string buffer;
    // The touching pair ┃┃ is one rule, so cell 2 is cd; counted singly, the second rule would
    // give ab.
    EXPECT_EQ(doc.ExchangeCellText(buffer, 10, 2, 0, 0), 1);
    EXPECT_EQ(buffer, "cd");
    EXPECT_EQ(doc.ExchangeCellText(buffer, 10, 1, 1, 1), 0) << "a model line of 5 bytes";
}

TEST(ExchangeCellText, Writes) {
    struct Case {
        const char* name;
        std::string text;
        int n;
        std::string row;  // line 1 afterwards
    };
    const std::vector<Case> cases = {
        {"left-aligned", "42", 2, "┃name  │42        ┃"},
        {"right-aligned", "42", -2, "┃name  │        42┃"},
        {"exactly the width", "1234567890", -2, "┃name  │1234567890┃"},
        {"wider than the cell: asterisks", "123456789012", 2, "┃name  │**********┃"},
        {"double-byte text", "合计", 1, "┃合计  │12        ┃"},
        {"empty text blanks the cell", "", 1, "┃      │12        ┃"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CZOLTDoc doc;
        SetTable(doc, kTable);
        std::string buffer = Utf8ToGbk(c.text);
        int result = 0;
        // Length 0 selects writing, and the sign of n picks the side: 42 in the ten-byte cell gets
        // eight blanks behind it for 2 and in front of it for -2.
        RunCommand(doc, [&] { result = doc.ExchangeCellText(buffer, 0, c.n, 0, 1); });
        EXPECT_EQ(result, 1);
        // substr(1) drops the kind byte stored in front of the text.
        EXPECT_EQ(GbkToUtf8(std::string(doc.Lines().GetAt(1)).substr(1)), c.row);
    }
}
