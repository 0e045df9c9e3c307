// The database report's dialogs as real widgets: the check list in single choice as the list widget reports a
// check, and screenshots of the report-kind dialog, the options dialog for a list and for cards, and the
// field choice.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QListWidget>

#include "platform/api/gbk_codec.h"
#include "platform/api/graphics.h"
#include "platform/api/system_clock.h"
#include "platform/qt/qt_dialog.h"
#include "platform/qt/qt_event_loop.h"
#include "platform/qt/qt_graphics.h"
#include "tables/report_dialogs.h"

namespace {

// Opens the report dialogs as real windows under a fixed local time and either checks how the
// list's boxes react or saves pictures of them. SetUp makes the graphics, the event loop and the
// time current for the whole process, and TearDown takes them back in reverse order while the
// fixture's members still exist. Items supplies the callback that fills a check list dialog when
// it is asked to. Each test ends its dialogs with Cancel.
class QtReportDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        SetGraphics(m_graphics.get());
        SetCurrentEventLoop(&m_loop);
        // A fixed time keeps whatever is drawn from the clock the same from run to run.
        SetLocalDateTimeForTests(LocalDateTime{2026, 12, 17, 9, 30, 0, 4});
    }
    void TearDown() override {
        SetLocalDateTimeForTests(std::nullopt);
        SetCurrentEventLoop(nullptr);
        SetGraphics(nullptr);
    }
    static void Shoot(QWidget& window, const char* name) {
        const QString folder = QCoreApplication::applicationDirPath() + "/screenshots";
        QDir().mkpath(folder);
        EXPECT_TRUE(window.grab().save(folder + "/" + name));
    }
    std::unique_ptr<Graphics> m_graphics = CreateQtGraphics();
    QtEventLoop m_loop;
};

// The field choice of a table of four fields, or the wrap choice in single choice.
CheckListCallback Items(bool single) {
    // The flag is captured by value, because the callback is used after Items has returned.
    return [single](const CheckListRequest& request) {
        if (request.action != kCheckListFill) {
            return;
        }
        request.list->m_bSingleChoice = single ? 1 : 0;
        const char* items[] = {"序号(记录号)    6", "NAME         C  7", "SUM          N  6",
                               "DAY          D  8", "NOTE         M  10"};
        for (const char* item : items) {
            // The literals are UTF-8 and the dialog's texts are GBK, so each is converted.
            request.list->AddString(Utf8ToGbk(item));
        }
        for (int i = 1; i < 5; ++i) {
            // In single choice just item 1 is checked; otherwise items 1 to 4 are. Item 0 is not
            // touched in either case.
            request.list->SetCheck(i, single ? (i == 1 ? 1 : 0) : 1);
        }
        request.dialog->SetWindowText(Utf8ToGbk("请决定 报表输出 那些字段:"));
    };
}

TEST_F(QtReportDialogs, TheSingleChoiceListMovesTheCheckAsTheListReportsIt) {
    // One byte for each of the five items that the callback adds.
    std::vector<std::uint8_t> result(5, 0);
    CCheckListDlg dialog(Items(true), result);
    QtDialogWindow window(dialog);
    window.OpenDialog();
    window.show();
    auto* list = qobject_cast<QListWidget*>(window.Widget(IDC_CHECK_LIST));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 5);
    EXPECT_EQ(list->item(1)->checkState(), Qt::Checked);
    list->item(3)->setCheckState(Qt::Checked);  // as a click on the item's box changes it
    // The list widget signals the change within setCheckState, so the result can be read without
    // processing events.
    EXPECT_EQ(list->item(1)->checkState(), Qt::Unchecked);
    EXPECT_EQ(list->item(3)->checkState(), Qt::Checked);
    list->item(3)->setCheckState(Qt::Unchecked);  // the only checked item stays checked
    // The dialog puts the check back, which keeps one item chosen at any time.
    EXPECT_EQ(list->item(3)->checkState(), Qt::Checked);
    EXPECT_EQ(dialog.GetItemCheck(IDC_CHECK_LIST, 3), 1);
    dialog.UserClick(IDCANCEL);
}

TEST_F(QtReportDialogs, Screenshots) {
    {
        // Each block destroys its window and dialog before the next is opened.
        std::vector<std::uint8_t> result(5, 0);
        CCheckListDlg dialog(Items(false), result);
        QtDialogWindow window(dialog);
        window.OpenDialog();
        window.show();
        Shoot(window, "check_list_dialog.png");
        dialog.UserClick(IDCANCEL);
    }
    {
        CReportTypeDlg dialog(kReportTwoDimensional);
        QtDialogWindow window(dialog);
        window.OpenDialog();
        window.show();
        Shoot(window, "report_type_dialog.png");
        dialog.UserClick(IDCANCEL);
    }
    // The same options dialog is opened once for each report kind, with a fresh options object, so
    // nothing carries over between the pictures.
    for (const int kind : {kReportTwoDimensional, kReportThreeDimensional}) {
        ReportOptions options;
        options.recordCount = 120;
        options.kind = kind;
        CReportOptionsDlg dialog(&options);
        QtDialogWindow window(dialog);
        window.OpenDialog();
        window.show();
        Shoot(window, kind == kReportTwoDimensional ? "report_options_dialog_2.png" : "report_options_dialog_3.png");
        dialog.UserClick(IDCANCEL);
    }
}

}  // namespace
