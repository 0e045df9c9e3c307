// What COM_DRAW and DrawShape put on a recording device in each render mode.
#include <gtest/gtest.h>

#include "document/graph_com.h"
#include "document/picture_box.h"
#include "document/text_box.h"
#include "platform/api/render_mode.h"
#include "platform/testing/recording_device.h"

namespace {

// COM_DRAW of the object over its rectangle in the render mode, selected or not; the calls listed.
std::string Draw(CBaseCom& object, int renderMode, bool selected) {
    RecordingDevice device;
    ComParams params;
    params.dc = &device.DC();
    params.renderMode = renderMode;
    // The rectangle handed over is the object's own, so the coordinates in the dump can be
    // compared directly with m_rect.
    params.rect = &object.m_rect;
    params.drawFlags = selected ? COMDRAW_SELECTED : 0;
    // The mode goes in twice, through the params and through the global theRenderMode, and the two
    // must agree whichever one the drawing code reads. The global is put back right after the
    // call, before any check, so the next case starts from the window mode.
    theRenderMode = renderMode;
    const std::uint32_t result = object.HandleAction(COM_DRAW, &params, nullptr);
    theRenderMode = RENDER_WINDOW;
    EXPECT_EQ(result, COM_DONE);
    return device.Dump();
}

// The eight handles of a resize-inside tracker over (10, 20)-(110, 70).
const std::string kHandles =
    "patblt (10,20)-(17,27) PATCOPY solid #000000\n"
    "patblt (103,20)-(110,27) PATCOPY solid #000000\n"
    "patblt (103,63)-(110,70) PATCOPY solid #000000\n"
    "patblt (10,63)-(17,70) PATCOPY solid #000000\n"
    "patblt (56,20)-(63,27) PATCOPY solid #000000\n"
    "patblt (103,41)-(110,48) PATCOPY solid #000000\n"
    "patblt (56,63)-(63,70) PATCOPY solid #000000\n"
    "patblt (10,41)-(17,48) PATCOPY solid #000000\n";
// The top side runs left to right and the bottom side right to left. These lines use the
// rectangle's own edges 110 and 70, while the closed outline in kShape stops one pixel inside, at
// 109 and 69.
const std::string kTopAndBottom =
    "path M(10,20) L(110,20) pen=solid/1/#000000\n"
    "path M(110,70) L(10,70) pen=solid/1/#000000\n";
const std::string kShape = "path M(10,20) L(109,20) L(109,69) L(10,69) Z pen=solid/1/#000000\n";

}  // namespace

TEST(PageObjectsDraw, FramesAndTrackersOnlyInTheWindowShapesAndPicturesEverywhere) {
    CTextBox box;
    box.m_rect = Rect{10, 20, 110, 70};
    box.m_dwBorders = BORDER_TOP | BORDER_BOTTOM;
    // The box holds a line of text so that the exact dumps below also prove COM_DRAW puts out no
    // text call for it.
    box.m_lines.Add(
        "\x0A"
        "not drawn here");
    // No borders are set here, so the unselected dump is empty and the selected one is the handles
    // alone.
    CRectCom bare;
    bare.m_rect = box.m_rect;
    CGraphCom shape(SHAPE_RECTANGLE);
    shape.m_rect = box.m_rect;
    // The selected cases fix the order as well as the content: the handles come first, then the
    // frame or the shape. In the preview the selected flag has no effect.
    const struct {
        CBaseCom* object;
        int mode;
        bool selected;
        std::string calls;
    } cases[] = {
        {&box, RENDER_WINDOW, false, kTopAndBottom},
        {&box, RENDER_WINDOW, true, kHandles + kTopAndBottom},
        {&box, RENDER_PREVIEW, true, ""},
        {&box, RENDER_PRINTER, false, ""},
        {&bare, RENDER_WINDOW, false, ""},
        {&bare, RENDER_WINDOW, true, kHandles},
        {&shape, RENDER_WINDOW, false, kShape},
        {&shape, RENDER_WINDOW, true, kHandles + kShape},
        {&shape, RENDER_PREVIEW, true, kShape},
        {&shape, RENDER_PRINTER, false, kShape},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Draw(*c.object, c.mode, c.selected), c.calls)
            << c.object->GetClass()->name << " mode " << c.mode << (c.selected ? " selected" : "");
    }
    // A PCX box draws its image in every mode; its frame only in the window.
    CPCXPictureBox pcx;
    pcx.m_rect = box.m_rect;
    pcx.m_dwBorders = BORDER_TOP | BORDER_BOTTOM;
    std::vector<std::uint8_t> data(128, 0);
    // The header asks for 16 by 2 pixels at one bit each, which makes two bytes a row and the four
    // data bytes added next.
    data[0] = 0x0A, data[1] = 3, data[2] = 1, data[3] = 1, data[8] = 16, data[10] = 2, data[65] = 1;
    data.insert(data.end(), {0xAA, 0x55, 0x0F, 0xF0});
    ASSERT_EQ(pcx.m_image.Decode(data), 1);
    for (const int mode : {RENDER_WINDOW, RENDER_PREVIEW, RENDER_PRINTER}) {
        const std::string calls = Draw(pcx, mode, false);
        // rfind with position 0 matches at the start only, so the blit must be the first call. The
        // image keeps its own size at the top left corner, (10 + 16, 20 + 2) = (26, 22), and isn't
        // stretched over the 100 x 50 rectangle.
        EXPECT_EQ(calls.rfind("blit (10,20)-(26,22)", 0), 0u) << mode << calls;
        EXPECT_EQ(calls.find("path") != std::string::npos, mode == RENDER_WINDOW) << mode;
    }
}

TEST(PageObjectsDraw, DrawShapeOrdersTheSidesAndDrawsEachShapeHollow) {
    // The first case passes the corners swapped and must give the same path as the ordered
    // rectangle. The diamond joins the side midpoints, x = (10 + 110) / 2 = 60 and y = (20 + 70) /
    // 2 = 45, as four separate lines. Shape codes 0 and 5 draw nothing.
    const struct {
        std::uint32_t shape;
        Rect r;
        std::string calls;
    } cases[] = {
        {SHAPE_RECTANGLE, {110, 70, 10, 20}, kShape},
        {SHAPE_DIAMOND,
         {10, 20, 110, 70},
         "path M(10,45) L(60,20) pen=solid/1/#000000\npath M(60,20) L(110,45) pen=solid/1/#000000\n"
         "path M(110,45) L(60,70) pen=solid/1/#000000\npath M(60,70) L(10,45) pen=solid/1/#000000\n"},
        {0, {10, 20, 110, 70}, ""},
        {5, {10, 20, 110, 70}, ""},
    };
    for (const auto& c : cases) {
        RecordingDevice device;
        // A coloured brush is selected beforehand so that a filled shape would show in the dump,
        // and so that a brush left changed would be noticed afterwards.
        const Brush brush = Brush::MakeSolid(MakeRgb(1, 2, 3));
        device.DC().SelectBrush(brush);
        CGraphCom::DrawShape(device.DC(), c.shape, c.r.left, c.r.top, c.r.right, c.r.bottom);
        EXPECT_EQ(device.Dump(), c.calls) << c.shape;
        EXPECT_EQ(device.DC().GetBrush(), brush) << "the brush is selected again";
    }
    // Rounded rectangle and ellipse: one closed hollow figure of curves inside the rectangle.
    for (const std::uint32_t shape : {SHAPE_ROUND_RECT, SHAPE_ELLIPSE}) {
        RecordingDevice device;
        CGraphCom::DrawShape(device.DC(), shape, 10, 20, 170, 100);
        // The curve coordinates are left open here; the checks look for a path start, a curve, a
        // closed figure with the default pen, and no brush.
        const std::string calls = device.Dump();
        EXPECT_EQ(calls.rfind("path M(", 0), 0u) << calls;
        EXPECT_NE(calls.find(" C("), std::string::npos) << calls;
        EXPECT_NE(calls.find(" Z pen=solid/1/#000000\n"), std::string::npos) << calls;
        EXPECT_EQ(calls.find("brush"), std::string::npos) << calls;
    }
}
