// A window's drawing device: a back buffer of the window's size that device contexts draw into at any time
// (painting, rubber bands, inversion), and that the window's paint event copies to the screen. The buffer
// holds the screen's own pixels: on a screen with a scale factor it has the window's size times the device
// pixel ratio each way, while device contexts, scrolls and mouse points keep the window's own pixels. Each drawing
// call schedules a repaint of what it touched. A window that keeps no pixels (Window::KeepsPixels) has no
// buffer: its device contexts draw with the paint event's painter while it paints, and at other times draw
// nothing and schedule a repaint of the whole window.
#pragma once

#include <QPainter>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <utility>

#include "platform/api/device_context.h"
#include "platform/qt/qt_font_engine.h"
#include "platform/qt/qt_surfaces.h"

class QtWindowCanvas {
public:
    QtWindowCanvas(QWidget& widget, QtFontEngine& fonts);
    // Set once by the widget, from its window, before anything is drawn.
    void SetKeepsPixels(bool keeps) { m_keepsPixels = keeps; }
    bool KeepsPixels() const { return m_keepsPixels; }

    // The buffer follows the window's size, cleared to white when the size changes. A window goes through
    // several sizes while its frame settles, so the buffer takes the new size only when it is next drawn
    // into, shown, scrolled or read.

    // A device context on the window (the text mapping, no clip); several may exist at once.
    std::unique_ptr<DeviceContext> CreateDC();
    // For a window that keeps no pixels: between the two calls, device contexts draw with the painter (the
    // paint event's, on the widget); the contexts go before EndDirect.
    void BeginDirect(QPainter& painter);
    void EndDirect();
    // Copies the buffer's part in the paint event's rectangle to the window.
    void Present(QPainter& painter, const QRect& rect);
    // The buffer's pixels: PixelRatio() times the window's size each way.
    const Bitmap& Pixels();
    double PixelRatio() const { return m_surface.PixelRatio(); }
    // The size of the back buffer as it stands, in the window's pixels (0 x 0 for one never drawn into).
    Size BufferSize() const { return m_surface.PixelSize(); }
    // The rectangle of the window, in its own pixels, that covers the buffer's pixels the rectangle is
    // drawn into (the same rectangle at 1).
    QRectF OnScreen(const Rect& r) const;
    // Moves pixels inside the buffer as ScrollBitmapPixels (window.h) does and returns the uncovered bounds.
    // A distance that is no whole number of the buffer's pixels moves them by the nearest one and returns
    // the whole area; TakeInexactScroll then says so once.
    Rect Scroll(int dx, int dy, const Rect& scroll, const Rect& clip);
    bool TakeInexactScroll() { return std::exchange(m_inexactScroll, false); }

private:
    void TakeWindowSize();

    QPointer<QWidget> m_widget;
    QtFontEngine& m_fonts;
    QtImageSurface m_surface;
    bool m_keepsPixels = true;
    bool m_inexactScroll = false;
    // While a window that keeps no pixels paints.
    std::unique_ptr<QtPainterSurface> m_direct;
    // What its device contexts draw on at other times: nothing that shows.
    std::unique_ptr<QtImageSurface> m_nowhere;
};
