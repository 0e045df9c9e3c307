/*
 * Records drawing calls by value and replays them scaled. Each recording method copies its
 * arguments, also those passed by pointer, together with the clip in force at the time. Play
 * derives one mapping from the frame to the target's device pixels and runs through the records in
 * order, changing only copies, so the same metafile can be played again at another size. It draws
 * straight onto the target's surface and therefore has to apply the target's clip itself.
 */
#include "platform/api/metafile.h"

#include <cmath>

namespace {

// The state holds only a pointer to the clip, so the region is copied; nullopt means unclipped.
std::optional<Region> ClipOf(const SurfaceState& state) {
    return state.clip ? std::optional<Region>(*state.clip) : std::nullopt;
}

// Maps the metafile's pixels onto the target's: x' = x * sx + dx.
struct Mapping {
    double sx;
    double sy;
    double dx;
    double dy;
    int X(int x) const { return static_cast<int>(std::lround(x * sx + dx)); }
    int Y(int y) const { return static_cast<int>(std::lround(y * sy + dy)); }
    Point P(Point p) const { return {X(p.x), Y(p.y)}; }
    // Maps edges rather than sizes, so rectangles that share an edge still share it after
    // rounding.
    Rect R(const Rect& r) const { return {X(r.left), Y(r.top), X(r.right), Y(r.bottom)}; }
    // Keeps thin lines visible when scaling down: width 1 at scale 0.25 stays 1 instead of
    // rounding to 0.
    int W(int w) const { return std::max(1, static_cast<int>(std::lround(w * std::abs(sx)))); }
};

}  // namespace

Metafile::Metafile(FontEngine& fonts, Size frame, int dpi) : m_fonts(fonts), m_frame(frame), m_dpi(dpi) {}

void Metafile::PatBlt(const Rect& rect, const DeviceBrush& brush, Rop3 rop, const SurfaceState& state) {
    m_records.push_back({PatBltRecord{rect, brush, rop}, ClipOf(state)});
}

void Metafile::DrawPath(const DevicePath& path, const DevicePen* pen, const DeviceBrush* brush, Rop2 rop,
                        const SurfaceState& state) {
    PathRecord r{path, pen ? std::optional<DevicePen>(*pen) : std::nullopt,
                 brush ? std::optional<DeviceBrush>(*brush) : std::nullopt, rop};
    m_records.push_back({std::move(r), ClipOf(state)});
}

void Metafile::DrawText(const DeviceText& text, const SurfaceState& state) {
    m_records.push_back({TextRecord{text}, ClipOf(state)});
}

void Metafile::Blit(const Rect& dest, const Bitmap& source, const Rect& sourceRect, const BlitParams& params,
                    const SurfaceState& state) {
    // The pixels are copied, so the caller may change or free its bitmap before playback.
    BlitRecord r{dest, std::make_shared<Bitmap>(source), sourceRect, params, nullptr};
    if (params.mask != nullptr) {
        r.mask = std::make_shared<Bitmap>(*params.mask);
    }
    // Replaces the caller's mask pointer with the record's own copy, whose address stays the same
    // when the record is moved.
    r.params.mask = r.mask.get();
    m_records.push_back({std::move(r), ClipOf(state)});
}

void Metafile::Play(DeviceContext& target, const Rect& logicalDest) const {
    // The frame's sides are divisors below.
    if (m_frame.cx <= 0 || m_frame.cy <= 0) {
        return;
    }
    const Rect d = target.LPtoDP(logicalDest).Normalized();
    // A frame 200 wide played onto device columns 50 to 150 gives sx 0.5 and dx 50, so x 100 lands
    // on 100.
    const Mapping m{static_cast<double>(d.Width()) / m_frame.cx, static_cast<double>(d.Height()) / m_frame.cy,
                    static_cast<double>(d.left), static_cast<double>(d.top)};
    Surface& surface = target.GetSurface();
    const Region frameClip(d);
    const Region base =
        target.GetClipRgn() ? target.GetClipRgn()->Combined(frameClip, RegionOp::And) : frameClip;

    for (const MetafileRecord& record : m_records) {
        // The recorded clip is in metafile pixels and must be mapped before it can meet `base`,
        // which is in device pixels.
        const Region clip =
            record.clip ? base.Combined(record.clip->Transformed(m.sx, m.sy, m.dx, m.dy), RegionOp::And)
                        : base;
        const SurfaceState state{&clip};
        if (const auto* p = std::get_if<PatBltRecord>(&record.op)) {
            DeviceBrush brush = p->brush;
            brush.origin = m.P(brush.origin);
            surface.PatBlt(m.R(p->rect), brush, p->rop, state);
        } else if (const auto* p = std::get_if<PathRecord>(&record.op)) {
            DevicePath path = p->path;
            for (PathFigure& f : path.figures) {
                f.start = m.P(f.start);
                for (auto& e : f.elements) {
                    for (Point& q : e.points) {
                        q = m.P(q);
                    }
                }
            }
            std::optional<DevicePen> pen = p->pen;
            if (pen) {
                pen->width = m.W(pen->width);
            }
            std::optional<DeviceBrush> brush = p->brush;
            if (brush) {
                brush->origin = m.P(brush->origin);
            }
            surface.DrawPath(path, pen ? &*pen : nullptr, brush ? &*brush : nullptr, p->rop, state);
        } else if (const auto* p = std::get_if<TextRecord>(&record.op)) {
            DeviceText text = p->text;
            text.origin = m.P(text.origin);
            // Scaled without dx, which the mapped origin already carries.
            for (int& pos : text.positions) {
                pos = static_cast<int>(std::lround(pos * m.sx));
            }
            text.font.height = static_cast<int>(std::lround(text.font.height * std::abs(m.sy)));
            text.font.width = static_cast<int>(std::lround(text.font.width * std::abs(m.sx)));
            text.opaqueRect = m.R(text.opaqueRect);
            surface.DrawText(text, state);
        } else if (const auto* p = std::get_if<BlitRecord>(&record.op)) {
            // The source rectangle stays in the bitmap's own pixels; the scaling comes from the
            // mapped destination alone.
            surface.Blit(m.R(p->dest), *p->bitmap, p->sourceRect, p->params, state);
        }
    }
}
