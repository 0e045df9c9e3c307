// The page window's geometry: the slots of the pages one under the other, the placements of the slots the
// client area shows, the visible range, scrolling and the paper.

#include <algorithm>
#include <climits>

#include "document/zolt_doc.h"
#include "textlib/settings_records.h"
#include "views/main_view.h"
#include "views/main_view_frame.h"

namespace {

int AtLeastOne(int v) {
    return std::max(v, 1);
}

}  // namespace

// A page from settings with a zero paper size or margins wider than the paper is one pixel, never less.
Size CMainView::GetPagePixelSize() const {
    // View sizes count 254 to the inch, zoom counts in thousandths. At 96 dpi and half zoom a
    // width of 2100 gives 2100 * 96 / 254 = 794, then 794 * 500 / 1000 = 397. MulDiv rounds at
    // both steps, so one combined division could differ by a pixel.
    const Size view = m_doc.GetPageViewSize();
    return {AtLeastOne(MulDiv(MulDiv(view.cx, Dpi(), 254), m_nZoomX, 1000)),
            AtLeastOne(MulDiv(MulDiv(view.cy, Dpi(), 254), m_nZoomY, 1000))};
}

// In view mode 0 a slot is the page plus gap and margin in both directions; in the other modes it
// is the bare page. The difference between this height and the one got with withoutGap is the
// space between two pages.
Size CMainView::GetPageSlotSize(bool withoutGap) const {
    Size size = GetPagePixelSize();
    if (m_doc.ViewMode() == 0 && !withoutGap) {
        const int extra = theSystemSettings().m_nPageGap + theSystemSettings().m_nPageMargin;
        size.cx += extra;
        size.cy += extra;
    }
    return size;
}

// Where two pages share a slot an odd last page still gets a slot of its own: 5 pages give (5 + 1)
// / 2 = 3. A negative page count is taken as none.
int CMainView::SlotCount() const {
    const int pages = std::max(m_doc.PageCount(), 0);
    return FoldsPages() ? (pages + 1) / 2 : pages;
}

// The frame's bar decides; the members stand in when there is no bar. The result counts scroll
// steps and must be multiplied by ScrollStep() to get pixels.
int CMainView::GetScrollPos(ScrollBarOrientation axis) const {
    if (ScrollBar* bar = GetScrollBarCtrl(axis)) {
        return bar->GetScrollPos();
    }
    return axis == ScrollBarOrientation::kHorizontal ? m_nScrollX : m_nScrollY;
}

ScrollBar* CMainView::GetScrollBarCtrl(ScrollBarOrientation axis) const {
    if (CMainViewFrame* frame = Frame()) {
        return axis == ScrollBarOrientation::kHorizontal ? &frame->HScroll() : &frame->VScroll();
    }
    return nullptr;
}

// Rebuilds m_placements when an input gathered in the key has changed and otherwise returns at
// once. A new quantity that affects the placements has to go into the key too, or the old list
// stays in use. A rebuild invalidates pointers got from FindPlacement.
void CMainView::UpdatePagePlacement() {
    const Rect client = GetClientRect();
    const Size slot = GetPageSlotSize(false);
    PlacementKey key;
    key.valid = true;
    key.slotCount = SlotCount();
    key.scrollX = GetScrollPos(ScrollBarOrientation::kHorizontal);
    key.scrollY = GetScrollPos(ScrollBarOrientation::kVertical);
    key.clientWidth = client.Width();
    key.clientHeight = client.Height();
    key.slotWidth = slot.cx;
    key.slotHeight = slot.cy;
    key.zoomX = m_nZoomX;
    key.zoomY = m_nZoomY;
    key.viewMode = m_doc.ViewMode();
    if (m_placementKey == key) {
        return;
    }
    m_placementKey = key;
    m_placements.clear();
    // The key is already stored, so an empty window keeps its empty list without a rebuild. The
    // loop below runs its body at least once and must not be entered without a client area.
    if (key.clientWidth <= 0 || key.clientHeight <= 0) {
        return;
    }
    const Size page = GetPagePixelSize();
    const int slotHeight = AtLeastOne(slot.cy);
    const int gap = slot.cy - page.cy;
    const int step = ScrollStep();
    const int sx = key.scrollX * step;
    const int sy = key.scrollY * step;
    // y runs down the window. With a page of 1000, a gap of 20, sy = 900 and a client height of
    // 600, the first round shows the last 100 pixels of slot 0 at window rows 0 to 100; y becomes
    // 120, where slot 1 begins, and its 480 visible rows end the loop.
    int y = 0;
    do {
        const int index = (sy + y) / slotHeight;
        if (index >= key.slotCount) {
            break;
        }
        const int x0 = sx;
        const int y0 = (sy + y) % slotHeight;
        const int width = std::min(page.cx - x0, key.clientWidth);
        // Scrolled into the gap the height is negative, yet the sum still lands on the next slot:
        // with y0 = 1010 it is -10, and y advances by -10 + 20 = 10. The placement made on that
        // round has no area.
        const int height = std::min(page.cy - y0, key.clientHeight - y);
        PagePlacement placement;
        placement.slot = index;
        placement.window = {0, y, width, y + height};
        placement.pixels = {x0, y0, x0 + width, y0 + height};
        placement.units = DeviceToPage(placement.pixels);
        m_placements.push_back(placement);
        y += height + gap;
    } while (y < key.clientHeight);
}

// Null means that the page is negative or its slot has no placement in the window. Pages that
// share a slot share its placement: with two to a slot, pages 4 and 5 both find slot 2. The
// pointer goes into m_placements and lasts until the next rebuild.
const PagePlacement* CMainView::FindPlacement(int page) {
    UpdatePagePlacement();
    if (page < 0) {
        return nullptr;
    }
    const int slot = page / PagesPerSlot();
    for (const PagePlacement& placement : m_placements) {
        if (placement.slot == slot) {
            return &placement;
        }
    }
    return nullptr;
}

void CMainView::FreePagePlacement() {
    m_placements.clear();
    m_placementKey = {};
}

// Walks the slots as UpdatePagePlacement does but does not stop at the last page, so last can lie
// beyond the pages that exist and has to be compared with PageCount() before it is used as an
// index.
void CMainView::GetVisiblePageRange(int& first, int& last, int inSlots) {
    const int clientHeight = GetClientRect().Height();
    const int slotHeight = AtLeastOne(GetPageSlotSize(false).cy);
    const int pageHeight = GetPageSlotSize(true).cy;
    const int gap = slotHeight - pageHeight;
    const int v = GetScrollPos(ScrollBarOrientation::kVertical) * ScrollStep();
    first = v / slotHeight;
    last = first;
    int y = 0;
    while (y < clientHeight) {
        last = (y + v) / slotHeight;
        const int band = std::min(pageHeight - (y + v) % slotHeight, clientHeight - y);
        y += band + gap;
        // A negative gap could keep y from advancing, so the walk stops here instead of looping
        // forever.
        if (band + gap <= 0) {
            break;
        }
    }
    if (inSlots == 0 && FoldsPages()) {
        first *= 2;
        last = last * 2 + 1;
    }
}

// ---- Scrolling

namespace {

struct AxisScroll {
    int pos = 0;
    int minPos = 0;
    int maxPos = 0;
};

}  // namespace

// codes carries one scroll code per axis, horizontal in the low byte and vertical in the next,
// with 0xFF leaving an axis alone. The codes become target positions, OnScrollBy makes the move,
// and then the caret is fetched back to its former place in the window. The result is true in
// every case and does not tell whether anything moved.
bool CMainView::OnScroll(unsigned codes, int pos, bool doScroll) {
    const Rect client = GetClientRect();
    const int step = ScrollStep();
    const Size page = GetPagePixelSize();
    const int margin = m_doc.ViewMode() == 0 ? theSystemSettings().m_nPageMargin : 0;
    const int rows = SlotCount();
    const int slotHeight = GetPageSlotSize(false).cy;
    const int extents[2] = {page.cx + 2 * margin, rows * slotHeight + 2 * margin};
    const int sizes[2] = {client.Width(), client.Height()};
    AxisScroll axes[2];
    int target[2];
    bool tracking = false;
    for (int a = 0; a < 2; ++a) {
        const auto axis = a == 0 ? ScrollBarOrientation::kHorizontal : ScrollBarOrientation::kVertical;
        const ScrollRange range = PageScrollRange(extents[a], sizes[a], step);
        axes[a].pos = GetScrollPos(axis);
        // The thumb covers the end of the range: maximum 99 and page 20 leave 80 as the last
        // position. A thumb longer than the range gives 0.
        axes[a].maxPos = std::max(0, range.maximum - range.page + 1);
        const int pageUnits = sizes[a] / step;
        const unsigned code = (a == 0 ? codes : codes >> 8) & 0xFF;
        int t = axes[a].pos;
        switch (code) {
            case SB_LINEUP:
                t = std::max(axes[a].minPos, t - 1);
                break;
            case SB_LINEDOWN:
                t = std::min(axes[a].maxPos, t + 1);
                break;
            case SB_PAGEUP:
                t = std::max(axes[a].minPos, t - pageUnits);
                break;
            case SB_PAGEDOWN:
                t = std::min(axes[a].maxPos, t + pageUnits);
                break;
            case SB_TOP:
                t = axes[a].minPos;
                break;
            case SB_BOTTOM:
                t = axes[a].maxPos;
                break;
            case SB_THUMBPOSITION:
                t = pos;
                break;
            case SB_THUMBTRACK:
                t = pos;
                tracking = true;
                break;
            default:
                break;
        }
        target[a] = t;
    }
    if (target[0] == axes[0].pos && target[1] == axes[1].pos) {
        return true;
    }
    // The caret's rectangle has to be read before the scroll, since its old window point is where
    // the text is looked up afterwards.
    Rect caret;
    const bool caretVisible = GetCaretViewRect(caret) != 0;
    const Point p{caret.left, caret.top};
    int dx = (target[0] - axes[0].pos) * step;
    int dy = (target[1] - axes[1].pos) * step;
    const int oldLine = m_nCaretLine;
    const int oldColumn = m_nCaretColumn;
    bool scrolled = OnScrollBy(dx, dy, doScroll);
    // A thumb drag never moves the caret; the release does.
    if (tracking || !scrolled || !doScroll || !caretVisible) {
        return true;
    }
    // The caret goes to the text under its old window point; scrolling goes on by the same amount while that
    // text is not beyond the caret in the scroll direction, until the bar stops moving.
    int moved[2] = {1, 1};
    while (scrolled) {
        Rect rect;
        int hitPage = 0;
        int line = 0;
        int character = 0;
        int column = 0;
        if (HitTestText(p.x, p.y, rect, hitPage, line, character, column, 1) == 0) {
            break;
        }
        if (dx != 0 && ((dx > 0 && column > oldColumn) || (dx < 0 && column < oldColumn) || moved[0] == 0)) {
            dx = 0;
        }
        if (dy != 0 && ((dy > 0 && line > oldLine) || (dy < 0 && line < oldLine) || moved[1] == 0)) {
            dy = 0;
        }
        if (dx == 0 && dy == 0) {
            TakeCaret(rect, hitPage, line, character, column);
            UpdateCaret();
            break;
        }
        const int beforeX = GetScrollPos(ScrollBarOrientation::kHorizontal);
        const int beforeY = GetScrollPos(ScrollBarOrientation::kVertical);
        // A scroll that moves nothing counts as a bar that stopped: the caret is placed on the next round.
        OnScrollBy(dx, dy, doScroll);
        moved[0] = GetScrollPos(ScrollBarOrientation::kHorizontal) != beforeX ? 1 : 0;
        moved[1] = GetScrollPos(ScrollBarOrientation::kVertical) != beforeY ? 1 : 0;
    }
    return true;
}

// Takes pixels and moves in whole scroll steps. The result tells whether a position changes, and
// with doScroll false the call ends there as a plain test.
bool CMainView::OnScrollBy(int dx, int dy, bool doScroll) {
    m_nLastCode = static_cast<CommandCode>(-1);
    m_chLeadByte = 0;
    const Rect client = GetClientRect();
    const int step = ScrollStep();
    const Size page = GetPagePixelSize();
    const int margin = m_doc.ViewMode() == 0 ? theSystemSettings().m_nPageMargin : 0;
    const int extents[2] = {page.cx + 2 * margin, SlotCount() * GetPageSlotSize(false).cy + 2 * margin};
    const int sizes[2] = {client.Width(), client.Height()};
    const int deltas[2] = {dx, dy};
    int oldPos[2];
    int newPos[2];
    for (int a = 0; a < 2; ++a) {
        const auto axis = a == 0 ? ScrollBarOrientation::kHorizontal : ScrollBarOrientation::kVertical;
        ScrollBar* bar = GetScrollBarCtrl(axis);
        const ScrollRange range = PageScrollRange(extents[a], sizes[a], step);
        const int limit = std::max(0, range.maximum - range.page + 1);
        oldPos[a] = GetScrollPos(axis);
        const bool usable = bar == nullptr || bar->IsWindowVisible() || Frame() == nullptr;
        const int delta = usable ? deltas[a] : 0;
        // The division drops the part below one step: at position 5 with step 8, +12 gives 52 / 8
        // = 6 and -12 gives 28 / 8 = 3.
        newPos[a] = std::clamp(oldPos[a] * step + delta, 0, limit * step) / step;
        if (bar != nullptr) {
            // The bar's own range is the one the pages are placed by: the contents move no further.
            newPos[a] = ClampScrollPos(bar->GetScrollInfo(), newPos[a]);
        }
    }
    if (newPos[0] == oldPos[0] && newPos[1] == oldPos[1]) {
        return false;
    }
    if (!doScroll) {
        return true;
    }
    for (int a = 0; a < 2; ++a) {
        const auto axis = a == 0 ? ScrollBarOrientation::kHorizontal : ScrollBarOrientation::kVertical;
        if (ScrollBar* bar = GetScrollBarCtrl(axis)) {
            bar->SetScrollPos(newPos[a]);
        }
        (a == 0 ? m_nScrollX : m_nScrollY) = newPos[a];
    }
    // Caret and marker come off first; ScrollWindow copies pixels and would carry their image
    // along.
    HideCaretNow();
    HideCaretMarker();
    // The contents move against the position: from 5 to 8 with step 10 the move is -30.
    const int moveX = (oldPos[0] - newPos[0]) * step;
    const int moveY = (oldPos[1] - newPos[1]) * step;
    bool movedContents = false;
    if (-moveX > client.Width() || -moveY > client.Height() || moveX > client.Width() ||
        moveY > client.Height()) {
        Invalidate(true);
    } else {
        ScrollWindow(moveX, moveY);
        movedContents = true;
    }
    CMainViewFrame* frame = Frame();
    // True when either axis leaves position 0 or comes back to it; a move between two nonzero
    // positions does not make the frame place the view anew.
    const bool crossedZero = (oldPos[0] == 0) != (newPos[0] == 0) || (oldPos[1] == 0) != (newPos[1] == 0);
    if (frame != nullptr && m_doc.ViewMode() == 0 && crossedZero) {
        m_bFitEnabled = 0;
        frame->PlaceView(true);
        m_bFitEnabled = 1;
        frame->Ruler(false).Invalidate(true);
        frame->Ruler(true).Invalidate(true);
    } else if (frame != nullptr && movedContents) {
        frame->Ruler(false).ScrollWindow(moveX, 0);
        frame->Ruler(true).ScrollWindow(0, moveY);
    } else if (frame != nullptr) {
        // A jump further than the window: the rulers are drawn anew for the new place, as the contents are.
        frame->Ruler(false).Invalidate(true);
        frame->Ruler(true).Invalidate(true);
    }
    UpdateWindow();
    ShowCaretMarker();
    UpdateCaret();
    return true;
}

// A message from some other bar is ignored, a null bar is accepted. SB_LINEDOWN (1) is packed as
// 0xFF01, which leaves the vertical axis alone; OnVScroll packs it as 0x01FF.
void CMainView::OnHScroll(int code, int pos, ScrollBar* bar) {
    if (bar != nullptr && bar != GetScrollBarCtrl(ScrollBarOrientation::kHorizontal)) {
        return;
    }
    OnScroll(static_cast<unsigned>(code & 0xFF) | 0xFF00u, pos, true);
}

void CMainView::OnVScroll(int code, int pos, ScrollBar* bar) {
    if (bar != nullptr && bar != GetScrollBarCtrl(ScrollBarOrientation::kVertical)) {
        return;
    }
    OnScroll(0xFFu | (static_cast<unsigned>(code & 0xFF) << 8), pos, true);
}

// The wheel is swallowed while the mouse is captured, so a running drag is not scrolled or zoomed
// underneath. With Ctrl it zooms, otherwise it scrolls by lines.
bool CMainView::OnMouseWheel(unsigned keys, const WheelInput& wheel, Point) {
    if (HasCapture()) {
        return true;
    }
    if ((keys & MK_CONTROL) != 0) {
        // Away from the user zooms in.
        const int notches = m_wheelZoom.Take(wheel, 1, {kWheelNotch, kWheelNotch}, false).y;
        if (notches != 0) {
            StepZoom(-notches);
        }
        return true;
    }
    const int step = ScrollStep();
    const WheelSteps::Steps lines =
        m_wheelScroll.Take(wheel, WheelScrollLines(), {step, step}, (keys & MK_SHIFT) != 0);
    // The line steps' distance without the bars' caret following: the caret keeps its place in the text.
    if (lines.x != 0 || lines.y != 0) {
        OnScrollBy(lines.x * step, lines.y * step, true);
    }
    return true;
}

// ---- Paper

void CMainView::DrawPaper(DeviceContext& dc, const Rect& update) {
    UpdatePagePlacement();
    const int saved = dc.SaveDC();
    dc.SetMapMode(MapMode::Text);
    dc.SetViewportOrg(0, 0);
    dc.SetWindowOrg(0, 0);
    // Starts as the whole update area; page and shadow areas are taken out as they are handled,
    // and what is left at the end is the background around the pages.
    Region rest(update);
    const Size page = GetPagePixelSize();
    const ColorRef paper = m_doc.GetPageColor();
    const bool wholePaper = m_doc.ViewMode() == 0;
    const Pen black{PenStyle::Solid, 0, 0x000000};
    const Pen blackDots{PenStyle::Dot, 1, 0x000000};
    const Pen greyDots{PenStyle::Dot, 1, 0xC0C0C0};
    const int shadow = theSystemSettings().m_nPageGap;
    for (const PagePlacement& placement : m_placements) {
        const Rect r = Intersect(update, placement.window);
        if (!r.IsEmpty()) {
            rest = rest.Combined(Region(r), RegionOp::Diff);
            const Point origin = placement.Origin();
            if (m_doc.GetPageSettings().backgroundKind == 1 && m_doc.Background().IsDecoded()) {
                dc.FillRect(r, Brush::MakeSolid(paper));
                DrawInfo info(&dc, origin.x, origin.y);
                info.width = page.cx;
                info.height = page.cy;
                info.scaleX = m_nZoomX;
                info.scaleY = m_nZoomY;
                info.clip = r;
                info.placement = m_doc.GetPageSettings().pictureMode;
                info.background = paper;
                m_doc.Background().Draw(info);
            } else {
                dc.FillRect(r, Brush::MakeSolid(paper));
            }
        }
        const Point o = placement.Origin();
        // The outline is that of the whole page, also where it reaches outside the window; drawn
        // around the visible part it would put borders along the window's edges.
        const Rect outline{o.x, o.y, o.x + page.cx, o.y + page.cy};
        // Rectangle fills with the current brush, so without a null brush the outlines would wipe
        // out the paper.
        dc.SelectBrush(Brush::MakeNull());
        if (wholePaper) {
            dc.SelectPen(black);
            dc.Rectangle(outline);
        } else {
            dc.SelectPen(blackDots);
            dc.MoveTo(outline.left, outline.bottom - 1);
            dc.LineTo(outline.right, outline.bottom - 1);
        }
        dc.SelectPen(greyDots);
        const int firstPage = placement.slot * PagesPerSlot();
        for (int k = 0; k < PagesPerSlot(); ++k) {
            const int pageIndex = firstPage + k;
            // With 5 pages at two to a slot, slot 2 holds page 4 and a missing page 5, whose half
            // gets no frame.
            if (k > 0 && pageIndex >= m_doc.PageCount()) {
                break;
            }
            const Rect b = BodyWindowRect(pageIndex, placement);
            const Rect frame{b.left - 1, b.top - 1, b.right + 1, b.bottom + 1};
            if (wholePaper) {
                dc.Rectangle(frame);
            } else if (FoldsPages()) {
                const int x = k == 0 ? frame.right - 1 : frame.left;
                dc.MoveTo(x, frame.top);
                dc.LineTo(x, frame.bottom);
            }
        }
        if (wholePaper) {
            const Rect bottom{outline.left + shadow, outline.bottom, outline.right + shadow,
                              outline.bottom + shadow};
            const Rect right{outline.right, outline.top + shadow, outline.right + shadow, outline.bottom};
            for (const Rect& strip : {bottom, right}) {
                const Rect visible = Intersect(strip, update);
                if (!visible.IsEmpty()) {
                    dc.FillRect(visible, Brush::MakeSolid(0x000000));
                }
                rest = rest.Combined(Region(strip), RegionOp::Diff);
            }
        }
    }
    if (!rest.IsEmpty()) {
        dc.FillRgn(rest, Brush::MakeSolid(0x808080));
    }
    dc.RestoreDC(saved);
}
