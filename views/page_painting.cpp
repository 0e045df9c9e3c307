// The page window's paint: the paper, the page objects and OLE items, then each placed page's header,
// footer, page number, inline graphics and text lines with the block highlight, clipped to the update area.
// Lines above the clip are passed by replaying their state records; formatting stops at the first line below
// it.

#include <algorithm>
#include <climits>
#include <string>

#include "document/page_text.h"
#include "document/text_box.h"
#include "document/zolt_doc.h"
#include "platform/api/application.h"
#include "platform/api/caret.h"
#include "textlib/units.h"
#include "views/main_view.h"

namespace {

// A paint that runs longer than this shows the wait cursor.
constexpr std::chrono::milliseconds kWaitCursorDelay{500};
// Pixels the body clip reaches above and below the body.
constexpr int kBodySlack = 5;

// Painting runs from OnPaint through OnDraw to DrawPages, which calls DrawBands and DrawBody for
// each visible page, passing on the update area cut to that page's sheet in window pixels. Each of
// these steps changes mapping and clip between its own SaveDC and RestoreDC, so the next finds the
// context as OnDraw set it. OnDraw notes the start time, and ShowWaitCursorCheck compares it with
// the clock as lines are drawn. With no event loop the clock reads 0, so no time seems to pass.
std::chrono::milliseconds Now() {
    EventLoop* loop = CurrentEventLoop();
    return loop != nullptr ? loop->Now() : std::chrono::milliseconds{0};
}

// Page-number positions: 0 none, 1-3 top left, centre, right; 4-6 bottom; 7 and 8 alternate.
int NumberPosition(int stored, bool odd) {
    if (stored == 7) {
        return odd ? 3 : 1;
    }
    if (stored == 8) {
        return odd ? 6 : 4;
    }
    // Any other stored value, such as -1 or 9, means no page number.
    return stored >= 0 && stored <= 6 ? stored : 0;
}

}  // namespace

// ---- Paint

void CMainView::OnPaint() {
    const Rect clip = BeginPaint();
    if (std::unique_ptr<DeviceContext> dc = GetDC()) {
        OnDraw(*dc, clip);
    }
}

void CMainView::ShowWaitCursorCheck() {
    // The flag limits this to one cursor change per paint; OnDraw clears it at the start and uses
    // it at the end to know whether to change back.
    if (!m_bWaitShown && Now() - m_paintStart > kWaitCursorDelay) {
        m_bWaitShown = true;
        SetCursor(CursorShape::kWait);
    }
}

void CMainView::OnDraw(DeviceContext& dc, const Rect& clip) {
    if (clip.IsEmpty()) {
        return;
    }
    m_bWaitShown = false;
    m_paintStart = Now();
    // The caret marker is off the screen for the whole paint and comes back after RestoreDC, so
    // that it isn't painted over while counted as shown.
    HideCaretMarker();
    const int saved = dc.SaveDC();
    dc.SetMapMode(MapMode::Text);
    dc.IntersectClipRect(clip);
    // Later layers cover earlier ones, so the order matters: white ground, paper, first component
    // layer, OLE items, second component layer, text, and the running gesture's marks on top.
    dc.PatBlt(clip.left, clip.top, clip.Width(), clip.Height(), WHITENESS);
    DrawPaper(dc, clip);
    DrawComponents(dc, clip, 1);
    DrawOleItems(dc, clip);
    DrawComponents(dc, clip, 2);
    ShowWaitCursorCheck();
    DrawPages(dc, clip);
    DrawGestureLayer(dc, clip);
    dc.RestoreDC(saved);
    ShowCaretMarker();
    if (m_bWaitShown) {
        SetCursor(CursorShape::kIBeam);
        m_bWaitShown = false;
    }
}

void CMainView::DrawPages(DeviceContext& dc, const Rect& clip) {
    UpdatePagePlacement();
    const PageSettings& settings = m_doc.GetPageSettings();
    const FoldSettings fold{settings.folding, settings.foldKind, settings.width, settings.height};
    const bool spanning = IsSpanFold(fold);
    const int perSlot = PagesPerSlot();
    const int firstNumber = m_doc.PrintInfo().m_nFirstPageNumber;
    for (const PagePlacement& placement : m_placements) {
        const Rect p = Intersect(placement.window, clip);
        if (p.IsEmpty()) {
            continue;
        }
        if (placement.slot == 0 && m_doc.EditedBox() != nullptr) {
            DrawEditedBoxOutline(dc, placement, p);
        }
        for (int k = 0; k < perSlot; ++k) {
            const int page = placement.slot * perSlot + k;
            // With 3 pages and 2 per slot, slot 1 covers pages 2 and 3. Page 3 doesn't exist and
            // is passed over, unless a spanning fold needs it as the second half of the sheet;
            // then it gets bands but no body.
            if (page > m_doc.PageCount() || (page == m_doc.PageCount() && !(spanning && k == 1))) {
                break;
            }
            // The missing second half borrows the last page's record. Pagination must reach that
            // page before its record is read below.
            const int recordPage = std::min(page, m_doc.PageCount() - 1);
            PaginateTo(m_doc.Pages()[static_cast<std::size_t>(recordPage)].firstLine);
            // A spanning fold prints one sheet: its texts come from the sheet's first page and its parity
            // from the number the sheet shows.
            const int numberPage = spanning ? page / 2 : page;
            const int textPage =
                spanning ? std::min(placement.slot * perSlot, m_doc.PageCount() - 1) : recordPage;
            const bool odd = (numberPage + firstNumber) % 2 != 0;
            DrawBands(dc, page, textPage, numberPage + firstNumber, odd, placement, p);
            if (page < m_doc.PageCount()) {
                DrawBody(dc, page, placement, p);
            }
        }
    }
}

void CMainView::DrawEditedBoxOutline(DeviceContext& dc, const PagePlacement& placement, const Rect& clipPx) {
    const Rect inner = m_doc.EditedBox()->GetInnerRect();
    Rect body;
    GetPageBodyRect(body, 0);
    // Only the size comes from the box; the place is the body's top left corner. Negative sizes
    // become 0.
    Rect outline = PageToWindowDevice(
        {body.left, body.top, body.left + std::max(inner.Width(), 0), body.top + std::max(inner.Height(), 0)},
        placement);
    // One pixel outwards, which keeps the line off the first pixel column and row of the body.
    outline.left -= 1;
    outline.top -= 1;
    const int saved = dc.SaveDC();
    dc.SetMapMode(MapMode::Text);
    // The outline is already in window pixels, so both origins go to zero; any shift left in the
    // context would be applied a second time.
    dc.SetViewportOrg(0, 0);
    dc.SetWindowOrg(0, 0);
    dc.SelectClipRgn(nullptr);
    dc.ExtSelectClipRgn(Region(clipPx), RegionOp::Copy);
    dc.SelectPen({PenStyle::DashDotDot, 1, MakeRgb(255, 0, 0)});
    dc.SelectBrush(Brush::MakeNull());
    dc.Rectangle(outline);
    dc.RestoreDC(saved);
}

void CMainView::DrawBands(DeviceContext& dc, int page, int recordPage, int numberPage, bool odd,
                          const PagePlacement& placement, const Rect& clipPx) {
    const PageRecord& record = m_doc.Pages()[static_cast<std::size_t>(recordPage)];
    const auto value = [&](int type) -> std::string {
        // Types count from 1, so type 1 is entry 0, and a missing value reads as empty. 1 and 2
        // are the even and odd header, 3 and 4 the even and odd footer, 5 and 6 the texts around
        // the number.
        const auto& v = record.pageValues[static_cast<std::size_t>(type - 1)];
        return v ? *v : std::string();
    };
    int position = NumberPosition(m_doc.GetPageSettings().pageNumberPos, odd);
    const int saved = dc.SaveDC();
    OnPrepareDC(dc, &placement);
    // Clip regions are in device units whatever the mapping, so the pixel rectangle can be used
    // after OnPrepareDC.
    dc.SelectClipRgn(nullptr);
    dc.ExtSelectClipRgn(Region(clipPx), RegionOp::Copy);

    int ruleSpace = 0;
    Rect header;
    GetPageHeaderRect(header, page, &ruleSpace);
    if (!header.IsEmpty() && !Intersect(PageToWindowDevice(header, placement), clipPx).IsEmpty()) {
        const std::string text = value(odd ? 2 : 1);
        if (!text.empty()) {
            const Rect area{header.left, header.top, header.right, header.bottom - ruleSpace};
            // Header text and page number share one band. A number on the left sends the text
            // right; a number at the centre or right sends the text left and itself goes right.
            // This happens only when there is text, so over an empty header a centred number stays
            // centred.
            int align = 1;
            if (position == 1) {
                align = 2;
            } else if (position == 3 || position == 2) {
                align = 0;
                position = 3;
            }
            m_painter->DrawBandText(dc, text, area, align, true);
            m_doc.GetPageSettings().headerRule.Draw(&dc, header.left, area.bottom, header.right, 6);
            // The number is then placed in the band without the rule's space, on the same edge as
            // the text.
            header = area;
        }
    }
    Rect footer;
    GetPageFooterRect(footer, page, &ruleSpace);
    if (!footer.IsEmpty() && !Intersect(PageToWindowDevice(footer, placement), clipPx).IsEmpty()) {
        const std::string text = value(odd ? 4 : 3);
        if (!text.empty()) {
            const Rect area{footer.left, footer.top + ruleSpace, footer.right, footer.bottom};
            int align = 1;
            if (position == 4) {
                align = 2;
            } else if (position == 6 || position == 5) {
                align = 0;
                position = 6;
            }
            m_painter->DrawBandText(dc, text, area, align, false);
            m_doc.GetPageSettings().footerRule.Draw(&dc, footer.left, footer.top, footer.right, 12);
            footer = area;
        }
    }
    if (position != 0) {
        const Rect& band = position <= 3 ? header : footer;
        if (!band.IsEmpty() && !Intersect(PageToWindowDevice(band, placement), clipPx).IsEmpty()) {
            const std::string text = value(5) + std::to_string(numberPage) + value(6);
            // Turns the position into the painter's align code: 1 and 4 give 0 (left), 2 and 5
            // give 1 (centre), 3 and 6 give 2 (right).
            const int align = position == 2 || position == 5 ? 1 : position == 3 || position == 6 ? 2 : 0;
            m_painter->DrawBandText(dc, text, band, align, position <= 3);
        }
    }
    dc.RestoreDC(saved);
}

void CMainView::DrawBody(DeviceContext& dc, int page, const PagePlacement& placement, const Rect& clipPx) {
    const Rect bodyPx = BodyWindowRect(page, placement);
    const Rect b =
        Intersect({bodyPx.left, bodyPx.top - kBodySlack, bodyPx.right, bodyPx.bottom + kBodySlack}, clipPx);
    const PageRecord& record = m_doc.Pages()[static_cast<std::size_t>(page)];
    if (b.IsEmpty() || record.firstLine >= m_doc.Layout().Size()) {
        return;
    }
    const int saved = dc.SaveDC();
    OnPrepareDC(dc, &placement);
    dc.SelectClipRgn(nullptr);
    dc.ExtSelectClipRgn(Region(b), RegionOp::Copy);
    Rect body;
    GetPageBodyRect(body, page);
    // The clip is made relative to the page before conversion: with the origin at 20, a clip top
    // at 120 pixels becomes 100 and then page units.
    const Rect clipUnits = DeviceToPage(b.Offset(-placement.Origin().x, -placement.Origin().y));
    // Made after OnPrepareDC, so a measurer bound to this context finds the page's mapping in
    // place.
    const std::unique_ptr<LineMeasurer> measurer = m_painter->MakeMeasurer(m_doc, dc);
    m_doc.DrawPageText(dc, page, body, clipUnits, m_nZoomX, m_nZoomY, measurer.get(),
                       [&](const DrawnLine& line, LineMeasurer& laidOut) {
                           int edge = 0;
                           // Being first wins over being last, so a page's only line gets 1 or 2,
                           // never 4. Lines in between keep 0. A view mode other than 0 then turns
                           // 4 into 3 and 2 into 1.
                           if (line.first) {
                               edge = page == 0 ? 1 : 2;
                           } else if (line.last) {
                               edge = 4;
                           }
                           if (m_doc.ViewMode() != 0) {
                               edge = edge == 4 ? 3 : edge == 2 ? 1 : edge;
                           }
                           m_painter->DrawLine(dc, laidOut, clipUnits, body.left, line.y, edge);
                           const int lineTopPx = dc.LPtoDP(Point{body.left, line.y}).y;
                           Region highlight;
                           if (GetBlockLineRegion(laidOut, bodyPx.left, lineTopPx, highlight) != 0) {
                               const int inner = dc.SaveDC();
                               // Inverts what is already there, so the line must be drawn first.
                               // The region is cut to b, because pixels outside the update area
                               // were not repainted and would be flipped a second time.
                               dc.SetROP2(Rop2::Not);
                               dc.FillRgn(highlight.Combined(Region(b), RegionOp::And),
                                          Brush::MakeSolid(0x000000));
                               dc.RestoreDC(inner);
                           }
                           ShowWaitCursorCheck();
                       });
    dc.RestoreDC(saved);
}
