/*
 * Turns logical drawing calls into device-pixel requests on a Surface. Coordinates pass through
 * the origins and extents in m_state, and pens, brushes and fonts are resolved to device form at
 * the moment of drawing. Shapes are built as a DevicePath, which is drawn at once or, between
 * BeginPath and EndPath, gathered in m_path until a stroke or fill call consumes it. Clip regions
 * are held in device pixels, so a later mapping change does not move them. SaveDC copies m_state
 * alone: the path being gathered is not part of what RestoreDC brings back.
 */
#include "platform/api/device_context.h"

#include <cmath>
#include <cstdlib>
#include <utility>

#include "platform/api/gbk_codec.h"

namespace {

// Window extent per inch of the metric and English modes (the viewport extent is the device resolution).
int UnitsPerInch(MapMode mode) {
    switch (mode) {
        case MapMode::LoMetric:
        case MapMode::Isotropic:
            return 254;
        case MapMode::HiMetric:
            return 2540;
        case MapMode::LoEnglish:
            return 100;
        case MapMode::HiEnglish:
            return 1000;
        case MapMode::Twips:
            return 1440;
        default:
            return 0;
    }
}

Rect NormalizedDeviceRect(const DeviceContext& dc, const Rect& logical) {
    return dc.LPtoDP(logical).Normalized();
}

}  // namespace

Rop3 Rop3FromRop2(Rop2 rop) {
    // Rop2's truth table over (pen, destination) becomes the ternary table over (pattern, source,
    // destination) with the source ignored.
    const unsigned table2 = static_cast<unsigned>(rop) - 1;
    unsigned table3 = 0;
    for (unsigned i = 0; i < 8; ++i) {
        const unsigned p = (i >> 2) & 1;
        const unsigned d = i & 1;
        // For a rop of 13, table2 is 12 (binary 1100), which holds for p = 1 with either d, so
        // table3 becomes 0xF0 and the result 0xF00000. Bits 16 to 23 are where Win32 raster codes
        // carry the table.
        if ((table2 >> (p * 2 + d)) & 1) {
            table3 |= 1u << i;
        }
    }
    return table3 << 16;
}

// Works in 64 bits and rounds halves away from zero: the magnitudes are divided after adding half
// of |c|, then the sign goes back on. MulDiv(5, 1, 2) is 3 and MulDiv(-5, 1, 2) is -3, so mirrored
// coordinates round alike. A zero c gives 0; otherwise the quotient must fit an int.
int MulDiv(int a, int b, int c) {
    if (c == 0) {
        return 0;
    }
    const long long n = static_cast<long long>(a) * b;
    const long long half = std::llabs(static_cast<long long>(c)) / 2;
    const bool negative = (n < 0) != (c < 0);
    const long long q = (std::llabs(n) + half) / std::llabs(static_cast<long long>(c));
    return static_cast<int>(negative ? -q : q);
}

// Bit 0x80 is the leftmost pixel, as in MakePattern. The forward diagonal moves one pixel right
// per row (0x80, 0x40, 0x20), the backward one starts at the right edge (0x01, 0x02, 0x04), and
// the crossed styles combine two sets of lines.
std::array<std::uint8_t, 8> HatchRows(HatchStyle style) {
    std::array<std::uint8_t, 8> rows{};
    for (int r = 0; r < 8; ++r) {
        std::uint8_t bits = 0;
        const bool horizontal = style == HatchStyle::Horizontal || style == HatchStyle::Cross;
        const bool vertical = style == HatchStyle::Vertical || style == HatchStyle::Cross;
        const bool forward = style == HatchStyle::FDiagonal || style == HatchStyle::DiagCross;
        const bool backward = style == HatchStyle::BDiagonal || style == HatchStyle::DiagCross;
        if (horizontal && r == 0)
            bits |= 0xFF;
        if (vertical)
            bits |= 0x80;
        if (forward)
            bits |= static_cast<std::uint8_t>(0x80 >> r);
        if (backward)
            bits |= static_cast<std::uint8_t>(0x01 << r);
        rows[static_cast<std::size_t>(r)] = bits;
    }
    return rows;
}

Brush Brush::MakePattern(const Bitmap& bitmap) {
    std::array<std::uint8_t, 8> rows{};
    for (int y = 0; y < 8; ++y) {
        std::uint8_t bits = 0;
        for (int x = 0; x < 8; ++x) {
            const ColorRef c = bitmap.GetPixel(x, y);
            // A pixel is bright when its channels average at least 128: (255, 128, 0) sums to 383
            // and leaves the bit clear, (255, 129, 0) reaches 384 and sets it. ResolveBrush relies
            // on set bits being the bright ones.
            if (RedOf(c) + GreenOf(c) + BlueOf(c) >= 3 * 128) {
                bits |= static_cast<std::uint8_t>(0x80 >> x);
            }
        }
        rows[static_cast<std::size_t>(y)] = bits;
    }
    return MakePattern(rows);
}

DeviceContext::DeviceContext(Surface& surface) : m_surface(&surface) {}
// m_surface is read out of m_owned, so the class must declare m_owned first: members initialize in
// declaration order.
DeviceContext::DeviceContext(std::unique_ptr<Surface> surface)
    : m_owned(std::move(surface)), m_surface(m_owned.get()) {}
DeviceContext::~DeviceContext() = default;

int DeviceContext::GetDeviceCaps(DeviceCap cap) const {
    switch (cap) {
        case DeviceCap::LogPixelsX:
            return m_surface->DpiX();
        case DeviceCap::LogPixelsY:
            return m_surface->DpiY();
        case DeviceCap::HorzRes:
            return m_surface->PixelSize().cx;
        case DeviceCap::VertRes:
            return m_surface->PixelSize().cy;
        case DeviceCap::HorzSize:
            // Millimetres at 25.4 to the inch, both factors scaled by ten to stay in integers: 960
            // pixels at 96 dpi give 960 * 254 / 960 = 254.
            return MulDiv(m_surface->PixelSize().cx, 254, m_surface->DpiX() * 10);
        case DeviceCap::VertSize:
            return MulDiv(m_surface->PixelSize().cy, 254, m_surface->DpiY() * 10);
    }
    return 0;
}

// ---- mapping

MapMode DeviceContext::SetMapMode(MapMode mode) {
    const MapMode old = m_state.mapMode;
    m_state.mapMode = mode;
    // Only the extents follow the mode; the origins stay. Anisotropic keeps the extents in force,
    // and the fixed modes pair the units of an inch with its pixels: LoMetric at 96 dpi has 254
    // against 96. The negative y extent makes logical y grow upwards. Isotropic starts out as
    // LoMetric.
    if (mode == MapMode::Text) {
        m_state.windowExt = {1, 1};
        m_state.viewportExt = {1, 1};
    } else if (mode != MapMode::Anisotropic) {
        const int units = UnitsPerInch(mode);
        m_state.windowExt = {units, units};
        m_state.viewportExt = {m_surface->DpiX(), -m_surface->DpiY()};
    }
    return old;
}

Point DeviceContext::SetWindowOrg(int x, int y) {
    return std::exchange(m_state.windowOrg, Point{x, y});
}

Point DeviceContext::OffsetWindowOrg(int dx, int dy) {
    const Point old = m_state.windowOrg;
    return std::exchange(m_state.windowOrg, Point{old.x + dx, old.y + dy});
}

Point DeviceContext::SetViewportOrg(int x, int y) {
    return std::exchange(m_state.viewportOrg, Point{x, y});
}

Point DeviceContext::OffsetViewportOrg(int dx, int dy) {
    const Point old = m_state.viewportOrg;
    return std::exchange(m_state.viewportOrg, Point{old.x + dx, old.y + dy});
}

// `extent` is one of the two extents in m_state. Zero is refused because AdjustIsotropic and the
// conversions divide by these values. On refusal nothing has changed.
bool DeviceContext::SetExtent(Size& extent, int cx, int cy) {
    if ((m_state.mapMode != MapMode::Anisotropic && m_state.mapMode != MapMode::Isotropic) || cx == 0 ||
        cy == 0) {
        return false;
    }
    extent = {cx, cy};
    AdjustIsotropic();
    return true;
}

bool DeviceContext::SetWindowExt(int cx, int cy) {
    return SetExtent(m_state.windowExt, cx, cy);
}
bool DeviceContext::SetViewportExt(int cx, int cy) {
    return SetExtent(m_state.viewportExt, cx, cy);
}

bool DeviceContext::ScaleViewportExt(int xNum, int xDenom, int yNum, int yDenom) {
    if (xDenom == 0 || yDenom == 0) {
        return false;
    }
    const Size e = m_state.viewportExt;
    return SetViewportExt(static_cast<int>(static_cast<long long>(e.cx) * xNum / xDenom),
                          static_cast<int>(static_cast<long long>(e.cy) * yNum / yDenom));
}

// In the isotropic mode one logical unit is as long in x as in y: the viewport extent that would give the
// larger scale is shrunk, keeping its sign.
void DeviceContext::AdjustIsotropic() {
    if (m_state.mapMode != MapMode::Isotropic) {
        return;
    }
    Size& w = m_state.windowExt;
    Size& v = m_state.viewportExt;
    const double sx = std::abs(static_cast<double>(v.cx) / w.cx);
    const double sy = std::abs(static_cast<double>(v.cy) / w.cy);
    // A 100 x 100 window with a 300 x 200 viewport has sx = 3 and sy = 2, so the viewport becomes
    // 200 x 200. The shrunk value replaces the one asked for, so set the window extent first: a
    // viewport cut down against an older window does not grow back.
    if (sx > sy) {
        const int cx = MulDiv(std::abs(w.cx), std::abs(v.cy), std::abs(w.cy));
        v.cx = v.cx < 0 ? -cx : cx;
    } else if (sy > sx) {
        const int cy = MulDiv(std::abs(w.cy), std::abs(v.cx), std::abs(w.cx));
        v.cy = v.cy < 0 ? -cy : cy;
    }
}

// In LoMetric at 96 dpi with zero origins, y = -254 gives -254 * -96 / 254 = 96, one inch down.
// Several logical units can share a pixel, so a round trip through DPtoLP may lose some: x = 1
// becomes pixel 0 and comes back as 0.
Point DeviceContext::LPtoDP(Point p) const {
    const State& s = m_state;
    return {MulDiv(p.x - s.windowOrg.x, s.viewportExt.cx, s.windowExt.cx) + s.viewportOrg.x,
            MulDiv(p.y - s.windowOrg.y, s.viewportExt.cy, s.windowExt.cy) + s.viewportOrg.y};
}

Point DeviceContext::DPtoLP(Point p) const {
    const State& s = m_state;
    return {MulDiv(p.x - s.viewportOrg.x, s.windowExt.cx, s.viewportExt.cx) + s.windowOrg.x,
            MulDiv(p.y - s.viewportOrg.y, s.windowExt.cy, s.viewportExt.cy) + s.windowOrg.y};
}

// The corners are not sorted, so a flip by the mapping survives as left > right or top > bottom.
// StretchBlt and DrawBitmap pass that on to the surface; fills, shapes and clips normalize it.
Rect DeviceContext::LPtoDP(const Rect& r) const {
    const Point a = LPtoDP(Point{r.left, r.top});
    const Point b = LPtoDP(Point{r.right, r.bottom});
    return {a.x, a.y, b.x, b.y};
}

Rect DeviceContext::DPtoLP(const Rect& r) const {
    const Point a = DPtoLP(Point{r.left, r.top});
    const Point b = DPtoLP(Point{r.right, r.bottom});
    return {a.x, a.y, b.x, b.y};
}

// A length has no position, so the origins play no part, and absolute extents keep the input's
// sign even where y runs upwards.
Size DeviceContext::LPtoDPSize(Size sz) const {
    const State& s = m_state;
    return {MulDiv(sz.cx, std::abs(s.viewportExt.cx), std::abs(s.windowExt.cx)),
            MulDiv(sz.cy, std::abs(s.viewportExt.cy), std::abs(s.windowExt.cy))};
}

Size DeviceContext::DPtoLPSize(Size sz) const {
    const State& s = m_state;
    return {MulDiv(sz.cx, std::abs(s.windowExt.cx), std::abs(s.viewportExt.cx)),
            MulDiv(sz.cy, std::abs(s.windowExt.cy), std::abs(s.viewportExt.cy))};
}

void DeviceContext::LPtoDP(std::span<Point> points) const {
    for (Point& p : points) {
        p = LPtoDP(p);
    }
}

// ---- state stack

int DeviceContext::SaveDC() {
    m_saved.push_back(m_state);
    return static_cast<int>(m_saved.size());
}

bool DeviceContext::RestoreDC(int level) {
    const int depth = static_cast<int>(m_saved.size());
    // Positive levels count from the oldest save, negative ones from the latest. With three states
    // saved, -1 gives 3 - 1 + 1 = 3, the latest, and 1 the oldest. The state restored and those
    // above it are then dropped, so its level is used up.
    const int target = level < 0 ? depth + level + 1 : level;
    if (level == 0 || target < 1 || target > depth) {
        return false;
    }
    m_state = m_saved[static_cast<std::size_t>(target - 1)];
    m_saved.resize(static_cast<std::size_t>(target - 1));
    return true;
}

// ---- clipping

void DeviceContext::SelectClipRgn(const Region* region) {
    if (region == nullptr) {
        m_state.clip.reset();
    } else {
        m_state.clip = *region;
    }
}

// The region is in device pixels. Without a clip the combination starts from the whole surface, so
// that Diff has something to cut from.
void DeviceContext::ExtSelectClipRgn(const Region& region, RegionOp op) {
    if (op == RegionOp::Copy) {
        m_state.clip = region;
        return;
    }
    const Size size = m_surface->PixelSize();
    const Region current = m_state.clip ? *m_state.clip : Region(Rect{0, 0, size.cx, size.cy});
    m_state.clip = current.Combined(region, op);
}

void DeviceContext::IntersectClipRect(const Rect& logical) {
    ExtSelectClipRgn(Region(NormalizedDeviceRect(*this, logical)), RegionOp::And);
}

void DeviceContext::ExcludeClipRect(const Rect& logical) {
    ExtSelectClipRgn(Region(NormalizedDeviceRect(*this, logical)), RegionOp::Diff);
}

Rect DeviceContext::GetClipBox() const {
    const Size size = m_surface->PixelSize();
    const Rect device = m_state.clip ? m_state.clip->Bounds() : Rect{0, 0, size.cx, size.cy};
    return DPtoLP(device).Normalized();
}

// ---- objects and attributes

Pen DeviceContext::SelectPen(const Pen& pen) {
    // Like the setters below, this returns the previous value for the caller to put back later.
    // Pen widths and font heights stay logical here; ResolvePen and GetDeviceFont scale them at
    // each draw, so a mapping change made after selecting still counts.
    return std::exchange(m_state.pen, pen);
}
Brush DeviceContext::SelectBrush(const Brush& brush) {
    return std::exchange(m_state.brush, brush);
}
Font DeviceContext::SelectFont(const Font& font) {
    return std::exchange(m_state.font, font);
}
ColorRef DeviceContext::SetTextColor(ColorRef c) {
    return std::exchange(m_state.textColor, c);
}
ColorRef DeviceContext::SetBkColor(ColorRef c) {
    return std::exchange(m_state.bkColor, c);
}
BkMode DeviceContext::SetBkMode(BkMode mode) {
    return std::exchange(m_state.bkMode, mode);
}
Rop2 DeviceContext::SetROP2(Rop2 rop) {
    return std::exchange(m_state.rop2, rop);
}
FillMode DeviceContext::SetPolyFillMode(FillMode mode) {
    return std::exchange(m_state.fillMode, mode);
}
Point DeviceContext::SetBrushOrg(int x, int y) {
    return std::exchange(m_state.brushOrg, Point{x, y});
}
unsigned DeviceContext::SetTextAlign(unsigned flags) {
    return std::exchange(m_state.textAlign, flags);
}
int DeviceContext::SetTextCharacterExtra(int extra) {
    return std::exchange(m_state.charExtra, extra);
}

DeviceBrush DeviceContext::ResolveBrush(const Brush& brush) const {
    DeviceBrush out;
    out.origin = m_state.brushOrg;
    switch (brush.kind) {
        case Brush::Null:
            out.kind = DeviceBrush::Null;
            break;
        case Brush::Solid:
            out.kind = DeviceBrush::Solid;
            out.color = brush.color;
            break;
        case Brush::Hatch:
            out.kind = DeviceBrush::Pattern;
            out.rows = HatchRows(brush.hatch);
            out.color = brush.color;
            out.background = m_state.bkColor;
            out.transparentBackground = m_state.bkMode == BkMode::Transparent;
            break;
        case Brush::Pattern:
            out.kind = DeviceBrush::Pattern;
            for (std::size_t i = 0; i < 8; ++i) {
                // MakePattern sets bits for bright pixels, while a set bit here stands for
                // `color`. Inverting gives dark pixels the text colour and bright ones the
                // background colour: a stored row 0xF0 goes out as 0x0F.
                out.rows[i] = static_cast<std::uint8_t>(~brush.rows[i]);
            }
            out.color = m_state.textColor;
            out.background = m_state.bkColor;
            break;
    }
    return out;
}

std::optional<DevicePen> DeviceContext::ResolvePen() const {
    const Pen& pen = m_state.pen;
    if (pen.style == PenStyle::Null) {
        return std::nullopt;
    }
    // The width follows the horizontal scale alone and never falls under one pixel, so a width of
    // 0 is a hairline. Width 5 in LoMetric at 96 dpi is 5 * 96 / 254 = 1.9, drawn 2 pixels wide.
    const int width = std::abs(MulDiv(pen.width, m_state.viewportExt.cx, m_state.windowExt.cx));
    return DevicePen{pen.style, std::max(1, width), pen.color};
}

// ---- lines and shapes

Point DeviceContext::MoveTo(int x, int y) {
    const Point old = m_state.currentPos;
    m_state.currentPos = {x, y};
    if (m_inPath) {
        PathFigure figure;
        figure.start = LPtoDP(m_state.currentPos);
        m_path.figures.push_back(std::move(figure));
    }
    return old;
}

void DeviceContext::AddLine(Point deviceTo) {
    if (m_path.figures.empty() || m_path.figures.back().closed) {
        PathFigure figure;
        figure.start = LPtoDP(m_state.currentPos);
        m_path.figures.push_back(std::move(figure));
    }
    PathFigure::Element e;
    e.kind = PathFigure::Element::Line;
    e.points[0] = deviceTo;
    m_path.figures.back().elements.push_back(e);
}

void DeviceContext::LineTo(int x, int y) {
    const Point from = LPtoDP(m_state.currentPos);
    const Point to = LPtoDP(Point{x, y});
    m_state.currentPos = {x, y};
    if (m_inPath) {
        AddLine(to);
        return;
    }
    DevicePath path;
    PathFigure figure;
    figure.start = from;
    PathFigure::Element e;
    e.points[0] = to;
    figure.elements.push_back(e);
    path.figures.push_back(std::move(figure));
    DrawDevicePath(std::move(path), true, false);
}

// Neither reads nor moves the current position. In a path it becomes a separate figure, where
// PolylineTo extends the open one.
void DeviceContext::Polyline(std::span<const Point> points) {
    if (points.size() < 2) {
        return;
    }
    DevicePath path;
    PathFigure figure;
    figure.start = LPtoDP(points[0]);
    for (std::size_t i = 1; i < points.size(); ++i) {
        PathFigure::Element e;
        e.points[0] = LPtoDP(points[i]);
        figure.elements.push_back(e);
    }
    path.figures.push_back(std::move(figure));
    Emit(std::move(path), true, false);
}

void DeviceContext::PolylineTo(std::span<const Point> points) {
    for (const Point& p : points) {
        LineTo(p.x, p.y);
    }
}

void DeviceContext::PolyBezierTo(std::span<const Point> points) {
    DevicePath single;
    DevicePath& path = m_inPath ? m_path : single;
    if (!m_inPath || path.figures.empty() || path.figures.back().closed) {
        PathFigure figure;
        figure.start = LPtoDP(m_state.currentPos);
        path.figures.push_back(std::move(figure));
    }
    // Each cubic takes two control points and an end point, and starts where the previous one
    // ended. Leftover points are ignored: seven make two curves and the seventh goes unused.
    for (std::size_t i = 0; i + 2 < points.size(); i += 3) {
        PathFigure::Element e;
        e.kind = PathFigure::Element::Cubic;
        for (int k = 0; k < 3; ++k) {
            e.points[k] = LPtoDP(points[i + static_cast<std::size_t>(k)]);
        }
        path.figures.back().elements.push_back(e);
        m_state.currentPos = points[i + 2];
    }
    if (!m_inPath) {
        DrawDevicePath(std::move(single), true, false);
    }
}

void DeviceContext::Polygon(std::span<const Point> points) {
    if (points.size() < 2) {
        return;
    }
    DevicePath path;
    path.fillMode = m_state.fillMode;
    PathFigure figure;
    figure.start = LPtoDP(points[0]);
    for (std::size_t i = 1; i < points.size(); ++i) {
        PathFigure::Element e;
        e.points[0] = LPtoDP(points[i]);
        figure.elements.push_back(e);
    }
    figure.closed = true;
    path.figures.push_back(std::move(figure));
    Emit(std::move(path), true, true);
}

void DeviceContext::Rectangle(int left, int top, int right, int bottom) {
    // Sorting comes first so that the pixel taken off below comes off the right and bottom edges
    // even in a y-up mapping. In Text mode 0, 0, 10, 5 gives opposite corners (0, 0) and (9, 4).
    const Rect d = LPtoDP(Rect{left, top, right, bottom}).Normalized();
    if (d.IsEmpty()) {
        return;
    }
    // The outline runs through the outermost pixel rows and columns; a fill alone covers the inside of those.
    const Point corners[4] = {
        {d.left, d.top}, {d.right - 1, d.top}, {d.right - 1, d.bottom - 1}, {d.left, d.bottom - 1}};
    DevicePath path;
    PathFigure figure;
    figure.start = corners[0];
    for (int i = 1; i < 4; ++i) {
        PathFigure::Element e;
        e.points[0] = corners[i];
        figure.elements.push_back(e);
    }
    figure.closed = true;
    path.figures.push_back(std::move(figure));
    Emit(std::move(path), true, true);
}

// In a path the stroke and fill flags are dropped, and so is the path's fill mode: the call that
// later consumes m_path decides them.
void DeviceContext::Emit(DevicePath&& path, bool stroke, bool fill) {
    if (m_inPath) {
        for (auto& f : path.figures) {
            m_path.figures.push_back(std::move(f));
        }
        return;
    }
    DrawDevicePath(std::move(path), stroke, fill);
}

// With a Null pen and a Null brush the surface is not called at all. The pointers passed on refer
// to locals, so they hold only during the DrawPath call.
void DeviceContext::DrawDevicePath(DevicePath&& path, bool stroke, bool fill) {
    const std::optional<DevicePen> pen = stroke ? ResolvePen() : std::nullopt;
    std::optional<DeviceBrush> brush;
    if (fill && m_state.brush.kind != Brush::Null) {
        brush = ResolveBrush(m_state.brush);
    }
    if (!pen && !brush) {
        return;
    }
    m_surface->DrawPath(path, pen ? &*pen : nullptr, brush ? &*brush : nullptr, m_state.rop2, Surf());
}

// ---- paths

void DeviceContext::BeginPath() {
    m_inPath = true;
    m_path = {};
}

// Keeps m_path for the stroke or fill call that follows; AbortPath is the one that throws it away.
void DeviceContext::EndPath() {
    m_inPath = false;
}

void DeviceContext::AbortPath() {
    m_inPath = false;
    m_path = {};
}

void DeviceContext::CloseFigure() {
    if (m_inPath && !m_path.figures.empty()) {
        m_path.figures.back().closed = true;
    }
}

// Taking the path with exchange leaves m_path empty, so it can be painted once. Open figures stay
// open here, while the fill calls close them to bound an area.
void DeviceContext::StrokePath() {
    DevicePath path = std::exchange(m_path, {});
    DrawDevicePath(std::move(path), true, false);
}

void DeviceContext::FillPath() {
    DevicePath path = std::exchange(m_path, {});
    path.fillMode = m_state.fillMode;
    for (auto& f : path.figures) {
        f.closed = true;
    }
    DrawDevicePath(std::move(path), false, true);
}

void DeviceContext::StrokeAndFillPath() {
    DevicePath path = std::exchange(m_path, {});
    path.fillMode = m_state.fillMode;
    for (auto& f : path.figures) {
        f.closed = true;
    }
    DrawDevicePath(std::move(path), true, true);
}

// ---- fills

void DeviceContext::FillRect(const Rect& r, const Brush& brush) {
    if (brush.kind == Brush::Null) {
        return;
    }
    // PATCOPY makes this independent of the current rop2, which FillRgn honours. It paints at once
    // even while a path is being gathered.
    m_surface->PatBlt(NormalizedDeviceRect(*this, r), ResolveBrush(brush), PATCOPY, Surf());
}

void DeviceContext::FillSolidRect(const Rect& r, ColorRef color) {
    FillRect(r, Brush::MakeSolid(color));
}

void DeviceContext::PatBlt(int x, int y, int width, int height, Rop3 rop) {
    const Rect d = NormalizedDeviceRect(*this, Rect{x, y, x + width, y + height});
    // A Null brush stops only operations that read the pattern; DSTINVERT, for one, still runs.
    if (Rop3UsesPattern(rop) && m_state.brush.kind == Brush::Null) {
        return;
    }
    m_surface->PatBlt(d, ResolveBrush(m_state.brush), rop, Surf());
}

void DeviceContext::InvertRect(const Rect& r) {
    m_surface->PatBlt(NormalizedDeviceRect(*this, r), DeviceBrush{}, DSTINVERT, Surf());
}

// The region is in device pixels and is not converted. Its rectangles are filled one by one under
// the region cut by the current clip; the surface state points to the local `clip`, which must
// therefore outlive the loop.
void DeviceContext::FillRgn(const Region& region, const Brush& brush) {
    if (brush.kind == Brush::Null) {
        return;
    }
    const DeviceBrush b = ResolveBrush(brush);
    const Rop3 rop = Rop3FromRop2(m_state.rop2);
    const Region clip = m_state.clip ? m_state.clip->Combined(region, RegionOp::And) : region;
    for (const Rect& r : region.Rects()) {
        m_surface->PatBlt(r, b, rop, {&clip});
    }
}

void DeviceContext::PaintRgn(const Region& region) {
    FillRgn(region, m_state.brush);
}

// Relies on Region::Rects giving rectangles that do not overlap: a pixel covered twice would be
// inverted back.
void DeviceContext::InvertRgn(const Region& region) {
    const Region clip = m_state.clip ? m_state.clip->Combined(region, RegionOp::And) : region;
    for (const Rect& r : region.Rects()) {
        m_surface->PatBlt(r, DeviceBrush{}, DSTINVERT, {&clip});
    }
}

// ---- blits

const Bitmap* DeviceContext::SourcePixels(const DeviceContext& source) const {
    return source.m_surface->Pixels();
}

// The source's own mapping applies first, then its pixel ratio, since a device unit of that
// surface need not be one bitmap pixel.
Rect DeviceContext::SourcePixelRect(const DeviceContext& source, const Rect& logical) {
    return Scaled(source.LPtoDP(logical), source.m_surface->PixelRatio());
}

void DeviceContext::BlitFrom(const Rect& dest, const Bitmap& bitmap, const Rect& sourceRect,
                             const BlitParams& params) {
    m_surface->Blit(dest, bitmap, sourceRect, params, Surf());
}

void DeviceContext::BitBlt(int x, int y, int width, int height, const DeviceContext& source, int sx, int sy,
                           Rop3 rop) {
    if (!Rop3UsesSource(rop)) {
        PatBlt(x, y, width, height, rop);
        return;
    }
    // Both sides get the same logical size, but each goes through its own context's mapping, so
    // the pixels may still be scaled.
    StretchBlt(x, y, width, height, source, sx, sy, width, height, rop);
}

void DeviceContext::StretchBlt(int x, int y, int width, int height, const DeviceContext& source, int sx,
                               int sy, int sw, int sh, Rop3 rop) {
    if (!Rop3UsesSource(rop)) {
        PatBlt(x, y, width, height, rop);
        return;
    }
    const Bitmap* pixels = SourcePixels(source);
    // A source surface that offers no pixels makes the blit draw nothing, without an error.
    if (pixels == nullptr) {
        return;
    }
    BlitParams params;
    params.rop = rop;
    params.foreground = m_state.textColor;
    params.background = m_state.bkColor;
    params.brush = ResolveBrush(m_state.brush);
    BlitFrom(LPtoDP(Rect{x, y, x + width, y + height}), *pixels,
             SourcePixelRect(source, Rect{sx, sy, sx + sw, sy + sh}), params);
}

// Both rectangles are sorted, so this never passes on a mirrored one as StretchBlt does. The
// operation and brush in BlitParams keep their defaults.
void DeviceContext::TransparentBlt(int x, int y, int width, int height, const DeviceContext& source, int sx,
                                   int sy, int sw, int sh, ColorRef transparent) {
    const Bitmap* pixels = SourcePixels(source);
    if (pixels == nullptr) {
        return;
    }
    BlitParams params;
    params.useTransparentColor = true;
    params.transparentColor = transparent;
    BlitFrom(LPtoDP(Rect{x, y, x + width, y + height}).Normalized(), *pixels,
             SourcePixelRect(source, Rect{sx, sy, sx + sw, sy + sh}).Normalized(), params);
}

// The source rectangle is in bitmap pixels and goes unconverted; only the destination is logical.
void DeviceContext::DrawBitmap(int x, int y, int width, int height, const Bitmap& bitmap, int sx, int sy,
                               int sw, int sh, Rop3 rop) {
    BlitParams params;
    params.rop = rop;
    params.foreground = m_state.textColor;
    params.background = m_state.bkColor;
    params.brush = ResolveBrush(m_state.brush);
    BlitFrom(LPtoDP(Rect{x, y, x + width, y + height}), bitmap, Rect{sx, sy, sx + sw, sy + sh}, params);
}

void DeviceContext::MaskBlt(int x, int y, const Bitmap& mask, const Bitmap* source, Rop3 rop) {
    const Point p = LPtoDP(Point{x, y});
    // The mapping places the corner, but the size is the mask's own in pixels, so the image does
    // not scale with the mapping mode. The source is read over an equal area from its top left.
    const Rect dest{p.x, p.y, p.x + mask.Width(), p.y + mask.Height()};
    BlitParams params;
    // Without a source, an operation that would read one is replaced by PATCOPY, which needs only
    // the brush.
    params.rop = source ? rop : (Rop3UsesSource(rop) ? PATCOPY : rop);
    params.mask = &mask;
    params.brush = ResolveBrush(m_state.brush);
    // Without a source the operation reads none, so the surface gets no pixels to copy.
    static const Bitmap none;
    BlitFrom(dest, source ? *source : none, Rect{0, 0, mask.Width(), mask.Height()}, params);
}

// ---- text

Font DeviceContext::DefaultFont() {
    if (!m_defaultFont) {
        FontDesc desc;
        desc.faceName = "\xCB\xCE\xCC\xE5";  // the system's default Chinese face
        m_defaultFont = m_surface->Fonts().CreateFont(desc);
    }
    return m_defaultFont;
}

// Scales the selected font, or DefaultFont when none is selected, to device pixels. The font stays
// empty when neither exists, and each caller tests for that before measuring or drawing.
DeviceFont DeviceContext::GetDeviceFont() {
    DeviceFont f;
    f.font = m_state.font ? m_state.font : DefaultFont();
    if (!f.font) {
        return f;
    }
    const FontDesc& d = f.font.Desc();
    const State& s = m_state;
    if (d.height == 0) {
        // A height of 0 asks for 12 points whatever the mapping: 12 * 96 / 72 = 16 pixels at 96
        // dpi.
        f.height = -MulDiv(12, m_surface->DpiY(), 72);
    } else {
        // The sign is carried over because in Win32 a negative height measures the character and a
        // positive one the cell. In LoMetric at 96 dpi -35 becomes -13. The minimum of 1 keeps a
        // tiny font from reaching 0, which would ask for the default size.
        const int h = std::abs(MulDiv(d.height, s.viewportExt.cy, s.windowExt.cy));
        f.height = d.height < 0 ? -std::max(1, h) : std::max(1, h);
    }
    f.width = std::abs(MulDiv(d.width, s.viewportExt.cx, s.windowExt.cx));
    f.escapement = d.escapement;
    return f;
}

void DeviceContext::TextOut(int x, int y, std::string_view text) {
    ExtTextOut(x, y, 0, nullptr, text);
}

// DrawTextUnits reads the layer from the member, so it is set for this one call and put back;
// otherwise later text would be ink only too.
void DeviceContext::InkTextOut(int x, int y, std::string_view text) {
    m_textLayer = DeviceText::Layer::InkOnly;
    ExtTextOut(x, y, 0, nullptr, text);
    m_textLayer = DeviceText::Layer::InkAndText;
}

void DeviceContext::TextLayerOut(int x, int y, std::string_view text) {
    if (m_inPath) {
        return;
    }
    m_textLayer = DeviceText::Layer::TextOnly;
    ExtTextOut(x, y, 0, nullptr, text);
    m_textLayer = DeviceText::Layer::InkAndText;
}

void DeviceContext::ExtTextOut(int x, int y, unsigned options, const Rect* rect, std::string_view text,
                               std::span<const int> advances) {
    std::vector<TextUnit> units;
    units.reserve(text.size());
    for (std::size_t byte = 0; byte < text.size();) {
        // Each unit keeps its byte count because `advances` has an entry per byte of text: a
        // two-byte character moves the pen by the sum of two. ExtTextOutW has one entry per code
        // point instead.
        const GbkChar c = DecodeGbkChar(text.substr(byte));
        units.push_back({c.codePoint, c.byteCount});
        byte += c.byteCount;
    }
    DrawTextUnits(x, y, options, rect, units, advances);
}

void DeviceContext::ExtTextOutW(int x, int y, unsigned options, const Rect* rect, std::u32string_view text,
                                std::span<const int> advances) {
    std::vector<TextUnit> units;
    units.reserve(text.size());
    for (char32_t c : text) {
        units.push_back({c, 1});
    }
    DrawTextUnits(x, y, options, rect, units, advances);
}

void DeviceContext::DrawTextUnits(int x, int y, unsigned options, const Rect* rect,
                                  std::span<const TextUnit> units, std::span<const int> advances) {
    const SurfaceState base = Surf();
    std::optional<Region> clipped;
    SurfaceState state = base;
    // The rectangle narrows the current clip for both the background fill and the text. state.clip
    // points to `clipped`, which is declared outside this block to live until DrawText returns.
    if ((options & ETO_CLIPPED) && rect != nullptr) {
        const Region r(NormalizedDeviceRect(*this, *rect));
        clipped = m_state.clip ? m_state.clip->Combined(r, RegionOp::And) : r;
        state.clip = &*clipped;
    }
    // Comes before the test for empty text, so a call with no characters still fills the
    // rectangle.
    if ((options & ETO_OPAQUE) && rect != nullptr) {
        m_surface->PatBlt(NormalizedDeviceRect(*this, *rect), ResolveBrush(Brush::MakeSolid(m_state.bkColor)),
                          PATCOPY, state);
    }
    if (units.empty()) {
        return;
    }
    DeviceText run;
    run.font = GetDeviceFont();
    if (!run.font.font) {
        return;
    }
    FontEngine& fonts = m_surface->Fonts();
    const TextMetrics tm = fonts.GetMetrics(run.font);
    run.color = m_state.textColor;
    run.underline = run.font.font.Desc().underline;
    run.strikeOut = run.font.font.Desc().strikeOut;
    run.layer = m_textLayer;

    // Pen positions in device pixels: explicit advances are summed in logical units and each sum converted,
    // so rounding never accumulates along the run.
    long long logicalPos = 0;
    double devicePos = 0;
    const int extra = LPtoDPSize(Size{m_state.charExtra, 0}).cx;
    std::size_t byte = 0;
    int width = 0;
    for (const TextUnit& c : units) {
        // Five-unit advances in LoMetric at 96 dpi are 1.9 pixels each. Rounded singly, ten would
        // end at 20; the converted sum of 50 ends at 19. Without advances, the font's own are
        // rounded to whole pixels and charExtra is added to each; explicit advances leave
        // charExtra out.
        const int position = advances.empty() ? static_cast<int>(std::lround(devicePos))
                                              : LPtoDPSize(Size{static_cast<int>(logicalPos), 0}).cx;
        run.chars.push_back(c.codePoint);
        run.positions.push_back(position);
        if (advances.empty()) {
            devicePos += std::round(fonts.GetAdvance(run.font, c.codePoint)) + extra;
        } else {
            // The bound lets `advances` be shorter than the text: characters past its end add
            // nothing and share the last position.
            for (std::size_t k = 0; k < c.advanceCount && byte + k < advances.size(); ++k) {
                logicalPos += advances[byte + k];
            }
        }
        byte += c.advanceCount;
    }
    width = advances.empty() ? static_cast<int>(std::lround(devicePos))
                             : LPtoDPSize(Size{static_cast<int>(logicalPos), 0}).cx;

    // The reference point becomes the baseline origin by the alignment, along the (possibly turned) baseline.
    const unsigned align = m_state.textAlign;
    double along = 0;
    // The centre test must come first and compare the whole mask: in Win32 TA_CENTER (6) contains
    // the bit of TA_RIGHT (2). The vertical test below has the same shape for TA_BASELINE (24) and
    // TA_BOTTOM (8).
    if ((align & TA_CENTER) == TA_CENTER) {
        along = -width / 2.0;
    } else if (align & TA_RIGHT) {
        along = -width;
    }
    double down = 0;
    if ((align & TA_BASELINE) == TA_BASELINE) {
        down = 0;
    } else if (align & TA_BOTTOM) {
        down = -tm.descent;
    } else {
        down = tm.ascent;
    }
    // Escapement is in tenths of a degree, counter-clockwise, while device y grows downwards,
    // hence the minus before `along * sa`. At 900, with left and top alignment and an ascent of
    // 12, the origin lies 12 pixels right of the reference at the same height.
    const double angle = run.font.escapement / 10.0 * 3.14159265358979323846 / 180.0;
    const double ca = std::cos(angle);
    const double sa = std::sin(angle);
    const Point ref = LPtoDP(Point{x, y});
    run.origin = {static_cast<int>(std::lround(ref.x + along * ca + down * sa)),
                  static_cast<int>(std::lround(ref.y - along * sa + down * ca))};
    // The background box is upright, so turned text goes without it, and an area ETO_OPAQUE has
    // filled is not painted again.
    if (m_state.bkMode == BkMode::Opaque && !(options & ETO_OPAQUE) && run.font.escapement % 3600 == 0 &&
        run.layer != DeviceText::Layer::TextOnly) {
        run.opaque = true;
        run.background = m_state.bkColor;
        run.opaqueRect = {run.origin.x, run.origin.y - tm.ascent, run.origin.x + width,
                          run.origin.y + tm.descent};
    }
    m_surface->DrawText(run, state);
}

TextMetrics DeviceContext::GetDeviceTextMetrics() {
    const DeviceFont f = GetDeviceFont();
    return f.font ? m_surface->Fonts().GetMetrics(f) : TextMetrics{};
}

TextMetrics DeviceContext::GetTextMetrics() {
    const DeviceFont f = GetDeviceFont();
    if (!f.font) {
        return {};
    }
    TextMetrics tm = m_surface->Fonts().GetMetrics(f);
    // Each figure is rounded on its own, so sums may be off by a unit: in LoMetric at 96 dpi an
    // ascent of 12 and a descent of 4 become 32 and 11, but the height of 16 becomes 42.
    auto y = [&](int v) { return DPtoLPSize(Size{0, v}).cy; };
    auto x = [&](int v) { return DPtoLPSize(Size{v, 0}).cx; };
    tm.height = y(tm.height);
    tm.ascent = y(tm.ascent);
    tm.descent = y(tm.descent);
    tm.internalLeading = y(tm.internalLeading);
    tm.externalLeading = y(tm.externalLeading);
    tm.aveCharWidth = x(tm.aveCharWidth);
    tm.maxCharWidth = x(tm.maxCharWidth);
    return tm;
}

Size DeviceContext::GetTextExtent(std::string_view text) {
    const DeviceFont f = GetDeviceFont();
    if (!f.font) {
        return {};
    }
    FontEngine& fonts = m_surface->Fonts();
    const int extra = LPtoDPSize(Size{m_state.charExtra, 0}).cx;
    long long width = 0;
    while (!text.empty()) {
        const GbkChar c = DecodeGbkChar(text);
        // Summed in whole pixels and converted once at the end, matching the width DrawTextUnits
        // gives a run without advances. charExtra counts after the last character too.
        width += std::lround(fonts.GetAdvance(f, c.codePoint)) + extra;
        text.remove_prefix(c.byteCount);
    }
    return DPtoLPSize(Size{static_cast<int>(width), fonts.GetMetrics(f).height});
}

namespace {
// A double-byte code is split high byte first, the order GBK text stores it in: 0xB0A1 becomes the
// bytes B0 A1.
std::string BytesOfCode(unsigned code) {
    if (code > 0xFF) {
        return {static_cast<char>((code >> 8) & 0xFF), static_cast<char>(code & 0xFF)};
    }
    return std::string(1, static_cast<char>(code));
}
}  // namespace

// The width of the character alone: charExtra is not included, as it is in GetTextExtent.
int DeviceContext::GetCharWidth(unsigned code) {
    const DeviceFont f = GetDeviceFont();
    if (!f.font) {
        return 0;
    }
    const std::string bytes = BytesOfCode(code);
    const double advance = m_surface->Fonts().GetAdvance(f, DecodeGbkChar(bytes).codePoint);
    return DPtoLPSize(Size{static_cast<int>(std::lround(advance)), 0}).cx;
}

// The font is asked at its device size and `out` is not converted to logical units. Without a font
// `out` is left untouched.
bool DeviceContext::GetGlyphOutline(unsigned code, GlyphFormat format, const GlyphTransform& transform,
                                    Glyph& out) {
    const DeviceFont f = GetDeviceFont();
    if (!f.font) {
        return false;
    }
    const std::string bytes = BytesOfCode(code);
    return m_surface->Fonts().GetGlyph(f, DecodeGbkChar(bytes).codePoint, transform, format, out);
}
