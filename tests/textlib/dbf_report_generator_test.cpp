/*
 * Generates report samples from a field list and checks their text column by column. A sample is a
 * title line, a line of switches and then layout lines, where marks such as *1 or *A stand for
 * fields and tags such as &head or &field say what a line is for. The first test goes full circle:
 * it parses the sample again and fills its record line from the table. In the chosen and widths
 * arrays entry 0 is the record number, and the list's fields start at 1, as they do in the
 * placeholders.
 */
#include "textlib/dbf_report_generator.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/api/file.h"
#include "tests/scratch_folder.h"
#include "tests/textlib/gbk_fixture.h"
#include "textlib/dbf_file.h"
#include "textlib/display_width.h"

namespace {

class ReportGeneratorTest : public ::testing::Test {
protected:
    std::string PathOf(const std::string& name) const { return (m_folder / name).string(); }

    // The file's lines (CR LF ends), without the end mark.
    static std::vector<std::string> FileLines(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        std::vector<std::string> lines;
        std::size_t start = 0;
        for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2) {
            lines.push_back(bytes.substr(start, end - start));
        }
        // What follows the last CR LF must be the end mark alone, so a last line without its line
        // end fails here. An ASSERT macro would not compile in a function that returns a value.
        EXPECT_EQ(bytes.substr(start), "\x1A");
        return lines;
    }

    ScratchFolder m_scratch{"zolt-gen"};
    const std::filesystem::path m_folder = m_scratch.Path();
};

// With the report in one string, a failed EXPECT_EQ can show the two texts as a line-by-line
// difference.
std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) {
        out += line + "\n";
    }
    return out;
}

// Fills the placeholders of a record line with the record's display texts, each within its space.
std::string FillRecordLine(std::string_view line, const std::vector<std::string>& lines, int lineIndex,
                           const CDbfFieldList& fields, long record) {
    // Copies byte by byte and swaps in a text at each placeholder. The second byte of a GBK
    // character is 0x40 or above, so it cannot be taken for '*', which is 0x2A.
    std::string out;
    for (std::size_t i = 0; i < line.size();) {
        int field = 0;
        int length = 0;
        int space = 0;
        int offset = 0;
        if (line[i] == '*' && ParsePlaceholder(line.substr(i), field, length, space, offset, lines, lineIndex,
                                               fields.GetCount()) == kFieldPlaceholder) {
            // Field 0 is the record number, shown from 1; the other field numbers lie one above
            // the index in the list.
            std::string text = std::to_string(record + 1);
            if (field > 0) {
                fields.GetDisplayText(field - 1, text);
            }
            // Cutting or padding to the placeholder's space keeps the border behind it in its
            // column: 上海浦东新区 has 12 bytes and loses its last character in a space of 10.
            text.resize(static_cast<std::size_t>(space), ' ');
            out += text;
            i += static_cast<std::size_t>(space);
            continue;
        }
        out += line[i++];
    }
    return out;
}

}  // namespace

TEST_F(ReportGeneratorTest, TwoDimensionalSampleIsWrittenAndDrivesARecordLine) {
    const std::string table = PathOf("PEOPLE.DBF");
    CDbfFile dbf(table);
    dbf.AddField("NAME", 6, 'C', 0);
    dbf.AddField("CITY", 10, 'C', 0);
    {
        DiskFile file(table, FileMode::Create);
        ASSERT_EQ(dbf.WriteHeader(file), kDbfOk);
        const char* rows[][2] = {{"张三", "北京"}, {"Li Si", "上海浦东新区"}, {"王五", "x"}};
        for (long r = 0; r < 3; ++r) {
            dbf.SetText(0, Gbk(rows[r][0]));
            dbf.SetText(1, Gbk(rows[r][1]));
            ASSERT_EQ(dbf.WriteRecord(r, DbfWriteMode::KeepOpen), kDbfOk);
        }
        file.Close();
    }
    const std::uint8_t chosen[] = {0, 1, 1};
    // Odd widths are rounded up, 9 to 10 here, because the box characters that draw the rules are
    // two columns wide.
    const std::uint16_t widths[] = {6, 6, 9};
    ReportOptions options;
    options.kind = kReportTwoDimensional;
    std::vector<std::string> asked;
    const std::string sample = PathOf("people.sam");
    // The callback answers no to a rule between the records, and the rule under the heading
    // carries &_inter.
    ASSERT_EQ(GenerateDbfReportEx("T", sample, dbf, chosen, widths, options,
                                  [&](std::string_view question) {
                                      asked.emplace_back(question);
                                      return false;
                                  }),
              1);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], Gbk("记录之间是否需要用横线隔开?"));

    // Columns 6 and 10 wide: W = 2 + 8 + 12 = 22.
    const std::vector<std::string> expected = {
        "T",
        "/TP=2 /LM=0 /PL=60 /TT=1 /WK=0 /GY=0 /TD=1 /TZ=0 /B=1 /E=0",
        Gbk("     T 数据库报表      &title"),
        std::string(22, ' ') + " &title",
        Gbk("┏━━━┯━━━━━┓ &head"),
        Gbk("┃ NAME │   CITY   ┃ &head"),
        Gbk("┠───┼─────┨ &head &_inter"),
        Gbk("┃*1    │*2        ┃ &field"),
        Gbk("┃      │          ┃ &spaceline"),
        Gbk("┗━━━┷━━━━━┛ &bottom"),
        " *#          *^        &bottom",
        Gbk("       -- 完 --        &end"),
    };
    EXPECT_EQ(Joined(FileLines(sample)), Joined(expected));

    // Read back: the switches, and the record line filled from the table.
    std::vector<std::string> lines;
    int optionLine = 0;
    ReportOptions read;
    read.recordCount = 3;
    // The sample was written as people.sam and is asked for in upper case, so the parser has to
    // find it whatever its case.
    ASSERT_EQ(ParseReportOptions(PathOf("PEOPLE.SAM"), lines, optionLine, read), 1);
    EXPECT_EQ(optionLine, 2);
    EXPECT_EQ(read.kind, kReportTwoDimensional);
    ASSERT_EQ(lines.size(), 12u);
    const std::string_view recordLine = std::string_view(lines[7]).substr(0, lines[7].find(" &field"));
    DiskFile file(table, FileMode::Read);
    CDbfFile reader(table);
    ASSERT_EQ(reader.ReadHeader(file), kDbfOk);
    std::vector<std::string> filled;
    for (long r = 0; r < reader.GetRecordCount(); ++r) {
        ASSERT_EQ(reader.ReadRecord(r), kDbfOk);
        filled.push_back(FillRecordLine(recordLine, lines, 7, reader, r));
    }
    EXPECT_EQ(Joined(filled), Gbk("┃张三  │北京      ┃\n┃Li Si │上海浦东新┃\n┃王五  │x         ┃\n"));
    std::string bottom;
    EXPECT_EQ(ExpandPageMarks(bottom, "&bottom", "1998.5.3", 10, 11, 2, lines, true), 11);
    EXPECT_EQ(bottom, " 1998.5.3    " + Gbk("第 2 页"));
}

TEST_F(ReportGeneratorTest, WrappedFieldsAskAboutTheSpaceLineAndSplitLongNames) {
    CDbfFieldList fields;
    fields.AddField("LONGFIELDNAME", 20, 'C', 0);
    fields.AddField("N", 3, 'N', 0);
    const std::uint8_t chosen[] = {1, 1, 1};
    // The 20-byte field has to wrap in a column of 4, which brings up the question about the blank
    // line.
    const std::uint16_t widths[] = {6, 4, 3};
    ReportOptions options;
    options.kind = kReportPayroll;
    options.pageGap = 2;
    options.year = 1998;
    options.month = 5;
    options.day = 3;
    options.leftMargin = 2;
    std::vector<std::string> asked;
    const std::string sample = PathOf("wrap.sam");
    ASSERT_EQ(GenerateDbfReportEx(Gbk("工资工资工资"), sample, fields, chosen, widths, options,
                                  [&](std::string_view question) {
                                      asked.emplace_back(question);
                                      return true;
                                  }),
              1);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], Gbk("字段折行时是否插入空行?"));
    const std::vector<std::string> lines = FileLines(sample);
    ASSERT_EQ(lines.size(), 15u);
    EXPECT_EQ(lines[1], "/TP=1 /LM=2 /PM=2 /PL=60 /TT=1 /WK=0 /GY=0 /TD=1 /TZ=0 /B=1 /E=0 /Y=1998 /M=5 /D=3");
    // W = 2 + 8 + 6 + 6 = 22; the heading does not fit in it and the marks are left out.
    EXPECT_EQ(lines[2], Gbk("  工资工资工资 数据库报表&title"));
    // LONGFIELDNAME has 13 characters and splits into LONG, FIEL, DNAM and E. The names that need
    // one line stand on the second of these four.
    EXPECT_EQ(lines[5], Gbk("  ┃      │LONG│    ┃ &head"));
    EXPECT_EQ(lines[6], Gbk("  ┃记录号│FIEL│ N  ┃ &head"));
    EXPECT_EQ(lines[7], Gbk("  ┃      │DNAM│    ┃ &head"));
    // The fourth piece on a head line of its own: no character of the name is lost.
    EXPECT_EQ(lines[8], Gbk("  ┃      │ E  │    ┃ &head"));
    EXPECT_EQ(lines[9], Gbk("  ┠───┼──┼──┨ &head &inter"));
    EXPECT_EQ(lines[10], Gbk("  ┃*0    │*1  │*2  ┃ &field"));
    EXPECT_EQ(lines[11], Gbk("  ┃      │    │    ┃ &spaceline"));
    EXPECT_EQ(lines[13], std::string(2 + 22, ' ') + " &bottom");
    EXPECT_EQ(lines[14], std::string(2 + 22, ' ') + " &end");

    // Nothing chosen: no sample.
    const std::uint8_t none[] = {0, 0, 0};
    EXPECT_EQ(GenerateDbfReportEx("T", PathOf("none.sam"), fields, none, widths, options, nullptr), 0);
    EXPECT_FALSE(std::filesystem::exists(PathOf("none.sam")));
}

TEST_F(ReportGeneratorTest, AbbreviationsAreNeverShared) {
    CDbfFieldList fields;
    constexpr int kFields = 64;
    for (int i = 0; i < kFields; ++i) {
        fields.AddField("F" + std::to_string(i + 1), 1, 'C', 0);
    }
    std::vector<std::uint8_t> chosen(kFields + 1, 1);
    // The record number is left out. Each field gets a column of 2, enough for *9 but not for *10,
    // so from field 10 on a letter stands in for the number.
    chosen[0] = 0;
    std::vector<std::uint16_t> widths(kFields + 1, 1);
    ReportOptions options;
    options.kind = kReportPayroll;
    const std::string sample = PathOf("many.sam");
    ASSERT_EQ(GenerateDbfReportEx("T", sample, fields, chosen, widths, options, nullptr), 1);
    const std::vector<std::string> lines = FileLines(sample);
    // Fields 10 to 61 take A-Z and a-z; 36 is the 27th and gets "a"; 62 on widen their column instead.
    const auto rule = std::find(lines.begin(), lines.end(), "&---------------");
    ASSERT_NE(rule, lines.end());
    // The definitions lie between two equal rules, and the second is the last line of the sample,
    // hence the - 1.
    std::vector<std::string> definitions(rule + 1, lines.end() - 1);
    ASSERT_EQ(definitions.size(), 52u);
    // A to Z cover fields 10 to 35 and a to z fields 36 to 61, so the definition at index i
    // belongs to field 10 + i.
    EXPECT_EQ(definitions[0], "*A=*10");
    EXPECT_EQ(definitions[26], "*a=*36");
    EXPECT_EQ(definitions[51], "*z=*61");
    EXPECT_EQ(lines.back(), "&---------------");
    std::string letters;
    for (const std::string& d : definitions) {
        letters += d[1];
    }
    // unique finds equal letters just when they are neighbours, which the sort sees to; it returns
    // the end if no letter occurs twice.
    std::sort(letters.begin(), letters.end());
    EXPECT_EQ(std::unique(letters.begin(), letters.end()), letters.end());

    const std::string field = *std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find("&field") != std::string::npos;
    });
    EXPECT_NE(field.find(Gbk("│*9│*A│")), std::string::npos);
    EXPECT_NE(field.find(Gbk("│*z│*62 │*63 │*64 ┃")), std::string::npos);
    // Every letter in the record line resolves to its own field.
    std::vector<std::string> sampleLines(lines.begin() + 2, lines.end());
    const int fieldIndex =
        static_cast<int>(std::find(sampleLines.begin(), sampleLines.end(), field) - sampleLines.begin());
    ASSERT_LT(fieldIndex, static_cast<int>(sampleLines.size()));
    int f = -1;
    int length = 0;
    int space = 0;
    int offset = 0;
    EXPECT_EQ(ParsePlaceholder("*a", f, length, space, offset, sampleLines, fieldIndex, kFields),
              kFieldPlaceholder);
    EXPECT_EQ(f, 36);
}

TEST_F(ReportGeneratorTest, CardSampleRowsAreSeventySixColumnsWide) {
    CDbfFieldList fields;
    fields.AddField("NAME", 10, 'C', 0);
    fields.AddField(Gbk("城市"), 30, 'C', 0);
    fields.AddField("PAY", 8, 'N', 2);
    fields.AddField("NOTE", 10, 'M', 0);
    fields.AddField("BORN", 8, 'D', 0);
    const std::uint8_t chosen[] = {1, 1, 1, 1, 1, 1};
    // Not const, because the generator writes back into it: the memo's 40 becomes 680.
    std::uint16_t widths[] = {6, 10, 30, 8, 40, 10};
    ReportOptions options;
    options.kind = kReportThreeDimensional;
    const std::string sample = PathOf("card.sam");
    ASSERT_EQ(GenerateDbfReport("Card", sample, fields, chosen, widths, options), 1);
    EXPECT_EQ(widths[4], 680);
    const std::vector<std::string> lines = FileLines(sample);
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines[0], "Card");
    EXPECT_EQ(lines[1], "/TP=3 /ST=1 /LM=0 /PR=1 /TD=1 /TZ=0 /B=1 /E=0");
    std::vector<std::string> layout(lines.begin() + 2, lines.end());
    for (const std::string& line : layout) {
        EXPECT_EQ(GetTextColumns(line, -1), 76) << line;
    }
    // A box character is two bytes in GBK, so a corner is the first or last two bytes of its line.
    EXPECT_EQ(layout.front().substr(0, 2), Gbk("┏"));
    EXPECT_EQ(layout.back().substr(0, 2), Gbk("┗"));
    EXPECT_EQ(layout.back().substr(layout.back().size() - 2), Gbk("┛"));
    // The record number, NAME and 城市 share the first row: 2+6+2+6 + 2+4+2+10 + 2+4+2+30 = 72, so the last
    // cell takes the two spare columns.
    EXPECT_EQ(layout[1], Gbk("┃记录号│*0    ┃NAME│*1        ┃城市│*2                              ┃"));
    // The memo field is spread over rows that repeat its placeholder, found again line after line.
    const auto memo = std::find_if(layout.begin(), layout.end(), [](const std::string& line) {
        return line.find("*4") != std::string::npos;
    });
    ASSERT_NE(memo, layout.end());
    const int memoIndex = static_cast<int>(memo - layout.begin());
    int position = static_cast<int>(memo->find("*4"));
    int width = 10;
    int rows = 1;
    // rows starts at 1 for the line found above. The search goes on while *4 turns up in the very
    // next line; the first other answer ends the count.
    for (int at = memoIndex;; ++rows) {
        const int next =
            FindPlaceholderBelow(at, position, width, 4, 0, layout, static_cast<int>(layout.size()) - 1, 5);
        if (next != at + 1) {
            break;
        }
        at = next;
    }
    EXPECT_EQ(rows, 10);  // 680 columns at 68 a row (76 less a 2-column name piece and 6 of borders)
}
