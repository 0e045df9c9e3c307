// The Qt surfaces: an image surface that draws into a 32-bit bitmap with the exact raster operations (the
// off-screen images and the windows' back buffers), and a painter surface for vector devices (PDF files and
// printers) where raster operations that read the page are drawn as their result on white paper.
#pragma once

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <functional>
#include <optional>
#include <string>
#include <unordered_map>

#include "platform/api/surface.h"
#include "platform/qt/qt_font_engine.h"

// The path as a QPainterPath in device pixels.
QPainterPath ToQPainterPath(const DevicePath& path);
// A pen as Qt draws it: cosmetic at one pixel, the dash patterns of the system's pen styles.
QPen ToQPen(const DevicePen& pen, const QColor& color);

// An image surface of width x height device pixels holds `ratio` times as many pixels each way (a window's
// back buffer on a screen with a scale factor): device rectangles and regions are scaled to its pixels with
// their edges rounded, lines and shapes are drawn as they are at 1 made `ratio` times larger (a one-pixel
// rule is `ratio` pixels wide), and text is drawn at the larger size with the glyphs where the device
// pixels place them. Patterns keep their 8 x 8 cells in the image's own pixels.
class QtImageSurface : public Surface {
public:
    QtImageSurface(QtFontEngine& fonts, int width, int height, int dpi, double ratio = 1);

    int DpiX() const override { return m_dpi; }
    int DpiY() const override { return m_dpi; }
    Size PixelSize() const override { return m_size; }
    FontEngine& Fonts() override { return m_fonts; }
    const Bitmap* Pixels() const override { return &m_bitmap; }
    double PixelRatio() const override { return m_ratio; }
    Bitmap& Image() { return m_bitmap; }
    // A new size (device pixels) and ratio: the pixels are cleared to white.
    void Resize(int width, int height, double ratio = 1);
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
    // The clip in the image's pixels; `scaled` holds it when it had to be scaled.
    const Region* PixelClip(const SurfaceState& state, std::optional<Region>& scaled) const;
    DeviceBrush PixelBrush(const DeviceBrush& brush) const;
    QtFontEngine& m_fonts;
    Size m_size;
    double m_ratio;
    Bitmap m_bitmap;
    int m_dpi;
    std::function<void(const Rect&)> m_onDamage;
};

// Glyphs of one realised font and colour drawn as one run from an origin (device pixels), with the
// underline and strike-out of one text when lineWidth (raw font units) is above 0.
struct QtGlyphBatch {
    // The font the glyphs were looked up in, valid while the engine's generation is the one recorded; the
    // drawing uses the batch's own copy of the raw font.
    const QtFontEngine::Realized* font = nullptr;
    std::uint64_t generation = 0;
    QRawFont raw;
    double scaleX = 1;
    Point origin;
    int escapement = 0;
    ColorRef color = 0;
    QList<quint32> indexes;
    QList<QPointF> positions;
    bool underline = false;
    bool strikeOut = false;
    double lineWidth = 0;
    bool transparent = false;  // drawn fully transparent: on a PDF, characters of its text layer only
    // Starts the batch with the font realised for a text; Add then appends texts of that font written
    // along the same baseline direction.
    void Start(QtFontEngine& fonts, const QtFontEngine::Realized& realized, Point at);
    void Add(const DeviceText& text);
    void Draw(QPainter& painter) const;
};

// One-colour masks as stencil pixmaps, the same mask always the same pixmap, so that a vector device that
// keeps each pixmap once (a PDF file) writes a glyph's mask once however often it is drawn.
class QtMaskCache {
public:
    // The stencil of width x height pixels: set where the Mono1 mask has a clear bit, unset elsewhere and
    // beyond the mask.
    QPixmap Stencil(const Bitmap& mask, int width, int height);
    static QPixmap MakeStencil(const Bitmap& mask, int width, int height);
    // The same mask as a picture for Qt's PDF device, which writes a one-bit pixmap as an opaque black and
    // white image rather than as a stencil in the pen's colour: the colour where the mask has a clear bit,
    // fully transparent elsewhere.
    QImage Tinted(const Bitmap& mask, int width, int height, QRgb colour);
    static QImage MakeTinted(const Bitmap& mask, int width, int height, QRgb colour);

private:
    // Mask bytes kept at once; the cache is emptied when it would grow past this.
    static constexpr std::size_t kLimitBytes = 64u << 20;
    std::unordered_map<std::string, QPixmap> m_stencils;
    std::unordered_map<std::string, QImage> m_tinted;
    std::size_t m_bytes = 0;
};

class QtPainterSurface : public Surface {
public:
    // The painter draws in device pixels of the given resolution and page size; masks, when given, outlives
    // the surface and serves every page of one painter.
    QtPainterSurface(QPainter& painter, QtFontEngine& fonts, int dpi, Size size,
                     QtMaskCache* masks = nullptr);
    ~QtPainterSurface() override;
    QtPainterSurface(const QtPainterSurface&) = delete;
    QtPainterSurface& operator=(const QtPainterSurface&) = delete;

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
    void Flush();

    QPainter& m_painter;
    QtFontEngine& m_fonts;
    int m_dpi;
    Size m_size;
    QtMaskCache* m_masks;
    // Upright texts without background or lines are kept here and drawn as one run when a text of another
    // font, colour or clip, another kind of drawing or the end of the surface comes: a device that writes
    // every call (a PDF page) gets one run where the callers drew character by character.
    QtGlyphBatch m_pending;
    // Likewise strokes without fill of one pen and colour, as one path; only one of the two is kept at once.
    QPainterPath m_pendingStroke;
    DevicePen m_strokePen;
    ColorRef m_strokeColor = 0;
    std::optional<Region> m_pendingClip;
};

// Draws a text run with a painter already set to device pixels and clipped.
void PaintGlyphRun(QPainter& painter, QtFontEngine& fonts, const DeviceText& text);
