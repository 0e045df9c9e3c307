// The print preview as real widgets in the main window: it stands in the document area's place with the menu,
// toolbar and status line hidden, takes keys and toolbar clicks as the user gives them, goes to a page, and
// gives the window back when it closes; the mouse wheel pages, scrolls and zooms it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QStatusBar>

#include <memory>

#include "controls/small_dialog_layouts.h"
#include "platform/qt/qt_graphics.h"
#include "platform/qt/qt_main_window.h"
#include "platform/testing/fake_dialog_driver.h"
#include "platform/testing/fake_printers.h"
#include "printing/print_preview.h"
#include "tests/platform_qt/key_events.h"
#include "tests/platform_qt/page_window_host.h"
#include "tests/platform_qt/printed_document.h"
#include "tests/platform_qt/system_mouse.h"

namespace {

void ClickWidget(QWidget* widget) {
    const QPoint at(4, 4);
    QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
    QApplication::processEvents();
}

class QtPrintPreview : public ::testing::Test, protected QtPageWindowHost {
protected:
    QtPrintPreview() : QtPageWindowHost(CreateQtGraphics()) {
        // The main window shows the preview in its document area's place, as the program's does.
        SetPreviewPlace([this](Window* window) {
            m_window.ShowInPlaceOfDocuments(window);
            return true;
        });
        thePreviewPageCount() = 1;
        printeddoc::Setup(m_doc, printeddoc::Kind::Plain);
        printeddoc::Fill(m_doc, 3, 32);
        m_printers.Add("laser", "Acme Laser 4", "Room 12");
        m_printers.SetDefault("laser");
        m_window.SetMenuBar({{MenuEntry::Kind::kPopup, "\xCE\xC4\xBC\xFE(&F)", -1, {}}});
        m_window.SetToolbar({{kFirstRecentFileCommand, "tip"}});
        m_window.SetStatusText("ready");
        m_window.resize(900, 700);
        m_window.show();
        QApplication::processEvents();
    }
    ~QtPrintPreview() override {
        DestroyPrintPreview();
        SetPreviewPlace({});
    }
    void Shot(const char* name) {
        QApplication::processEvents();
        const QString folder = QCoreApplication::applicationDirPath() + "/screenshots";
        QDir().mkpath(folder);
        EXPECT_TRUE(m_window.grab().save(folder + "/" + name));
    }
    QWidget* ButtonWidget(CMyPreView& preview, int id) {
        FlatButtonWindow* button = preview.ToolBar().Button(id);
        return button != nullptr ? QtWindowFactory::WidgetOf(*button) : nullptr;
    }

    QtMainWindow m_window;
    FakePrinters m_printers;
};

TEST_F(QtPrintPreview, ThePreviewTakesTheWindowAndAnswersKeysAndItsToolbar) {
    ASSERT_TRUE(PrintPreview(m_doc, 0));
    CMyPreView* preview = ActivePreview();
    ASSERT_NE(preview, nullptr);
    QWidget* widget = QtWindowFactory::WidgetOf(*preview);
    QApplication::processEvents();
    EXPECT_EQ(m_window.centralWidget(), widget);
    EXPECT_FALSE(m_window.menuBar()->isVisible());
    EXPECT_FALSE(m_window.statusBar()->isVisible());
    EXPECT_TRUE(widget->isVisible());
    EXPECT_GT(widget->width(), 800);
    EXPECT_EQ(preview->Job().pages.maximum, 3);
    Shot("print_preview_one.png");

    // Keys as the keyboard sends them.
    SendKey(widget, Qt::Key_Down);
    EXPECT_EQ(preview->CurrentPage(), 2);
    SendKey(widget, Qt::Key_Home);
    EXPECT_EQ(preview->CurrentPage(), 1);
    SendKey(widget, Qt::Key_End);
    EXPECT_EQ(preview->CurrentPage(), 3);
    SendKey(widget, Qt::Key_Home);

    // The toolbar's buttons as the mouse clicks them.
    ClickWidget(ButtonWidget(*preview, ID_PREVIEW_TWO));
    EXPECT_EQ(preview->PagesShown(), 2);
    Shot("print_preview_two.png");
    ClickWidget(ButtonWidget(*preview, ID_PREVIEW_NEXT));
    EXPECT_EQ(preview->CurrentPage(), 2);
    ClickWidget(ButtonWidget(*preview, ID_PREVIEW_ONE));
    EXPECT_EQ(preview->PagesShown(), 1);

    SendKey(widget, Qt::Key_Plus, Qt::NoModifier, QStringLiteral("+"));
    EXPECT_EQ(preview->ZoomState(), ZOOM_MIDDLE);
    SendKey(widget, Qt::Key_Down);
    EXPECT_EQ(preview->ScrollPosition().y, 16);
    Shot("print_preview_zoom.png");
    SendKey(widget, Qt::Key_Minus, Qt::NoModifier, QStringLiteral("-"));
    EXPECT_EQ(preview->ZoomState(), ZOOM_OUT);

    // Go to page through the input dialog.
    {
        FakeDialogDriver dialogs;
        dialogs.Queue([](FakeDialogView& view) {
            view.Type(IDC_INPUT_PLAIN, "3");
            view.Key(VK_RETURN);
        });
        ClickWidget(ButtonWidget(*preview, ID_PREVIEW_GOTO));
        EXPECT_EQ(dialogs.Unexpected(), 0);
    }
    EXPECT_EQ(preview->CurrentPage(), 3);

    // Close: the document area, menu, toolbar and status line come back.
    ClickWidget(ButtonWidget(*preview, ID_PREVIEW_CLOSE));
    QApplication::processEvents();
    EXPECT_EQ(ActivePreview(), nullptr);
    EXPECT_EQ(m_window.centralWidget(), m_window.MdiArea());
    EXPECT_TRUE(m_window.menuBar()->isVisible());
    EXPECT_TRUE(m_window.statusBar()->isVisible());
    EXPECT_TRUE(m_window.IsToolbarVisible());
}

// The wheel turns a page a notch while the pages show whole, stopping at the job's ends; Ctrl+wheel steps the
// zoom in (away from the user) and out; zoomed, the wheel scrolls by the line steps of the bars, the desktop's
// lines a notch, and Shift+wheel across.
TEST_F(QtPrintPreview, TheWheelPagesScrollsAndCtrlWheelZooms) {
    ASSERT_TRUE(PrintPreview(m_doc, 0));
    CMyPreView* preview = ActivePreview();
    ASSERT_NE(preview, nullptr);
    QWidget* widget = QtWindowFactory::WidgetOf(*preview);
    QApplication::processEvents();
    const QPoint at = widget->rect().center();
    const int lines = WheelScrollLines();

    EXPECT_TRUE(SystemWheel(widget, at, {0, -kWheelNotch}));
    EXPECT_EQ(preview->CurrentPage(), 2);
    SystemWheel(widget, at, {0, -3 * kWheelNotch});
    EXPECT_EQ(preview->CurrentPage(), 3);
    SystemWheel(widget, at, {0, kWheelNotch});
    EXPECT_EQ(preview->CurrentPage(), 2);

    EXPECT_TRUE(SystemWheel(widget, at, {0, kWheelNotch}, Qt::ControlModifier));
    EXPECT_EQ(preview->ZoomState(), ZOOM_MIDDLE);
    EXPECT_EQ(preview->CurrentPage(), 2);
    SystemWheel(widget, at, {0, -kWheelNotch});
    EXPECT_EQ(preview->ScrollPosition().y, lines * 16);
    EXPECT_EQ(preview->CurrentPage(), 2);
    SystemWheel(widget, at, {0, kWheelNotch}, Qt::ControlModifier);
    EXPECT_EQ(preview->ZoomState(), ZOOM_IN);
    SystemWheel(widget, at, {0, -kWheelNotch}, Qt::ShiftModifier);
    EXPECT_EQ(preview->ScrollPosition().x, lines * 16);
    EXPECT_EQ(preview->ScrollPosition().y, 0);
    Shot("print_preview_wheel_zoomed.png");
    SystemWheel(widget, at, {0, kWheelNotch}, Qt::ControlModifier);
    EXPECT_EQ(preview->ZoomState(), ZOOM_IN);
    SystemWheel(widget, at, {0, -2 * kWheelNotch}, Qt::ControlModifier);
    EXPECT_EQ(preview->ZoomState(), ZOOM_OUT);
    EXPECT_EQ(preview->CurrentPage(), 2);
}

// The document windows stand in the MDI area; the one that was active when the preview started is active
// again when it closes, with the keyboard focus, whether the preview's close button or its print button ended
// it (the print dialog cancelled here).
TEST_F(QtPrintPreview, TheDocumentWindowActiveBeforeThePreviewIsActiveAgainWithTheFocus) {
    // Each frame holds two views, the second of which has the focus, as a document frame holds its page and
    // text windows.
    const auto makeFrame = [this](const char* title) {
        auto* frame = new QWidget;
        frame->setWindowTitle(QString::fromUtf8(title));
        for (int i = 0; i < 2; ++i) {
            auto* view = new QWidget(frame);
            view->setFocusPolicy(Qt::StrongFocus);
            view->setGeometry(0, i * 100, 200, 100);
        }
        return m_window.AddDocumentWindow(frame);
    };
    const auto focusedView = [](QMdiSubWindow* sub) { return sub->widget()->findChildren<QWidget*>().at(1); };
    QMdiSubWindow* first = makeFrame("first.zlt");
    QMdiSubWindow* second = makeFrame("second.zlt");
    QMdiSubWindow* third = makeFrame("third.zlt");
    static_cast<void>(third);
    QMdiArea* area = m_window.MdiArea();
    for (QMdiSubWindow* shown : {first, second}) {
        area->setActiveSubWindow(shown);
        focusedView(shown)->setFocus();
        QApplication::processEvents();
        ASSERT_EQ(area->activeSubWindow(), shown);

        ASSERT_TRUE(PrintPreview(m_doc, 0));
        CMyPreView* preview = ActivePreview();
        ASSERT_NE(preview, nullptr);
        QApplication::processEvents();
        ClickWidget(ButtonWidget(*preview, ID_PREVIEW_CLOSE));
        QApplication::processEvents();
        EXPECT_EQ(area->activeSubWindow(), shown);
        EXPECT_TRUE(focusedView(shown)->hasFocus());
        EXPECT_TRUE(m_window.windowTitle().contains(shown->widget()->windowTitle()))
            << m_window.windowTitle().toStdString();

        ASSERT_TRUE(PrintPreview(m_doc, 0));
        preview = ActivePreview();
        ASSERT_NE(preview, nullptr);
        QApplication::processEvents();
        {
            FakeDialogDriver dialogs;
            dialogs.Queue([](FakeDialogView& view) { view.Click(IDCANCEL); });
            ClickWidget(ButtonWidget(*preview, ID_PREVIEW_PRINT));
            EXPECT_EQ(dialogs.Unexpected(), 0);
            EXPECT_EQ(dialogs.Shown().size(), 1u);
        }
        QApplication::processEvents();
        EXPECT_EQ(ActivePreview(), nullptr);
        EXPECT_EQ(area->activeSubWindow(), shown);
        EXPECT_TRUE(focusedView(shown)->hasFocus());
    }
    // A document window opened while the preview shows is the active one once it closes.
    ASSERT_TRUE(PrintPreview(m_doc, 0));
    CMyPreView* preview = ActivePreview();
    ASSERT_NE(preview, nullptr);
    QMdiSubWindow* opened = makeFrame("opened.zlt");
    QApplication::processEvents();
    ClickWidget(ButtonWidget(*preview, ID_PREVIEW_CLOSE));
    QApplication::processEvents();
    EXPECT_EQ(area->activeSubWindow(), opened);
    EXPECT_TRUE(opened->isMaximized());
    EXPECT_EQ(opened->geometry(), area->viewport()->rect());
    EXPECT_TRUE(m_window.windowTitle().contains(QStringLiteral("opened.zlt")))
        << m_window.windowTitle().toStdString();
    Shot("print_preview_closed_document.png");
}

}  // namespace
