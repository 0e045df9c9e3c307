// The page renderer on a recording device of one pixel per 0.1 mm: what each sheet draws and in which
// order, the render mode as a scope, and the inline graphics by type.

#include <gtest/gtest.h>

#include <stdexcept>

#include "document/render_scope.h"
#include "formatter/attr_node.h"
#include "pagination_support.h"
#include "platform/api/render_mode.h"
#include "platform/testing/recording_device.h"
#include "tests/document/document_test_access.h"
#include "textlib/units.h"

using namespace doctest;

namespace {

class PageRendererTest : public testing::Test {
protected:
    // The graphics object is global, so each test installs its own and takes it out again before
    // the fixture and its member go away.
    void SetUp() override { SetGraphics(&m_graphics); }
    void TearDown() override { SetGraphics(nullptr); }

    // A small paper, 600 x 400 (0.1 mm), margins 50, header and footer bands 30 high 10 from the edges.
    static void SmallPaper(CZOLTDoc& doc) {
        PageSettings s = doc.GetPageSettings();
        s.width = 600;
        s.height = 400;
        s.margins = {50, 50, 50, 50};
        s.headerDistance = 10;
        s.headerHeight = 30;
        s.footerDistance = 10;
        s.footerHeight = 30;
        // The settings are changed in a copy and handed back as a whole; editing the copy alone
        // would leave the document as it was.
        doc.SetPageSettings(s);
        {
            CDocPrintInfo changedInfo = doc.PrintInfo();
            // With the flags cleared, background, outline and binding line stay off until a test
            // asks for them.
            changedInfo.m_dwFlags = 0;
            doc.SetPrintInfo(changedInfo);
        }
    }

    // The recorded calls of rendering the sheet at (x, y), the part given.
    static std::string Render(CZOLTDoc& doc, int sheet, int x = 0, int y = 0, const Rect* part = nullptr) {
        // At 254 dots per inch, which is 10 per millimetre, one pixel is 0.1 mm, so the paper
        // sizes can be read straight from the dump.
        RecordingDevice device(254, {1200, 800});
        SetMetricMapping(&device.DC());
        doc.RenderPrintSheet(device.DC(), x, y, sheet, part);
        EXPECT_FALSE(device.DC().GetClipRgn().has_value()) << "the clip is restored";
        return device.Dump();
    }

    RecordingGraphics m_graphics;
};

TEST_F(PageRendererTest, TheRenderModeLastsForTheScopeAlsoWhenDrawingThrows) {
    CZOLTDoc doc;
    // A zoom other than 1000 is set first; otherwise the checks inside the scope couldn't show
    // that the printer mode replaces it.
    doc.SetRenderZoomX(500);
    try {
        // The scope object sits inside the try block, so the stack unwinding destroys it before
        // the handler runs, and the mode is already restored when it's checked below.
        const RenderScope scope(doc, RENDER_PRINTER);
        EXPECT_EQ(theRenderMode, RENDER_PRINTER);
        EXPECT_EQ(doc.RenderZoomX(), 1000);
        EXPECT_EQ(doc.RenderZoomY(), 1000);
        throw std::runtime_error("drawing failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(theRenderMode, RENDER_WINDOW);
}

TEST_F(PageRendererTest, MirrorShiftMovesEvenPagesByTheMarginDifference) {
    CZOLTDoc doc;
    PageSettings s = doc.GetPageSettings();
    s.margins = {100, 50, 300, 50};
    doc.SetPageSettings(s);
    struct Case {
        int mirror;
        int gutterSide;
        int gutter;
        int number;
        int shift;
    };
    // The margins differ by 300 - 100 = 200, and with mirroring on, even page numbers move by that
    // much. A gutter of 40 on side 0 brings it down to 160, on side 1 it changes nothing. Odd
    // pages stay put, and number 0 counts as even.
    const Case cases[] = {{0, 0, 0, 2, 0},    {1, 0, 0, 1, 0},    {1, 0, 0, 2, 200},
                          {1, 0, 40, 2, 160}, {1, 1, 40, 2, 200}, {1, 0, 0, 0, 200}};
    for (const Case& c : cases) {
        s.mirrorMargins = c.mirror;
        s.gutterSide = c.gutterSide;
        s.gutterWidth = c.gutter;
        doc.SetPageSettings(s);
        EXPECT_EQ(doc.GetMirrorShift(c.number), c.shift) << c.mirror << c.gutterSide << c.gutter << c.number;
    }
}

TEST_F(PageRendererTest, SheetsOutsideTheListDrawNothing) {
    // The text fills one page, so sheet 0 is the sole valid one and -1 and 1 lie just outside on
    // either side.
    PagedDoc paged({"a"}, 300, Measuring::Formatter);
    SmallPaper(paged.doc);
    {
        CDocPrintInfo changedInfo = paged.doc.PrintInfo();
        // Background and outline are switched on so that a sheet drawn by mistake couldn't have an
        // empty dump.
        changedInfo.m_dwFlags = PIF_BACKGROUND | PIF_OUTLINE;
        paged.doc.SetPrintInfo(changedInfo);
    }
    ASSERT_TRUE(paged.doc.BuildPrintSheets());
    EXPECT_EQ(Render(paged.doc, -1), "");
    EXPECT_EQ(Render(paged.doc, 1), "");
    // The valid sheet must draw something, or the two empty results above would prove nothing.
    EXPECT_NE(Render(paged.doc, 0), "");
}

}  // namespace

// A node of the type with its fields set by the caller.
template <typename Node>
std::unique_ptr<Node> Make() {
    return std::make_unique<Node>();
}

TEST_F(PageRendererTest, InlineGraphicsDrawByType) {
    CZOLTDoc doc;
    // The clip ends at 300 while the device is 600 pixels wide, so calls beyond the clip would
    // still be recorded and can be told from those left out.
    const Rect clip{0, 0, 300, 300};
    struct Case {
        const char* what;
        std::unique_ptr<CAttrNode> node;
        Rect rect;
        const char* dump;
    };
    // The cases are added one at a time because each owns its node through a unique_ptr, which can
    // be moved but not copied out of an initializer list.
    std::vector<Case> cases;
    {
        auto n = Make<CSlashNode>();
        n->m_penWidth = 3;
        n->m_colour = MakeRgb(255, 0, 0);
        cases.push_back({"slash from the given corners",
                         std::move(n),
                         {100, 50, 20, 80},
                         "path M(100,50) L(20,80) pen=solid/3/#FF0000\n"});
    }
    {
        // A node with no fields set also shows the defaults, a black pen of width 1.
        auto n = Make<CSlashNode>();
        cases.push_back({"slash outside the clip is still drawn",
                         std::move(n),
                         {400, 400, 500, 500},
                         "path M(400,400) L(500,500) pen=solid/1/#000000\n"});
    }
    // Levels 0 and 5 replace what is there with a solid grey, while 6 and 7 combine a hatch with
    // it, which is why the raster operation changes from PATCOPY to PATAND.
    const std::pair<int, const char*> shades[] = {
        {0, "patblt (10,10)-(40,30) PATCOPY solid #808080\n"},
        {5, "patblt (10,10)-(40,30) PATCOPY solid #FCFCFC\n"},
        {6, "patblt (10,10)-(40,30) PATAND pattern8040201008040201 #C0C0C0/#FFFFFF org(2,2)\n"},
        {7, "patblt (10,10)-(40,30) PATAND pattern0102040810204080 #C0C0C0/#FFFFFF org(2,2)\n"},
    };
    for (const auto& [level, dump] : shades) {
        auto n = Make<CShadeNode>();
        n->m_shade = level;
        cases.push_back(
            {"shade by level: greys, then hatches over what is there", std::move(n), {10, 10, 40, 30}, dump});
    }
    {
        auto n = Make<CShadeNode>();
        // The left side, 40, lies right of the right side, 10. The fill puts the sides in order,
        // and the reversed direction adds the outline, which ends one pixel inside at 39 and 29.
        n->m_shade = 2;
        cases.push_back({"shade given right to left is outlined",
                         std::move(n),
                         {40, 10, 10, 30},
                         "patblt (10,10)-(40,30) PATCOPY solid #E0E0E0\n"
                         "path M(10,10) L(39,10) L(39,29) L(10,29) Z pen=solid/1/#000000\n"});
    }
    {
        // Unlike the slash, a shade that doesn't meet the clip records no call at all.
        auto n = Make<CShadeNode>();
        cases.push_back({"shade outside the clip", std::move(n), {400, 10, 500, 30}, ""});
    }
    {
        auto n = Make<CStyledLineNode>();
        n->m_style = 2;
        n->m_penWidth = 2;
        n->m_colour = MakeRgb(0, 0, 255);
        cases.push_back(
            {"dashed line", std::move(n), {10, 10, 100, 10}, "path M(10,10) L(100,10) pen=dash/2/#0000FF\n"});
    }
    {
        auto n = Make<CRectFillNode>();
        n->m_colour = MakeRgb(0, 128, 0);
        // The fill stops at the clip edge 300, but the frame is drawn around the full rectangle,
        // up to 349. Cutting the frame as well would put a false edge at the clip.
        n->m_frame = 1;
        cases.push_back({"filled and framed, fill cut to the clip",
                         std::move(n),
                         {250, 250, 350, 350},
                         "patblt (250,250)-(300,300) PATCOPY solid #008000\n"
                         "path M(250,250) L(349,250) L(349,349) L(250,349) Z pen=solid/1/#000000\n"});
    }
    {
        // By default a node has neither a fill colour nor a frame, so it takes up its place
        // without drawing.
        auto n = Make<CRectFillNode>();
        cases.push_back({"no colour, no frame", std::move(n), {10, 10, 50, 50}, ""});
    }
    {
        auto n = Make<CGradientFillNode>();
        // The gradient reaches the device as a single 20 x 10 bitmap, the size of the rectangle.
        // The dump gives its place and size, not its pixels, so the colours aren't checked here.
        n->m_direction = 2;
        n->m_gradient.m_count = 2;
        n->m_gradient.m_colours[0] = MakeRgb(255, 0, 0);
        n->m_gradient.m_colours[1] = MakeRgb(0, 0, 255);
        cases.push_back({"gradient fill",
                         std::move(n),
                         {10, 10, 30, 20},
                         "blit (10,10)-(30,20) from 20x10 rgb32 (0,0)-(20,10) SRCCOPY\n"});
    }
    {
        auto n = Make<CPictureNode>();
        // The load state is set by hand to stand for a failed load, and the result is a blank
        // space with no placeholder.
        n->m_loadState = 2;
        cases.push_back({"a picture that failed", std::move(n), {10, 10, 30, 20}, ""});
    }
    for (Case& c : cases) {
        // A fresh device for each case keeps the calls and the selected pens and brushes of one
        // from reaching the next.
        RecordingDevice device(254, {600, 600});
        SetMetricMapping(&device.DC());
        doc.DrawCodeGraphic(device.DC(), *c.node, c.rect, clip, 1000, 1000);
        EXPECT_EQ(device.Dump(), c.dump) << c.what;
    }
}

TEST_F(PageRendererTest, ASheetDrawsBackgroundRulesBindingLineAndOutlineWhereTheyMeetThePart) {
    // Two pages (a page break in line 0), each with a header text; the header rule takes 18 + 2 (0.1 mm).
    PagedDoc paged({"^@%head", "a^^", "b"}, 300, Measuring::Formatter);
    CZOLTDoc& doc = paged.doc;
    SmallPaper(doc);
    {
        PageSettings changedSettings = doc.GetPageSettings();
        changedSettings.headerRule.kind = 1;
        changedSettings.headerRule.width = 0.5;
        changedSettings.headerRule.color = MakeRgb(0, 0, 255);
        // The gutter of 20 adds to the margin of 50, so rule and body start at x = 70, and they
        // end at 600 - 50 = 550.
        changedSettings.gutterWidth = 20;
        changedSettings.backgroundColor = MakeRgb(255, 255, 0);
        doc.SetPageSettings(changedSettings);
    }
    struct Case {
        const char* what;
        std::uint32_t flags;
        int sheet;
        Point at;
        Rect part;
        const char* dump;
    };
    // The dumps fix the order: background, header text, header rule, page number, binding line,
    // body, then the outline once the clip is gone. An empty part stands for the whole sheet. The
    // binding line lies at 70 - 50 = 20 and runs between the top and bottom margins. In the last
    // case (10, 20) is added to everything, so the rule moves from (70,26) to (80,46); header text
    // and page number fall outside the part and are left out, and the outline follows the part
    // instead of the sheet.
    const Case cases[] = {
        {"nothing asked but the page: header text and rule, number, line",
         0,
         0,
         {0, 0},
         {},
         "clip (0,0)-(600,33)\ntext (278,14) \"head\" at 0,16,31,47 font \"Liberation Serif\" h=30 w=0 esc=0 color=#000000\n"
         "clip (70,26)-(550,28)\npatblt (70,26)-(550,28) PATCOPY solid #0000FF\n"
         "clip (0,355)-(600,400)\ntext (256,384) \"\xC2\xB7\" at 0 font \"AR PL UMing CN\" h=30 w=15 esc=0 color=#000000\n"
"text (301,384) \"1 \" at 0,16 font \"Liberation Serif\" h=30 w=0 esc=0 color=#000000\n"
"text (332,384) \"\xC2\xB7\" at 0 font \"AR PL UMing CN\" h=30 w=15 esc=0 color=#000000\n"
         "clip (70,87)-(550,139)\ntext (70,118) \"a\" at 0 font \"Liberation Serif\" h=33 w=0 esc=0 color=#000000\n"},
        {"background in the page colour, outline after the clip",
         PIF_BACKGROUND | PIF_OUTLINE,
         0,
         {0, 0},
         {},
         "clip (0,0)-(600,400)\npatblt (0,0)-(600,400) PATCOPY solid #FFFF00\n"
         "clip (0,0)-(600,33)\ntext (278,14) \"head\" at 0,16,31,47 font \"Liberation Serif\" h=30 w=0 esc=0 color=#000000\n"
         "clip (70,26)-(550,28)\npatblt (70,26)-(550,28) PATCOPY solid #0000FF\n"
         "clip (0,355)-(600,400)\ntext (256,384) \"\xC2\xB7\" at 0 font \"AR PL UMing CN\" h=30 w=15 esc=0 color=#000000\n"
"text (301,384) \"1 \" at 0,16 font \"Liberation Serif\" h=30 w=0 esc=0 color=#000000\n"
"text (332,384) \"\xC2\xB7\" at 0 font \"AR PL UMing CN\" h=30 w=15 esc=0 color=#000000\n"
         "clip (70,87)-(550,139)\ntext (70,118) \"a\" at 0 font \"Liberation Serif\" h=33 w=0 esc=0 color=#000000\n"
         "clip none\npath M(0,0) L(599,0) L(599,399) L(0,399) Z pen=dot/1/#000000\n"},
        {"binding line a left margin left of the body",
         PIF_BINDING_LINE,
         1,
         {0, 0},
         {},
         "clip (0,0)-(600,33)\ntext (278,14) \"head\" at 0,16,31,47 font \"Liberation Serif\" h=30 w=0 esc=0 color=#000000\n"
         "clip (70,26)-(550,28)\npatblt (70,26)-(550,28) PATCOPY solid #0000FF\n"
         "clip (0,355)-(600,400)\ntext (256,384) \"\xC2\xB7\" at 0 font \"AR PL UMing CN\" h=30 w=15 esc=0 color=#000000\n"
"text (301,384) \"2 \" at 0,16 font \"Liberation Serif\" h=30 w=0 esc=0 color=#000000\n"
"text (332,384) \"\xC2\xB7\" at 0 font \"AR PL UMing CN\" h=30 w=15 esc=0 color=#000000\n"
         "clip (0,0)-(600,400)\npath M(20,50) L(20,350) pen=dot/1/#000000\n"
         "clip (70,45)-(550,97)\ntext (70,76) \"b\" at 0 font \"Liberation Serif\" h=33 w=0 esc=0 color=#000000\n"},
        {"a part at an offset",
         PIF_BACKGROUND | PIF_OUTLINE,
         0,
         {10, 20},
         {0, 0, 200, 100},
         "clip (10,20)-(210,120)\npatblt (10,20)-(210,120) PATCOPY solid #FFFF00\n"
         "clip (80,46)-(210,48)\npatblt (80,46)-(560,48) PATCOPY solid #0000FF\n"
         "clip (80,107)-(210,120)\ntext (80,138) \"a\" at 0 font \"Liberation Serif\" h=33 w=0 esc=0 color=#000000\n"
         "clip none\npath M(10,20) L(209,20) L(209,119) L(10,119) Z pen=dot/1/#000000\n"},
    };
    for (const Case& c : cases) {
        {
            CDocPrintInfo changedInfo = doc.PrintInfo();
            changedInfo.m_dwFlags = c.flags;
            doc.SetPrintInfo(changedInfo);
        }
        // The sheets are built again for each case after the flags have been set.
        ASSERT_TRUE(doc.BuildPrintSheets());
        // Each of the two pages has a sheet of its own, which lets the cases choose a page by
        // sheet index.
        ASSERT_EQ(doc.SheetPages().size(), 2u);
        EXPECT_EQ(Render(doc, c.sheet, c.at.x, c.at.y, &c.part), c.dump) << c.what;
    }

    // A listed page that pagination no longer has leaves its half blank.
    {
        CDocPrintInfo changedInfo = doc.PrintInfo();
        changedInfo.m_dwFlags = PIF_BACKGROUND;
        doc.SetPrintInfo(changedInfo);
    }
    // The list is changed directly and the sheets are not rebuilt afterwards, since building would
    // replace this entry. Page 7 doesn't exist in a document of two pages, and kNoSheetPage marks
    // the other half as unused.
    DocumentTestAccess::SheetPages(doc)[1] = {7, kNoSheetPage};
    // The background still covers the sheet, as it doesn't depend on the page being there; header,
    // number and body are left out.
    EXPECT_EQ(Render(doc, 1), "clip (0,0)-(600,400)\npatblt (0,0)-(600,400) PATCOPY solid #FFFF00\n");
}
