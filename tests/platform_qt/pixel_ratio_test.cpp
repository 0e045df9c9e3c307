// Drawing at a screen's device pixel ratio: an image surface that holds more pixels than its device pixels
// draws shapes as they are at 1 made larger and text at the larger size, and blits read such a surface by
// its own pixels.
#include <gtest/gtest.h>

#include <functional>

#include "platform/api/device_context.h"
#include "platform/qt/qt_font_engine.h"
#include "platform/qt/qt_surfaces.h"

namespace {

constexpr ColorRef kWhite = MakeRgb(255, 255, 255);

// Pixels of `large` unlike the pixel of `small` they lie over, when every pixel of `small` becomes
// ratio x ratio pixels.
int PixelsUnlikeTheSmallOnes(const Bitmap& small, const Bitmap& large, int ratio) {
    int unlike = 0;
    for (int y = 0; y < large.Height(); ++y) {
        for (int x = 0; x < large.Width(); ++x) {
            unlike += large.GetPixel(x, y) != small.GetPixel(x / ratio, y / ratio);
        }
    }
    return unlike;
}

// The bounds of the pixels that are not white.
Rect InkBounds(const Bitmap& b) {
    Rect ink{b.Width(), b.Height(), 0, 0};
    for (int y = 0; y < b.Height(); ++y) {
        for (int x = 0; x < b.Width(); ++x) {
            if (b.GetPixel(x, y) != kWhite) {
                ink = {std::min(ink.left, x), std::min(ink.top, y), std::max(ink.right, x + 1),
                       std::max(ink.bottom, y + 1)};
            }
        }
    }
    return ink;
}

// Of the 2 x 2 squares of pixels (at even places) that hold ink, those whose four pixels are not all alike:
// none in a picture drawn at half the size and doubled.
int MixedSquares(const Bitmap& b, int& inked) {
    int mixed = 0;
    inked = 0;
    for (int y = 0; y + 1 < b.Height(); y += 2) {
        for (int x = 0; x + 1 < b.Width(); x += 2) {
            const ColorRef c[4] = {b.GetPixel(x, y), b.GetPixel(x + 1, y), b.GetPixel(x, y + 1),
                                   b.GetPixel(x + 1, y + 1)};
            if (c[0] == kWhite && c[1] == kWhite && c[2] == kWhite && c[3] == kWhite) {
                continue;
            }
            ++inked;
            mixed += !(c[0] == c[1] && c[1] == c[2] && c[2] == c[3]);
        }
    }
    return mixed;
}

struct Drawing {
    const char* name;
    std::function<void(DeviceContext&)> draw;
};

TEST(QtPixelRatio, ShapesAtAWholeRatioAreTheOnesAt1MadeLarger) {
    const Drawing drawings[] = {
        {"rules of the thin pen",
         [](DeviceContext& dc) {
             dc.SelectPen(Pen{PenStyle::Solid, 0, 0});
             dc.MoveTo(2, 3);
             dc.LineTo(30, 3);
             dc.MoveTo(5, 1);
             dc.LineTo(5, 20);
             dc.MoveTo(30, 20);
             dc.LineTo(8, 20);
         }},
        {"a rectangle with pen and brush",
         [](DeviceContext& dc) {
             dc.SelectPen(Pen{PenStyle::Solid, 0, MakeRgb(0, 0, 200)});
             dc.SelectBrush(Brush::MakeSolid(MakeRgb(0, 200, 0)));
             dc.Rectangle(4, 4, 20, 14);
         }},
        {"a thin polyline",
         [](DeviceContext& dc) {
             dc.SelectPen(Pen{PenStyle::Solid, 0, MakeRgb(0, 90, 0)});
             const Point points[] = {{3, 4}, {30, 4}, {30, 18}, {12, 18}};
             dc.Polyline(points);
         }},
        {"a dashed pen",
         [](DeviceContext& dc) {
             dc.SelectPen(Pen{PenStyle::Dash, 0, 0});
             dc.MoveTo(1, 10);
             dc.LineTo(39, 10);
         }},
        {"fills and an inversion",
         [](DeviceContext& dc) {
             dc.FillSolidRect(Rect{2, 2, 18, 12}, MakeRgb(10, 20, 30));
             dc.InvertRect(Rect{10, 6, 30, 20});
         }},
        {"a polygon of straight edges",
         [](DeviceContext& dc) {
             dc.SelectPen(Pen{PenStyle::Null, 0, 0});
             dc.SelectBrush(Brush::MakeSolid(MakeRgb(90, 0, 90)));
             const Point corners[] = {{3, 3}, {25, 3}, {25, 9}, {12, 9}, {12, 20}, {3, 20}};
             dc.Polygon(corners);
         }},
        {"a clip region",
         [](DeviceContext& dc) {
             dc.ExtSelectClipRgn(Region(Rect{5, 5, 15, 15}).Combined(Region(Rect{20, 2, 26, 22}), RegionOp::Or),
                                 RegionOp::Copy);
             dc.FillSolidRect(Rect{0, 0, 40, 24}, MakeRgb(0, 120, 240));
         }},
        {"an inverting pen over a fill",
         [](DeviceContext& dc) {
             dc.FillSolidRect(Rect{0, 0, 20, 24}, MakeRgb(0, 0, 255));
             dc.SetROP2(Rop2::Not);
             dc.SelectPen(Pen{PenStyle::Solid, 0, 0});
             dc.MoveTo(4, 12);
             dc.LineTo(36, 12);
         }},
        {"a bitmap stretched",
         [](DeviceContext& dc) {
             Bitmap picture(4, 3, PixelFormat::Rgb32);
             picture.SetPixel(0, 0, MakeRgb(255, 0, 0));
             picture.SetPixel(3, 2, MakeRgb(0, 0, 255));
             picture.SetPixel(1, 1, 0);
             dc.DrawBitmap(6, 4, 16, 9, picture, 0, 0, 4, 3, SRCCOPY);
         }},
    };
    QtFontEngine fonts;
    for (const int ratio : {2, 3}) {
        for (const Drawing& d : drawings) {
            QtImageSurface one(fonts, 40, 24, 96);
            QtImageSurface many(fonts, 40, 24, 96, ratio);
            DeviceContext atOne(one);
            DeviceContext atMany(many);
            d.draw(atOne);
            d.draw(atMany);
            ASSERT_EQ(many.Pixels()->Width(), 40 * ratio);
            ASSERT_EQ(many.PixelSize(), (Size{40, 24}));
            EXPECT_FALSE(InkBounds(*one.Pixels()).IsEmpty()) << d.name;
            EXPECT_EQ(PixelsUnlikeTheSmallOnes(*one.Pixels(), *many.Pixels(), ratio), 0)
                << d.name << " at " << ratio;
        }
    }
}

// Wide pens keep their width and place across the line; their round ends are finer at a ratio.
TEST(QtPixelRatio, WidePensKeepTheirWidthAndPlace) {
    QtFontEngine fonts;
    const auto draw = [](DeviceContext& dc) {
        dc.SelectPen(Pen{PenStyle::Solid, 2, MakeRgb(200, 0, 0)});
        dc.MoveTo(3, 5);
        dc.LineTo(33, 5);
        dc.SelectPen(Pen{PenStyle::Solid, 3, 0});
        dc.MoveTo(20, 8);
        dc.LineTo(20, 22);
    };
    QtImageSurface one(fonts, 40, 24, 96);
    DeviceContext atOne(one);
    draw(atOne);
    for (const int ratio : {2, 3}) {
        QtImageSurface many(fonts, 40, 24, 96, ratio);
        DeviceContext atMany(many);
        draw(atMany);
        const Bitmap& small = *one.Pixels();
        const Bitmap& large = *many.Pixels();
        int inked = 0;
        for (int y = 0; y < large.Height(); ++y) {
            const int x = 10 * ratio + ratio / 2;
            EXPECT_EQ(large.GetPixel(x, y), small.GetPixel(10, y / ratio)) << "row " << y << " at " << ratio;
            inked += large.GetPixel(x, y) != kWhite;
        }
        EXPECT_EQ(inked, 2 * ratio);
        inked = 0;
        for (int x = 0; x < large.Width(); ++x) {
            const int y = 15 * ratio + ratio / 2;
            EXPECT_EQ(large.GetPixel(x, y), small.GetPixel(x / ratio, 15)) << "column " << x << " at " << ratio;
            inked += large.GetPixel(x, y) != kWhite;
        }
        EXPECT_EQ(inked, 3 * ratio);
    }
}

// Text at a ratio is drawn from the glyphs at the larger size, not from the small glyphs made larger: the
// ink covers the place the text has at 1 made larger, with detail finer than a device pixel.
TEST(QtPixelRatio, TextIsDrawnAtTheLargerSizeWhereTheDevicePixelsPlaceIt) {
    QtFontEngine fonts;
    FontDesc desc;
    desc.faceName = "\xCB\xCE\xCC\xE5";
    desc.height = -20;
    const Font font = fonts.CreateFont(desc);
    ASSERT_TRUE(font);
    const std::string text = "\xBA\xBA\xD7\xD6 AB";  // "汉字 AB"
    QtImageSurface one(fonts, 120, 30, 96);
    DeviceContext atOne(one);
    atOne.SelectFont(font);
    atOne.TextOut(4, 4, text);
    const Rect inkAtOne = InkBounds(*one.Pixels());
    ASSERT_FALSE(inkAtOne.IsEmpty());
    for (const double ratio : {1.5, 2.0}) {
        QtImageSurface many(fonts, 120, 30, 96, ratio);
        DeviceContext atMany(many);
        atMany.SelectFont(font);
        EXPECT_EQ(atMany.GetTextExtent(text), atOne.GetTextExtent(text));
        atMany.TextOut(4, 4, text);
        const Rect ink = InkBounds(*many.Pixels());
        const int slack = static_cast<int>(ratio) + 2;
        EXPECT_NEAR(ink.left, inkAtOne.left * ratio, slack) << ratio;
        EXPECT_NEAR(ink.top, inkAtOne.top * ratio, slack) << ratio;
        EXPECT_NEAR(ink.right, inkAtOne.right * ratio, slack) << ratio;
        EXPECT_NEAR(ink.bottom, inkAtOne.bottom * ratio, slack) << ratio;
        if (ratio == 2.0) {
            int inked = 0;
            const int mixed = MixedSquares(*many.Pixels(), inked);
            EXPECT_GT(mixed * 4, inked) << "of " << inked << " inked squares " << mixed << " are mixed";
        }
    }
}

// A blit reads a surface of another ratio by that surface's own pixels: what lands is what was drawn there.
TEST(QtPixelRatio, BlitsReadEachSurfaceByItsOwnPixels) {
    QtFontEngine fonts;
    QtImageSurface sourceSurface(fonts, 10, 10, 96, 2);
    DeviceContext source(sourceSurface);
    source.FillSolidRect(Rect{0, 0, 10, 10}, MakeRgb(255, 0, 255));
    source.FillSolidRect(Rect{2, 3, 6, 8}, MakeRgb(0, 128, 0));
    for (const int ratio : {1, 2}) {
        QtImageSurface targetSurface(fonts, 20, 20, 96, ratio);
        DeviceContext target(targetSurface);
        target.BitBlt(5, 5, 10, 10, source, 0, 0, SRCCOPY);
        const Bitmap& pixels = *targetSurface.Pixels();
        EXPECT_EQ(pixels.GetPixel(5 * ratio, 5 * ratio), MakeRgb(255, 0, 255)) << ratio;
        EXPECT_EQ(pixels.GetPixel(7 * ratio, 8 * ratio), MakeRgb(0, 128, 0)) << ratio;
        EXPECT_EQ(pixels.GetPixel(11 * ratio - 1, 13 * ratio - 1), MakeRgb(0, 128, 0)) << ratio;
        EXPECT_EQ(pixels.GetPixel(11 * ratio, 8 * ratio), MakeRgb(255, 0, 255)) << ratio;
        EXPECT_EQ(pixels.GetPixel(4 * ratio, 4 * ratio), kWhite) << ratio;
        target.FillSolidRect(Rect{0, 0, 20, 20}, kWhite);
        target.TransparentBlt(0, 0, 10, 10, source, 0, 0, 10, 10, MakeRgb(255, 0, 255));
        EXPECT_EQ(pixels.GetPixel(0, 0), kWhite) << ratio;
        EXPECT_EQ(pixels.GetPixel(3 * ratio, 4 * ratio), MakeRgb(0, 128, 0)) << ratio;
    }
}

}  // namespace
