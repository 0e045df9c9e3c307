// The page setup model without a dialog: the paper choice turning the margins for landscape, the orientation
// round trip, the gutter side, fitting the header and footer, the spin bounds, every check message with its
// bounds, the rule kinds and width texts, what OK must redo, and the preview's geometry.

#include "printing/page_setup_model.h"

#include <gtest/gtest.h>

namespace {

// Joins the four margins in index order, which is left, top, right, bottom, so a single comparison
// covers all sides and a failure prints the whole set. The turning tests depend on that order.
std::string Margins(const PageSettings& s) {
    return std::to_string(s.margins[0]) + "," + std::to_string(s.margins[1]) + "," + std::to_string(s.margins[2]) +
           "," + std::to_string(s.margins[3]);
}

// The four sides start with different values so that a turn shows where each one went. With equal
// margins a wrong turn would pass unnoticed.
TEST(PageSetupModel, PaperChoiceAndOrientationTurnTheMargins) {
    PageSettings settings;
    settings.margins = {100, 200, 300, 400};
    PageSetupModel model(settings);
    EXPECT_EQ(model.PaperRow(), kPaperA4);

    // Landscape swaps the paper's sides and moves each margin one index down: left takes the old
    // top (200), top the old right (300), right the old bottom (400) and bottom the old left
    // (100).
    model.SetOrientation(1);
    EXPECT_EQ(model.Settings().width, 2969);
    EXPECT_EQ(model.Settings().height, 2100);
    EXPECT_EQ(Margins(model.Settings()), "200,300,400,100");
    EXPECT_EQ(model.PaperRow(), kPaperA4) << "A4 turned is still A4";
    // Asking for the orientation already in force must not turn again. A second turn would give
    // 300,400,100,200.
    model.SetOrientation(1);
    EXPECT_EQ(Margins(model.Settings()), "200,300,400,100") << "the orientation in force changes nothing";
    // Going back turns the margins the other way, so the pair of turns cancels out. Turning onward
    // in the same direction would leave 300,400,100,200 on the portrait page.
    model.SetOrientation(0);
    EXPECT_EQ(model.Settings().width, 2100);
    EXPECT_EQ(Margins(model.Settings()), "100,200,300,400") << "portrait, landscape, portrait gives them back";

    // A4 chosen in landscape: 2969 x 2100 with the row's margins turned (all 230 for A4, so take A5's 200
    // after setting a mark on nothing: every row has one margin for all four sides).
    model.SetOrientation(1);
    // Choosing a paper keeps the orientation, so the long side lands in the width, and it replaces
    // the margins set by hand with those of the row.
    model.ChoosePaper(kPaperA4);
    EXPECT_EQ(model.Settings().width, 2969);
    EXPECT_EQ(model.Settings().height, 2100);
    EXPECT_EQ(Margins(model.Settings()), "230,230,230,230");
    model.ChoosePaper(3);  // A5
    EXPECT_EQ(model.Settings().width, 2100);
    EXPECT_EQ(model.Settings().height, 1481);
    EXPECT_EQ(model.PaperRow(), 3);
    model.ChoosePaper(kPaperUserDefined);
    EXPECT_EQ(model.Settings().width, 2100) << "the user-defined row changes nothing";

    // The settings are written directly here, past ChoosePaper. The row is found from the current
    // size and not remembered, so 1000 x 1481, which fits no row, reads as user-defined.
    model.Settings().width = 1000;
    EXPECT_EQ(model.PaperRow(), kPaperUserDefined);
}

TEST(PageSetupModel, HeaderAndFooterAreFittedDistanceFirst) {
    // Height and distance together must fit the margin, and the distance shrinks before the
    // height. At margin 60 with height 100 and distance 40 the excess is 80: the distance gives
    // its whole 40, then the height gives 40 and ends at 60.
    struct Case {
        int margin, height, distance;
        int fittedHeight, fittedDistance;
    } cases[] = {
        {230, 100, 100, 100, 100},  // fits
        {150, 100, 100, 100, 50},   // the distance gives 50
        {60, 100, 40, 60, 0},       // the distance goes, the height gives the rest
    };
    for (const Case& c : cases) {
        PageSettings s;
        // The top starts at 230, which holds even the largest header (100 + 100). The turn then
        // brings the old right margin to the top and the old left one to the bottom, so the header
        // has to be fitted as part of SetOrientation.
        s.margins = {c.margin, 230, c.margin, c.margin};
        s.headerHeight = c.height;
        s.headerDistance = c.distance;
        s.footerHeight = c.height;
        s.footerDistance = c.distance;
        PageSetupModel model(s);
        model.SetOrientation(1);  // turns the side margin to the top and the bottom
        EXPECT_EQ(model.Settings().headerHeight, c.fittedHeight) << c.margin;
        EXPECT_EQ(model.Settings().headerDistance, c.fittedDistance) << c.margin;
        EXPECT_EQ(model.Settings().footerHeight, c.fittedHeight) << c.margin;
        EXPECT_EQ(model.Settings().footerDistance, c.fittedDistance) << c.margin;
    }
}

TEST(PageSetupModel, GutterSideResetsTheGutterAndFoldChoices) {
    PageSettings s;
    s.gutterWidth = 50;
    PageSetupModel model(s);
    // The width starts at 50 so that the reset can be seen: a gutter measured for one side is not
    // carried over to the other.
    model.SetGutterSide(1);
    EXPECT_EQ(model.Settings().gutterSide, 1);
    EXPECT_EQ(model.Settings().gutterWidth, 0);
    // None has to stay last and Auto just before it. The checks after the loop read what this
    // order leaves behind: folding off, with the kind still the one Auto set.
    for (const FoldChoice choice : {FoldChoice::Span, FoldChoice::Split, FoldChoice::Auto, FoldChoice::None}) {
        model.SetFold(choice);
        EXPECT_EQ(model.Fold(), choice);
    }
    EXPECT_EQ(model.Settings().folding, 0);
    EXPECT_EQ(model.Settings().foldKind, FOLD_AUTO) << "turning folding off keeps the kind";
}

TEST(PageSetupModel, SpinsStepByOneMillimetreWithinTheirBounds) {
    // Lengths are in tenths of a millimetre, so one spin step is 10. The steps below build on each
    // other, and the bounds table further down relies on the top margin they leave at 240.
    PageSetupModel model{PageSettings{}};  // A4, margins 230, header and footer 100 at 100
    EXPECT_TRUE(model.Spin(PageField::HeaderDistance, true)) << "230 - 100 allows 110";
    EXPECT_EQ(model.Settings().headerDistance, 110);
    // Two more steps go from 110 over 120 to 130, where height 100 plus distance 130 fills the top
    // margin of 230 exactly. The limit itself is still allowed.
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(model.Spin(PageField::HeaderDistance, true));
    }
    EXPECT_EQ(model.Settings().headerDistance, 130);
    EXPECT_FALSE(model.Spin(PageField::HeaderDistance, true)) << "height + distance would pass the top margin";
    EXPECT_EQ(model.Settings().headerDistance, 130);
    // The header band now takes the full 230, so a step down to 220 would cut into it. A refused
    // spin leaves the value as it was.
    EXPECT_FALSE(model.Spin(PageField::TopMargin, false)) << "the top margin holds the header band";
    EXPECT_TRUE(model.Spin(PageField::TopMargin, true));
    EXPECT_EQ(model.Settings().margins[1], 240);

    // The 200 in these sums is the room kept for the body, 20 mm across and down. The left margin
    // may thus reach 2100 - 230 - 200 = 1670. For the bottom margin the lower bound of 200 is
    // something else: footer height 100 plus distance 100.
    struct Bounds {
        PageField field;
        int lower, upper;
    } bounds[] = {
        {PageField::LeftMargin, 0, 2100 - 230 - 200},
        {PageField::Gutter, 0, 2100 - 460 - 200},
        {PageField::PaperWidth, 230 + 230 + 200, 28000},
        {PageField::PaperHeight, 240 + 230 + 200, 28000},
        {PageField::BottomMargin, 200, 2969 - 240 - 200},
        {PageField::MiddleGap, 0, 2100 / 4},
    };
    for (const Bounds& b : bounds) {
        // The range is worked out from the settings of the moment, so the 240 spun in above shows
        // up in the paper height (at least 670) and in the bottom margin (at most 2529).
        const LengthRange range = model.SpinRange(b.field);
        EXPECT_EQ(range.lower, b.lower) << static_cast<int>(b.field);
        EXPECT_EQ(range.upper, b.upper) << static_cast<int>(b.field);
    }
    // A gutter takes its room off the side it is on.
    model.Settings().gutterWidth = 100;
    // With the gutter at the left, its 100 comes off the width: the right margin may now reach
    // 1570 instead of 1670, and the paper must be at least 760 wide.
    EXPECT_EQ(model.SpinRange(PageField::RightMargin).upper, 2100 - 230 - 200 - 100);
    EXPECT_EQ(model.SpinRange(PageField::PaperWidth).lower, 230 + 230 + 200 + 100);
    // Written straight into the settings, because SetGutterSide would set the width back to 0 and
    // leave nothing to measure. Side 1 is the top, so the 100 now comes off the height.
    model.Settings().gutterSide = 1;
    EXPECT_EQ(model.SpinRange(PageField::RightMargin).upper, 2100 - 230 - 200);
    EXPECT_EQ(model.SpinRange(PageField::TopMargin).upper, 2969 - 230 - 200 - 100);
    // The gutter's own limit does not subtract its present width, or a gutter of 100 would lower
    // its own maximum. It follows the side as well: 2299 from the height, against 1440 across
    // before.
    EXPECT_EQ(model.SpinRange(PageField::Gutter).upper, 2969 - 240 - 230 - 200);
}

TEST(PageSetupModel, EveryCheckMessageShowsItsBoundsInWholeMillimetres) {
    PageSettings s;  // A4, margins 230, header and footer 100 at 100, gutter none
    // A header height of 80 sets header and footer apart, so mixed-up fields show. The top margin
    // needs at least 80 + 100 = 180, and the header distance may reach 230 - 80 = 150 while the
    // footer distance stops at 130.
    s.headerHeight = 80;
    PageSetupModel model(s);
    // Most values lie one tenth outside their range. The message cuts the bounds down to whole
    // millimetres: 2539 shows as 253 and 525 as 52. The literals are split before the digits
    // because a hex escape would otherwise swallow them as further hex digits.
    struct Case {
        PageField field;
        int value;
        std::string message;
    } cases[] = {
        {PageField::LeftMargin, -1, "\xD7\xF3\xB1\xDF\xBE\xE0\xB1\xD8\xD0\xEB\xD4\xDA" "0\xB5\xBD" "167\xBA\xC1\xC3\xD7\xD6\xAE\xBC\xE4"},
        {PageField::RightMargin, 1671, "\xD3\xD2\xB1\xDF\xBE\xE0\xB1\xD8\xD0\xEB\xD4\xDA" "0\xB5\xBD" "167\xBA\xC1\xC3\xD7\xD6\xAE\xBC\xE4"},
        {PageField::TopMargin, 179, "\xC9\xCF\xB1\xDF\xBE\xE0\xB1\xD8\xD0\xEB\xD4\xDA" "18\xB5\xBD" "253\xBA\xC1\xC3\xD7\xD6\xAE\xBC\xE4"},
        {PageField::BottomMargin, 199, "\xCF\xC2\xB1\xDF\xBE\xE0\xB1\xD8\xD0\xEB\xD4\xDA" "20\xB5\xBD" "253\xBA\xC1\xC3\xD7\xD6\xAE\xBC\xE4"},
        {PageField::Gutter, 1441, "\xD7\xB0\xB6\xA9\xCF\xDF\xBE\xE0\xB1\xD8\xD0\xEB\xD4\xDA" "0\xB5\xBD" "144\xBA\xC1\xC3\xD7\xD6\xAE\xBC\xE4"},
        {PageField::HeaderHeight, 131, "\xD2\xB3\xC3\xBC\xB8\xDF\xB6\xC8\xB1\xD8\xD0\xEB\xD4\xDA" "0\xB5\xBD" "13\xBA\xC1\xC3\xD7\xD6\xAE\xBC\xE4"},
        // Typed: the top margin less the header height.
        {PageField::HeaderDistance, 151, "\xD2\xB3\xC3\xBC\xBE\xE0\xC9\xCF\xB1\xDF\xBE\xE0\xC0\xEB\xB1\xD8\xD0\xEB\xD4\xDA" "0\xB5\xBD" "15\xBA\xC1\xC3\xD7\xD6\xAE\xBC\xE4"},
        {PageField::FooterHeight, 131, "\xD2\xB3\xBD\xC5\xB8\xDF\xB6\xC8\xB1\xD8\xD0\xEB\xD4\xDA" "0\xB5\xBD" "13\xBA\xC1\xC3\xD7\xD6\xAE\xBC\xE4"},
        {PageField::FooterDistance, 131, "\xD2\xB3\xBD\xC5\xBE\xE0\xCF\xC2\xB1\xDF\xBE\xE0\xC0\xEB\xB1\xD8\xD0\xEB\xD4\xDA" "0\xB5\xBD" "13\xBA\xC1\xC3\xD7\xD6\xAE\xBC\xE4"},
        {PageField::MiddleGap, 526, "\xCD\xA8\xC0\xB8\xCA\xB1\xD6\xD0\xB7\xEC\xBF\xED\xB1\xD8\xD0\xEB\xD4\xDA" "0\xB5\xBD" "52\xBA\xC1\xC3\xD7\xD6\xAE\xBC\xE4"},
        // The paper's upper bound shows as 2800; its lower bound is at least 50 mm.
        {PageField::PaperWidth, 28001, "\xC2\xDF\xBC\xAD\xD6\xBD\xD5\xC5\xBF\xED\xB6\xC8\xB1\xD8\xD0\xEB\xD4\xDA" "66\xB5\xBD" "2800\xBA\xC1\xC3\xD7\xD6\xAE\xBC\xE4."},
        {PageField::PaperHeight, 0, "\xC2\xDF\xBC\xAD\xD6\xBD\xD5\xC5\xB8\xDF\xB6\xC8\xB1\xD8\xD0\xEB\xD4\xDA" "66\xB5\xBD" "2800\xBA\xC1\xC3\xD7\xD6\xAE\xBC\xE4."},
    };
    // Both ends of a range are valid. Check judges a value without storing it: had the left
    // margin's upper bound of 1670 been kept, the right margin's limit in the next case would be
    // 230 and not 1670.
    for (const Case& c : cases) {
        EXPECT_EQ(model.Check(c.field, c.value), c.message) << static_cast<int>(c.field);
        const LengthRange range = model.ValidRange(c.field);
        EXPECT_FALSE(model.Check(c.field, range.lower).has_value()) << static_cast<int>(c.field);
        EXPECT_FALSE(model.Check(c.field, range.upper).has_value()) << static_cast<int>(c.field);
    }
    // A small paper: the check's lower bound is 50 mm even where the margins need less.
    model.Settings().margins = {0, 0, 0, 0};
    // With margins and gutter at zero, the body's 200 is all the spin bound asks for. The typed
    // check raises that to 500, so the two ranges differ here on purpose.
    model.Settings().headerHeight = model.Settings().headerDistance = 0;
    EXPECT_EQ(model.ValidRange(PageField::PaperWidth).lower, 500);
    EXPECT_EQ(model.SpinRange(PageField::PaperWidth).lower, 200);
}

TEST(PageSetupModel, RuleKindsNeedAWidthAndTakeTheirDefault) {
    PageSetupModel model{PageSettings{}};
    // Choosing a kind also sets its default width: 0.5 for kind 2, 3.0 for kind 9.
    EXPECT_TRUE(model.ChooseRuleKind(kHeaderRuleRequest, 2));
    EXPECT_EQ(model.Settings().headerRule.kind, 2);
    EXPECT_DOUBLE_EQ(model.Settings().headerRule.width, 0.5);
    EXPECT_TRUE(model.ChooseRuleKind(kFooterRuleRequest, 9));
    EXPECT_DOUBLE_EQ(model.Settings().footerRule.width, 3.0);
    // A refused kind must leave the rule untouched, so kind 9 is still there afterwards.
    EXPECT_FALSE(model.ChooseRuleKind(kFooterRuleRequest, 15)) << "a kind without widths";
    EXPECT_EQ(model.Settings().footerRule.kind, 9);
    // Kind 0 is accepted although it has no widths either, as the end of this test shows. An empty
    // width list alone is therefore no reason to refuse a kind.
    EXPECT_TRUE(model.ChooseRuleKind(kFooterRuleRequest, 0));
    EXPECT_EQ(model.Settings().footerRule.kind, 0);
    // Widths are passed in hundredths of a point but stored in points, so 225 becomes 2.25.
    model.ChooseRuleWidth(kHeaderRuleRequest, 225);
    EXPECT_DOUBLE_EQ(model.Settings().headerRule.width, 2.25);
    model.ChooseRuleColor(kHeaderRuleRequest, 0x0000FF);
    EXPECT_EQ(model.Settings().headerRule.color, 0x0000FFu);

    RuleStyle rule;
    rule.kind = 5;
    EXPECT_EQ(AllowedRuleWidths(rule), (std::vector<int>{150, 225, 300, 450, 600}));
    rule.kind = 0;
    EXPECT_TRUE(AllowedRuleWidths(rule).empty());
}

TEST(PageSetupModel, RuleWidthTexts) {
    const std::string points = " \xB0\xF5";  // " 磅"
    struct Case {
        int hundredths;
        const char* text;
    } cases[] = {{50, "0.5"}, {75, "0.75"}, {100, "1"}, {150, "1.5"}, {225, "2.25"}, {600, "6"}};
    // Trailing zeros are dropped, and the decimal point with them when nothing follows it: 150
    // gives 1.5 and 100 gives 1.
    for (const Case& c : cases) {
        EXPECT_EQ(RuleWidthText(c.hundredths), c.text + points);
    }
}

TEST(PageSetupModel, OkRedoesWhatTheChangeNeeds) {
    const PageSettings before;
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing. Each one edits a
        // fresh copy of the defaults, so no case sees the change of another.
        void (*change)(PageSettings&);
        bool relayout;
        bool recalc;
    } cases[] = {
        {"header height only", [](PageSettings& s) { s.headerHeight = 50; }, false, false},
        {"rule", [](PageSettings& s) { s.headerRule.kind = 1; }, false, false},
        {"margin", [](PageSettings& s) { s.margins[0] = 200; }, true, false},
        {"gutter side", [](PageSettings& s) { s.gutterSide = 1; }, true, false},
        {"paper", [](PageSettings& s) { s.width = 2000; }, true, true},
        {"folding", [](PageSettings& s) { s.folding = 1; }, true, false},
        {"gap while not folding", [](PageSettings& s) { s.foldGap = 80; }, false, false},
        {"gap while folding", [](PageSettings& s) { s.folding = 1; s.foldGap = 80; }, true, false},
    };
    for (const Case& c : cases) {
        PageSettings after = before;
        c.change(after);
        const PageSetupChange change = ClassifyPageSetupChange(before, after);
        EXPECT_EQ(change.relayout, c.relayout) << c.name;
        EXPECT_EQ(change.recalc, c.recalc) << c.name;
    }
    // Both sides are folded here, so the folding flag does not differ and the changed kind has to
    // cause the new layout by itself.
    PageSettings folded = before;
    folded.folding = 1;
    PageSettings refolded = folded;
    refolded.foldKind = FOLD_SPLIT;
    EXPECT_TRUE(ClassifyPageSetupChange(folded, refolded).relayout);
    refolded.foldGap = 80;
    EXPECT_TRUE(ClassifyPageSetupChange(folded, refolded).relayout);
}

TEST(PagePreview, MirroredMarginsWithASplitFoldShowTwoSheetsOfTwoPages) {
    PageSettings s;
    s.mirrorMargins = 1;
    s.folding = 1;
    s.foldKind = FOLD_SPLIT;
    s.margins = {100, 200, 300, 400};
    s.gutterWidth = 50;
    // The area is given in pixels, while the rectangles that come back are in tenths of a
    // millimetre, unscaled. That is why they can be compared with paper sizes and margins
    // directly.
    const PreviewLayout layout = LayoutPagePreview(s, Size{400, 300});
    ASSERT_EQ(layout.sheets.size(), 2u);
    std::vector<bool> mirrored;
    for (const PreviewSheet& sheet : layout.sheets) {
        ASSERT_EQ(sheet.pages.size(), 2u);
        EXPECT_EQ(sheet.paper.Width(), 2100);
        for (const PreviewPage& page : sheet.pages) {
            mirrored.push_back(page.mirrored);
            EXPECT_EQ(page.page.Width(), 1050);
            // Measured from the page's own edges, since the second page of a sheet starts halfway
            // across it. An unmirrored page has 100 + 50 gutter at the left and 300 at the right;
            // a mirrored one swaps the two, gutter included.
            const int left = page.body.left - page.page.left;
            const int right = page.page.right - page.body.right;
            EXPECT_EQ(left, page.mirrored ? 300 : 150);
            EXPECT_EQ(right, page.mirrored ? 150 : 300);
            ASSERT_TRUE(page.gutterLine.has_value());
            EXPECT_EQ((*page.gutterLine)[0].x, page.mirrored ? page.page.right - 50 : page.page.left + 50);
        }
    }
    EXPECT_EQ(mirrored, (std::vector<bool>{false, true, false, true})) << "the second and fourth page";
    // Both sheets fit the area across: the scale is taken from the width.
    const int area = 400 * 254 / 96 - 3 * (5 * 254 / 96) * 2;
    EXPECT_EQ(layout.scale, area * 1000 / (2100 * 2));
    EXPECT_EQ(layout.sheets[1].paper.left - layout.sheets[0].paper.right, 3 * layout.shadow);
}

TEST(PagePreview, SpanningFoldDrawsTwoColumnsAndTheBands) {
    PageSettings s;
    s.folding = 1;
    s.foldKind = FOLD_AUTO;  // portrait: spans
    s.foldGap = 100;
    s.gutterSide = 1;
    s.gutterWidth = 40;
    const PreviewLayout layout = LayoutPagePreview(s, Size{200, 300});
    ASSERT_EQ(layout.sheets.size(), 1u);
    ASSERT_EQ(layout.sheets[0].pages.size(), 1u);
    const PreviewPage& page = layout.sheets[0].pages[0];
    // A spanning fold keeps one page and splits its body into two equal columns, where the split
    // fold above makes two pages of the sheet.
    ASSERT_EQ(page.columns.size(), 2u);
    EXPECT_EQ(page.columns[1].left - page.columns[0].right, 100);
    EXPECT_EQ(page.columns[0].Width(), page.columns[1].Width());
    // A gutter at the top pushes down the body and the header band alike: the body starts at 230 +
    // 40 and the header at 40 + 100. The footer is measured from the bottom edge and does not
    // move.
    EXPECT_EQ(page.body.top - page.page.top, 230 + 40);
    ASSERT_TRUE(page.header.has_value());
    EXPECT_EQ(page.header->top - page.page.top, 40 + 100);
    EXPECT_EQ(page.header->Height(), 100);
    ASSERT_TRUE(page.footer.has_value());
    EXPECT_EQ(page.page.bottom - page.footer->bottom, 100);
    ASSERT_TRUE(page.gutterLine.has_value());
    EXPECT_EQ((*page.gutterLine)[0].y, page.page.top + 40);
}

}  // namespace
