// The document frame on real widgets: the divider dragged and double-clicked with the mouse, the page
// window's caret marker while the wheel scrolls it, and screenshots of the window kinds in
// <build>/tests/screenshots/document_frame_*.png.
#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>

#include <memory>
#include <string>

#include "document/zolt_doc.h"
#include "platform/api/gbk_codec.h"
#include "platform/api/graphics.h"
#include "platform/qt/qt_graphics.h"
#include "platform/qt/qt_window_host.h"
#include "platform/testing/recording_services.h"
#include "tests/platform_qt/system_mouse.h"
#include "views/child_frame.h"
#include "views/main_view.h"
#include "views/main_view_frame.h"
#include "views/zolt_view.h"

namespace {

// Delivers the event synchronously and straight to the widget, so neither the window system nor
// hit testing chooses the receiver. The point is in the widget's own coordinates. The changed
// button is the left one for each type, while `buttons` is the state after the event, which is why
// callers pass NoButton with a release.
void Mouse(QWidget* w, QEvent::Type type, QPoint p, Qt::MouseButtons buttons) {
    QMouseEvent event(type, QPointF(p), QPointF(w->mapToGlobal(p)), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

class QtDocumentFrame : public ::testing::Test {
protected:
    // The factory has to be set before Open() creates a window. PageAlone() hands out a reference
    // to state shared by all frames, so it is zeroed here and again in the destructor to keep one
    // test's choice from reaching the next.
    QtDocumentFrame() {
        SetWindowFactory(&m_factory);
        CChildFrame::PageAlone() = 0;
        const std::string lines[] = {
            Utf8ToGbk("ZOLT98 文档框架 Document frame"),
            Utf8ToGbk("┌───┬──────┐"),
            Utf8ToGbk("│ 项目 │    金额    │"),
            Utf8ToGbk("└───┴──────┘"),
        };
        for (int i = 0; i < 50; ++i) {
            m_doc.AppendLine("\x0A" + (i < 4 ? lines[i] : "line " + std::to_string(i + 1)));
        }
        m_doc.SetMaxLineLength(40);
    }
    ~QtDocumentFrame() override {
        // The frame goes first, while the factory is still set. Left to the member's own
        // destructor, it would be destroyed only after this body had already cleared the factory.
        m_frame.reset();
        CChildFrame::PageAlone() = 0;
        SetWindowFactory(nullptr);
    }
    // May be called again within a test: the assignment destroys the previous frame and the new
    // one starts on the same document. References and widget pointers taken from the earlier frame
    // are then dangling.
    CChildFrame& Open() {
        m_frame = std::make_unique<CChildFrame>(m_doc);
        EXPECT_TRUE(m_frame->Create(nullptr, {0, 0, 640, 480}, 0));
        QtWindowFactory::WidgetOf(*m_frame)->show();
        return *m_frame;
    }
    // Looked up on each use rather than stored, because Open() replaces the frame and its
    // splitter.
    QWidget* SplitterWidget() const { return QtWindowFactory::WidgetOf(m_frame->StaticSplitter()); }
    // Drags the divider from its middle so that its top (left) edge ends at the position.
    void DragDivider(int position) {
        const Rect d = m_frame->StaticSplitter().DividerRect();
        const bool rows = m_frame->StaticSplitter().Layout() == StaticLayout::kRows;
        // The divider is grabbed 2 pixels inside its leading edge and let go 2 pixels past the
        // position, so the grab offset cancels out: for position 39 the pointer ends at 41 and the
        // edge at 39.
        const QPoint from = rows ? QPoint(100, d.top + 2) : QPoint(d.left + 2, 100);
        const QPoint to = rows ? QPoint(100, position + 2) : QPoint(position + 2, 100);
        Mouse(SplitterWidget(), QEvent::MouseButtonPress, from, Qt::LeftButton);
        Mouse(SplitterWidget(), QEvent::MouseMove, to, Qt::LeftButton);
        Mouse(SplitterWidget(), QEvent::MouseButtonRelease, to, Qt::NoButton);
    }
    void PaintAll() {
        CMySplitterWnd* text = m_frame->TextSplitter();
        for (int r = 0; r < text->GetRowCount(); ++r) {
            for (int c = 0; c < text->GetColumnCount(); ++c) {
                // The cast yields null for a pane that is no CZOLTView, and such panes are passed
                // over, as are hidden ones.
                if (auto* view = dynamic_cast<CZOLTView*>(text->GetPane(r, c));
                    view && view->IsWindowVisible()) {
                    view->RepaintPanes(kRepaintRebuild | kRepaintKeepRuler | kRepaintKeepStrip);
                }
            }
        }
        QApplication::processEvents();
    }
    void Shot(const char* name) {
        // The text panes are rebuilt before the grab so that the picture shows the document's
        // present state. A picture that can't be saved fails the test.
        PaintAll();
        const QString folder = QCoreApplication::applicationDirPath() + "/screenshots";
        QDir().mkpath(folder);
        EXPECT_TRUE(QtWindowFactory::WidgetOf(*m_frame)->grab().save(folder + "/" + name));
    }

    // Declaration order matters: the factory is constructed from the font engine, and the frame,
    // which works on the document, comes last and so is the first to be destroyed.
    FixedSystemMetrics m_metrics;
    QtFontEngine m_fonts;
    QtWindowFactory m_factory{m_fonts};
    CZOLTDoc m_doc;
    std::unique_ptr<CChildFrame> m_frame;
};

TEST_F(QtDocumentFrame, TheDividerReleasedNearTheTopHidesThePagePane) {
    Open();
    // 39 and 40 are the two sides of the limit: at 39 the page pane is hidden and the kind changes
    // to text, at 40 the pane stays and takes exactly that height.
    DragDivider(39);
    EXPECT_EQ(m_frame->GetWindowKind(), WINKIND_TEXT);
    EXPECT_FALSE(m_frame->PageFrame()->IsWindowVisible());
    // A fresh frame, since the first one has already left the combined kind.
    Open();
    DragDivider(40);
    EXPECT_EQ(m_frame->GetWindowKind(), WINKIND_COMBINED);
    EXPECT_EQ(m_frame->StaticSplitter().Info()[0].ideal, 40);
    EXPECT_TRUE(m_frame->PageFrame()->IsWindowVisible());
}

TEST_F(QtDocumentFrame, ADoubleClickOnTheDividerTogglesTheTextWindowAlone) {
    Open();
    const Rect d = m_frame->StaticSplitter().DividerRect();
    const QPoint p(200, d.top + 2);
    // The order in which Qt reports a real double click: the second press arrives as
    // MouseButtonDblClick. With no move in between, the first press and release drag the divider
    // nowhere.
    Mouse(SplitterWidget(), QEvent::MouseButtonPress, p, Qt::LeftButton);
    Mouse(SplitterWidget(), QEvent::MouseButtonRelease, p, Qt::NoButton);
    Mouse(SplitterWidget(), QEvent::MouseButtonDblClick, p, Qt::LeftButton);
    Mouse(SplitterWidget(), QEvent::MouseButtonRelease, p, Qt::NoButton);
    EXPECT_EQ(m_frame->GetWindowKind(), WINKIND_TEXT);
}

TEST_F(QtDocumentFrame, TheKeyboardSplitWithArrowsEnterAndEsc) {
    CChildFrame& f = Open();
    f.OnCommand(ID_TEXT_WINDOW);
    CMySplitterWnd& t = *f.TextSplitter();
    QWidget* splitter = QtWindowFactory::WidgetOf(t);
    QApplication::processEvents();
    ASSERT_TRUE(f.OnCommand(ID_WINDOW_SPLIT));
    ASSERT_TRUE(t.IsTracking());
    const Point start = t.TrackPosition();
    // Sent directly to the splitter's widget, so the result doesn't depend on which widget holds
    // the keyboard focus.
    auto key = [&](int k) {
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(splitter, &press);
    };
    // Esc must end the tracking without leaving a split behind.
    key(Qt::Key_Escape);
    EXPECT_FALSE(t.IsTracking());
    EXPECT_EQ(t.GetRowCount(), 1);
    EXPECT_EQ(t.GetColumnCount(), 1);
    ASSERT_TRUE(f.OnCommand(ID_WINDOW_SPLIT));
    key(Qt::Key_Left);
    key(Qt::Key_Up);
    // Measured from the start of the first, cancelled tracking, so this also requires the second
    // one to begin at the same point.
    EXPECT_EQ(t.TrackPosition(), (Point{start.x - kSplitKeyStep, start.y - kSplitKeyStep}));
    key(Qt::Key_Return);
    EXPECT_FALSE(t.IsTracking());
    ASSERT_EQ(t.GetRowCount(), 2);
    ASSERT_EQ(t.GetColumnCount(), 2);
    EXPECT_EQ(t.PaneRect(0, 0).right, start.x - kSplitKeyStep);
    EXPECT_EQ(t.PaneRect(0, 0).bottom, start.y - kSplitKeyStep);
    Shot("document_frame_keyboard_split.png");
}

TEST_F(QtDocumentFrame, ASplitBoxDraggedWithTheMouse) {
    CChildFrame& f = Open();
    f.OnCommand(ID_TEXT_WINDOW);
    CMySplitterWnd& t = *f.TextSplitter();
    QWidget* splitter = QtWindowFactory::WidgetOf(t);
    const Rect box = t.RowBoxRect();
    // With an empty box the press below would land on something other than the split box.
    ASSERT_FALSE(box.IsEmpty());
    const QPoint from(box.left + 3, box.top + 3);
    const QPoint to(box.left + 3, 240);
    Mouse(splitter, QEvent::MouseButtonPress, from, Qt::LeftButton);
    Mouse(splitter, QEvent::MouseMove, to, Qt::LeftButton);
    Mouse(splitter, QEvent::MouseButtonRelease, to, Qt::NoButton);
    ASSERT_EQ(t.GetRowCount(), 2);
    // The box was grabbed 3 pixels below its top, and that offset is kept during the drag: the
    // pointer released at 240 puts the split at 237.
    EXPECT_EQ(t.PaneRect(0, 0).bottom, 240 - 3);
    EXPECT_EQ(t.GetColumnCount(), 1);
}

TEST_F(QtDocumentFrame, ScreenshotsOfTheKinds) {
    CChildFrame& f = Open();
    ASSERT_TRUE(f.TextSplitter()->SplitRow(90));
    ASSERT_TRUE(f.TextSplitter()->SplitColumn(150));
    {
        // The pair is read, changed and written back as a whole, so the first entry keeps its
        // value while the second becomes 6.
        std::array<int, 2> changedLines = m_doc.TextFirstLine();
        changedLines[1] = 6;
        m_doc.SetTextFirstLine(changedLines);
    }
    Shot("document_frame_kind1_rows.png");
    f.OnCommand(ID_SWAP_ARRANGEMENT);
    EXPECT_EQ(f.StaticSplitter().Layout(), StaticLayout::kColumns);
    Shot("document_frame_kind1_columns.png");
    f.OnCommand(ID_PAGE_WINDOW);
    EXPECT_EQ(f.GetWindowKind(), WINKIND_PAGE);
    Shot("document_frame_kind2.png");
    f.OnCommand(ID_TEXT_WINDOW);
    EXPECT_EQ(f.GetWindowKind(), WINKIND_TEXT);
    Shot("document_frame_kind3.png");
}

// The page scrolled down with the scroll bar's arrow: the vertical ruler's labels that scroll along with the
// page stay drawn, not only those of the strip that scrolls in.
TEST_F(QtDocumentFrame, TheVerticalRulerKeepsItsLabelsWhileThePageScrolls) {
    CChildFrame& f = Open();
    f.OnCommand(ID_PAGE_WINDOW);
    CMainViewFrame& p = *f.PageFrame();
    // The flags are set on the view first; the two Show calls after them then bring the frame's
    // rulers and bars into line.
    p.View().m_bShowRulers = 1;
    p.View().m_bShowScrollBars = 1;
    p.ShowRulers();
    p.ShowScrollBars();
    QApplication::processEvents();
    QWidget* ruler = QtWindowFactory::WidgetOf(p.Ruler(true));
    QWidget* bar = QtWindowFactory::WidgetOf(p.VScroll());
    ASSERT_NE(ruler, nullptr);
    ASSERT_NE(bar, nullptr);
    // Dark pixels (labels and ticks) in the upper half of the ruler.
    const auto marks = [&] {
        // Only the upper half counts because the page moves up: the strip that scrolls in appears
        // at the bottom, so marks found here must have travelled with the page.
        const QImage image = ruler->grab().toImage();
        int dark = 0;
        for (int y = 0; y < image.height() / 2; ++y) {
            for (int x = 0; x < image.width(); ++x) {
                dark += qGray(image.pixel(x, y)) < 96 ? 1 : 0;
            }
        }
        return dark;
    };
    const int before = marks();
    // Guards the later comparison, which would mean little if the ruler had hardly any marks to
    // begin with.
    ASSERT_GT(before, 20);
    // Four pixels above the lower end of the bar, within its down arrow.
    const QPoint arrow(bar->width() / 2, bar->height() - 4);
    for (int i = 0; i < 4; ++i) {
        Mouse(bar, QEvent::MouseButtonPress, arrow, Qt::LeftButton);
        Mouse(bar, QEvent::MouseButtonRelease, arrow, Qt::NoButton);
        QApplication::processEvents();
    }
    ASSERT_GT(p.View().m_nScrollY, 1);
    // Half is enough, as labels and ticks shift in and out of the counted area: with 100 dark
    // pixels before, at least 51 must remain.
    EXPECT_GT(marks(), before / 2);
    const QString folder = QCoreApplication::applicationDirPath() + "/screenshots";
    QDir().mkpath(folder);
    // Grabs the page frame alone, without Shot(), which would take the whole document frame.
    EXPECT_TRUE(QtWindowFactory::WidgetOf(p)->grab().save(folder + "/document_frame_scrolled_ruler.png"));
}

// The marker pixels (the block the page window stands at the caret while the text window has the focus: its
// colour inverted on white paper) of the page window as it shows.
QRect MarkerPixels(QWidget* page) {
    const QImage image = page->grab().toImage();
    QRect found;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if ((image.pixel(x, y) & 0xFFFFFF) == 0x00DC00) {
                found |= QRect(x, y, 1, 1);
            }
        }
    }
    return found;
}

// The mouse wheel scrolls the page window while the text window has the focus, at 100% and after Ctrl+wheel
// at 200%: the page window's block at the caret stays beside the caret's line, and goes when the line
// leaves the window, never standing beside another line.
TEST_F(QtDocumentFrame, ThePageWindowsCaretBlockStaysBesideTheCaretsLineWhileTheWheelScrolls) {
    // The lines laid out on the screen's own drawing, as the editor lays them out.
    struct GraphicsScope {
        GraphicsScope() { SetGraphics(graphics.get()); }
        ~GraphicsScope() { SetGraphics(nullptr); }
        std::unique_ptr<Graphics> graphics = CreateQtGraphics();
    } graphics;
    m_doc.ResetChangeRange();
    m_doc.SetLoading(0);
    m_doc.Paginate(INT_MAX);
    CChildFrame& f = Open();
    ASSERT_EQ(f.GetWindowKind(), WINKIND_COMBINED);
    CMainView& page = f.PageFrame()->View();
    auto* text = dynamic_cast<CZOLTView*>(f.TextSplitter()->GetPane(0, 0));
    ASSERT_NE(text, nullptr);
    QWidget* pageWidget = QtWindowFactory::WidgetOf(page);
    // Qt gives keyboard focus only within the active window, so activation comes first and the
    // events are processed before the focus is checked.
    QtWindowFactory::WidgetOf(*m_frame)->activateWindow();
    text->SetFocus();
    QApplication::processEvents();
    ASSERT_TRUE(text->HasFocus());
    const QPoint middle(pageWidget->width() / 2, pageWidget->height() / 2);
    // Where the block may stand: beside the caret's line (line 1), or nowhere once the line is out of view.
    const auto expectBesideTheCaretsLine = [&](const char* when) {
        SCOPED_TRACE(when);
        // Pending scrolling and painting must finish first, or the grab could show an older state
        // than the rectangle.
        QApplication::processEvents();
        EXPECT_EQ(page.m_nCaretLine, 0);
        Rect line;
        int pageIndex = 0;
        int placementTop = 0;
        int headerTop = 0;
        int headerHeight = 0;
        page.GetLineWindowRect(0, line, pageIndex, placementTop, headerTop, headerHeight);
        const QRect marker = MarkerPixels(pageWidget);
        // An empty rectangle means that the line is out of view, and then not one marker pixel may
        // remain. Otherwise the marker must exist and lie within the line's height: for a line
        // from 10 to 30, a marker starting at 8 fails.
        if (line.IsEmpty()) {
            EXPECT_TRUE(marker.isEmpty()) << marker.top() << ".." << marker.bottom();
        } else {
            EXPECT_FALSE(marker.isEmpty());
            EXPECT_GE(marker.top(), line.top);
            EXPECT_LE(marker.bottom(), line.bottom);
        }
    };
    expectBesideTheCaretsLine("at the start");
    // Makes sure that the line starts in view; otherwise the checks could pass by finding no
    // marker anywhere.
    ASSERT_FALSE(MarkerPixels(pageWidget).isEmpty());
    for (int notch = 0; notch < 6; ++notch) {
        // A delta of 120 is one wheel notch in Qt's units; the negative sign scrolls down.
        SystemWheel(pageWidget, middle, {0, -120});
        expectBesideTheCaretsLine("a notch down at 100%");
    }
    ASSERT_GT(page.m_nScrollY, 0);
    // Stops as soon as the zoom reads 2000, which is 200%, and gives up after four notches; the
    // ASSERT below then catches a zoom that never got there.
    for (int i = 0; i < 4 && page.m_nZoomX != 2000; ++i) {
        SystemWheel(pageWidget, middle, {0, 120}, Qt::ControlModifier);
        expectBesideTheCaretsLine("Ctrl and a notch up");
    }
    ASSERT_EQ(page.m_nZoomX, 2000);
    for (int notch = 0; notch < 6; ++notch) {
        // Three notches down, then three up, so the marker is checked in both directions at this
        // zoom.
        SystemWheel(pageWidget, middle, {0, notch < 3 ? -120 : 120});
        expectBesideTheCaretsLine("a notch at 200%");
    }
    // Ends at the top of the page, or after 20 notches so that a view that doesn't scroll can't
    // hang the test.
    for (int notch = 0; notch < 20 && page.m_nScrollY > 0; ++notch) {
        SystemWheel(pageWidget, middle, {0, 120});
        expectBesideTheCaretsLine("back up at 200%");
    }
    // The wheel over the page window must not have taken the focus from the text, and with the
    // page back at the top the block must be showing again.
    EXPECT_TRUE(text->HasFocus());
    EXPECT_FALSE(MarkerPixels(pageWidget).isEmpty());
    const QString folder = QCoreApplication::applicationDirPath() + "/screenshots";
    QDir().mkpath(folder);
    EXPECT_TRUE(QtWindowFactory::WidgetOf(*m_frame)->grab().save(folder + "/document_frame_page_marker.png"));
}

}  // namespace
