// Make-Total on tables drawn in box-drawing text: subtotal rows above the first row after a group, a total row
// on the bottom rule, the range of a line block, the columns summed from the right, and the refusals.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/status_message.h"
#include "tables/column_tools.h"
#include "tables/install_table_services.h"
#include "platform/api/gbk_codec.h"
#include "tests/document/table_test_support.h"

using tabletest::Joined;
using tabletest::SetTable;
using tabletest::Table;

namespace {

class MakeTotal : public ::testing::Test {
protected:
    void SetUp() override {
        InstallTableServices();
        theStatusMessage.clear();
    }
    // Make-Total at the caret as one undo group; the result, with the caret where it went.
    int Run(int& line, int& column) {
        int result = 0;
        tabletest::RunCommand(doc, [&] { result = InsertSubtotalRow(doc, line, column); }, line, column);
        return result;
    }
    CZOLTDoc doc;
};

// Groups x, y and z between rule lines under a heading.
const std::vector<std::string> kGroups = {
    "┌──┬──┬──┐", "│名称│类别│数量│", "├──┼──┼──┤", "│a   │x   │   1│", "├──┼──┼──┤",
    "│b   │x   │   2│", "├──┼──┼──┤", "│c   │y   │   4│", "├──┼──┼──┤", "│d   │z   │   8│",
    "└──┴──┴──┘"};

TEST_F(MakeTotal, SubtotalsAboveEachGroupsNextRowAndATotalOnTheBottomRuleThatSkipsThem) {
    doc.SetDecimals(0);
    SetTable(doc, kGroups);
    // On the first row after group x, in its second column: the first two cells become the label cell.
    int line = 7;
    int column = tabletest::PosOf(doc, 7, "y");
    EXPECT_EQ(Run(line, column), 1);
    const std::vector<std::string> firstSubtotal = {
        "├──┴──┼──┤", "│  小  计  │   3│^@小计行不参与再求和", "├──┬──┼──┤", "│c   │y   │   4│"};
    EXPECT_EQ(Table(doc), Joined({"┌──┬──┬──┐", "│名称│类别│数量│", "├──┼──┼──┤", "│a   │x   │   1│",
                                  "├──┼──┼──┤", "│b   │x   │   2│", firstSubtotal[0], firstSubtotal[1],
                                  firstSubtotal[2], firstSubtotal[3], "├──┼──┼──┤", "│d   │z   │   8│",
                                  "└──┴──┴──┘"}));
    EXPECT_EQ(line, 7);
    EXPECT_EQ(column, 2);
    // The rows summed, from below the top rule, are left as this document's character block.
    EXPECT_EQ(doc.Block(), doctest::Block(BLOCK_CHAR, 1, 5, 0, 20));
    EXPECT_EQ(theBlockOwner, &doc);

    // Group y's subtotal starts below x's.
    line = 11;
    column = tabletest::PosOf(doc, 11, "z");
    EXPECT_EQ(Run(line, column), 1);
    EXPECT_EQ(GbkToUtf8(std::string(doc.Lines().GetAt(11).substr(1))),
              "│  小  计  │   4│^@小计行不参与再求和");
    EXPECT_EQ(doc.Block(), doctest::Block(BLOCK_CHAR, 8, 2, 0, 20));

    // On the bottom rule in the first column: a total of every data row once, the other columns summed too.
    line = doc.Lines().GetUpperBound();
    column = 4;
    EXPECT_EQ(Run(line, column), 1);
    EXPECT_EQ(Table(doc).substr(Table(doc).find("│d")),
              Joined({"│d   │z   │   8│", "├──┼──┼──┤", "│合计│   0│  15│", "└──┴──┴──┘"}));
    EXPECT_EQ(line, 15);
    EXPECT_EQ(doc.Block(), doctest::Block(BLOCK_CHAR, 1, 13, 0, 20));
    EXPECT_EQ(theStatusMessage, "");
}

TEST_F(MakeTotal, ALineBlockIsTheRangeAndRowsWithoutRulesBetweenThemGetRulesAroundTheNewRow) {
    doc.SetDecimals(2);
    SetTable(doc, {"┌──┬──┬──┐", "│a   │  10│   1│", "│b   │  20│   2│", "└──┴──┴──┘"});
    doc.SetBlock(doctest::Block(BLOCK_LINE, 1, 1, 0, 0));
    int line = 2;
    int column = 2;
    EXPECT_EQ(Run(line, column), 1);
    EXPECT_EQ(Table(doc), Joined({"┌──┬──┬──┐", "│a   │  10│   1│", "├──┼──┼──┤",
                                  "│小计│  10│1.00│^@小计行不参与再求和", "├──┼──┼──┤", "│b   │  20│   2│",
                                  "└──┴──┴──┘"}));
    EXPECT_EQ(line, 3);
    // The block given stays as it was.
    EXPECT_EQ(doc.Block(), doctest::Block(BLOCK_LINE, 1, 1, 0, 0));
}

TEST_F(MakeTotal, TheColumnsAreSummedFromTheRightSoThatAWidenedColumnMovesNoneStillToBeSummed) {
    doc.SetDecimals(0);
    SetTable(doc, {"┌──┬───┬──┐", "│a   │999999│   1│", "│b   │     1│   2│", "└──┴───┴──┘"});
    int line = 3;
    int column = 2;
    EXPECT_EQ(Run(line, column), 1);
    EXPECT_EQ(Table(doc), Joined({"┌──┬────┬──┐", "│a   │999999  │   1│", "│b   │     1  │   2│",
                                  "├──┼────┼──┤", "│合计│ 1000000│   3│", "└──┴────┴──┘"}));
}

TEST_F(MakeTotal, RefusalsPostTheirMessage) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        int line;
        int column;
        const char* message;
        int linesAfter;
    };
    const std::vector<std::string> table = {"┌──┬──┐", "│名称│数量│", "├──┼──┤", "│a   │   1│", "└──┴──┘"};
    const std::vector<Case> cases = {
        {"one of the first two lines", table, 1, 2, "光标不在表格列中", 5},
        {"past the line's text", table, 3, 14, "光标不在表格列中", 5},
        {"on a rule line under no cell", table, 4, 0, "光标不在表格列中", 5},
        {"below text that is no table", {"x", "y", "text", "│a   │   1│"}, 3, 2, "光标不在表格列中", 4},
        {"the first row under the heading: only the heading above is summed", table, 3, 2, "", 5},
        {"the heading row: no range, the new rows stay",
         {"text", "┌──┬──┐", "│名称│数量│", "└──┴──┘"}, 2, 2, "没有将计算范围定义成块", 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetTable(doc, c.lines);
        doc.SetBlock(BlockState());
        theStatusMessage.clear();
        doc.SetMessagePending(0);
        int line = c.line;
        int column = c.column;
        const int result = Run(line, column);
        EXPECT_EQ(GbkToUtf8(theStatusMessage), c.message);
        if (std::string(c.message).empty()) {
            EXPECT_EQ(result, 1);
        } else {
            EXPECT_EQ(result, 0);
        }
        EXPECT_EQ(doc.Lines().GetSize(), c.linesAfter + (std::string(c.message).empty() ? 2 : 0));
    }
}

}  // namespace
