// The Qt surfaces: an image surface that draws into a 32-bit bitmap with the exact raster operations (the
// off-screen images and the windows' back buffers), and a painter surface for vector devices (PDF files and
// printers) where raster operations that read the page are drawn as their result on white paper.
#pragma once

#include <QPainter>
#include <QPainterPath>

#include <functional>

#include "platform/api/surface.h"
#include "platform/qt/qt_font_engine.h"

// The path as a QPainterPath in device pixels.
QPainterPath ToQPainterPath(const DevicePath& path);
// A pen as Qt draws it: cosmetic at one pixel, the dash patterns of the system's pen styles.
QPen ToQPen(const DevicePen& pen, const QColor& color);

class QtImageSurface : public Surface {
public:
    QtImageSurface(QtFontEngine& fonts, int width, int height, int dpi);

    int DpiX() const override { return m_dpi; }
    int DpiY() const override { return m_dpi; }
    Size PixelSize() const override { return {m_bitmap.Width(), m_bitmap.Height()}; }
    FontEngine& Fonts() override { return m_fonts; }
    const Bitmap* Pixels() const override { return &m_bitmap; }
    Bitmap& Image() { return m_bitmap; }
    // A new size: the pixels are cleared to white.
    void Resize(int width, int height);
    // Called with the device rectangle each call may have changed (windows schedule a repaint with it).
    void SetDamageCallback(std::function<void(const Rect&)> callback) { m_onDamage = std::move(callback); }

    void PatBlt(const Rect& rect, const DeviceBrush& brush, Rop3 rop, const SurfaceState& state) override;
    void DrawPath(const DevicePath& path, const DevicePen* pen, const DeviceBrush* brush, Rop2 rop,
                  const SurfaceState& state) override;
    void DrawText(const DeviceText& text, const SurfaceState& state) override;
    void Blit(const Rect& dest, const Bitmap& source, const Rect& sourceRect, const BlitParams& params,
              const SurfaceState& state) override;

private:
    void Damage(const Rect& r);
    QtFontEngine& m_fonts;
    Bitmap m_bitmap;
    int m_dpi;
    std::function<void(const Rect&)> m_onDamage;
};

class QtPainterSurface : public Surface {
public:
    // The painter draws in device pixels of the given resolution and page size.
    QtPainterSurface(QPainter& painter, QtFontEngine& fonts, int dpi, Size size);

    int DpiX() const override { return m_dpi; }
    int DpiY() const override { return m_dpi; }
    Size PixelSize() const override { return m_size; }
    FontEngine& Fonts() override { return m_fonts; }

    void PatBlt(const Rect& rect, const DeviceBrush& brush, Rop3 rop, const SurfaceState& state) override;
    void DrawPath(const DevicePath& path, const DevicePen* pen, const DeviceBrush* brush, Rop2 rop,
                  const SurfaceState& state) override;
    void DrawText(const DeviceText& text, const SurfaceState& state) override;
    void Blit(const Rect& dest, const Bitmap& source, const Rect& sourceRect, const BlitParams& params,
              const SurfaceState& state) override;

private:
    QPainter& m_painter;
    QtFontEngine& m_fonts;
    int m_dpi;
    Size m_size;
};

// Draws a text run with a painter already set to device pixels and clipped.
void PaintGlyphRun(QPainter& painter, QtFontEngine& fonts, const DeviceText& text);
