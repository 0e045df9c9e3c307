// The three report writers on samples and on tables written by CDbfFile: values by type and width, rows of a
// wrapped text, memo texts, paging (page marks, hard breaks, blank lines between pages, crossing,
// compression, page-end blanks), the record that never fits, unreadable records, the three-dimensional
// template with offsets, record steps and records per page, and the report date on a fixed clock.

#include "tables/dbf_report_writers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "document/zolt_doc.h"
#include "platform/api/gbk_codec.h"
#include "platform/api/system_clock.h"
#include "tests/tables/dbf_report_fixture.h"

using reporttest::FieldSpec;
using reporttest::OpenTable;
using reporttest::SampleLines;
using reporttest::Scratch;
using reporttest::Text;
using reporttest::WriteTable;

namespace {

// Runs the three report writers over small DBF tables in a scratch folder and compares the whole
// report text with the expected lines. A test writes its table, then calls Run with a kind, a
// sample and options; Run opens the table, passes the sample to the matching writer and returns
// the document as text. The file cut is a fixture member rather than a parameter, so it stays in
// force for later runs of the same test. The clock is fixed before a report is written, because
// samples print the date. The last test calls the date function directly and sets the clock
// itself.
enum class Kind { PayStub, TwoDim, ThreeDim };

// The fixture keeps the table as a path, not as an open file. Run opens it afresh, so a test may
// rewrite it with WriteTable between two runs and the next report shows the new records.
class ReportWriterTest : public ::testing::Test {
protected:
    // The expected texts hold 2026年12月17日 or 2026年12月, so the clock has to stand still on that day
    // whenever the tests run.
    void SetUp() override { SetLocalDateTimeForTests(LocalDateTime{2026, 12, 17, 9, 30, 0, 4}); }
    // The clock is set through a free function and outlives the fixture. Without this reset, later
    // tests in the same process would still see the fixed day.
    void TearDown() override { SetLocalDateTimeForTests(std::nullopt); }

    // Runs the writer on the sample (its first line the first report line) over the table and returns the
    // report's text.
    std::string Run(Kind kind, const std::vector<std::string>& sample, const ReportOptions& options,
                    int* result = nullptr) {
        // The table is opened while the file is whole and cut afterwards. The record count below
        // is therefore the full one, and the writer meets the loss when it reads a record.
        OpenTable open(table);
        if (cutTo > 0) {
            std::filesystem::resize_file(table, cutTo);
        }
        CZOLTDoc doc;
        doc.RemoveAllLines();
        doc.AppendLine(std::string(1, '\x0A'));
        ReportOutput output(doc, 0);
        const std::vector<std::string> lines = SampleLines(sample);
        // A copy is changed, so a test can reuse its own options for further runs. The count comes
        // from the open table, which means a recordCount set by a test would be overwritten here.
        ReportOptions o = options;
        o.recordCount = static_cast<int>(open.table.GetRecordCount());
        // The group is opened before the writer runs and closed after the switch, so the two calls
        // stay paired for every kind.
        doc.BeginUndoGroup(0, 0);
        int written = 0;
        switch (kind) {
            case Kind::PayStub:
                written = WritePayStubReport(lines, 0, open.table, o, output);
                break;
            case Kind::TwoDim:
                written = WriteTwoDimReport(lines, 0, open.table, o, output);
                break;
            case Kind::ThreeDim:
                written = WriteThreeDimReport(lines, 0, open.table, o, output);
                break;
        }
        doc.EndUndoGroup(0, 0);
        if (result != nullptr) {
            *result = written;
        }
        // Each run overwrites the number left by the run before, so a test has to check it before
        // it calls Run again.
        unreadable = output.firstUnreadable;
        return Text(doc);
    }

    // Must stay declared before table: members are initialised in declaration order, and the
    // table's path is made from the scratch folder.
    Scratch scratch;
    std::string table = scratch.File("PAY.DBF");
    long unreadable = 0;
    // The table's length once it is open (0: as written), so that the records behind it cannot be read.
    std::uintmax_t cutTo = 0;
};

// Builds one-field records N1, N2 and so on up to count. The numbers in longOnes count from 1,
// like the record numbers in a report, and those names are padded to longLength bytes.
std::vector<std::vector<std::string>> Names(int count, const std::vector<int>& longOnes = {},
                                            int longLength = 0) {
    std::vector<std::vector<std::string>> records;
    for (int i = 1; i <= count; ++i) {
        std::string name = "N" + std::to_string(i);
        if (std::find(longOnes.begin(), longOnes.end(), i) != longOnes.end()) {
            // The letters run from a to z and start again, so each cut of a long name can be
            // recognised. A length of 20 turns N7 into "N7" and the letters a to r; a length of 40
            // passes z and ends in l.
            for (int c = 0; static_cast<int>(name.size()) < longLength; ++c) {
                name += static_cast<char>('a' + c % 26);
            }
        }
        records.push_back({name});
    }
    return records;
}

// A list with a title, three head lines (the last also the line between records), a record line, a space
// line, two bottom lines with the date and the page, and two end lines.
const std::vector<std::string> kListSample = {
    "标题 *# &title",
    "┌──┬────┐ &head",
    "│号│名称    │ &head",
    "├──┼────┤ &head &inter",
    "│*0│*1      │ &field",
    "│  │        │ &spaceline",
    "└──┴────┘ &bottom",
    "*#              *^ &bottom",
    "-- 完 -- &end",
    "共 *^ &end",
};

// Sets the two paging values and leaves the other options at their defaults. In the tests below a
// gap of -1 gives hard breaks (shown as ^^), while a gap of 1 or 2 gives blank lines between the
// pages.
ReportOptions Paged(int pageLength, int pageGap) {
    ReportOptions options;
    options.pageLength = pageLength;
    options.pageGap = pageGap;
    return options;
}

// The lengths are chosen against the sample's places: 20 bytes of NAME need three rows of 8
// columns, and six digits of AMOUNT do not fit 5 columns.
const std::vector<FieldSpec> kValueFields = {
    {"NAME", 'C', 20}, {"AMOUNT", 'N', 6}, {"DAY", 'D', 8}, {"OK", 'L', 1}};

// A place is as wide as its placeholder with the blanks behind it. "*3" is therefore tried at 10,
// 8 and 6 columns: the date gets a four-digit year, then a two-digit one, then asterisks because
// no form fits. A number too long for its place also becomes asterisks instead of being cut.
TEST_F(ReportWriterTest, ValuesFollowTheirTypesAndWidths) {
    WriteTable(table, kValueFields,
               {{"ABCDEFGHIJKLMNOPQRST", "123456", "19981205", "T"}, {"短名", "1234", "20260101", "F"}});
    const std::vector<std::string> sample = {"[*0  ][*1      ][*2   ][*3        ][*3      ][*3    ][*4] &field"};
    ReportOptions options;
    options.pageLength = kNoPagination;
    EXPECT_EQ(Run(Kind::TwoDim, sample, options),
              "[   1][ABCDEFGH][*****][1998.12.05][98.12.05][******][T ]\n"
              "[    ][IJKLMNOP][     ][          ][        ][      ][  ]\n"
              "[    ][QRST    ][     ][          ][        ][      ][  ]\n"
              "[   2][短名    ][1234 ][2026.01.01][26.01.01][******][F ]\n");
    // With dateFields at 0 the 8-column date changes to its plain digits, while the 10-column one
    // keeps its dots. With compress at 0 the second record also takes three rows, although its own
    // values need one.
    options.dateFields = 0;
    options.compress = 0;
    EXPECT_EQ(Run(Kind::TwoDim, sample, options),
              "[   1][ABCDEFGH][*****][1998.12.05][19981205][******][T ]\n"
              "[    ][IJKLMNOP][     ][          ][        ][      ][  ]\n"
              "[    ][QRST    ][     ][          ][        ][      ][  ]\n"
              "[   2][短名    ][1234 ][2026.01.01][20260101][******][F ]\n"
              "[    ][        ][     ][          ][        ][      ][  ]\n"
              "[    ][        ][     ][          ][        ][      ][  ]\n");
}

TEST_F(ReportWriterTest, RecordLinePlaceholdersAliasesAndSplitCharacters) {
    // The last record line counts; *A names field 2, *B a field past the count and *3 are text (in every row);
    // a value is cut before a character it would split, and a lone lead byte at its end (shown "?") goes into
    // the last row.
    WriteTable(table, {{"NAME", 'C', 10}, {"CODE", 'C', 3}},
               {{"一二三四五", "ab\xB0"}, {"ab一", "x"}});
    // "*1 " is three columns and a Chinese character takes two, so one character goes into a row
    // and five characters make five rows. For the same reason "ab一" breaks after "ab", leaving the
    // third column blank.
    const std::vector<std::string> sample = {
        "unused *1 &field",
        "<*1 |*A|*B|*3> &field",
        "&---------------",
        "*A=*2",
        "*B=*3",
        "&---------------",
    };
    ReportOptions options = Paged(kNoPagination, -1);
    EXPECT_EQ(Run(Kind::TwoDim, sample, options),
              "<一 |ab|*B|*3>\n"
              "<二 |? |*B|*3>\n"
              "<三 |  |*B|*3>\n"
              "<四 |  |*B|*3>\n"
              "<五 |  |*B|*3>\n"
              "<ab |x |*B|*3>\n"
              "<一 |  |*B|*3>\n");
    // Placeholders after the 256th are text.
    std::string many;
    // The value "ab" is exactly as wide as "*1", so the replaced part is 512 characters long and
    // the 257th placeholder must follow it unchanged.
    for (int i = 0; i < 257; ++i) {
        many += "*1";
    }
    WriteTable(table, {{"NAME", 'C', 2}}, {{"ab"}});
    const std::string line = Run(Kind::TwoDim, {many + " &field"}, options);
    std::string expected;
    for (int i = 0; i < 256; ++i) {
        expected += "ab";
    }
    EXPECT_EQ(line, expected + "*1\n");
}

// The title stands on the first page alone, the head lines on both. The line between records is
// left out before the bottom lines, and the last page gets no hard break. A page mark among the
// end lines shows the number of the last page.
TEST_F(ReportWriterTest, ListPagesEndWithTheirBottomLinesAndAHardBreakOnTheLastOne) {
    WriteTable(table, {{"NAME", 'C', 8}}, Names(10));
    // The first page has 1 title, 3 head lines, 7 records, 6 lines between them and 2 bottom
    // lines, 19 in all. An eighth record with its separating line would make 21, more than the 20
    // allowed.
    EXPECT_EQ(Run(Kind::TwoDim, kListSample, Paged(20, -1)),
              "标题 2026年12月17日\n"
              "┌──┬────┐\n"
              "│号│名称    │\n"
              "├──┼────┤\n"
              "│ 1│N1      │\n"
              "├──┼────┤\n"
              "│ 2│N2      │\n"
              "├──┼────┤\n"
              "│ 3│N3      │\n"
              "├──┼────┤\n"
              "│ 4│N4      │\n"
              "├──┼────┤\n"
              "│ 5│N5      │\n"
              "├──┼────┤\n"
              "│ 6│N6      │\n"
              "├──┼────┤\n"
              "│ 7│N7      │\n"
              "└──┴────┘\n"
              "2026年12月17日  第 1 页^^\n"
              "┌──┬────┐\n"
              "│号│名称    │\n"
              "├──┼────┤\n"
              "│ 8│N8      │\n"
              "├──┼────┤\n"
              "│ 9│N9      │\n"
              "├──┼────┤\n"
              "│10│N10     │\n"
              "└──┴────┘\n"
              "2026年12月17日  第 2 页\n"
              "-- 完 --\n"
              "共 第 2 页\n");
}

// A list page here holds the title, one head line and three records, which is exactly 5 lines. The
// break mark is put on the last record line itself, so it does not cost a line of its own.
TEST_F(ReportWriterTest, WithoutBottomLinesTheHardBreakGoesOnThePagesLastLine) {
    WriteTable(table, {{"NAME", 'C', 4}}, Names(6));
    const std::vector<std::string> list = {"名单 &title", "号|名称 &head", "*0|*1   &field", "完 &end"};
    EXPECT_EQ(Run(Kind::TwoDim, list, Paged(5, -1)),
              "名单\n"
              "号|名称\n"
              " 1|N1\n"
              " 2|N2\n"
              " 3|N3^^\n"
              "号|名称\n"
              " 4|N4\n"
              " 5|N5\n"
              " 6|N6\n"
              "完\n");
    const std::vector<std::string> stubs = {"工资条 &title", "+--+----+ &head", "|*0|*1  | &field", "完 &end"};
    // A stub is a head line and a record line. The title and two stubs make 5 of 6 lines and a
    // third would make 7, so the page ends one line short. The second page takes three stubs and
    // is full.
    EXPECT_EQ(Run(Kind::PayStub, stubs, Paged(6, -1)),
              "工资条\n"
              "+--+----+\n"
              "| 1|N1  |\n"
              "+--+----+\n"
              "| 2|N2  |^^\n"
              "+--+----+\n"
              "| 3|N3  |\n"
              "+--+----+\n"
              "| 4|N4  |\n"
              "+--+----+\n"
              "| 5|N5  |^^\n"
              "+--+----+\n"
              "| 6|N6  |\n"
              "完\n");
}

TEST_F(ReportWriterTest, BlankLinesFillThePageAndSeparatePages) {
    WriteTable(table, {{"NAME", 'C', 8}}, Names(10));
    // The same 19 lines as with hard breaks are followed by three blank lines: one fills the page
    // to 20 and two are the gap. The next page thus starts after 20 + 2 lines. Nothing is added
    // after the last page.
    EXPECT_EQ(Run(Kind::TwoDim, kListSample, Paged(20, 2)),
              "标题 2026年12月17日\n"
              "┌──┬────┐\n"
              "│号│名称    │\n"
              "├──┼────┤\n"
              "│ 1│N1      │\n"
              "├──┼────┤\n"
              "│ 2│N2      │\n"
              "├──┼────┤\n"
              "│ 3│N3      │\n"
              "├──┼────┤\n"
              "│ 4│N4      │\n"
              "├──┼────┤\n"
              "│ 5│N5      │\n"
              "├──┼────┤\n"
              "│ 6│N6      │\n"
              "├──┼────┤\n"
              "│ 7│N7      │\n"
              "└──┴────┘\n"
              "2026年12月17日  第 1 页\n"
              "\n"
              "\n"
              "\n"
              "┌──┬────┐\n"
              "│号│名称    │\n"
              "├──┼────┤\n"
              "│ 8│N8      │\n"
              "├──┼────┤\n"
              "│ 9│N9      │\n"
              "├──┼────┤\n"
              "│10│N10     │\n"
              "└──┴────┘\n"
              "2026年12月17日  第 2 页\n"
              "-- 完 --\n"
              "共 第 2 页\n");
}

TEST_F(ReportWriterTest, ARecordThatDoesNotFitStartsTheNextPageUnlessItMayCross) {
    // N7 has 20 bytes: 3 rows in 8 columns, with space lines 5 lines.
    WriteTable(table, {{"NAME", 'C', 20}}, Names(8, {7}, 20));
    ReportOptions options = Paged(20, -1);
    EXPECT_EQ(Run(Kind::TwoDim, kListSample, options),
              "标题 2026年12月17日\n"
              "┌──┬────┐\n"
              "│号│名称    │\n"
              "├──┼────┤\n"
              "│ 1│N1      │\n"
              "├──┼────┤\n"
              "│ 2│N2      │\n"
              "├──┼────┤\n"
              "│ 3│N3      │\n"
              "├──┼────┤\n"
              "│ 4│N4      │\n"
              "├──┼────┤\n"
              "│ 5│N5      │\n"
              "├──┼────┤\n"
              "│ 6│N6      │\n"
              "│  │        │\n"
              "│  │        │\n"
              "│  │        │\n"
              "└──┴────┘\n"
              "2026年12月17日  第 1 页^^\n"
              "┌──┬────┐\n"
              "│号│名称    │\n"
              "├──┼────┤\n"
              "│ 7│N7abcdef│\n"
              "│  │        │\n"
              "│  │ghijklmn│\n"
              "│  │        │\n"
              "│  │opqr    │\n"
              "├──┼────┤\n"
              "│ 8│N8      │\n"
              "└──┴────┘\n"
              "2026年12月17日  第 2 页\n"
              "-- 完 --\n"
              "共 第 2 页\n");
    // Crossing: N7 begins on the first page; no space line is left at the page's end.
    options.crossPages = 1;
    // The separating line and the first row of N7 bring the page to 17 lines, 19 with the bottom
    // lines. The next page repeats the head but not the record number, since the row there
    // continues the record.
    EXPECT_EQ(Run(Kind::TwoDim, kListSample, options),
              "标题 2026年12月17日\n"
              "┌──┬────┐\n"
              "│号│名称    │\n"
              "├──┼────┤\n"
              "│ 1│N1      │\n"
              "├──┼────┤\n"
              "│ 2│N2      │\n"
              "├──┼────┤\n"
              "│ 3│N3      │\n"
              "├──┼────┤\n"
              "│ 4│N4      │\n"
              "├──┼────┤\n"
              "│ 5│N5      │\n"
              "├──┼────┤\n"
              "│ 6│N6      │\n"
              "├──┼────┤\n"
              "│ 7│N7abcdef│\n"
              "└──┴────┘\n"
              "2026年12月17日  第 1 页^^\n"
              "┌──┬────┐\n"
              "│号│名称    │\n"
              "├──┼────┤\n"
              "│  │ghijklmn│\n"
              "│  │        │\n"
              "│  │opqr    │\n"
              "├──┼────┤\n"
              "│ 8│N8      │\n"
              "└──┴────┘\n"
              "2026年12月17日  第 2 页\n"
              "-- 完 --\n"
              "共 第 2 页\n");
}

// A record too long for an empty page would otherwise be moved from page to page without end. The
// report stops there instead: N3 is left out although it would fit, and the bottom and end lines
// are still written.
TEST_F(ReportWriterTest, ARecordThatNeverFitsEndsTheReport) {
    // 80 bytes in 8 columns: 10 rows and 9 space lines, which never fit 20 lines with the heads and bottoms.
    WriteTable(table, {{"NAME", 'C', 80}}, Names(3, {2}, 80));
    // A page needs 3 head lines, 19 lines for the record and 2 bottom lines, which is 24 against
    // 20.
    ReportOptions options = Paged(20, -1);
    EXPECT_EQ(Run(Kind::TwoDim, kListSample, options),
              "标题 2026年12月17日\n"
              "┌──┬────┐\n"
              "│号│名称    │\n"
              "├──┼────┤\n"
              "│ 1│N1      │\n"
              "└──┴────┘\n"
              "2026年12月17日  第 1 页\n"
              "-- 完 --\n"
              "共 第 1 页\n");
    // With the long record first there is no record line at all, but the title, the head and the
    // closing lines remain.
    WriteTable(table, {{"NAME", 'C', 80}}, Names(3, {1}, 80));
    EXPECT_EQ(Run(Kind::TwoDim, kListSample, options),
              "标题 2026年12月17日\n"
              "┌──┬────┐\n"
              "│号│名称    │\n"
              "├──┼────┤\n"
              "└──┴────┘\n"
              "2026年12月17日  第 1 页\n"
              "-- 完 --\n"
              "共 第 1 页\n");
}

// The record is too big for this first page but not for a page without titles, so this case must
// be told apart from the record that never fits. The 18 lines of title and head, one record and
// two bottom lines make 21; on the next page the same record needs 6 lines.
TEST_F(ReportWriterTest, TitlesThatLeaveNoRoomOnTheFirstPageMoveTheFirstRecordToTheNextPage) {
    // Fifteen title lines and three head lines leave no room for a record and the two bottom lines.
    WriteTable(table, {{"NAME", 'C', 8}}, Names(2));
    std::vector<std::string> sample(15, "T &title");
    // Starts at the second line of the list sample, so that its own title is not added to the
    // fifteen.
    sample.insert(sample.end(), kListSample.begin() + 1, kListSample.end());
    const std::string report = Run(Kind::TwoDim, sample, Paged(20, -1));
    std::string expected;
    for (int i = 0; i < 15; ++i) {
        expected += "T\n";
    }
    expected += "┌──┬────┐\n│号│名称    │\n├──┼────┤\n"
                "└──┴────┘\n"
                "2026年12月17日  第 1 页^^\n"
                "┌──┬────┐\n│号│名称    │\n├──┼────┤\n"
                "│ 1│N1      │\n├──┼────┤\n│ 2│N2      │\n"
                "└──┴────┘\n"
                "2026年12月17日  第 2 页\n"
                "-- 完 --\n"
                "共 第 2 页\n";
    EXPECT_EQ(report, expected);
    // Pay stubs on the same sample are checked for one thing: the first record must not be lost
    // when the titles take up the page.
    EXPECT_NE(Run(Kind::PayStub, sample, Paged(20, -1)).find("│ 1│N1      │"), std::string::npos);
}

TEST_F(ReportWriterTest, PageEndBlanksFollowTheOptionAndCompression) {
    WriteTable(table, {{"NAME", 'C', 8}}, Names(2));
    const std::string unfilled =
        "标题 2026年12月17日\n"
        "┌──┬────┐\n"
        "│号│名称    │\n"
        "├──┼────┤\n"
        "│ 1│N1      │\n"
        "├──┼────┤\n"
        "│ 2│N2      │\n"
        "└──┴────┘\n"
        "2026年12月17日  第 1 页\n"
        "-- 完 --\n"
        "共 第 1 页\n";
    // Five blank records bring the page to 17 lines, 19 with the bottom lines. The first end line
    // is the 20th and carries the break, so the second end line already counts as page 2 while the
    // bottom line still says page 1.
    const std::string filled =
        "标题 2026年12月17日\n"
        "┌──┬────┐\n"
        "│号│名称    │\n"
        "├──┼────┤\n"
        "│ 1│N1      │\n"
        "├──┼────┤\n"
        "│ 2│N2      │\n"
        "├──┼────┤\n"
        "│  │        │\n"
        "├──┼────┤\n"
        "│  │        │\n"
        "├──┼────┤\n"
        "│  │        │\n"
        "├──┼────┤\n"
        "│  │        │\n"
        "├──┼────┤\n"
        "│  │        │\n"
        "└──┴────┘\n"
        "2026年12月17日  第 1 页\n"
        "-- 完 --^^\n"
        "共 第 2 页\n";
    // All six pairs are run. A value of 2 fills the last page and 1 leaves it short whatever the
    // compression; with 0 the compression decides, and the page is filled when it is off.
    for (const int blanks : {0, 1, 2}) {
        for (const int compress : {1, 0}) {
            ReportOptions options = Paged(20, -1);
            options.pageEndBlank = blanks;
            options.compress = compress;
            const bool fills = blanks == 2 || (blanks == 0 && compress == 0);
            SCOPED_TRACE("WK=" + std::to_string(blanks) + " TT=" + std::to_string(compress));
            EXPECT_EQ(Run(Kind::TwoDim, kListSample, options), fills ? filled : unfilled);
        }
    }
}

// The two kinds react differently to the same loss: the list goes on with a blank row for each
// lost record, while the pay stubs stop at the first one and write their end lines. The number
// kept is that of the first lost record, 3, although record 4 is gone too.
TEST_F(ReportWriterTest, UnreadableRecordsGiveBlankRowsOrEndThePayStubsAndAreNamed) {
    WriteTable(table, {{"NAME", 'C', 8}}, Names(4));
    // The header is 65 bytes and every record 9: records 3 and 4 are cut off.
    cutTo = 65 + 2 * 9 + 4;
    EXPECT_EQ(Run(Kind::TwoDim, kListSample, Paged(kNoPagination, -1)),
              "标题 2026年12月17日\n"
              "┌──┬────┐\n"
              "│号│名称    │\n"
              "├──┼────┤\n"
              "│ 1│N1      │\n"
              "├──┼────┤\n"
              "│ 2│N2      │\n"
              "├──┼────┤\n"
              "│  │        │\n"
              "├──┼────┤\n"
              "│  │        │\n"
              "└──┴────┘\n"
              "2026年12月17日  第 1 页\n"
              "-- 完 --\n"
              "共 第 1 页\n");
    EXPECT_EQ(unreadable, 3);
    // The first run shortened the file on disk, so it is written again. The cut is still set, and
    // the second run shortens it in the same way.
    WriteTable(table, {{"NAME", 'C', 8}}, Names(4));
    // Without paging, the page marks of the pay stubs come out as nothing and no blanks are left
    // behind the date. The list above still shows page 1.
    EXPECT_EQ(Run(Kind::PayStub, kListSample, Paged(kNoPagination, -1)),
              "标题 2026年12月17日\n"
              "┌──┬────┐\n"
              "│号│名称    │\n"
              "├──┼────┤\n"
              "│ 1│N1      │\n"
              "└──┴────┘\n"
              "2026年12月17日\n"
              "┌──┬────┐\n"
              "│号│名称    │\n"
              "├──┼────┤\n"
              "│ 2│N2      │\n"
              "└──┴────┘\n"
              "2026年12月17日\n"
              "-- 完 --\n"
              "共\n");
    EXPECT_EQ(unreadable, 3);
}

TEST_F(ReportWriterTest, AMemoFlowsOverTheRowsJoiningSoftLinesAndEndingAtHardOnes) {
    // A soft end (CR CR) joins the next line, its leading blanks dropped and one blank put between two
    // letters; a piece cut at a break is justified with fillers; a hard end (CR LF) ends a row.
    const std::string memo = Utf8ToGbk("ab cd\r\r  efghij\r\n中文字符串很长的一行\r\nend");
    // The memo is keyed by record and field, both counted from 0, so it belongs to the NOTE of
    // record A. Record B has none and must still get its one blank row.
    WriteTable(table, {{"NAME", 'C', 4}, {"NOTE", 'M', 10}}, {{"A"}, {"B"}}, {{{0, 1}, memo}});
    const std::vector<std::string> sample = {"|*0|*1  |*2        | &field"};
    // "ab cd" and "efghij" joined by a blank are 12 columns, two more than the place has, so the
    // cut falls before "efghij" and five fillers stretch "ab cd" to 10. The ten Chinese characters
    // take 20 columns and fill two rows exactly.
    EXPECT_EQ(Run(Kind::TwoDim, sample, Paged(kNoPagination, -1)),
              "| 1|A   |ab ~~~~~cd|\n"
              "|  |    |efghij    |\n"
              "|  |    |中文字符串|\n"
              "|  |    |很长的一行|\n"
              "|  |    |end       |\n"
              "| 2|B   |          |\n");
}

// One stub from this sample takes four lines: the head, the record and two bottom lines. The page
// mark in the second bottom line gives no text in the expected stubs.
const std::vector<std::string> kStubSample = {
    "工资条 &title",
    "+----+------+ &head",
    "|*0  |*1    | &field",
    "+----+------+ &bottom",
    "*#            *^ &bottom",
    "完 &end",
};

TEST_F(ReportWriterTest, PayStubsRepeatHeadAndBottomLinesAndBreakBeforeAStubThatDoesNotFit) {
    WriteTable(table, {{"NAME", 'C', 6}}, Names(7));
    // The title and four stubs make 17 lines and a fifth stub would make 21, so the break falls
    // after the fourth. A stub is moved as a whole and not divided between pages.
    EXPECT_EQ(Run(Kind::PayStub, kStubSample, Paged(20, -1)),
              "工资条\n"
              "+----+------+\n"
              "|   1|N1    |\n"
              "+----+------+\n"
              "2026年12月17日\n"
              "+----+------+\n"
              "|   2|N2    |\n"
              "+----+------+\n"
              "2026年12月17日\n"
              "+----+------+\n"
              "|   3|N3    |\n"
              "+----+------+\n"
              "2026年12月17日\n"
              "+----+------+\n"
              "|   4|N4    |\n"
              "+----+------+\n"
              "2026年12月17日^^\n"
              "+----+------+\n"
              "|   5|N5    |\n"
              "+----+------+\n"
              "2026年12月17日\n"
              "+----+------+\n"
              "|   6|N6    |\n"
              "+----+------+\n"
              "2026年12月17日\n"
              "+----+------+\n"
              "|   7|N7    |\n"
              "+----+------+\n"
              "2026年12月17日\n"
              "完\n");
    // The 17 lines are followed by four blank ones, three to fill the page and one for the gap.
    // After the end line nothing is filled.
    EXPECT_EQ(Run(Kind::PayStub, kStubSample, Paged(20, 1)),
              "工资条\n"
              "+----+------+\n"
              "|   1|N1    |\n"
              "+----+------+\n"
              "2026年12月17日\n"
              "+----+------+\n"
              "|   2|N2    |\n"
              "+----+------+\n"
              "2026年12月17日\n"
              "+----+------+\n"
              "|   3|N3    |\n"
              "+----+------+\n"
              "2026年12月17日\n"
              "+----+------+\n"
              "|   4|N4    |\n"
              "+----+------+\n"
              "2026年12月17日\n"
              "\n"
              "\n"
              "\n"
              "\n"
              "+----+------+\n"
              "|   5|N5    |\n"
              "+----+------+\n"
              "2026年12月17日\n"
              "+----+------+\n"
              "|   6|N6    |\n"
              "+----+------+\n"
              "2026年12月17日\n"
              "+----+------+\n"
              "|   7|N7    |\n"
              "+----+------+\n"
              "2026年12月17日\n"
              "完\n");
}

// The short names N2 and N3 take the same eight rows as the long one, so the stubs keep one
// height. Seven rows would hold the 40 bytes, and the eighth stays blank even for N1.
TEST_F(ReportWriterTest, APayStubThatNeverFitsEndsTheReport) {
    // 40 bytes in 6 columns: 8 rows, with the head and two bottom lines 11 of 20 lines; two stubs never fit.
    WriteTable(table, {{"NAME", 'C', 40}}, Names(3, {1}, 40));
    const std::vector<std::string> sample = {"+--+ &head", "|*1    | &field", "+--+ &bottom", "-- &bottom",
                                             "完 &end"};
    ReportOptions options = Paged(20, -1);
    EXPECT_EQ(Run(Kind::PayStub, sample, options),
              "+--+\n"
              "|N1abcd|\n"
              "|efghij|\n"
              "|klmnop|\n"
              "|qrstuv|\n"
              "|wxyzab|\n"
              "|cdefgh|\n"
              "|ijkl  |\n"
              "|      |\n"
              "+--+\n"
              "--^^\n"
              "+--+\n"
              "|N2    |\n"
              "|      |\n"
              "|      |\n"
              "|      |\n"
              "|      |\n"
              "|      |\n"
              "|      |\n"
              "|      |\n"
              "+--+\n"
              "--^^\n"
              "+--+\n"
              "|N3    |\n"
              "|      |\n"
              "|      |\n"
              "|      |\n"
              "|      |\n"
              "|      |\n"
              "|      |\n"
              "|      |\n"
              "+--+\n"
              "--\n"
              "完\n");
    // Now a single stub of 11 lines is longer than the page of 10. No record is written and the
    // end line is all that remains.
    options.pageLength = 10;
    EXPECT_EQ(Run(Kind::PayStub, sample, options),
              "完\n");
}

// A card of two records side by side, with an alias and a text that continues on the line below.
const std::vector<std::string> kCardSample = {
    "卡片 *^        *#",
    "号*0  名*1    号*0+1 名*A",
    "注*2      |",
    "  *2      |",
    "&---------------",
    "*A=*1+1",
    "&---------------",
};

// The first record of a group moves on by recordStep, and an offset such as "*0+1" reads the
// record behind it. The alias "*A" stands for "*1+1", so it brings its offset along.
TEST_F(ReportWriterTest, CardsShowTheGroupsRecordsByOffsetsAndBreakAfterTheRecordsPerPage) {
    WriteTable(table, {{"NAME", 'C', 6}, {"TEXT", 'C', 16}},
               {{"甲", "0123456789ABCDEF"}, {"乙", "short"}, {"丙", ""}, {"丁", ""}, {"戊", ""}});
    ReportOptions options;
    options.recordStep = 2;
    options.recordsPerPage = 4;
    // Five records in steps of two make three cards, and the third has a blank right half because
    // there is no record 6. Four records per page put the break after the second card. The page
    // mark counts the cards, so it already says 2 before any break.
    EXPECT_EQ(Run(Kind::ThreeDim, kCardSample, options),
              "卡片 第 1 页   2026年12月\n"
              "号   1名甲    号    2名乙\n"
              "注01234567|\n"
              "  89ABCDEF|\n"
              "卡片 第 2 页   2026年12月\n"
              "号   3名丙    号    4名丁\n"
              "注        |\n"
              "          |^^\n"
              "卡片 第 3 页   2026年12月\n"
              "号   5名戊    号     名\n"
              "注        |\n"
              "          |\n");
    // With a step of 1 the cards overlap: record 5 is the right half of the first card and the
    // left half of the second. The page mark starts at 1 again although the first record is 4, and
    // no break follows the last card.
    options.recordStep = 1;
    options.recordsPerPage = 1;
    options.firstRecord = 4;
    EXPECT_EQ(Run(Kind::ThreeDim, kCardSample, options),
              "卡片 第 1 页   2026年12月\n"
              "号   4名丁    号    5名戊\n"
              "注        |\n"
              "          |^^\n"
              "卡片 第 2 页   2026年12月\n"
              "号   5名戊    号     名\n"
              "注        |\n"
              "          |\n");
}

TEST_F(ReportWriterTest, AliasLettersAreComparedUpperCasedUnlessTheirOwnCaseIsDefined) {
    WriteTable(table, {{"NAME", 'C', 4}, {"CODE", 'C', 3}}, {{"N1", "c1"}, {"N2", "c2"}});
    // *a finds the definition of A; b and B are both defined and stay apart.
    const std::vector<std::string> card = {
        "<*a  |*b |*B |*b+1>",
        "&---------------",
        "*A=*1",
        "*B=*0",
        "*b=*2",
        "&---------------",
    };
    // A step of 2 over two records gives a single card, in which "*b+1" takes the CODE of the
    // second record.
    ReportOptions options;
    options.recordStep = 2;
    EXPECT_EQ(Run(Kind::ThreeDim, card, options), "<N1  |c1 |  1|c2  >\n");
    // The same definitions are tried in a list, because its letters have to be resolved by the
    // same rule there. The offset is left out, and each record gets its own line.
    const std::vector<std::string> list = {"<*a  |*b |*B> &field", "&---------------", "*A=*1", "*B=*0",
                                           "*b=*2", "&---------------"};
    EXPECT_EQ(Run(Kind::TwoDim, list, Paged(kNoPagination, -1)),
              "<N1  |c1 | 1>\n"
              "<N2  |c2 | 2>\n");
}

// Each place is 8 columns wide. "first line" would need 10, so "first" stands alone; "line of" is
// one column short and gets one filler; "the note" fits exactly. The second card belongs to record
// B, whose offset points past the end and whose memo is empty, so those places are blank.
TEST_F(ReportWriterTest, ACardsMemoFlowsIntoThePlacesBelowAndARecordPastTheEndGivesNothing) {
    // The memo's pieces fill the three places of field 2; what is left after the last place is not shown.
    const std::string memo = Utf8ToGbk("first line of the note\r\nsecond\r\n");
    WriteTable(table, {{"NAME", 'C', 4}, {"NOTE", 'M', 10}}, {{"A"}, {"B"}}, {{{0, 1}, memo}});
    const std::vector<std::string> sample = {
        "*1   *1+1 |",
        "备注*2      |",
        "    *2      |",
        "    *2      |",
    };
    ReportOptions options;
    // Two records stay below five per page, so the two cards follow each other without a break.
    options.recordsPerPage = 5;
    EXPECT_EQ(Run(Kind::ThreeDim, sample, options),
              "A    B    |\n"
              "备注first   |\n"
              "    line ~of|\n"
              "    the note|\n"
              "B         |\n"
              "备注        |\n"
              "            |\n"
              "            |\n");
}

TEST_F(ReportWriterTest, ASampleWithoutRecordLineOrTemplateWritesNothing) {
    WriteTable(table, {{"NAME", 'C', 6}}, Names(2));
    // Starts at -1 so that the zeros checked below must come from the writers. Title and bottom
    // lines alone are not enough for a list or for pay stubs, and a card sample that begins with
    // its alias block has no template.
    int result = -1;
    EXPECT_EQ(Run(Kind::TwoDim, {"标题 &title", "&bottom"}, ReportOptions(), &result), "");
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Run(Kind::PayStub, {"标题 &title"}, ReportOptions(), &result), "");
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Run(Kind::ThreeDim, {"&---------------", "*A=*1"}, ReportOptions(), &result), "");
    EXPECT_EQ(result, 0);
}

// The years 1980 and 2080 still count as valid, while 1979 and 2081 give today's date as a whole.
// Within those years the parts are mended separately: month 13 with day 0 becomes January 1, and
// day 32 in December becomes December 1.
TEST(ReportDate, TodayOutsideTheYearsElseMonthAndDayMendedToOne) {
    // This test has no fixture, so it sets the clock itself and has to reset it at the end. The
    // checks in between do not leave the test when they fail, so the reset is still reached.
    SetLocalDateTimeForTests(LocalDateTime{2026, 12, 17, 9, 30, 0, 4});
    struct Case {
        int year, month, day;
        const char* text;
    };
    const Case cases[] = {
        {0, 0, 0, "2026年12月17日"},     {1979, 5, 5, "2026年12月17日"}, {2081, 5, 5, "2026年12月17日"},
        {1980, 1, 31, "1980年1月31日"},  {2080, 13, 0, "2080年1月1日"},  {1999, 12, 32, "1999年12月1日"},
    };
    for (const Case& c : cases) {
        ReportOptions options;
        options.year = c.year;
        options.month = c.month;
        options.day = c.day;
        EXPECT_EQ(GbkToUtf8(ReportDateText(options)), c.text) << c.year << "-" << c.month << "-" << c.day;
    }
    SetLocalDateTimeForTests(std::nullopt);
}

}  // namespace
