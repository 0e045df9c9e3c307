/*
 * Keeps a set of pixels as a list of rectangles in horizontal bands, ordered from top to bottom
 * and from left to right within a band, with no overlaps. Combined and FromPolygon cut their input
 * into thin pieces and pass them to FromBands, which joins them into as few bands and spans as
 * this form allows. Transformed rebuilds its result by adding rectangles through Combined, while
 * Offset can keep the list as it is. Right and bottom edges are exclusive throughout.
 */
#include "platform/api/region.h"

#include <algorithm>
#include <cmath>

namespace {

struct Span {
    int left;
    int right;
    friend bool operator==(const Span&, const Span&) = default;
};

// The horizontal spans of a banded rectangle list that cover the whole band [top, bottom).
std::vector<Span> SpansIn(const std::vector<Rect>& rects, int top, int bottom) {
    std::vector<Span> spans;
    for (const Rect& r : rects) {
        // The caller must cut bands at every top and bottom edge in the list, so that a rectangle
        // either spans the whole band or misses it; one that covered only part of the band would
        // be lost.
        if (r.top <= top && r.bottom >= bottom) {
            spans.push_back({r.left, r.right});
        }
    }
    // FromBands merges neighbours in one pass and compares whole span lists, and both need this
    // order.
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.left < b.left; });
    return spans;
}

bool Covered(const std::vector<Span>& spans, int x) {
    for (const Span& s : spans) {
        if (x >= s.left && x < s.right) {
            return true;
        }
    }
    return false;
}

bool Apply(RegionOp op, bool a, bool b) {
    switch (op) {
        case RegionOp::And:
            return a && b;
        case RegionOp::Or:
            return a || b;
        case RegionOp::Xor:
            return a != b;
        case RegionOp::Diff:
            return a && !b;
        case RegionOp::Copy:
            return a;
    }
    return false;
}

}  // namespace

Region::Region(const Rect& rect) {
    Rect r = rect.Normalized();
    // An empty rectangle adds nothing, so an empty region is one with an empty list.
    if (!r.IsEmpty()) {
        m_rects.push_back(r);
    }
}

Rect Region::Bounds() const {
    Rect bounds;
    for (const Rect& r : m_rects) {
        bounds = Union(bounds, r);
    }
    return bounds;
}

bool Region::Contains(Point p) const {
    return std::any_of(m_rects.begin(), m_rects.end(), [&](const Rect& r) { return r.Contains(p); });
}

bool Region::Intersects(const Rect& rect) const {
    const Rect n = rect.Normalized();
    return std::any_of(m_rects.begin(), m_rects.end(),
                       [&](const Rect& r) { return !Intersect(r, n).IsEmpty(); });
}

// Rebuilds the banded form from rectangles that do not overlap: splits them at every band edge, then merges
// touching rectangles of a band and equal neighbouring bands.
Region Region::FromBands(std::vector<Rect> rects) {
    std::vector<int> ys;
    for (const Rect& r : rects) {
        ys.push_back(r.top);
        ys.push_back(r.bottom);
    }
    std::sort(ys.begin(), ys.end());
    // Edges shared by several rectangles would otherwise give bands of no height.
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    Region out;
    std::vector<Span> previous;
    for (std::size_t i = 0; i + 1 < ys.size(); ++i) {
        const int top = ys[i];
        const int bottom = ys[i + 1];
        std::vector<Span> spans;
        for (const Span& s : SpansIn(rects, top, bottom)) {
            // Spans that only touch are joined as well, so 0 to 4 and 4 to 9 become 0 to 9.
            if (!spans.empty() && s.left <= spans.back().right) {
                spans.back().right = std::max(spans.back().right, s.right);
            } else {
                spans.push_back(s);
            }
        }
        // A band with the same spans directly below the last one lengthens it: {0, 0, 10, 5} and
        // {0, 5, 10, 9} become {0, 0, 10, 9}. The bottom must meet top, so bands on either side of
        // a gap stay apart.
        const bool continues = !out.m_rects.empty() && out.m_rects.back().bottom == top && spans == previous;
        if (continues) {
            // Equal span lists mean that the last spans.size() rectangles of out are exactly the
            // previous band.
            for (auto it = out.m_rects.end() - static_cast<std::ptrdiff_t>(spans.size());
                 it != out.m_rects.end(); ++it) {
                it->bottom = bottom;
            }
        } else {
            for (const Span& s : spans) {
                out.m_rects.push_back({s.left, top, s.right, bottom});
            }
        }
        // Stored even when empty, so that the next band is not compared with spans from above a
        // gap.
        previous = std::move(spans);
    }
    return out;
}

// Lays a grid through every edge of both regions and decides each cell as a whole. For {0, 0, 10,
// 10} Diff {4, 4, 6, 6} the rows are 0-4, 4-6 and 6-10; the middle row keeps 0-4 and 6-10, which
// leaves four rectangles around the hole.
Region Region::Combined(const Region& other, RegionOp op) const {
    if (op == RegionOp::Copy) {
        return *this;
    }
    std::vector<int> ys;
    for (const auto* list : {&m_rects, &other.m_rects}) {
        for (const Rect& r : *list) {
            ys.push_back(r.top);
            ys.push_back(r.bottom);
        }
    }
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    std::vector<Rect> result;
    for (std::size_t i = 0; i + 1 < ys.size(); ++i) {
        const int top = ys[i];
        const int bottom = ys[i + 1];
        const std::vector<Span> a = SpansIn(m_rects, top, bottom);
        const std::vector<Span> b = SpansIn(other.m_rects, top, bottom);
        std::vector<int> xs;
        for (const auto* spans : {&a, &b}) {
            for (const Span& s : *spans) {
                xs.push_back(s.left);
                xs.push_back(s.right);
            }
        }
        std::sort(xs.begin(), xs.end());
        xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
        for (std::size_t j = 0; j + 1 < xs.size(); ++j) {
            // No span begins or ends inside a cell, so testing its left edge answers for all of
            // it.
            if (Apply(op, Covered(a, xs[j]), Covered(b, xs[j]))) {
                result.push_back({xs[j], top, xs[j + 1], bottom});
            }
        }
    }
    return FromBands(std::move(result));
}

// A shift changes neither the order nor the gaps, so the bands need no rebuilding.
Region Region::Offset(int dx, int dy) const {
    Region out = *this;
    for (Rect& r : out.m_rects) {
        r = r.Offset(dx, dy);
    }
    return out;
}

Region Region::Transformed(double sx, double sy, double dx, double dy) const {
    std::vector<Rect> rects;
    for (const Rect& r : m_rects) {
        // Edges are rounded, not sizes, so rectangles that shared an edge still share it after
        // scaling.
        Rect t{static_cast<int>(std::lround(r.left * sx + dx)),
               static_cast<int>(std::lround(r.top * sy + dy)),
               static_cast<int>(std::lround(r.right * sx + dx)),
               static_cast<int>(std::lround(r.bottom * sy + dy))};
        // A negative factor swaps the sides. Scaling down can close a rectangle: edges 3 and 4
        // times 0.25 both round to 1, and it is dropped.
        t = t.Normalized();
        if (!t.IsEmpty()) {
            rects.push_back(t);
        }
    }
    // Rounding can make neighbours overlap by a pixel; combining them one by one keeps the form valid.
    Region out;
    // A negative factor also reverses the order of the bands or spans, which Combined restores.
    for (const Rect& r : rects) {
        out = out.Combined(Region(r), RegionOp::Or);
    }
    return out;
}

// Fills by scan lines: a pixel belongs to the region when its centre is inside the polygon. The
// last point is joined to the first, and fewer than three points give an empty region.
Region Region::FromPolygon(std::span<const Point> points, FillMode mode) {
    if (points.size() < 3) {
        return {};
    }
    int minY = points[0].y;
    int maxY = points[0].y;
    for (const Point& p : points) {
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    std::vector<Rect> rows;
    for (int y = minY; y < maxY; ++y) {
        // Vertices have whole coordinates, so a line through pixel centres never meets one, and no
        // corner is counted twice.
        const double sampleY = y + 0.5;
        struct Crossing {
            double x;
            int direction;
        };
        std::vector<Crossing> crossings;
        for (std::size_t i = 0; i < points.size(); ++i) {
            const Point a = points[i];
            const Point b = points[(i + 1) % points.size()];
            // A horizontal edge cannot cross the line, and would divide by zero below.
            if (a.y == b.y) {
                continue;
            }
            const bool down = a.y < b.y;
            const double y0 = down ? a.y : b.y;
            const double y1 = down ? b.y : a.y;
            if (sampleY < y0 || sampleY >= y1) {
                continue;
            }
            const double t = (sampleY - a.y) / static_cast<double>(b.y - a.y);
            crossings.push_back({a.x + t * (b.x - a.x), down ? 1 : -1});
        }
        std::sort(crossings.begin(), crossings.end(),
                  [](const Crossing& l, const Crossing& r) { return l.x < r.x; });
        int winding = 0;
        for (std::size_t i = 0; i + 1 < crossings.size(); ++i) {
            winding += crossings[i].direction;
            // Alternate fills between the first and second crossing, the third and fourth, and so
            // on. Winding fills wherever the directions so far do not cancel out, so overlapping
            // loops drawn the same way stay filled.
            const bool inside = mode == FillMode::Alternate ? (i % 2 == 0) : winding != 0;
            if (!inside) {
                continue;
            }
            // Takes the columns whose centre is at or right of the left crossing and left of the
            // right one: crossings 2.5 and 5.5 give columns 2, 3 and 4. Polygons that share an
            // edge thus neither overlap nor leave a gap along it.
            const int left = static_cast<int>(std::ceil(crossings[i].x - 0.5));
            const int right = static_cast<int>(std::ceil(crossings[i + 1].x - 0.5));
            if (right > left) {
                rows.push_back({left, y, right, y + 1});
            }
        }
    }
    // Spans of one row never overlap with the alternate rule; with winding they may touch, which FromBands
    // merges.
    return FromBands(std::move(rows));
}
