// Plain geometry and colour values shared by the drawing interfaces. Integer coordinates, as the device
// contexts of the system work in whole logical and device units.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

struct Point {
    int x = 0;
    int y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
    int cx = 0;
    int cy = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

// A rectangle by its edges; right and bottom are outside it. Not normalised unless a function says so.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    // Empty when it covers no pixel (also when its edges are swapped).
    bool IsEmpty() const { return right <= left || bottom <= top; }
    bool Contains(Point p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    Rect Normalized() const {
        return {std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
    }
    Rect Offset(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
    Rect Inflated(int dx, int dy) const { return {left - dx, top - dy, right + dx, bottom + dy}; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// The intersection of two normalised rectangles; empty (all zero) when they do not meet.
inline Rect Intersect(const Rect& a, const Rect& b) {
    Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    return r.IsEmpty() ? Rect{} : r;
}

// The smallest rectangle holding both; an empty operand does not count.
inline Rect Union(const Rect& a, const Rect& b) {
    if (a.IsEmpty()) {
        return b;
    }
    if (b.IsEmpty()) {
        return a;
    }
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

// Every edge multiplied by the factor and rounded to the nearest whole pixel (halves away from zero), as
// Region::Transformed does: rectangles that share an edge keep sharing it. Not normalised.
inline Rect Scaled(const Rect& r, double factor) {
    auto edge = [factor](int v) { return static_cast<int>(std::lround(v * factor)); };
    return {edge(r.left), edge(r.top), edge(r.right), edge(r.bottom)};
}

// A colour as the system stores it: red in the low byte, then green, then blue; the top byte is 0 for a
// colour. kNoColor (the largest int) stands for "no colour" in records and drawing parameters.
using ColorRef = std::uint32_t;
inline constexpr ColorRef kNoColor = 0x7FFFFFFF;

constexpr ColorRef MakeRgb(int r, int g, int b) {
    return static_cast<ColorRef>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int RedOf(ColorRef c) {
    return static_cast<int>(c & 0xFF);
}
constexpr int GreenOf(ColorRef c) {
    return static_cast<int>((c >> 8) & 0xFF);
}
constexpr int BlueOf(ColorRef c) {
    return static_cast<int>((c >> 16) & 0xFF);
}
