// Dbf-File: dBASE files written by the file layer browsed in the record form; records stepped through,
// written, appended and searched, the value list's time limit, files that cannot be browsed, the report button.

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "document/zolt_doc.h"
#include "platform/api/file.h"
#include "platform/api/gbk_codec.h"
#include "platform/testing/fake_dialog_driver.h"
#include "platform/testing/manual_event_loop.h"
#include "platform/testing/recording_services.h"
#include "platform/testing/scripted_dialogs.h"
#include "tables/dbf_browser.h"
#include "tables/dbf_report_hook.h"
#include "tests/scratch_folder.h"
#include "tests/textlib/dbf_every_type.h"
#include "textlib/dbf_file.h"

namespace {

class FixedMeasurer : public RecordFormMeasurer {
public:
    Size TextExtent(std::string_view text) override { return Size{static_cast<int>(text.size()) * 8, 16}; }
    int TextHeight() override { return 16; }
};

const char* const kRows[][4] = {
    {"Zhang San", "1234.5", "T", "1995.3.7"},
    {"Li Si", "-0.25", "F", "2005.12.8"},
    {"王五 AB", "7", "T", "2020.2.29"},
};

class DbfBrowser : public ::testing::Test {
protected:
    DbfBrowser() {
        SetCurrentEventLoop(&m_loop);
        CRecordFormDlg::SetDefaultMeasurer(&m_measurer);
    }
    ~DbfBrowser() override {
        CRecordFormDlg::SetDefaultMeasurer(nullptr);
        SetCurrentEventLoop(nullptr);
        SetDbfReportHook(nullptr);
    }

    std::string PathOf(const std::string& name) const { return (m_folder / name).string(); }

    // A table of the five field types with the first `records` rows of kRows (the memo field left blank).
    std::string WriteTable(const std::string& name, int records) {
        const std::string path = PathOf(name);
        CDbfFile table(path);
        AddFieldOfEveryType(table);
        DiskFile file(path, FileMode::Create);
        EXPECT_EQ(table.WriteHeader(file), kDbfOk);
        for (long r = 0; r < records; ++r) {
            for (int f = 0; f < 4; ++f) {
                table.SetText(f, Utf8ToGbk(kRows[r % 3][f]));
            }
            EXPECT_EQ(table.WriteRecord(r, DbfWriteMode::KeepOpen), kDbfOk);
        }
        file.Close();
        return path;
    }

    // The records of the file, each its first four fields' display texts joined by "|", and its header's
    // field types.
    static std::vector<std::string> Records(const std::string& path, std::string* types = nullptr) {
        CDbfFile table(path);
        DiskFile file(path, FileMode::Read);
        EXPECT_EQ(table.ReadHeader(file), kDbfOk);
        for (int i = 0; types != nullptr && i < table.GetCount(); ++i) {
            *types += table.GetType(i);
        }
        std::vector<std::string> records;
        for (long r = 0; r < table.GetRecordCount(); ++r) {
            EXPECT_EQ(table.ReadRecord(r), kDbfOk);
            std::string record;
            for (int i = 0; i < 4; ++i) {
                std::string text;
                table.GetDisplayText(i, text);
                record += (i ? "|" : "") + GbkToUtf8(text);
            }
            records.push_back(record);
        }
        return records;
    }

    static int Edit(int field) { return kFormEditIdBase + field; }
    static CRecordFormDlg& Form(FakeDialogView& view) { return static_cast<CRecordFormDlg&>(view.GetDialog()); }
    static std::string Title(FakeDialogView& view) { return GbkToUtf8(Form(view).GetWindowText()); }

    // Browses the file with the script for its form; the file dialog is then cancelled.
    void Browse(const std::string& path, FakeDialogDriver::Script script) {
        m_dialogs.Choose({path});
        m_dialogs.Cancel();
        if (script) {
            m_driver.Queue(std::move(script));
        }
        BrowseDbfFile(m_doc);
    }

    ManualEventLoop m_loop;
    FixedMeasurer m_measurer;
    FakeDialogDriver m_driver;
    ScriptedMessageBoxes m_boxes;
    ScriptedFileDialogs m_dialogs;
    RecordingBeeps m_beeps;
    CZOLTDoc m_doc;
    ScratchFolder m_scratch{"zolt-browse"};
    const std::filesystem::path m_folder = m_scratch.Path();
};

}  // namespace

TEST_F(DbfBrowser, StepsThroughTheRecordsAndAppendsPastTheLast) {
    const std::string path = WriteTable("three.dbf", 3);
    const std::string name = GbkToUtf8(path);
    Browse(path, [&](FakeDialogView& view) {
        CRecordFormDlg& form = Form(view);
        EXPECT_EQ(Title(view), "1/3  " + name);
        EXPECT_EQ(form.GetDlgItemText(Edit(1)), " 1234.50");
        EXPECT_EQ(form.GetDlgItemText(Edit(3)), "1995.03.07");
        EXPECT_EQ(GbkToUtf8(form.GetDlgItemText(Edit(4))), "记忆型字段");
        EXPECT_EQ(GbkToUtf8(form.GetDlgItemText(kFormButton8Id)), "报表(&T)");
        view.Click(kFormPreviousId);  // nothing before the first record
        EXPECT_EQ(form.m_nCurrentRecord, 0);
        view.Click(kFormNextId);
        view.Click(kFormNextId);
        EXPECT_EQ(Title(view), "3/3  " + name);
        EXPECT_TRUE(m_beeps.Beeps().empty());
        // Past the last record: a beep and a new record that starts as a copy of the last one.
        view.Click(kFormNextId);
        EXPECT_EQ(Title(view), "New!4/3  " + name);
        EXPECT_EQ(form.m_nCurrentRecord, 3);
        EXPECT_EQ(GbkToUtf8(form.GetDlgItemText(Edit(0))), "王五 AB");
        EXPECT_EQ(m_beeps.Beeps(),
                  (std::vector<std::pair<unsigned, std::chrono::milliseconds>>{{2000, std::chrono::milliseconds(200)}}));
        view.Click(kFormNextId);  // nothing past the new record
        EXPECT_EQ(form.m_nCurrentRecord, 3);
        EXPECT_EQ(m_beeps.Beeps().size(), 1u);
        view.Type(Edit(0), "Zhao Liu");
        view.Click(IDOK);
        EXPECT_FALSE(view.HasEnded());
        EXPECT_EQ(Title(view), "4/4  " + name);
        // Back, with the record changed and written on the save question.
        view.Type(Edit(1), "2*21");
        m_boxes.Answer(DialogAnswer::kYes);
        view.Click(kFormPreviousId);
        EXPECT_EQ(Title(view), "3/4  " + name);
        view.Key(VK_ESCAPE);
    });
    EXPECT_EQ(Records(path), (std::vector<std::string>{"Zhang San| 1234.50|T|1995.03.07", "Li Si|   -0.25|F|2005.12.08",
                                                       "王五 AB|    7.00|T|2020.02.29",
                                                       "Zhao Liu|   42.00|T|2020.02.29"}));
    ASSERT_EQ(m_dialogs.Shown().size(), 2u);
    EXPECT_EQ(GbkToUtf8(m_dialogs.Shown()[0].filters.at(0).description), "数据库文件(*.dbf)");
    EXPECT_EQ(m_dialogs.Shown()[0].filters.at(0).patterns, "*.dbf");
    EXPECT_TRUE(m_dialogs.Shown()[0].flags & kFileDialogHideReadOnly);
    EXPECT_EQ(m_boxes.Unexpected(), 0);
    EXPECT_EQ(m_dialogs.Unexpected(), 0);
}

// The title follows the record as its number grows by a digit, the count after an append, and a title that
// something else set: its text from the first blank on stays after the numbers.
TEST_F(DbfBrowser, TheTitleFollowsTheRecordTheCountAndATitleSetElsewhere) {
    const std::string path = WriteTable("hundred.dbf", 100);
    const std::string name = GbkToUtf8(path);
    Browse(path, [&](FakeDialogView& view) {
        CRecordFormDlg& form = Form(view);
        for (int r = 1; r < 100; ++r) {
            view.Click(kFormNextId);
            if (r == 9 || r == 10 || r == 99) {
                EXPECT_EQ(Title(view), std::to_string(r + 1) + "/100  " + name);
            }
        }
        view.Click(kFormNextId);
        EXPECT_EQ(Title(view), "New!101/100  " + name);
        view.Type(Edit(0), "Zhao Liu");
        view.Click(IDOK);  // appended
        EXPECT_EQ(Title(view), "101/101  " + name);
        view.Click(kFormPreviousId);
        EXPECT_EQ(Title(view), "100/101  " + name);

        const struct {
            const char* set;  // null: the title stays as the browser left it
            int button;
            const char* title;
        } cases[] = {
            {"x  other", kFormPreviousId, "99/101  other"},
            {"x  other", kFormNextId, "100/101  other"},
            {"100/101  other", kFormNextId, "101/101  other"},  // the same text set again
            {nullptr, kFormPreviousId, "100/101  other"},
            {nullptr, kFormPreviousId, "99/101  other"},
            {nullptr, kFormNextId, "100/101  other"},
            {nullptr, kFormNextId, "101/101  other"},
            {"nothing", kFormNextId, "New!102/101"},
            {"New!102/101 kept", kFormPreviousId, "101/101 kept"},
            {"101/101 kept", kFormNextId, "New!102/101 kept"},
        };
        for (const auto& c : cases) {
            if (c.set != nullptr) {
                form.SetWindowText(c.set);
            }
            view.Click(c.button);
            EXPECT_EQ(Title(view), c.title) << (c.set ? c.set : c.title);
        }
        view.Key(VK_ESCAPE);
    });
}

TEST_F(DbfBrowser, SearchesByExampleThroughTheFile) {
    const std::string path = WriteTable("three.dbf", 3);
    const std::string name = GbkToUtf8(path);
    Browse(path, [&](FakeDialogView& view) {
        CRecordFormDlg& form = Form(view);
        // "ab" is contained in the longer "王五AB" (blanks left out), in either letter case.
        view.Click(kFormSearchId);
        view.Type(Edit(0), "ab");
        view.Click(kFormSearchId);
        EXPECT_EQ(form.m_nCurrentRecord, 2);
        EXPECT_EQ(form.Mode(), 2);
        EXPECT_EQ(Title(view), "3/3  " + name);
        // Nothing more above record 2 holds "ab".
        m_boxes.Answer(DialogAnswer::kOk);
        view.Click(kFormPreviousId);
        EXPECT_EQ(GbkToUtf8(m_boxes.Shown().back().text), "向上搜索:未找到");
        EXPECT_EQ(m_boxes.Shown().back().icon, MessageBoxIcon::kExclamation);
        EXPECT_EQ(form.m_nCurrentRecord, 2);
        EXPECT_EQ(GbkToUtf8(form.GetDlgItemText(Edit(0))), "王五 AB");
        view.Click(IDCANCEL);
        EXPECT_EQ(form.Mode(), 0);

        // A value that fills its field matches only an equal one: "Li Si" is shorter than the field and
        // found in "Li Si" alone; the number search finds only its own value.
        view.Click(kFormSearchId);
        view.Type(Edit(1), "-0.25");
        view.Click(kFormSearchId);
        EXPECT_EQ(form.m_nCurrentRecord, 1);
        m_boxes.Answer(DialogAnswer::kOk);
        view.Click(kFormNextId);
        EXPECT_EQ(GbkToUtf8(m_boxes.Shown().back().text), "向下搜索:未找到");
        EXPECT_EQ(form.m_nCurrentRecord, 1);
        view.Click(IDCANCEL);

        // Nothing anywhere: the search ends and the record stays.
        view.Click(kFormSearchId);
        view.Type(Edit(0), "Wang");
        m_boxes.Answer(DialogAnswer::kOk);
        view.Click(kFormSearchId);
        EXPECT_EQ(GbkToUtf8(m_boxes.Shown().back().text), "数据库中未找到");
        EXPECT_EQ(form.Mode(), 0);
        EXPECT_EQ(form.m_nCurrentRecord, 1);
        EXPECT_EQ(form.GetDlgItemText(Edit(0)), "Li Si");
        view.Key(VK_ESCAPE);
    });
    EXPECT_EQ(m_boxes.Unexpected(), 0);
    EXPECT_EQ(Records(path).size(), 3u);
}

TEST_F(DbfBrowser, RecordSearchComparesWholeAndContainedValues) {
    const std::string path = WriteTable("three.dbf", 3);
    DiskFile file(path, FileMode::Read);
    CDbfFile table(path);
    ASSERT_EQ(table.ReadHeader(file), kDbfOk);
    DbfBrowseSession session(table);
    const std::uint8_t nameOnly[] = {1, 0, 0, 0, 0};
    struct Case {
        const char* value;
        long first;
        long last;
        int step;
        long found;
    };
    const Case cases[] = {
        {"zhang san", 0, 2, 1, 0},  // equal at equal length (blanks left out), ASCII case ignored
        {"SAN", 0, 2, 1, 0},        {"i", 0, 2, 1, 1},      {"i", 2, 0, -1, 1},  {"i", 2, 2, 1, -1},
        {"ZhangSanFeng", 0, 2, 1, -1},  // longer than every value
        {"王五", 0, 2, 1, 2},           {"", 1, 2, 1, 1},  // no criterion: the first readable record
    };
    for (const Case& c : cases) {
        table.SetText(0, Utf8ToGbk(c.value));
        EXPECT_EQ(session.SearchRecords(c.first, c.last, c.step, nameOnly), c.found) << c.value;
        if (c.found >= 0) {
            EXPECT_EQ(table.GetCurrentRecord(), c.found) << c.value;
        }
    }
}

TEST_F(DbfBrowser, TheValueListIsSortedDistinctAndStopsAfterItsTime) {
    const std::string path = PathOf("names.dbf");
    {
        CDbfFile table(path);
        table.AddField("NAME", 6, 'C', 0);
        table.AddField("NOTE", 10, 'M', 0);
        DiskFile file(path, FileMode::Create);
        ASSERT_EQ(table.WriteHeader(file), kDbfOk);
        long r = 0;
        for (const char* name : {"Wang", "An", "", "Wang", "Anna", "Bo"}) {
            table.SetText(0, name);
            ASSERT_EQ(table.WriteRecord(r++, DbfWriteMode::KeepOpen), kDbfOk);
        }
        file.Close();
    }
    DiskFile file(path, FileMode::Read);
    CDbfFile table(path);
    ASSERT_EQ(table.ReadHeader(file), kDbfOk);
    DbfBrowseSession session(table);
    session.SetClock([this] { return m_loop.Now(); });
    EXPECT_EQ(session.CollectValues(0), (std::vector<std::string>{"An", "Anna", "Bo", "Wang"}));
    EXPECT_TRUE(session.CollectValues(1).empty());  // a memo field has no list
    // Each look at the clock finds 150 ms more: the record in whose turn 600 ms have passed is the last.
    session.SetClock([this] {
        m_loop.AdvanceTime(std::chrono::milliseconds(150));
        return m_loop.Now();
    });
    EXPECT_EQ(session.CollectValues(0), (std::vector<std::string>{"An", "Wang"}));
}

TEST_F(DbfBrowser, FilesThatCannotBeBrowsedAreReportedOrSkipped) {
    const std::string empty = WriteTable("empty.dbf", 0);
    // Three records in the header, one and a half in the file.
    const std::string damaged = WriteTable("damaged.dbf", 3);
    std::filesystem::resize_file(damaged, std::filesystem::file_size(damaged) - 60);
    // A file without records is skipped without a word, one that cannot be opened or read says why; the
    // file dialog comes back after each.
    m_dialogs.Choose({empty});
    m_dialogs.Choose({PathOf("missing.dbf")});
    m_dialogs.Choose({damaged});
    m_dialogs.Cancel();
    m_boxes.Answer(DialogAnswer::kOk);
    m_boxes.Answer(DialogAnswer::kOk);
    BrowseDbfFile(m_doc);
    EXPECT_EQ(m_dialogs.Shown().size(), 4u);
    ASSERT_EQ(m_boxes.Shown().size(), 2u);
    EXPECT_EQ(GbkToUtf8(m_boxes.Shown()[0].text), "数据库文件无法打开");
    EXPECT_EQ(m_boxes.Shown()[1].text, DbfErrorText(kDbfDamaged));
    EXPECT_EQ(m_boxes.Shown()[1].icon, MessageBoxIcon::kExclamation);
    EXPECT_EQ(m_boxes.Unexpected(), 0);
}

TEST_F(DbfBrowser, AFailedWriteIsReportedAndKeepsTheTypedValues) {
    const std::string path = WriteTable("one.dbf", 1);
    Browse(path, [&](FakeDialogView& view) {
        CRecordFormDlg& form = Form(view);
        view.Type(Edit(0), "Changed");
        // The file goes away while it is browsed: it cannot be opened for the write.
        std::filesystem::rename(path, path + ".away");
        m_boxes.Answer(DialogAnswer::kOk);
        view.Click(IDOK);
        ASSERT_EQ(m_boxes.Shown().size(), 1u);
        EXPECT_EQ(m_boxes.Shown()[0].text, DbfErrorText(kDbfNotWritable));
        EXPECT_EQ(m_boxes.Shown()[0].icon, MessageBoxIcon::kExclamation);
        EXPECT_EQ(form.GetDlgItemText(Edit(0)), "Changed");
        EXPECT_TRUE(form.IsRecordModified());
        std::filesystem::rename(path + ".away", path);
        view.Click(IDOK);
        EXPECT_FALSE(form.IsRecordModified());
        view.Key(VK_ESCAPE);
    });
    EXPECT_EQ(Records(path), (std::vector<std::string>{"Changed| 1234.50|T|1995.03.07"}));
    if (geteuid() != 0) {
        // A read-only copy (the owner of every file may write it anyway).
        ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
        Browse(path, [&](FakeDialogView& view) {
            view.Type(Edit(0), "Again");
            m_boxes.Answer(DialogAnswer::kOk);
            view.Click(IDOK);
            EXPECT_TRUE(Form(view).IsRecordModified());
            m_boxes.Answer(DialogAnswer::kNo);
            view.Key(VK_ESCAPE);
        });
        EXPECT_EQ(m_boxes.Shown().at(1).text, DbfErrorText(kDbfNotWritable));
        EXPECT_EQ(Records(path), (std::vector<std::string>{"Changed| 1234.50|T|1995.03.07"}));
    }
    EXPECT_EQ(m_boxes.Unexpected(), 0);
}

TEST_F(DbfBrowser, AChineseTextUnderANumberOrDateFieldKeepsTheFileTypes) {
    const std::string path = WriteTable("one.dbf", 1);
    Browse(path, [&](FakeDialogView& view) {
        view.Type(Edit(1), Utf8ToGbk("一千"));
        view.Type(Edit(3), Utf8ToGbk("三月七日"));
        view.Click(IDOK);
        EXPECT_EQ(Form(view).GetDlgItemText(Edit(1)), "    0.00");
        EXPECT_EQ(Form(view).GetDlgItemText(Edit(3)), "");
        view.Key(VK_ESCAPE);
    });
    std::string types;
    EXPECT_EQ(Records(path, &types), (std::vector<std::string>{"Zhang San|    0.00|T|"}));
    EXPECT_EQ(types, "CNLDM");
}

TEST_F(DbfBrowser, TheReportButtonEndsTheCommandWithTheReport) {
    const std::string path = WriteTable("three.dbf", 3);
    // Without a report installed the button beeps.
    m_dialogs.Choose({path});
    m_driver.Queue([&](FakeDialogView& view) {
        view.Click(kFormNextId);
        view.Click(kFormButton8Id);
        EXPECT_TRUE(view.HasEnded());
    });
    BrowseDbfFile(m_doc);
    EXPECT_EQ(m_dialogs.Shown().size(), 1u);
    EXPECT_EQ(m_beeps.Beeps().size(), 1u);

    std::string reported;
    long records = 0;
    SetDbfReportHook([&](CZOLTDoc& doc, const std::string& file, CDbfFile& table) {
        EXPECT_EQ(&doc, &m_doc);
        reported = file;
        records = table.GetRecordCount();
    });
    m_dialogs.Choose({path});
    m_driver.Queue([&](FakeDialogView& view) {
        view.Type(Edit(0), "Edited");
        m_boxes.Answer(DialogAnswer::kNo);
        view.Click(kFormButton8Id);
    });
    BrowseDbfFile(m_doc);
    EXPECT_EQ(reported, path);
    EXPECT_EQ(records, 3);
    EXPECT_EQ(m_boxes.Shown().size(), 1u);  // the save question, once
    EXPECT_EQ(m_beeps.Beeps().size(), 1u);
    EXPECT_EQ(m_dialogs.Unexpected(), 0);
    EXPECT_EQ(Records(path)[0], "Zhang San| 1234.50|T|1995.03.07");
}
