// To-dbf: the data rows of a table appended to a new or an existing dBASE file, read back with the file layer.

#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../document/table_test_support.h"
#include "document/status_message.h"
#include "platform/api/file.h"
#include "platform/api/gbk_codec.h"
#include "platform/testing/scripted_dialogs.h"
#include "tables/table_export.h"
#include "tests/scratch_folder.h"
#include "textlib/dbf_file.h"

namespace {

using tabletest::SetTable;

const std::vector<std::string> kScores = {
    "Scores",
    "┌───┬───┬─────┐",
    "│Name  │Score │Date      │",
    "├───┼───┼─────┤",
    "│AB    │ 12.50│1998.12.05│",
    "│张三丰│  3.75│1999.01.02│",
    "└───┴───┴─────┘",
    "After the table",
};

class TableExport : public ::testing::Test {
protected:
    void SetUp() override {
        theStatusMessage.clear();
    }

    std::string PathOf(const std::string& name) const { return (m_folder / name).string(); }

    int Export(const std::string& path) {
        m_doc.SetMessagePending(0);
        m_dialogs.Choose({path});
        return ExportTableToDbf(m_doc);
    }

    // The records of the file, each its fields' display texts joined by "|".
    static std::vector<std::string> Records(const std::string& path, std::string* fields = nullptr) {
        CDbfFile table(path);
        DiskFile file(path, FileMode::Read);
        EXPECT_EQ(table.ReadHeader(file), kDbfOk);
        if (fields != nullptr) {
            for (int i = 0; i < table.GetCount(); ++i) {
                *fields += std::string(table.GetName(i)) + " " + table.GetType(i) + std::to_string(table.GetLength(i)) +
                           "." + std::to_string(table.GetDecimals(i)) + ";";
            }
        }
        std::vector<std::string> records;
        for (long r = 0; r < table.GetRecordCount(); ++r) {
            EXPECT_EQ(table.ReadRecord(r), kDbfOk);
            std::string record;
            for (int i = 0; i < table.GetCount(); ++i) {
                std::string text;
                table.GetDisplayText(i, text);
                record += (i ? "|" : "") + GbkToUtf8(text);
            }
            records.push_back(record);
        }
        return records;
    }

    ScratchFolder m_scratch{"zolt-export"};
    const std::filesystem::path m_folder = m_scratch.Path();
    CZOLTDoc m_doc;
    ScriptedFileDialogs m_dialogs;
    ScriptedMessageBoxes m_boxes;
};

}  // namespace

TEST_F(TableExport, ANewFileTakesTheTableFieldsAndItsDataRows) {
    SetTable(m_doc, kScores);
    const std::string path = PathOf("scores.dbf");
    EXPECT_EQ(Export(path), kExportDone);
    std::string fields;
    EXPECT_EQ(Records(path, &fields), (std::vector<std::string>{"AB| 12.50|1998.12.05", "张三丰|  3.75|1999.01.02"}));
    EXPECT_EQ(fields, "NAME C6.0;SCORE N6.2;DATE D8.0;");
    EXPECT_EQ(theStatusMessage, Utf8ToGbk("从文件第 5 行开始追加了 2 条记录,数据库中共有 2 条记录!"));
    ASSERT_EQ(m_dialogs.Shown().size(), 1u);
    EXPECT_EQ(m_dialogs.Shown()[0].title, Utf8ToGbk("请选择  目 标 数 据 库  文件:"));
    // A second export appends the rows again.
    EXPECT_EQ(Export(path), kExportDone);
    EXPECT_EQ(Records(path).size(), 4u);
    EXPECT_EQ(theStatusMessage, Utf8ToGbk("从文件第 5 行开始追加了 2 条记录,数据库中共有 4 条记录!"));
    EXPECT_TRUE(m_boxes.Shown().empty());
}

TEST_F(TableExport, ATableOverTwoPagesExportsBothParts) {
    std::vector<std::string> lines = kScores;
    lines.insert(lines.begin() + 7, {"┌───┬───┬─────┐", "│Name  │Score │Date      │", "├───┼───┼─────┤",
                                     "│CD    │  1.00│2000.02.29│", "└───┴───┴─────┘"});
    SetTable(m_doc, lines);
    const std::string path = PathOf("pages.dbf");
    EXPECT_EQ(Export(path), kExportDone);
    EXPECT_EQ(Records(path).size(), 3u);
    EXPECT_EQ(Records(path)[2], "CD|  1.00|2000.02.29");
}

// The target proposed is the document's name with the extension DBF in the document's folder, also when the
// document was opened by a name relative to the current folder (as a name given on the command line is).
TEST_F(TableExport, TheProposedTargetStandsInTheDocumentsFolder) {
    SetTable(m_doc, kScores);
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(m_folder);
    struct Back {
        std::filesystem::path folder;
        ~Back() { std::filesystem::current_path(folder); }
    } back{before};
    const std::string path = PathOf("scores.dbf");
    for (const std::string& name : {PathOf("calc.txt"), std::string("calc.txt"), std::string("./calc.txt")}) {
        m_doc.SetPathName(name, false);
        EXPECT_EQ(Export(path), kExportDone) << name;
        EXPECT_EQ(m_dialogs.Shown().back().initialPath, PathOf("calc.DBF")) << name;
    }
    // A Chinese name proposes its file-system (UTF-8) name.
    m_doc.SetPathName(PathOf("\xE6\x88\x91\xE7\x9A\x84\xE8\xA1\xA8.zlt"), false);  // 我的表.zlt
    EXPECT_EQ(Export(path), kExportDone);
    EXPECT_EQ(m_dialogs.Shown().back().initialPath, PathOf("\xE6\x88\x91\xE7\x9A\x84\xE8\xA1\xA8.DBF"));
    // A document without a name proposes nothing and starts in the current folder.
    m_doc.SetPathName("", false);
    EXPECT_EQ(Export(path), kExportDone);
    EXPECT_EQ(m_dialogs.Shown().back().initialPath, "");
}

TEST_F(TableExport, RefusalsAndTheirMessages) {
    SetTable(m_doc, {"no table here", "at all"});
    m_boxes.Answer(DialogAnswer::kOk);
    EXPECT_EQ(ExportTableToDbf(m_doc), kExportNoDataRow);
    EXPECT_EQ(m_boxes.Shown().back().text, Utf8ToGbk("所定义的范围或全文范围内没有找到表格数据行!"));
    EXPECT_TRUE(m_dialogs.Shown().empty());

    SetTable(m_doc, kScores);
    m_dialogs.Cancel();
    EXPECT_EQ(ExportTableToDbf(m_doc), kExportCancelled);

    // An existing file with one field more.
    const std::string path = PathOf("four.dbf");
    {
        CDbfFile table(path);
        for (const char* name : {"A", "B", "C", "D"}) {
            table.AddField(name, 6, 'C', 0);
        }
        DiskFile file(path, FileMode::Create);
        ASSERT_EQ(table.WriteHeader(file), kDbfOk);
        file.Close();
    }
    m_boxes.Answer(DialogAnswer::kOk);
    EXPECT_EQ(Export(path), kExportFieldsDiffer);
    EXPECT_EQ(m_boxes.Shown().back().text, Utf8ToGbk("数据库与表格的字段数目不等"));
    EXPECT_EQ(m_boxes.Shown().back().icon, MessageBoxIcon::kNone);
    EXPECT_TRUE(Records(path).empty());
    EXPECT_EQ(m_boxes.Unexpected(), 0);
}

TEST_F(TableExport, AnExistingNumberFieldKeepsItsTypeUnderAChineseText) {
    const std::string path = PathOf("typed.dbf");
    {
        CDbfFile table(path);
        table.AddField("WHO", 6, 'C', 0);
        table.AddField("PAY", 6, 'N', 2);
        DiskFile file(path, FileMode::Create);
        ASSERT_EQ(table.WriteHeader(file), kDbfOk);
        file.Close();
    }
    SetTable(m_doc, {"", "┌───┬───┐", "│Name  │Pay   │", "├───┼───┤", "│AB    │张三  │", "│CD    │  7.50│",
                     "└───┴───┘"});
    EXPECT_EQ(Export(path), kExportDone);
    std::string fields;
    EXPECT_EQ(Records(path, &fields), (std::vector<std::string>{"AB|  0.00", "CD|  7.50"}));
    EXPECT_EQ(fields, "WHO C6.0;PAY N6.2;");
    // What the number field could not hold is said.
    ASSERT_EQ(m_boxes.Shown().size(), 1u);
    EXPECT_EQ(m_boxes.Shown()[0].text, Utf8ToGbk("有 1 个数据行的内容超出数据库字段,写入时被截断,第一个是文件第 5 行!"));
    EXPECT_EQ(m_boxes.Shown()[0].icon, MessageBoxIcon::kExclamation);
}

// Nothing is left out without a word: rows whose cells do not fit the fields (taken from the last data row)
// are not written and are counted with the first of them, and values an existing file's narrower text field
// cuts are reported the same way, both in one message after the status line.
TEST_F(TableExport, RowsAndValuesThatDoNotFitAreReported) {
    SetTable(m_doc, {"Scores", "┌───┬───┬─────┐", "│Name  │Score │Date      │", "├───┼───┼─────┤",
                     "│AB    │ 12.50│1998.12.05│", "│CD  │  3.75  │1999.01.02│", "│EF  │  1.25  │1999.01.03│",
                     "│張三丰│  3.75│1999.01.02│", "└───┴───┴─────┘"});
    const std::string path = PathOf("narrow.dbf");
    EXPECT_EQ(Export(path), kExportDone);
    EXPECT_EQ(Records(path), (std::vector<std::string>{"AB| 12.50|1998.12.05", "張三丰|  3.75|1999.01.02"}));
    EXPECT_EQ(theStatusMessage, Utf8ToGbk("从文件第 5 行开始追加了 2 条记录,数据库中共有 2 条记录!"));
    ASSERT_EQ(m_boxes.Shown().size(), 1u);
    EXPECT_EQ(m_boxes.Shown()[0].text, Utf8ToGbk("有 2 个数据行与数据库字段不符,没有写入,第一个是文件第 6 行!"));

    const std::string shorter = PathOf("short.dbf");
    {
        CDbfFile table(shorter);
        table.AddField("WHO", 4, 'C', 0);
        table.AddField("PAY", 6, 'N', 2);
        table.AddField("DAY", 8, 'D', 0);
        DiskFile file(shorter, FileMode::Create);
        ASSERT_EQ(table.WriteHeader(file), kDbfOk);
        file.Close();
    }
    EXPECT_EQ(Export(shorter), kExportDone);
    EXPECT_EQ(Records(shorter), (std::vector<std::string>{"AB| 12.50|1998.12.05", "張三|  3.75|1999.01.02"}));
    ASSERT_EQ(m_boxes.Shown().size(), 2u);
    EXPECT_EQ(m_boxes.Shown()[1].text, Utf8ToGbk("有 2 个数据行与数据库字段不符,没有写入,第一个是文件第 6 行!\n"
                                                 "有 1 个数据行的内容超出数据库字段,写入时被截断,第一个是文件第 8 行!"));
}

// The table's top is the first top rule of the range: the data rows are looked for up to 300 lines below it,
// also when a second top rule stands before the first data row.
TEST_F(TableExport, TheDataRowsReachThreeHundredLinesBelowTheFirstTopRule) {
    std::vector<std::string> lines = {"Scores", "┌───┬───┬─────┐", "│Name  │Score │Date      │",
                                      "┌───┬───┬─────┐", "│Name  │Score │Date      │", "├───┼───┼─────┤"};
    while (lines.size() < 400) {
        lines.push_back("│AB    │ 12.50│1998.12.05│");
    }
    lines.push_back("└───┴───┴─────┘");
    SetTable(m_doc, lines);
    int first = 0;
    int last = 0;
    ASSERT_TRUE(FindTableDataRows(m_doc, 0, m_doc.Lines().GetUpperBound(), first, last));
    EXPECT_EQ(first, 6);
    EXPECT_EQ(last, 300);  // the last line below 1 + 300
}

TEST_F(TableExport, AFailedAppendIsReportedAndTheStatusCountsWhatWasAppended) {
    SetTable(m_doc, kScores);
    const std::string path = PathOf("full.dbf");
    ASSERT_EQ(Export(path), kExportDone);
    ASSERT_EQ(Records(path).size(), 2u);
    // The disk fills up after one more record: files may grow only so far.
    const auto size = static_cast<rlim_t>(std::filesystem::file_size(path));
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previous = signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved;
    limit.rlim_cur = size + 23;  // one record of 1 + 6 + 6 + 10 bytes
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    m_boxes.Answer(DialogAnswer::kOk);
    const int result = Export(path);
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, previous);
    EXPECT_EQ(result, kExportDone);
    ASSERT_EQ(m_boxes.Shown().size(), 1u);
    EXPECT_EQ(m_boxes.Shown()[0].text, DbfErrorText(kDbfFailed));
    EXPECT_EQ(m_boxes.Shown()[0].icon, MessageBoxIcon::kExclamation);
    EXPECT_EQ(theStatusMessage, Utf8ToGbk("从文件第 5 行开始追加了 1 条记录,数据库中共有 3 条记录!"));
    EXPECT_EQ(Records(path).size(), 3u);
}
