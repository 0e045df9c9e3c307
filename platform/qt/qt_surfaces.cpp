#include "platform/qt/qt_surfaces.h"

#include <QBitmap>
#include <QGlyphRun>
#include <QImage>
#include <QPaintEngine>
#include <QPainterPathStroker>

#include <array>
#include <cmath>
#include <cstring>
#include <optional>

#include "platform/api/paper_drawing.h"
#include "platform/api/raster_ops.h"
#include "platform/qt/qt_convert.h"

namespace {

// The brush as a Qt brush for a vector device, each of its colours passed through `onPaper`.
template <typename OnPaper>
std::optional<QBrush> VectorBrush(const DeviceBrush& brush, OnPaper&& onPaper) {
    const PaperBrush paper = BrushOnPaper(brush, onPaper);
    if (paper.kind == PaperBrush::None) {
        return std::nullopt;
    }
    if (paper.kind == PaperBrush::Solid) {
        return QBrush(ToQColor(paper.color));
    }
    QImage tile(8, 8, QImage::Format_ARGB32);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            const std::optional<ColorRef>& out = paper.tile[static_cast<std::size_t>(y * 8 + x)];
            tile.setPixel(x, y, out ? PixelFromColor(*out) : 0x00000000u);
        }
    }
    QBrush q(tile);
    q.setTransform(QTransform::fromTranslate(paper.origin.x, paper.origin.y));
    return q;
}

// Pixels a path covers (filled, or stroked with the pen), placed by `place`, as a Mono1 mask over `bounds`.
Bitmap Coverage(const QPainterPath& path, const QPen* pen, const QRect& bounds,
                const QTransform& place = {}) {
    QImage image(bounds.size(), QImage::Format_Grayscale8);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.translate(-bounds.topLeft());
        p.setTransform(place, true);
        if (pen) {
            QPen black = *pen;
            black.setColor(Qt::black);
            p.strokePath(path, black);
        } else {
            p.fillPath(path, Qt::black);
        }
    }
    return MonoFromDarkPixels(image);
}

// The pixels a thin solid pen covers along a path that runs along rows and columns only, as parts that do not
// overlap, as the stroke gives them: one open straight line covers from its lower end up to, not including,
// its higher end, whichever way it runs; the closed outline of a rectangle covers its outermost pixel rows
// and columns. Nothing for any other path or pen.
struct AxisStrokePixels {
    std::array<Rect, 4> parts;
    int count = 0;
};

std::optional<AxisStrokePixels> ThinAxisStrokePixels(const DevicePath& path, const DevicePen& pen) {
    if (pen.width > 1 || !PenDashes(pen.style).empty() || pen.style == PenStyle::Null ||
        path.figures.size() != 1) {
        return std::nullopt;
    }
    const PathFigure& figure = path.figures.front();
    for (const PathFigure::Element& element : figure.elements) {
        if (element.kind != PathFigure::Element::Line) {
            return std::nullopt;
        }
    }
    AxisStrokePixels pixels;
    const Point from = figure.start;
    if (!figure.closed && figure.elements.size() == 1) {
        const Point to = figure.elements[0].points[0];
        if (from.y == to.y) {
            pixels.parts[0] = Rect{std::min(from.x, to.x), from.y, std::max(from.x, to.x), from.y + 1};
        } else if (from.x == to.x) {
            pixels.parts[0] = Rect{from.x, std::min(from.y, to.y), from.x + 1, std::max(from.y, to.y)};
        } else {
            return std::nullopt;
        }
        pixels.count = 1;
        return pixels;
    }
    // A rectangle's outline as its four corners, clockwise from the top left.
    if (figure.closed && figure.elements.size() == 3) {
        const Point right = figure.elements[0].points[0];
        const Point corner = figure.elements[1].points[0];
        const Point bottom = figure.elements[2].points[0];
        if (right.y == from.y && corner.x == right.x && bottom.y == corner.y && bottom.x == from.x &&
            right.x > from.x && corner.y > right.y) {
            const int l = from.x;
            const int t = from.y;
            const int r = right.x + 1;
            const int b = corner.y + 1;
            pixels.parts = {Rect{l, t, r, t + 1}, Rect{l, b - 1, r, b}, Rect{l, t + 1, l + 1, b - 1},
                            Rect{r - 1, t + 1, r, b - 1}};
            pixels.count = 4;
            return pixels;
        }
    }
    return std::nullopt;
}

// A thin pen's path at a pixel ratio, in device pixels, as the pixels it covers at 1 lie: through the middle
// of the device pixels, so that a square cap of half a device pixel covers the first and the last pixel drawn
// whole. A line leaves out its end further along its longer axis; a dashed line runs half a device pixel
// earlier, as its dashes begin and end on the pixels' edges.
// Whether a line runs toward lower coordinates along its longer axis.
bool IsBackward(QPointF along) {
    return std::abs(along.x()) >= std::abs(along.y()) ? along.x() < 0 : along.y() < 0;
}

QPainterPath ThinStrokeAtRatio(const DevicePath& path, bool dashed) {
    QPainterPath q;
    const auto middle = [](Point p) { return QPointF(p.x + 0.5, p.y + 0.5); };
    for (const PathFigure& f : path.figures) {
        if (!f.closed && f.elements.size() == 1 && f.elements[0].kind == PathFigure::Element::Line) {
            QPointF from = middle(f.start);
            QPointF to = middle(f.elements[0].points[0]);
            QPointF along = to - from;
            const double length = std::hypot(along.x(), along.y());
            if (length < 1) {
                continue;
            }
            QPointF unit = along / length;
            if (dashed) {
                q.moveTo(from - unit / 2);
                q.lineTo(to - unit / 2);
                continue;
            }
            if (IsBackward(along)) {
                std::swap(from, to);
                unit = -unit;
            }
            q.moveTo(from);
            q.lineTo(to - unit);
            continue;
        }
        q.moveTo(middle(f.start));
        QPointF last = middle(f.start);
        for (std::size_t i = 0; i < f.elements.size(); ++i) {
            const auto& e = f.elements[i];
            if (e.kind != PathFigure::Element::Line) {
                q.cubicTo(middle(e.points[0]), middle(e.points[1]), middle(e.points[2]));
                last = middle(e.points[2]);
                continue;
            }
            QPointF to = middle(e.points[0]);
            if (!f.closed && i + 1 == f.elements.size()) {
                // The last line drops its pixel further along its longer axis: its end, or else its start,
                // which the line before it covers.
                const QPointF along = to - last;
                const double length = std::hypot(along.x(), along.y());
                if (length < 1) {
                    continue;
                }
                if (!IsBackward(along)) {
                    to -= along / length;
                }
            }
            q.lineTo(to);
            last = to;
        }
        if (f.closed) {
            q.closeSubpath();
        }
    }
    return q;
}

class ClipScope {
public:
    ClipScope(QPainter& painter, const SurfaceState& state) : m_painter(painter) {
        m_painter.save();
        if (state.clip) {
            m_painter.setClipRegion(ToQRegion(*state.clip));
        }
    }
    ~ClipScope() { m_painter.restore(); }
    ClipScope(const ClipScope&) = delete;
    ClipScope& operator=(const ClipScope&) = delete;

private:
    QPainter& m_painter;
};

}  // namespace

QPainterPath ToQPainterPath(const DevicePath& path) {
    QPainterPath q;
    q.setFillRule(path.fillMode == FillMode::Winding ? Qt::WindingFill : Qt::OddEvenFill);
    for (const PathFigure& f : path.figures) {
        q.moveTo(f.start.x, f.start.y);
        for (const auto& e : f.elements) {
            if (e.kind == PathFigure::Element::Line) {
                q.lineTo(e.points[0].x, e.points[0].y);
            } else {
                q.cubicTo(e.points[0].x, e.points[0].y, e.points[1].x, e.points[1].y, e.points[2].x,
                          e.points[2].y);
            }
        }
        if (f.closed) {
            q.closeSubpath();
        }
    }
    return q;
}

QPen ToQPen(const DevicePen& pen, const QColor& color) {
    QPen q(color);
    q.setWidth(pen.width);
    if (pen.width <= 1) {
        q.setCosmetic(true);
        q.setCapStyle(Qt::FlatCap);
        q.setJoinStyle(Qt::MiterJoin);
    } else {
        q.setCapStyle(Qt::RoundCap);
        q.setJoinStyle(Qt::RoundJoin);
    }
    if (const std::span<const int> dashes = PenDashes(pen.style); !dashes.empty()) {
        q.setDashPattern(QList<qreal>(dashes.begin(), dashes.end()));
    }
    return q;
}

void QtGlyphBatch::Start(QtFontEngine& fonts, const QtFontEngine::Realized& realized, Point at) {
    font = &realized;
    generation = fonts.Generation();
    raw = realized.raw;
    scaleX = realized.scaleX;
    origin = at;
    indexes.clear();
    positions.clear();
}

void QtGlyphBatch::Add(const DeviceText& text) {
    const double dx = text.origin.x - origin.x;
    const double dy = text.origin.y - origin.y;
    for (std::size_t i = 0; i < text.chars.size(); ++i) {
        indexes.push_back(font->GlyphIndex(text.chars[i]));
        positions.push_back(QPointF((dx + text.positions[i]) / scaleX, dy));
    }
}

void QtGlyphBatch::Draw(QPainter& painter) const {
    QGlyphRun run;
    run.setRawFont(raw);
    run.setGlyphIndexes(indexes);
    run.setPositions(positions);
    painter.save();
    painter.translate(origin.x, origin.y);
    painter.rotate(-escapement / 10.0);
    painter.scale(scaleX, 1);
    painter.setPen(transparent ? QColor(0, 0, 0, 0) : ToQColor(color));
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.drawGlyphRun(QPointF(0, 0), run);
    if (lineWidth > 0) {
        const double thickness = std::max(1.0, raw.lineThickness());
        if (underline) {
            painter.fillRect(QRectF(0, raw.underlinePosition(), lineWidth, thickness), ToQColor(color));
        }
        if (strikeOut) {
            painter.fillRect(QRectF(0, -raw.xHeight() / 2, lineWidth, thickness), ToQColor(color));
        }
    }
    painter.restore();
}

void PaintGlyphRun(QPainter& painter, QtFontEngine& fonts, const DeviceText& text) {
    const QtFontEngine::Realized* r = fonts.Realize(text.font);
    if (!r || text.chars.empty()) {
        return;
    }
    QtGlyphBatch batch;
    batch.Start(fonts, *r, text.origin);
    batch.escapement = text.font.escapement;
    batch.color = text.color;
    batch.Add(text);
    if (text.underline || text.strikeOut) {
        batch.underline = text.underline;
        batch.strikeOut = text.strikeOut;
        batch.lineWidth = (text.positions.back() + r->Advance(text.chars.back())) / r->scaleX;
    }
    batch.Draw(painter);
}

// ---- image surface

namespace {

int PixelCount(int devicePixels, double ratio) {
    return std::max(0, static_cast<int>(std::lround(devicePixels * ratio)));
}

}  // namespace

QtImageSurface::QtImageSurface(QtFontEngine& fonts, int width, int height, int dpi, double ratio)
    : m_fonts(fonts),
      m_size{width, height},
      m_ratio(ratio > 0 ? ratio : 1),
      m_bitmap(PixelCount(width, m_ratio), PixelCount(height, m_ratio), PixelFormat::Rgb32),
      m_dpi(dpi) {}

void QtImageSurface::Resize(int width, int height, double ratio) {
    m_size = {width, height};
    m_ratio = ratio > 0 ? ratio : 1;
    m_bitmap = Bitmap(PixelCount(width, m_ratio), PixelCount(height, m_ratio), PixelFormat::Rgb32);
}

void QtImageSurface::Damage(const Rect& r) {
    if (m_onDamage) {
        m_onDamage(r);
    }
}

const Region* QtImageSurface::PixelClip(const SurfaceState& state, std::optional<Region>& scaled) const {
    if (state.clip == nullptr || m_ratio == 1) {
        return state.clip;
    }
    scaled = state.clip->Transformed(m_ratio, m_ratio, 0, 0);
    return &*scaled;
}

DeviceBrush QtImageSurface::PixelBrush(const DeviceBrush& brush) const {
    DeviceBrush b = brush;
    b.origin = {static_cast<int>(std::lround(brush.origin.x * m_ratio)),
                static_cast<int>(std::lround(brush.origin.y * m_ratio))};
    return b;
}

void QtImageSurface::PatBlt(const Rect& rect, const DeviceBrush& brush, Rop3 rop, const SurfaceState& state) {
    std::optional<Region> scaled;
    RasterPatBlt(m_bitmap, Scaled(rect, m_ratio), PixelBrush(brush), rop, PixelClip(state, scaled));
    Damage(rect);
}

void QtImageSurface::DrawPath(const DevicePath& path, const DevicePen* pen, const DeviceBrush* brush,
                              Rop2 rop, const SurfaceState& state) {
    const QPainterPath q = ToQPainterPath(path);
    const int margin = (pen ? pen->width : 0) + 2;
    QRect area = q.controlPointRect().toAlignedRect().adjusted(-margin, -margin, margin + 1, margin + 1);
    area &= QRect(0, 0, m_size.cx, m_size.cy);
    if (state.clip) {
        area &= ToQRect(state.clip->Bounds());
    }
    if (area.isEmpty()) {
        return;
    }
    std::optional<Region> scaledClip;
    const Region* clip = PixelClip(state, scaledClip);
    const QRect bounds = m_ratio == 1 ? area : ToQRect(Scaled(FromQRect(area), m_ratio).Normalized());
    const Point offset{bounds.left(), bounds.top()};
    // At a ratio the shape is drawn as at 1 made larger: fills and wide pens as their outlines made larger,
    // thin pens through the middle of the device pixels they cover at 1, a device pixel wide.
    // A thin line along a row or a column (the rulers' and the tables' lines) and a rectangle's thin outline
    // (the paper's) are painted straight into their pixels: no mask is stroked for them, nor is a tall one's
    // fill shared out among threads.
    if (brush == nullptr && pen != nullptr && m_ratio == 1) {
        if (const std::optional<AxisStrokePixels> pixels = ThinAxisStrokePixels(path, *pen)) {
            for (int i = 0; i < pixels->count; ++i) {
                RasterFillRect(m_bitmap,
                               Intersect(pixels->parts[static_cast<std::size_t>(i)], FromQRect(area)),
                               PixelFromColor(pen->color), rop, clip);
            }
            Damage(FromQRect(area));
            return;
        }
    }
    const QTransform fillPlace = QTransform::fromScale(m_ratio, m_ratio);
    if (brush) {
        RasterFillCoverage(m_bitmap, Coverage(q, nullptr, bounds, fillPlace), offset, PixelBrush(*brush), rop,
                           clip);
    }
    if (pen) {
        QPen qpen = ToQPen(*pen, Qt::black);
        DeviceBrush ink;
        ink.kind = DeviceBrush::Solid;
        ink.color = pen->color;
        Bitmap covered;
        if (m_ratio == 1) {
            covered = Coverage(q, &qpen, bounds);
        } else if (pen->width <= 1) {
            qpen.setCosmetic(false);
            qpen.setWidth(1);
            const bool dashed = pen->style != PenStyle::Solid && pen->style != PenStyle::InsideFrame;
            if (!dashed) {
                qpen.setCapStyle(Qt::SquareCap);
            }
            covered = Coverage(ThinStrokeAtRatio(path, dashed), &qpen, bounds, fillPlace);
        } else {
            // A wide pen's outline at 1 covers the pixels whose middles it holds: an odd width lies along the
            // middle of the pixels its path runs through, an even one along their edges.
            qpen.setCosmetic(false);
            const double middle = pen->width % 2 == 1 ? 0.5 : 0;
            covered = Coverage(q.translated(middle, middle), &qpen, bounds, fillPlace);
        }
        RasterFillCoverage(m_bitmap, covered, offset, ink, rop, clip);
    }
    Damage(FromQRect(area));
}

void QtImageSurface::DrawText(const DeviceText& text, const SurfaceState& state) {
    if (text.layer == DeviceText::Layer::TextOnly) {
        return;
    }
    std::optional<Region> scaledClip;
    const Region* clip = PixelClip(state, scaledClip);
    if (text.opaque) {
        DeviceBrush bk;
        bk.kind = DeviceBrush::Solid;
        bk.color = text.background;
        RasterPatBlt(m_bitmap, Scaled(text.opaqueRect, m_ratio), bk, PATCOPY, clip);
    }
    QImage image = WrapBitmap(m_bitmap);
    {
        QPainter painter(&image);
        if (clip) {
            painter.setClipRegion(ToQRegion(*clip));
        }
        if (m_ratio != 1) {
            painter.scale(m_ratio, m_ratio);
        }
        PaintGlyphRun(painter, m_fonts, text);
    }
    const TextMetrics tm = m_fonts.GetMetrics(text.font);
    const int reach = text.positions.empty() ? 0 : text.positions.back() + 2 * tm.maxCharWidth + tm.height;
    Damage(Rect{text.origin.x - reach, text.origin.y - reach, text.origin.x + reach, text.origin.y + reach});
}

void QtImageSurface::Blit(const Rect& dest, const Bitmap& source, const Rect& sourceRect,
                          const BlitParams& params, const SurfaceState& state) {
    std::optional<Region> scaledClip;
    BlitParams p = params;
    p.brush = PixelBrush(params.brush);
    RasterBlit(m_bitmap, Scaled(dest, m_ratio), source, sourceRect, p, PixelClip(state, scaledClip));
    Damage(dest.Normalized());
}

// ---- painter surface

QtPainterSurface::QtPainterSurface(QPainter& painter, QtFontEngine& fonts, int dpi, Size size,
                                   QtMaskCache* masks)
    : m_painter(painter), m_fonts(fonts), m_dpi(dpi), m_size(size), m_masks(masks) {}

QtPainterSurface::~QtPainterSurface() {
    Flush();
}

void QtPainterSurface::Flush() {
    if (m_pending.indexes.isEmpty() && m_pendingStroke.isEmpty()) {
        return;
    }
    {
        ClipScope scope(m_painter, SurfaceState{m_pendingClip ? &*m_pendingClip : nullptr});
        if (!m_pendingStroke.isEmpty()) {
            m_painter.setRenderHint(QPainter::Antialiasing, true);
            m_painter.strokePath(m_pendingStroke, ToQPen(m_strokePen, ToQColor(m_strokeColor)));
        } else {
            m_pending.Draw(m_painter);
        }
    }
    m_pending.indexes.clear();
    m_pending.positions.clear();
    m_pendingStroke.clear();
}

void QtPainterSurface::PatBlt(const Rect& rect, const DeviceBrush& brush, Rop3 rop,
                              const SurfaceState& state) {
    Flush();
    const Rect r = rect.Normalized();
    std::optional<QBrush> q;
    if (Rop3UsesPattern(rop)) {
        q = VectorBrush(brush, [&](ColorRef c) { return Rop3OnPaper(rop, c, 0); });
    } else if (const std::optional<ColorRef> c = Rop3OnPaper(rop, 0, 0)) {
        q = QBrush(ToQColor(*c));
    }
    if (!q) {
        return;
    }
    ClipScope scope(m_painter, state);
    m_painter.fillRect(ToQRect(r), *q);
}

void QtPainterSurface::DrawPath(const DevicePath& path, const DevicePen* pen, const DeviceBrush* brush,
                                Rop2 rop, const SurfaceState& state) {
    if (pen && !brush && pen->style == PenStyle::Solid) {
        // Solid strokes alone join the strokes before them in the same pen and clip: each figure stays its
        // own subpath, stroked with its own ends, so the one stroke paints what the separate ones painted.
        const std::optional<ColorRef> c = Rop2OnPaper(rop, pen->color);
        if (!c) {
            return;
        }
        const bool joins = !m_pendingStroke.isEmpty() && m_strokePen == *pen && m_strokeColor == *c &&
                           (state.clip ? m_pendingClip && *m_pendingClip == *state.clip : !m_pendingClip);
        if (!joins) {
            Flush();
            m_strokePen = *pen;
            m_strokeColor = *c;
            m_pendingClip = state.clip ? std::optional<Region>(*state.clip) : std::nullopt;
        }
        m_pendingStroke.addPath(ToQPainterPath(path));
        return;
    }
    Flush();
    const QPainterPath q = ToQPainterPath(path);
    ClipScope scope(m_painter, state);
    m_painter.setRenderHint(QPainter::Antialiasing, true);
    if (brush) {
        if (const auto b = VectorBrush(*brush, [&](ColorRef c) { return Rop2OnPaper(rop, c); })) {
            m_painter.fillPath(q, *b);
        }
    }
    if (pen) {
        if (const std::optional<ColorRef> c = Rop2OnPaper(rop, pen->color)) {
            m_painter.strokePath(q, ToQPen(*pen, ToQColor(*c)));
        }
    }
}

void QtPainterSurface::DrawText(const DeviceText& text, const SurfaceState& state) {
    if (text.chars.empty() && !text.opaque) {
        return;
    }
    const QtFontEngine::Realized* font = m_fonts.Realize(text.font);
    if (text.layer == DeviceText::Layer::TextOnly) {
        // Only a PDF has a text layer: there the characters go unseen (fully transparent).
        if (m_painter.paintEngine() == nullptr || m_painter.paintEngine()->type() != QPaintEngine::Pdf ||
            !font) {
            return;
        }
        Flush();
        ClipScope scope(m_painter, state);
        DeviceText unseen = text;
        unseen.underline = unseen.strikeOut = unseen.opaque = false;
        QtGlyphBatch batch;
        batch.Start(m_fonts, *font, unseen.origin);
        batch.escapement = unseen.font.escapement;
        batch.color = unseen.color;
        batch.Add(unseen);
        batch.transparent = true;
        batch.Draw(m_painter);
        return;
    }
    const bool plain = font && !text.opaque && !text.underline && !text.strikeOut &&
                       text.layer == DeviceText::Layer::InkAndText && text.font.escapement == 0;
    if (plain && m_pendingStroke.isEmpty() && !m_pending.indexes.isEmpty() && font == m_pending.font &&
        m_fonts.Generation() == m_pending.generation && text.color == m_pending.color &&
        (state.clip ? m_pendingClip && *m_pendingClip == *state.clip : !m_pendingClip)) {
        m_pending.Add(text);
        return;
    }
    Flush();
    if (plain) {
        // Started as a batch that the next texts in the same font, colour and clip join.
        m_pending.Start(m_fonts, *font, text.origin);
        m_pending.escapement = 0;
        m_pending.color = text.color;
        m_pendingClip = state.clip ? std::optional<Region>(*state.clip) : std::nullopt;
        m_pending.Add(text);
        return;
    }
    ClipScope scope(m_painter, state);
    if (text.opaque) {
        m_painter.fillRect(ToQRect(text.opaqueRect), ToQColor(text.background));
    }
    if (text.layer == DeviceText::Layer::InkOnly && font) {
        // The glyphs' outlines filled: on a printer's PDF they are shapes, not text.
        QPainterPath ink;
        for (std::size_t i = 0; i < text.chars.size() && i < text.positions.size(); ++i) {
            QTransform place;
            place.scale(font->scaleX, 1);
            ink.addPath(place.map(font->raw.pathForGlyph(font->GlyphIndex(text.chars[i])))
                            .translated(text.positions[i], 0));
        }
        QTransform turn;
        turn.translate(text.origin.x, text.origin.y);
        turn.rotate(-text.font.escapement / 10.0);
        m_painter.fillPath(turn.map(ink), ToQColor(text.color));
        return;
    }
    PaintGlyphRun(m_painter, m_fonts, text);
}

void QtPainterSurface::Blit(const Rect& dest, const Bitmap& source, const Rect& sourceRect,
                            const BlitParams& params, const SurfaceState& state) {
    Flush();
    const Rect s = sourceRect.Normalized();
    if (dest.Width() == 0 || dest.Height() == 0 || s.IsEmpty()) {
        return;
    }
    const bool flipX = (dest.Width() < 0) != (sourceRect.Width() < 0);
    const bool flipY = (dest.Height() < 0) != (sourceRect.Height() < 0);
    if (params.mask && !Rop3UsesSource(params.rop) &&
        (!Rop3UsesPattern(params.rop) || params.brush.kind == DeviceBrush::Solid)) {
        // One colour through the mask: drawn as a stencil in that colour, the same mask kept as one picture.
        const std::optional<ColorRef> colour = Rop3OnPaper(params.rop, params.brush.color, 0);
        if (!colour) {
            return;
        }
        const QPaintEngine* engine = m_painter.paintEngine();
        if (engine != nullptr && engine->type() == QPaintEngine::Pdf) {
            // Qt's PDF device (a printer job) takes the mask as a picture of its colour with transparent
            // surroundings, so that what lies under it stays.
            const QRgb ink = ToQColor(*colour).rgb();
            QImage tinted = m_masks ? m_masks->Tinted(*params.mask, s.Width(), s.Height(), ink)
                                    : QtMaskCache::MakeTinted(*params.mask, s.Width(), s.Height(), ink);
            if (flipX || flipY) {
                tinted = tinted.mirrored(flipX, flipY);
            }
            ClipScope scope(m_painter, state);
            m_painter.drawImage(ToQRect(dest.Normalized()), tinted);
            return;
        }
        QPixmap stencil = m_masks ? m_masks->Stencil(*params.mask, s.Width(), s.Height())
                                  : QtMaskCache::MakeStencil(*params.mask, s.Width(), s.Height());
        if (flipX || flipY) {
            stencil = QBitmap::fromImage(stencil.toImage().mirrored(flipX, flipY), Qt::NoFormatConversion);
        }
        ClipScope scope(m_painter, state);
        m_painter.setPen(ToQColor(*colour));
        m_painter.drawPixmap(ToQRect(dest.Normalized()), stencil);
        return;
    }
    // The source pixels with what the operation leaves on white paper; kept-destination pixels transparent.
    const std::vector<std::uint32_t> pixels = BlitOnPaper(source, sourceRect, params);
    QImage image(s.Width(), s.Height(), QImage::Format_ARGB32);
    for (int y = 0; y < s.Height(); ++y) {
        std::memcpy(image.scanLine(y), pixels.data() + static_cast<std::size_t>(y) * s.Width(),
                    static_cast<std::size_t>(s.Width()) * 4);
    }
    if (flipX || flipY) {
        image = image.mirrored(flipX, flipY);
    }
    ClipScope scope(m_painter, state);
    m_painter.drawImage(ToQRect(dest.Normalized()), image);
}

// ---- stencils

QPixmap QtMaskCache::MakeStencil(const Bitmap& mask, int width, int height) {
    // Set bits are ink: a bitmap's colour-1 (black) pixels, which a painter draws with the pen and a PDF
    // device writes as a stencil; a pixmap of another kind would be converted to opaque black and white.
    QImage image(width, height, QImage::Format_Mono);
    image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    image.fill(0);
    const int rows = std::min(height, mask.Height());
    const int columns = std::min(width, mask.Width());
    const int bytes = (columns + 7) / 8;
    for (int y = 0; y < rows; ++y) {
        const std::uint8_t* from = mask.Row(y);
        uchar* to = image.scanLine(y);
        for (int i = 0; i < bytes; ++i) {
            to[i] = static_cast<uchar>(~from[i]);
        }
        if (columns % 8 != 0) {
            to[bytes - 1] &= static_cast<uchar>(0xFF << (8 - columns % 8));
        }
    }
    return QBitmap::fromImage(std::move(image), Qt::NoFormatConversion);
}

QImage QtMaskCache::MakeTinted(const Bitmap& mask, int width, int height, QRgb colour) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    const QRgb ink = colour | 0xFF000000u;
    const int rows = std::min(height, mask.Height());
    const int columns = std::min(width, mask.Width());
    for (int y = 0; y < rows; ++y) {
        const std::uint8_t* from = mask.Row(y);
        auto* to = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < columns; ++x) {
            if (((from[x >> 3] >> (7 - (x & 7))) & 1) == 0) {
                to[x] = ink;
            }
        }
    }
    return image;
}

QImage QtMaskCache::Tinted(const Bitmap& mask, int width, int height, QRgb colour) {
    const int shape[5] = {width, height, mask.Width(), mask.Height(), static_cast<int>(colour)};
    std::string key(reinterpret_cast<const char*>(shape), sizeof shape);
    key.append(reinterpret_cast<const char*>(mask.Bits().data()), mask.Bits().size());
    if (auto it = m_tinted.find(key); it != m_tinted.end()) {
        return it->second;
    }
    // The picture's own pixels count as well as its key.
    const std::size_t bytes =
        key.size() + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    if (m_bytes + bytes > kLimitBytes) {
        m_stencils.clear();
        m_tinted.clear();
        m_bytes = 0;
    }
    m_bytes += bytes;
    return m_tinted.emplace(std::move(key), MakeTinted(mask, width, height, colour)).first->second;
}

QPixmap QtMaskCache::Stencil(const Bitmap& mask, int width, int height) {
    const int shape[4] = {width, height, mask.Width(), mask.Height()};
    std::string key(reinterpret_cast<const char*>(shape), sizeof shape);
    key.append(reinterpret_cast<const char*>(mask.Bits().data()), mask.Bits().size());
    if (auto it = m_stencils.find(key); it != m_stencils.end()) {
        return it->second;
    }
    if (m_bytes + key.size() > kLimitBytes) {
        m_stencils.clear();
        m_tinted.clear();
        m_bytes = 0;
    }
    m_bytes += key.size();
    return m_stencils.emplace(std::move(key), MakeStencil(mask, width, height)).first->second;
}
