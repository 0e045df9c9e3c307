// The find dialog and the typesetting parameters dialog as real widgets: typing a pattern, switching tabs,
// finding, a key or a click stopping replace all; screenshots of each tab and of the typesetting dialog.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <memory>

#include "document/search_dlg.h"
#include "document/search_state.h"
#include "document/typeset_params_dlg.h"
#include "document/zolt_doc.h"
#include "platform/api/graphics.h"
#include "platform/qt/qt_dialog.h"
#include "platform/qt/qt_event_loop.h"
#include "platform/qt/qt_graphics.h"
#include "tests/platform_qt/dialog_shot_fixture.h"
#include "tests/platform_qt/system_mouse.h"
#include "views/display_scale_dlg.h"

namespace {

class QtFindDialogs : public QtDialogShots {
protected:
    void SetUp() override {
        QtDialogShots::SetUp();
        SetCurrentEventLoop(&m_loop);
        theSearchState() = SearchState{};
    }
    void TearDown() override {
        SetCurrentEventLoop(nullptr);
        QtDialogShots::TearDown();
    }
    QtEventLoop m_loop;
};

void SendKey(QWidget* w, int key, const QString& text = QString()) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &release);
}

void SendClickAt(QWidget* w, QPoint at) {
    const QPointF local(at);
    const QPointF global = w->mapToGlobal(local);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

void SendClick(QWidget* w) {
    SendClickAt(w, QPoint(w->width() / 2, w->height() / 2));
}

void TypeInto(QComboBox* combo, const char* text) {
    QLineEdit* edit = combo->lineEdit();
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    edit->selectAll();
    for (const char* c = text; *c != '\0'; ++c) {
        SendKey(edit, Qt::Key_A + (*c - 'a'), QString(QChar(*c)));
    }
}

}  // namespace

TEST_F(QtFindDialogs, TheFindDialogTypesSwitchesTabsFindsAndAKeyStopsReplaceAll) {
    CZOLTDoc doc;
    doc.RemoveAllLines();
    doc.AppendLine(
        "\x0A"
        "aa aa aa aa aa aa aa aa");
    doc.AppendLine(
        "\x0A"
        "x\x81\x21y");
    CSearchDlg dialog(1, 0, [&](SearchRequest& request) { return doc.OnSearchRequest(request); });
    QtDialogWindow window(dialog);
    window.OpenDialog();
    window.show();

    auto* find = qobject_cast<QComboBox*>(window.Widget(IDC_FIND_LIST));
    ASSERT_NE(find, nullptr);
    TypeInto(find, "aa");
    EXPECT_EQ(dialog.GetDlgItemText(IDC_FIND_LIST), "aa");
    TypeInto(qobject_cast<QComboBox*>(window.Widget(IDC_REPLACE_LIST)), "b");
    EXPECT_EQ(dialog.GetDlgItemText(IDC_REPLACE_LIST), "b");
    Shoot(window, "find_dialog_strings.png");

    SendClick(window.Widget(IDOK));
    EXPECT_EQ(theSearchState().found, 1);
    EXPECT_EQ(theSearchState().foundLine, 0);  // wrapped from the second line
    EXPECT_FALSE(dialog.HasEnded());

    auto* tabs = qobject_cast<QTabWidget*>(window.Widget(IDC_SEARCH_TABS));
    ASSERT_NE(tabs, nullptr);
    QTabBar* bar = tabs->tabBar();
    SendClickAt(bar, bar->tabRect(1).center());
    EXPECT_EQ(dialog.GetCurSel(IDC_SEARCH_TABS), 1);
    EXPECT_FALSE(window.Widget(IDC_REPLACE_ALL)->isEnabled());
    EXPECT_TRUE(window.Widget(IDC_KIND_LIST)->isVisibleTo(&window));
    EXPECT_FALSE(window.Widget(IDC_FIND_LIST)->isVisibleTo(&window));
    Shoot(window, "find_dialog_code_kinds.png");
    SendClickAt(bar, bar->tabRect(2).center());
    EXPECT_EQ(dialog.GetCurSel(IDC_SEARCH_TABS), 2);
    EXPECT_TRUE(window.Widget(IDC_ITEM_LIST)->isVisibleTo(&window));
    Shoot(window, "find_dialog_special_items.png");
    SendClickAt(bar, bar->tabRect(0).center());
    EXPECT_TRUE(window.Widget(IDC_REPLACE_ALL)->isEnabled());

    // Replace all pauses 300 ms before each replacement; the key comes during the second pause and is taken.
    QTimer::singleShot(450, [&] {
        QCoreApplication::postEvent(&window, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    });
    SendClick(window.Widget(IDC_REPLACE_ALL));
    const std::string line(doc.Lines().GetAt(0).substr(1));
    EXPECT_EQ(line.rfind("b ", 0), 0u) << line;
    EXPECT_NE(line.find("aa"), std::string::npos) << line;
    QCoreApplication::processEvents();
    EXPECT_FALSE(dialog.HasEnded());  // the Escape that stopped the run did not reach the dialog

    SendKey(&window, Qt::Key_Escape);
    EXPECT_TRUE(dialog.HasEnded());
}

TEST_F(QtFindDialogs, TheTypesettingDialogSteps) {
    CTypesetParamsDlg dialog(1, 70, 1);
    QtDialogWindow window(dialog);
    window.OpenDialog();
    window.show();
    auto* left = qobject_cast<QLineEdit*>(window.Widget(IDC_TYPESET_LEFT));
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->text(), "1");
    dialog.UserSpin(IDC_TYPESET_LEFT_SPIN, 1);
    EXPECT_EQ(left->text(), "2");
    Shoot(window, "typeset_params_dialog.png");
    SendClick(window.Widget(IDOK));
    EXPECT_TRUE(dialog.HasEnded());
    EXPECT_EQ(dialog.m_nLeftBound, 2);
    EXPECT_EQ(dialog.m_nMode, 1);
}

// Alt and the letter a button's text marks with '&' presses that button, in every dialog built from a layout.
TEST_F(QtFindDialogs, AltAndAButtonsLetterPressesTheButton) {
    CZOLTDoc doc;
    const auto search = [&](SearchRequest& request) { return doc.OnSearchRequest(request); };
    const struct {
        const char* name;
        std::function<std::unique_ptr<Dialog>()> make;
        int key;
        int ended;  // the dialog's result; 0: the button's work is looked at instead
    } cases[] = {
        {"find: 取消(&C)", [&] { return std::make_unique<CSearchDlg>(1, 0, search); }, Qt::Key_C, IDCANCEL},
        {"find: 替换所有(&A)", [&] { return std::make_unique<CSearchDlg>(1, 0, search); }, Qt::Key_A, 0},
        {"typesetting: 确定(&O)", [] { return std::make_unique<CTypesetParamsDlg>(1, 70, 1); }, Qt::Key_O, IDOK},
        {"typesetting: 取消(&C)", [] { return std::make_unique<CTypesetParamsDlg>(1, 70, 1); }, Qt::Key_C,
         IDCANCEL},
        {"display scale: 取消 (&C)", [] { return std::make_unique<CDisplayScaleDlg>(nullptr); }, Qt::Key_C,
         IDCANCEL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        doc.RemoveAllLines();
        doc.AppendLine(
            "\x0A"
            "axb");
        theSearchState() = SearchState{};
        std::unique_ptr<Dialog> dialog = c.make();
        QtDialogWindow window(*dialog);
        window.OpenDialog();
        window.show();
        window.activateWindow();
        QApplication::processEvents();
        if (auto* find = qobject_cast<QComboBox*>(window.Widget(IDC_FIND_LIST))) {
            TypeInto(find, "x");
            TypeInto(qobject_cast<QComboBox*>(window.Widget(IDC_REPLACE_LIST)), "y");
        }
        SystemKey(QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : &window, c.key,
                  Qt::AltModifier, QString(QChar(c.key).toLower()));
        QApplication::processEvents();
        if (c.ended != 0) {
            EXPECT_TRUE(dialog->HasEnded());
            EXPECT_EQ(dialog->Result(), c.ended);
        } else {
            EXPECT_EQ(doc.Lines().GetAt(0).substr(1), "ayb");
        }
    }
}

// Searching up from the caret near the end of a long document: a click on 向上 and on 查找 finds the last match
// before the caret, reading only the lines near it; a second click goes on to the match above.
TEST_F(QtFindDialogs, SearchingUpFindsTheMatchAboveTheCaretFromTheLinesNearIt) {
    CZOLTDoc doc;
    doc.RemoveAllLines();
    for (int i = 0; i < 40000; ++i) {
        doc.AppendLine(i == 39990 || i == 39900 ? "\x0A"
                                                  "line target line"
                                                : "\x0A"
                                                  "line other line");
    }
    CSearchDlg dialog(39995, 3, [&](SearchRequest& request) { return doc.OnSearchRequest(request); });
    QtDialogWindow window(dialog);
    window.OpenDialog();
    window.show();
    TypeInto(qobject_cast<QComboBox*>(window.Widget(IDC_FIND_LIST)), "target");
    SendClick(window.Widget(IDC_SEARCH_UP));
    EXPECT_TRUE(dialog.IsDlgButtonChecked(IDC_SEARCH_UP));
    SendClick(window.Widget(IDOK));
    EXPECT_EQ(theSearchState().found, 1);
    EXPECT_EQ(theSearchState().foundLine, 39990);
    EXPECT_EQ(theSearchState().foundColumn, 5);
    EXPECT_GE(theSearchState().backwardTop, 39990 - 64);
    SendClick(window.Widget(IDOK));
    EXPECT_EQ(theSearchState().foundLine, 39900);
    EXPECT_GE(theSearchState().backwardTop, 39900 - 192);
    SendKey(&window, Qt::Key_Escape);
}

// A click on 替换所有 while replace all runs stops the run and does nothing else; Return then finds the next
// match as the dialog's default button does, rather than starting the run again, and one Esc closes the
// dialog.
TEST_F(QtFindDialogs, AClickThatStopsReplaceAllLeavesReturnToFindAndOneEscToClose) {
    CZOLTDoc doc;
    doc.RemoveAllLines();
    for (int i = 0; i < 8; ++i) {
        doc.AppendLine(
            "\x0A"
            "aa line");
    }
    CSearchDlg dialog(0, 0, [&](SearchRequest& request) { return doc.OnSearchRequest(request); });
    QtDialogWindow window(dialog);
    window.OpenDialog();
    window.show();
    window.activateWindow();
    QApplication::processEvents();
    TypeInto(qobject_cast<QComboBox*>(window.Widget(IDC_FIND_LIST)), "aa");
    TypeInto(qobject_cast<QComboBox*>(window.Widget(IDC_REPLACE_LIST)), "b");
    const auto replaced = [&doc] {
        int count = 0;
        for (int i = 0; i < doc.Lines().GetSize(); ++i) {
            count += doc.Lines().GetAt(i).substr(1, 1) == "b" ? 1 : 0;
        }
        return count;
    };
    // A click as the window system delivers it: to the dialog's window, which hands it to the button.
    QWidget* all = window.Widget(IDC_REPLACE_ALL);
    const auto click = [&window, all] {
        const QPoint at = all->mapTo(&window, Centre(all));
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, QPointF(at), QPointF(window.mapToGlobal(at)), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                              Qt::NoModifier);
            QSpontaneKeyEvent::setSpontaneous(&event);
            QApplication::instance()->notify(window.windowHandle(), &event);
        }
    };
    // Replace all pauses 300 ms before each replacement; the click comes during the second pause.
    QTimer::singleShot(450, click);
    click();
    QApplication::processEvents();
    ASSERT_EQ(replaced(), 1);
    ASSERT_FALSE(dialog.HasEnded());
    SystemKey(QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : &window, Qt::Key_Return,
              Qt::NoModifier);
    QApplication::processEvents();
    EXPECT_EQ(replaced(), 1);
    EXPECT_EQ(theSearchState().found, 1);
    EXPECT_EQ(theSearchState().foundLine, 2);
    ASSERT_FALSE(dialog.HasEnded());
    SystemKey(QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : &window, Qt::Key_Escape,
              Qt::NoModifier);
    QApplication::processEvents();
    EXPECT_TRUE(dialog.HasEnded());
}
