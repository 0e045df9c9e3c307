#include "textlib/table_row_cells.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/textlib/gbk_fixture.h"
#include "textlib/line_limit.h"

namespace {

using namespace std::string_literals;

const std::string kCode = "\x83\x31"s;  // a code character (text order)

TEST(GetCellText, FindsTheNthCellWiderThanOneColumn) {
    // │ab│中文│ │x  │: the one-column cell does not count.
    const std::string line = Gbk("│ab│") + kCode + Gbk("中文│ │x  │");
    struct Case {
        int n;
        int width;
        int column;
        int start;
        int length;
    } cases[] = {
        {1, 2, 3, 2, 2},
        {2, 4, 7, 6, 6},  // the code inside the cell is part of its bytes, not of its width
        {3, 3, 16, 17, 3},
        {4, 0, -1, -1, -1},
    };
    for (const Case& c : cases) {
        int column = -1;
        int start = -1;
        int length = -1;
        EXPECT_EQ(GetCellText(line, c.n, column, start, length), c.width) << c.n;
        EXPECT_EQ(column, c.column) << c.n;
        EXPECT_EQ(start, c.start) << c.n;
        EXPECT_EQ(length, c.length) << c.n;
    }
    int column = 0;
    int start = 0;
    int length = 0;
    EXPECT_EQ(GetCellText(Gbk("├──┼──┤"), 1, column, start, length), 0);
    EXPECT_EQ(GetCellText("no table", 1, column, start, length), 0);
}

TEST(CombineTableLines, AddsNumericCellsRightAligned) {
    // Key columns are the columns where the cells start: "│ 甲 │" has its key cell at column 3.
    struct Case {
        const char* name;
        std::string target;
        std::string source;
        int keyColumn;
        int decimals;
        std::string expected;
    } cases[] = {
        {"one decimal", Gbk("│名│ 1.5│"), Gbk("│名│   2│"), 0, 1, Gbk("│名│ 3.5│")},
        {"automatic digits", Gbk("│1.25  │"), Gbk("│  2   │"), 0, -1, Gbk("│  3.25│")},
        {"fixed form too wide: automatic", Gbk("│ 1.5│"), Gbk("│ 1.5│"), 0, 5, Gbk("│   3│")},
        {"too wide even then", Gbk("│9999│"), Gbk("│ 1.5│"), 0, -1, Gbk("│****│")},
        {"codes in the cell", Gbk("│") + kCode + Gbk(" 1│"), Gbk("│ 2│"), 0, 0, Gbk("│ 3│")},
        {"ASCII text counts as a number", Gbk("│ab│"), Gbk("│ 2│"), 0, 0, Gbk("│ 2│")},
        {"thousands and blanks", Gbk("│1,000 │"), Gbk("│  25  │"), 0, 0, Gbk("│  1025│")},
        {"text cells stay without a key", Gbk("│苹果│ 1│"), Gbk("│香蕉│ 2│"), 0, 0, Gbk("│苹果│ 3│")},
        {"dashes and the row count with a key", Gbk("│ 甲 │日期│ 1│"), Gbk("│ 甲 │日期│ 2│"), 3, 0,
         Gbk("│ 甲 │——│ 3│2")},
        {"the row count goes up", Gbk("│ 甲 │ 1│ 2"), Gbk("│ 乙 │ 2│"), 3, 0, Gbk("│ 甲 │ 3│ 3")},
        {"a blank after the line counts as one row", Gbk("│ 甲 │ 1│  "), Gbk("│ 甲 │ 2│"), 3, 0,
         Gbk("│ 甲 │ 3│  2")},
        {"odd width dashes", Gbk("│甲│乙 │"), Gbk("│甲│乙 │"), 3, 0, Gbk("│甲│— │2")},
        {"dates and starred cells are not numbers", Gbk("│98.5.3│**│ 1│"), Gbk("│98.5.3│**│ 1│"), 0, 0,
         Gbk("│98.5.3│**│ 2│")},
        {"source with fewer cells", Gbk("│ 1│ 2│ 3│"), Gbk("│ 1│ 2│"), 0, 0,
         Gbk("│ 2│ 4│ 3│第3列曾有不匹配")},
        {"source cell not numeric", Gbk("│ 1│ 2│ x"), Gbk("│甲│ 2│"), 0, 0, Gbk("│ 1│ 4│第1列曾有不匹配")},
    };
    for (Case& c : cases) {
        EXPECT_TRUE(CombineTableLines(c.target, c.source, c.keyColumn, c.decimals)) << c.name;
        EXPECT_EQ(c.target, c.expected) << c.name;
    }
}

TEST(CombineTableLines, KeepsTheLineLimit) {
    // A row whose cells end just short of the limit: the mismatch text would pass it.
    const std::string row = Gbk("│ 1│") + std::string(kMaxLineText - 20, 'x') + Gbk("│ 2│");
    std::string target = row;
    EXPECT_FALSE(CombineTableLines(target, Gbk("│ 1│"), 0, 0));
    EXPECT_LE(target.size(), kMaxLineText);
    const std::size_t firstCell = Gbk("│ 2│").size();
    EXPECT_EQ(target.substr(0, firstCell), Gbk("│ 2│"));         // the cells are still combined
    EXPECT_EQ(target.substr(firstCell), row.substr(firstCell));  // the ending is left as it was
}

}  // namespace
