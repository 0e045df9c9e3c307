// The print-code hub and its shape, size, spacing and decoration dialogs as real widgets: the arrows walk the
// hub's grid and Enter clicks the focused button (a cancelled sub-dialog keeps the hub open); screenshots of
// the hub with and without a block, of the size dialog's and the decoration dialog's hot samples and of the
// spacing dialog.

#include <gtest/gtest.h>

#include <QApplication>
#include <QHelpEvent>
#include <QToolTip>

#include <functional>

#include "document/zolt_doc.h"
#include "platform/qt/qt_dialog.h"
#include "printing/code_choice_dlg.h"
#include "printing/print_code_buttons.h"
#include "printing/print_code_dialogs.h"
#include "printing/print_code_dlg.h"
#include "printing/print_size_dlg.h"
#include "printing/spacing_dlg.h"
#include "tests/platform_qt/dialog_shot_fixture.h"
#include "tests/platform_qt/system_mouse.h"

namespace {

class QtPrintCodeDialogs : public QtDialogFixture {
protected:
    void SetUp() override {
        QtDialogFixture::SetUp();
        for (int i = 0; i < 4; ++i) {
            m_doc.AppendLine(
                "\x0A"
                "abcdefghijklmnopqrstuvwxyz");
        }
    }
    void TearDown() override {
        ClearPrintCodeButtons();
        QtDialogFixture::TearDown();
    }
    // Opens the dialog in a shown, active window.
    static void Open(QtDialogWindow& window) {
        window.OpenDialog();
        window.show();
        window.activateWindow();
        Settle();
    }
    // A key to the widget with the focus, as the user types it.
    static void Key(int key, const QString& text = {}) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        SystemKey(focus, key, Qt::NoModifier, text);
        Settle();
    }
    // The mouse over a flat button: it takes notice from the second move on.
    static void Hover(QWidget* button) {
        SystemMouse(button, QEvent::MouseMove, Centre(button) - QPoint(1, 0), Qt::NoButton);
        SystemMouse(button, QEvent::MouseMove, Centre(button), Qt::NoButton);
        Settle();
    }

    CZOLTDoc m_doc;
};

TEST_F(QtPrintCodeDialogs, TheArrowsWalkTheHubAndEnterClicksTheFocusedButton) {
    int line = 2;
    int column = 5;
    CPrintCodeDlg hub(m_doc, &line, &column);
    QtDialogWindow window(hub);
    Open(window);
    Shoot(window, "print_code_dialog.png");
    // A disabled block button tells why in its tooltip.
    QWidget* slash = window.Widget(IDC_PRINT_CODE_SLASH);
    EXPECT_FALSE(slash->isEnabled());
    QHelpEvent help(QEvent::ToolTip, Centre(slash), slash->mapToGlobal(Centre(slash)));
    QApplication::sendEvent(slash, &help);
    EXPECT_EQ(QToolTip::text(), QString::fromUtf8("未定义矩形块(域),不能使用."));
    QToolTip::hideText();

    hub.GotoDlgCtrl(IDC_PRINT_CODE_FONT);  // ^11
    Settle();
    const auto focused = [&](int id) { return QApplication::focusWidget() == window.Widget(id); };
    Key(Qt::Key_Right);
    EXPECT_TRUE(focused(IDC_PRINT_CODE_UNDERLINE));  // ^12
    Key(Qt::Key_Down);
    Key(Qt::Key_Down);
    EXPECT_TRUE(focused(IDC_PRINT_CODE_FOREGROUND));  // ^32
    Key(Qt::Key_Right);
    EXPECT_TRUE(focused(IDC_PRINT_CODE_RAISE));  // ^33
    // Enter on "字符升高" opens the spacing dialog in mode 3; cancelled, it leaves the hub open.
    bool spacingShown = false;
    m_service.SetTestHook([&](QtDialogWindow& sub) {
        ASSERT_EQ(sub.GetDialog()->Desc().resourceId, IDD_SPACING);
        spacingShown = true;
        QWidget* edit = sub.Widget(IDC_SPACING_VALUE);
        SystemKey(edit, Qt::Key_End, Qt::NoModifier);
        SystemKey(edit, Qt::Key_Backspace, Qt::NoModifier);
        SystemKey(edit, Qt::Key_1, Qt::NoModifier, "1");
        SystemKey(edit, Qt::Key_2, Qt::NoModifier, "2");
        Settle();
        EXPECT_EQ(sub.GetDialog()->GetDlgItemText(IDC_SPACING_VALUE), "12");
        Shoot(sub, "spacing_dialog.png");
        SystemKey(edit, Qt::Key_Escape, Qt::NoModifier);
        Settle();
    });
    Key(Qt::Key_Return);
    window.activateWindow();  // back from the sub-dialog, as the window system does
    Settle();
    EXPECT_TRUE(spacingShown);
    EXPECT_FALSE(hub.HasEnded());
    EXPECT_EQ(hub.BuiltCode().flags, 0U);
    // Without a block the arrows pass over the disabled block buttons: ^53 and ^51 on the way to ^52.
    hub.GotoDlgCtrl(IDC_PRINT_CODE_BACK_STEP);  // ^43
    Settle();
    Key(Qt::Key_Down);
    EXPECT_TRUE(focused(IDC_PRINT_CODE_ALIGN_OFF));  // ^63
    Key(Qt::Key_Left);
    Key(Qt::Key_Left);
    EXPECT_TRUE(focused(IDC_PRINT_CODE_ALIGN_ON));  // ^61
    m_service.SetTestHook({});
    Key(Qt::Key_Return);
    EXPECT_TRUE(hub.HasEnded());
    EXPECT_EQ(hub.Result(), IDOK);
    EXPECT_EQ(std::string(hub.BuiltCode().bytes.data(), 2), "\x88\xFC");
}

TEST_F(QtPrintCodeDialogs, WithARectangleBlockTheBlockButtonsAreThere) {
    {
        BlockState changedBlock = m_doc.Block();
        changedBlock.type = BLOCK_RECT;
        changedBlock.startLine = 1;
        changedBlock.startColumn = 2;
        changedBlock.endColumn = 12;
        changedBlock.lineCount = 3;
        m_doc.SetBlock(changedBlock);
    }
    int line = 0;
    int column = 0;
    CPrintCodeDlg hub(m_doc, &line, &column);
    QtDialogWindow window(hub);
    Open(window);
    EXPECT_TRUE(window.Widget(IDC_PRINT_CODE_GREY_FILL)->isEnabled());
    hub.GotoDlgCtrl(IDC_PRINT_CODE_PICTURE);  // ^52
    Settle();
    Key(Qt::Key_Left);
    EXPECT_EQ(QApplication::focusWidget(), window.Widget(IDC_PRINT_CODE_SLASH));  // ^51
    Hover(window.Widget(IDC_PRINT_CODE_GREY_FILL));
    Shoot(window, "print_code_dialog_block.png");
    Key(Qt::Key_Return);  // "斜线命令" builds its command at once
    EXPECT_TRUE(hub.HasEnded());
    EXPECT_EQ(line, 1);
    EXPECT_EQ(column, 2);
}

// The key letter clicks its button with Alt and, while a button has the focus, alone.
TEST_F(QtPrintCodeDialogs, TheKeyLetterClicksItsButton) {
    for (const Qt::KeyboardModifiers modifiers : {Qt::KeyboardModifiers(Qt::AltModifier),
                                                  Qt::KeyboardModifiers(Qt::NoModifier)}) {
        SCOPED_TRACE(modifiers == Qt::NoModifier ? "alone" : "with Alt");
        int line = 0;
        int column = 0;
        CPrintCodeDlg hub(m_doc, &line, &column);
        QtDialogWindow window(hub);
        Open(window);
        SystemKey(window.Widget(IDC_PRINT_CODE_FONT), Qt::Key_S, modifiers, "s");  // "&S:禁止右齐"
        Settle();
        EXPECT_TRUE(hub.HasEnded());
        EXPECT_EQ(std::string(hub.BuiltCode().bytes.data(), 2), "\x88\xFD");
    }
}

TEST_F(QtPrintCodeDialogs, TheSizeDialogShowsTheHotButtonsCode) {
    CPrintSizeDlg size(PrintSizeTitle(0), m_doc, 0);
    QtDialogWindow window(size);
    Open(window);
    Hover(window.Widget(1052));  // 2号
    EXPECT_FALSE(size.SampleLine().empty());
    Shoot(window, "print_size_dialog.png");
    size.GotoDlgCtrl(1052);
    Settle();
    Key(Qt::Key_Right);
    Key(Qt::Key_Return);  // 3号
    EXPECT_TRUE(size.HasEnded());
    EXPECT_EQ(std::string(size.BuiltCode().bytes.data(), 2), "\x92\x86");
}

// The shape dialog's key letters and clicks open the size dialog of their shape, as Enter does; a cancelled
// size dialog leaves the shape dialog open, a size chosen ends both. The shapes no longer in use are
// disabled: their letters and clicks do nothing.
TEST_F(QtPrintCodeDialogs, TheShapeDialogsLettersAndClicksOpenTheSizeDialog) {
    struct Case {
        const char* way;
        std::function<void(QtDialogWindow&)> choose;
        int shape;
    };
    const Case cases[] = {
        {"letter B", [](QtDialogWindow&) { Key(Qt::Key_B, "b"); }, 1},
        {"Alt+G", [](QtDialogWindow& w) { SystemKey(w.Widget(IDC_SHAPE_STANDARD), Qt::Key_G, Qt::AltModifier, "g"); }, 3},
        {"click on H", [](QtDialogWindow& w) { SystemClick(w.Widget(IDC_SHAPE_WIDENED), Centre(w.Widget(IDC_SHAPE_WIDENED))); }, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        for (const bool cancel : {true, false}) {
            CPrintShapeDlg shape(m_doc);
            QtDialogWindow window(shape);
            Open(window);
            // A retired shape: its letter and a click do nothing.
            Key(Qt::Key_E, "e");
            SystemClick(window.Widget(IDC_SHAPE_HUGE), Centre(window.Widget(IDC_SHAPE_HUGE)));
            Settle();
            int sizeShape = -1;
            m_service.SetTestHook([&](QtDialogWindow& sub) {
                ASSERT_EQ(sub.GetDialog()->Desc().resourceId, IDD_PRINT_SIZE);
                sizeShape = static_cast<CPrintSizeDlg*>(sub.GetDialog())->Shape();
                SystemKey(sub.Widget(1050), cancel ? Qt::Key_Escape : Qt::Key_0, Qt::NoModifier,
                          cancel ? QString() : QStringLiteral("0"));
                Settle();
            });
            c.choose(window);
            Settle();
            m_service.SetTestHook({});
            EXPECT_EQ(sizeShape, c.shape);
            EXPECT_EQ(shape.HasEnded(), !cancel);
            EXPECT_EQ(shape.BuiltCode().length > 0, !cancel);
            if (!shape.HasEnded()) {
                shape.EndDialog(IDCANCEL);
            }
        }
    }
}

TEST_F(QtPrintCodeDialogs, TheDecorationDialogShowsTheHotRowsSample) {
    CDecorationDlg decoration(m_doc);
    QtDialogWindow window(decoration);
    Open(window);
    int row = 0;
    while (theDecorationTable[static_cast<std::size_t>(row)].bitmap >= 0 ||
           theDecorationTable[static_cast<std::size_t>(row)].sample.empty()) {
        ++row;
    }
    Hover(window.Widget(theDecorationTable[static_cast<std::size_t>(row + 2)].id));
    EXPECT_FALSE(decoration.m_sample.m_sample[0].empty());
    Shoot(window, "decoration_dialog.png");
    decoration.EndDialog(IDCANCEL);
}

}  // namespace
