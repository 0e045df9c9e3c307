#include "platform/api/raster_ops.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/api/device_context.h"
#include "platform/api/region.h"

namespace {

// One character per pixel: '#' black, '.' white, else '?'.
std::string Picture(const Bitmap& b) {
    std::string s;
    for (int y = 0; y < b.Height(); ++y) {
        for (int x = 0; x < b.Width(); ++x) {
            const ColorRef c = b.GetPixel(x, y);
            s += c == 0 ? '#' : c == MakeRgb(255, 255, 255) ? '.' : '?';
        }
        s += '\n';
    }
    return s;
}

TEST(RasterOps, TruthTablesOfTheOperationsThePartsUse) {
    const std::uint32_t white = 0xFFFFFFFF, black = 0xFF000000, grey = 0xFF808080;
    EXPECT_EQ(ApplyRop3(SRCCOPY, white, grey, black), grey);
    EXPECT_EQ(ApplyRop3(PATCOPY, grey, white, black), grey);
    EXPECT_EQ(ApplyRop3(PATAND, black, white, grey), black);
    EXPECT_EQ(ApplyRop3(PATAND, white, black, grey), grey);
    EXPECT_EQ(ApplyRop3(DSTINVERT, 0, 0, grey), 0xFF7F7F7Fu);
    EXPECT_EQ(ApplyRop3(WHITENESS, 0, 0, grey), white);
    EXPECT_EQ(ApplyRop3(BLACKNESS, 0, 0, grey), black);
    EXPECT_EQ(ApplyRop3(SRCAND, 0, 0xFF0F0F0F, 0xFF3C3C3C), 0xFF0C0C0Cu);
    EXPECT_EQ(ApplyRop3(SRCINVERT, 0, 0xFF0F0F0F, 0xFF3C3C3C), 0xFF333333u);
    EXPECT_EQ(ApplyRop2(Rop2::Not, grey, grey), 0xFF7F7F7Fu);
    EXPECT_EQ(ApplyRop2(Rop2::CopyPen, grey, white), grey);
    EXPECT_EQ(ApplyRop2(Rop2::XorPen, 0xFF0F0F0F, 0xFF3C3C3C), 0xFF333333u);
    EXPECT_EQ(ApplyRop2(Rop2::MaskPen, 0xFF0F0F0F, 0xFF3C3C3C), 0xFF0C0C0Cu);
    EXPECT_EQ(ApplyRop2(Rop2::Nop, black, grey), grey);
    EXPECT_TRUE(Rop3UsesSource(SRCCOPY));
    EXPECT_FALSE(Rop3UsesSource(PATAND));
    EXPECT_TRUE(Rop3UsesPattern(PATAND));
    EXPECT_FALSE(Rop3UsesDest(PATCOPY));
    EXPECT_TRUE(Rop3UsesDest(DSTINVERT));
}

// A hatch laid in with pattern AND keeps the background's marks and lines up with the brush origin across
// two separate fills; the clip of the first keeps its last row out.
TEST(RasterOps, PatternAndLinesUpAcrossFills) {
    Bitmap b(8, 4, PixelFormat::Rgb32);
    b.SetPixel(7, 3, 0);
    DeviceBrush brush;
    brush.kind = DeviceBrush::Pattern;
    brush.rows = HatchRows(HatchStyle::FDiagonal);
    brush.color = 0;
    brush.transparentBackground = false;
    brush.background = MakeRgb(255, 255, 255);
    const Region clip(Rect{0, 0, 8, 3});
    RasterPatBlt(b, Rect{0, 0, 4, 4}, brush, PATAND, &clip);
    RasterPatBlt(b, Rect{4, 0, 8, 4}, brush, PATAND, nullptr);
    EXPECT_EQ(Picture(b),
              "#.......\n"
              ".#......\n"
              "..#.....\n"
              ".......#\n");
}

TEST(RasterOps, BlitsStretchMaskAndTransparency) {
    Bitmap src(2, 2, PixelFormat::Rgb32);
    src.SetPixel(0, 0, 0);
    src.SetPixel(1, 1, MakeRgb(255, 0, 0));
    Bitmap dst(4, 4, PixelFormat::Rgb32);
    BlitParams params;
    RasterBlit(dst, Rect{0, 0, 4, 4}, src, Rect{0, 0, 2, 2}, params, nullptr);
    EXPECT_EQ(Picture(dst), "##..\n##..\n..??\n..??\n");

    // Mirrored (negative source width), and red left out as the transparent colour.
    Bitmap mirrored(2, 2, PixelFormat::Rgb32);
    params.useTransparentColor = true;
    params.transparentColor = MakeRgb(255, 0, 0);
    RasterBlit(mirrored, Rect{0, 0, 2, 2}, src, Rect{2, 0, 0, 2}, params, nullptr);
    EXPECT_EQ(Picture(mirrored), ".#\n..\n");

    // Through a mask only the clear bits are written; a Mono1 source expands to the two colours.
    Bitmap mono(2, 1, PixelFormat::Mono1);
    mono.SetMonoBit(0, 0, false);
    Bitmap mask(2, 1, PixelFormat::Mono1);
    mask.SetMonoBit(1, 0, false);
    Bitmap target(2, 1, PixelFormat::Rgb32, MakeRgb(0, 0, 255));
    BlitParams masked;
    masked.mask = &mask;
    masked.foreground = 0;
    masked.background = MakeRgb(255, 255, 255);
    RasterBlit(target, Rect{0, 0, 2, 1}, mono, Rect{0, 0, 2, 1}, masked, nullptr);
    EXPECT_EQ(target.GetPixel(0, 0), MakeRgb(0, 0, 255));
    EXPECT_EQ(target.GetPixel(1, 0), MakeRgb(255, 255, 255));
}

// A bitmap of varied pixels; Rgb32 ones keep whatever top byte the seed gives them.
Bitmap Varied(int width, int height, PixelFormat format, unsigned seed) {
    Bitmap b(width, height, format);
    for (std::uint8_t& byte : b.Bits()) {
        seed = seed * 1103515245u + 12345u;
        byte = static_cast<std::uint8_t>(seed >> 16);
    }
    if (format == PixelFormat::Mono1) {
        // Whole bytes of uncovered pixels too, as an outline's mask has them.
        for (int y = 0; y < height; y += 3) {
            std::fill_n(b.Row(y), b.Stride() / 2, std::uint8_t{0xFF});
        }
    }
    return b;
}

// The row paths (a blit at the picture's size, a one-colour fill) give the pixels of the pixel-by-pixel path,
// which a transparent colour that no pixel has and a pattern brush of every bit take: inside and partly
// outside the target and the source, with and without a clip.
TEST(RasterOps, RowPathsGiveThePixelsOfThePixelPath) {
    const Region clip = Region(Rect{2, 1, 9, 30}).Combined(Region(Rect{14, 6, 40, 12}), RegionOp::Or);
    const Bitmap source = Varied(19, 13, PixelFormat::Rgb32, 7);
    const Bitmap mask = Varied(29, 17, PixelFormat::Mono1, 11);
    struct Case {
        Rect dest;
        Point offset;
        const Region* clip;
    };
    const Case cases[] = {
        {{3, 2, 22, 15}, {3, 2}, nullptr},     {{-4, -5, 15, 8}, {-4, -5}, nullptr},
        {{30, 18, 49, 31}, {30, 18}, nullptr}, {{3, 2, 22, 15}, {1, 3}, &clip},
        {{-2, 4, 17, 17}, {-6, 0}, &clip},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dest.left << "," << c.dest.top);
        for (const Rect from : {Rect{0, 0, 19, 13}, Rect{-3, -2, 16, 11}, Rect{5, 4, 24, 17}}) {
            Bitmap rows = Varied(37, 23, PixelFormat::Rgb32, 3);
            Bitmap pixels = rows;
            BlitParams copy;
            RasterBlit(rows, c.dest, source, from, copy, c.clip);
            BlitParams throughPixels;
            throughPixels.useTransparentColor = true;
            throughPixels.transparentColor = MakeRgb(1, 2, 3);
            RasterBlit(pixels, c.dest, source, from, throughPixels, c.clip);
            EXPECT_EQ(rows, pixels);
        }
        for (const Rop2 rop : {Rop2::CopyPen, Rop2::XorPen, Rop2::MaskPen}) {
            Bitmap rows = Varied(37, 23, PixelFormat::Rgb32, 5);
            Bitmap pixels = rows;
            DeviceBrush solid;
            solid.color = MakeRgb(200, 30, 90);
            RasterFillCoverage(rows, mask, c.offset, solid, rop, c.clip);
            DeviceBrush pattern = solid;
            pattern.kind = DeviceBrush::Pattern;
            pattern.rows.fill(0xFF);
            RasterFillCoverage(pixels, mask, c.offset, pattern, rop, c.clip);
            EXPECT_EQ(rows, pixels);
        }
    }
}

}  // namespace
