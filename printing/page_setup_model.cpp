/*
 * Edits a private copy of page settings in tenths of a millimetre, bounds each length by the
 * others and lays out a preview. The setters write straight into that copy, and the range methods
 * work from its current values, so a change to one length can move the bounds of others. A change
 * of paper or orientation ends by shrinking the header and footer into the new margins. The
 * preview and the comparison of two settings are free functions that work from the settings passed
 * in.
 */
#include "printing/page_setup_model.h"

#include <algorithm>
#include <cstdio>

#include "textlib/units.h"

namespace {

// The room a page keeps for its body between opposite margins.
constexpr int kMinimumBody = 200;
constexpr int kMinimumPaper = 500;
constexpr int kSpinStep = 10;
// The rule kinds a rule can draw: 1-14 (0 is none).
constexpr int kRuleKinds = 14;

// "...必须在0到%d毫米之间" and "...必须在%d到%d毫米之间": the check messages, in the order of PageField.
struct CheckMessage {
    const char* format;
    bool showsLower;  // the format takes the lower bound first
};
// Check indexes this table with the enum value, so a new PageField needs its row at the same
// position. The literals are split before the digit 0 because a hex escape takes in every hex
// digit that follows, and \xDA0 would be read as one oversized escape.
constexpr std::array<CheckMessage, kPageFieldCount> kCheckMessages = {{
    // 上边距必须在%d到%d毫米之间
    {"\xC9\xCF\xB1\xDF\xBE\xE0\xB1\xD8\xD0\xEB\xD4\xDA%d\xB5\xBD%d\xBA\xC1\xC3\xD7\xD6\xAE\xBC\xE4", true},
    // 下边距必须在%d到%d毫米之间
    {"\xCF\xC2\xB1\xDF\xBE\xE0\xB1\xD8\xD0\xEB\xD4\xDA%d\xB5\xBD%d\xBA\xC1\xC3\xD7\xD6\xAE\xBC\xE4", true},
    // 左边距必须在0到%d毫米之间
    {"\xD7\xF3\xB1\xDF\xBE\xE0\xB1\xD8\xD0\xEB\xD4\xDA" "0\xB5\xBD%d\xBA\xC1\xC3\xD7\xD6\xAE\xBC\xE4", false},
    // 右边距必须在0到%d毫米之间
    {"\xD3\xD2\xB1\xDF\xBE\xE0\xB1\xD8\xD0\xEB\xD4\xDA" "0\xB5\xBD%d\xBA\xC1\xC3\xD7\xD6\xAE\xBC\xE4", false},
    // 装订线距必须在0到%d毫米之间
    {"\xD7\xB0\xB6\xA9\xCF\xDF\xBE\xE0\xB1\xD8\xD0\xEB\xD4\xDA" "0\xB5\xBD%d\xBA\xC1\xC3\xD7\xD6\xAE\xBC\xE4", false},
    // 逻辑纸张宽度必须在%d到%d毫米之间.
    {"\xC2\xDF\xBC\xAD\xD6\xBD\xD5\xC5\xBF\xED\xB6\xC8\xB1\xD8\xD0\xEB\xD4\xDA%d\xB5\xBD%d\xBA\xC1\xC3\xD7\xD6\xAE"
     "\xBC\xE4.",
     true},
    // 逻辑纸张高度必须在%d到%d毫米之间.
    {"\xC2\xDF\xBC\xAD\xD6\xBD\xD5\xC5\xB8\xDF\xB6\xC8\xB1\xD8\xD0\xEB\xD4\xDA%d\xB5\xBD%d\xBA\xC1\xC3\xD7\xD6\xAE"
     "\xBC\xE4.",
     true},
    // 页眉高度必须在0到%d毫米之间
    {"\xD2\xB3\xC3\xBC\xB8\xDF\xB6\xC8\xB1\xD8\xD0\xEB\xD4\xDA" "0\xB5\xBD%d\xBA\xC1\xC3\xD7\xD6\xAE\xBC\xE4", false},
    // 页眉距上边距离必须在0到%d毫米之间
    {"\xD2\xB3\xC3\xBC\xBE\xE0\xC9\xCF\xB1\xDF\xBE\xE0\xC0\xEB\xB1\xD8\xD0\xEB\xD4\xDA" "0\xB5\xBD%d\xBA\xC1\xC3\xD7"
     "\xD6\xAE\xBC\xE4",
     false},
    // 页脚高度必须在0到%d毫米之间
    {"\xD2\xB3\xBD\xC5\xB8\xDF\xB6\xC8\xB1\xD8\xD0\xEB\xD4\xDA" "0\xB5\xBD%d\xBA\xC1\xC3\xD7\xD6\xAE\xBC\xE4", false},
    // 页脚距下边距离必须在0到%d毫米之间
    {"\xD2\xB3\xBD\xC5\xBE\xE0\xCF\xC2\xB1\xDF\xBE\xE0\xC0\xEB\xB1\xD8\xD0\xEB\xD4\xDA" "0\xB5\xBD%d\xBA\xC1\xC3\xD7"
     "\xD6\xAE\xBC\xE4",
     false},
    // 通栏时中缝宽必须在0到%d毫米之间
    {"\xCD\xA8\xC0\xB8\xCA\xB1\xD6\xD0\xB7\xEC\xBF\xED\xB1\xD8\xD0\xEB\xD4\xDA" "0\xB5\xBD%d\xBA\xC1\xC3\xD7\xD6\xAE"
     "\xBC\xE4",
     false},
}};

constexpr const char* kPoints = " \xB0\xF5";  // " 磅"

// The one mapping from field to member, shared by Get and Set so that both reach the same place.
// The margins array runs left, top, right, bottom, which is why the top margin is index 1.
int& FieldOf(PageSettings& s, PageField field) {
    switch (field) {
        case PageField::TopMargin:
            return s.margins[1];
        case PageField::BottomMargin:
            return s.margins[3];
        case PageField::LeftMargin:
            return s.margins[0];
        case PageField::RightMargin:
            return s.margins[2];
        case PageField::Gutter:
            return s.gutterWidth;
        case PageField::PaperWidth:
            return s.width;
        case PageField::PaperHeight:
            return s.height;
        case PageField::HeaderHeight:
            return s.headerHeight;
        case PageField::HeaderDistance:
            return s.headerDistance;
        case PageField::FooterHeight:
            return s.footerHeight;
        case PageField::FooterDistance:
            return s.footerDistance;
        case PageField::MiddleGap:
            return s.foldGap;
    }
    return s.foldGap;
}

// Turns the margins a quarter turn with the paper: left takes top, top right, right bottom, bottom left.
void TurnMarginsToLandscape(std::array<std::int32_t, 4>& m) {
    // The braces build a complete new array before the assignment, so no element is read after it
    // was overwritten. Left 10, top 20, right 30, bottom 40 become 20, 30, 40, 10; the portrait
    // turn below is the exact inverse.
    m = {m[1], m[2], m[3], m[0]};
}
void TurnMarginsToPortrait(std::array<std::int32_t, 4>& m) {
    m = {m[3], m[0], m[1], m[2]};
}

FoldSettings FoldOf(const PageSettings& s) {
    return FoldSettings{s.folding, s.foldKind, s.width, s.height};
}

}  // namespace

std::string RuleWidthText(int hundredths) {
    char text[24];
    const int points = hundredths / 100;
    const int rest = hundredths % 100;
    if (rest == 0) {
        std::snprintf(text, sizeof text, "%d", points);
    } else if (rest % 10 == 0) {
        std::snprintf(text, sizeof text, "%d.%d", points, rest / 10);
    } else {
        std::snprintf(text, sizeof text, "%d.%02d", points, rest);
    }
    return std::string(text) + kPoints;
}

std::vector<int> AllowedRuleWidths(const RuleStyle& rule) {
    std::array<int, 8> widths{};
    const int count = rule.GetAllowedWidths(nullptr, widths);
    return {widths.begin(), widths.begin() + std::max(0, count)};
}

int PageSetupModel::Get(PageField field) const {
    return FieldOf(const_cast<PageSettings&>(m_settings), field);
}

void PageSetupModel::Set(PageField field, int value) {
    FieldOf(m_settings, field) = value;
}

// Compares both sides exactly and returns the first match. In landscape a 2100 by 2970 row matches
// settings of 2970 by 2100. A row with an empty name ends the search.
int PageSetupModel::PaperRow() const {
    const bool landscape = m_settings.orientation == 1;
    for (int row = 0; row < static_cast<int>(thePaperSizes.size()) && !thePaperSizes[static_cast<std::size_t>(row)].name.empty(); ++row) {
        const PaperSize& paper = thePaperSizes[static_cast<std::size_t>(row)];
        const int width = landscape ? paper.height : paper.width;
        const int height = landscape ? paper.width : paper.height;
        if (width == m_settings.width && height == m_settings.height) {
            return row;
        }
    }
    return kPaperUserDefined;
}

void PageSetupModel::ChoosePaper(int row) {
    if (row < 0 || row >= static_cast<int>(thePaperSizes.size())) {
        return;
    }
    const PaperSize& paper = thePaperSizes[static_cast<std::size_t>(row)];
    if (paper.width < 1 || paper.height < 1) {
        return;
    }
    m_settings.margins = {paper.margin, paper.margin, paper.margin, paper.margin};
    if (m_settings.orientation == 1) {
        m_settings.width = paper.height;
        m_settings.height = paper.width;
        TurnMarginsToLandscape(m_settings.margins);
    } else {
        m_settings.width = paper.width;
        m_settings.height = paper.height;
    }
    FitHeaderAndFooter();
}

void PageSetupModel::SetOrientation(int orientation) {
    // The steps below are relative, a swap and a quarter turn, so running them for an unchanged
    // orientation would turn the page a second time. Values other than 0 and 1 are ignored.
    if (orientation == m_settings.orientation || (orientation != 0 && orientation != 1)) {
        return;
    }
    m_settings.orientation = orientation;
    std::swap(m_settings.width, m_settings.height);
    if (orientation == 1) {
        TurnMarginsToLandscape(m_settings.margins);
    } else {
        TurnMarginsToPortrait(m_settings.margins);
    }
    // After the turn to landscape the top margin is the former right one and the bottom margin the
    // former left one, so both bands need fitting again.
    FitHeaderAndFooter();
}

void PageSetupModel::SetGutterSide(int side) {
    m_settings.gutterSide = side;
    // The room for a gutter comes from the height on side 1 and from the width otherwise, so the
    // old width may not fit. Setting the same side again clears it too.
    m_settings.gutterWidth = 0;
}

void PageSetupModel::SetFold(FoldChoice choice) {
    // None clears just the flag; foldKind keeps its last value and must be read together with the
    // flag, as Fold does.
    m_settings.folding = choice == FoldChoice::None ? 0 : 1;
    switch (choice) {
        case FoldChoice::None:
            break;
        case FoldChoice::Auto:
            m_settings.foldKind = FOLD_AUTO;
            break;
        case FoldChoice::Span:
            m_settings.foldKind = FOLD_SPAN;
            break;
        case FoldChoice::Split:
            m_settings.foldKind = FOLD_SPLIT;
            break;
    }
}

FoldChoice PageSetupModel::Fold() const {
    if (m_settings.folding == 0) {
        return FoldChoice::None;
    }
    switch (m_settings.foldKind) {
        case FOLD_SPAN:
            return FoldChoice::Span;
        case FOLD_SPLIT:
            return FoldChoice::Split;
        default:
            return FoldChoice::Auto;
    }
}

// With height 100, distance 80 and margin 150 the excess is 30, which comes off the distance and
// leaves 50. With margin 50 the excess is 130: the distance gives its 80 and falls to 0, and the
// height gives the other 50 and ends at 50.
void PageSetupModel::FitHeaderAndFooter() {
    auto fit = [](std::int32_t& height, std::int32_t& distance, int margin) {
        const int excess = height + distance - margin;
        if (excess > 0) {
            const int fromDistance = std::min(distance, excess);
            distance -= fromDistance;
            height -= excess - fromDistance;
        }
    };
    fit(m_settings.headerHeight, m_settings.headerDistance, m_settings.margins[1]);
    fit(m_settings.footerHeight, m_settings.footerDistance, m_settings.margins[3]);
}

// Bounds each field by the other lengths as they are now; the field's own value plays no part.
// When the others already take up too much room, an upper bound can drop below its lower one, and
// Contains then refuses every value.
LengthRange PageSetupModel::SpinRange(PageField field) const {
    const PageSettings& s = m_settings;
    const int left = s.margins[0];
    const int top = s.margins[1];
    const int right = s.margins[2];
    const int bottom = s.margins[3];
    const int topGutter = s.gutterSide == 1 ? s.gutterWidth : 0;
    const int sideGutter = s.gutterSide == 1 ? 0 : s.gutterWidth;
    switch (field) {
        case PageField::TopMargin: {
            // The margin can't shrink below the header band it holds, the rule FitHeaderAndFooter
            // also keeps. On paper that is too low, the max narrows the range to that one value.
            const int lower = s.headerHeight + s.headerDistance;
            return {lower, std::max(lower, s.height - bottom - kMinimumBody - topGutter)};
        }
        case PageField::BottomMargin: {
            const int lower = s.footerHeight + s.footerDistance;
            return {lower, std::max(lower, s.height - top - kMinimumBody - topGutter)};
        }
        case PageField::LeftMargin:
            return {0, s.width - right - kMinimumBody - sideGutter};
        case PageField::RightMargin:
            return {0, s.width - left - kMinimumBody - sideGutter};
        case PageField::Gutter:
            return {0, s.gutterSide == 1 ? s.height - top - bottom - kMinimumBody
                                         : s.width - left - right - kMinimumBody};
        case PageField::PaperWidth:
            return {left + right + kMinimumBody + sideGutter, kMaxPaperLength};
        case PageField::PaperHeight:
            return {top + bottom + kMinimumBody + topGutter, kMaxPaperLength};
        case PageField::HeaderHeight:
            return {0, top - s.headerDistance};
        case PageField::HeaderDistance:
            return {0, top - s.headerHeight};
        case PageField::FooterHeight:
            return {0, bottom - s.footerDistance};
        case PageField::FooterDistance:
            return {0, bottom - s.footerHeight};
        case PageField::MiddleGap:
            return {0, s.width / 4};
    }
    return {};
}

LengthRange PageSetupModel::ValidRange(PageField field) const {
    LengthRange range = SpinRange(field);
    if (field == PageField::PaperWidth || field == PageField::PaperHeight) {
        // Margins of 100 on both sides without a gutter give 400 from SpinRange, which becomes 500
        // here.
        range.lower = std::max(range.lower, kMinimumPaper);
    }
    return range;
}

bool PageSetupModel::Spin(PageField field, bool up) {
    const int value = Get(field) + (up ? kSpinStep : -kSpinStep);
    // A step that overshoots is refused whole, not cut to the bound: from 5 a step down would give
    // -5, so the value stays 5.
    if (!SpinRange(field).Contains(value)) {
        return false;
    }
    Set(field, value);
    return true;
}

std::optional<std::string> PageSetupModel::Check(PageField field, int value) const {
    const LengthRange range = ValidRange(field);
    if (range.Contains(value)) {
        return std::nullopt;
    }
    const CheckMessage& message = kCheckMessages[static_cast<std::size_t>(field)];
    char text[160];
    if (message.showsLower) {
        std::snprintf(text, sizeof text, message.format, range.lower / 10, range.upper / 10);
    } else {
        // Whole millimetres by integer division, so the shown bound is rounded down: the MiddleGap
        // limit of 525 on paper 2100 wide is shown as 52.
        std::snprintf(text, sizeof text, message.format, range.upper / 10);
    }
    return std::string(text);
}

bool PageSetupModel::ChooseRuleKind(int request, int kind) {
    RuleStyle& rule = Rule(request);
    if (kind == 0) {
        rule.kind = 0;
        return true;
    }
    if (kind < 0 || kind > kRuleKinds) {
        return false;
    }
    // The kind is tried on a copy, so a refused kind leaves the rule as it was. The empty list
    // asks just for the count and the default width.
    RuleStyle chosen = rule;
    chosen.kind = kind;
    int defaultWidth = 0;
    if (chosen.GetAllowedWidths(&defaultWidth, {}) < 1) {
        return false;
    }
    rule.kind = kind;
    rule.width = defaultWidth / 100.0;
    return true;
}

// A changed fold kind or gap counts only while folding is on in the new settings. A new paper size
// sets both flags. Changes confined to the header, the footer or the mirroring set neither.
PageSetupChange ClassifyPageSetupChange(const PageSettings& before, const PageSettings& after) {
    PageSetupChange change;
    const bool paper = before.width != after.width || before.height != after.height;
    const bool folding = before.folding != after.folding ||
                         (after.folding != 0 && before.foldKind != after.foldKind);
    change.relayout = paper || before.margins != after.margins || before.gutterWidth != after.gutterWidth ||
                      before.gutterSide != after.gutterSide || folding ||
                      (after.folding != 0 && before.foldGap != after.foldGap);
    change.recalc = paper;
    return change;
}

PreviewLayout LayoutPagePreview(const PageSettings& s, Size client, int shadowPixels) {
    PreviewLayout layout;
    const int sheets = s.mirrorMargins != 0 ? 2 : 1;
    // Pixels at 96 dpi in 0.1 mm.
    auto toTenths = [](int pixels) { return pixels * 254 / 96; };
    const int shadow = toTenths(shadowPixels);
    // Each sheet sets aside three shadow widths, matching the gap used between sheets below. The
    // floor of 1 covers tiny controls.
    const int areaWidth = std::max(1, toTenths(client.cx) - 3 * shadow * sheets);
    const int areaHeight = std::max(1, toTenths(client.cy) - 3 * shadow);
    const int paperWidth = std::max(1, s.width);
    const int paperHeight = std::max(1, s.height);
    // The smaller ratio wins so that the sheets fit both ways: an area of 1000 by 1000 and one
    // sheet of 2100 by 2970 give 476 and 336, so the scale is 336. The wide product avoids
    // overflow, and the floor of 1 keeps onExtent from dividing by zero.
    layout.scale = std::max(1, std::min(static_cast<int>(static_cast<long long>(areaWidth) * 1000 / (paperWidth * sheets)),
                                        static_cast<int>(static_cast<long long>(areaHeight) * 1000 / paperHeight)));
    // On the extent the sheets are drawn at their size; the shadow and the area grow by 1000 / scale.
    auto onExtent = [&](int tenths) { return static_cast<int>(static_cast<long long>(tenths) * 1000 / layout.scale); };
    layout.shadow = onExtent(shadow);
    const int gap = 3 * layout.shadow;
    const int totalWidth = sheets * paperWidth + (sheets - 1) * gap;
    const int left = (onExtent(areaWidth) - totalWidth) / 2 + layout.shadow;
    const int top = (onExtent(areaHeight) - paperHeight) / 2 + layout.shadow;
    const bool twoPages = s.folding != 0 && !IsSpanFold(FoldOf(s));
    const bool span = IsSpanFold(FoldOf(s));
    int number = 0;
    for (int sheet = 0; sheet < sheets; ++sheet) {
        PreviewSheet out;
        const int x = left + sheet * (paperWidth + gap);
        out.paper = Rect{x, top, x + paperWidth, top + paperHeight};
        const int pages = twoPages ? 2 : 1;
        const int pageWidth = paperWidth / pages;
        // The page number runs on across the sheets, and with mirroring the odd ones are mirrored:
        // two sheets of two pages mirror the second page of each, two sheets of one page mirror
        // the second sheet.
        for (int p = 0; p < pages; ++p, ++number) {
            PreviewPage page;
            page.page = Rect{x + p * pageWidth, top, x + (p + 1) * pageWidth, top + paperHeight};
            page.mirrored = s.mirrorMargins != 0 && number % 2 == 1;
            int leftMargin = page.mirrored ? s.margins[2] : s.margins[0];
            int rightMargin = page.mirrored ? s.margins[0] : s.margins[2];
            int topMargin = s.margins[1];
            const Rect& pr = page.page;
            // The gutter is added to the margin, not taken out of it. It sits at the top for side
            // 1, otherwise at the left, or at the right on a mirrored page, so that it follows the
            // swapped margins.
            if (s.gutterWidth > 0) {
                if (s.gutterSide == 1) {
                    page.gutterLine = std::array<Point, 2>{Point{pr.left, pr.top + s.gutterWidth},
                                                           Point{pr.right, pr.top + s.gutterWidth}};
                    topMargin += s.gutterWidth;
                } else if (page.mirrored) {
                    page.gutterLine = std::array<Point, 2>{Point{pr.right - s.gutterWidth, pr.top},
                                                           Point{pr.right - s.gutterWidth, pr.bottom}};
                    rightMargin += s.gutterWidth;
                } else {
                    page.gutterLine = std::array<Point, 2>{Point{pr.left + s.gutterWidth, pr.top},
                                                           Point{pr.left + s.gutterWidth, pr.bottom}};
                    leftMargin += s.gutterWidth;
                }
            }
            page.body = Rect{pr.left + leftMargin, pr.top + topMargin, pr.right - rightMargin, pr.bottom - s.margins[3]};
            if (span) {
                // Both columns are measured from their own outer edge, so an odd remainder falls
                // into the gap: a body of 1701 with a gap of 100 gives two columns of 800 with 101
                // between them.
                const int columnWidth = (page.body.Width() - s.foldGap) / 2;
                page.columns = {Rect{page.body.left, page.body.top, page.body.left + columnWidth, page.body.bottom},
                                Rect{page.body.right - columnWidth, page.body.top, page.body.right, page.body.bottom}};
            } else {
                page.columns = {page.body};
            }
            // A top gutter pushes the header down with the body; the footer is measured up from
            // the page's lower edge.
            const int bandTop = pr.top + (s.gutterSide == 1 ? s.gutterWidth : 0);
            if (s.headerHeight > 0) {
                const int y = bandTop + s.headerDistance;
                page.header = Rect{page.body.left, y, page.body.right, y + s.headerHeight};
            }
            if (s.footerHeight > 0) {
                const int y = pr.bottom - s.footerDistance;
                page.footer = Rect{page.body.left, y - s.footerHeight, page.body.right, y};
            }
            out.pages.push_back(std::move(page));
        }
        layout.sheets.push_back(std::move(out));
    }
    return layout;
}
