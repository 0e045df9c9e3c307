/*
 * Works out what drawing operations leave on a page whose pixels cannot be read back. An operation
 * is tried on a white and on a black destination pixel, and the two answers tell whether it paints
 * or leaves the page alone. BlitOnPaper turns a bitmap into pixels by one of two loops: a direct
 * row copy for plain copies, or a pixel by pixel path that goes through Rop3OnPaper for the other
 * operations.
 */
#include "platform/api/paper_drawing.h"

#include "platform/api/raster_ops.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::uint32_t kWhitePixel = 0xFFFFFFFF;
constexpr std::uint32_t kBlackPixel = 0xFF000000;

}  // namespace

// Raster operations work bit by bit, so a white and a black destination together try both values
// of a colour bit. An AND with a white source gives white on white and black on black, so nothing
// is painted; with a black source it gives black on white, and black is returned.
std::optional<ColorRef> Rop3OnPaper(Rop3 rop, ColorRef pattern, ColorRef source) {
    const std::uint32_t p = PixelFromColor(pattern);
    const std::uint32_t s = PixelFromColor(source);
    const std::uint32_t onWhite = ApplyRop3(rop, p, s, kWhitePixel);
    // White on white alone is ambiguous: the operation may paint white or keep the page. The black
    // trial separates the two, so white paint is still returned as a colour.
    if (onWhite == kWhitePixel && ApplyRop3(rop, p, s, kBlackPixel) == kBlackPixel) {
        return std::nullopt;
    }
    return ColorFromPixel(onWhite);
}

std::optional<ColorRef> Rop2OnPaper(Rop2 rop, ColorRef pen) {
    const std::uint32_t p = PixelFromColor(pen);
    const std::uint32_t onWhite = ApplyRop2(rop, p, kWhitePixel);
    if (onWhite == kWhitePixel && ApplyRop2(rop, p, kBlackPixel) == kBlackPixel) {
        return std::nullopt;
    }
    return ColorFromPixel(onWhite);
}

// The spans point into static arrays, so they stay valid after the return. Styles without a case
// here, the solid one included, get an empty span.
std::span<const int> PenDashes(PenStyle style) {
    static constexpr int kDash[] = {18, 6};
    static constexpr int kDot[] = {3, 3};
    static constexpr int kDashDot[] = {9, 6, 3, 6};
    static constexpr int kDashDotDot[] = {9, 3, 3, 3, 3, 3};
    switch (style) {
        case PenStyle::Dash:
            return kDash;
        case PenStyle::Dot:
            return kDot;
        case PenStyle::DashDot:
            return kDashDot;
        case PenStyle::DashDotDot:
            return kDashDotDot;
        default:
            return {};
    }
}

std::vector<std::uint32_t> BlitOnPaper(const Bitmap& source, const Rect& sourceRect,
                                       const BlitParams& params) {
    const Rect s = sourceRect.Normalized();
    const int width = s.Width();
    std::vector<std::uint32_t> out(static_cast<std::size_t>(width) * static_cast<std::size_t>(s.Height()), 0);
    // The row copy reads source memory directly with no bounds check per pixel, so the rectangle
    // has to lie wholly inside an Rgb32 source. Whatever fails a condition takes the general loop
    // below.
    const bool copies = params.rop == SRCCOPY && !params.useTransparentColor &&
                        source.Format() == PixelFormat::Rgb32 && s.left >= 0 && s.top >= 0 &&
                        s.right <= source.Width() && s.bottom <= source.Height();
    for (int y = 0; copies && y < s.Height(); ++y) {
        // Copied pixels row by row: opaque where the mask (if any) has ink.
        std::uint32_t* row = out.data() + static_cast<std::size_t>(y) * width;
        const std::uint8_t* from = source.Row(s.top + y) + static_cast<std::size_t>(s.left) * 4;
        const std::uint8_t* mask = params.mask && y < params.mask->Height() ? params.mask->Row(y) : nullptr;
        const int maskWidth = params.mask ? std::min(width, params.mask->Width()) : width;
        for (int x = 0; x < width; ++x) {
            std::uint32_t p;
            std::memcpy(&p, from + static_cast<std::size_t>(x) * 4, 4);
            // A set mask bit hides the pixel, and the leftmost pixel is the high bit: x = 10 is
            // bit 5 of byte 1. Pixels beyond the mask's width or height count as hidden.
            const bool ink =
                !params.mask || (mask && x < maskWidth && !((mask[x >> 3] >> (7 - (x & 7))) & 1));
            // The top byte is forced to opaque whatever the source holds there, because alpha 0
            // means an unpainted pixel in the result.
            row[x] = ink ? (p | 0xFF000000u) : 0x00000000u;
        }
    }
    for (int y = 0; !copies && y < s.Height(); ++y) {
        std::uint32_t* row = out.data() + static_cast<std::size_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            const int sx = s.left + x;
            const int sy = s.top + y;
            std::optional<ColorRef> result;
            const bool masked = params.mask && (x >= params.mask->Width() || y >= params.mask->Height() ||
                                                params.mask->MonoBit(x, y));
            if (!masked) {
                ColorRef src = source.GetPixel(sx, sy);
                // Mono pixels become colours before the transparent colour is compared, so that
                // test sees the foreground or background colour, not the bit.
                if (source.Format() == PixelFormat::Mono1) {
                    src = src == 0 ? params.foreground : params.background;
                }
                ColorRef pattern = 0;
                const bool patternPaints =
                    !Rop3UsesPattern(params.rop) || params.brush.ColorAt(x, y, pattern);
                // A brush cell that paints nothing leaves the page as it is, but this matters only
                // to operations that use the pattern.
                if (patternPaints && !(params.useTransparentColor && src == params.transparentColor)) {
                    result = params.rop == SRCCOPY ? std::optional<ColorRef>(src)
                                                   : Rop3OnPaper(params.rop, pattern, src);
                }
            }
            row[x] = result ? PixelFromColor(*result) : 0x00000000u;
        }
    }
    return out;
}
