/*
 * Pins down how report samples are read and turned into printed lines. Sample files are written
 * byte for byte into a scratch folder, and the parser hands back their text lines, the number of
 * the option line and the options set there. The placeholder, page mark and rule line checks work
 * on small line tables of their own, so they need no file. Positions and widths count bytes, two
 * for a GBK character, which is why the expected strings are exact to the blank.
 */
#include "textlib/dbf_report_sample.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/scratch_folder.h"
#include "tests/textlib/gbk_fixture.h"
#include "textlib/code_catalogue.h"

namespace {

class ReportSampleTest : public ::testing::Test {
protected:
    // Binary mode keeps "\r\n" and the GBK bytes as given on every platform. The stream is a
    // temporary, closed at the end of its statement, so the file is complete before its path is
    // returned.
    std::string Save(const std::string& name, std::string_view bytes) {
        const std::string path = (m_folder / name).string();
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    ScratchFolder m_scratch{"zolt-sam"};
    // Must stay below m_scratch: members are initialised in the order they are declared, and this
    // one reads the folder's path.
    const std::filesystem::path m_folder = m_scratch.Path();
};

// The record count has to be set before parsing because it bounds "/B"; the other fields keep
// their defaults, which the tests rely on, such as a page length of 60.
ReportOptions Options(int recordCount) {
    ReportOptions options;
    options.recordCount = recordCount;
    return options;
}

}  // namespace

TEST_F(ReportSampleTest, OptionLineSetsTheSwitchesInRange) {
    const std::string path =
        Save("people.SAM", "Title\r\nno switches / here\r\n  /TP=2 /LM =5 /B=0 \r\n/PL=30\r\n");
    std::vector<std::string> lines;
    int optionLine = -1;
    ReportOptions options = Options(10);
    // Saved as people.SAM but asked for as PEOPLE.sam, so the lookup has to ignore case even on a
    // file system that does not.
    ASSERT_EQ(ParseReportOptions((m_folder / "PEOPLE.sam").string(), lines, optionLine, options), 1);
    EXPECT_EQ(optionLine, 3);
    EXPECT_EQ(options.kind, 2);
    EXPECT_EQ(options.leftMargin, 5);
    EXPECT_EQ(options.firstRecord, 1);
    EXPECT_EQ(options.pageLength, 60);  // only the option line is read for switches
    ASSERT_EQ(lines.size(), 4u);
    // The option line stays among the lines, with its leading blanks kept and the trailing one
    // cut.
    EXPECT_EQ(lines[2], "  /TP=2 /LM =5 /B=0");

    // A file that cannot be found gives 0, not an error.
    EXPECT_EQ(ParseReportOptions((m_folder / "none.sam").string(), lines, optionLine, options), 0);
}

TEST(ReportSwitchesTest, ValuesOutsideTheirRangeAreIgnored) {
    struct Case {
        const char* line;
        int recognised;
        // A pointer to member lets each row name the option it checks, so one table covers them
        // all.
        int ReportOptions::*option;
        int expected;
    };
    // The count covers switches that are known and well formed, even if their value is refused:
    // "/ST=17" counts as 1 while the step stays 1. In "/XX=1 /O /s" the unknown XX is left out,
    // giving 2.
    const Case cases[] = {
        {"/ST=17", 1, &ReportOptions::recordStep, 1},
        {"/ST=16", 1, &ReportOptions::recordStep, 16},
        {"/PM=-2", 1, &ReportOptions::pageGap, -1},
        {"/PM=7", 1, &ReportOptions::pageGap, 7},
        {"/PM=-1 /PM=41", 2, &ReportOptions::pageGap, -1},
        {"/tp=3", 1, &ReportOptions::kind, 3},
        {"/ tp =1", 1, &ReportOptions::kind, 1},
        {"/TP= 2", 0, &ReportOptions::kind, 6},  // a value must begin with a digit or "-"
        {"/TP=x", 0, &ReportOptions::kind, 6},
        {"/XX=1 /O /s", 2, &ReportOptions::kind, 6},
        {"/B=9", 1, &ReportOptions::firstRecord, 9},
        {"/B=11", 1, &ReportOptions::firstRecord, 1},
        {"/Y=1900 /M=13 /D=31", 3, &ReportOptions::day, 31},
        {"/Y=2089", 1, &ReportOptions::year, 2089},
        {"/PL=19", 1, &ReportOptions::pageLength, 60},
        {"/WK=2/GY=1", 2, &ReportOptions::pageEndBlank, 2},
        {"/E=0", 1, &ReportOptions::lastRecord, 0},
        {"/YM=0", 1, &ReportOptions::firstPage, 1},
        {"/PR=4", 1, &ReportOptions::recordsPerPage, 4},
    };
    for (const Case& c : cases) {
        // Fresh options for each row keep one row's values out of the next. With 10 records,
        // "/B=9" is taken and "/B=11" is not.
        ReportOptions options = Options(10);
        EXPECT_EQ(ParseReportSwitches(c.line, options), c.recognised) << c.line;
        EXPECT_EQ(options.*c.option, c.expected) << c.line;
    }
    // A first record beyond a shrunken record count is cut down to it.
    ReportOptions options = Options(3);
    options.firstRecord = 8;
    // 99 is out of range and ignored, so the 3 comes from the old value 8.
    ParseReportSwitches("/B=99", options);
    EXPECT_EQ(options.firstRecord, 3);
}

TEST_F(ReportSampleTest, SampleLinesAreReadInTextOrder) {
    // A catalogue-order code (lead 0x81 first) becomes text order; tabs are expanded, blanks cut.
    std::vector<std::string> lines;
    int optionLine = 0;
    ReportOptions options = Options(5);
    ASSERT_EQ(ParseReportOptions(Save("a.sam", "\x81\xA0x\tz   \r\n/E=2\r\n"), lines, optionLine, options),
              1);
    ASSERT_EQ(lines.size(), 2u);
    // The pair 81 A0 is swapped and its lead lowered by 0x60, giving A0 21. The tab stop is at 8
    // and the code's two bytes count towards it: 2 + 1 for "x" leaves five blanks.
    EXPECT_EQ(lines[0], "\xA0\x21x     z");
    EXPECT_EQ(options.lastRecord, 2);
    EXPECT_EQ(optionLine, 2);

    // Behind the special-text header the lines are in text order already and stay as they are.
    const std::string special = std::string(theCodeCatalogue[0].name) + "\r\n\xA0\x21y\r\n";
    ASSERT_EQ(ParseReportOptions(Save("b.sam", special), lines, optionLine, options), 1);
    // The header line is not handed back, and the two lines of the previous sample are gone: each
    // parse refills the vector.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "\xA0\x21y");

    // Another program's UTF-8 sample is read converted to GBK, its pairs the characters they are (a pair of
    // the catalogue-order range is no code here); a character GBK lacks becomes the default character.
    ASSERT_EQ(ParseReportOptions(Save("u.sam", "\xE4\xB8\x82\xE5\x90\x8D\t*1 \xF0\x9F\x98\x80\n/E=3\n"), lines,
                                 optionLine, options),
              1);
    ASSERT_EQ(lines.size(), 2u);
    // Tabs are expanded after the conversion: two characters make four GBK bytes, so four blanks
    // reach column 8. The four UTF-8 bytes of the emoji become a single "?".
    EXPECT_EQ(lines[0], "\x81\x40\xC3\xFB    *1 ?");
    EXPECT_EQ(options.lastRecord, 3);

    // At most 101 lines, and no more once the total passes 20000 bytes.
    std::string many;
    for (int i = 0; i < 150; ++i) {
        many += "line\r\n";
    }
    ParseReportOptions(Save("c.sam", many), lines, optionLine, options);
    EXPECT_EQ(lines.size(), 101u);
    std::string wide;
    for (int i = 0; i < 20; ++i) {
        wide += std::string(1500, 'w') + "\r\n";
    }
    ParseReportOptions(Save("d.sam", wide), lines, optionLine, options);
    // 13 lines make 19500 bytes, still within the limit; the 14th brings 21000, is kept, and ends
    // the reading.
    EXPECT_EQ(lines.size(), 14u);
    // Without any switches the option line is set to 0, so a number from an earlier sample does
    // not linger.
    EXPECT_EQ(optionLine, 0);
}

TEST(ReportPlaceholderTest, PlaceholdersAndMarks) {
    // "*A=*3" lets the letter A stand for field 3. "*C=*99" lies beyond the 12 fields, so the
    // search goes on to "*C=*1".
    const std::vector<std::string> lines = {
        "&field", "&---------------", "*A=*3", "*B=*2+1", "*C=*99", "*C=*1", "*b=*4", "&---------------",
    };
    struct Case {
        const char* text;
        int kind;
        int field;
        int length;
        int space;
        int offset;
    };
    // The length is that of the placeholder's own text, the space runs from its "*" to the next
    // text: "*12  |" has length 3 and space 5. "*B|" takes field 2 and offset 1 from its
    // definition, yet its length stays 2.
    const Case cases[] = {
        {"*12  |", kFieldPlaceholder, 12, 3, 5, 0},
        {"*3+1 |", kFieldPlaceholder, 3, 4, 5, 1},
        {"*3-2|", kFieldPlaceholder, 3, 4, 4, -2},
        {"*0", kFieldPlaceholder, 0, 2, kSpaceToLineEnd, 0},
        {"*#   ", kTitleMark, -7, 2, kSpaceToLineEnd, -7},
        {"*^ x", kPageMark, -7, 2, 3, -7},
        {"*A |", kFieldPlaceholder, 3, 2, 3, 0},
        {"*B|", kFieldPlaceholder, 2, 2, 2, 1},
        {"*B-3|", kFieldPlaceholder, 2, 4, 4, -3},  // an offset at the placeholder wins
        {"*C|", kFieldPlaceholder, 1, 2, 2, 0},     // a definition out of range is passed over
        {"*a |", kFieldPlaceholder, 3, 2, 3, 0},  // letters are compared upper-cased
        {"*c|", kFieldPlaceholder, 1, 2, 2, 0},
        {"*b|", kFieldPlaceholder, 4, 2, 2, 0},  // a definition in the letter's own case goes first
        {"*x|", kNoPlaceholder, -7, -7, -7, -7},
        {"*13|", kNoPlaceholder, -7, -7, -7, -7},
        {"*", kNoPlaceholder, -7, -7, -7, -7},
        {"* 1", kNoPlaceholder, -7, -7, -7, -7},
    };
    for (const Case& c : cases) {
        // No row expects -7 as a parsed value, so it shows which outputs were left untouched, as
        // field and offset are for the title and page marks.
        int field = -7;
        int length = -7;
        int space = -7;
        int offset = -7;
        EXPECT_EQ(ParsePlaceholder(c.text, field, length, space, offset, lines, 0, 12), c.kind) << c.text;
        if (c.kind == kNoPlaceholder) {
            continue;
        }
        EXPECT_EQ(field, c.field) << c.text;
        EXPECT_EQ(length, c.length) << c.text;
        EXPECT_EQ(space, c.space) << c.text;
        EXPECT_EQ(offset, c.offset) << c.text;
    }
}

TEST(ReportPlaceholderTest, TheSamePlaceholderOnTheNextLines) {
    const std::vector<std::string> lines = {
        "|*2   |*3  |", "|     |    |", "|  *2 |*3+1|", "|*3  |", "|*2   |",
    };
    int position = 6;
    int width = 5;
    EXPECT_EQ(FindPlaceholderBelow(0, position, width, 3, 1, lines, 4, 9), 2);
    EXPECT_EQ(position, 7);
    EXPECT_EQ(width, 4);
    // The last "*" before the position when none lies within the width.
    position = 4;
    width = 1;
    EXPECT_EQ(FindPlaceholderBelow(0, position, width, 2, 0, lines, 4, 9), 2);
    EXPECT_EQ(position, 3);
    // Three lines at most, and never past the last line.
    position = 1;
    width = 5;
    // 0 means nothing was found; it cannot be mistaken for a line, as the search starts below the
    // given one.
    EXPECT_EQ(FindPlaceholderBelow(0, position, width, 2, 0, lines, 1, 9), 0);
    position = 1;
    EXPECT_EQ(FindPlaceholderBelow(2, position, width, 2, 0, lines, 9, 9), 4);
}

TEST(ReportPageMarksTest, MarksAreFilledWithinTheirSpace) {
    const std::vector<std::string> lines = {
        "head &title",
        " *#          *^ &bottom",
        "*#   |x &BOTTOM",
        "total *^ &end",
    };
    std::string buffer;
    // The result is the index of the line used plus one, ready to be the start of the next search.
    // "*#" with its blanks fills 12 bytes, so "Report" is padded by six and the page number stays
    // at byte 13.
    EXPECT_EQ(ExpandPageMarks(buffer, "&bottom", "Report", 0, 3, 12, lines, true), 2);
    EXPECT_EQ(buffer, " Report      " + Gbk("第 12 页"));
    // With text behind, a mark keeps to its space and never splits a character.
    EXPECT_EQ(ExpandPageMarks(buffer, "&bottom", Gbk("报表名"), 2, 3, 1, lines, true), 3);
    // The title needs 6 bytes but has 5 before the bar: two characters fit, and a blank fills the
    // odd byte.
    EXPECT_EQ(buffer, Gbk("报表") + " |x");
    EXPECT_EQ(ExpandPageMarks(buffer, "&end", "T", 0, 3, 3, lines, false), 4);
    // The last argument is false here, and the page mark is dropped along with the blank before
    // it.
    EXPECT_EQ(buffer, "total");
    EXPECT_EQ(ExpandPageMarks(buffer, "&end", "T", 0, 2, 3, lines, true), -1);
    EXPECT_EQ(ExpandPageMarks(buffer, "&title", "T", 0, 3, 3, lines, true), 1);
    EXPECT_EQ(buffer, "head");
}

TEST(ReportRuleLineTest, RulesContinueTheStrokesAboveAndBelow) {
    const std::string row1 = Gbk("┃名│*1  ┃");
    const std::string row2 = Gbk("┃名称│*2┃");
    EXPECT_EQ(BuildRuleLine("", row1, kRuleByBorders), Gbk("┏━┯━━┓"));
    // The rows' inner strokes stand at bytes 4 and 6. The rule joins the upper row's with ┴ and
    // the lower row's with ┬; an empty row on either side makes a heavy outer edge instead.
    EXPECT_EQ(BuildRuleLine(row1, row2, kRuleByBorders), Gbk("┠─┴┬─┨"));
    EXPECT_EQ(BuildRuleLine(row2, "", kRuleByBorders), Gbk("┗━━┷━┛"));
    EXPECT_EQ(BuildRuleLine(row1, row2, 0), Gbk("┃") + "  " + Gbk("││") + "  " + Gbk("┃"));
}

TEST(NumberTextTest, NumbersWithCommasPointsAndBlanks) {
    // The result is the number of decimals, or -1 for text that is no number; blank text counts as
    // a number with none. A comma needs a digit on both sides. Some literals are split because a
    // following digit would be read as part of the hex escape.
    const std::pair<std::string, int> cases[] = {
        {"1,234.50", 2},
        {"1,,2", -1},
        {"12 3", -1},
        {"1.2.3", -1},
        {"-7", 0},
        {"  +3.5  ", 1},
        {"", 0},
        {"   ", 0},
        {",1", -1},
        {"1,", -1},
        {"1-", -1},
        {"12a", -1},
        {"\xA0\xA0"
         "5\xA0\xA0",
         0},
        {"5\x81\x21"
         "0",
         0},
        {Gbk("五"), -1},
        {"1.", 0},
        {"--1", -1},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(IsNumberText(text, -1), expected) << text;
    }
    // A length limits the check to the first bytes: four cover "12.5", the fifth takes in the "x".
    // A length of -1 means the whole text.
    EXPECT_EQ(IsNumberText("12.5xyz", 4), 1);
    EXPECT_EQ(IsNumberText("12.5xyz", 5), -1);
}
