// Drawing on devices that cannot read the page (PDF files and printers): raster operations that read the
// destination are drawn as their result on white paper, and the pen styles' dash patterns.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <vector>

#include "platform/api/surface.h"

// What an operation leaves where the destination cannot be read: nothing when it keeps the destination,
// else its result on white paper (a colour that does not depend on the destination is that colour).
std::optional<ColorRef> Rop3OnPaper(Rop3 rop, ColorRef pattern, ColorRef source);
std::optional<ColorRef> Rop2OnPaper(Rop2 rop, ColorRef pen);

// A brush as a vector device paints it: nothing, one colour, or an 8 x 8 tile whose cells hold the colour
// painted there (none: the page shows through). Tile cell (x, y) is the brush's pixel at (x + origin.x,
// y + origin.y); the tile repeats from the brush's origin.
struct PaperBrush {
    enum Kind { None, Solid, Tile } kind = None;
    ColorRef color = 0;
    std::array<std::optional<ColorRef>, 64> tile{};
    Point origin;
};

// The brush with each of its colours passed through `onPaper` (a Rop3OnPaper or Rop2OnPaper of it).
template <typename OnPaper>
PaperBrush BrushOnPaper(const DeviceBrush& brush, OnPaper&& onPaper) {
    PaperBrush out;
    if (brush.kind == DeviceBrush::Null) {
        return out;
    }
    if (brush.kind == DeviceBrush::Solid) {
        if (const std::optional<ColorRef> c = onPaper(brush.color)) {
            out.kind = PaperBrush::Solid;
            out.color = *c;
        }
        return out;
    }
    bool any = false;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            ColorRef c = 0;
            if (brush.ColorAt(x + brush.origin.x, y + brush.origin.y, c)) {
                out.tile[static_cast<std::size_t>(y * 8 + x)] = onPaper(c);
                any = any || out.tile[static_cast<std::size_t>(y * 8 + x)].has_value();
            }
        }
    }
    if (any) {
        out.kind = PaperBrush::Tile;
        out.origin = brush.origin;
    }
    return out;
}

// The dash pattern of a pen style, in pen widths (on, off, on, off...); empty for a solid line.
std::span<const int> PenDashes(PenStyle style);

// What a blit leaves on white paper, as 0xAARRGGBB pixels of the normalised source rectangle, row by row:
// the source pixels (Mono1 expanded to the foreground and background colours) through the operation, and
// alpha 0 where the destination is kept (masked out, the transparent colour, a pattern leaving it, or an
// operation that keeps it). The mask, when given, is aligned with the source rectangle.
std::vector<std::uint32_t> BlitOnPaper(const Bitmap& source, const Rect& sourceRect,
                                       const BlitParams& params);
