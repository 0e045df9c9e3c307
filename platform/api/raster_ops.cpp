/*
 * Paints fills, blits and masked fills straight into the memory of 32-bit bitmaps, working out the
 * raster operation bit by bit. Each drawing function hands its rectangle to ForEachPart or
 * ForEachPixel, which cut it to the bitmap and the clip, so the loops here write to the target
 * without bounds checks of their own. A brush's colour, asked per pixel or taken once when solid,
 * then meets the old pixel in ApplyRop2 or ApplyRop3. The row loops for solid brushes and plain
 * copies are shortcuts and must give the same pixels as the general loops after them.
 */
#include "platform/api/raster_ops.h"

#include <algorithm>
#include <cassert>

// False means the pixel is to be left alone, and out is then not written; callers skip the raster
// operation for that pixel.
bool DeviceBrush::ColorAt(int x, int y, ColorRef& out) const {
    switch (kind) {
        case Null:
            return false;
        case Solid:
            out = color;
            return true;
        case Pattern: {
            // The pattern repeats every 8 pixels from origin, also above and left of it. A C++
            // remainder takes the sign of the dividend, hence the second step: 3 rows above the
            // origin gives -3, then 5, so row 5 is read and not a negative index.
            const int row = ((y - origin.y) % 8 + 8) % 8;
            const int col = ((x - origin.x) % 8 + 8) % 8;
            // The high bit is the leftmost column: col 0 reads bit 7.
            if ((rows[static_cast<std::size_t>(row)] >> (7 - col)) & 1) {
                out = color;
                return true;
            }
            if (transparentBackground) {
                return false;
            }
            out = background;
            return true;
        }
    }
    return false;
}

std::uint32_t ApplyRop2(Rop2 rop, std::uint32_t pen, std::uint32_t dest) {
    // Code - 1 is the truth table: bit 3 for pen 1 dest 1, bit 2 pen 1 dest 0, bit 1 pen 0 dest 1, bit 0 both
    // 0.
    const unsigned table = static_cast<unsigned>(rop) - 1;
    // Each set table bit adds the bit positions where pen and dest have that combination. Code 7
    // gives table 6, which is pen XOR dest; code 13 gives table 12, which is the pen alone.
    std::uint32_t result = 0;
    if (table & 8)
        result |= pen & dest;
    if (table & 4)
        result |= pen & ~dest;
    if (table & 2)
        result |= ~pen & dest;
    if (table & 1)
        result |= ~pen & ~dest;
    // The complements flip the top byte too, so it is forced back to 0xFF.
    return result | 0xFF000000u;
}

// Entry i of the truth table stands for pattern = bit 2, source = bit 1 and dest = bit 0 of i.
// Index 0xF0 sets entries 4 to 7 and gives the pattern; 0x5A sets 1, 3, 4 and 6 and gives pattern
// XOR dest.
std::uint32_t ApplyRop3(Rop3 rop, std::uint32_t p, std::uint32_t s, std::uint32_t d) {
    const unsigned table = Rop3Index(rop);
    std::uint32_t result = 0;
    for (unsigned i = 0; i < 8; ++i) {
        if (!((table >> i) & 1)) {
            continue;
        }
        const std::uint32_t pp = (i & 4) ? p : ~p;
        const std::uint32_t ss = (i & 2) ? s : ~s;
        const std::uint32_t dd = (i & 1) ? d : ~d;
        result |= pp & ss & dd;
    }
    return result | 0xFF000000u;
}

void RasterPatBlt(Bitmap& target, const Rect& rect, const DeviceBrush& brush, Rop3 rop, const Region* clip) {
    assert(target.Format() == PixelFormat::Rgb32);
    const bool usesPattern = Rop3UsesPattern(rop);
    // An operation that ignores the pattern also comes here, whatever the brush, so a null brush
    // does not stop it.
    if (!usesPattern || brush.kind == DeviceBrush::Solid) {
        // One pattern colour everywhere: whole rows at a time.
        const std::uint32_t p = PixelFromColor(usesPattern ? brush.color : 0);
        ForEachPart(target, rect, clip, [&](const Rect& part) {
            for (int y = part.top; y < part.bottom; ++y) {
                auto* row = reinterpret_cast<std::uint32_t*>(target.Row(y)) + part.left;
                const int n = part.right - part.left;
                if (rop == PATCOPY) {
                    std::fill_n(row, n, p | 0xFF000000u);
                } else {
                    for (int i = 0; i < n; ++i) {
                        row[i] = ApplyRop3(rop, p, 0, row[i]);
                    }
                }
            }
        });
        return;
    }
    ForEachPixel(target, rect, clip, [&](int x, int y) {
        ColorRef c = 0;
        // Null brushes and the clear bits of transparent patterns leave the target pixel as it
        // was.
        if (usesPattern && !brush.ColorAt(x, y, c)) {
            return;
        }
        target.SetRawPixel(x, y, ApplyRop3(rop, PixelFromColor(c), 0, target.RawPixel(x, y)));
    });
}

void RasterBlit(Bitmap& target, const Rect& dest, const Bitmap& source, const Rect& sourceRect,
                const BlitParams& params, const Region* clip) {
    assert(target.Format() == PixelFormat::Rgb32);
    // The scaling below divides by the destination's size, so empty rectangles must leave here.
    if (dest.Width() == 0 || dest.Height() == 0 || sourceRect.Width() == 0 || sourceRect.Height() == 0) {
        return;
    }
    // A negative width or height on either side mirrors the picture, as stretching blits do.
    const Rect d = dest.Normalized();
    // Two negative widths cancel out: only a difference in sign mirrors.
    const bool flipX = (dest.Width() < 0) != (sourceRect.Width() < 0);
    const bool flipY = (dest.Height() < 0) != (sourceRect.Height() < 0);
    const Rect s = sourceRect.Normalized();
    const bool usesPattern = Rop3UsesPattern(params.rop);
    if (d.Width() == s.Width() && d.Height() == s.Height() && !flipX && !flipY && params.rop == SRCCOPY &&
        params.mask == nullptr && !params.useTransparentColor && source.Format() == PixelFormat::Rgb32) {
        // A picture copied at its own size (the common case): the pixels the loop below gives, a row at a
        // time.
        const std::uint32_t white = PixelFromColor(MakeRgb(255, 255, 255)) | 0xFF000000u;
        ForEachPart(target, d, clip, [&](const Rect& part) {
            for (int y = part.top; y < part.bottom; ++y) {
                auto* row = reinterpret_cast<std::uint32_t*>(target.Row(y));
                const int sy = s.top + (y - d.top);
                // Source rows and columns outside the bitmap read as white, as in the general
                // loop; the source is not clipped beforehand.
                const auto* from = sy >= 0 && sy < source.Height()
                                       ? reinterpret_cast<const std::uint32_t*>(source.Row(sy))
                                       : nullptr;
                for (int x = part.left; x < part.right; ++x) {
                    const int sx = s.left + (x - d.left);
                    row[x] =
                        from != nullptr && sx >= 0 && sx < source.Width() ? from[sx] | 0xFF000000u : white;
                }
            }
        });
        return;
    }
    ForEachPixel(target, d, clip, [&](int x, int y) {
        // Scales by taking the nearest lower source pixel. From 4 to 10 pixels wide, column 9
        // gives 36 / 10 = 3, the last one, so u stays below s.Width(). The product is formed in 64
        // bits so that large sizes do not overflow.
        int u = static_cast<int>((static_cast<long long>(x - d.left) * s.Width()) / d.Width());
        int v = static_cast<int>((static_cast<long long>(y - d.top) * s.Height()) / d.Height());
        if (flipX)
            u = s.Width() - 1 - u;
        if (flipY)
            v = s.Height() - 1 - v;
        // The mask is addressed from the corner of the source rectangle, not of the source bitmap,
        // and after mirroring, so it turns with the picture. Set bits and places beyond the mask
        // are not painted.
        if (params.mask != nullptr) {
            const Bitmap& m = *params.mask;
            if (u >= m.Width() || v >= m.Height() || m.MonoBit(u, v)) {
                return;
            }
        }
        const int sx = s.left + u;
        const int sy = s.top + v;
        std::uint32_t src;
        if (sx < 0 || sy < 0 || sx >= source.Width() || sy >= source.Height()) {
            src = PixelFromColor(MakeRgb(255, 255, 255));
        } else if (source.Format() == PixelFormat::Rgb32) {
            src = source.RawPixel(sx, sy);
        } else {
            src = PixelFromColor(source.MonoBit(sx, sy) ? params.background : params.foreground);
        }
        // Compared after a mono source has been turned into colours, so its foreground or
        // background can be the transparent one.
        if (params.useTransparentColor && ColorFromPixel(src) == params.transparentColor) {
            return;
        }
        ColorRef pattern = 0;
        if (usesPattern && !params.brush.ColorAt(x, y, pattern)) {
            return;
        }
        target.SetRawPixel(x, y, ApplyRop3(params.rop, PixelFromColor(pattern), src, target.RawPixel(x, y)));
    });
}

void RasterFillRect(Bitmap& target, const Rect& rect, std::uint32_t pen, Rop2 rop, const Region* clip) {
    assert(target.Format() == PixelFormat::Rgb32);
    ForEachPart(target, rect, clip, [&](const Rect& part) {
        for (int y = part.top; y < part.bottom; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(target.Row(y));
            for (int x = part.left; x < part.right; ++x) {
                row[x] = ApplyRop2(rop, pen, row[x]);
            }
        }
    });
}

void RasterFillCoverage(Bitmap& target, const Bitmap& coverage, Point offset, const DeviceBrush& brush,
                        Rop2 rop, const Region* clip) {
    assert(target.Format() == PixelFormat::Rgb32 && coverage.Format() == PixelFormat::Mono1);
    const Rect area{offset.x, offset.y, offset.x + coverage.Width(), offset.y + coverage.Height()};
    if (brush.kind == DeviceBrush::Solid) {
        // One colour: a row at a time, stepping over whole bytes of uncovered pixels (an outline's mask is
        // mostly those).
        const std::uint32_t pen = PixelFromColor(brush.color);
        ForEachPart(target, area, clip, [&](const Rect& part) {
            for (int y = part.top; y < part.bottom; ++y) {
                const std::uint8_t* bits = coverage.Row(y - offset.y);
                auto* row = reinterpret_cast<std::uint32_t*>(target.Row(y));
                for (int x = part.left; x < part.right;) {
                    const int c = x - offset.x;
                    const std::uint8_t byte = bits[c >> 3];
                    // Skips only when x is at the start of a mask byte and the whole byte lies in
                    // the part; the ragged ends go bit by bit. With offset.x 5, x = 13 is mask
                    // column 8, the start of byte 1.
                    if ((c & 7) == 0 && byte == 0xFF && x + 8 <= part.right) {
                        x += 8;
                        continue;
                    }
                    if (((byte >> (7 - (c & 7))) & 1) == 0) {
                        row[x] = ApplyRop2(rop, pen, row[x]);
                    }
                    ++x;
                }
            }
        });
        return;
    }
    // Coverage is tested first, then the brush, which is asked at target coordinates, so its
    // pattern does not shift with offset.
    ForEachPixel(target, area, clip, [&](int x, int y) {
        if (coverage.MonoBit(x - offset.x, y - offset.y)) {
            return;
        }
        ColorRef c = 0;
        if (!brush.ColorAt(x, y, c)) {
            return;
        }
        target.SetRawPixel(x, y, ApplyRop2(rop, PixelFromColor(c), target.RawPixel(x, y)));
    });
}
