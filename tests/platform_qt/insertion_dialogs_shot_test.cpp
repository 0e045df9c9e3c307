// The date, time and symbol dialogs as real widgets on a fixed clock: keys and mouse presses reaching the
// symbol grid (a press selecting a cell, arrows, Page Down, a double click inserting, a quick key), and
// screenshots of each dialog.

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTabBar>
#include <QTabWidget>

#include "document/zolt_doc.h"
#include "platform/api/graphics.h"
#include "platform/api/system_clock.h"
#include "platform/qt/qt_dialog.h"
#include "platform/qt/qt_graphics.h"
#include "printing/date_time_dlg.h"
#include "printing/symbol_dlg.h"
#include "tests/platform_qt/dialog_shot_fixture.h"
#include "tests/platform_qt/spin_arrows.h"
#include "textlib/settings_records.h"

namespace {

// Fixture that fixes everything the dialogs read from global state: the local clock, the system
// settings with their quick symbols, and the last symbol tab. The tests count on these starting
// values, so day 16, month 12, hour 21 and minute 5 are the bases of the spin checks, and the
// symbol dialog opens with its first grid showing.
class QtInsertionDialogs : public QtDialogShots {
protected:
    void SetUp() override {
        QtDialogShots::SetUp();
        SetLocalDateTimeForTests(LocalDateTime{2026, 12, 16, 21, 5, 30, 3});
        // Quick symbols are reset so that a digit key has a known symbol, whatever settings the
        // process started with.
        theSystemSettings().ResetQuickSymbols();
        theLastSymbolTab() = 0;
    }
    // Undoes SetUp before the base fixture tears down. The settings are restored as a whole
    // because inserting a symbol changes the quick symbols, which would otherwise carry over into
    // later tests.
    void TearDown() override {
        theSystemSettings() = m_saved;
        theLastSymbolTab() = 0;
        SetLocalDateTimeForTests(std::nullopt);
        QtDialogShots::TearDown();
    }
    // A press and release; the second press of a double click comes alone (the dialog may close on it).
    static void Press(QWidget* w, QPoint at, QEvent::Type type = QEvent::MouseButtonPress) {
        // The position is in the widget's own coordinates; the global one is derived from it so
        // that both name the same point.
        const QPointF local(at);
        QMouseEvent press(type, local, w->mapToGlobal(local), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        if (type == QEvent::MouseButtonDblClick) {
            QApplication::sendEvent(w, &press);
            return;
        }
        QApplication::sendEvent(w, &press);
        // For a release, the buttons argument is the state after the event, hence NoButton here
        // while the press passes LeftButton.
        QMouseEvent release(QEvent::MouseButtonRelease, local, w->mapToGlobal(local), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w, &release);
    }
    // Sends straight to the given widget, so the test needs no keyboard focus or active window.
    // Both events are delivered before the call returns, and the checks can follow at once.
    static void Key(QWidget* w, int key, const QString& text = {}, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QKeyEvent press(QEvent::KeyPress, key, mods, text);
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, key, mods, text);
        QApplication::sendEvent(w, &release);
    }

    // Copied while the fixture is constructed, which is before SetUp runs, so it holds the
    // settings from before the quick symbols are reset.
    CSystemSettings m_saved = theSystemSettings();
};

}  // namespace

TEST_F(QtInsertionDialogs, DateAndTimeDialogsListTheirStyles) {
    CZOLTDoc doc;
    {
        CDateDlg dialog(doc);
        QtDialogWindow window(dialog);
        window.OpenDialog();
        window.show();
        EXPECT_EQ(dialog.GetCount(IDC_STYLE_LIST), kDateStyleCount);
        Shoot(window, "date_dialog.png");
        // Return takes the accepting path: the dialog ends and has built a code of non-zero
        // length. The time dialog below is closed with Escape and only has to end.
        Key(&window, Qt::Key_Return);
        EXPECT_TRUE(window.DialogEnded());
        EXPECT_GT(dialog.BuiltCode().length, 0);
    }
    CTimeDlg dialog(doc);
    QtDialogWindow window(dialog);
    window.OpenDialog();
    window.show();
    EXPECT_EQ(dialog.GetCount(IDC_STYLE_LIST), kTimeStyleCount);
    Shoot(window, "time_dialog.png");
    Key(&window, Qt::Key_Escape);
    EXPECT_TRUE(window.DialogEnded());
}

TEST_F(QtInsertionDialogs, TheUpArrowsOfTheSpinsCountUp) {
    CZOLTDoc doc;
    {
        CDateDlg dialog(doc);
        QtDialogWindow window(dialog);
        window.OpenDialog();
        window.show();
        // Confirms the starting value from the fixed clock first, so that 17 after one click
        // proves a single step up.
        ASSERT_EQ(dialog.GetDlgItemText(IDC_DATE_DAY), "16");
        ASSERT_TRUE(ClickSpinArrow(window.Widget(IDC_DATE_DAY_SPIN), SpinArrow::kUp));
        EXPECT_EQ(dialog.GetDlgItemText(IDC_DATE_DAY), "17");
        // The down arrow is checked as well, from month 12 to 11, so swapped arrow directions
        // would fail on either spin.
        ASSERT_TRUE(ClickSpinArrow(window.Widget(IDC_DATE_MONTH_SPIN), SpinArrow::kDown));
        EXPECT_EQ(dialog.GetDlgItemText(IDC_DATE_MONTH), "11");
        Key(&window, Qt::Key_Escape);
    }
    CTimeDlg dialog(doc);
    QtDialogWindow window(dialog);
    window.OpenDialog();
    window.show();
    ASSERT_TRUE(ClickSpinArrow(window.Widget(IDC_TIME_HOUR_SPIN), SpinArrow::kUp));
    EXPECT_EQ(dialog.GetDlgItemText(IDC_TIME_HOUR), "22");
    ASSERT_TRUE(ClickSpinArrow(window.Widget(IDC_TIME_MINUTE_SPIN), SpinArrow::kDown));
    // One step down from minute 5 gives "4", without a leading zero.
    EXPECT_EQ(dialog.GetDlgItemText(IDC_TIME_MINUTE), "4");
    Key(&window, Qt::Key_Escape);
}

TEST_F(QtInsertionDialogs, TheSymbolGridTakesPressesKeysAndDoubleClicks) {
    CSymbolDlg dialog;
    QtDialogWindow window(dialog);
    window.OpenDialog();
    window.show();
    QWidget* grid = window.Widget(kSymbolGridIds[0]);
    ASSERT_NE(grid, nullptr);
    EXPECT_TRUE(grid->isVisibleTo(&window));
    EXPECT_EQ(grid->cursor().shape(), Qt::ArrowCursor);
    CSymbolGridEdit& cells = dialog.Grid(0);
    const int line = cells.LineHeight();
    // Aims 3 pixels into the character at offset 4 and at half the height of the second visible
    // row, away from cell borders.
    Press(grid, QPoint(cells.CharX(4) + 3, line + line / 2));
    const int perLine = dialog.CharsPerLine() + 1;
    // The second row starts at perLine * 2 + 2, and the press adds the 4 given to CharX. Right
    // then moves the selection by 2, one two-byte cell, to offset 6.
    EXPECT_EQ(cells.SelStart(), perLine * 2 + 2 + 4);
    Key(grid, Qt::Key_Right);
    EXPECT_EQ(cells.SelStart(), perLine * 2 + 2 + 6);
    Key(grid, Qt::Key_PageDown);
    EXPECT_GT(cells.TopLine(), 0);
    Key(grid, Qt::Key_Home);
    Key(grid, Qt::Key_PageUp);
    Key(grid, Qt::Key_PageUp);
    EXPECT_EQ(cells.TopLine(), 0);
    // The view is back at the top row, so half a line down falls in the first row; this sets the
    // selection seen in the screenshot.
    Press(grid, QPoint(cells.CharX(6) + 3, line / 2));
    Shoot(window, "symbol_dialog_gb.png");

    auto* tabs = qobject_cast<QTabWidget*>(window.Widget(IDC_SYMBOL_TABS));
    ASSERT_NE(tabs, nullptr);
    QTabBar* bar = tabs->tabBar();
    // The press goes to the tab bar, not the tab widget, because tabRect gives coordinates within
    // the bar.
    Press(bar, bar->tabRect(3).center());
    EXPECT_EQ(dialog.GetCurSel(IDC_SYMBOL_TABS), 3);
    QWidget* hanzi = window.Widget(kSymbolGridIds[3]);
    // isVisibleTo asks about visibility relative to the window, so it tells the current page's
    // grid from one on a hidden page.
    EXPECT_TRUE(hanzi->isVisibleTo(&window));
    EXPECT_FALSE(grid->isVisibleTo(&window));
    Shoot(window, "symbol_dialog_gbk_hanzi.png");

    Press(bar, bar->tabRect(4).center());
    QWidget* western = window.Widget(kSymbolGridIds[4]);
    Key(western, Qt::Key_Down);
    Shoot(window, "symbol_dialog_western.png");

    // A double click inserts the cell under it.
    Press(bar, bar->tabRect(2).center());
    QWidget* gb = window.Widget(kSymbolGridIds[2]);
    const QPoint cell(dialog.Grid(2).CharX(2) + 3, line / 2);
    // A real double click starts with an ordinary press and release, which selects the cell; the
    // second press then inserts it.
    Press(gb, cell);
    Press(gb, cell, QEvent::MouseButtonDblClick);
    ASSERT_TRUE(window.DialogEnded());
    EXPECT_EQ(dialog.Result(), kSymbolInsert);
    // The inserted symbol lands in the first quick symbol entry. Offset 2 in the first row is the
    // second cell, and its GBK bytes are B0 A2.
    const QuickSymbol& symbol = theSystemSettings().m_QuickSymbols[0];
    EXPECT_EQ(symbol.kind, 3);
    EXPECT_EQ(symbol.bytes[0], 0xB0);
    EXPECT_EQ(symbol.bytes[1], 0xA2);  // 阿
}

TEST_F(QtInsertionDialogs, AShiftedDigitKeyInsertsItsQuickSymbol) {
    CSymbolDlg dialog;
    QtDialogWindow window(dialog);
    window.OpenDialog();
    window.show();
    // With Shift held, the 3 key arrives as Key_NumberSign with the text "#", not as Key_3, so the
    // dialog has to recognise the shifted character. The symbol used then stands in entry 0.
    Key(window.Widget(kSymbolGridIds[0]), Qt::Key_NumberSign, "#", Qt::ShiftModifier);
    ASSERT_TRUE(window.DialogEnded());
    EXPECT_EQ(dialog.Result(), kSymbolInsert);
    EXPECT_EQ(theSystemSettings().m_QuickSymbols[0].bytes[1], 0xAC);  // ， of key 3
}
