// Raster operations done in software on 32-bit bitmaps: pattern fills, blits and masked fills with any
// binary or ternary raster operation, clipped to a region. Image surfaces use them so that inversion,
// pattern AND and the other operations give the exact pixels of the system's drawing calls.
#pragma once

#include <cstdint>

#include "platform/api/bitmap.h"
#include "platform/api/region.h"
#include "platform/api/surface.h"

// The operation applied bitwise to 0xFFRRGGBB pixels; the result keeps the top byte 0xFF.
std::uint32_t ApplyRop2(Rop2 rop, std::uint32_t pen, std::uint32_t dest);
std::uint32_t ApplyRop3(Rop3 rop, std::uint32_t pattern, std::uint32_t source, std::uint32_t dest);

// Calls fn(part) for every non-empty part of rect (normalised) that lies inside the bitmap and the clip.
template <typename Fn>
void ForEachPart(const Bitmap& target, const Rect& rect, const Region* clip, Fn&& fn) {
    const Rect area = Intersect(rect.Normalized(), Rect{0, 0, target.Width(), target.Height()});
    if (area.IsEmpty()) {
        return;
    }
    if (clip == nullptr) {
        fn(area);
        return;
    }
    for (const Rect& r : clip->Rects()) {
        const Rect part = Intersect(r, area);
        if (!part.IsEmpty()) {
            fn(part);
        }
    }
}

// Calls fn(x, y) for every pixel of rect (normalised) that lies inside the bitmap and the clip.
template <typename Fn>
void ForEachPixel(const Bitmap& target, const Rect& rect, const Region* clip, Fn&& fn) {
    ForEachPart(target, rect, clip, [&](const Rect& part) {
        for (int y = part.top; y < part.bottom; ++y) {
            for (int x = part.left; x < part.right; ++x) {
                fn(x, y);
            }
        }
    });
}

// Target must be Rgb32.
void RasterPatBlt(Bitmap& target, const Rect& rect, const DeviceBrush& brush, Rop3 rop, const Region* clip);
void RasterBlit(Bitmap& target, const Rect& dest, const Bitmap& source, const Rect& sourceRect,
                const BlitParams& params, const Region* clip);
// Paints the pixel (0xFFRRGGBB) with a binary raster operation into every pixel of rect.
void RasterFillRect(Bitmap& target, const Rect& rect, std::uint32_t pen, Rop2 rop, const Region* clip);
// Paints the brush with a binary raster operation into the pixels that `coverage` (Mono1, clear bits
// covered) marks; coverage pixel (0, 0) lies on target pixel `offset`.
void RasterFillCoverage(Bitmap& target, const Bitmap& coverage, Point offset, const DeviceBrush& brush,
                        Rop2 rop, const Region* clip);
