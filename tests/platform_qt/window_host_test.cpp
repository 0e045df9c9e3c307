/*
 * Checks the Qt side of the window classes by creating real widgets through QtWindowFactory and
 * driving them with Qt events. The fixture installs the factory, the test windows create their
 * widgets through it, and WidgetOf leads back from a window to its widget. Results are read in two
 * ways: pixels, from a window's own buffer or from a grab of the widget with its children, and the
 * log in which PaintedWindow notes its handler calls in order. Windows are locals of each test, so
 * they are gone before the fixture takes the factory away.
 */
#include "platform/qt/qt_window_host.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

#include <string>
#include <vector>

#include "tests/platform_qt/system_mouse.h"

namespace {

// Paints its client area in one colour and records the other handler calls.
class PaintedWindow : public Window {
public:
    // Destroys the window here rather than leaving it to the base destructor, where virtual calls
    // would no longer reach the handlers of this class.
    ~PaintedWindow() override { DestroyWindow(); }
    void OnPaint() override {
        BeginPaint();
        ++paints;
        GetDC()->FillSolidRect(GetClientRect(), colour);
    }
    // Logs the low byte of the key number, without the modifier flags above it. The result decides
    // whether the character follows: true keeps OnChar from being called.
    bool OnKeyDown(KeyNumber key) override {
        log.push_back("key " + std::to_string(key & 0xFF));
        return swallowKeys;
    }
    void OnChar(unsigned char byte) override { log.push_back("char " + std::to_string(byte)); }
    void OnLButtonDown(unsigned keys, Point p) override {
        log.push_back("down " + std::to_string(keys) + " " + std::to_string(p.x) + "," + std::to_string(p.y));
    }
    void OnLButtonDblClk(unsigned, Point p) override {
        log.push_back("dblclk " + std::to_string(p.x) + "," + std::to_string(p.y));
    }
    void OnVScroll(int code, int pos, ScrollBar*) override {
        log.push_back("vscroll " + std::to_string(code) + " " + std::to_string(pos));
    }
    // Lets a click move the focus here, which the test of eaten presses depends on.
    bool TakesFocusOnClick() const override { return true; }

    ColorRef colour = MakeRgb(255, 0, 0);
    bool swallowKeys = false;
    int paints = 0;
    std::vector<std::string> log;
};

// Answers whether to eat a press and records where the focus was when it was asked.
class ActivatedWindow : public PaintedWindow {
public:
    // Whether the window already has the focus goes into the log, so the test can tell that the
    // question comes before the focus moves.
    bool OnMouseActivate() override {
        log.push_back(HasFocus() ? "activate focused" : "activate");
        return eat;
    }
    // While true, the press is dropped: no button handler runs and the focus stays where it was.
    bool eat = true;
};

using Lines = std::vector<std::string>;

class QtWindows : public ::testing::Test {
protected:
    QtWindows() { SetWindowFactory(&m_factory); }
    // The global pointer is cleared before the members are destroyed, so it does not outlive the
    // factory it points to.
    ~QtWindows() override { SetWindowFactory(nullptr); }
    // Declared before the factory, which is built from it; members are constructed in this order
    // and destroyed in reverse.
    QtFontEngine m_fonts;
    QtWindowFactory m_factory{m_fonts};
};

TEST_F(QtWindows, PaintingGoesIntoTheBackBufferAndChildrenSitInTheirParent) {
    PaintedWindow top;
    ASSERT_TRUE(top.Create(nullptr, {0, 0, 120, 80}, 0));
    PaintedWindow child;
    child.colour = MakeRgb(0, 0, 255);
    // The rectangle is left, top, right, bottom in the parent's client area, so the child is 40 x
    // 40 with its corner at (20, 10).
    ASSERT_TRUE(child.Create(&top, {20, 10, 60, 50}, 5));
    QtWindowWidget* widget = QtWindowFactory::WidgetOf(top);
    ASSERT_NE(widget, nullptr);
    widget->show();
    top.UpdateWindow();
    child.UpdateWindow();
    EXPECT_EQ(widget->Pixels().GetPixel(5, 5), MakeRgb(255, 0, 0));
    EXPECT_EQ(QtWindowFactory::WidgetOf(child)->Pixels().GetPixel(5, 5), MakeRgb(0, 0, 255));
    EXPECT_EQ(QtWindowFactory::WidgetOf(child)->parentWidget(), widget);
    // A grab renders the children too: (25, 15) falls inside the child and (5, 5) beside it.
    const QImage shot = widget->grab().toImage();
    EXPECT_EQ(shot.pixelColor(25, 15), QColor(0, 0, 255));
    EXPECT_EQ(shot.pixelColor(5, 5), QColor(255, 0, 0));

    // A resize clears the buffer and asks for a paint.
    const int before = top.paints;
    widget->resize(150, 90);
    EXPECT_EQ(top.GetClientRect(), (Rect{0, 0, 150, 90}));
    EXPECT_FALSE(top.GetUpdateRect().IsEmpty());
    top.UpdateWindow();
    // Exactly one more paint: the resize alone marks the area, and UpdateWindow then paints at
    // once.
    EXPECT_EQ(top.paints, before + 1);
}

// A frame that draws only what its child leaves uncovered, keeping no back buffer.
class FrameWindow : public PaintedWindow {
public:
    bool KeepsPixels() const override { return false; }
};

TEST_F(QtWindows, AWindowThatKeepsNoPixelsIsPaintedStraightOntoTheScreen) {
    FrameWindow frame;
    ASSERT_TRUE(frame.Create(nullptr, {0, 0, 120, 80}, 0));
    PaintedWindow child;
    child.colour = MakeRgb(0, 0, 255);
    ASSERT_TRUE(child.Create(&frame, {20, 10, 60, 50}, 5));
    QtWindowWidget* widget = QtWindowFactory::WidgetOf(frame);
    widget->show();
    QApplication::processEvents();
    QImage shot = widget->grab().toImage();
    EXPECT_EQ(shot.pixelColor(5, 5), QColor(255, 0, 0));
    EXPECT_EQ(shot.pixelColor(25, 15), QColor(0, 0, 255));
    // This point lies beyond the child's right and bottom edges, so the frame is painted on that
    // side of it as well.
    EXPECT_EQ(shot.pixelColor(110, 70), QColor(255, 0, 0));
    EXPECT_GT(frame.paints, 0);

    // Drawn outside a paint, nothing shows until the repaint it asked for paints the window again.
    frame.colour = MakeRgb(0, 160, 0);
    const int before = frame.paints;
    // Yellow is neither the old red nor the new green, so a grab showing green proves that the
    // window was painted again by its handler.
    frame.GetDC()->FillSolidRect({0, 0, 120, 80}, MakeRgb(255, 255, 0));
    QApplication::processEvents();
    EXPECT_GT(frame.paints, before);
    shot = widget->grab().toImage();
    EXPECT_EQ(shot.pixelColor(5, 5), QColor(0, 160, 0));
    EXPECT_EQ(shot.pixelColor(25, 15), QColor(0, 0, 255)) << "the child keeps its own pixels";
    // The frame holds no buffer at all, while the child keeps one of its own size, 60 - 20 by 50 -
    // 10.
    EXPECT_EQ(widget->Canvas().BufferSize(), (Size{0, 0}));
    EXPECT_EQ(QtWindowFactory::WidgetOf(child)->Canvas().BufferSize(), (Size{40, 40}));
}

TEST_F(QtWindows, AChildMadeHiddenStaysHiddenWhenItsParentShowsAndCarriesItsStates) {
    PaintedWindow top;
    ASSERT_TRUE(top.Create(nullptr, {0, 0, 120, 80}, 0));
    PaintedWindow hidden;
    // The last argument is the initial visibility. Showing the parent must not override it, though
    // Qt shows children that were not explicitly hidden.
    ASSERT_TRUE(hidden.Create(&top, {0, 0, 20, 20}, 1, false));
    PaintedWindow shown;
    ASSERT_TRUE(shown.Create(&top, {30, 0, 50, 20}, 2, true));
    QtWindowFactory::WidgetOf(top)->show();
    QApplication::processEvents();
    EXPECT_FALSE(QtWindowFactory::WidgetOf(hidden)->isVisible());
    EXPECT_FALSE(hidden.IsWindowVisible());
    EXPECT_TRUE(QtWindowFactory::WidgetOf(shown)->isVisible());
    shown.EnableWindow(false);
    EXPECT_FALSE(QtWindowFactory::WidgetOf(shown)->isEnabled());
    // Window text is in GBK bytes and has to arrive as Unicode in the widget's title.
    top.SetWindowText("\xCE\xC4\xB5\xB5");  // 文档
    EXPECT_EQ(QtWindowFactory::WidgetOf(top)->windowTitle(), QString::fromUtf8("文档"));
    // The tooltip's lookup finds the innermost window under a screen point, with its client point.
    const QPoint at = QtWindowFactory::WidgetOf(shown)->mapToGlobal(QPoint(4, 6));
    Point client;
    // The lookup has to pass over the parent and also find a window that is disabled, as this one
    // has been since the check above.
    EXPECT_EQ(m_factory.WindowFromPoint({at.x(), at.y()}, client), &shown);
    EXPECT_EQ(client, (Point{4, 6}));
}

TEST_F(QtWindows, ScrollingMovesTheBufferPixels) {
    PaintedWindow w;
    ASSERT_TRUE(w.Create(nullptr, {0, 0, 40, 40}, 0));
    // Paints the whole buffer red first and leaves no paint pending, so the update rectangle at
    // the end comes from the scroll alone.
    w.UpdateWindow();
    auto dc = w.GetDC();
    dc->FillSolidRect({0, 10, 40, 20}, MakeRgb(0, 255, 0));
    const Rect region{0, 0, 40, 30};
    // Moves rows 10 to 29 up by ten: the green band lands on rows 0 to 9 and red follows on 10 to
    // 19. Rows 20 to 29 are uncovered and become the update area; rows from 30 down are outside
    // the region.
    w.ScrollWindow(0, -10, &region);
    const Bitmap& pixels = QtWindowFactory::WidgetOf(w)->Pixels();
    EXPECT_EQ(pixels.GetPixel(5, 5), MakeRgb(0, 255, 0));
    EXPECT_EQ(pixels.GetPixel(5, 15), MakeRgb(255, 0, 0));
    EXPECT_EQ(w.GetUpdateRect(), (Rect{0, 20, 40, 30}));
}

TEST_F(QtWindows, KeysAndMouseReachTheHandlers) {
    PaintedWindow w;
    ASSERT_TRUE(w.Create(nullptr, {0, 0, 40, 40}, 0));
    QtWindowWidget* widget = QtWindowFactory::WidgetOf(w);
    QKeyEvent a(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, 38, 0, 0, "a");
    QApplication::sendEvent(widget, &a);
    // Tab has to reach the window as a key and a character instead of moving the focus as Qt would
    // by default.
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, 23, 0, 0, "\t");
    QApplication::sendEvent(widget, &tab);
    w.swallowKeys = true;
    QApplication::sendEvent(widget, &a);
    // The last press was swallowed, so its key 65 has no char 97 after it.
    EXPECT_EQ(w.log, (Lines{"key 65", "char 97", "key 9", "char 9", "key 65"}));
    w.log.clear();

    const QPointF p(7, 9);
    QMouseEvent press(QEvent::MouseButtonPress, p, widget->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton,
                      Qt::ShiftModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent dbl(QEvent::MouseButtonDblClick, p, widget->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
    QApplication::sendEvent(widget, &dbl);
    // The 5 is the left button flag, 1, plus the Shift flag, 4.
    EXPECT_EQ(w.log, (Lines{"down 5 7,9", "dblclk 7,9"}));
}

TEST_F(QtWindows, APressAsksTheWindowBeforeTheFocusMovesAndAnEatenPressReachesNoHandler) {
    PaintedWindow top;
    ASSERT_TRUE(top.Create(nullptr, {0, 0, 200, 100}, 0));
    ActivatedWindow w;
    ASSERT_TRUE(w.Create(&top, {0, 40, 100, 100}, 1));
    QWidget* topWidget = QtWindowFactory::WidgetOf(top);
    auto* edit = new QLineEdit(topWidget);
    edit->setGeometry(0, 0, 100, 30);
    edit->show();
    topWidget->show();
    topWidget->activateWindow();
    // A widget gets the focus only in the active window, and the checks below need the edit field
    // to hold it first.
    QApplication::setActiveWindow(topWidget);
    edit->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    ASSERT_TRUE(edit->hasFocus());

    QtWindowWidget* widget = QtWindowFactory::WidgetOf(w);
    SystemClick(widget, {7, 9});
    EXPECT_EQ(w.log, (Lines{"activate"}));
    // The eaten press leaves a single log entry and the focus in the edit field.
    EXPECT_TRUE(edit->hasFocus());
    w.eat = false;
    SystemClick(widget, {7, 9});
    EXPECT_TRUE(w.HasFocus());
    SystemClick(widget, {8, 9});
    // The second click is asked about while the edit field still has the focus, hence plain
    // "activate"; by the third the window has it. The x of 8 tells the third press from the
    // second.
    EXPECT_EQ(w.log, (Lines{"activate", "activate", "down 1 7,9", "activate focused", "down 1 8,9"}));
}

TEST_F(QtWindows, ScrollBarActionsAreReportedAndTheOwnerSetsThePosition) {
    PaintedWindow w;
    ASSERT_TRUE(w.Create(nullptr, {0, 0, 100, 100}, 0));
    ScrollBar bar;
    ASSERT_TRUE(bar.Create(w, ScrollBarOrientation::kVertical, {84, 0, 100, 100}, 1));
    bar.SetScrollInfo({0, 50, 10, 20, 0});
    QScrollBar* widget = QtWindowFactory::WidgetOf(bar);
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->value(), 20);
    // The slider stops where the last page begins: 50 - 10 + 1 = 41.
    EXPECT_EQ(widget->maximum(), 41);

    widget->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    widget->triggerAction(QAbstractSlider::SliderPageStepSub);
    // Code 1 is a line down and 2 a page up; both come with position 0.
    EXPECT_EQ(w.log, (Lines{"vscroll 1 0", "vscroll 2 0"}));
    // The bar puts its value back after each action, so the position changes when the owner calls
    // SetScrollPos and not before.
    EXPECT_EQ(widget->value(), 20);
    bar.SetScrollPos(21);
    EXPECT_EQ(widget->value(), 21);
}

}  // namespace
