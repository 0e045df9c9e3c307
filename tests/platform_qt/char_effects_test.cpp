// The character renderer's effects drawn by the real drawing layer into small images with a pinned face:
// every fill pattern, hollow glyphs, shadows in four directions, italic shear and cell compression.
#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "formatter/char_renderer.h"
#include "platform/api/graphics.h"
#include "platform/qt/qt_graphics.h"
#include "textlib/settings_records.h"

namespace {

constexpr ColorRef kWhite = MakeRgb(255, 255, 255);
constexpr ColorRef kBlack = MakeRgb(0, 0, 0);
constexpr ColorRef kGrey = MakeRgb(128, 128, 128);
constexpr unsigned kHan = 0xD6D0;  // a hanzi with long straight strokes

// Which pixels of an image hold a colour (or any ink, for kNoColor).
struct Coverage {
    int width = 0;
    int height = 0;
    std::vector<bool> set;
    bool At(int x, int y) const { return set[static_cast<std::size_t>(y * width + x)]; }
    int Count() const { return static_cast<int>(std::count(set.begin(), set.end(), true)); }
    // The mean x and y of the covered pixels.
    double MeanX() const;
    double MeanY() const;
};

double Coverage::MeanX() const {
    double sum = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            sum += At(x, y) ? x : 0;
        }
    }
    return sum / std::max(1, Count());
}

double Coverage::MeanY() const {
    double sum = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            sum += At(x, y) ? y : 0;
        }
    }
    return sum / std::max(1, Count());
}

Coverage Cover(const Bitmap& image, ColorRef colour) {
    Coverage c{image.Width(), image.Height(), {}};
    c.set.resize(static_cast<std::size_t>(image.Width() * image.Height()));
    for (int y = 0; y < image.Height(); ++y) {
        for (int x = 0; x < image.Width(); ++x) {
            const ColorRef p = image.GetPixel(x, y);
            c.set[static_cast<std::size_t>(y * image.Width() + x)] =
                colour == kNoColor ? p != kWhite : p == colour;
        }
    }
    return c;
}

class CharEffects : public ::testing::Test {
protected:
    CharEffects() {
        SetGraphics(m_graphics.get());
        GetDefaultFontNames(m_chinese, 0);
        GetDefaultFontNames(m_western, 1);
    }
    ~CharEffects() override { SetGraphics(nullptr); }

    // Draws one character in a 120 x 120 pixel image (logical units are pixels) with its cell's top-left at
    // (20, 20); setUp chooses the effects.
    template <typename SetUp>
    Bitmap Draw(unsigned code, int height, SetUp&& setUp, bool western = false, int width = 0, int cell = 0) {
        auto dc = m_graphics->CreateImageDC(120, 120, 96);
        CCharRenderer renderer(*dc, western ? FontNameTable(m_western) : FontNameTable(m_chinese),
                               western ? kHighestWesternFont : kHighestChineseFont);
        EXPECT_EQ(renderer.SelectFontByIndex(western ? m_monoIndex : 0, height, width, 0, cell), 1);
        dc->SetTextColor(kBlack);
        setUp(renderer);
        int x = 20;
        EXPECT_EQ(renderer.DrawChar(&x, 20, code), 1);
        return *dc->GetSurface().Pixels();
    }
    // The glyph drawn plainly through its mask, as every effect draws it.
    Bitmap Plain(unsigned code, int height) {
        return Draw(code, height, [](CCharRenderer& r) { r.SetForceBitmap(true); });
    }

    std::unique_ptr<Graphics> m_graphics = CreateQtGraphics();
    std::array<FontNamePair, CHINESE_FONT_COUNT> m_chinese{};
    std::array<FontNamePair, WESTERN_FONT_COUNT> m_western{};
    int m_monoIndex = 15;
};

TEST_F(CharEffects, PatternsLieInsideTheGlyph) {
    const Coverage solid = Cover(Plain(kHan, 80), kNoColor);
    ASSERT_GT(solid.Count(), 500);
    for (int pattern = 1; pattern <= 8; ++pattern) {
        SCOPED_TRACE(pattern);
        const Coverage filled =
            Cover(Draw(kHan, 80, [&](CCharRenderer& r) { r.SetPattern(pattern); }), kNoColor);
        EXPECT_GT(filled.Count(), solid.Count() / 16);
        EXPECT_LT(filled.Count(), solid.Count() * 9 / 10);
        for (std::size_t i = 0; i < filled.set.size(); ++i) {
            ASSERT_TRUE(!filled.set[i] || solid.set[i]) << "ink outside the glyph at " << i;
        }
    }
    // Hatches 2-4 leave small glyphs solid; the other patterns still apply.
    const Coverage small = Cover(Plain(kHan, 40), kNoColor);
    for (int pattern = 1; pattern <= 8; ++pattern) {
        SCOPED_TRACE(pattern);
        const Coverage filled =
            Cover(Draw(kHan, 40, [&](CCharRenderer& r) { r.SetPattern(pattern); }), kNoColor);
        if (pattern >= 2 && pattern <= 4) {
            EXPECT_EQ(filled.Count(), small.Count());
        } else {
            EXPECT_LT(filled.Count(), small.Count());
        }
    }
}

// Pixel for pixel: a hatched glyph keeps its ink exactly where the hatch, laid from the device origin, has a
// set bit.
TEST_F(CharEffects, HatchesKeepTheGlyphPixelsOfTheirSetBits) {
    const Bitmap plain = Plain(kHan, 80);
    const struct {
        int pattern;
        HatchStyle style;
    } cases[] = {{5, HatchStyle::FDiagonal}, {6, HatchStyle::BDiagonal}, {7, HatchStyle::DiagCross}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        const Bitmap image = Draw(kHan, 80, [&](CCharRenderer& r) { r.SetPattern(c.pattern); });
        const std::array<std::uint8_t, 8> rows = HatchRows(c.style);
        for (int y = 0; y < image.Height(); ++y) {
            for (int x = 0; x < image.Width(); ++x) {
                const bool bit = (rows[static_cast<std::size_t>(y % 8)] >> (7 - x % 8)) & 1;
                const ColorRef want = plain.GetPixel(x, y) == kBlack && bit ? kBlack : kWhite;
                ASSERT_EQ(image.GetPixel(x, y), want) << "at " << x << "," << y;
            }
        }
    }
}

TEST_F(CharEffects, HollowGlyphsAreOutlined) {
    const Coverage solid = Cover(Plain(kHan, 80), kNoColor);
    const Bitmap hollow = Draw(kHan, 80, [](CCharRenderer& r) { r.SetHollow(true, kNoColor); });
    const Coverage outline = Cover(hollow, kNoColor);
    EXPECT_GT(outline.Count(), solid.Count() / 4);
    EXPECT_LT(outline.Count(), solid.Count() * 9 / 10);
    // With a hollow colour the inside is filled in it and the outline stays in the text colour.
    const Bitmap coloured = Draw(kHan, 80, [](CCharRenderer& r) { r.SetHollow(true, MakeRgb(255, 0, 0)); });
    EXPECT_GT(Cover(coloured, MakeRgb(255, 0, 0)).Count(), 20);
    EXPECT_GT(Cover(coloured, kBlack).Count(), outline.Count() / 2);
    // Below 20 pixels a hollow glyph is drawn filled.
    const Coverage smallSolid = Cover(Draw(kHan, 16, [](CCharRenderer&) {}), kNoColor);
    EXPECT_EQ(Cover(Draw(kHan, 16, [](CCharRenderer& r) { r.SetHollow(true, kNoColor); }), kNoColor).Count(),
              smallSolid.Count());
}

TEST_F(CharEffects, ShadowsFallOutsideTheGlyphInTheirDirection) {
    const Coverage glyph = Cover(Plain(kHan, 60), kNoColor);
    const struct {
        int direction;
        int dx;
        int dy;
    } cases[] = {{1, -1, -1}, {2, -1, 1}, {3, 1, -1}, {4, 1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.direction);
        const Bitmap image = Draw(kHan, 60, [&](CCharRenderer& r) { r.SetShadow(c.direction, 4, kGrey); });
        const Coverage shadow = Cover(image, kGrey);
        ASSERT_GT(shadow.Count(), 50);
        for (std::size_t i = 0; i < shadow.set.size(); ++i) {
            ASSERT_FALSE(shadow.set[i] && glyph.set[i]) << "shadow inside the glyph at " << i;
        }
        // The glyph itself is unchanged.
        EXPECT_EQ(Cover(image, kBlack).Count(), Cover(Plain(kHan, 60), kBlack).Count());
        EXPECT_EQ(shadow.MeanX() > glyph.MeanX(), c.dx > 0);
        EXPECT_EQ(shadow.MeanY() > glyph.MeanY(), c.dy > 0);
    }
    // Pixel for pixel: the glyph moved by (depth, at most 4) in the direction, less the glyph itself.
    const Bitmap plain = Plain(kHan, 60);
    auto ink = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < plain.Width() && y < plain.Height() && plain.GetPixel(x, y) == kBlack;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.direction);
        const Bitmap image = Draw(kHan, 60, [&](CCharRenderer& r) { r.SetShadow(c.direction, 6, kGrey); });
        const int sx = 6 * c.dx;
        const int sy = 4 * c.dy;
        for (int y = 0; y < image.Height(); ++y) {
            for (int x = 0; x < image.Width(); ++x) {
                const ColorRef want = ink(x, y) ? kBlack : ink(x - sx, y - sy) ? kGrey : kWhite;
                ASSERT_EQ(image.GetPixel(x, y), want) << "at " << x << "," << y;
            }
        }
    }
    // A shadow without a colour is none.
    EXPECT_EQ(Cover(Draw(kHan, 60, [](CCharRenderer& r) { r.SetShadow(4, 4, kNoColor); }), kNoColor).Count(),
              Cover(Draw(kHan, 60, [](CCharRenderer&) {}), kNoColor).Count());
}

TEST_F(CharEffects, ItalicShearLeansTheTop) {
    const Coverage upright = Cover(Plain('I', 80), kNoColor);
    auto lean = [](const Coverage& c) {
        Coverage top = c;
        Coverage bottom = c;
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                const std::size_t i = static_cast<std::size_t>(y * c.width + x);
                (y < 55 ? bottom : top).set[i] = false;
            }
        }
        return top.MeanX() - bottom.MeanX();
    };
    const double straight = lean(upright);
    const double right = lean(Cover(Draw('I', 80, [](CCharRenderer& r) { r.SetItalic(0.3F); }), kNoColor));
    const double left = lean(Cover(Draw('I', 80, [](CCharRenderer& r) { r.SetItalic(-0.3F); }), kNoColor));
    EXPECT_NEAR(straight, 0, 1);
    EXPECT_GT(right, 5);
    EXPECT_LT(left, -5);
}

TEST_F(CharEffects, FixedCellsCompressWideGlyphsAndCentreNarrowOnes) {
    // A cell of 40 pixels: half a cell, 20 pixels, for each single byte.
    auto box = [](const Coverage& c) {
        int left = c.width, right = -1;
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                if (c.At(x, y)) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
        }
        return std::pair{left, right};
    };
    const auto wide = box(Cover(Draw(
                                    'W', 60, [](CCharRenderer&) {}, true, 0, 40),
                                kNoColor));
    EXPECT_GE(wide.first, 20);
    EXPECT_LE(wide.second, 20 + 20);
    const auto free = box(Cover(Draw(
                                    'W', 60, [](CCharRenderer&) {}, true, 0, 0),
                                kNoColor));
    EXPECT_GT(free.second - free.first, wide.second - wide.first);
    // A narrow glyph sits in the middle of its half cell.
    const auto narrow = box(Cover(Draw(
                                      'i', 60, [](CCharRenderer&) {}, true, 0, 40),
                                  kNoColor));
    EXPECT_NEAR((narrow.first + narrow.second) / 2.0, 30, 3);
}

}  // namespace
