#include "platform/qt/qt_window_canvas.h"

#include "platform/api/window.h"
#include "platform/qt/qt_convert.h"

QtWindowCanvas::QtWindowCanvas(QWidget& widget, QtFontEngine& fonts)
    : m_widget(&widget),
      m_surface(fonts, 0, 0, std::max(1, widget.logicalDpiX())) {
    m_surface.SetDamageCallback([this](const Rect& r) {
        if (m_widget) {
            m_widget->update(ToQRect(r.Normalized()));
        }
    });
}

std::unique_ptr<DeviceContext> QtWindowCanvas::CreateDC() {
    TakeWindowSize();
    return std::make_unique<DeviceContext>(m_surface);
}

const Bitmap& QtWindowCanvas::Pixels() {
    TakeWindowSize();
    return *m_surface.Pixels();
}

void QtWindowCanvas::TakeWindowSize() {
    if (m_widget &&
        (m_widget->width() != m_surface.PixelSize().cx || m_widget->height() != m_surface.PixelSize().cy)) {
        m_surface.Resize(m_widget->width(), m_widget->height());
    }
}

void QtWindowCanvas::Present(QPainter& painter, const QRect& rect) {
    TakeWindowSize();
    Bitmap& pixels = m_surface.Image();
    const QImage image = WrapBitmap(pixels);
    painter.drawImage(rect, image, rect);
}

Rect QtWindowCanvas::Scroll(int dx, int dy, const Rect& scroll, const Rect& clip) {
    TakeWindowSize();
    const Rect uncovered = ScrollBitmapPixels(m_surface.Image(), dx, dy, scroll, clip);
    if (m_widget) {
        m_widget->update(ToQRect(Intersect(scroll.Normalized(), clip.Normalized())));
    }
    return uncovered;
}
