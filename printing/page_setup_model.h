#pragma once
// The page setup as a model over a working copy of a document's PageSettings: the paper choice and
// orientation with the margins turning along, the header and footer fitted into their margins, the spin
// steps and the bounds of every length with the messages of its check, the header and footer rules, the
// classification of what OK must redo in the page windows, and the geometry of the scaled preview. The page
// setup dialog is a thin layer over it.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "document/page_settings.h"
#include "platform/api/geometry.h"

// The lengths the dialog edits.
enum class PageField {
    TopMargin,
    BottomMargin,
    LeftMargin,
    RightMargin,
    Gutter,
    PaperWidth,
    PaperHeight,
    HeaderHeight,
    HeaderDistance,
    FooterHeight,
    FooterDistance,
    MiddleGap,
};
inline constexpr int kPageFieldCount = 12;

struct LengthRange {
    int lower = 0;
    int upper = 0;
    bool Contains(int value) const { return value >= lower && value <= upper; }
};

// The fold choices of the layout tab.
enum class FoldChoice { None, Auto, Span, Split };

// Which rule a rule request is about: the request codes of the line-style and colour popups.
inline constexpr int kHeaderRuleRequest = 1;
inline constexpr int kFooterRuleRequest = 2;

// The text of a rule width in 1/100 point: "%d 磅" for whole points, else the points and the hundredths, or
// the tenths when the hundredths end in 0 ("0.5 磅", "0.75 磅", "2.25 磅", "1 磅").
std::string RuleWidthText(int hundredths);
// The widths (1/100 point) the rule's kind allows, in table order; none for kind 0 and unknown kinds.
std::vector<int> AllowedRuleWidths(const RuleStyle& rule);

class PageSetupModel {
public:
    explicit PageSetupModel(const PageSettings& settings) : m_settings(settings) {}

    PageSettings& Settings() { return m_settings; }
    const PageSettings& Settings() const { return m_settings; }

    int Get(PageField field) const;
    void Set(PageField field, int value);

    // The row of thePaperSizes the paper is (turned for landscape); kPaperUserDefined when none.
    int PaperRow() const;
    // Takes the row's size and margins, turned for landscape, then fits the header and footer; a row whose
    // width or height is below 1 (the user-defined row) changes nothing.
    void ChoosePaper(int row);
    // Turns the paper and its margins when the orientation changes, then fits the header and footer.
    void SetOrientation(int orientation);
    // Sets the gutter side and clears the gutter width.
    void SetGutterSide(int side);
    void SetMirrored(bool mirrored) { m_settings.mirrorMargins = mirrored ? 1 : 0; }
    void SetFold(FoldChoice choice);
    FoldChoice Fold() const;
    // Reduces the header (footer) distance first, then its height, until the band fits into the top (bottom)
    // margin.
    void FitHeaderAndFooter();

    // The bounds a spin step keeps to, and the valid range a typed value is checked against.
    LengthRange SpinRange(PageField field) const;
    LengthRange ValidRange(PageField field) const;
    // One spin click: 1 mm up or down; false (nothing changed) when the result leaves SpinRange.
    bool Spin(PageField field, bool up);
    // The stop message for a typed value outside ValidRange (GBK, bounds in whole millimetres); nothing when
    // it is valid.
    std::optional<std::string> Check(PageField field, int value) const;

    RuleStyle& Rule(int request) { return request == kFooterRuleRequest ? m_settings.footerRule : m_settings.headerRule; }
    // A kind chosen in the line-style popup: kind 0 stays; another kind stays only when it allows a width,
    // and then the rule takes the kind's default width. False when refused (the old kind stays).
    bool ChooseRuleKind(int request, int kind);
    // A width (1/100 point) chosen in the width combo.
    void ChooseRuleWidth(int request, int hundredths) { Rule(request).width = hundredths / 100.0; }
    void ChooseRuleColor(int request, ColorRef color) { Rule(request).color = color; }

private:
    PageSettings m_settings;
};

// What OK must redo in the page windows after the document's settings changed from before to after.
struct PageSetupChange {
    bool relayout = false;  // device mode cleared and the pages laid out again from the start
    bool recalc = false;    // the page geometry recomputed
    // The page windows are redrawn in every case.
};
PageSetupChange ClassifyPageSetupChange(const PageSettings& before, const PageSettings& after);

// The scaled preview: its sheets side by side (two when the margins are mirrored), each with one page, or
// two half-width pages for a fold that does not span. Rectangles are in 0.1 mm on the preview's own extent,
// which the scale (per mille) maps onto the control.
struct PreviewPage {
    Rect page;  // the page's part of its sheet
    bool mirrored = false;
    Rect body;                  // the body, margins and gutter taken off
    std::vector<Rect> columns;  // a spanning fold: the two columns; otherwise the body
    std::optional<std::array<Point, 2>> gutterLine;
    std::optional<Rect> header;
    std::optional<Rect> footer;
};
struct PreviewSheet {
    Rect paper;
    std::vector<PreviewPage> pages;
};
struct PreviewLayout {
    int scale = 1000;    // per mille
    int shadow = 0;      // the shadow offset, 0.1 mm on the extent
    std::vector<PreviewSheet> sheets;
};
// The layout for a control of the client size (pixels at 96 dpi), with a shadow offset of shadowPixels.
PreviewLayout LayoutPagePreview(const PageSettings& settings, Size client, int shadowPixels = 5);
