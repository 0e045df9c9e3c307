// The table-creation and decimal-places dialogs as real widgets: a spin and Enter through the widgets, and a
// screenshot of each.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>

#include "platform/api/graphics.h"
#include "platform/qt/qt_dialog.h"
#include "platform/qt/qt_event_loop.h"
#include "platform/qt/qt_graphics.h"
#include "tables/table_dialogs.h"
#include "tests/platform_qt/dialog_shot_fixture.h"
#include "tests/platform_qt/spin_arrows.h"

namespace {

// Drives the table-creation and decimal-places dialogs in a QtDialogWindow, with an event loop set
// as the current one for each test. Some input goes through the dialog's own User calls and some
// through mouse events on the spin arrows; the outcome is read from the Qt line edits and, after
// OK, from the dialog's members.
class QtTableDialogs : public QtDialogShots {
protected:
    void SetUp() override {
        QtDialogShots::SetUp();
        SetCurrentEventLoop(&m_loop);
    }
    void TearDown() override {
        // The current loop is cleared while m_loop still exists; the fixture's members are
        // destroyed only after TearDown, so no pointer to a dead loop stays behind.
        SetCurrentEventLoop(nullptr);
        QtDialogShots::TearDown();
    }
    QtEventLoop m_loop;
};

TEST_F(QtTableDialogs, TheTableCreationDialogStepsThroughItsColumns) {
    CTableCreateDlg dialog;
    QtDialogWindow window(dialog);
    window.OpenDialog();
    window.show();
    auto* width = qobject_cast<QLineEdit*>(window.Widget(IDC_TABLE_COLUMN_WIDTH));
    auto* column = qobject_cast<QLineEdit*>(window.Widget(IDC_TABLE_COLUMN_NUMBER));
    ASSERT_NE(width, nullptr);
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(width->text(), "4");
    dialog.UserSpin(IDC_TABLE_COLUMN_WIDTH_SPIN, 1);
    EXPECT_EQ(width->text(), "5");
    dialog.UserFocus(IDC_TABLE_COLUMN_WIDTH);
    dialog.UserKey(VK_RETURN);  // Enter in the width edit: the next column
    // Enter moved the dialog on from column 1 to column 2 and did not end it.
    EXPECT_EQ(column->text(), "2");
    Shoot(window, "table_create_dialog.png");
    dialog.UserClick(IDOK);
    EXPECT_TRUE(dialog.HasEnded());
    // Index 0 is column 1: its width, spun from 4 to 5, was kept when the dialog moved on to
    // column 2.
    EXPECT_EQ(dialog.m_widths[0], 5);
}

TEST_F(QtTableDialogs, TheDecimalsDialogSpins) {
    CAutoCalcDlg dialog(2);
    QtDialogWindow window(dialog);
    window.OpenDialog();
    window.show();
    auto* edit = qobject_cast<QLineEdit*>(window.Widget(IDC_AUTO_CALC_DECIMALS));
    ASSERT_NE(edit, nullptr);
    // This step goes through the dialog's own call, the arrow clicks below through the Qt buttons;
    // both must change the same value: 2, 3, 4 and back to 3.
    dialog.UserSpin(IDC_AUTO_CALC_DECIMALS_SPIN, 1);
    EXPECT_EQ(edit->text(), "3");
    // The arrows as the mouse clicks them: up counts up, down counts down.
    ASSERT_TRUE(ClickSpinArrow(window.Widget(IDC_AUTO_CALC_DECIMALS_SPIN), SpinArrow::kUp));
    EXPECT_EQ(edit->text(), "4");
    ASSERT_TRUE(ClickSpinArrow(window.Widget(IDC_AUTO_CALC_DECIMALS_SPIN), SpinArrow::kDown));
    EXPECT_EQ(edit->text(), "3");
    Shoot(window, "auto_calc_dialog.png");
    dialog.UserClick(IDOK);
    EXPECT_EQ(dialog.m_nDecimals, 3);
}

}  // namespace
