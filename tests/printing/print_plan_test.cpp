/*
 * Checks the arithmetic that leads from document pages to printer pages, with no device involved.
 * MakePageRange selects pages, FindSheetRange turns them into sheets, MakePrintLayout decides how
 * a sheet meets the paper, and MakePrinterPageRange and SheetToPrinterPages number the resulting
 * printer pages. PlacePrinterPage then says which sheets, or which part of one, go on a page, and
 * JobPageSequence repeats the range for copies. Lengths are in tenths of a millimetre, document
 * pages and sheets count from 0, printer pages count from 1, and a page range ending in -1 is
 * open.
 */
#include "printing/print_plan.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

// A printer page of the paper with the same unprintable border on every side.
PrinterPageGeometry Paper(int width, int height, int border) {
    // The order is paper size, printable size, then the left, top, right and bottom offsets.
    // Paper(2100, 2970, 64) has a printable area of 1972 by 2842.
    return {width, height, width - 2 * border, height - 2 * border, border, border, border, border};
}

// These sheets differ by one tenth from the 2970 and 4200 of the papers below, so the fit has to
// be found without an exact match.
constexpr Size kA4{2100, 2969};
constexpr Size kA3{2969, 4201};

TEST(PrintPlan, FitModesAndPiecesFollowThePapers) {
    struct Case {
        const char* name;
        PrinterPageGeometry printer;
        Size logical;
        std::uint32_t flags;
        int margin;
        int mode;
        int across;
        int down;
    };
    // A tile takes its sheet plus a gap of 100: a card needs 1016 + 100 = 1116 across, and 2232 /
    // 1116 is exactly 2, while 2231 gives 1. Joined pieces on A4 cover 2036 across at first and
    // 1972 more with each further piece, so an A3 width of 2969 needs two. The strip's 2000 fits
    // the first piece, but its 9000 down needs four: 2906 + 3 × 2842 = 11432, where three reach
    // only 8590.
    const Case cases[] = {
        {"A4 on A4", Paper(2100, 2970, 64), kA4, PIF_TILE | PIF_JOIN, 0, PRINTFIT_PLAIN, 1, 1},
        // A4 tiled on A3: 2842 / 2200 and 4072 / 3069 are both 1, so it prints once at the corner.
        {"A4 tiled on A3", Paper(2970, 4200, 64), kA4, PIF_TILE, 0, PRINTFIT_PLAIN, 1, 1},
        {"A4 centred on A3", Paper(2970, 4200, 64), kA4, 0, 0, PRINTFIT_CENTRE, 1, 1},
        {"A4 top-left on A3", Paper(2970, 4200, 64), kA4, PIF_TOPLEFT, 0, PRINTFIT_TOPLEFT, 1, 1},
        {"cards tiled on A3", {2970, 4200, 2232, 3248, 369, 476, 369, 476}, {1016, 1524}, PIF_TILE, 0,
         PRINTFIT_TILE, 2, 2},
        {"cards just short", {2970, 4200, 2231, 3248, 369, 476, 370, 476}, {1016, 1524}, PIF_TILE, 0,
         PRINTFIT_TILE, 1, 2},
        {"A3 joined on A4", Paper(2100, 2970, 64), kA3, PIF_JOIN, 0, PRINTFIT_JOIN, 2, 2},
        {"A3 joined with 10 mm", Paper(2100, 2970, 64), kA3, PIF_JOIN, 100, PRINTFIT_JOIN, 2, 2},
        {"A3 without joining", Paper(2100, 2970, 64), kA3, 0, 0, PRINTFIT_PLAIN, 1, 1},
        {"long strip", Paper(2100, 2970, 64), {2000, 9000}, PIF_JOIN, 0, PRINTFIT_JOIN, 1, 4},
    };
    for (const Case& c : cases) {
        const PrintLayout layout = MakePrintLayout(c.printer, c.logical, c.flags, c.margin);
        EXPECT_EQ(layout.fitMode, c.mode) << c.name;
        EXPECT_EQ(layout.across, c.across) << c.name;
        EXPECT_EQ(layout.down, c.down) << c.name;
        EXPECT_EQ(layout.per, c.across * c.down) << c.name;
        // The join offset is the border plus the margin in each row, also where nothing is joined.
        EXPECT_EQ(layout.joinLeft, c.printer.offsetLeft + c.margin) << c.name;
        EXPECT_EQ(layout.tileGap, 100);
    }
}

TEST(PrintPlan, AJoinMarginIsNarrowedToLeaveTenMillimetres) {
    const PrinterPageGeometry a4 = Paper(2100, 2970, 64);
    struct Case {
        int margin;
        int narrowed;
    };
    // 2100 - 128 = 1972 printable across: 1972 - 2m must stay at least 100.
    for (const Case& c : {Case{0, 0}, Case{900, 900}, Case{936, 936}, Case{937, 936}, Case{5000, 936},
                          Case{2000, 936}}) {
        EXPECT_EQ(NarrowJoinMargin(a4, c.margin), c.narrowed) << c.margin;
        // The width is the tighter side: at 936 it leaves 1972 - 1872 = 100, the height 2842 -
        // 1872 = 970.
        const int left = std::min(a4.paperWidth - 128 - 2 * c.narrowed, a4.paperHeight - 128 - 2 * c.narrowed);
        EXPECT_GE(left, 99) << c.margin;
    }
    // A printable area of less than 10 mm leaves no margin at all.
    EXPECT_EQ(NarrowJoinMargin(Paper(150, 150, 40), 30), 0);
}

// Numbers far beyond what a document holds (the sanitizers of the test build catch any overflow): the join
// margin is still narrowed, ranges at the int limits are wrong or end where the pages end, and a sheet
// taking more pieces than an int counts ends on the last page an int can number.
TEST(PrintPlan, NumbersAtTheIntLimitsDoNotOverflow) {
    const PrinterPageGeometry a4 = Paper(2100, 2970, 64);
    EXPECT_EQ(NarrowJoinMargin(a4, INT_MAX), 936);
    // Twice this margin is 2292187324, more than INT_MAX, so it must not be doubled as an int
    // before it is narrowed.
    EXPECT_EQ(NarrowJoinMargin(a4, 1146093662), 936);
    const PrintLayout joined = MakePrintLayout(a4, kA3, PIF_JOIN, INT_MAX);
    // The margin is not narrowed here: 64 + INT_MAX is held at INT_MAX, and the sheet still counts
    // at least one piece although the offsets exceed the paper.
    EXPECT_EQ(joined.joinLeft, INT_MAX);
    EXPECT_GE(joined.per, 1);

    RangeInput custom;
    custom.flags = PIF_RANGE_CUSTOM;
    custom.pageCount = 10;
    custom.spanningFold = true;
    custom.rangeFirst = INT_MAX;
    // The index would be INT_MAX - (INT_MIN + 1) = 4294967294, too big for an int even before the
    // fold doubles it, and far beyond ten pages.
    custom.firstPageNumber = INT_MIN + 1;
    EXPECT_EQ(MakePageRange(custom), std::nullopt);
    // The start now lies far below the first page number and is raised to page 0; the end equals
    // that number, so it is page 0 as well.
    custom.rangeFirst = INT_MIN;
    custom.firstPageNumber = INT_MAX;
    custom.rangeLast = INT_MAX;
    const std::optional<PageRange> range = MakePageRange(custom);
    ASSERT_TRUE(range.has_value());
    EXPECT_EQ(range->from, 0);
    EXPECT_EQ(range->to, 0);

    // One-pixel pieces of a 2.8 m sheet on a paper whose join offsets leave one tenth of a millimetre.
    const PrinterPageGeometry thin{2, 2, 2, 2, 0, 0, 0, 0};
    const PrintLayout many = MakePrintLayout(thin, {28000, 28000}, PIF_JOIN, 0);
    EXPECT_EQ(many.fitMode, PRINTFIT_JOIN);
    int first = 0;
    int last = 0;
    // Sheet INT_MAX / 2 is number 1073741824 counted from 1; even at two pieces a sheet its last
    // page would be 2147483648, one above INT_MAX.
    SheetToPrinterPages(many, INT_MAX / 2, &first, &last);
    EXPECT_EQ(last, INT_MAX);
    EXPECT_FALSE(PlacePrinterPage(many, {28000, 28000}, INT_MAX, INT_MAX / 2).empty());
}

TEST(PrintPlan, PlacementsOfEachFitMode) {
    const PrinterPageGeometry a4 = Paper(2100, 2970, 64);
    // Centring an A4 sheet here leaves (2970 - 2100) / 2 = 435 at the side and (4200 - 2969) / 2 =
    // 615 at the top, rounded down.
    const PrinterPageGeometry a3 = Paper(2970, 4200, 64);
    struct Case {
        const char* name;
        PrintLayout layout;
        Size logical;
        int page;
        int lastSheet;
        // Each holds the sheet, its position and the part of it drawn, where an empty part means
        // the whole sheet. Positions count from the corner of the printable area, so a sheet at
        // the paper's corner is at -64, -64.
        std::vector<SheetPlacement> placements;
    };
    // Four pieces make a sheet, going across before down: page 6 is (6 - 1) / 4 = sheet 1, piece
    // 1, the right one of the upper row. Piece rectangles are not cut to the sheet, so 4008 may
    // pass its width of 2969.
    const PrintLayout joined = MakePrintLayout(a4, kA3, PIF_JOIN, 0);
    // Join pieces: the first ends at the paper width less the right join offset (2036); the next start there
    // with a width of 2100 - 64 - 64 = 1972 placed at the left join offset (64 - 64 = 0).
    const Case cases[] = {
        {"plain", MakePrintLayout(a4, kA4, 0, 0), kA4, 3, 5, {{2, -64, -64, {}}}},
        {"centred", MakePrintLayout(a3, kA4, 0, 0), kA4, 1, 5, {{0, 435 - 64, 615 - 64, {}}}},
        {"top-left", MakePrintLayout(a3, kA4, PIF_TOPLEFT, 0), kA4, 2, 5, {{1, -64, -64, {}}}},
        {"joined 1", joined, kA3, 1, 1, {{0, -64, -64, {0, 0, 2036, 2906}}}},
        {"joined 2", joined, kA3, 2, 1, {{0, 0, -64, {2036, 0, 4008, 2906}}}},
        {"joined 3", joined, kA3, 3, 1, {{0, -64, 0, {0, 2906, 2036, 5748}}}},
        {"joined 6", joined, kA3, 6, 1, {{1, 0, -64, {2036, 0, 4008, 2906}}}},
        {"tiled", MakePrintLayout({2970, 4200, 2232, 3248, 369, 476, 369, 476}, {1016, 1524}, PIF_TILE, 0),
         {1016, 1524}, 2, 6,
         {{4, 0, 0, {}}, {5, 1116, 0, {}}, {6, 0, 1624, {}}}},
    };
    // Tiled page 2 starts at sheet 4 and has room for four, but sheet 6 is the last, so three are
    // placed, 1116 apart across and 1624 down.
    for (const Case& c : cases) {
        EXPECT_EQ(PlacePrinterPage(c.layout, c.logical, c.page, c.lastSheet), c.placements) << c.name;
    }
    // The preview's origin moves every placement.
    PrintLayout moved = MakePrintLayout(a4, kA4, 0, 0);
    // The origin is added to the border shift: 500 - 64 = 436 and 7 - 64 = -57.
    moved.originX = 500;
    moved.originY = 7;
    EXPECT_EQ(PlacePrinterPage(moved, kA4, 1, 0), (std::vector<SheetPlacement>{{0, 436, -57, {}}}));
}

TEST(PrintPlan, PageRangesAndTheirErrors) {
    struct Case {
        const char* name;
        RangeInput input;
        std::optional<PageRange> range;
    };
    RangeInput base;
    base.pageCount = 10;
    base.caretPage = 4;
    // Changes a copy, so base stays as it is and a row states only what differs from ten pages
    // with the caret on page 4.
    const auto with = [&base](auto change) {
        RangeInput input = base;
        change(input);
        return input;
    };
    // The expected ranges read from, current, to. With PIF_PRINTER_NUMBERS the custom numbers mean
    // printer pages, so all document pages are taken here and the cut is left to
    // MakePrinterPageRange.
    const Case cases[] = {
        {"from the caret", with([](RangeInput& r) { r.flags = PIF_RANGE_FROM_CARET; }), PageRange{4, 4, -1}},
        {"caret without a page", with([](RangeInput& r) {
             r.flags = PIF_RANGE_FROM_CARET;
             r.caretPage = -1;
         }),
         std::nullopt},
        {"all", with([](RangeInput& r) { r.flags = PIF_RANGE_ALL; }), PageRange{0, 4, -1}},
        {"all, caret beyond", with([](RangeInput& r) {
             r.flags = PIF_RANGE_ALL;
             // With no caret page, the current page becomes the last one, 9.
             r.caretPage = -1;
         }),
         PageRange{0, 9, -1}},
        {"printer numbers", with([](RangeInput& r) { r.flags = PIF_RANGE_CUSTOM | PIF_PRINTER_NUMBERS; }),
         PageRange{0, 4, -1}},
        {"block", with([](RangeInput& r) {
             r.flags = PIF_RANGE_BLOCK;
             r.hasBlock = true;
             r.blockFirstPage = 2;
             r.blockEndPage = 3;
         }),
         PageRange{2, 2, 3}},
        {"no block", with([](RangeInput& r) { r.flags = PIF_RANGE_BLOCK; }), std::nullopt},
        {"custom", with([](RangeInput& r) {
             r.flags = PIF_RANGE_CUSTOM;
             // Numbering starts at 5, so numbers 7 and 9 are pages 7 - 5 = 2 and 9 - 5 = 4.
             r.firstPageNumber = 5;
             r.rangeFirst = 7;
             r.rangeLast = 9;
         }),
         PageRange{2, 2, 4}},
        {"custom spanning", with([](RangeInput& r) {
             r.flags = PIF_RANGE_CUSTOM;
             // Each number now stands for two pages: (2 - 1) × 2 = 2 and (3 - 1) × 2 = 4.
             r.spanningFold = true;
             r.rangeFirst = 2;
             r.rangeLast = 3;
         }),
         PageRange{2, 2, 4}},
        {"custom to the last", with([](RangeInput& r) {
             r.flags = PIF_RANGE_CUSTOM;
             r.rangeFirst = 3;
             // Number 10 is page 9, the last of ten, and so turns into the open end -1.
             r.rangeLast = 10;
         }),
         PageRange{2, 2, -1}},
        {"custom before the first", with([](RangeInput& r) {
             r.flags = PIF_RANGE_CUSTOM;
             r.firstPageNumber = 3;
             // 1 - 3 = -2 lies before the document and is raised to page 0.
             r.rangeFirst = 1;
         }),
         PageRange{0, 0, -1}},
        {"custom beyond", with([](RangeInput& r) {
             r.flags = PIF_RANGE_CUSTOM;
             r.rangeFirst = 11;
         }),
         std::nullopt},
        {"custom end before start", with([](RangeInput& r) {
             r.flags = PIF_RANGE_CUSTOM;
             r.rangeFirst = 5;
             r.rangeLast = 3;
         }),
         std::nullopt},
        {"no range flag", with([](RangeInput& r) { r.flags = PIF_BACKGROUND; }), std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<PageRange> range = MakePageRange(c.input);
        // Stops on a mismatch, so that c.range holds a value whenever range does in the block
        // below.
        ASSERT_EQ(range.has_value(), c.range.has_value()) << c.name;
        if (range) {
            EXPECT_EQ(range->from, c.range->from) << c.name;
            EXPECT_EQ(range->current, c.range->current) << c.name;
            EXPECT_EQ(range->to, c.range->to) << c.name;
        }
    }
}

TEST(PrintPlan, SheetsNearestTheRangeWithTheLaterWinningTies) {
    // Two pages a sheet, the even ones only (pages 0, 2, 4 ... on the left, 1, 3 ... on the right).
    const std::vector<SheetHalves> pairs = {{0, 2}, {4, 6}, {8, 10}, {12, kNoSheetPage}};
    struct Case {
        // Written as from, current, to: {1, 12, 1} covers only page 1 while the current page is
        // 12.
        PageRange range;
        int first;
        int last;
        int current;
    };
    const Case cases[] = {
        {{0, 0, -1}, 0, 3, 0},
        {{3, 3, -1}, 1, 3, 1},     // 3 is one from sheet 0 (2) and sheet 1 (4): the later
        {{7, 9, 9}, 2, 2, 2},      // 6 and 8 tie for 7; the last sheet with a half in 7..9 is sheet 2
        {{5, 5, 11}, 1, 2, 1},     // no half 11: sheet 2 holds 8 and 10
        {{13, 13, -1}, 3, 3, 3},   // beyond the last page: the nearest is the last sheet
        {{1, 12, 1}, 0, 3, 3},     // no half within 1..1: to the last sheet; the current page 12 is on sheet 3
        {{9, 9, 9}, 2, 3, 2},      // 9 lies between 8 and 10 on sheet 2; none holds 9: to the last
    };
    for (const Case& c : cases) {
        const SheetRange sheets = FindSheetRange(pairs, c.range);
        EXPECT_EQ(sheets.first, c.first) << c.range.from << "-" << c.range.to;
        EXPECT_EQ(sheets.last, c.last) << c.range.from << "-" << c.range.to;
        EXPECT_EQ(sheets.current, c.current) << c.range.from << "-" << c.range.to;
    }
}

TEST(PrintPlan, PrinterPagesCountPiecesAndTilesAndPrinterNumbersCutTheRange) {
    const PrinterPageGeometry a4 = Paper(2100, 2970, 64);
    const PrintLayout joined = MakePrintLayout(a4, kA3, PIF_JOIN, 0);
    const PrintLayout tiled = MakePrintLayout({2970, 4200, 2232, 3248, 369, 476, 369, 476}, {1016, 1524}, PIF_TILE, 0);
    const PrintLayout plain = MakePrintLayout(a4, kA4, 0, 0);
    struct Case {
        const char* name;
        const PrintLayout* layout;
        // Sheets and printer pages are both written first, last, current, unlike PageRange.
        SheetRange sheets;
        std::uint32_t flags;
        int rangeFirst;
        int rangeLast;
        int lastSheet;
        PrinterPageRange pages;
    };
    // The cut applies with both flags set; the rows with flags 0 ignore rangeFirst and rangeLast.
    const std::uint32_t custom = PIF_RANGE_CUSTOM | PIF_PRINTER_NUMBERS;
    const Case cases[] = {
        {"plain", &plain, {1, 3, 2}, 0, 1, -1, 5, {2, 4, 3}},
        {"joined", &joined, {1, 2, 1}, 0, 1, -1, 5, {5, 12, 5}},
        {"tiled", &tiled, {1, 9, 6}, 0, 1, -1, 9, {1, 3, 2}},
        {"printer numbers", &plain, {0, 5, 4}, custom, 2, 4, 5, {2, 4, 4}},
        {"printer numbers to the end", &joined, {0, 2, 0}, custom, 3, -1, 2, {3, 12, 3}},
        {"printer numbers beyond", &plain, {0, 5, 0}, custom, 9, 12, 5, {6, 6, 6}},
        {"32-bit pages", &plain, {39999, 40999, 40000}, 0, 1, -1, 40999, {40000, 41000, 40001}},
    };
    // Joined sheet 1 begins at page 1 × 4 + 1 = 5 and sheet 2 ends at 12. A cut also holds the
    // current page inside it: sheet 4 is page 5, limited to 4 by the range 2 to 4. A range wholly
    // past the end, 9 to 12 of six pages, falls back to page 6. The last row needs numbers above
    // 32767, the limit of a signed 16-bit value.
    for (const Case& c : cases) {
        const PrinterPageRange pages =
            MakePrinterPageRange(*c.layout, c.sheets, c.flags, c.rangeFirst, c.rangeLast, c.lastSheet);
        EXPECT_EQ(pages.minimum, c.pages.minimum) << c.name;
        EXPECT_EQ(pages.maximum, c.pages.maximum) << c.name;
        EXPECT_EQ(pages.current, c.pages.current) << c.name;
    }
    int first = 0;
    int last = 0;
    SheetToPrinterPages(joined, 2, &first, &last);
    EXPECT_EQ(first, 9);
    EXPECT_EQ(last, 12);
    // Four tiles share a page, so sheet 9 is on page 9 / 4 + 1 = 3, and first and last are the
    // same.
    SheetToPrinterPages(tiled, 9, &first, &last);
    EXPECT_EQ(first, 3);
    EXPECT_EQ(last, 3);
}

TEST(PrintPlan, CopiesRepeatTheRange) {
    EXPECT_EQ(JobPageSequence({1, 2, 1}, 3), (std::vector<int>{1, 2, 1, 2, 1, 2}));
    // A copy count of 0 still prints the range once.
    EXPECT_EQ(JobPageSequence({4, 4, 4}, 0), (std::vector<int>{4}));
}

}  // namespace
