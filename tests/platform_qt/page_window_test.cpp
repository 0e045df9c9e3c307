// The page window on real widgets, its text drawn by the line formatter: the sample document at three zooms
// and a generated three-page document with headers, footers and page numbers in the whole-paper, body-only
// and folded modes and with page objects, an OLE item and mirrored margins, in its page frame, screenshots in
// <build>/tests/screenshots/page_window_*.png; a mouse drag selection that runs below the window and scrolls
// it; a text box's editing window with the box outlined in red; the mouse wheel's scrolling and zoom.
#include <gtest/gtest.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>

#include <memory>
#include <string>

#include "document/graph_com.h"
#include "document/rect_item.h"
#include "document/text_box.h"
#include "document/zolt_doc.h"
#include "platform/api/gbk_codec.h"
#include "platform/qt/qt_graphics.h"
#include "platform/qt/qt_window_host.h"
#include "tests/platform_qt/page_window_host.h"
#include "tests/platform_qt/system_mouse.h"
#include "textlib/settings_records.h"
#include "views/main_view_frame.h"

namespace {

void Mouse(QWidget* w, QEvent::Type type, QPoint p, Qt::MouseButtons buttons) {
    QMouseEvent event(type, QPointF(p), QPointF(w->mapToGlobal(p)), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

class QtPageWindow : public ::testing::Test, protected QtPageWindowHost {
protected:
    QtPageWindow() : QtPageWindowHost(CreateQtGraphics()) {
        const std::string headers[] = {"^@%<" + Utf8ToGbk("偶数页眉"), "^@%>" + Utf8ToGbk("奇数页眉 ZOLT98"),
                                       "^@$<" + Utf8ToGbk("偶数页脚"), "^@$>" + Utf8ToGbk("奇数页脚")};
        for (const std::string& header : headers) {
            m_doc.AppendLine("\x0A" + header);
        }
        AddThreePages("", "^^");
        PageSettings p = m_doc.GetPageSettings();
        p.headerDistance = 30;
        p.headerHeight = 100;
        p.footerDistance = 30;
        p.footerHeight = 100;
        p.pageNumberPos = 5;
        m_doc.SetPageSettings(p);
        m_doc.Paginate(INT_MAX);
    }
    CMainViewFrame& Open() { return OpenFrame(m_doc); }
    CMainViewFrame& Open(CZOLTDoc& doc) { return OpenFrame(doc); }
    // The page window's widget, the window focused and drawn, for input through the system's wheel.
    QWidget* FocusedView(CMainViewFrame& f) {
        QWidget* widget = QtWindowFactory::WidgetOf(f.View());
        f.View().SetFocus();
        QApplication::processEvents();
        return widget;
    }
    void Shot(const char* name) {
        m_frame->View().Invalidate(false);
        m_frame->View().UpdateWindow();
        QApplication::processEvents();
        SaveFrameShot(name);
    }
};

TEST_F(QtPageWindow, TheSampleDocumentAtThreeZooms) {
    CZOLTDoc sample;
    ASSERT_TRUE(sample.OnOpenDocument(ZOLT_SOURCE_DIR "/data/samples/sample.zlt"));
    sample.Paginate(INT_MAX);
    CMainViewFrame& f = Open(sample);
    for (const int zoom : {500, 1000, 2000}) {
        f.View().SetZoom(zoom, zoom);
        const std::string name = "page_window_" +
                                 std::string(zoom == 500    ? "050"
                                             : zoom == 1000 ? "100"
                                                            : "200") +
                                 ".png";
        Shot(name.c_str());
    }
    m_frame.reset();
}

TEST_F(QtPageWindow, ScreenshotsInTheThreeModes) {
    CMainViewFrame& f = Open();
    EXPECT_EQ(m_doc.PageCount(), 3);
    f.View().SetZoom(500, 500);
    Shot("page_window_whole_paper.png");
    m_doc.SetViewMode(1);
    f.RecalcLayout();
    Shot("page_window_body_only.png");
    m_doc.SetViewMode(0);
    {
        PageSettings changedSettings = m_doc.GetPageSettings();
        changedSettings.width = 2960;
        changedSettings.folding = 1;
        m_doc.SetPageSettings(changedSettings);
    }
    m_doc.RelayoutPageViews(0);
    m_doc.Paginate(INT_MAX);
    f.RecalcLayout();
    f.UpdateScrollRanges(true);
    Shot("page_window_folded.png");
}

// Page objects beneath and above the text, an OLE item (a framed box without its picture) with the
// selection's tracker, and mirrored margins moving the even page's contents.
TEST_F(QtPageWindow, ObjectsItemsAndMirroredMargins) {
    PageSettings p = m_doc.GetPageSettings();
    p.margins = {100, 150, 300, 150};
    p.mirrorMargins = 1;
    m_doc.SetPageSettings(p);
    auto beneath = std::make_unique<CGraphCom>(SHAPE_ROUND_RECT);
    beneath->m_nPage = 0;
    beneath->m_rect = Rect{120, 300, 700, 600};
    beneath->m_dwFlags |= COMFLAG_BENEATH_TEXT;
    m_doc.AddObject(std::move(beneath));
    auto above = std::make_unique<CGraphCom>(SHAPE_DIAMOND);
    above->m_nPage = 1;
    above->m_rect = Rect{300, 250, 900, 550};
    CBaseCom& selected = m_doc.AddObject(std::move(above));
    m_doc.AddItem(std::make_unique<CRectItem>());
    m_doc.Items().back()->MoveToPage(0, Rect{800, 650, 1200, 850});
    m_doc.RelayoutPageViews(0);
    m_doc.Paginate(INT_MAX);
    CMainViewFrame& f = Open();
    CMainView& view = f.View();
    view.SetZoom(500, 500);
    view.SelectItem(m_doc.Items().back().get(), 1);
    view.SelectComponent(&selected);
    EXPECT_EQ(view.m_pSelItem, nullptr) << "selecting an object drops the item's selection";
    view.SelectItem(m_doc.Items().back().get(), 1);
    EXPECT_EQ(view.m_pSelComponent, nullptr) << "and selecting an item the object's";
    // The odd first page and the even second one: the even body starts 200 (0.1 mm) further right.
    const Rect odd = view.BodyWindowRect(0, *view.FindPlacement(0));
    const PagePlacement* second = view.FindPlacement(1);
    ASSERT_NE(second, nullptr);
    const Rect even = view.BodyWindowRect(1, *second);
    EXPECT_NEAR(even.left - odd.left, view.PageToPixelsX(200), 1);
    // The first object under its own middle, nothing just outside it.
    Rect first;
    ASSERT_TRUE(view.PageRectToView(0, m_doc.Objects()[0]->m_rect, first, nullptr, nullptr));
    Rect hit;
    EXPECT_EQ(view.HitTestComponent((first.left + first.right) / 2, (first.top + first.bottom) / 2, &hit),
              m_doc.Objects()[0].get());
    EXPECT_EQ(hit, first);
    EXPECT_EQ(view.HitTestComponent(first.left - 2, first.top - 2, nullptr), nullptr);
    Shot("page_window_objects.png");
}

TEST_F(QtPageWindow, ADragBelowTheWindowSelectsAndScrolls) {
    CMainViewFrame& f = Open();
    CMainView& view = f.View();
    QWidget* widget = QtWindowFactory::WidgetOf(view);
    ASSERT_NE(widget, nullptr);
    const int height = view.GetClientRect().Height();
    Mouse(widget, QEvent::MouseButtonPress, QPoint(120, 80), Qt::LeftButton);
    EXPECT_EQ(view.m_bMouseSelecting, 1);
    Mouse(widget, QEvent::MouseMove, QPoint(200, 120), Qt::LeftButton);
    const int before = view.GetScrollPos(ScrollBarOrientation::kVertical);
    Mouse(widget, QEvent::MouseMove, QPoint(200, height + 30), Qt::LeftButton);
    // The auto-scroll timer moves the window while the button is held below it: wait for it to, up to a
    // deadline far beyond its interval.
    QElapsedTimer timer;
    timer.start();
    while (view.GetScrollPos(ScrollBarOrientation::kVertical) <= before && timer.elapsed() < 10000) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    Mouse(widget, QEvent::MouseButtonRelease, QPoint(200, height + 30), Qt::NoButton);
    EXPECT_GT(view.GetScrollPos(ScrollBarOrientation::kVertical), before);
    EXPECT_EQ(m_doc.Block().type, BLOCK_TEMP);
    EXPECT_GT(m_doc.Block().lineCount, 2);
    EXPECT_EQ(view.m_bMouseSelecting, 0);
    Shot("page_window_selection.png");
}

// The wheel scrolls by the scroll bars' line step, the desktop's lines a notch, up and down, and a touchpad's
// pixels add up to steps; Shift scrolls sideways; over the ruler it scrolls the view too. The caret keeps its
// place in the text all along. Ctrl+wheel zooms by the zoom bar's presets, stopping at the last.
TEST_F(QtPageWindow, TheWheelScrollsByLineStepsAndCtrlWheelZooms) {
    CMainViewFrame& f = Open();
    CMainView& view = f.View();
    QWidget* widget = FocusedView(f);
    ASSERT_NE(widget, nullptr);
    const int lines = WheelScrollLines();
    const QPoint at(200, 150);
    const auto vertical = [&] { return view.GetScrollPos(ScrollBarOrientation::kVertical); };
    const auto horizontal = [&] { return view.GetScrollPos(ScrollBarOrientation::kHorizontal); };
    const int caretLine = view.m_nCaretLine;
    const int caretColumn = view.m_nCaretColumn;
    const int caretPage = view.m_nCaretPage;
    ASSERT_EQ(vertical(), 0);

    EXPECT_TRUE(SystemWheel(widget, at, {0, -kWheelNotch}));
    EXPECT_EQ(vertical(), lines);
    const int top = vertical();
    EXPECT_TRUE(SystemWheel(widget, at, {0, -kWheelNotch / 2}));
    EXPECT_TRUE(SystemWheel(widget, at, {0, -kWheelNotch / 2}));
    EXPECT_EQ(vertical(), top + lines);
    EXPECT_TRUE(SystemWheel(widget, at, {0, kWheelNotch / 2}));
    EXPECT_TRUE(SystemWheel(widget, at, {0, kWheelNotch / 2}));
    EXPECT_EQ(vertical(), top);
    // A touchpad: 8 pixels at a time against the 20-pixel step.
    for (int i = 0; i < 5; ++i) {
        SystemWheel(widget, at, {0, -8}, Qt::NoModifier, {0, -8});
    }
    EXPECT_EQ(vertical(), top + 2);
    // Over the top ruler the view scrolls as well.
    QWidget* ruler = QtWindowFactory::WidgetOf(f.Ruler(false));
    ASSERT_NE(ruler, nullptr);
    EXPECT_TRUE(SystemWheel(ruler, {200, 5}, {0, -kWheelNotch}));
    EXPECT_EQ(vertical(), top + 2 + lines);
    EXPECT_EQ(view.m_nCaretLine, caretLine);
    EXPECT_EQ(view.m_nCaretColumn, caretColumn);
    EXPECT_EQ(view.m_nCaretPage, caretPage);

    // Zooming: the next preset up each notch away from the user, the fit mode cleared.
    view.m_nFitMode = 1;
    EXPECT_TRUE(SystemWheel(widget, at, {0, kWheelNotch}, Qt::ControlModifier));
    EXPECT_EQ(view.m_nZoomX, 1500);
    EXPECT_EQ(view.m_nZoomY, 1500);
    EXPECT_EQ(view.m_nFitMode, 0);
    SystemWheel(widget, at, {0, 2 * kWheelNotch}, Qt::ControlModifier);
    EXPECT_EQ(view.m_nZoomX, 2000);
    EXPECT_EQ(theSystemSettings().m_nZoomX, 2000);

    // Wider than the window now: Shift+wheel and a sideways wheel scroll across.
    ASSERT_EQ(horizontal(), 0);
    const int down = vertical();
    SystemWheel(widget, at, {0, -kWheelNotch}, Qt::ShiftModifier);
    EXPECT_EQ(horizontal(), lines);
    EXPECT_EQ(vertical(), down);
    SystemWheel(widget, at, {kWheelNotch, 0});
    EXPECT_EQ(horizontal(), 0);
    Shot("page_window_wheel_zoomed.png");

    SystemWheel(widget, at, {0, -3 * kWheelNotch}, Qt::ControlModifier);
    EXPECT_EQ(view.m_nZoomX, 750);
    EXPECT_EQ(view.m_nZoomY, 750);
    EXPECT_EQ(view.m_nCaretLine, caretLine);
    EXPECT_EQ(view.m_nCaretColumn, caretColumn);
}

// Where the page fits across the window, there is nothing to scroll sideways: a sideways wheel or Shift+wheel
// moves neither the position nor the window's pixels, so that the next repaint does not put the pages back.
TEST_F(QtPageWindow, ASidewaysWheelMovesNothingWhereThePageFitsAcross) {
    CMainViewFrame& f = Open();
    CMainView& view = f.View();
    QWidget* widget = FocusedView(f);
    ASSERT_NE(widget, nullptr);
    ASSERT_EQ(ClampScrollPos(f.HScroll().GetScrollInfo(), 1), 0);
    view.HideCaretNow();
    QApplication::processEvents();
    const QImage before = widget->grab().toImage();
    SystemWheel(widget, {200, 150}, {-kWheelNotch, 0});
    SystemWheel(widget, {200, 150}, {0, -kWheelNotch}, Qt::ShiftModifier);
    QApplication::processEvents();
    EXPECT_EQ(view.GetScrollPos(ScrollBarOrientation::kHorizontal), 0);
    EXPECT_EQ(widget->grab().toImage(), before);
}

// The editing window of a text box shows where the box's lines break: the box's inner area outlined in red
// at the first page's body.
TEST_F(QtPageWindow, ATextBoxEditorOutlinesTheBoxInRed) {
    CTextBox box;
    box.m_rect = Rect{100, 100, 700, 400};
    CZOLTDoc child;
    child.CopyPageSettings(m_doc);
    child.SetEditedBox(&box);
    child.SetParentDoc(&m_doc);
    child.RemoveAllLines();
    child.AppendLine("\x0A" + Utf8ToGbk("文本框里的文字 text box"));
    child.AppendLine("\x0A" + Utf8ToGbk("第二行"));
    child.ResetChangeRange();
    child.SetLoading(0);
    child.Paginate(INT_MAX);
    CMainViewFrame& f = Open(child);
    CMainView& view = f.View();
    Shot("page_window_text_box_editor.png");
    const QImage image = QtWindowFactory::WidgetOf(view)->grab().toImage();
    const Rect body = view.BodyWindowRect(0, *view.FindPlacement(0));
    const int width = view.PageToPixelsX(box.GetInnerRect().Width());
    const auto red = [&](int x, int y) {
        const QColor c = image.pixelColor(x, y);
        return c.red() > 200 && c.green() < 80 && c.blue() < 80;
    };
    int onTop = 0;
    int inside = 0;
    // Short of the right edge, which rounding may put one pixel either side of body.left + width - 1.
    for (int x = body.left; x < body.left + width - 2; ++x) {
        onTop += red(x, body.top - 1) ? 1 : 0;
        inside += red(x, body.top + 4) ? 1 : 0;
    }
    EXPECT_GT(onTop, width / 3) << "the top edge is drawn dash-dot-dot";
    EXPECT_EQ(inside, 0);
    m_frame.reset();
    child.SetEditedBox(nullptr);
}

}  // namespace
