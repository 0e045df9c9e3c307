/*
 * Checks the drawing layer's arithmetic and state with devices that write down what reaches them.
 * A test sets mapping, clip, pens, brushes or fonts on a device's context, draws in logical units,
 * and compares the text of Dump, which shows the result in device pixels. A clip in force appears
 * as a line of its own ahead of the drawing. Other tests play a recorded picture into a second
 * device and map face names to font families.
 */
#include "platform/api/device_context.h"

#include <gtest/gtest.h>

#include "platform/api/font_substitution.h"
#include "platform/testing/recording_device.h"

namespace {

TEST(DeviceContext, MulDivRoundsHalvesAwayFromZero) {
    const struct {
        int a, b, c, expected;
    } cases[] = {{5, 1, 2, 3}, {-5, 1, 2, -3}, {5, -1, 2, -3}, {4, 1, 3, 1},
                 {5, 1, 3, 2}, {7, 0, 3, 0},   {7, 1, 0, 0}};
    // 5*1/2 is 2.5 and gives 3, while -2.5 gives -3. A divisor of zero gives 0.
    for (const auto& c : cases) {
        EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected) << c.a << "*" << c.b << "/" << c.c;
    }
    // The product of 6,000,000,000 does not fit a 32-bit int although the quotient does, so the
    // multiplication needs a wider type.
    EXPECT_EQ(MulDiv(2000000000, 3, 4), 1500000000);
}

TEST(DeviceContext, MappingModesOnA600DpiDevice) {
    RecordingDevice device(600);
    DeviceContext& dc = device.DC();
    // One inch is 254, 2540, 100 or 1440 units in the metric, English and twips modes and 600
    // pixels on this device. Their y axis points up, hence the changed sign. In LoMetric 1 becomes
    // 600/254 = 2.36 and rounds to 2.
    const struct {
        MapMode mode;
        Point logical;
        Point device;
    } cases[] = {
        {MapMode::Text, {10, 20}, {10, 20}},          {MapMode::LoMetric, {254, 254}, {600, -600}},
        {MapMode::LoMetric, {1, 1}, {2, -2}},         {MapMode::HiMetric, {2540, -10}, {600, 2}},
        {MapMode::LoEnglish, {100, 50}, {600, -300}}, {MapMode::Twips, {1440, 144}, {600, -60}},
    };
    for (const auto& c : cases) {
        dc.SetMapMode(c.mode);
        EXPECT_EQ(dc.LPtoDP(c.logical), c.device) << static_cast<int>(c.mode);
    }
    // Extents are fixed outside the two scalable modes.
    dc.SetMapMode(MapMode::LoMetric);
    EXPECT_FALSE(dc.SetWindowExt(10, 10));
    // Anisotropic keeps the metric extents; isotropic shrinks the larger scale to the smaller.
    dc.SetMapMode(MapMode::Anisotropic);
    EXPECT_EQ(dc.GetWindowExt(), (Size{254, 254}));
    EXPECT_EQ(dc.GetViewportExt(), (Size{600, -600}));
    // A zero extent is refused, since it would leave no usable scale.
    EXPECT_FALSE(dc.SetViewportExt(0, 5));
    dc.SetMapMode(MapMode::Isotropic);
    dc.SetWindowExt(100, 100);
    // The request asks for 4 pixels per unit across and 2 down. The larger scale is cut to 2, so
    // the width becomes 200, and the negative sign of the height is kept.
    dc.SetViewportExt(400, -200);
    EXPECT_EQ(dc.GetViewportExt(), (Size{200, -200}));
    // Origins: device = (logical - window origin) * scale + viewport origin.
    dc.SetMapMode(MapMode::Anisotropic);
    dc.SetWindowExt(10, 10);
    dc.SetViewportExt(25, 25);
    dc.SetWindowOrg(100, 0);
    dc.SetViewportOrg(3, 4);
    EXPECT_EQ(dc.LPtoDP(Point{101, 1}), (Point{6, 7}));  // 2.5 rounds to 3
    // Back again: (6 - 3) * 10 / 25 = 1.2 rounds to 1, and the window origin of 100 makes it 101.
    EXPECT_EQ(dc.DPtoLP(Point{6, 7}), (Point{101, 1}));
    // A size is scaled by 2.5 without either origin, and its sign is kept.
    EXPECT_EQ(dc.LPtoDPSize(Size{-4, 4}), (Size{-10, 10}));
    EXPECT_EQ(dc.LPtoDP(Rect{100, 0, 110, 10}), (Rect{3, 4, 28, 29}));
}

TEST(DeviceContext, SaveAndRestoreTheWholeState) {
    RecordingDevice device;
    DeviceContext& dc = device.DC();
    dc.SetTextColor(MakeRgb(1, 2, 3));
    // SaveDC returns the number of the saved level, counted from 1.
    EXPECT_EQ(dc.SaveDC(), 1);
    dc.SetMapMode(MapMode::LoMetric);
    dc.IntersectClipRect(Rect{0, 0, 254, -254});
    dc.SetTextColor(MakeRgb(9, 9, 9));
    EXPECT_EQ(dc.SaveDC(), 2);
    dc.SelectPen(Pen{PenStyle::Dash, 3, 0});
    EXPECT_EQ(dc.SaveDC(), 3);
    // With three levels saved, -2 counts from the top and means level 2. The dash pen was chosen
    // after that level was saved, so the default pen returns.
    EXPECT_TRUE(dc.RestoreDC(-2));  // back to the state saved second
    EXPECT_EQ(dc.GetPen(), Pen{});
    EXPECT_EQ(dc.GetTextColor(), MakeRgb(9, 9, 9));
    // 254 tenths of a millimetre are one inch, or 96 pixels. The clip is held in device pixels,
    // with the upward y axis already turned.
    EXPECT_EQ(dc.GetClipRgn()->Rects().front(), (Rect{0, 0, 96, 96}));
    EXPECT_FALSE(dc.RestoreDC(2));  // that level went with the restore
    EXPECT_FALSE(dc.RestoreDC(0));
    EXPECT_TRUE(dc.RestoreDC(1));
    EXPECT_EQ(dc.GetMapMode(), MapMode::Text);
    EXPECT_FALSE(dc.GetClipRgn().has_value());
    EXPECT_EQ(dc.GetTextColor(), MakeRgb(1, 2, 3));
    // The restore to level 1 emptied the stack, so a relative level fails too.
    EXPECT_FALSE(dc.RestoreDC(-1));
}

TEST(DeviceContext, ClipRectanglesAndRegions) {
    RecordingDevice device(96, Size{200, 100});
    DeviceContext& dc = device.DC();
    // Without a clip, the box is the whole 200 by 100 surface.
    EXPECT_EQ(dc.GetClipBox(), (Rect{0, 0, 200, 100}));
    dc.IntersectClipRect(Rect{10, 10, 60, 50});
    dc.ExcludeClipRect(Rect{10, 10, 30, 50});
    EXPECT_EQ(dc.GetClipBox(), (Rect{30, 10, 60, 50}));
    // The region is given in device pixels, unlike the rectangles of the two calls before, which
    // are logical.
    dc.ExtSelectClipRgn(Region(Rect{100, 0, 110, 10}), RegionOp::Or);
    dc.SetWindowOrg(5, 0);
    // The clip covers 30 to 110 across in pixels and did not move with the window origin. Read
    // back in logical units it is 5 more, 35 to 115.
    EXPECT_EQ(dc.GetClipBox(), (Rect{35, 0, 115, 50}));
    // The rectangle reaches the device uncut, shifted by the origin to -5 and 295. The clip goes
    // along as separate rectangles, the upper one first.
    dc.FillSolidRect(Rect{0, 0, 300, 300}, 0);
    EXPECT_EQ(device.Dump(),
              "clip (100,0)-(110,10) (30,10)-(60,50)\n"
              "patblt (-5,0)-(295,300) PATCOPY solid #000000\n");
    dc.SelectClipRgn(nullptr);
    EXPECT_FALSE(dc.GetClipRgn().has_value());
}

TEST(DeviceContext, ShapesPensAndBrushesReachTheDeviceInPixels) {
    RecordingDevice device(254);  // 0.1 mm per pixel under the metric mapping
    DeviceContext& dc = device.DC();
    dc.SetMapMode(MapMode::LoMetric);
    dc.SelectPen(Pen{PenStyle::Solid, 5, MakeRgb(0, 0, 255)});
    dc.SelectBrush(Brush::MakeSolid(MakeRgb(255, 255, 0)));
    // The right and bottom edges are left out, so the outline runs to 9 and 4 instead of 10 and 5,
    // and the negative y comes out downwards.
    dc.Rectangle(0, 0, 10, -5);
    // A null pen leaves the same outline without a stroke; the brush still fills it.
    dc.SelectPen(Pen{PenStyle::Null, 0, 0});
    dc.Rectangle(0, 0, 10, -5);
    dc.SetMapMode(MapMode::Text);
    // The width of 0 reaches the device as one pixel.
    dc.SelectPen(Pen{PenStyle::Dot, 0, 0});
    dc.SelectBrush(Brush::MakeHatch(HatchStyle::Cross, MakeRgb(255, 0, 0)));
    dc.SetBkMode(BkMode::Transparent);
    dc.SetPolyFillMode(FillMode::Winding);
    const Point triangle[] = {{0, 0}, {8, 0}, {0, 8}};
    dc.Polygon(triangle);
    dc.SetBkMode(BkMode::Opaque);
    dc.SetBkColor(MakeRgb(0, 255, 0));
    dc.SetTextColor(MakeRgb(0, 0, 128));
    dc.SetBrushOrg(3, 5);
    // The bytes arrive complemented, 0x99 as 66 and 0xFF as 00, followed by the text colour and
    // the background colour. The brush origin goes along with a pattern and is missing from the
    // solid fills above.
    dc.SelectBrush(Brush::MakePattern({0xFF, 0x99, 0x99, 0xFF, 0xFF, 0x99, 0x99, 0xFF}));
    dc.PatBlt(0, 0, 8, 8, PATAND);
    // Inverting depends on the destination alone, so the dump names no brush although a pattern is
    // still selected.
    dc.InvertRect(Rect{1, 1, 2, 2});
    dc.SetROP2(Rop2::Not);
    dc.MoveTo(1, 1);
    dc.LineTo(5, 1);
    EXPECT_EQ(
        device.Dump(),
        "path M(0,0) L(9,0) L(9,4) L(0,4) Z pen=solid/5/#0000FF brush=solid #FFFF00\n"
        "path M(0,0) L(9,0) L(9,4) L(0,4) Z brush=solid #FFFF00\n"
        "path M(0,0) L(8,0) L(0,8) Z pen=dot/1/#000000 brush=patternFF80808080808080 #FF0000/transparent "
        "org(0,0) winding\n"
        "patblt (0,0)-(8,8) PATAND pattern0066660000666600 #000080/#00FF00 org(3,5)\n"
        "patblt (1,1)-(2,2) DSTINVERT\n"
        "path M(1,1) L(5,1) pen=dot/1/#000000 rop=6\n");
}

TEST(DeviceContext, PathsCollectFiguresUntilTheyAreDrawn) {
    RecordingDevice device;
    DeviceContext& dc = device.DC();
    dc.BeginPath();
    dc.MoveTo(0, 0);
    const Point lines[] = {{10, 0}, {10, 10}};
    dc.PolylineTo(lines);
    const Point curve[] = {{5, 15}, {0, 15}, {0, 10}};
    // The curve starts at the current position, here (10,10), and takes its points in threes: two
    // control points and an end.
    dc.PolyBezierTo(curve);
    dc.CloseFigure();
    // Moving after CloseFigure starts a second figure within the same path.
    dc.MoveTo(20, 20);
    dc.LineTo(30, 20);
    dc.EndPath();
    EXPECT_EQ(device.Dump(), "");
    dc.SelectBrush(Brush::MakeSolid(0));
    // The second figure was never closed by a call, yet it is dumped with a Z: filling closes the
    // figures that are open.
    dc.StrokeAndFillPath();
    EXPECT_EQ(device.Dump(),
              "path M(0,0) L(10,0) L(10,10) C(5,15)(0,15)(0,10) Z M(20,20) L(30,20) Z pen=solid/1/#000000 "
              "brush=solid #000000\n");
    EXPECT_EQ(dc.GetCurrentPosition(), (Point{30, 20}));
}

// Text goes out as GBK bytes with one advance per byte; a double-byte character moves by the sum of its two
// entries, positions are converted from running logical sums, and a broken byte shows as U+FFFD.
TEST(DeviceContext, TextUsesExplicitAdvancesAndTheAlignment) {
    RecordingDevice device(254);
    DeviceContext& dc = device.DC();
    dc.SetMapMode(MapMode::LoMetric);
    dc.SetMapMode(MapMode::Anisotropic);
    dc.SetWindowExt(254, 254);
    dc.SetViewportExt(127, 127);  // half a pixel per unit, y down
    FontDesc desc;
    desc.faceName = "\xCB\xCE\xCC\xE5";
    desc.height = -40;
    const Font font = device.Fonts().CreateFont(desc);
    ASSERT_TRUE(font);
    dc.SelectFont(font);
    dc.SetBkMode(BkMode::Transparent);
    // Four characters in five bytes: A, one double-byte character, b, and a lead byte with nothing
    // after it.
    const std::string text =
        "A\xB0\xA1"
        "b\xB0";
    // The logical sums 0, 21, 62 and 83 are halved to 0, 10.5, 31 and 41.5, which gives 0, 11, 31
    // and 42. Rounding the advances one by one would drift to 32 and 43.
    const int advances[] = {21, 41, 0, 21, 20};
    // The point is the top left corner of the text: (10,20) maps to (5,10), and the ascent of 16
    // pixels puts the baseline at 26.
    dc.ExtTextOut(10, 20, 0, nullptr, text, advances);
    dc.SetTextAlign(TA_BASELINE | TA_RIGHT);
    dc.SetBkMode(BkMode::Opaque);
    // The reference point maps to (50,50). Two characters of 10 pixels end there, so the text
    // starts at 30, and the background reaches from 16 pixels above the baseline to 4 below.
    dc.TextOut(100, 100, "ab");
    EXPECT_EQ(device.Dump(),
              "text (5,26) \"A\xE5\x95\x8A"
              "b\xEF\xBF\xBD\" at 0,11,31,42 font \"AR PL UMing CN\" h=-20 w=0 esc=0 "
              "color=#000000\n"
              "text (30,50) \"ab\" at 0,10 font \"AR PL UMing CN\" h=-20 w=0 esc=0 color=#000000 opaque "
              "(30,34)-(50,54) #FFFFFF\n");
    // Four logical units are two pixels, added after a whole character and not after a byte. The
    // 34 pixels then read back as 68 units.
    dc.SetTextCharacterExtra(4);
    EXPECT_EQ(dc.GetTextExtent("a\xB0\xA1"), (Size{68, 40}));  // (10 + 2 + 20 + 2) pixels
    // The width of a single character leaves out the extra spacing set above.
    EXPECT_EQ(dc.GetCharWidth(0xB0A1), 40);
    EXPECT_EQ(dc.GetTextMetrics().ascent, 32);
    EXPECT_EQ(dc.GetDeviceTextMetrics().ascent, 16);
}

TEST(DeviceContext, OpaqueTextOutWithNoTextFillsTheRectangle) {
    RecordingDevice device;
    DeviceContext& dc = device.DC();
    dc.SetBkColor(MakeRgb(8, 9, 10));
    // Without a rectangle and without text there is nothing to fill, so this call leaves no line
    // in the dump.
    dc.ExtTextOut(0, 0, ETO_OPAQUE, nullptr, "");
    const Rect r{1, 2, 3, 4};
    dc.ExtTextOut(0, 0, ETO_OPAQUE | ETO_CLIPPED, &r, "");
    EXPECT_EQ(device.Dump(), "clip (1,2)-(3,4)\npatblt (1,2)-(3,4) PATCOPY solid #08090A\n");
}

TEST(DeviceContext, MetafilesPlayBackScaledIntoARectangle) {
    RecordingDevice target;
    Metafile picture(target.Fonts(), Size{100, 50}, 96);
    DeviceContext recorder(picture);
    recorder.IntersectClipRect(Rect{0, 0, 50, 50});
    recorder.SelectPen(Pen{PenStyle::Solid, 2, 0});
    recorder.MoveTo(0, 0);
    recorder.LineTo(100, 50);
    recorder.FillSolidRect(Rect{10, 10, 20, 20}, MakeRgb(255, 0, 0));
    target.DC().SetViewportOrg(10, 10);
    // Playing 100 by 50 into 200 by 100 doubles everything, and the target's origin adds 10: the
    // line's end (100,50) becomes (210,110) and the pen width 2 becomes 4. The recorded clip is
    // scaled in the same way.
    picture.Play(target.DC(), Rect{0, 0, 200, 100});
    EXPECT_EQ(target.Dump(),
              "clip (10,10)-(110,110)\n"
              "path M(10,10) L(210,110) pen=solid/4/#000000\n"
              "patblt (30,30)-(50,50) PATCOPY solid #FF0000\n");
}

TEST(FontSubstitution, MapsTheSystemsFacesToInstalledOnes) {
    // Faces are given as GBK bytes. Case makes no difference, the whole name has to match (Arial
    // Black does not pass for Arial), an empty name gets a default family, and an empty result
    // means there is no substitute.
    const struct {
        const char* gbk;
        const char* family;
    } cases[] = {
        {"\xCB\xCE\xCC\xE5", "AR PL UMing CN"},                             // 宋体
        {"\xB7\xC2\xCB\xCE_GB2312", "AR PL UMing CN"},                      // 仿宋_GB2312
        {"\xBF\xAC\xCC\xE5_GB2312", "AR PL UKai CN"},                       // 楷体_GB2312
        {"\xBA\xDA\xCC\xE5", "WenQuanYi Zen Hei"},                          // 黑体
        {"\xBD\xF0\xC9\xBD\xBC\xF2\xBA\xDA\xCC\xE5", "WenQuanYi Zen Hei"},  // 金山简黑体
        {"Courier New", "DejaVu Sans Mono"},
        {"COURIER", "DejaVu Sans Mono"},
        {"Times New Roman", "Liberation Serif"},
        {"Arial", "Liberation Sans"},
        {"Verdana", "WenQuanYi Zen Hei"},
        {"MS Sans Serif", "WenQuanYi Zen Hei"},  // the stock faces of the text window
        {"Fixedsys", "DejaVu Sans Mono"},
        {"Terminal", "DejaVu Sans Mono"},
        {"Roman", "Liberation Serif"},  // the text window's rulers
        {"", "AR PL UMing CN"},
        {"\xC1\xA5\xCA\xE9", ""},  // 隶书: no entry
        {"Symbol", ""},
        {"Arial Black", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SubstituteFaceName(c.gbk), c.family) << c.gbk;
    }
    // A face without an entry or an installed face of its name makes no font.
    FakeFontEngine fonts;
    FontDesc desc;
    desc.faceName = "\xC1\xA5\xCA\xE9";
    EXPECT_FALSE(fonts.CreateFont(desc));
    desc.faceName = "Liberation Sans";
    EXPECT_TRUE(fonts.CreateFont(desc));
}

}  // namespace

namespace {

TEST(DeviceContext, RegionFillsFollowTheBinaryRasterOperation) {
    EXPECT_EQ(Rop3Index(Rop3FromRop2(Rop2::CopyPen)), Rop3Index(PATCOPY));
    EXPECT_EQ(Rop3Index(Rop3FromRop2(Rop2::Not)), Rop3Index(DSTINVERT));
    EXPECT_EQ(Rop3Index(Rop3FromRop2(Rop2::MaskPen)), Rop3Index(PATAND));
    EXPECT_EQ(Rop3Index(Rop3FromRop2(Rop2::XorPen)), Rop3Index(PATINVERT));
    EXPECT_EQ(Rop3Index(Rop3FromRop2(Rop2::Black)), Rop3Index(BLACKNESS));
    RecordingDevice device;
    DeviceContext& dc = device.DC();
    dc.SetROP2(Rop2::Not);
    dc.SelectBrush(Brush::MakeSolid(0));
    // A region is painted as a fill of its rectangle under a clip to the region. With Not the
    // result does not depend on the selected brush.
    dc.PaintRgn(Region(Rect{1, 1, 4, 4}));
    EXPECT_EQ(device.Dump(), "clip (1,1)-(4,4)\npatblt (1,1)-(4,4) DSTINVERT\n");
}

// Turned text: the reference point moves to the baseline along the turned "down" direction, positions stay
// along the baseline.
TEST(DeviceContext, TextWithAnEscapementTurnsAboutItsReferencePoint) {
    RecordingDevice device;
    FontDesc desc;
    desc.faceName = "\xCB\xCE\xCC\xE5";
    desc.height = -20;
    // The angle is in tenths of a degree, so this is a quarter turn counterclockwise. The text's
    // down direction then points right, and the ascent of 16 moves x from 100 to 116 while y
    // stays.
    desc.escapement = 900;
    device.DC().SelectFont(device.Fonts().CreateFont(desc));
    device.DC().SetBkMode(BkMode::Transparent);
    device.DC().TextOut(100, 100,
                        "\xB0\xA1"
                        "a");
    EXPECT_EQ(device.Dump(),
              "text (116,100) \"\xE5\x95\x8A"
              "a\" at 0,20 font \"AR PL UMing CN\" h=-20 w=0 esc=900 "
              "color=#000000\n");
}

}  // namespace
