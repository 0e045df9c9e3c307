/*
 * Gives a window its device contexts, drawing either into a buffer image or, for a window that
 * keeps no pixels, straight through the painter of the paint event in progress. The buffer is
 * matched to the widget's size and scale just before it is drawn into, shown, scrolled or read.
 * What is drawn into it comes back as damage, which becomes a widget update, and Present then
 * copies the buffer out.
 */
#include "platform/qt/qt_window_canvas.h"

#include <cmath>

#include "platform/api/window.h"
#include "platform/qt/qt_convert.h"

// The buffer starts at 0 x 0 and gets its size from TakeWindowSize at its first use; the
// resolution is read only here and is at least 1.
QtWindowCanvas::QtWindowCanvas(QWidget& widget, QtFontEngine& fonts)
    : m_widget(&widget),
      m_fonts(fonts),
      m_surface(fonts, 0, 0, std::max(1, widget.logicalDpiX())) {
    // The callback holds this, so the canvas must stay at the address it was built at.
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
        // What is drawn on such a context is lost, so the whole window is painted again to show
        // the change.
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
    // Ending the surface draws the glyphs and strokes it still holds back, so the painter must
    // still be active.
    m_direct.reset();
}

const Bitmap& QtWindowCanvas::Pixels() {
    TakeWindowSize();
    return *m_surface.Pixels();
}

void QtWindowCanvas::TakeWindowSize() {
    if (!m_widget) {
        return;
    }
    const double ratio = m_widget->devicePixelRatioF();
    if (m_widget->width() != m_surface.PixelSize().cx || m_widget->height() != m_surface.PixelSize().cy ||
        ratio != m_surface.PixelRatio()) {
        m_surface.Resize(m_widget->width(), m_widget->height(), ratio);
    }
}

QRectF QtWindowCanvas::OnScreen(const Rect& r) const {
    const double ratio = m_surface.PixelRatio();
    // At a ratio of 1.25, edges 1 and 3 scale to 1.25 and 3.75 and round to 1 and 4, giving a
    // rectangle from 0.8 to 3.2.
    const Rect pixels = Scaled(r.Normalized(), ratio);
    return QRectF(pixels.left / ratio, pixels.top / ratio, pixels.Width() / ratio, pixels.Height() / ratio);
}

void QtWindowCanvas::Present(QPainter& painter, const QRect& rect) {
    TakeWindowSize();
    Bitmap& pixels = m_surface.Image();
    const QImage image = WrapBitmap(pixels);
    const double ratio = m_surface.PixelRatio();
    if (ratio == 1) {
        painter.drawImage(rect, image, rect);
        return;
    }
    // The image's pixels that cover the rectangle, copied one to one onto the screen's.
    const QRect source = QRect(QPoint(static_cast<int>(std::floor(rect.left() * ratio)),
                                      static_cast<int>(std::floor(rect.top() * ratio))),
                               QPoint(static_cast<int>(std::ceil((rect.right() + 1) * ratio)) - 1,
                                      static_cast<int>(std::ceil((rect.bottom() + 1) * ratio)) - 1)) &
                         image.rect();
    if (source.isEmpty()) {
        return;
    }
    // At 1.25, columns 1 to 2 take the image's pixels 1 to 3 (floor of 1.25, ceiling of 3.75 less
    // 1) and land at 0.8, 2.4 wide.
    const QRectF target(source.left() / ratio, source.top() / ratio, source.width() / ratio,
                        source.height() / ratio);
    painter.drawImage(target, image, source);
}

Rect QtWindowCanvas::Scroll(int dx, int dy, const Rect& scroll, const Rect& clip) {
    if (!m_keepsPixels) {
        const Rect moved = Intersect(scroll.Normalized(), clip.Normalized());
        if (m_widget) {
            m_widget->update(ToQRect(moved));
        }
        // With no buffer to move, the whole overlap counts as uncovered.
        return moved;
    }
    TakeWindowSize();
    const double ratio = m_surface.PixelRatio();
    Rect uncovered;
    if (ratio == 1) {
        uncovered = ScrollBitmapPixels(m_surface.Image(), dx, dy, scroll, clip);
    } else {
        const Size size = m_surface.PixelSize();
        const Rect bounds{0, 0, size.cx, size.cy};
        const Rect source = Intersect(scroll.Normalized(), bounds);
        const Rect limit = Intersect(clip.Normalized(), bounds);
        const double px = dx * ratio;
        const double py = dy * ratio;
        ScrollBitmapPixels(m_surface.Image(), static_cast<int>(std::lround(px)),
                           static_cast<int>(std::lround(py)), Scaled(source, ratio), Scaled(limit, ratio));
        // At 1.25, a dy of 4 is exactly 5 pixels and uncovers only a strip; a dy of 3 is 3.75,
        // moved as 4.
        if (px == std::round(px) && py == std::round(py)) {
            uncovered = ScrollUncoveredRect(dx, dy, source, limit);
        } else {
            // A distance that is no whole number of the image's pixels moves them by the nearest whole
            // number, and all of it is to be drawn again.
            uncovered = Intersect(source, limit);
            m_inexactScroll = true;
        }
    }
    // The pixels were moved in the image directly, past the damage callback, so the repaint is
    // asked for here.
    if (m_widget) {
        m_widget->update(ToQRect(Intersect(scroll.Normalized(), clip.Normalized())));
    }
    return uncovered;
}
