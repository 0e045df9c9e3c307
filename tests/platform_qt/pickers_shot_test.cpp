// The popups and the colour and grey pickers as real widgets: the popups drop under their owner's button as
// frameless windows of the owner, close when another window takes the activation, stay while their colour
// dialog is up, answer arrows and Enter, and close when the owner's button is pressed again; every rule of
// the rule popup drawn, also on the focused button; screenshots of each, with a hot button.

#include <gtest/gtest.h>

#include <QApplication>
#include <QWindow>

#include "controls/named_colors.h"
#include "platform/api/dialog_color.h"
#include "platform/api/graphics.h"
#include "platform/api/system_colors.h"
#include "platform/qt/qt_dialog.h"
#include "platform/qt/qt_event_loop.h"
#include "platform/qt/qt_convert.h"
#include "platform/qt/qt_graphics.h"
#include "printing/code_color_dlg.h"
#include "printing/color_popup_dlg.h"
#include "printing/grey_fill_dlg.h"
#include "printing/line_style_popup_dlg.h"
#include "tests/platform_qt/dialog_shot_fixture.h"
#include "tests/platform_qt/system_mouse.h"

namespace {

constexpr int kOwnerButton = 1000;

DialogDesc OwnerLayout() {
    DialogDesc d;
    d.resourceId = 901;
    d.caption = "owner";
    d.size = {160, 120};
    d.controls.push_back(MakeControl(ControlKind::PushButton, kOwnerButton, "pick", 10, 10, 60, 14, kStyleTabStop));
    d.controls.push_back(MakeControl(ControlKind::PushButton, IDCANCEL, "cancel", 10, 90, 60, 14, kStyleTabStop));
    return d;
}

// The owner dialog; its popup is made with the owner as its parent, as an owner dialog makes its own.
class Owner : public Dialog {
public:
    Owner() : Dialog(OwnerLayout()) {
        OnCommand(kOwnerButton, Notify::Clicked, [this] { m_popup->OpenUnder(*this, kOwnerButton); });
        for (MessageId id : {LineChangedMessage(), ColorChangedMessage()}) {
            OnMessage(id, [this](const Message& m) {
                m_reports.push_back(m);
                return 1;
            });
        }
    }
    CPopupGridDlg* m_popup = nullptr;
    std::vector<Message> m_reports;
};

class QtPickers : public QtDialogFixture {
protected:
    static QtDialogWindow* WindowOf(Dialog& dialog) { return QtDialogWindow::WindowOf(&dialog); }
    // Opens the owner, clicks its button and returns the popup's window.
    QtDialogWindow* Drop(QtDialogWindow& owner, Dialog& popup) {
        SystemClick(owner.Widget(kOwnerButton), Centre(owner.Widget(kOwnerButton)));
        Settle();
        return WindowOf(popup);
    }
};

TEST_F(QtPickers, TheColourPopupDropsUnderItsButtonAndClosesWhenAnotherWindowIsActivated) {
    Owner owner;
    CColorPopupDlg popup(&owner);
    owner.m_popup = &popup;
    popup.m_pOwner = &owner;
    popup.SetRequest(3);
    QtDialogWindow ownerWindow(owner);
    ownerWindow.OpenDialog();
    ownerWindow.show();
    ownerWindow.activateWindow();
    Settle();

    QtDialogWindow* window = Drop(ownerWindow, popup);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->parentWidget(), &ownerWindow) << "a window of its owner";
    EXPECT_TRUE(window->windowFlags() & Qt::FramelessWindowHint);
    QWidget* button = ownerWindow.Widget(kOwnerButton);
    EXPECT_EQ(window->geometry().topLeft(), button->mapToGlobal(QPoint(0, button->height())));
    EXPECT_EQ(QGuiApplication::focusWindow(), window->windowHandle());

    // A hot swatch, as the mouse over it shows it.
    QWidget* swatch = window->Widget(IDC_COLOR_POPUP_FIRST + 8);
    SystemMouse(swatch, QEvent::MouseMove, Centre(swatch), Qt::NoButton);
    Settle();
    Shoot(*window, "color_popup.png");

    ownerWindow.activateWindow();  // a click outside the popup
    Settle();
    EXPECT_FALSE(popup.IsOpen());
    EXPECT_TRUE(owner.m_reports.empty()) << "closing without a choice sends nothing";

    // Pressed again while open, the owner's button closes the popup.
    window = Drop(ownerWindow, popup);
    ASSERT_NE(window, nullptr);
    SystemClick(ownerWindow.Widget(kOwnerButton), Centre(ownerWindow.Widget(kOwnerButton)));
    Settle();
    EXPECT_FALSE(popup.IsOpen());

    // Arrows and Enter: Right from the first swatch, then Down, chooses the eighth colour.
    window = Drop(ownerWindow, popup);
    ASSERT_NE(window, nullptr);
    QWidget* first = window->Widget(IDC_COLOR_POPUP_FIRST);
    SystemClick(first, QPoint(-5, -5));  // outside the swatch: nothing chosen, the focus lands on it
    popup.GotoDlgCtrl(IDC_COLOR_POPUP_FIRST);
    SystemKey(first, Qt::Key_Right, Qt::NoModifier);
    SystemKey(window->Widget(IDC_COLOR_POPUP_FIRST + 1), Qt::Key_Down, Qt::NoModifier);
    SystemKey(window->Widget(IDC_COLOR_POPUP_FIRST + 7), Qt::Key_Return, Qt::NoModifier);
    Settle();
    EXPECT_FALSE(popup.IsOpen());
    ASSERT_EQ(owner.m_reports.size(), 1u);
    EXPECT_EQ(owner.m_reports[0].wParam, theNamedColors[7].color);
    EXPECT_EQ(owner.m_reports[0].lParam, 3);
}

// A colour dialog that is up while another window takes the activation from the popup.
class ActivatingColorDialog : public ColorDialogService {
public:
    std::optional<ColorRef> Show(const ColorDialogRequest&) override {
        m_other.show();
        m_other.activateWindow();
        for (int i = 0; i < 5; ++i) {
            QApplication::processEvents();
        }
        m_popupOpenWhileUp = m_popup->IsOpen();
        m_other.hide();
        return MakeRgb(12, 34, 56);
    }
    QWidget m_other;
    Dialog* m_popup = nullptr;
    bool m_popupOpenWhileUp = false;
};

TEST_F(QtPickers, TheColourPopupStaysWhileItsColourDialogIsUp) {
    Owner owner;
    CColorPopupDlg popup(&owner);
    owner.m_popup = &popup;
    popup.m_pOwner = &owner;
    QtDialogWindow ownerWindow(owner);
    ownerWindow.OpenDialog();
    ownerWindow.show();
    Settle();
    ActivatingColorDialog colors;
    colors.m_popup = &popup;
    SetColorDialogService(&colors);
    QtDialogWindow* window = Drop(ownerWindow, popup);
    ASSERT_NE(window, nullptr);
    SystemClick(window->Widget(IDC_COLOR_POPUP_OTHER), Centre(window->Widget(IDC_COLOR_POPUP_OTHER)));
    Settle();
    SetColorDialogService(nullptr);
    EXPECT_TRUE(colors.m_popupOpenWhileUp);
    EXPECT_FALSE(popup.IsOpen());
    ASSERT_EQ(owner.m_reports.size(), 1u);
    EXPECT_EQ(owner.m_reports[0].wParam, MakeRgb(12, 34, 56));
}

// Pixels of a button's face that are not the button colour: what the face drawing painted there. The face is
// the button less 4 pixels on each side; the focus frame runs outside it.
int PaintedFacePixels(QWidget* button) {
    const QImage image = button->grab().toImage();
    const QRgb face = QColor(ToQColor(GetSysColor(SystemColor::kButtonFace))).rgb();
    int painted = 0;
    for (int y = 4; y < image.height() - 4; ++y) {
        for (int x = 5; x < image.width() - 5; ++x) {
            painted += image.pixel(x, y) != face ? 1 : 0;
        }
    }
    return painted;
}

TEST_F(QtPickers, TheRuleStylePopupShowsItsRulesAndSendsNoneAsZero) {
    Owner owner;
    CLineStylePopupDlg popup(&owner);
    owner.m_popup = &popup;
    popup.m_pOwner = &owner;
    QtDialogWindow ownerWindow(owner);
    ownerWindow.OpenDialog();
    ownerWindow.show();
    Settle();
    QtDialogWindow* window = Drop(ownerWindow, popup);
    ASSERT_NE(window, nullptr);
    popup.SetNoneCaption("\xCE\xDE");  // 无, as the owner names it
    popup.MarkCurrent(4);
    QWidget* hot = window->Widget(IDC_LINE_STYLE_FIRST + 6);
    SystemMouse(hot, QEvent::MouseMove, Centre(hot), Qt::NoButton);
    Settle();
    Shoot(*window, "line_style_popup.png");
    // Every rule is drawn, also on the button with the focus, which the arrow key takes down the left column.
    for (int step = 0; step < 3; ++step) {
        const int focused = popup.GetFocusId();
        EXPECT_EQ(focused, IDC_LINE_STYLE_FIRST + 2 * step);  // two rules a row
        for (int i = 0; i < kLineStyleKinds; ++i) {
            const int id = IDC_LINE_STYLE_FIRST + i;
            EXPECT_GT(PaintedFacePixels(window->Widget(id)), 0)
                << "kind " << i + 1 << (id == focused ? " (focused)" : "");
        }
        SystemKey(window->Widget(focused), Qt::Key_Down, Qt::NoModifier);
        Settle();
    }
    SystemClick(window->Widget(IDC_LINE_STYLE_NONE), Centre(window->Widget(IDC_LINE_STYLE_NONE)));
    Settle();
    EXPECT_FALSE(popup.IsOpen());
    ASSERT_EQ(owner.m_reports.size(), 1u);
    EXPECT_EQ(owner.m_reports[0].wParam, 0u);
}

TEST_F(QtPickers, TheColourPickerChoosesByClickWithItsHotSwatch) {
    CCodeColorDlg dialog(kColorUseForeground);
    QtDialogWindow window(dialog);
    window.OpenDialog();
    window.show();
    Settle();
    QWidget* swatch = window.Widget(IDC_CODE_COLOR_FIRST + 10);
    SystemMouse(swatch, QEvent::MouseMove, Centre(swatch), Qt::NoButton);
    Settle();
    Shoot(window, "code_color_dialog.png");
    SystemClick(window.Widget(IDC_CODE_COLOR_FIRST), Centre(window.Widget(IDC_CODE_COLOR_FIRST)));
    EXPECT_TRUE(dialog.HasEnded());
    EXPECT_EQ(dialog.Result(), IDOK);
    EXPECT_EQ(dialog.m_nChoice, 0);
}

TEST_F(QtPickers, TheGreyPickerShowsItsGreysAndHatches) {
    CGreyFillDlg dialog;
    QtDialogWindow window(dialog);
    window.OpenDialog();
    window.show();
    Settle();
    Shoot(window, "grey_fill_dialog.png");
    SystemClick(window.Widget(IDC_GREY_FILL_FIRST + 5), Centre(window.Widget(IDC_GREY_FILL_FIRST + 5)));
    EXPECT_TRUE(dialog.HasEnded());
    EXPECT_EQ(dialog.m_nPattern, 5);
}

}  // namespace
