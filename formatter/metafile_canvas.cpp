/*
 * Turns drawing calls in logical units into pixel calls on a device context. Logical points go
 * through Map: world transform, window to viewport, then placement on the target. Pen, brush,
 * font, position and mapping live in m_state and reach the context when something is drawn, while
 * colours, modes and the clip are set on it directly, so SaveDC and RestoreDC must handle both
 * together. Closed shapes go through Figure, which paints at once or, between BeginPath and
 * EndPath, only adds to the open path. The constructor saves the context's state and the
 * destructor restores it.
 */
#include "formatter/metafile_canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/api/gbk_codec.h"
#include "platform/api/graphics.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Logical units of the metric mapping modes, in millimetres.
double MetricUnitMm(int mode) {
    switch (mode) {
    case 2: return 0.1;
    case 3: return 0.01;
    case 4: return 0.254;
    case 5: return 0.0254;
    case 6: return 25.4 / 1440;
    default: return 0;
    }
}

// NaN and infinities have no integer value and give 0; the clamp to 1e8 keeps other results inside
// a 32-bit int.
int Round(double v) {
    if (!std::isfinite(v)) {
        return 0;
    }
    return static_cast<int>(std::lround(std::clamp(v, -1e8, 1e8)));
}

}  // namespace

// Multiplies the matrices so that this transform acts first: a shift by 10 followed by a scale of
// 2 gives dx = 10 * 2 + 0 = 20, not 10.
Affine Affine::Then(const Affine& after) const {
    Affine r;
    r.m11 = m11 * after.m11 + m12 * after.m21;
    r.m12 = m11 * after.m12 + m12 * after.m22;
    r.m21 = m21 * after.m11 + m22 * after.m21;
    r.m22 = m21 * after.m12 + m22 * after.m22;
    r.dx = dx * after.m11 + dy * after.m21 + after.dx;
    r.dy = dx * after.m12 + dy * after.m22 + after.dy;
    return r;
}

MetafileCanvas::MetafileCanvas(DeviceContext& dc, const Affine& toTarget, double devicePixelsPerMm)
    : m_dc(dc), m_toTarget(toTarget), m_pixelsPerMm(devicePixelsPerMm) {
    // Saved before any attribute changes, so the destructor can put the old ones back. The clip
    // read next becomes the limit for copy-mode clips in SelectClipRects.
    m_baseLevel = m_dc.SaveDC();
    m_baseClip = m_dc.GetClipRgn();
    m_dc.SetBkMode(BkMode::Opaque);
    m_dc.SetBkColor(MakeRgb(255, 255, 255));
    m_dc.SetTextColor(0);
    m_dc.SetROP2(Rop2::CopyPen);
    m_state.brush.brush = Brush::MakeSolid(MakeRgb(255, 255, 255));
    m_state.pen = MetafilePen{PenStyle::Solid, 0, 0};
}

MetafileCanvas::~MetafileCanvas() {
    if (m_inPath) {
        m_dc.AbortPath();
    }
    m_dc.RestoreDC(m_baseLevel);
}

void MetafileCanvas::SetMapMode(int mode) {
    if (!m_fixedViewport && mode >= 1 && mode <= 8) {
        m_state.mapMode = mode;
    }
}
void MetafileCanvas::SetWindowOrg(double x, double y) {
    m_state.winOrgX = x, m_state.winOrgY = y;
}
void MetafileCanvas::SetWindowExt(double cx, double cy) {
    // A zero extent is ignored because Map divides by the window extent.
    if (cx != 0 && cy != 0) {
        m_state.winExtX = cx, m_state.winExtY = cy;
    }
}
void MetafileCanvas::SetViewportOrg(double x, double y) {
    if (!m_fixedViewport) {
        m_state.vpOrgX = x, m_state.vpOrgY = y;
    }
}
void MetafileCanvas::SetViewportExt(double cx, double cy) {
    if (!m_fixedViewport && cx != 0 && cy != 0) {
        m_state.vpExtX = cx, m_state.vpExtY = cy;
    }
}
void MetafileCanvas::ScaleWindowExt(int xNum, int xDenom, int yNum, int yDenom) {
    // A zero denominator would divide by zero here, and a zero numerator would leave an extent of
    // 0 for Map to divide by.
    if (xNum && xDenom && yNum && yDenom) {
        m_state.winExtX = m_state.winExtX * xNum / xDenom;
        m_state.winExtY = m_state.winExtY * yNum / yDenom;
    }
}
void MetafileCanvas::ScaleViewportExt(int xNum, int xDenom, int yNum, int yDenom) {
    if (!m_fixedViewport && xNum && xDenom && yNum && yDenom) {
        m_state.vpExtX = m_state.vpExtX * xNum / xDenom;
        m_state.vpExtY = m_state.vpExtY * yNum / yDenom;
    }
}
void MetafileCanvas::OffsetWindowOrg(double dx, double dy) {
    m_state.winOrgX += dx, m_state.winOrgY += dy;
}
void MetafileCanvas::OffsetViewportOrg(double dx, double dy) {
    if (!m_fixedViewport) {
        m_state.vpOrgX += dx, m_state.vpOrgY += dy;
    }
}
void MetafileCanvas::SetWorldTransform(const Affine& world) {
    m_state.world = world;
}
void MetafileCanvas::ModifyWorldTransform(const Affine& world, int mode) {
    switch (mode) {
    case 1: m_state.world = Affine{}; break;
    // Mode 2 applies the new transform before the current one, mode 3 after it.
    case 2: m_state.world = world.Then(m_state.world); break;
    case 3: m_state.world = m_state.world.Then(world); break;
    case 4: m_state.world = world; break;
    default: break;
    }
}

// Modes 2 to 6 have a fixed scale with y pointing up, 7 and 8 take theirs from the extents, and
// mode 1 only shifts by the origins.
void MetafileCanvas::Map(double x, double y, double& ox, double& oy) const {
    double wx, wy;
    m_state.world.Apply(x, y, wx, wy);
    double sx = 1, sy = 1;
    const int mode = m_state.mapMode;
    if (mode >= 2 && mode <= 6) {
        sx = MetricUnitMm(mode) * m_pixelsPerMm;
        sy = -sx;
    } else if (mode == 7 || mode == 8) {
        sx = m_state.vpExtX / m_state.winExtX;
        sy = m_state.vpExtY / m_state.winExtY;
        // Both axes take the smaller scale but keep their own signs: a window of 100 by 100 on a
        // viewport of 200 by -50 gives 2 and -0.5, which become 0.5 and -0.5.
        if (mode == 7) {
            const double s = std::min(std::fabs(sx), std::fabs(sy));
            sx = std::copysign(s, sx);
            sy = std::copysign(s, sy);
        }
    }
    const double dx = m_state.vpOrgX + (wx - m_state.winOrgX) * sx;
    const double dy = m_state.vpOrgY + (wy - m_state.winOrgY) * sy;
    m_toTarget.Apply(dx, dy, ox, oy);
}

Point MetafileCanvas::ToPixels(double x, double y) const {
    double ox, oy;
    Map(x, y, ox, oy);
    return {Round(ox), Round(oy)};
}

// Subtracting the mapped origin cancels the offsets. Scales of 2 across and 4 down turn a length
// of 10 into (20 + 40) / 2 = 30.
double MetafileCanvas::ScaleLength(double length) const {
    double x0, y0, x1, y1, x2, y2;
    Map(0, 0, x0, y0);
    Map(length, 0, x1, y1);
    Map(0, length, x2, y2);
    return (std::hypot(x1 - x0, y1 - y0) + std::hypot(x2 - x0, y2 - y0)) / 2;
}

double MetafileCanvas::ScaleHeight(double length) const {
    double x0, y0, x2, y2;
    Map(0, 0, x0, y0);
    Map(0, length, x2, y2);
    return std::hypot(x2 - x0, y2 - y0);
}

// Applies only the placement and not Map, since device coordinates already lie past the window and
// viewport mapping.
Rect MetafileCanvas::DeviceRectToPixels(const Rect& r) const {
    double l, t, rr, b;
    m_toTarget.Apply(r.left, r.top, l, t);
    m_toTarget.Apply(r.right, r.bottom, rr, b);
    return Rect{Round(l), Round(t), Round(rr), Round(b)}.Normalized();
}

std::vector<Point> MetafileCanvas::ToPixelList(std::span<const double> xy) const {
    std::vector<Point> points;
    points.reserve(xy.size() / 2);
    for (std::size_t i = 0; i + 1 < xy.size(); i += 2) {
        points.push_back(ToPixels(xy[i], xy[i + 1]));
    }
    return points;
}

// The table grows to the index asked for, and slots skipped on the way stay free. An index of
// kMaxObjects or more is ignored, which bounds the table's memory.
void MetafileCanvas::SetObject(std::size_t index, MetafileObject object) {
    if (index >= kMaxObjects) {
        return;
    }
    if (index >= m_objects.size()) {
        m_objects.resize(index + 1);
    }
    m_objects[index] = std::move(object);
}

// Freed slots are used again before the table grows: with 0 to 2 filled and 1 deleted, the answer
// is 1. SetObject ignores the kMaxObjects a full table gives.
std::size_t MetafileCanvas::FirstFreeObject() const {
    for (std::size_t i = 0; i < m_objects.size(); ++i) {
        if (std::holds_alternative<std::monostate>(m_objects[i])) {
            return i;
        }
    }
    return std::min(m_objects.size(), kMaxObjects);
}

// The object is copied into the state, so deleting or replacing its slot later leaves the
// selection as it is. A free slot or a MetafileOtherObject changes nothing.
void MetafileCanvas::SelectObject(std::size_t index) {
    if (index >= m_objects.size()) {
        return;
    }
    const MetafileObject& object = m_objects[index];
    if (const auto* pen = std::get_if<MetafilePen>(&object)) {
        m_state.pen = *pen;
    } else if (const auto* brush = std::get_if<MetafileBrush>(&object)) {
        m_state.brush = *brush;
    } else if (const auto* font = std::get_if<MetafileFont>(&object)) {
        m_state.font = *font;
    }
}

void MetafileCanvas::SelectStockObject(std::uint32_t stock) {
    const int grays[] = {255, 192, 128, 64, 0};
    if (stock <= 4) {
        m_state.brush.brush = Brush::MakeSolid(MakeRgb(grays[stock], grays[stock], grays[stock]));
    } else if (stock == 5) {
        m_state.brush.brush = Brush::MakeNull();
    } else if (stock == 6 || stock == 7) {
        m_state.pen = MetafilePen{PenStyle::Solid, 0, stock == 6 ? MakeRgb(255, 255, 255) : 0};
    } else if (stock == 8) {
        m_state.pen = MetafilePen{PenStyle::Null, 0, 0};
    } else if (stock >= 10 && stock <= 17) {
        // Without a font in the state, ApplyFont builds its default.
        m_state.font.reset();
    }
}

void MetafileCanvas::DeleteObject(std::size_t index) {
    if (index < m_objects.size()) {
        m_objects[index] = std::monostate{};
    }
}

void MetafileCanvas::SetRop2(int rop) {
    if (rop >= 1 && rop <= 16) {
        m_dc.SetROP2(static_cast<Rop2>(rop));
    }
}

void MetafileCanvas::ApplyPen() {
    const MetafilePen& pen = m_state.pen;
    // A width above 0 becomes at least 1 pixel: at a scale of 0.1, a width of 3 gives 1 and does
    // not round down to the cosmetic 0.
    const int width = pen.width <= 0 ? 0 : std::max(1, Round(ScaleLength(pen.width)));
    m_dc.SelectPen(Pen{pen.style, width, pen.color});
}

void MetafileCanvas::ApplyBrush() {
    m_dc.SelectBrush(m_state.brush.brush);
}

void MetafileCanvas::ApplyFont() {
    FontDesc desc;
    if (m_state.font) {
        desc = m_state.font->desc;
        // The height is scaled without its sign and gets it back below. A nonzero height keeps a
        // size of at least 1, and 0 stays 0.
        const double height = ScaleHeight(std::fabs(static_cast<double>(desc.height)));
        desc.height = desc.height < 0 ? -std::max(1, Round(height)) : std::max(desc.height ? 1 : 0, Round(height));
        desc.width = desc.width ? std::max(1, Round(ScaleLength(std::fabs(static_cast<double>(desc.width))))) : 0;
    } else {
        desc.height = -std::max(1, Round(ScaleHeight(12 * 25.4 / 72 * 100)));
    }
    if (desc.faceName.empty()) {
        desc.faceName = "\xCB\xCE\xCC\xE5";
    }
    FontEngine& fonts = m_dc.GetSurface().Fonts();
    Font font = fonts.CreateFont(desc);
    // When the named face gives no font, the same size is tried once more with the fallback face.
    if (!font) {
        desc.faceName = "\xCB\xCE\xCC\xE5";
        font = fonts.CreateFont(desc);
    }
    m_dc.SelectFont(font);
}

// The build callback only issues outline calls. Outside a metafile path they are gathered in a
// temporary path and painted with the current pen and brush; inside one, nothing is painted or
// selected yet.
template <typename Build>
void MetafileCanvas::Figure(bool fill, Build build) {
    if (m_inPath) {
        build();
        return;
    }
    ApplyPen();
    ApplyBrush();
    m_dc.BeginPath();
    build();
    m_dc.EndPath();
    if (fill) {
        m_dc.StrokeAndFillPath();
    } else {
        m_dc.StrokePath();
    }
}

// The device context moves too, because a line added to an open path starts from its position.
void MetafileCanvas::MoveTo(double x, double y) {
    m_state.curX = x, m_state.curY = y;
    const Point p = ToPixels(x, y);
    m_dc.MoveTo(p.x, p.y);
}

void MetafileCanvas::LineTo(double x, double y) {
    // Mapped before the position is overwritten. Outside a path the context is moved here again,
    // so the line does not depend on where earlier drawing left it.
    const Point from = ToPixels(m_state.curX, m_state.curY);
    const Point to = ToPixels(x, y);
    m_state.curX = x, m_state.curY = y;
    if (m_inPath) {
        m_dc.LineTo(to.x, to.y);
        return;
    }
    ApplyPen();
    m_dc.MoveTo(from.x, from.y);
    m_dc.LineTo(to.x, to.y);
}

void MetafileCanvas::Polyline(std::span<const double> xy, bool fromCurrent) {
    std::vector<Point> points = ToPixelList(xy);
    if (points.empty()) {
        return;
    }
    // The current position becomes the first point and the last logical point the new position.
    // Without fromCurrent the position stays unchanged.
    if (fromCurrent) {
        points.insert(points.begin(), ToPixels(m_state.curX, m_state.curY));
        m_state.curX = xy[xy.size() - 2], m_state.curY = xy[xy.size() - 1];
    }
    if (m_inPath) {
        if (!fromCurrent) {
            m_dc.MoveTo(points[0].x, points[0].y);
        }
        // The first point is left out because the path already stands on it, through the MoveTo
        // above or as the current position.
        m_dc.PolylineTo(std::span<const Point>(points).subspan(1));
        return;
    }
    ApplyPen();
    m_dc.Polyline(points);
}

void MetafileCanvas::Polygon(std::span<const double> xy) {
    const std::vector<Point> points = ToPixelList(xy);
    if (points.size() < 2) {
        return;
    }
    Figure(true, [&] { m_dc.Polygon(points); });
}

void MetafileCanvas::PolyPolygon(std::span<const double> xy, std::span<const std::uint32_t> counts) {
    const std::vector<Point> points = ToPixelList(xy);
    // All the polygons go into one figure, so the fill mode decides how overlapping ones are
    // painted, and an inner outline can cut a hole.
    Figure(true, [&] {
        std::size_t at = 0;
        for (std::uint32_t count : counts) {
            // Comparing with what is left stops at a count that is too large and keeps the index
            // within the points.
            if (count > points.size() - at) {
                break;
            }
            m_dc.Polygon(std::span<const Point>(points).subspan(at, count));
            at += count;
        }
    });
}

void MetafileCanvas::PolyPolyline(std::span<const double> xy, std::span<const std::uint32_t> counts) {
    std::size_t at = 0;
    for (std::uint32_t count : counts) {
        // Counts are in points and xy holds two values for each, hence the halving here and the
        // doubling below.
        if (count > xy.size() / 2 - at) {
            break;
        }
        Polyline(xy.subspan(at * 2, static_cast<std::size_t>(count) * 2), false);
        at += count;
    }
}

void MetafileCanvas::PolyBezier(std::span<const double> xy, bool fromCurrent) {
    std::vector<Point> points = ToPixelList(xy);
    if (points.empty()) {
        return;
    }
    Point start = ToPixels(m_state.curX, m_state.curY);
    if (!fromCurrent) {
        start = points.front();
        points.erase(points.begin());
    }
    // Each curve takes two control points and an end. Of 8 points without fromCurrent, one is the
    // start and 7 remain, cut to 6 for two curves.
    points.resize(points.size() / 3 * 3);
    if (fromCurrent && xy.size() >= 2) {
        m_state.curX = xy[xy.size() - 2], m_state.curY = xy[xy.size() - 1];
    }
    if (m_inPath) {
        if (!fromCurrent) {
            m_dc.MoveTo(start.x, start.y);
        }
        m_dc.PolyBezierTo(points);
        return;
    }
    ApplyPen();
    m_dc.BeginPath();
    m_dc.MoveTo(start.x, start.y);
    m_dc.PolyBezierTo(points);
    m_dc.EndPath();
    m_dc.StrokePath();
}

void MetafileCanvas::Rectangle(double l, double t, double r, double b) {
    const Point a = ToPixels(l, t);
    const Point c = ToPixels(r, b);
    const Point corners[] = {a, {c.x, a.y}, c, {a.x, c.y}};
    Figure(true, [&] { m_dc.Polygon(corners); });
}

void MetafileCanvas::AddArcPoints(std::vector<Point>& points, double l, double t, double r, double b, double a0,
                                  double a1) const {
    const double cx = (l + r) / 2, cy = (t + b) / 2, rx = (r - l) / 2, ry = (b - t) / 2;
    const double sweep = a1 - a0;
    // A full turn takes about 64 segments. A quarter turn gives 16 + 1 = 17 of them and, as both
    // ends are included, 18 points.
    const int steps = std::clamp(static_cast<int>(std::fabs(sweep) / (2 * kPi) * 64) + 1, 2, 256);
    for (int i = 0; i <= steps; ++i) {
        const double a = a0 + sweep * i / steps;
        // The sine is subtracted so that an angle of 90 degrees lands on t and 270 degrees on b.
        points.push_back(ToPixels(cx + rx * std::cos(a), cy - ry * std::sin(a)));
    }
}

void MetafileCanvas::RoundRect(double l, double t, double r, double b, double cx, double cy) {
    // The corner sizes come in as diameters and become radii of at most half a side, so corners
    // cannot overlap: a box 100 wide with cx 150 gets a radius of 50.
    cx = std::min(std::fabs(cx), std::fabs(r - l)) / 2;
    cy = std::min(std::fabs(cy), std::fabs(b - t)) / 2;
    if (l > r) std::swap(l, r);
    if (t > b) std::swap(t, b);
    std::vector<Point> points;
    // The arcs run top right, top left, bottom left, bottom right in one direction, and the
    // polygon joins their ends with the straight sides.
    AddArcPoints(points, r - 2 * cx, t, r, t + 2 * cy, 0, kPi / 2);
    AddArcPoints(points, l, t, l + 2 * cx, t + 2 * cy, kPi / 2, kPi);
    AddArcPoints(points, l, b - 2 * cy, l + 2 * cx, b, kPi, 1.5 * kPi);
    AddArcPoints(points, r - 2 * cx, b - 2 * cy, r, b, 1.5 * kPi, 2 * kPi);
    Figure(true, [&] { m_dc.Polygon(points); });
}

void MetafileCanvas::Ellipse(double l, double t, double r, double b) {
    std::vector<Point> points;
    AddArcPoints(points, l, t, r, b, 0, 2 * kPi);
    Figure(true, [&] { m_dc.Polygon(points); });
}

void MetafileCanvas::Arc(double l, double t, double r, double b, double xs, double ys, double xe, double ye,
                         int kind) {
    const double cx = (l + r) / 2, cy = (t + b) / 2;
    double a0 = std::atan2(cy - ys, xs - cx);
    double a1 = std::atan2(cy - ye, xe - cx);
    // Puts the end past the start: 90 degrees to 0 becomes 90 to 360, and equal angles give the
    // whole ellipse.
    if (a1 <= a0) {
        a1 += 2 * kPi;
    }
    std::vector<Point> points;
    AddArcPoints(points, l, t, r, b, a0, a1);
    if (kind == 0) {
        if (m_inPath) {
            m_dc.MoveTo(points[0].x, points[0].y);
            m_dc.PolylineTo(std::span<const Point>(points).subspan(1));
            return;
        }
        ApplyPen();
        m_dc.Polyline(points);
        return;
    }
    // The centre as a last corner makes the pie; without it the polygon closes from end to start
    // as a chord.
    if (kind == 2) {
        points.push_back(ToPixels(cx, cy));
    }
    Figure(true, [&] { m_dc.Polygon(points); });
}

void MetafileCanvas::BeginPath() {
    // A second begin drops the path under construction and starts afresh.
    if (m_inPath) {
        m_dc.AbortPath();
    }
    m_dc.BeginPath();
    m_inPath = true;
}

void MetafileCanvas::EndPath() {
    if (m_inPath) {
        m_dc.EndPath();
        m_inPath = false;
    }
}

void MetafileCanvas::AbortPath() {
    if (m_inPath) {
        m_dc.AbortPath();
        m_inPath = false;
    }
}

void MetafileCanvas::CloseFigure() {
    if (m_inPath) {
        m_dc.CloseFigure();
    }
}

// A path still open is ended first so that it can be painted; after an earlier EndPath that step
// does nothing.
void MetafileCanvas::FillPath() {
    EndPath();
    ApplyBrush();
    m_dc.FillPath();
}

void MetafileCanvas::StrokePath() {
    EndPath();
    ApplyPen();
    m_dc.StrokePath();
}

void MetafileCanvas::StrokeAndFillPath() {
    EndPath();
    ApplyPen();
    ApplyBrush();
    m_dc.StrokeAndFillPath();
}

Rect MetafileCanvas::ToPixelRect(double l, double t, double r, double b) const {
    const Point a = ToPixels(l, t);
    const Point c = ToPixels(r, b);
    return Rect{a.x, a.y, c.x, c.y}.Normalized();
}

void MetafileCanvas::IntersectClipRect(double l, double t, double r, double b) {
    m_dc.IntersectClipRect(ToPixelRect(l, t, r, b));
}

void MetafileCanvas::ExcludeClipRect(double l, double t, double r, double b) {
    m_dc.ExcludeClipRect(ToPixelRect(l, t, r, b));
}

void MetafileCanvas::SelectClipRects(std::span<const Rect> deviceRects, int mode) {
    std::vector<Rect> rects;
    for (const Rect& r : deviceRects) {
        rects.push_back(DeviceRectToPixels(r));
    }
    // Copying no rectangles undoes the metafile's own clipping and goes back to the clip found by
    // the constructor.
    if (mode == 5 && rects.empty()) {
        m_dc.SelectClipRgn(m_baseClip ? &*m_baseClip : nullptr);
        return;
    }
    Region region;
    // The rectangles are joined first, because applying mode 1 to them one by one would leave only
    // their common part.
    for (const Rect& r : rects) {
        region = region.Combined(Region(r), RegionOp::Or);
    }
    switch (mode) {
    case 1: m_dc.ExtSelectClipRgn(region, RegionOp::And); break;
    case 2: m_dc.ExtSelectClipRgn(region, RegionOp::Or); break;
    case 3: m_dc.ExtSelectClipRgn(region, RegionOp::Xor); break;
    case 4: m_dc.ExtSelectClipRgn(region, RegionOp::Diff); break;
    case 5: {
        // A copy stays inside the picture's own clip.
        const Region limited = m_baseClip ? m_baseClip->Combined(region, RegionOp::And) : region;
        m_dc.SelectClipRgn(&limited);
        break;
    }
    default: break;
    }
}

void MetafileCanvas::SaveDC() {
    if (m_saved.size() >= 1024) {
        return;
    }
    // The entry stores the context's own level, whose numbering also counts the constructor's save
    // and so need not match the depth of m_saved.
    m_state.dcLevel = m_dc.SaveDC();
    m_saved.push_back(m_state);
}

void MetafileCanvas::RestoreDC(int level) {
    // Negative levels count back from the newest state; positive ones name a saved depth (1 the first).
    std::size_t target;
    // With three saved states, -1 gives target 2 and 1 gives target 0; a level outside the stack
    // changes nothing.
    if (level < 0) {
        if (static_cast<std::size_t>(-static_cast<long>(level)) > m_saved.size()) {
            return;
        }
        target = m_saved.size() - static_cast<std::size_t>(-static_cast<long>(level));
    } else {
        if (level == 0 || static_cast<std::size_t>(level) > m_saved.size()) {
            return;
        }
        target = static_cast<std::size_t>(level) - 1;
    }
    // Read before the resize removes the target and the states saved after it. The object table is
    // not part of the state and stays as it is.
    const int dcLevel = m_saved[target].dcLevel;
    m_state = m_saved[target];
    m_saved.resize(target);
    m_dc.RestoreDC(dcLevel);
}

void MetafileCanvas::TextOut(double x, double y, std::u32string_view text, std::span<const double> advances,
                             unsigned options, const Rect* logicalRect) {
    if (text.empty()) {
        return;
    }
    ApplyFont();
    // Bit 1 asks for text at the current position, which is kept here in logical units; the bit is
    // masked out below so that the context uses the point it is given.
    const bool updateCp = m_state.textAlign & 1;
    if (updateCp) {
        x = m_state.curX, y = m_state.curY;
    }
    const Point at = ToPixels(x, y);
    std::vector<int> pixels;
    if (advances.size() >= text.size()) {
        double sum = 0;
        int previous = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            sum += advances[i];
            // Rounding the running sum keeps errors from adding up: advances of 1.4 pixels reach
            // 1.4, 2.8 and 4.2, rounded to 1, 3 and 4, so the steps are 1, 2 and 1.
            const int next = Round(ScaleLength(std::fabs(sum)));
            pixels.push_back(next - previous);
            previous = next;
        }
    }
    m_dc.SetTextAlign(m_state.textAlign & ~1u);
    const Rect rect = logicalRect != nullptr ? ToPixelRect(logicalRect->left, logicalRect->top, logicalRect->right,
                                                            logicalRect->bottom)
                                             : Rect{};
    m_dc.ExtTextOutW(at.x, at.y, options & (ETO_OPAQUE | ETO_CLIPPED), logicalRect ? &rect : nullptr, text, pixels);
    // The position moves only when there is an advance for each character, since the text's width
    // is not measured here.
    if (updateCp && advances.size() >= text.size()) {
        double sum = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            sum += advances[i];
        }
        m_state.curX = x + sum;
    }
}

void MetafileCanvas::TextOutBytes(double x, double y, std::string_view text, std::span<const double> advances,
                                  unsigned options, const Rect* logicalRect) {
    const bool gbk = m_state.font && m_state.font->charset == 134;
    std::u32string chars;
    std::vector<double> perChar;
    for (std::size_t byte = 0; byte < text.size();) {
        // Going through unsigned char makes a byte of 0xE9 code point 0xE9 and not a sign-extended
        // value.
        const GbkChar c = gbk ? DecodeGbkChar(text.substr(byte))
                              : GbkChar{static_cast<char32_t>(static_cast<unsigned char>(text[byte])), 1};
        chars.push_back(c.codePoint);
        double sum = 0;
        // Advances come one per byte, so a two-byte character gets the sum of both: 10 and 10 give
        // 20.
        for (std::size_t k = 0; k < c.byteCount && byte + k < advances.size(); ++k) {
            sum += advances[byte + k];
        }
        perChar.push_back(sum);
        byte += c.byteCount;
    }
    // With fewer advances than bytes the sums would be incomplete, so none are passed on.
    TextOut(x, y, chars, advances.size() >= text.size() ? std::span<const double>(perChar) : std::span<const double>(),
            options, logicalRect);
}

void MetafileCanvas::StretchBitmap(double x, double y, double w, double h, const Bitmap* bitmap, const Rect& source,
                                   Rop3 rop) {
    // Opposite corners are rounded separately, so pictures that share a logical edge meet on the
    // same pixel.
    const Rect dest = ToPixelRect(x, y, x + w, y + h);
    if (bitmap == nullptr) {
        ApplyBrush();
        m_dc.PatBlt(dest.left, dest.top, dest.Width(), dest.Height(), rop);
        return;
    }
    m_dc.DrawBitmap(dest.left, dest.top, dest.Width(), dest.Height(), *bitmap, source.left, source.top,
                    source.Width(), source.Height(), rop);
}
