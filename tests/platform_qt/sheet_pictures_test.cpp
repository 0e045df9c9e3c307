// Pictures on printed sheets. Inline pictures cropped by their print-control command: the crop counts 1/96
// inch (a screen pixel at 100%), so the same part of the picture is drawn on the screen, on a 600 dpi printer
// and at any zoom. The paper's background: its colour or its picture, only when the background is printed.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "document/render_scope.h"
#include "document/zolt_doc.h"
#include "formatter/attr_node.h"
#include "formatter/picture.h"
#include "platform/api/graphics.h"
#include "platform/qt/qt_graphics.h"
#include "platform/testing/recording_device.h"
#include "test_pictures.h"

namespace {

// The blit of the picture node with the crop (top, left, height, width) drawn at (100, 100), its rectangle
// the picture's natural size there as the page's node pass gives it, on a device of the resolution at the
// zoom: "dest from source" as the recording device lists it, "" when nothing is drawn.
std::string DrawCropped(CZOLTDoc& doc, int dpi, int zoom, int top, int left, int height, int width) {
    CPictureNode node;
    node.m_picture = std::make_shared<CPic>(testpictures::QuarterBmp());
    node.m_loadState = 1;
    node.m_p1 = top;
    node.m_p2 = left;
    node.m_p3 = height;
    node.m_p4 = width * 8;
    RecordingDevice device(dpi, {3000, 3000});
    SetMetricMapping(&device.DC());
    doc.DrawCodeGraphic(device.DC(), node, Rect{100, 100, 142, 142}, Rect{0, 0, 3000, 3000}, zoom, zoom);
    std::string dump = device.Dump();
    const std::size_t blit = dump.find("blit ");
    return blit == std::string::npos ? "" : dump.substr(blit, dump.find('\n', blit) - blit);
}

TEST(SheetPicturesTest, CropsCountScreenPixelsOnEveryDeviceAndZoom) {
    const std::unique_ptr<Graphics> graphics = CreateQtGraphics();
    SetGraphics(graphics.get());
    CZOLTDoc doc;
    // The picture: 16 x 16 pixels at 96 dpi, 42 x 42 (0.1 mm).
    struct Case {
        const char* what;
        int top, left, height, width;
        const char* at254;
    };
    const Case cases[] = {
        {"no crop: all of it", 0, 0, 0, 0, "blit (100,100)-(142,142) from 16x16 rgb32 (0,0)-(16,16) SRCCOPY"},
        {"from the middle on", 8, 8, 0, 0, "blit (100,100)-(121,121) from 16x16 rgb32 (8,8)-(16,16) SRCCOPY"},
        {"a part inside", 4, 2, 8, 6, "blit (100,100)-(116,121) from 16x16 rgb32 (2,4)-(8,12) SRCCOPY"},
        {"a size past the end is cut", 0, 12, 40, 40,
         "blit (100,100)-(110,142) from 16x16 rgb32 (12,0)-(16,16) SRCCOPY"},
        {"negative numbers count as their size", -4, -2, -8, -6,
         "blit (100,100)-(116,121) from 16x16 rgb32 (2,4)-(8,12) SRCCOPY"},
        {"an origin past the picture draws nothing", 0, 20, 0, 0, ""},
    };
    for (const Case& c : cases) {
        const std::string screen = DrawCropped(doc, 254, 1000, c.top, c.left, c.height, c.width);
        EXPECT_EQ(screen, c.at254) << c.what;
        const auto source = [](const std::string& blit) { return blit.substr(blit.find(" from ") + 1); };
        if (screen.empty()) {
            EXPECT_EQ(DrawCropped(doc, 600, 1000, c.top, c.left, c.height, c.width), "") << c.what;
            continue;
        }
        EXPECT_EQ(source(DrawCropped(doc, 600, 1000, c.top, c.left, c.height, c.width)), source(screen))
            << c.what << ": the same part on a 600 dpi device";
        EXPECT_EQ(source(DrawCropped(doc, 254, 2000, c.top, c.left, c.height, c.width)), source(screen))
            << c.what << ": the same part at 200%";
    }
    // At 200% the part is drawn twice as large.
    EXPECT_EQ(DrawCropped(doc, 254, 2000, 8, 8, 0, 0),
              "blit (100,100)-(142,142) from 16x16 rgb32 (8,8)-(16,16) SRCCOPY");
    SetGraphics(nullptr);
}

// A sheet's paper background: nothing without the print flag, the page colour (white when the page has
// none), or the background picture over the paper at the placement mode, clipped to the part drawn.
TEST(SheetPicturesTest, TheBackgroundIsTheColourOrThePictureOnlyWhenPrinted) {
    const std::unique_ptr<Graphics> graphics = CreateQtGraphics();
    SetGraphics(graphics.get());
    CZOLTDoc doc;
    doc.AppendLine("\x0A");
    doc.SetLoading(0);
    PageSettings s = doc.GetPageSettings();
    s.width = 600;
    s.height = 400;
    s.headerHeight = 0;
    s.footerHeight = 0;
    s.pageNumberPos = PAGENUM_NONE;
    doc.SetPageSettings(s);
    ASSERT_EQ(doc.LoadBackgroundBytes(testpictures::QuarterBmp()), 1);
    struct Case {
        const char* what;
        bool printed;
        int kind;
        ColorRef colour;
        int mode;
        const char* first;
    };
    const Case cases[] = {
        {"not printed", false, 0, MakeRgb(255, 255, 0), 0, ""},
        {"the page colour", true, 0, MakeRgb(255, 255, 0), 0, "patblt (0,0)-(600,400) PATCOPY solid #FFFF00"},
        {"no colour: white", true, 0, kNoColor, 0, "patblt (0,0)-(600,400) PATCOPY solid #FFFFFF"},
        {"the picture stretched over the paper", true, 1, kNoColor, 0,
         "blit (0,0)-(600,400) from 16x16 rgb32 (0,0)-(16,16) SRCCOPY"},
        {"the picture not printed", false, 1, kNoColor, 0, ""},
    };
    for (const Case& c : cases) {
        s.backgroundKind = c.kind;
        s.backgroundColor = c.colour;
        s.pictureMode = c.mode;
        doc.SetPageSettings(s);
        {
            CDocPrintInfo changedInfo = doc.PrintInfo();
            changedInfo.m_dwFlags = c.printed ? PIF_BACKGROUND : 0;
            doc.SetPrintInfo(changedInfo);
        }
        ASSERT_TRUE(doc.BuildPrintSheets());
        RecordingDevice device(254, {1200, 800});
        SetMetricMapping(&device.DC());
        {
            const RenderScope scope(doc, RENDER_PREVIEW);
            doc.RenderPrintSheet(device.DC(), 0, 0, 0, nullptr);
        }
        std::string dump = device.Dump();
        const std::size_t start = dump.find('\n') + 1;
        const std::string first = dump.substr(start, dump.find('\n', start) - start);
        EXPECT_EQ(c.first[0] == 0 ? dump.find("patblt") == std::string::npos && dump.find("blit") == std::string::npos
                                  : first == c.first,
                  true)
            << c.what << "\n"
            << dump;
    }
    SetGraphics(nullptr);
}

}  // namespace
