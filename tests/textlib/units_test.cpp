/*
 * Checks length conversions, rounding, the parsing and formatting of colours and lists, and the
 * drawing helpers, mostly with tables of inputs and expected results. The parsers return the text
 * left behind what they read, or no value on failure, and accept such a result as input, so calls
 * can be chained and checked once at the end. Drawing is compared through the dump of a recording
 * device, whose coordinates are device pixels. One test changes the global render mode and printer
 * resolution and has to set them back.
 */
#include "textlib/units.h"

#include <gtest/gtest.h>

#include "platform/api/render_mode.h"
#include "platform/testing/recording_device.h"

namespace {

TEST(Units, ConvertsBetween600thInchAndTenthMillimetreWithTheSystemsFactor) {
    const struct {
        // The factor is 0.0394 inch per millimetre, not 1/25.4, and fractions are cut toward zero.
        // 600 gives 253.807 and so 253; -600 gives -253.
        int inch600;
        int tenthMM;
    } toTenth[] = {{600, 253}, {0, 0}, {1, 0}, {-600, -253}, {4961, 2098}};
    for (const auto& c : toTenth) {
        EXPECT_EQ(Inch600ToTenthMM(c.inch600), c.tenthMM) << c.inch600;
    }
    const struct {
        int tenthMM;
        int inch600;
    } toInch[] = {{254, 600}, {253, 598}, {10, 23}, {-254, -600}, {2100, 4964}};
    for (const auto& c : toInch) {
        EXPECT_EQ(TenthMMToInch600(c.tenthMM), c.inch600) << c.tenthMM;
    }
    EXPECT_NEAR(Inch600ToTenthMMExact(600), 253.807, 0.001);
    Rect r{600, 1200, 0, -600};
    RectInch600ToTenthMM(r);
    EXPECT_EQ(r, (Rect{253, 507, 0, -253}));
    // Converting back does not restore the start, because each direction cuts its fraction: 600
    // became 253, which is 598.09 and so 598. Repeated conversion makes a rectangle shrink.
    RectTenthMMToInch600(r);
    EXPECT_EQ(r, (Rect{598, 1198, 0, -598}));
}

TEST(Units, ConvertLengthFollowsTheUnitTable) {
    // Steps between inch or point and the metric units use 0.0394, so 10 mm are 0.394 inch. Steps
    // within the metric units or between inch and point are exact. A unit outside the table, such
    // as 0 or 6, gives 0 on either side.
    const struct {
        double value;
        int from;
        int to;
        double expected;
    } cases[] = {
        {1, UNIT_INCH, UNIT_CENTIMETRE, 1 / 0.0394 / 10},  // 2.538
        {72, UNIT_POINT, UNIT_TENTH_MM, 253.807},
        {10, UNIT_MILLIMETRE, UNIT_INCH, 0.394},
        {1, UNIT_CENTIMETRE, UNIT_POINT, 28.368},
        {25, UNIT_MILLIMETRE, UNIT_CENTIMETRE, 2.5},
        {3, UNIT_CENTIMETRE, UNIT_TENTH_MM, 300},
        {254, UNIT_TENTH_MM, UNIT_INCH, 1.00076},
        {1, UNIT_INCH, UNIT_POINT, 72},
        {36, UNIT_POINT, UNIT_INCH, 0.5},
        {7.5, UNIT_POINT, UNIT_POINT, 7.5},
        {7.5, 0, UNIT_POINT, 0},
        {7.5, UNIT_INCH, 6, 0},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(ConvertLength(c.value, c.from, c.to), c.expected, 0.001) << c.from << "->" << c.to;
    }
}

TEST(Units, RoundingAndSnapping) {
    // The first result goes up from a fraction of one half, the second from one tenth: 2.1 gives 2
    // and 3, while 2.09 gives 2 and 2. The negative values listed move toward zero in both, so
    // -0.9 gives 0.
    const struct {
        double value;
        int halfUp;
        int fromTenth;
    } rounding[] = {{2.5, 3, 3},  {2.49, 2, 3}, {-2.5, -2, -2}, {2.1, 2, 3},
                    {2.09, 2, 2}, {0, 0, 0},    {-0.9, 0, 0}};
    for (const auto& c : rounding) {
        EXPECT_EQ(RoundHalfUp(c.value), c.halfUp) << c.value;
        EXPECT_EQ(RoundUpFromTenth(c.value), c.fromTenth) << c.value;
    }
    // A multiple stays as it is even with up set, and a step of 0 returns the value without
    // dividing by it. Negative values go toward zero: -23 gives -20, and with up set one step
    // further, -10.
    const struct {
        int value, step, up, expected;
    } align[] = {{23, 10, 0, 20},   {23, 10, 1, 30}, {20, 10, 1, 20}, {-23, 10, 0, -20},
                 {-23, 10, 1, -10}, {23, 0, 1, 23},  {0, 10, 1, 0}};
    for (const auto& c : align) {
        EXPECT_EQ(AlignToMultiple(c.value, c.step, c.up), c.expected)
            << c.value << "," << c.step << "," << c.up;
    }
    // The result has the larger of the two magnitudes and the sign of the first value. The sign of
    // the second is ignored, and a first value of 0 counts as positive.
    const struct {
        int a, b, expected;
    } magnitude[] = {{5, 3, 5}, {-5, 3, -5}, {2, 7, 7}, {-2, 7, -7}, {0, 7, 7}, {0, -7, 7}, {2, -7, 7}};
    for (const auto& c : magnitude) {
        EXPECT_EQ(EnsureMagnitude(c.a, c.b), c.expected) << c.a << "," << c.b;
    }
}

TEST(Units, UnitNamesAreFreshTextsPerCall) {
    // The second argument selects the language: 1 gives the Chinese name in GBK bytes, 0 the
    // English abbreviation.
    const std::string chinese = GetUnitName(UNIT_MILLIMETRE, 1);
    EXPECT_EQ(GetUnitName(UNIT_TENTH_MM, 1), "1/10\xBA\xC1\xC3\xD7");
    EXPECT_EQ(chinese, "\xBA\xC1\xC3\xD7");  // the earlier result is not replaced by the later call
    EXPECT_EQ(GetUnitName(UNIT_POINT, 1), "\xB0\xF5");
    EXPECT_EQ(GetUnitName(UNIT_INCH, 0), "IN");
    EXPECT_EQ(GetUnitName(UNIT_TENTH_MM, 0), "1/10MM");
    EXPECT_EQ(GetUnitName(6, 0), "");
    EXPECT_EQ(GetUnitName(0, 1), "");
}

TEST(Units, ParsesColourTriples) {
    const struct {
        std::string text;
        bool ok;
        ColorRef colour;
        std::string rest;
    } cases[] = {
        {"(255,0,128)", true, MakeRgb(255, 0, 128), ""},
        {"(255,0,128),(1,2,3)", true, MakeRgb(255, 0, 128), "(1,2,3)"},
        {"(1,2,3)x", true, MakeRgb(1, 2, 3), "x"},
        {"(),next", true, kNoColor, "next"},
        {"(256,0,0)", false, 0, ""},
        {"(1,2)", false, 0, ""},
        {"1,2,3)", false, 0, ""},
        {"(1,2,3", false, 0, ""},
        {"(-1,2,3)", false, 0, ""},
        {"(1,,3)", false, 0, ""},
        {"(1,2,3,4)", false, 0, ""},
        {"", false, 0, ""},
    };
    for (const auto& c : cases) {
        ColorRef out = 12345;
        const auto rest = ParseColorTriple(c.text, out);
        ASSERT_EQ(rest.has_value(), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(out, c.colour) << c.text;
            EXPECT_EQ(*rest, c.rest) << c.text;
        }
    }
    ColorRef unused = 0;
    // An absent input gives an absent result, which is what lets a failure pass through a chain of
    // calls.
    EXPECT_FALSE(ParseColorTriple(std::nullopt, unused).has_value());
    std::string text = "x=";
    // The triple is appended, so text already in the string is kept.
    FormatColorTriple(MakeRgb(255, 0, 128), text);
    EXPECT_EQ(text, "x=(255,0,128)");
}

TEST(Units, ReadsListItemsAndNumbersInAChain) {
    std::string a, b;
    auto rest = ReadListItem(std::string_view("alpha,beta"), a);
    rest = ReadListItem(rest, b);
    EXPECT_EQ(a, "alpha");
    EXPECT_EQ(b, "beta");
    // After the last item the rest is present but empty. That differs from an absent rest, which
    // means a failure, although reading another item from the empty rest fails as well.
    ASSERT_TRUE(rest.has_value());
    EXPECT_EQ(*rest, "");
    EXPECT_FALSE(ReadListItem(rest, a).has_value());  // an empty item
    EXPECT_FALSE(ReadListItem(std::string_view(",x"), a).has_value());
    EXPECT_FALSE(ReadListItem(std::nullopt, a).has_value());
    // An item may have 260 characters; a longer one is refused rather than shortened.
    EXPECT_FALSE(ReadListItem(std::string(261, 'a'), a).has_value());
    EXPECT_TRUE(ReadListItem(std::string(260, 'a'), a).has_value());

    // A number must be followed by a comma, a closing bracket or the end of the text. The comma is
    // consumed, but the bracket is left for the caller, so "7)" leaves ")". Values just outside
    // the int range fail instead of wrapping.
    const struct {
        std::string text;
        int allowNegative;
        bool ok;
        int value;
        std::string rest;
    } numbers[] = {
        {"12,34", 0, true, 12, "34"},
        {"-5,", 1, true, -5, ""},
        {"-5,", 0, false, 0, ""},
        {"7)", 0, true, 7, ")"},
        {"7", 0, true, 7, ""},
        {"7x", 0, false, 0, ""},
        {",", 0, false, 0, ""},
        {"-", 1, false, 0, ""},
        {"2147483647", 0, true, 2147483647, ""},
        {"2147483648", 0, false, 0, ""},
        {"-2147483648", 1, true, -2147483647 - 1, ""},
    };
    for (const auto& c : numbers) {
        int out = 99;
        const auto r = ReadListNumber(std::string_view(c.text), out, c.allowNegative);
        ASSERT_EQ(r.has_value(), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(out, c.value) << c.text;
            EXPECT_EQ(*r, c.rest) << c.text;
        }
    }
}

TEST(Units, FormatsTenthsWithTheirSign) {
    // Dividing -5 by 10 gives 0 and loses the sign, so "-0.5" needs the sign handled apart from
    // the whole part. The smallest int is included because its negation does not fit in an int. A
    // zero tenth is left out, so 120 is "12".
    const struct {
        int value;
        const char* text;
    } cases[] = {{125, "12.5"}, {120, "12"},   {5, "0.5"},  {0, "0"},
                 {-5, "-0.5"},  {-15, "-1.5"}, {-10, "-1"}, {-2147483647 - 1, "-214748364.8"}};
    for (const auto& c : cases) {
        EXPECT_EQ(FormatTenths(c.value), c.text) << c.value;
    }
}

TEST(Units, ColourHelpers) {
    // 126 still counts as dark and 127 does not. A single component of 127 leaves the whole colour
    // unchanged.
    EXPECT_EQ(InvertDarkColor(MakeRgb(10, 20, 126)), MakeRgb(245, 235, 129));
    EXPECT_EQ(InvertDarkColor(MakeRgb(10, 20, 127)), MakeRgb(10, 20, 127));
    EXPECT_EQ(ScaleColor(MakeRgb(100, 50, 200), 1, 2), MakeRgb(50, 25, 100));
    EXPECT_EQ(ScaleColor(MakeRgb(100, 50, 200), 0, 2), 0u);
    // A divisor of 0 gives 0 instead of a division error.
    EXPECT_EQ(ScaleColor(MakeRgb(100, 50, 200), 3, 0), 0u);
    // A component that would pass 255 stays 255 instead of spilling into its neighbour.
    EXPECT_EQ(ScaleColor(MakeRgb(200, 10, 0), 2, 1), MakeRgb(255, 20, 0));
}

TEST(Units, KeepsWindowsOnScreenAndTestsFolds) {
    // A window is moved and keeps its size. One wider than the screen goes to the left edge and
    // sticks out on the right: 910 wide on an 800 screen becomes 0 to 910.
    const struct {
        Rect window;
        Rect expected;
        bool moved;
    } windows[] = {
        {{10, 10, 110, 60}, {10, 10, 110, 60}, false},      {{-5, -8, 95, 42}, {0, 0, 100, 50}, true},
        {{700, 500, 900, 700}, {600, 400, 800, 600}, true}, {{-10, 0, 900, 100}, {0, 0, 910, 100}, true},
        {{100, 0, 1000, 100}, {0, 0, 900, 100}, true},
    };
    for (const auto& c : windows) {
        Rect r = c.window;
        EXPECT_EQ(KeepWindowOnScreen(r, Size{800, 600}), c.moved);
        EXPECT_EQ(r, c.expected);
    }
    // Only a folding value of 1 leads to either fold. Mode 1 is a span fold and mode 2 a split
    // fold whatever the paper size. Mode 0 decides by the size: 2100 by 2970 spans, while 2970 by
    // 2100 and the square split.
    const struct {
        FoldSettings s;
        bool span, split;
    } folds[] = {
        {{0, 1, 2100, 2970}, false, false}, {{1, 1, 2970, 2100}, true, false},
        {{1, 2, 2100, 2970}, false, true},  {{1, 0, 2100, 2970}, true, false},
        {{1, 0, 2970, 2100}, false, true},  {{1, 0, 2100, 2100}, false, true},
        {{1, 3, 2100, 2970}, false, false}, {{2, 1, 2100, 2970}, false, false},
    };
    for (const auto& c : folds) {
        EXPECT_EQ(IsSpanFold(c.s), c.span) << c.s.folding << c.s.foldMode;
        EXPECT_EQ(IsSplitFold(c.s), c.split) << c.s.folding << c.s.foldMode;
    }
}

TEST(Units, DrawInfoDefaults) {
    RecordingDevice device;
    const DrawInfo info(&device.DC(), 30, 40);
    EXPECT_EQ(info.dc, &device.DC());
    EXPECT_EQ(info.background, kNoColor);
    EXPECT_EQ(info.x, 30);
    EXPECT_EQ(info.y, 40);
    EXPECT_EQ(info.width, 0);
    EXPECT_TRUE(info.clip.IsEmpty());
    EXPECT_EQ(info.scaleX, 1000);
    EXPECT_EQ(info.scaleY, 1000);
    EXPECT_EQ(info.placement, 0);
    EXPECT_EQ(info.rop, 0u);
}

// The metric mapping on a screen-like and a printer-like device: one inch is 254 units, y grows downward,
// and converting to the finer grid and back returns the start.
TEST(Units, MetricMappingRoundTrips) {
    for (int dpi : {96, 600}) {
        RecordingDevice device(dpi);
        DeviceContext& dc = device.DC();
        // The origin is set before the mapping on purpose: the check below that (0,0) maps to
        // (0,0) holds only if SetMetricMapping clears it.
        dc.SetViewportOrg(7, 9);
        SetMetricMapping(&dc);
        EXPECT_EQ(dc.LPtoDP(Point{254, 254}), (Point{dpi, dpi})) << dpi;
        EXPECT_EQ(dc.LPtoDP(Point{0, 0}), (Point{0, 0})) << dpi;
        EXPECT_EQ(dc.DPtoLP(Point{dpi, dpi}), (Point{254, 254})) << dpi;
        for (int v = -300; v <= 300; v += 7) {
            // Only the trip from the coarser grid to the finer one and back is exact. At 600 dpi
            // the pixels are finer than the 254 units per inch, so it starts from units; at 96 dpi
            // it starts from pixels.
            if (dpi > 254) {
                EXPECT_EQ(dc.DPtoLP(dc.LPtoDP(Point{v, -v})), (Point{v, -v})) << dpi << " " << v;
            } else {
                EXPECT_EQ(dc.LPtoDP(dc.DPtoLP(Point{v, -v})), (Point{v, -v})) << dpi << " " << v;
            }
        }
    }
    RecordingDevice screen(96);
    SetMetricMapping(&screen.DC());
    EXPECT_EQ(screen.DC().LPtoDP(Point{10, 13}), (Point{4, 5}));  // 3.78 and 4.91 round to nearest
    // Negative values mirror the positive ones, so -3.78 becomes -4.
    EXPECT_EQ(screen.DC().LPtoDP(Point{-10, -13}), (Point{-4, -5}));
}

TEST(Units, WavyLineZigZagsAlongTheBottom) {
    RecordingDevice device(96);
    DrawWavyLine(&device.DC(), Rect{10, 20, 26, 30}, MakeRgb(255, 0, 0));
    // Each stroke runs 4 pixels across and 4 up or down, so the width of 16 takes four strokes.
    // The clip reaches 3 pixels below the rectangle because the wave dips under its bottom edge.
    EXPECT_EQ(device.Dump(),
              "clip (10,20)-(26,33)\n"
              "path M(10,30) L(14,26) pen=solid/1/#FF0000\n"
              "path M(14,27) L(18,31) pen=solid/1/#FF0000\n"
              "path M(18,30) L(22,26) pen=solid/1/#FF0000\n"
              "path M(22,27) L(26,31) pen=solid/1/#FF0000\n");
    // The state is back: no clip, the previous pen and mapping.
    EXPECT_FALSE(device.DC().GetClipRgn().has_value());
    EXPECT_EQ(device.DC().GetPen(), Pen{});

    // On the printer the amplitude grows with the resolution: 720 dpi gives h = 12 and a pen of 2 pixels.
    RecordingDevice printer(720);
    theRenderMode = RENDER_PRINTER;
    thePrinterDpi = 720;
    DrawWavyLine(&printer.DC(), Rect{0, 0, 20, 50}, 0);
    // These globals outlive the test. They have to be set back on every way out, or later drawing
    // tests would run in printer mode.
    theRenderMode = RENDER_WINDOW;
    thePrinterDpi = 600;
    // Strokes are 13 pixels wide here. The second ends at 26, past the right edge at 20, and the
    // clip cuts it off there.
    EXPECT_EQ(printer.Dump(),
              "clip (0,0)-(20,62)\n"
              "path M(0,59) L(13,46) pen=solid/2/#000000\n"
              "path M(13,47) L(26,60) pen=solid/2/#000000\n");
}

TEST(Units, WavyLineWorksInPageUnitsWithAScrolledViewport) {
    RecordingDevice device(254);  // one device pixel per 0.1 mm
    SetMetricMapping(&device.DC());
    // The scroll offset has to come after SetMetricMapping, which sets the origin to zero. It puts
    // the page point (100,50) at pixel (0,0), so the dump starts there.
    device.DC().SetViewportOrg(-100, -50);
    DrawWavyLine(&device.DC(), Rect{100, 50, 108, 60}, 0);
    EXPECT_EQ(device.Dump(),
              "clip (0,0)-(8,13)\n"
              "path M(0,10) L(4,6) pen=solid/1/#000000\n"
              "path M(4,7) L(8,11) pen=solid/1/#000000\n");
}

TEST(Units, FillsAtLeastOnePixel) {
    RecordingDevice device(96);
    SetMetricMapping(&device.DC());
    // One unit is 0.38 pixels at 96 dpi and would round to nothing, so thin lines are widened to a
    // full pixel. In the second call only the height needs this; the width runs from pixel 96 to
    // 192.
    FillRectVisible(&device.DC(), Rect{0, 0, 1, 1}, MakeRgb(1, 2, 3));
    FillRectVisible(&device.DC(), Rect{254, 0, 508, 1}, MakeRgb(1, 2, 3));
    EXPECT_EQ(device.Dump(),
              "clip (0,0)-(1,1)\n"
              "patblt (0,0)-(1,1) PATCOPY solid #010203\n"
              "clip (96,0)-(192,1)\n"
              "patblt (96,0)-(192,1) PATCOPY solid #010203\n");
    EXPECT_EQ(MinOnePixelX(&device.DC(), 1), 3);  // one pixel is 2.6 units
    // A size of 0 is raised to a pixel too, while a size already larger than a pixel, like 254
    // below, is returned unchanged.
    EXPECT_EQ(MinOnePixelY(&device.DC(), 0), 3);
    EXPECT_EQ(MinOnePixelX(&device.DC(), 254), 254);
}

}  // namespace
