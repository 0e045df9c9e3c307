// Where a page-level command may stand beside a table: up over soft returns and table lines, then down.

#include "tables/table_boundary.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/document/table_test_support.h"

namespace {

TEST(TableBoundary, WalksUpOverSoftReturnsAndTableLinesThenDown) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        int line;
        int upper;
        int lower;
        int result;
    };
    const std::vector<Case> cases = {
        {"a row of a table of soft lines gives its top rule",
         {"text", "S:┌──┐", "S:│ab  │", "S:├──┤", "S:│cd  │", "└──┘"}, 4, 0, 5, 1},
        {"a row of a table of hard lines gives its top rule",
         {"text", "┌──┐", "│ab  │", "├──┤", "│cd  │", "└──┘"}, 4, 0, 5, 1},
        {"the line under a bottom rule is a boundary", {"┌──┐", "│ab  │", "└──┘", "│cd  │"}, 3, 0, 3, 3},
        {"a paragraph's later line gives its first", {"S:one", "S:two", "three"}, 2, 0, 2, 0},
        {"the upper limit sends the walk down past the table", {"text", "┌──┐", "│ab  │", "└──┘", "after"}, 2, 2,
         4, 4},
        {"down to one past the last line", {"text", "┌──┐", "│ab  │", "└──┘"}, 2, 2, 9, 4},
        {"no place within the limits", {"text", "┌──┐", "│ab  │", "│cd  │", "└──┘", "end"}, 2, 2, 3, -1},
        {"a line past the last comes back", {"text"}, 5, 0, 9, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CZOLTDoc doc;
        tabletest::SetTable(doc, c.lines);
        EXPECT_EQ(FindTableBoundary(doc, c.line, c.upper, c.lower), c.result);
    }
}

}  // namespace
