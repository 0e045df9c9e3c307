// The Qt side of the program's own windows (window.h): a widget per Window that turns Qt's events into the
// window's handler calls and keeps its back buffer, and QScrollBar controls whose user actions come back as
// scroll requests. Nothing here decides anything: the widgets only convert.
#pragma once

#include <QScrollBar>
#include <QWidget>

#include <memory>

#include "platform/api/window.h"
#include "platform/qt/qt_font_engine.h"
#include "platform/qt/qt_window_canvas.h"

class QtWindowWidget : public QWidget {
public:
    QtWindowWidget(Window& window, QWidget* parent, QtFontEngine& fonts);
    ~QtWindowWidget() override;

    Window& CoreWindow() { return m_window; }
    QtWindowCanvas& Canvas() { return m_canvas; }
    // The back buffer as the screen shows it (the caret not drawn).
    const Bitmap& Pixels() { return m_canvas.Pixels(); }
    void SetCaptured(bool captured);
    bool IsCaptured() const { return m_captured; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void UpdateCursor(Point p);
    // A button press asks the window first (Window::OnMouseActivate) and gives the focus it allows; false
    // when the window ate the press.
    bool ActivateOnPress();

    Window& m_window;
    QtWindowCanvas m_canvas;
    bool m_captured = false;
};

class QtWindowFactory : public WindowFactory {
public:
    explicit QtWindowFactory(QtFontEngine& fonts) : m_fonts(fonts) {}

    std::unique_ptr<WindowHost> CreateWindowHost(Window& window, Window* parent, const Rect& rect,
                                                 bool visible) override;
    std::unique_ptr<ScrollBarHost> CreateScrollBarHost(ScrollBar& bar, Window& parent, const Rect& rect,
                                                       bool visible) override;
    int ScrollBarThickness() const override;
    std::unique_ptr<WindowHost> CreatePopupHost(Window& window, Window* owner, const Rect& rect,
                                                bool visible) override;
    Window* WindowFromPoint(Point screen, Point& client) override;
    std::unique_ptr<ComboBoxHost> CreateComboBoxHost(ComboBox& combo, Window& parent, const Rect& rect,
                                                     int dropHeight) override;

    // The widget of a created window (null for none); tests and the main frame place it.
    static QtWindowWidget* WidgetOf(const Window& window);
    static QScrollBar* WidgetOf(const ScrollBar& bar);

private:
    QtFontEngine& m_fonts;
};
