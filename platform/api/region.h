// An area of whole device pixels, as the clip regions of a device context use it. Held as non-overlapping
// rectangles in bands: sorted by top, then left; rectangles of one band share top and bottom, and two bands
// with the same horizontal spans next to each other are merged. Regions are always in device units.
#pragma once

#include <span>
#include <vector>

#include "platform/api/geometry.h"

enum class RegionOp { And, Or, Xor, Diff, Copy };
enum class FillMode { Alternate, Winding };

class Region {
public:
    Region() = default;
    explicit Region(const Rect& rect);
    // The pixels whose centres lie inside the polygon (closed from the last point back to the first).
    static Region FromPolygon(std::span<const Point> points, FillMode mode);

    bool IsEmpty() const { return m_rects.empty(); }
    const std::vector<Rect>& Rects() const { return m_rects; }
    Rect Bounds() const;
    bool Contains(Point p) const;
    bool Intersects(const Rect& r) const;

    // This region combined with another; Copy gives this region.
    Region Combined(const Region& other, RegionOp op) const;
    Region Offset(int dx, int dy) const;
    // Every rectangle's edges mapped with x' = x * sx + dx, y' = y * sy + dy, rounded to whole pixels.
    Region Transformed(double sx, double sy, double dx, double dy) const;

    friend bool operator==(const Region&, const Region&) = default;

private:
    static Region FromBands(std::vector<Rect> rects);
    std::vector<Rect> m_rects;
};
