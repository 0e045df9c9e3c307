#include "textlib/line_filters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/textlib/gbk_fixture.h"

namespace {

using namespace std::string_literals;

const std::string kCode = "\x83\x31"s;       // 91 83, a Chinese font code (kind 1)
const std::string kCentre = "\x9D\x34"s;     // 94 9D, centred line (kind 27)
const std::string kRight = "\x9E\x34"s;      // 94 9E, right-aligned line (kind 43)
const std::string kSizeCode = "\x86\x32"s;   // 92 86, size (kind 4: dropped on manuscript paper)
const std::string kHalfCaret = "\xDE\x29"s;  // half-width "^"
const std::string kHalfA = "\xC1\x29"s;      // half-width "A"

TEST(CopyVisibleText, SkipsCodesAndControlBytes) {
    struct Case {
        std::string line;
        std::string text;
        char last;
    } cases[] = {
        {"", "", ' '},
        {"ab" + kCode + "\x01\x7F" + "c", "abc", 'c'},
        {"a" + Gbk("中"), "a" + Gbk("中"), ' '},
        {Gbk("中") + "x \xB0"s, Gbk("中") + "x ", ' '},
        {Gbk("中") + "x" + kHalfA, Gbk("中") + "x", 'x'},
    };
    for (const Case& c : cases) {
        char last = '?';
        EXPECT_EQ(CopyVisibleText(c.line, last), c.text);
        EXPECT_EQ(last, c.last);
    }
}

TEST(TableRowToTabText, GivesTheFieldsOfATableAsAnotherProgramPastesThem) {
    // A small table: only its rows reach the clipboard text, one row a line, fields separated by TABs.
    const std::vector<std::string> table = {
        Gbk("┌────┬──┬───┐"),
        Gbk("│名称│数量│ 单价 │"),
        Gbk("├────┼──┼───┤"),
        Gbk("│") + kCode + Gbk("苹果│12│ 3.5  │"),
        Gbk("│香蕉│  │") + "\x05" + Gbk("4│"),
        Gbk("└────┴──┴───┘"),
    };
    std::string clipboard;
    for (const std::string& line : table) {
        if (const std::optional<std::string> row = TableRowToTabText(line)) {
            clipboard += *row + "\r\n";
        }
    }
    EXPECT_EQ(clipboard, Gbk("名称\t数量\t 单价 \r\n苹果\t12\t 3.5  \r\n香蕉\t  \t4\r\n"));
}

TEST(TableRowToTabText, RunsOfRulesAndRuleLines) {
    struct Case {
        std::string line;
        std::optional<std::string> expected;
    } cases[] = {
        {Gbk("  │ab│cd│  "), "  \tab\tcd\t  "},  // text in front of the first rule is kept
        {Gbk("│a┃│b"), "a\tb"},                  // a run of rules is one TAB
        {Gbk("├──┤"), std::nullopt},
        {Gbk("┌──┐"), std::nullopt},
        {Gbk("│ab┼cd"), "ab\tcd"},  // only the first rule decides
        {"plain", "plain"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TableRowToTabText(c.line), c.expected);
    }
}

TEST(FirstVisibleChar, SkipsCodesControlBytesAndFillers) {
    EXPECT_EQ(FirstVisibleChar(kCode + "\x01\x7F" + "x"), 'x');
    EXPECT_EQ(FirstVisibleChar(" x"), ' ');
    EXPECT_EQ(FirstVisibleChar(Gbk("中") + "x"), ' ');
    EXPECT_EQ(FirstVisibleChar("\x01"), ' ');
}

TEST(BlankOutRules, BlanksSpacesAndDeletesControlBytes) {
    std::string line = Gbk("　") + "\x05" + "a\x1E\x7F" + "\xA9\xA0\xA9\xA3\xA9\xA4"s + Gbk("中") + "\xB0"s;
    BlankOutRules(line);
    EXPECT_EQ(line, "  a-    \xA9\xA4"s + Gbk("中"));
}

TEST(FilterLineCodes, KeepsCharacterCodesAndReportsLineCodes) {
    struct Case {
        const char* name;
        std::string line;
        int flags;
        std::string text;
    } cases[] = {
        {"header command", "^@%" + kCode + "Page" + kHalfA, kFilterHeader, "^@%PageA"},
        {"left header", "^@%<x", kFilterHeader, "^@%<x"},
        {"footer", "^@$-1-", kFilterFooter, "^@$-1-"},
        {"user-defined character", "^@Zzab", kFilterUserChar, "^@Zzab"},
        {"calculation block", "^@_BEGIN rest", kFilterSkipLine, ""},
        {"page number form", "^@<x", kFilterSkipLine, ""},
        {"header later in the line", "ab^@%x", 0, "ab"},
        {"centred", kCentre + Gbk("标题"), kFilterCentred, Gbk("标题")},
        {"right-aligned with a page break", "a^^" + kRight + "b", kFilterRightAligned | kFilterPageBreak,
         "ab"},
        {"codes kept and dropped", kCode + "a" + kSizeCode + "b", 0, kCode + "ab"},
        {"carets", "^ x" + kHalfCaret + " ^#FS(1,3)y", 0, "^ x y"},
        {"direct send", "a^$xyz$^b", 0, "ab"},
        {"rules inside text", Gbk("a─b━c│d"), 0, "a" + Gbk("—") + "b" + Gbk("—") + "cd"},
        {"table rule line", Gbk("├──┼──┤"), kFilterSkipLine, ""},
        {"lone lead byte", "ab\xB0"s, 0, "ab"},
    };
    for (const Case& c : cases) {
        const FilteredLine filtered = FilterLineCodes(c.line);
        EXPECT_EQ(filtered.flags, c.flags) << c.name;
        EXPECT_EQ(filtered.text, c.text) << c.name;
    }
}

TEST(AlignToGridCells, PadsOddRunsAndCountsCells) {
    struct Case {
        std::string line;
        LeadingBlanks leading;
        std::string text;
        int cells;
    } cases[] = {
        {"a" + Gbk("中"), LeadingBlanks::Keep, "a " + Gbk("中"), 2},
        {"   x", LeadingBlanks::Drop, "x", 1},
        {"   x", LeadingBlanks::Keep, "   x", 2},
        {"ab   ", LeadingBlanks::Keep, "ab", 1},  // trailing blanks never count
        {"abc" + kCode + Gbk("中") + "d", LeadingBlanks::Keep, "abc" + kCode + " " + Gbk("中") + "d", 4},
        {"a " + Gbk("中"), LeadingBlanks::Keep, "a " + Gbk("中"), 2},
        {Gbk("中文"), LeadingBlanks::Keep, Gbk("中文"), 2},
        {"\xB0"s, LeadingBlanks::Keep, "", 0},
    };
    for (const Case& c : cases) {
        const GridCells aligned = AlignToGridCells(c.line, c.leading);
        EXPECT_EQ(aligned.text, c.text);
        EXPECT_EQ(aligned.cells, c.cells);
    }
}

TEST(ColumnsToBytes, CountsBytesOfTheFirstCells) {
    const std::string aligned = "a " + Gbk("中") + kCode + "bcd";
    EXPECT_EQ(ColumnsToBytes(aligned, 0), 0);
    EXPECT_EQ(ColumnsToBytes(aligned, 1), 2);  // the letter and the blank
    EXPECT_EQ(ColumnsToBytes(aligned, 2), 4);
    EXPECT_EQ(ColumnsToBytes(aligned, 3), 8);  // the code travels with the cell after it
    EXPECT_EQ(ColumnsToBytes(aligned, 9), 9);  // stops at the end of the line
}

}  // namespace
