// The database report's dialogue on scripted dialogs: the sample proposed and chosen, the kind from the
// sample or asked, the options, a new sample's field choice, wrapping and widths ("回退(&B)" back to the field
// choice with its checks), the sample's switches overriding the dialog, every cancel, the failures, and the
// report document ZOLTDBST.TMP in the private temp folder.

#include "tables/dbf_report.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "document/status_message.h"
#include "platform/api/gbk_codec.h"
#include "platform/api/system_clock.h"
#include "platform/testing/fake_dialog_driver.h"
#include "platform/testing/scripted_dialogs.h"
#include "tables/record_form_dlg.h"
#include "tables/report_dialogs.h"
#include "tests/tables/dbf_report_fixture.h"

using reporttest::OpenTable;
using reporttest::Text;
using reporttest::WriteSample;
using reporttest::WriteTable;

using reporttest::Checks;

namespace {

class DbfReportTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetLocalDateTimeForTests(LocalDateTime{2026, 12, 17, 9, 30, 0, 4});
        CRecordFormDlg::SetDefaultMeasurer(&measurer);
        app.temp = (scratch.Path() / "private").string() + "/";
        std::filesystem::create_directory(scratch.Path() / "private");
        std::filesystem::permissions(scratch.Path() / "private", std::filesystem::perms::owner_all);
        WriteTable(table, {{"NAME", 'C', 7}, {"SUM", 'N', 6}, {"DAY", 'D', 8}},
                   {{"王小明", "12", "19981205"}, {"Li", "3456", "20260101"}});
        theStatusMessage.clear();
    }
    void TearDown() override {
        CRecordFormDlg::SetDefaultMeasurer(nullptr);
        SetLocalDateTimeForTests(std::nullopt);
    }

    // Runs the report on the table; the file dialog answers with the sample.
    void Run(const std::string& chosenSample) {
        if (chosenSample.empty()) {
            files.Cancel();
        } else {
            files.Choose({chosenSample});
        }
        OpenTable open(table);
        CZOLTDoc& doc = app.Add();
        MakeDbfReport(doc, table, open.table);
    }

    // The report document, null when none was opened.
    CZOLTDoc* Report() const {
        for (const auto& doc : app.docs) {
            if (doc->GetPathName() == app.temp + "ZOLTDBST.TMP") {
                return doc.get();
            }
        }
        return nullptr;
    }

    std::string ReportText() const {
        const CZOLTDoc* report = Report();
        return report == nullptr ? "(none)" : Text(*report, 0, 0);
    }

    static void ClickOk(FakeDialogView& view) { view.Click(IDOK); }
    static void ClickCancel(FakeDialogView& view) { view.Click(IDCANCEL); }

    doctest::SamePathApplication app;
    reporttest::Scratch scratch;
    std::string table = scratch.File("PAY.DBF");
    std::string sample = scratch.File("PAY.SAM");
    reporttest::FixedMeasurer measurer;
    FakeDialogDriver dialogs;
    ScriptedFileDialogs files;
    ScriptedMessageBoxes boxes;
};

const std::vector<std::string> kSample = {
    "工资 /TP=2 /TD=0",
    "[*0  |*1     |*3      ] &field",
    "-- &end",
};

TEST_F(DbfReportTest, ASampleWithItsKindSkipsTheKindQuestionAndWritesTheReportDocument) {
    WriteSample(sample, kSample);
    dialogs.Queue(ClickOk);
    Run(sample);
    ASSERT_EQ(files.Shown().size(), 1U);
    EXPECT_EQ(files.Shown()[0].initialPath, scratch.File("PAY.SAM"));
    EXPECT_EQ(GbkToUtf8(files.Shown()[0].title), "请选择样本文件:");
    EXPECT_EQ(dialogs.Shown(), (std::vector<int>{IDD_REPORT_OPTIONS}));
    EXPECT_EQ(ReportText(), "^@ " + table + " 数据库报表 (此文件为临时的,如需保存请改名存盘)\n"
                                            "[   1|王小明 |19981205]\n"
                                            "[   2|Li     |20260101]\n"
                                            "--\n");
    CZOLTDoc* report = Report();
    ASSERT_NE(report, nullptr);
    EXPECT_NE(report->DocFlags() & DOCFLAG_TEMPORARY, 0);
    EXPECT_FALSE(report->IsModified());
    EXPECT_EQ(report->ShowCodes(), 0);
    EXPECT_EQ(report->Settings().pageCaretLine, 0);
    EXPECT_EQ(report->Settings().textCaretLine, 0);
    EXPECT_EQ(dialogs.Unexpected(), 0);
    EXPECT_EQ(boxes.Shown().size(), 0U);
}

// A database with a Chinese name: the sample proposed beside it goes by the file system's name, and the
// report's control line names it as the characters it is.
TEST_F(DbfReportTest, AChineseDatabaseNameIsProposedAsAFileAndShownAsItsCharacters) {
    table = scratch.File("\xE5\xB7\xA5\xE8\xB5\x84.DBF");  // 工资.DBF
    WriteTable(table, {{"NAME", 'C', 7}, {"SUM", 'N', 6}, {"DAY", 'D', 8}}, {{"Li", "3456", "20260101"}});
    WriteSample(sample, kSample);
    dialogs.Queue(ClickOk);
    Run(sample);
    ASSERT_EQ(files.Shown().size(), 1U);
    EXPECT_EQ(files.Shown()[0].initialPath, scratch.File("\xE5\xB7\xA5\xE8\xB5\x84.SAM"));
    EXPECT_EQ(ReportText(), "^@ " + scratch.File("工资.DBF") + " 数据库报表 (此文件为临时的,如需保存请改名存盘)\n"
                                                              "[   1|Li     |20260101]\n"
                                                              "--\n");
}

TEST_F(DbfReportTest, TheSamplesSwitchesOverrideTheDialogAndASecondReportReplacesTheFirst) {
    WriteSample(sample, kSample);
    // The dialog shows TD=0 from the sample; ticking the date fields there is overridden by the sample again.
    dialogs.Queue([](FakeDialogView& view) {
        EXPECT_EQ(view.GetDialog().IsDlgButtonChecked(IDC_RO_DATE_FIELDS), 0);
        view.Click(IDC_RO_DATE_FIELDS);
        view.Type(IDC_RO_FIRST_RECORD, "2");
        view.Click(IDOK);
    });
    Run(sample);
    const std::string first = ReportText();
    EXPECT_EQ(first, "^@ " + table + " 数据库报表 (此文件为临时的,如需保存请改名存盘)\n"
                                     "[   2|Li     |20260101]\n"
                                     "--\n");
    dialogs.Queue(ClickOk);
    Run(sample);
    EXPECT_EQ(ReportText(), "^@ " + table + " 数据库报表 (此文件为临时的,如需保存请改名存盘)\n"
                                            "[   1|王小明 |19981205]\n"
                                            "[   2|Li     |20260101]\n"
                                            "--\n");
    // One undo group took the whole second report.
    CZOLTDoc* report = Report();
    ASSERT_NE(report, nullptr);
    int line = 0;
    int column = 0;
    report->Undo(line, column);
    EXPECT_EQ(Text(*report, 0, 0), first);
}

TEST_F(DbfReportTest, EveryCancelEndsWithoutAReport) {
    // The sample chooser, the kind, the options, the field choice.
    Run("");
    dialogs.Queue(ClickCancel);
    Run(sample);
    dialogs.Queue(ClickOk);
    dialogs.Queue(ClickCancel);
    Run(sample);
    dialogs.Queue(ClickOk);
    dialogs.Queue(ClickOk);
    dialogs.Queue(ClickCancel);
    Run(sample);
    EXPECT_EQ(Report(), nullptr);
    EXPECT_FALSE(std::filesystem::exists(sample));
    EXPECT_EQ(boxes.Shown().size(), 0U);
    EXPECT_EQ(dialogs.Shown(), (std::vector<int>{IDD_REPORT_TYPE, IDD_REPORT_TYPE, IDD_REPORT_OPTIONS,
                                                 IDD_REPORT_TYPE, IDD_REPORT_OPTIONS, IDD_CHECK_LIST}));
}

TEST_F(DbfReportTest, ANewSampleAsksTheKindTheFieldsAndTheWrappingAndNoWrapKeepsTextAtEvenLength) {
    dialogs.Queue([](FakeDialogView& view) {
        EXPECT_EQ(view.GetDialog().IsDlgButtonChecked(IDC_REPORT_TWO_DIM), 1);
        view.Click(IDOK);
    });
    dialogs.Queue(ClickOk);
    dialogs.Queue([](FakeDialogView& view) {
        const Dialog& d = view.GetDialog();
        EXPECT_EQ(GbkToUtf8(d.GetWindowText()), "请决定 报表输出 那些字段:");
        ASSERT_EQ(d.GetCount(IDC_CHECK_LIST), 4);
        EXPECT_EQ(GbkToUtf8(d.GetItemString(IDC_CHECK_LIST, 0)), "序号(记录号)    6");
        EXPECT_EQ(GbkToUtf8(d.GetItemString(IDC_CHECK_LIST, 1)), "NAME         C  7");
        EXPECT_EQ(GbkToUtf8(d.GetItemString(IDC_CHECK_LIST, 3)), "DAY          D  8");
        EXPECT_EQ(Checks(d), ".xxx");
        view.ToggleCheck(IDC_CHECK_LIST, 0);
        view.Click(IDOK);
    });
    dialogs.Queue([](FakeDialogView& view) {
        const Dialog& d = view.GetDialog();
        EXPECT_EQ(GbkToUtf8(d.GetWindowText()), "请决定每记录字符型字段的折行情况:");
        ASSERT_EQ(d.GetCount(IDC_CHECK_LIST), 6);
        // Record number 10, NAME 2 + 8 (or its wrap width: 6 in two to four rows, 4 in five), SUM 2 + 6,
        // DAY 2 + 10.
        EXPECT_EQ(GbkToUtf8(d.GetItemString(IDC_CHECK_LIST, 0)), "我自己决定各列打印宽度");
        EXPECT_EQ(GbkToUtf8(d.GetItemString(IDC_CHECK_LIST, 1)), "不折行打印 表宽=40字符");
        EXPECT_EQ(GbkToUtf8(d.GetItemString(IDC_CHECK_LIST, 2)), "折2行打印 表宽=38字符");
        EXPECT_EQ(GbkToUtf8(d.GetItemString(IDC_CHECK_LIST, 5)), "折5行打印 表宽=36字符");
        EXPECT_EQ(Checks(d), ".x....");
        view.ToggleCheck(IDC_CHECK_LIST, 2);
        EXPECT_EQ(Checks(d), "..x...");
        view.ToggleCheck(IDC_CHECK_LIST, 1);
        EXPECT_EQ(Checks(d), ".x....");
        view.Click(IDOK);
    });
    boxes.Answer(DialogAnswer::kNo);  // no rules between records
    Run(sample);
    ASSERT_EQ(boxes.Shown().size(), 1U);
    EXPECT_EQ(GbkToUtf8(boxes.Shown()[0].text), "记录之间是否需要用横线隔开?");
    ASSERT_TRUE(std::filesystem::exists(sample));
    const std::string report = ReportText();
    EXPECT_NE(report.find("┃记录号│  NAME  │ SUM  │   DAY    ┃\n"
                          "┠───┼────┼───┼─────┨\n"
                          "┃     1│王小明  │    12│1998.12.05┃\n"
                          "┃     2│Li      │  3456│2026.01.01┃\n"
                          "┗━━━┷━━━━┷━━━┷━━━━━┛\n"),
              std::string::npos)
        << report;
    EXPECT_EQ(dialogs.Unexpected(), 0);
}

TEST_F(DbfReportTest, GoingBackFromTheWidthsShowsTheFieldChoiceWithItsChecks) {
    dialogs.Queue(ClickOk);
    dialogs.Queue(ClickOk);
    dialogs.Queue([](FakeDialogView& view) {
        view.ToggleCheck(IDC_CHECK_LIST, 2);
        view.Click(IDOK);
    });
    dialogs.Queue([](FakeDialogView& view) {
        view.ToggleCheck(IDC_CHECK_LIST, 0);
        view.Click(IDOK);
    });
    dialogs.Queue([](FakeDialogView& view) {
        const Dialog& d = view.GetDialog();
        EXPECT_EQ(GbkToUtf8(d.GetWindowText()), "报表宽度=24字节 请决定以下字段输出宽度:");
        EXPECT_EQ(GbkToUtf8(d.GetDlgItemText(IDOK)), "确定(&O)");
        EXPECT_EQ(GbkToUtf8(d.GetDlgItemText(IDCANCEL)), "回退(&B)");
        view.Click(IDCANCEL);
    });
    dialogs.Queue([](FakeDialogView& view) {
        EXPECT_EQ(Checks(view.GetDialog()), ".x.x");
        view.Click(IDCANCEL);
    });
    Run(sample);
    EXPECT_EQ(dialogs.Unexpected(), 0);
    EXPECT_EQ(Report(), nullptr);
}

TEST_F(DbfReportTest, WidthsBelowTwoOrPastTheLengthPlus98FallBackToTheLength) {
    WriteTable(table, {{"NAME", 'C', 7}, {"NOTE", 'C', 5}}, {{"王小明", "abcde"}});
    dialogs.Queue(ClickOk);
    dialogs.Queue(ClickOk);
    dialogs.Queue(ClickOk);
    dialogs.Queue([](FakeDialogView& view) {
        view.ToggleCheck(IDC_CHECK_LIST, 0);
        view.Click(IDOK);
    });
    dialogs.Queue([](FakeDialogView& view) {
        view.Type(kFormEditIdBase, "1");
        view.Type(kFormEditIdBase + 1, "104");
        view.Click(IDOK);
    });
    boxes.Answer(DialogAnswer::kNo);
    Run(sample);
    std::vector<std::string> lines;
    std::ifstream in(sample, std::ios::binary);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(GbkToUtf8(line));
    }
    // The record line of the sample: NAME in 8 columns, NOTE in 6, their lengths raised to even.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "┃*1      │*2    ┃ &field\r"), lines.end());
}

// A two-dimensional report from a new sample with every field and no wrapping: a name four times as long as
// its column keeps every character on head lines of its own, and line ends a field holds become blanks.
TEST_F(DbfReportTest, ALongNameKeepsEveryCharacterAndNoLineHoldsALineEnd) {
    WriteTable(table, {{"MARRIED", 'L', 1}, {"NOTE", 'C', 6}}, {{"T", "ab~cd"}, {"F", "x~~y"}});
    {
        // The line ends go into the file's bytes as another program writes them.
        std::fstream file(table, std::ios::in | std::ios::out | std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        const std::size_t first = bytes.find("ab~cd");
        const std::size_t second = bytes.find("x~~y");
        ASSERT_NE(first, std::string::npos);
        ASSERT_NE(second, std::string::npos);
        bytes.replace(first + 2, 1, "\n");
        bytes.replace(second + 1, 2, "\r\n");
        file.seekp(0);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    for (int i = 0; i < 4; ++i) {
        dialogs.Queue(ClickOk);  // the kind, the options, the fields, no wrapping
    }
    boxes.Answer(DialogAnswer::kYes);
    Run(sample);
    EXPECT_EQ(dialogs.Unexpected(), 0);
    const CZOLTDoc* report = Report();
    ASSERT_NE(report, nullptr);
    for (int i = 0; i < report->Lines().GetSize(); ++i) {
        const std::string_view text = report->Lines().GetAt(i).substr(1);
        EXPECT_TRUE(std::none_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }))
            << i << ": " << GbkToUtf8(std::string(text));
    }
    const std::string text = ReportText();
    EXPECT_NE(text.find("┃MA│      ┃\n"
                        "┃RR│ NOTE ┃\n"
                        "┃IE│      ┃\n"
                        "┃D │      ┃\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("┃T │ab cd ┃"), std::string::npos) << text;
    EXPECT_NE(text.find("┃F │x  y  ┃"), std::string::npos) << text;
}

TEST_F(DbfReportTest, AThreeDimensionalReportNeverAsksAboutWrapping) {
    dialogs.Queue([](FakeDialogView& view) {
        view.Click(IDC_REPORT_THREE_DIM);
        view.Click(IDOK);
    });
    dialogs.Queue(ClickOk);
    dialogs.Queue(ClickOk);
    Run(sample);
    EXPECT_EQ(dialogs.Shown(), (std::vector<int>{IDD_REPORT_TYPE, IDD_REPORT_OPTIONS, IDD_CHECK_LIST}));
    const std::string report = ReportText();
    EXPECT_NE(report.find("┃NAME│王小明  ┃SUM │    12┃DAY │1998.12.05"), std::string::npos) << report;
    EXPECT_NE(report.find("┃NAME│Li      ┃SUM │  3456┃DAY │2026.01.01"), std::string::npos) << report;
}

TEST_F(DbfReportTest, AnExistingSampleThatCannotBeReadSaysSoBeforeAnyDialog) {
    // A folder by the sample's name cannot be read as a file, whoever runs the test; a FIFO would wait for a
    // writer for ever if it were opened, so it is refused as no regular file.
    const std::string fifo = scratch.File("FIFO.SAM");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_directory(sample);
    for (const std::string& chosen : {sample, fifo}) {
        SCOPED_TRACE(chosen);
        const std::size_t before = boxes.Shown().size();
        Run(chosen);
        ASSERT_EQ(boxes.Shown().size(), before + 1);
        EXPECT_EQ(GbkToUtf8(boxes.Shown().back().text), "样本表格文件打开失败");
        EXPECT_EQ(boxes.Shown().back().icon, MessageBoxIcon::kNone);
        EXPECT_TRUE(dialogs.Shown().empty());
        EXPECT_EQ(Report(), nullptr);
    }
}

TEST_F(DbfReportTest, ASampleThatCannotBeWrittenSaysSo) {
    // A new name in a folder that does not exist: the sample cannot be written.
    dialogs.Queue(ClickOk);
    dialogs.Queue(ClickOk);
    dialogs.Queue(ClickOk);
    dialogs.Queue(ClickOk);
    Run(scratch.File("missing/PAY.SAM"));
    ASSERT_FALSE(boxes.Shown().empty());
    EXPECT_EQ(GbkToUtf8(boxes.Shown().back().text), "样本表格文件打开失败");
    EXPECT_EQ(boxes.Shown().back().icon, MessageBoxIcon::kNone);
    EXPECT_EQ(Report(), nullptr);
}

TEST_F(DbfReportTest, AReportDocumentThatCannotBeOpenedAndUnreadableRecordsAreReported) {
    WriteSample(sample, kSample);
    std::filesystem::create_symlink(table, scratch.Path() / "private" / "ZOLTDBST.TMP");
    dialogs.Queue(ClickOk);
    Run(sample);
    EXPECT_EQ(GbkToUtf8(theStatusMessage), "临时文件打开失败");
    EXPECT_EQ(Report(), nullptr);
    std::filesystem::remove(scratch.Path() / "private" / "ZOLTDBST.TMP");

    theStatusMessage.clear();
    dialogs.Queue(ClickOk);
    files.Choose({sample});
    OpenTable open(table);
    std::filesystem::resize_file(table, open.table.GetHeaderLength() + open.table.GetRecordLength() + 3);
    MakeDbfReport(app.Add(), table, open.table);
    EXPECT_EQ(GbkToUtf8(theStatusMessage), "第2号记录读不出,报表中缺少它的内容.");
    EXPECT_EQ(ReportText(), "^@ " + table + " 数据库报表 (此文件为临时的,如需保存请改名存盘)\n"
                                            "[   1|王小明 |19981205]\n"
                                            "[    |       |        ]\n"
                                            "--\n");
}

}  // namespace
