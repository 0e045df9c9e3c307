/*
 * Connects the program's windows and scroll bars to Qt widgets. The factory builds a host for
 * each; the host creates its widget and forwards requests to it, while events travel the other
 * way, from the widget to the Window or ScrollBar it was made for. Painting brings the window's
 * pending update into the canvas's buffer first and then copies the buffer to the screen, unless
 * the window keeps no pixels and paints directly. A widget can be deleted by its Qt parent before
 * its host goes, so hosts hold it by QPointer and test it before each use.
 */
#include "platform/qt/qt_window_host.h"


#include <QApplication>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <QStyle>
#include <QWheelEvent>

#include "platform/qt/qt_combo_box.h"
#include "platform/qt/qt_convert.h"
#include "platform/qt/qt_desktop_services.h"
#include "platform/qt/qt_gbk_text.h"
#include "platform/qt/qt_key_numbers.h"
#include "platform/qt/qt_windows.h"

namespace {

// The flags tell what is held at the time of the event, not which button caused it; callers take
// that from the event's button().
unsigned MouseKeys(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    unsigned keys = 0;
    if (buttons & Qt::LeftButton) {
        keys |= MK_LBUTTON;
    }
    if (buttons & Qt::RightButton) {
        keys |= MK_RBUTTON;
    }
    if (buttons & Qt::MiddleButton) {
        keys |= MK_MBUTTON;
    }
    if (modifiers & Qt::ShiftModifier) {
        keys |= MK_SHIFT;
    }
    if (modifiers & Qt::ControlModifier) {
        keys |= MK_CONTROL;
    }
    if (modifiers & Qt::AltModifier) {
        keys |= MK_ALT;
    }
    return keys;
}

Point PointOf(const QMouseEvent& event) {
    // Rounded to the nearest whole pixel; while the mouse is captured the point can lie outside
    // the widget, with negative coordinates.
    const QPoint p = event.position().toPoint();
    return {p.x(), p.y()};
}

}  // namespace

// Carries a window's requests to its widget. Once the widget is gone, requests do nothing and
// queries give an empty, false or null answer, except ClientToScreen, which returns the point
// unchanged.
class QtWindowHost : public WindowHost {
public:
    QtWindowHost(Window& window, QWidget* parent, QtFontEngine& fonts, const Rect& rect, bool visible,
                 Qt::WindowFlags flags = {})
        : m_widget(new QtWindowWidget(window, parent, fonts)) {
        // The flags have to be set before the visibility below, because setWindowFlags hides the
        // widget.
        if (flags != Qt::WindowFlags{}) {
            // A popup: shown without activation and never given the focus.
            m_widget->setWindowFlags(flags);
            m_widget->setAttribute(Qt::WA_ShowWithoutActivating);
            m_widget->setFocusPolicy(Qt::NoFocus);
        }
        m_widget->setGeometry(ToQRect(rect.Normalized()));
        // Hidden explicitly: a child never hidden would show with its parent.
        m_widget->setVisible(visible);
    }
    // Null here if the Qt parent has deleted the widget already, which makes the delete harmless.
    ~QtWindowHost() override { delete m_widget.data(); }
    QtWindowWidget* Widget() const { return m_widget.data(); }

    Size GetClientSize() const override {
        return m_widget ? Size{m_widget->width(), m_widget->height()} : Size{};
    }
    Rect GetWindowRect() const override {
        if (!m_widget) {
            return {};
        }
        // Relative to the parent for a child widget, in screen coordinates for a top-level one.
        return FromQRect(m_widget->geometry());
    }
    void MoveWindow(const Rect& rect) override {
        if (m_widget) {
            m_widget->setGeometry(ToQRect(rect.Normalized()));
        }
    }
    void Show(bool show) override {
        if (m_widget) {
            m_widget->setVisible(show);
        }
    }
    // Tests the widget's own hidden state, so a window shown inside a hidden parent still counts
    // as visible; PaintNow asks for real visibility instead.
    bool IsVisible() const override { return m_widget && !m_widget->isHidden(); }
    Point ClientToScreen(Point p) const override {
        if (!m_widget) {
            return p;
        }
        const QPoint g = m_widget->mapToGlobal(QPoint(p.x, p.y));
        return {g.x(), g.y()};
    }
    // Null once the widget is gone, so callers have to test the result.
    std::unique_ptr<DeviceContext> GetDC() override {
        return m_widget ? m_widget->Canvas().CreateDC() : nullptr;
    }
    void RefreshScreen(const Rect& rect) override {
        if (m_widget) {
            m_widget->update(ToQRect(rect.Normalized()));
        }
    }
    void SchedulePaint() override {
        if (m_widget) {
            // Only queues a paint event, and several calls before it runs are merged into one;
            // PaintNow paints before it returns.
            m_widget->update();
        }
    }
    void PaintNow() override {
        if (m_widget && m_widget->isVisible()) {
            m_widget->repaint();
        }
    }
    Rect ScrollPixels(int dx, int dy, const Rect& scroll, const Rect& clip) override {
        if (!m_widget) {
            return {};
        }
        const Rect uncovered = m_widget->Canvas().Scroll(dx, dy, scroll, clip);
        // Asking clears the mark, so one inexact scroll queues one redraw.
        if (m_widget->Canvas().TakeInexactScroll()) {
            // Pixels moved by a rounded distance: besides the area the scroll returns, whatever the window
            // keeps on the screen by moving it (a ruler strip beside the text) is drawn anew, once the
            // current painting is over.
            QMetaObject::invokeMethod(
                m_widget,
                [widget = QPointer<QtWindowWidget>(m_widget)] {
                    // The queued call runs later from the event loop, when the widget may have
                    // been deleted; the guarded pointer is then null.
                    if (widget) {
                        widget->CoreWindow().Invalidate();
                    }
                },
                Qt::QueuedConnection);
        }
        return uncovered;
    }
    void SetFocus() override {
        if (m_widget) {
            m_widget->setFocus(Qt::OtherFocusReason);
        }
    }
    bool HasFocus() const override { return m_widget && m_widget->hasFocus(); }
    void SetCapture() override {
        if (m_widget) {
            m_widget->SetCaptured(true);
        }
    }
    void ReleaseCapture() override {
        if (m_widget) {
            m_widget->SetCaptured(false);
        }
    }
    bool HasCapture() const override { return m_widget && m_widget->IsCaptured(); }
    void SetCursor(CursorShape shape) override {
        if (m_widget) {
            m_widget->setCursor(ToQtCursor(shape));
        }
    }
    // A document window's sub-window shows the widget's title.
    void SetWindowText(std::string_view text) override {
        if (m_widget) {
            m_widget->setWindowTitle(GbkToQString(text));
        }
    }
    void ShowMaximized() override {
        if (!m_widget) {
            return;
        }
        // Inside a sub-window it is the frame that is maximized, and the widget fills it; with any
        // other parent the widget is simply shown at its present size.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(m_widget->parentWidget())) {
            sub->showMaximized();
        } else if (m_widget->parentWidget() == nullptr) {
            // A document window not yet in the document area: shown as its panes expect, but never put on the
            // desktop as a window of its own; it appears once the area takes it in.
            m_widget->setAttribute(Qt::WA_DontShowOnScreen);
        }
        m_widget->show();
    }
    void Enable(bool enable) override {
        if (m_widget) {
            m_widget->setEnabled(enable);
        }
    }

private:
    QPointer<QtWindowWidget> m_widget;
};

// Turns the actions of a QScrollBar into scroll codes for the bar's owner and shows the range and
// position the owner sets in return. The owner decides the position; the widget only proposes one.
class QtScrollBarHost : public ScrollBarHost {
public:
    QtScrollBarHost(ScrollBar& bar, QWidget* parent, const Rect& rect, bool visible)
        : m_widget(new QScrollBar(
              bar.Orientation() == ScrollBarOrientation::kHorizontal ? Qt::Horizontal : Qt::Vertical,
              parent)) {
        // Without tracking, a drag moves only the slider position and leaves value() alone, which
        // the handlers below rely on.
        m_widget->setTracking(false);
        m_widget->setFocusPolicy(Qt::NoFocus);
        m_widget->setGeometry(ToQRect(rect.Normalized()));
        // The handlers capture the widget as a plain pointer; it is also the sender and context of
        // the connections, so none of them can run after it is gone. The bar is held by reference
        // and must live as long as the widget.
        QScrollBar* widget = m_widget;
        // The bar does not move by itself: each action is reported and the owner sets the new position.
        QObject::connect(widget, &QAbstractSlider::actionTriggered, widget, [&bar, widget](int action) {
            // The vertical codes serve horizontal bars too: a step to the right is reported as
            // SB_LINEDOWN.
            int code = -1;
            switch (action) {
                case QAbstractSlider::SliderSingleStepAdd:
                    code = SB_LINEDOWN;
                    break;
                case QAbstractSlider::SliderSingleStepSub:
                    code = SB_LINEUP;
                    break;
                case QAbstractSlider::SliderPageStepAdd:
                    code = SB_PAGEDOWN;
                    break;
                case QAbstractSlider::SliderPageStepSub:
                    code = SB_PAGEUP;
                    break;
                case QAbstractSlider::SliderToMinimum:
                    code = SB_TOP;
                    break;
                case QAbstractSlider::SliderToMaximum:
                    code = SB_BOTTOM;
                    break;
                // Slider moves end up here and are left to the sliderMoved handler, so a drag is
                // not reported twice.
                default:
                    return;
            }
            // Qt has already moved the slider position and will make it the value after this
            // signal. Putting it back cancels the step: with value 10 and a page of 5, the
            // position 15 returns to 10 before the owner is asked.
            widget->setSliderPosition(widget->value());
            bar.HostScroll(code, 0);
        });
        // The thumb being dragged (the bar does not track: its value stays until the owner sets it).
        QObject::connect(widget, &QAbstractSlider::sliderMoved, widget,
                         [&bar](int position) { bar.HostScroll(SB_THUMBTRACK, position); });
        QObject::connect(widget, &QAbstractSlider::sliderReleased, widget, [&bar, widget]() {
            // The final position goes out before SB_ENDSCROLL, which closes the series of thumb
            // messages.
            bar.HostScroll(SB_THUMBPOSITION, widget->sliderPosition());
            bar.HostScroll(SB_ENDSCROLL, 0);
        });
        m_widget->setVisible(visible);
    }
    ~QtScrollBarHost() override { delete m_widget.data(); }
    QScrollBar* Widget() const { return m_widget.data(); }

    void SetInfo(const ScrollInfo& info) override {
        if (!m_widget) {
            return;
        }
        // Keeps a position set by the owner from coming back to it as another HostScroll.
        const QSignalBlocker block(m_widget);
        const int top = std::max(info.minPos, info.page > 0 ? info.maxPos - info.page + 1 : info.maxPos);
        m_widget->setRange(info.minPos, top);
        m_widget->setPageStep(std::max(1, info.page));
        m_widget->setValue(info.pos);
        if (!m_widget->isSliderDown()) {
            m_widget->setSliderPosition(info.pos);
        }
    }
    Rect GetWindowRect() const override { return m_widget ? FromQRect(m_widget->geometry()) : Rect{}; }
    void MoveWindow(const Rect& rect) override {
        if (m_widget) {
            m_widget->setGeometry(ToQRect(rect.Normalized()));
        }
    }
    void Show(bool show) override {
        if (m_widget) {
            m_widget->setVisible(show);
        }
    }
    bool IsVisible() const override { return m_widget && !m_widget->isHidden(); }
    void Enable(bool enable) override {
        if (m_widget) {
            m_widget->setEnabled(enable);
        }
    }

private:
    QPointer<QScrollBar> m_widget;
};

// ---- QtWindowWidget

QtWindowWidget::QtWindowWidget(Window& window, QWidget* parent, QtFontEngine& fonts)
    : QWidget(parent), m_window(window), m_canvas(*this, fonts) {
    // Qt no longer erases the background, so painting has to cover the whole area of the paint
    // event.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Needed for inputMethodEvent to receive text composed by an input method.
    setAttribute(Qt::WA_InputMethodEnabled);
    // Moves then arrive with no button held as well, which the cursor shape depends on.
    setMouseTracking(true);
    // Without Qt's click focus, which would move the focus before any press handler runs: the press
    // handler gives it, once the window has answered OnMouseActivate. A window that takes the focus stays
    // one Qt may give it to (a document window coming up gives it to its view).
    setFocusPolicy(window.TakesFocusOnClick() ? Qt::TabFocus : Qt::NoFocus);
    // Asked once, at construction: a window that changes its answer later keeps the kind of canvas
    // it got here.
    m_canvas.SetKeepsPixels(window.KeepsPixels());
}

QtWindowWidget::~QtWindowWidget() = default;

// Asking for the state already held does nothing, so OnCaptureChanged comes once for each capture
// given up.
void QtWindowWidget::SetCaptured(bool captured) {
    if (captured == m_captured) {
        return;
    }
    // Recorded before the window is told, so HasCapture is already false inside OnCaptureChanged
    // and releasing again there returns at once.
    m_captured = captured;
    if (captured) {
        grabMouse();
    } else {
        releaseMouse();
        m_window.OnCaptureChanged();
    }
}

// Brings the window's drawing to the screen, then adds the caret on top of it.
void QtWindowWidget::paintEvent(QPaintEvent* event) {
    if (!m_canvas.KeepsPixels()) {
        QPainter painter(this);
        m_canvas.BeginDirect(painter);
        m_window.OnPaint();
        m_canvas.EndDirect();
        return;
    }
    // An empty buffer has never been drawn into and has nothing to replace. Otherwise the whole
    // window is marked here, so that the update below fills the buffer that the new ratio clears
    // to white.
    if (m_canvas.PixelRatio() != devicePixelRatioF() && m_canvas.BufferSize() != Size{0, 0}) {
        // On a screen of another scale factor the buffer starts anew at the new resolution.
        m_window.Invalidate();
    }
    // Pending drawing must reach the buffer before Present copies it, or the screen would show the
    // old contents until the next paint event.
    if (!m_window.GetUpdateRect().IsEmpty()) {
        m_window.UpdateWindow();
    }
    QPainter painter(this);
    m_canvas.Present(painter, event->rect());
    SystemCaret* caret = CurrentCaret();
    if (caret && caret->Owner() == &m_window && caret->IsDrawn()) {
        // XOR with white inverts what lies beneath, so black turns white and the caret shows on
        // either. It is drawn on the widget only, never in the buffer, so repainting its area
        // without it removes it.
        painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        if (m_canvas.PixelRatio() == 1) {
            painter.fillRect(ToQRect(caret->Bounds()), Qt::white);
        } else {
            // Fills exactly the screen pixels that the buffer's drawing of the same rectangle
            // covers, which at a fractional ratio are not those of the plain rectangle.
            painter.fillRect(m_canvas.OnScreen(caret->Bounds()), Qt::white);
        }
    }
}

void QtWindowWidget::resizeEvent(QResizeEvent* event) {
    // The buffer is cleared to white when it takes the new size, so everything has to be drawn
    // again, not just the part that was added.
    m_window.Invalidate();
    m_window.HostResized({event->size().width(), event->size().height()});
}

void QtWindowWidget::focusInEvent(QFocusEvent*) {
    m_window.HostFocusChanged(true);
}

void QtWindowWidget::focusOutEvent(QFocusEvent*) {
    m_window.HostFocusChanged(false);
}

// The key number is offered first, and a window that takes it gets no characters from the same
// press. Keys without a number go straight to the typed bytes.
void QtWindowWidget::keyPressEvent(QKeyEvent* event) {
    const std::optional<KeyNumber> key = KeyNumberFromEvent(*event);
    if (key && m_window.OnKeyDown(*key)) {
        return;
    }
    for (const char byte : TypedBytesFromEvent(*event).bytes) {
        // The bytes of one character come as separate calls. The cast keeps those above 127
        // positive: 0xB0 arrives as 176, not as -80 where char is signed.
        m_window.OnChar(static_cast<unsigned char>(byte));
    }
}

void QtWindowWidget::keyReleaseEvent(QKeyEvent* event) {
    // While a key is held, Qt may send a release before each repeated press; only the real one is
    // reported.
    if (const std::optional<KeyNumber> key = KeyNumberFromEvent(*event); key && !event->isAutoRepeat()) {
        m_window.OnKeyUp(*key);
    }
}

void QtWindowWidget::inputMethodEvent(QInputMethodEvent* event) {
    // Only committed text is passed on; the text still being composed is ignored.
    for (const char byte : TypedBytesFromText(event->commitString()).bytes) {
        m_window.OnChar(static_cast<unsigned char>(byte));
    }
    event->accept();
}

// Returns whether the press should go on to the window. A true answer from OnMouseActivate drops
// the press and leaves the focus alone; otherwise the focus moves here before the press handler
// runs, so that handler already finds it in place.
bool QtWindowWidget::ActivateOnPress() {
    if (m_window.OnMouseActivate()) {
        return false;
    }
    if (m_window.TakesFocusOnClick() && !hasFocus()) {
        setFocus(Qt::MouseFocusReason);
    }
    return true;
}

void QtWindowWidget::mousePressEvent(QMouseEvent* event) {
    if (!ActivateOnPress()) {
        return;
    }
    const Point p = PointOf(*event);
    const unsigned keys = MouseKeys(event->buttons(), event->modifiers());
    // Other buttons have no handler, though pressing them has already activated the window.
    if (event->button() == Qt::LeftButton) {
        m_window.OnLButtonDown(keys, p);
    } else if (event->button() == Qt::RightButton) {
        m_window.OnRButtonDown(keys, p);
    }
}

void QtWindowWidget::mouseReleaseEvent(QMouseEvent* event) {
    const Point p = PointOf(*event);
    // The button just released is no longer among buttons(), so its own flag is missing from keys.
    const unsigned keys = MouseKeys(event->buttons(), event->modifiers());
    if (event->button() == Qt::LeftButton) {
        m_window.OnLButtonUp(keys, p);
    } else if (event->button() == Qt::RightButton) {
        m_window.OnRButtonUp(keys, p);
    }
}

void QtWindowWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    // Qt sends this in place of the second press, so the activation has to be repeated here.
    if (!ActivateOnPress()) {
        return;
    }
    const Point p = PointOf(*event);
    const unsigned keys = MouseKeys(event->buttons(), event->modifiers());
    if (event->button() == Qt::LeftButton) {
        m_window.OnLButtonDblClk(keys, p);
    } else if (event->button() == Qt::RightButton) {
        // No double-click is reported for the right button; its second press counts as an ordinary
        // one.
        m_window.OnRButtonDown(keys, p);
    }
}

void QtWindowWidget::mouseMoveEvent(QMouseEvent* event) {
    const Point p = PointOf(*event);
    // The shape is settled before the move is handled, so a handler that calls SetCursor has the
    // last word until the next move.
    UpdateCursor(p);
    m_window.OnMouseMove(MouseKeys(event->buttons(), event->modifiers()), p);
}

void QtWindowWidget::wheelEvent(QWheelEvent* event) {
    const QPoint angle = event->angleDelta();
    const QPoint pixels = event->pixelDelta();
    const QPoint p = event->position().toPoint();
    // The angle is in eighths of a degree, 120 for a notch of a common wheel; the pixel distance
    // is zero where the device gives none.
    const WheelInput input{{angle.x(), angle.y()}, {pixels.x(), pixels.y()}};
    // Not taken: Qt hands the event on to the parent widget.
    event->setAccepted(
        m_window.OnMouseWheel(MouseKeys(event->buttons(), event->modifiers()), input, {p.x(), p.y()}));
}

// Returning false makes Qt deliver Tab and Shift+Tab to keyPressEvent instead of moving the focus
// to another widget.
bool QtWindowWidget::focusNextPrevChild(bool) {
    // Tab is a key like any other for the program's windows.
    return false;
}

void QtWindowWidget::UpdateCursor(Point p) {
    setCursor(ToQtCursor(m_window.OnSetCursor(p)));
}

// ---- QtWindowFactory

std::unique_ptr<WindowHost> QtWindowFactory::CreateWindowHost(Window& window, Window* parent,
                                                              const Rect& rect, bool visible) {
    QWidget* parentWidget = parent ? WidgetOf(*parent) : nullptr;
    // A null parent asks for a top-level window, but a parent that has no widget is a failure and
    // gives null.
    if (parent && !parentWidget) {
        return nullptr;
    }
    return std::make_unique<QtWindowHost>(window, parentWidget, m_fonts, rect, visible);
}

std::unique_ptr<WindowHost> QtWindowFactory::CreatePopupHost(Window& window, Window*, const Rect& rect,
                                                             bool visible) {
    // The parent is not used: a popup is a top-level widget, so no parent's edges clip it.
    return std::make_unique<QtWindowHost>(window, nullptr, m_fonts, rect, visible,
                                          Qt::ToolTip | Qt::FramelessWindowHint);
}

std::unique_ptr<ComboBoxHost> QtWindowFactory::CreateComboBoxHost(ComboBox& combo, Window& parent,
                                                                  const Rect& rect, int dropHeight) {
    QWidget* parentWidget = WidgetOf(parent);
    if (!parentWidget) {
        return nullptr;
    }
    return CreateQtComboBoxHost(combo, parentWidget, rect, dropHeight);
}

// Finds the innermost of the program's windows at a screen point. A widget of another kind, such
// as a scroll bar, counts as the window that contains it. On null, client is left as it was.
Window* QtWindowFactory::WindowFromPoint(Point screen, Point& client) {
    for (QWidget* w = QApplication::widgetAt(QPoint(screen.x, screen.y)); w != nullptr;
         w = w->parentWidget()) {
        if (auto* own = dynamic_cast<QtWindowWidget*>(w)) {
            const QPoint local = own->mapFromGlobal(QPoint(screen.x, screen.y));
            client = {local.x(), local.y()};
            return &own->CoreWindow();
        }
        // Tested after the cast, so a popup can be found itself, but the search does not go on
        // from a top-level widget to the one that owns it.
        if (w->isWindow()) {
            break;
        }
    }
    return nullptr;
}

std::unique_ptr<ScrollBarHost> QtWindowFactory::CreateScrollBarHost(ScrollBar& bar, Window& parent,
                                                                    const Rect& rect, bool visible) {
    QWidget* parentWidget = WidgetOf(parent);
    if (!parentWidget) {
        return nullptr;
    }
    return std::make_unique<QtScrollBarHost>(bar, parentWidget, rect, visible);
}

int QtWindowFactory::ScrollBarThickness() const {
    // Taken from the current style at each call, so it can change when the style does.
    return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

// Null when the window has no host, when its host is of another kind, or when the widget has been
// deleted.
QtWindowWidget* QtWindowFactory::WidgetOf(const Window& window) {
    auto* host = dynamic_cast<QtWindowHost*>(window.Host());
    return host ? host->Widget() : nullptr;
}

QScrollBar* QtWindowFactory::WidgetOf(const ScrollBar& bar) {
    auto* host = dynamic_cast<QtScrollBarHost*>(bar.Host());
    return host ? host->Widget() : nullptr;
}

// ---- Without Qt's headers

namespace {

// A factory that brings its own font engine. The canvases of the widgets it makes keep references
// to that engine, so the factory has to outlive them.
class OwningQtWindowFactory : public QtWindowFactory {
public:
    OwningQtWindowFactory() : QtWindowFactory(m_ownFonts) {}

private:
    // The base keeps only a reference to it and uses it once construction is complete.
    QtFontEngine m_ownFonts;
};

}  // namespace

// The caller owns the factory and must keep it until the windows made with it are gone.
std::unique_ptr<WindowFactory> CreateQtWindowFactory() {
    return std::make_unique<OwningQtWindowFactory>();
}
