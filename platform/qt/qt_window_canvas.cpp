#include "platform/qt/qt_window_canvas.h"

#include "platform/api/window.h"
#include "platform/qt/qt_convert.h"

QtWindowCanvas::QtWindowCanvas(QWidget& widget, QtFontEngine& fonts)
    : m_widget(&widget),
      m_fonts(fonts),
      m_surface(fonts, 0, 0, std::max(1, widget.logicalDpiX())) {
    m_surface.SetDamageCallback([this](const Rect& r) {
        if (m_widget) {
            m_widget->update(ToQRect(r.Normalized()));
        }
    });
}

std::unique_ptr<DeviceContext> QtWindowCanvas::CreateDC() {
    if (!m_keepsPixels) {
        if (m_direct) {
            return std::make_unique<DeviceContext>(*m_direct);
        }
        if (m_widget) {
            m_widget->update();
        }
        if (!m_nowhere) {
            m_nowhere = std::make_unique<QtImageSurface>(m_fonts, 1, 1, m_surface.DpiX());
        }
        return std::make_unique<DeviceContext>(*m_nowhere);
    }
    TakeWindowSize();
    return std::make_unique<DeviceContext>(m_surface);
}

void QtWindowCanvas::BeginDirect(QPainter& painter) {
    const Size size = m_widget ? Size{m_widget->width(), m_widget->height()} : Size{0, 0};
    m_direct = std::make_unique<QtPainterSurface>(painter, m_fonts, m_surface.DpiX(), size);
}

void QtWindowCanvas::EndDirect() {
    m_direct.reset();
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
    if (!m_keepsPixels) {
        const Rect moved = Intersect(scroll.Normalized(), clip.Normalized());
        if (m_widget) {
            m_widget->update(ToQRect(moved));
        }
        return moved;
    }
    TakeWindowSize();
    const Rect uncovered = ScrollBitmapPixels(m_surface.Image(), dx, dy, scroll, clip);
    if (m_widget) {
        m_widget->update(ToQRect(Intersect(scroll.Normalized(), clip.Normalized())));
    }
    return uncovered;
}
