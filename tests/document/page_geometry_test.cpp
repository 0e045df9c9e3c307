/*
 * Checks where a document places the body, header and footer on the paper for combinations of
 * paper size, gutter, fold and view mode. A setup record carries one combination, a helper writes
 * it into a document, and the rectangles read back are compared as text, so a failure prints
 * coordinates. The later tests change the settings of one live document and ask again, which needs
 * the geometry to follow the current settings at each call.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "document/zolt_doc.h"

namespace {

// A rectangle with all four sides at zero reads "empty", which is how the table below writes a
// band that a page does not have.
std::string Str(const Rect& r) {
    if (r == Rect{}) {
        return "empty";
    }
    return std::to_string(r.left) + "," + std::to_string(r.top) + "-" + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

// The tables fill this by position, so the order of the fields matters to each initialiser. Fields
// left out keep these defaults: portrait paper, no gutter, no fold, the view of the whole page.
// Gutter side 0 is the left and 1 the top; view mode 1 is the body alone.
struct PageSetup {
    const char* name;
    int width = 2100;
    int height = 2969;
    int gutter = 0;
    int gutterSide = 0;
    int folding = 0;
    int foldKind = FOLD_AUTO;
    int viewMode = 0;
};

void Apply(CZOLTDoc& doc, const PageSetup& s) {
    {
        // The settings are copied, changed and set back as a whole, so margins, band sizes and the
        // fold gap keep the document's defaults. The expected numbers rest on them.
        PageSettings changedSettings = doc.GetPageSettings();
        changedSettings.width = s.width;
        changedSettings.height = s.height;
        changedSettings.gutterWidth = s.gutter;
        changedSettings.gutterSide = s.gutterSide;
        changedSettings.folding = s.folding;
        changedSettings.foldKind = s.foldKind;
        doc.SetPageSettings(changedSettings);
    }
    doc.SetViewMode(s.viewMode);
}

TEST(PageGeometryTest, BodyHeaderAndFooterOfPagesZeroAndOne) {
    // Margins 230, header and footer 100 high at 100 from the paper's edge, fold gap 50.
    struct Case {
        PageSetup setup;
        const char* printable;
        const char* viewSize;
        // Pages 0 and 1.
        std::array<const char*, 2> body;
        // The cases have no inner braces for these arrays, so their strings fill them in sequence:
        // the body of page 0, the body of page 1, then both headers, then both footers.
        std::array<const char*, 2> header;
        std::array<const char*, 2> footer;
    };
    // Plain portrait leaves 2100 - 2 * 230 = 1640 in width. The spanning fold shares that between
    // two columns, (1640 - 50) / 2 = 795, with the second at 230 + 795 + 50 = 1075. The splitting
    // fold gives each half its own margins: 2969 / 2 = 1484, less 460 is 1024, with the second
    // body at 1484 + 230 = 1714. A left gutter of 40 is taken from both halves, leaving 984.
    const Case cases[] = {
        {{"A4 portrait"},
         "1640x2509",
         "2100x2969",
         "230,230-1870,2739",
         "230,230-1870,2739",
         "230,100-1870,200",
         "230,100-1870,200",
         "230,2769-1870,2869",
         "230,2769-1870,2869"},
        {{"A4 landscape", 2969, 2100},
         "2509x1640",
         "2969x2100",
         "230,230-2739,1870",
         "230,230-2739,1870",
         "230,100-2739,200",
         "230,100-2739,200",
         "230,1900-2739,2000",
         "230,1900-2739,2000"},
        {{"gutter at the left", 2100, 2969, 50, 0},
         "1590x2509",
         "2100x2969",
         "280,230-1870,2739",
         "280,230-1870,2739",
         "280,100-1870,200",
         "280,100-1870,200",
         "280,2769-1870,2869",
         "280,2769-1870,2869"},
        {{"gutter at the top", 2100, 2969, 50, 1},
         "1640x2459",
         "2100x2969",
         "230,280-1870,2739",
         "230,280-1870,2739",
         "230,150-1870,250",
         "230,150-1870,250",
         "230,2769-1870,2869",
         "230,2769-1870,2869"},
        {{"spanning fold", 2100, 2969, 0, 0, 1, FOLD_SPAN},
         "795x2509",
         "2100x2969",
         "230,230-1025,2739",
         "1075,230-1870,2739",
         "empty",
         "230,100-1870,200",
         "empty",
         "230,2769-1870,2869"},
        {{"splitting fold, A4 landscape", 2969, 2100, 0, 0, 1, FOLD_AUTO},
         "1024x1640",
         "2969x2100",
         "230,230-1254,1870",
         "1714,230-2738,1870",
         "230,100-1254,200",
         "1714,100-2738,200",
         "230,1900-1254,2000",
         "1714,1900-2738,2000"},
        {{"splitting fold with a gutter at the left", 2969, 2100, 40, 0, 1, FOLD_SPLIT},
         "984x1640",
         "2969x2100",
         "270,230-1254,1870",
         "1754,230-2738,1870",
         "270,100-1254,200",
         "1754,100-2738,200",
         "270,1900-1254,2000",
         "1754,1900-2738,2000"},
        {{"body only", 2100, 2969, 0, 0, 0, FOLD_AUTO, 1},
         "1640x2509",
         "1640x2509",
         "0,0-1640,2509",
         "0,0-1640,2509",
         "empty",
         "empty",
         "empty",
         "empty"},
        {{"body only with a gutter at the top", 2100, 2969, 30, 1, 0, FOLD_AUTO, 1},
         "1640x2479",
         "1640x2479",
         "0,0-1640,2479",
         "0,0-1640,2479",
         "empty",
         "empty",
         "empty",
         "empty"},
    };
    for (const Case& c : cases) {
        CZOLTDoc doc;
        Apply(doc, c.setup);
        const Size printable = doc.GetPrintableSize();
        EXPECT_EQ(std::to_string(printable.cx) + "x" + std::to_string(printable.cy), c.printable)
            << c.setup.name;
        const Size view = doc.GetPageViewSize();
        EXPECT_EQ(std::to_string(view.cx) + "x" + std::to_string(view.cy), c.viewSize) << c.setup.name;
        // Two pages cover both places on a folded sheet. In a spanning fold page 0 has no bands
        // and page 1 carries them across the full width; in a splitting fold each page has its
        // own.
        for (int page = 0; page < 2; ++page) {
            Rect r;
            doc.GetBodyRect(r, page);
            EXPECT_EQ(Str(r), c.body[page]) << c.setup.name << " page " << page;
            doc.GetHeaderRect(r, page);
            EXPECT_EQ(Str(r), c.header[page]) << c.setup.name << " page " << page;
            doc.GetFooterRect(r, page);
            EXPECT_EQ(Str(r), c.footer[page]) << c.setup.name << " page " << page;
        }
    }
}

TEST(PageGeometryTest, MarginOffsetsApplyOnlyToTheBodyOnlyView) {
    CZOLTDoc doc;
    Apply(doc, {"gutter left", 2100, 2969, 50, 0});
    Rect r{1, 2, 3, 4};
    Point p{5, 6};
    doc.OffsetRectByMargins(r);
    doc.OffsetPointByMargins(p);
    EXPECT_EQ(Str(r), "1,2-3,4");
    EXPECT_EQ(p, (Point{5, 6}));
    // From here the offsets count: x grows by margin plus gutter, 230 + 50 = 280, and y by the top
    // margin of 230, so (5,6) becomes (285,236).
    doc.SetViewMode(1);
    doc.OffsetRectByMargins(r);
    doc.OffsetPointByMargins(p);
    EXPECT_EQ(Str(r), "281,232-283,234");
    EXPECT_EQ(p, (Point{285, 236}));
    {
        PageSettings changedSettings = doc.GetPageSettings();
        changedSettings.gutterSide = 1;
        doc.SetPageSettings(changedSettings);
    }
    // The point still holds (285,236). With the gutter now at the top, x grows by 230 and y by 230
    // + 50 = 280.
    doc.OffsetPointByMargins(p);
    EXPECT_EQ(p, (Point{515, 516}));
}

TEST(PageGeometryTest, RuleSpaceIsTheRuleRoomWithinTheBand) {
    CZOLTDoc doc;
    {
        PageSettings changedSettings = doc.GetPageSettings();
        changedSettings.headerRule.kind = 1;
        changedSettings.headerRule.width = 3.0;
        doc.SetPageSettings(changedSettings);
    }
    const int space = doc.GetPageSettings().headerRule.GetSpace();
    // The band is cut to 10 further down, which shows the limit only if the rule asks for more
    // than that.
    ASSERT_GT(space, 18);
    Rect r;
    int ruleSpace = -1;
    doc.GetHeaderRect(r, 0, &ruleSpace);
    EXPECT_EQ(ruleSpace, space);
    {
        PageSettings changedSettings = doc.GetPageSettings();
        changedSettings.headerHeight = 10;
        doc.SetPageSettings(changedSettings);
    }
    doc.GetHeaderRect(r, 0, &ruleSpace);
    EXPECT_EQ(ruleSpace, 10);
    doc.GetFooterRect(r, 0, &ruleSpace);
    EXPECT_EQ(ruleSpace, 0) << "no footer rule";
    {
        PageSettings changedSettings = doc.GetPageSettings();
        changedSettings.headerHeight = 0;
        doc.SetPageSettings(changedSettings);
    }
    // Preset to a value the call cannot leave behind unnoticed: a band of no height must still
    // write 0, although its rule is switched on.
    ruleSpace = -1;
    doc.GetHeaderRect(r, 0, &ruleSpace);
    EXPECT_EQ(Str(r), "empty");
    EXPECT_EQ(ruleSpace, 0);
}

TEST(PageGeometryTest, SheetsOfASpanningFoldHoldTwoPages) {
    CZOLTDoc doc;
    EXPECT_EQ(doc.GetLastSheetIndex(), 0);
    for (int i = 0; i < 4; ++i) {
        doc.AddPageRecord(i + 1, nullptr);
    }
    EXPECT_EQ(doc.GetLastSheetIndex(), 4);
    // The fold is switched on after the pages were added, and the index drops from 4 to 2 without
    // new page records.
    Apply(doc, {"span", 2100, 2969, 0, 0, 1, FOLD_SPAN});
    EXPECT_EQ(doc.GetLastSheetIndex(), 2);
}

}  // namespace
