// The page window's class frame and coordinates: creation, the first display, focus, the document's hints
// and the conversions between page units and the window.

#include "views/main_view.h"

#include <algorithm>
#include <climits>

#include "document/zolt_doc.h"
#include "platform/api/caret.h"
#include "textlib/settings_records.h"
#include "textlib/units.h"
#include "views/child_frame.h"
#include "views/main_view_frame.h"
#include "views/zoom_text.h"

namespace {

// Per mille below 1 is taken as 1, so that a zoom read from a damaged record never divides by 0.
int AtLeastOne(int v) {
    return std::max(v, 1);
}

}  // namespace

// Starts from the shared system settings; OnInitialUpdate may later replace the fit mode with the
// one stored in the document. The view registers itself last, when its fields already hold usable
// values.
CMainView::CMainView(CZOLTDoc& doc) : m_doc(doc), m_painter(std::make_unique<FormatterLinePainter>(doc)) {
    const CSystemSettings& settings = theSystemSettings();
    m_bShowRulers = settings.m_bShowRulers;
    m_bShowScrollBars = settings.m_bShowScrollBars;
    // Per mille, so the zoom is held between 10 and 200 percent, the same limits ApplyFitZoom
    // uses.
    m_nZoomX = std::clamp(settings.m_nZoomX, 100, 2000);
    m_nZoomY = std::clamp(settings.m_nZoomY, 100, 2000);
    m_nFitMode = settings.m_nFitMode;
    m_nRulerUnit = settings.m_nRulerUnit;
    m_doc.AddView(*this);
}

CMainView::~CMainView() {
    // Done here and not left to the base class, because once this destructor has ended a virtual
    // call no longer reaches the overrides of CMainView.
    DestroyWindow();
    FreePagePlacement();
}

void CMainView::SetLinePainter(std::unique_ptr<PageLinePainter> painter) {
    // The view owns its painter and always has one: null brings back the standard painter.
    m_painter = painter ? std::move(painter) : std::make_unique<FormatterLinePainter>(m_doc);
    Invalidate(false);
}

Size CMainView::PageSizePixels() const {
    return GetPagePixelSize();
}

int CMainView::PageCount() const {
    return std::max(1, m_doc.PageCount());
}

bool CMainView::FoldsPages() const {
    return m_doc.GetPageSettings().folding != 0;
}

CMainViewFrame* CMainView::Frame() const {
    // Null when the parent is of another kind, so callers test the result before using it.
    return dynamic_cast<CMainViewFrame*>(GetParent());
}

void CMainView::UpdateFrameScrollRanges(bool redraw) {
    if (CMainViewFrame* frame = Frame()) {
        frame->UpdateScrollRanges(redraw);
    }
}

int CMainView::ScrollStep() const {
    return AtLeastOne(theSystemSettings().m_nScrollUnit);
}

int CMainView::Dpi() const {
    // The conversions below rest on this value: at zoom 1000, 254 page units make 96 pixels, which
    // makes a page unit a tenth of a millimetre.
    return 96;
}

// ---- Class frame

int CMainView::OnCreate() {
    SetTimer(kPageWindowTimer, std::chrono::milliseconds(100));
    return 0;
}

void CMainView::OnDestroy() {
    EndGesture(GestureEnd::Quit, m_lastMouse, 0);
    KillTimer(kPageWindowTimer);
    // The system caret may already belong to another window, and then it must be left alone.
    if (SystemCaret* caret = CurrentCaret(); caret && caret->Owner() == this) {
        caret->Destroy(*this);
    }
}

void CMainView::OnInitialUpdate() {
    const EditorSettings& stored = m_doc.Settings();
    if (stored.loaded == 1) {
        m_nFitMode = stored.pageFitMode;
    }
    if (CMainViewFrame* frame = Frame()) {
        frame->ShowScrollBars();
    }
    // The zoom comes before the scroll ranges, which depend on it. The ranges are updated
    // explicitly because ApplyFitZoom does nothing when no fit is set or the zoom stays the same.
    ApplyFitZoom();
    UpdateFrameScrollRanges(true);
    // Without a client area the caret is not placed yet; OnSize does it at the first real size if
    // m_bRestorePending is set.
    if (!GetClientRect().IsEmpty()) {
        RestoreCaret();
    }
    // Set after the steps above, so a size change they cause does not restore the caret from
    // OnSize too early.
    m_bInitialUpdateDone = 1;
    UpdateCaret();
}

void CMainView::RestoreCaret() {
    m_bRestorePending = false;
    // Gives the caret a valid place first, which remains when the document has no stored position.
    MoveCaretToFileTop();
    const EditorSettings& stored = m_doc.Settings();
    // The stored column field holds the caret's character index.
    if (stored.loaded == 1 && stored.pageCaretColumn != -1) {
        MoveCaretToChar(stored.pageCaretLine, stored.pageCaretColumn);
        EditorSettings used = m_doc.Settings();
        // Marks the stored position as used, so a later restore goes to the top of the file and
        // does not jump back here.
        used.pageCaretColumn = -1;
        m_doc.SetSettings(used);
    }
}

void CMainView::OnSize(Size size) {
    // A window without area, such as a minimized one, keeps its zoom and scroll ranges.
    if (size.cx > 0 && size.cy > 0) {
        ApplyFitZoom();
        UpdateFrameScrollRanges(false);
        if (m_bRestorePending && m_bInitialUpdateDone) {
            RestoreCaret();
            UpdateCaret();
        }
    }
}

void CMainView::OnSetFocus() {
    UpdateCaret();
}

void CMainView::OnKillFocus() {
    HideCaretNow();
    if (SystemCaret* caret = CurrentCaret(); caret && caret->Owner() == this) {
        caret->Destroy(*this);
    }
    m_nCaretFlags = 0;
}

void CMainView::OnUpdate(int hint) {
    if (hint == kHintRelayoutPages || hint == kHintRelayoutPagesKeepFlags) {
        // RefreshLines may alter the flags; the second hint wants the layout renewed but the flags
        // as they were, so they are put back afterwards.
        const int saved = m_nRefreshFlags;
        RefreshLines(INT_MAX, INT_MAX);
        if (hint == kHintRelayoutPagesKeepFlags) {
            m_nRefreshFlags = saved;
        }
        Invalidate(false);
    }
}

bool CMainView::IsShownWithArea() const {
    const Rect client = GetClientRect();
    return IsWindowVisible() && client.Width() > 0 && client.Height() > 0;
}

void CMainView::InvalidatePageView() {
    Invalidate(false);
    if (CMainViewFrame* frame = Frame()) {
        frame->Ruler(false).Invalidate(true);
        frame->Ruler(true).Invalidate(true);
    }
}

void CMainView::FollowTextCaret(int line, int byteColumn) {
    for (Window* w = GetParent(); w != nullptr; w = w->GetParent()) {
        if (auto* child = dynamic_cast<CChildFrame*>(w)) {
            // Just the nearest child frame is asked. In a frame of another kind the page caret
            // stays where it is.
            if (child->GetWindowKind() == WINKIND_COMBINED) {
                PlaceCaret(line, byteColumn);
            }
            return;
        }
    }
}

void CMainView::ApplyFitZoom() {
    const Rect client = GetClientRect();
    if (m_nFitMode == 0 || m_bFitEnabled != 1 || client.IsEmpty()) {
        return;
    }
    const Size view = m_doc.GetPageViewSize();
    // The size in pixels at zoom 1000. A view 2100 units wide gives 794 pixels; in a client area
    // 1000 pixels wide, fit mode 1 then yields 1000 * 1000 / 796, cut to 1256 per mille.
    const int width = MulDiv(view.cx, Dpi(), 254);
    const int height = MulDiv(view.cy, Dpi(), 254);
    const double zoom = m_nFitMode == 1 ? client.Width() * 1000.0 / AtLeastOne(width + 2)
                                        : client.Height() * 1000.0 / AtLeastOne(height);
    const int z = std::clamp(static_cast<int>(zoom), 100, 2000);
    SetZoom(z, z);
}

void CMainView::SetZoom(int x, int y) {
    // Resizing calls this through ApplyFitZoom, so an unchanged zoom must cost no repaint.
    if (x == m_nZoomX && y == m_nZoomY) {
        return;
    }
    m_nZoomX = x;
    m_nZoomY = y;
    // Page windows created later read their first zoom from here.
    theSystemSettings().m_nZoomX = x;
    theSystemSettings().m_nZoomY = y;
    UpdateFrameScrollRanges(false);
    InvalidatePageView();
    // The caret keeps its place in the text, which the zoom moved on the screen.
    UpdateCaret();
}

void CMainView::StepZoom(int steps) {
    const int x = StepZoomPreset(m_nZoomX, steps);
    const int y = StepZoomPreset(m_nZoomY, steps);
    if (x == m_nZoomX && y == m_nZoomY) {
        return;
    }
    // The fit is switched off before the zoom is set; otherwise the next size change would let
    // ApplyFitZoom overwrite the chosen step. When neither axis can step further, the return above
    // leaves the fit mode on.
    theSystemSettings().m_nFitMode = 0;
    m_nFitMode = 0;
    SetZoom(x, y);
}

// ---- Coordinates

int CMainView::PageToPixelsX(int v) const {
    // Resolution and zoom go into one MulDiv, so the value is rounded once. At zoom 500, 254 units
    // make 48 pixels.
    return MulDiv(v, Dpi() * AtLeastOne(m_nZoomX), 254 * 1000);
}

int CMainView::PageToPixelsY(int v) const {
    return MulDiv(v, Dpi() * AtLeastOne(m_nZoomY), 254 * 1000);
}

int CMainView::PixelsToPageX(int v) const {
    // The inverse of PageToPixelsX, but not an exact round trip: at zoom 1000 a distance of 1 unit
    // becomes 0 pixels and comes back as 0. AtLeastOne keeps the divisor above 0.
    return MulDiv(v, 254 * 1000, Dpi() * AtLeastOne(m_nZoomX));
}

int CMainView::PixelsToPageY(int v) const {
    return MulDiv(v, 254 * 1000, Dpi() * AtLeastOne(m_nZoomY));
}

Rect CMainView::PageToDevice(const Rect& r) const {
    return Rect{PageToPixelsX(r.left), PageToPixelsY(r.top), PageToPixelsX(r.right), PageToPixelsY(r.bottom)}
        .Normalized();
}

Rect CMainView::DeviceToPage(const Rect& r) const {
    // The edges keep their order here, whereas PageToDevice normalizes the rectangle.
    return {PixelsToPageX(r.left), PixelsToPageY(r.top), PixelsToPageX(r.right), PixelsToPageY(r.bottom)};
}

Size CMainView::PageToDeviceSize(Size s) const {
    return {std::abs(PageToPixelsX(s.cx)), std::abs(PageToPixelsY(s.cy))};
}

Size CMainView::DeviceToPageSize(Size s) const {
    return {std::abs(PixelsToPageX(s.cx)), std::abs(PixelsToPageY(s.cy))};
}

Point CMainView::PageToDevicePoint(Point p) const {
    return {PageToPixelsX(p.x), PageToPixelsY(p.y)};
}

Point CMainView::DeviceToPagePoint(Point p) const {
    return {PixelsToPageX(p.x), PixelsToPageY(p.y)};
}

void CMainView::OnPrepareDC(DeviceContext& dc, const PagePlacement* placement) const {
    dc.SetMapMode(MapMode::Anisotropic);
    // The extents repeat the ratio used by PageToPixelsX and PageToPixelsY, so what is drawn in
    // page units lands where the computed rectangles are. Change both together.
    dc.SetWindowExt(254 * 1000, 254 * 1000);
    dc.SetViewportExt(Dpi() * AtLeastOne(m_nZoomX), Dpi() * AtLeastOne(m_nZoomY));
    dc.SetWindowOrg(0, 0);
    const Point origin = placement != nullptr ? placement->Origin() : Point{};
    // The origin is in pixels and is not scaled by the zoom; without a placement, drawing starts
    // at the window's corner.
    dc.SetViewportOrg(origin.x, origin.y);
}

Rect CMainView::PageToWindowDevice(const Rect& r, const PagePlacement& placement) const {
    const Point origin = placement.Origin();
    return PageToDevice(r).Offset(origin.x, origin.y);
}

Rect CMainView::PageToWindowRect(const Rect& r, const PagePlacement& placement) const {
    // Page units again, but measured from the window's corner and rounded to whole pixels on the
    // way, as OnPrepareDC without a placement expects them.
    return DeviceToPage(PageToWindowDevice(r, placement));
}

Rect CMainView::BodyWindowRect(int page, const PagePlacement& placement) const {
    Rect body;
    GetPageBodyRect(body, page);
    return PageToWindowDevice(body, placement);
}

int CMainView::PageNumberOf(int page) const {
    const PageSettings& s = m_doc.GetPageSettings();
    const bool spanning = IsSpanFold({s.folding, s.foldKind, s.width, s.height});
    // In a spanning fold two neighbouring pages share a number: with a first number of 5, pages 0
    // and 1 are both 5 and page 2 is 6.
    return (spanning ? page / 2 : page) + m_doc.PrintInfo().m_nFirstPageNumber;
}

int CMainView::PageMirrorShift(int page) const {
    return m_doc.ViewMode() == 0 ? m_doc.GetMirrorShift(PageNumberOf(page)) : 0;
}

int CMainView::SlotMirrorShift(int slot, const Rect& rect) const {
    const PageSettings& s = m_doc.GetPageSettings();
    const bool split = IsSplitFold({s.folding, s.foldKind, s.width, s.height});
    // In a split fold the right half of the slot is the slot's second page. With two pages per
    // slot, slot 3 and a rectangle starting past half the width give page 7.
    return PageMirrorShift(slot * PagesPerSlot() + (split && rect.left > s.width / 2 ? 1 : 0));
}

void CMainView::GetPageBodyRect(Rect& out, int page) const {
    m_doc.GetBodyRect(out, page);
    // The mirror shift is already included, so callers such as BodyWindowRect must not add it
    // again.
    out = out.Offset(PageMirrorShift(page), 0);
}

void CMainView::GetPageHeaderRect(Rect& out, int page, int* ruleSpace) const {
    m_doc.GetHeaderRect(out, page, ruleSpace);
    out = out.Offset(PageMirrorShift(page), 0);
}

void CMainView::GetPageFooterRect(Rect& out, int page, int* ruleSpace) const {
    m_doc.GetFooterRect(out, page, ruleSpace);
    out = out.Offset(PageMirrorShift(page), 0);
}

bool CMainView::PageRectToView(int page, const Rect& pageRect, Rect& out, Rect* visible, const Rect* limit) {
    // When pages are folded, page counts slots, and the placement is looked up by the first page
    // of the slot.
    const int slotPage = FoldsPages() ? page * 2 : page;
    const PagePlacement* placement = FindPlacement(slotPage);
    out = {};
    if (placement == nullptr) {
        // Here out is empty and visible has not been written.
        return false;
    }
    Rect r = pageRect;
    m_doc.OffsetRectByMargins(r);
    // The shift is chosen by the rectangle as it was passed in, before the margins moved r,
    // because SlotMirrorShift compares its left edge with half the page width.
    out = PageToWindowDevice(r.Offset(SlotMirrorShift(page, pageRect), 0), *placement);
    if (visible != nullptr) {
        Rect v = placement->window;
        if (limit != nullptr) {
            v = Intersect(v, *limit);
        }
        *visible = Intersect(v, out);
    }
    // Tests the whole rectangle, not its visible part, so true can come with an empty visible.
    return !out.IsEmpty();
}

std::unique_ptr<LineMeasurer> CMainView::Measure(int line, int& page, int& top) {
    std::unique_ptr<LineMeasurer> measurer = m_doc.MakeLineMeasurer();
    // The measurer is handed back already prepared for this line, so the caller can go on
    // measuring with it. On null, page and top must not be relied on.
    if (!measurer || m_doc.PrepareLineLayout(*measurer, line, page, top) == 0) {
        return nullptr;
    }
    return measurer;
}
