// The database report end to end through the text window's keys: Dbf-File on a table, the browser's
// "报表(&T)" button, the sample and the options answered, and the report open in ZOLTDBST.TMP.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "controls/code_sequence.h"
#include "controls/key_bindings.h"
#include "platform/api/gbk_codec.h"
#include "platform/api/system_clock.h"
#include "platform/testing/fake_dialog_driver.h"
#include "platform/testing/scripted_dialogs.h"
#include "tables/install_table_services.h"
#include "tables/record_form_dlg.h"
#include "tables/report_dialogs.h"
#include "tests/tables/dbf_report_fixture.h"
#include "tests/views/text_window_fixture.h"

namespace {

constexpr KeyNumber kDbfFileKey = 0x4277;  // F8

class DbfReportWindows : public TextWindowFixture {
protected:
    // Fixes the clock and fills process-wide tables (table services, default measurer, key
    // bindings), then ties the key to the command built from '6' and 'C'. The binding stores what
    // AddCopy returns for the sequence, so the sequence has to be added before the binding can be
    // inserted.
    DbfReportWindows() {
        SetLocalDateTimeForTests(LocalDateTime{2026, 12, 17, 9, 30, 0, 4});
        InstallTableServices();
        CRecordFormDlg::SetDefaultMeasurer(&m_measurer);
        CodeSequenceBuilder builder;
        builder.AppendCommand(MakeCommandCode('6', 'C'));
        EXPECT_TRUE(theKeyBindings().Insert({kDbfFileKey, 0, 0, 0}, theCodeSequences().AddCopy(builder.Bytes())));
        // The closing slash matters: the test finds the report by plain concatenation, temp +
        // "ZOLTDBST.TMP".
        m_documents.temp = (m_scratch.Path() / "private").string() + "/";
        std::filesystem::create_directory(m_scratch.Path() / "private");
        std::filesystem::permissions(m_scratch.Path() / "private", std::filesystem::perms::owner_all);
    }
    // Undoes the process-wide settings so that the next test starts without them. The default
    // measurer is a pointer to m_measurer, so it must be cleared here, before the members are
    // destroyed.
    ~DbfReportWindows() override {
        CRecordFormDlg::SetDefaultMeasurer(nullptr);
        theKeyBindings().RemoveAll();
        theKeyBindings().ResetLookup();
        SetLocalDateTimeForTests(std::nullopt);
    }

    reporttest::FixedMeasurer m_measurer;
    reporttest::Scratch m_scratch;
    doctest::SamePathApplication m_documents;
    FakeDialogDriver m_driver;
    ScriptedFileDialogs m_files;
    ScriptedMessageBoxes m_boxes;
};

TEST_F(DbfReportWindows, TheBrowsersReportButtonWritesTheReportIntoTheTemporaryDocument) {
    const std::string table = m_scratch.File("PAY.DBF");
    const std::string sample = m_scratch.File("PAY.SAM");
    reporttest::WriteTable(table, {{"NAME", 'C', 6}, {"SUM", 'N', 6}}, {{"张三", "12"}, {"李四", "3456"}});
    reporttest::WriteSample(sample, {"工资 /TP=2", "*0  *1      *2      | &field", "合计 &end"});
    SetText({"text"});
    Open();
    SetApplicationServices(&m_documents);

    // Every answer is queued before the key is sent, because OnKeyDown runs the whole chain of
    // dialogs before it returns. Files and dialogs are separate queues, each used in order: table,
    // then sample; browser, then options.
    m_files.Choose({table});
    m_driver.Queue([](FakeDialogView& view) {
        // The dialog holds its texts in GBK while this literal is UTF-8, so the caption is
        // converted before the comparison.
        EXPECT_EQ(GbkToUtf8(view.GetDialog().GetDlgItemText(kFormButton8Id)), "报表(&T)");
        view.Click(kFormButton8Id);
    });
    m_files.Choose({sample});
    m_driver.Queue([](FakeDialogView& view) { view.Click(IDOK); });
    View()->OnKeyDown(kDbfFileKey);

    EXPECT_EQ(m_driver.Unexpected(), 0);
    EXPECT_EQ(m_files.Unexpected(), 0);
    ASSERT_EQ(m_driver.Shown().size(), 2U);
    // Index 0 is the browser, whose button opened this second dialog.
    EXPECT_EQ(m_driver.Shown()[1], IDD_REPORT_OPTIONS);
    CZOLTDoc* report = nullptr;
    for (const auto& doc : m_documents.docs) {
        if (doc->GetPathName() == m_documents.temp + "ZOLTDBST.TMP") {
            report = doc.get();
        }
    }
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(reporttest::Text(*report, 0, 0),
              "^@ " + table + " 数据库报表 (此文件为临时的,如需保存请改名存盘)\n"
                              "   1张三        12  |\n"
                              "   2李四      3456  |\n"
                              "合计\n");
    // Text was written into the document, yet it must not count as changed.
    EXPECT_FALSE(report->IsModified());
}

}  // namespace
