// The three report writers on samples and on tables written by CDbfFile: values by type and width, rows of a
// wrapped text, memo texts, paging (page marks, hard breaks, blank lines between pages, crossing,
// compression, page-end blanks), the record that never fits, unreadable records, the three-dimensional
// template with offsets, record steps and records per page, and the report date on a fixed clock.

#include "tables/dbf_report_writers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "document/zolt_doc.h"
#include "platform/api/system_clock.h"
#include "tests/tables/dbf_report_fixture.h"

using reporttest::FieldSpec;
using reporttest::OpenTable;
using reporttest::SampleLines;
using reporttest::Scratch;
using reporttest::Text;
using reporttest::WriteTable;

namespace {

enum class Kind { PayStub, TwoDim, ThreeDim };

class ReportWriterTest : public ::testing::Test {
protected:
    void SetUp() override { SetLocalDateTimeForTests(LocalDateTime{2026, 12, 17, 9, 30, 0, 4}); }
    void TearDown() override { SetLocalDateTimeForTests(std::nullopt); }

    // Runs the writer on the sample (its first line the first report line) over the table and returns the
    // report's text.
    std::string Run(Kind kind, const std::vector<std::string>& sample, const ReportOptions& options,
                    int* result = nullptr) {
        OpenTable open(table);
        CZOLTDoc doc;
        doc.m_lines.RemoveAll();
        doc.m_lines.Add(std::string(1, '\x0A'));
        ReportOutput output(doc, 0);
        const std::vector<std::string> lines = SampleLines(sample);
        ReportOptions o = options;
        o.recordCount = static_cast<int>(open.table.GetRecordCount());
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
        unreadable = output.firstUnreadable;
        return Text(doc);
    }

    Scratch scratch;
    std::string table = scratch.File("PAY.DBF");
    long unreadable = 0;
};

const std::vector<FieldSpec> kValueFields = {
    {"NAME", 'C', 20}, {"AMOUNT", 'N', 6}, {"DAY", 'D', 8}, {"OK", 'L', 1}};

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

}  // namespace
