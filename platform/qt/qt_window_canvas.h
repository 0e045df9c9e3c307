// A window's drawing device: a back buffer of the window's size that device contexts draw into at any time
// (painting, rubber bands, inversion), and that the window's paint event copies to the screen. Each drawing
// call schedules a repaint of what it touched.
#pragma once

#include <QPainter>
#include <QPointer>
#include <QWidget>

#include <memory>

#include "platform/api/device_context.h"
#include "platform/qt/qt_font_engine.h"
#include "platform/qt/qt_surfaces.h"

class QtWindowCanvas {
public:
    QtWindowCanvas(QWidget& widget, QtFontEngine& fonts);

    // The buffer follows the window's size, cleared to white when the size changes. A window goes through
    // several sizes while its frame settles, so the buffer takes the new size only when it is next drawn
    // into, shown, scrolled or read.

    // A device context on the window (the text mapping, no clip); several may exist at once.
    std::unique_ptr<DeviceContext> CreateDC();
    // Copies the buffer's part in the paint event's rectangle to the window.
    void Present(QPainter& painter, const QRect& rect);
    const Bitmap& Pixels();
    // Moves pixels inside the buffer as ScrollBitmapPixels (window.h) does and returns the uncovered bounds.
    Rect Scroll(int dx, int dy, const Rect& scroll, const Rect& clip);

private:
    void TakeWindowSize();

    QPointer<QWidget> m_widget;
    QtImageSurface m_surface;
};
