/*
 * Arranges a page window, its two scroll bars, the corner button and the rulers, and hands scroll
 * and wheel input to the page window. Creation, resizing and the two show methods lead to
 * RecalcLayout, which places the bars and rulers and leaves the page window to PlaceView. Layout
 * and scroll ranges both start from ViewArea, so they agree on the room left for pages. The
 * visibility flags live in the page window and must be changed before ShowRulers or ShowScrollBars
 * is called, because those methods read them.
 */
#include "views/main_view_frame.h"

#include <algorithm>

#include "controls/bitmap_resources.h"
#include "controls/command_table.h"
#include "document/zolt_doc.h"
#include "textlib/settings_records.h"

namespace {

constexpr char kLastEditTip[] =
    "\xB5\xBD\xC9\xCF\xB4\xCE\xD0\xDE\xB8\xC4\xBA\xF3\xCE\xBB\xD6\xC3";  // 到上次修改后位置

int ScrollBarSize() {
    // Without a window factory a thickness of 16 is used, so the layout can still be computed.
    WindowFactory* factory = CurrentWindowFactory();
    return factory ? factory->ScrollBarThickness() : 16;
}

}  // namespace

ScrollRange PageScrollRange(int extent, int client, int step) {
    if (step <= 0) {
        return {};
    }
    // Both quotients are cut to whole steps before they are added, so the maximum can be one less
    // than extent / step: 1000 over a client of 310 in steps of 20 gives 34 + 15 = 49, page 15.
    return {std::max(0, (extent - client) / step + client / step), std::max(0, client / step)};
}

// ---- CMainViewFrame

CMainViewFrame::CMainViewFrame(CZOLTDoc& doc)
    : m_doc(doc),
      m_view(doc),
      m_hRuler(false, m_view),
      m_vRuler(true, m_view),
      m_corner(m_view) {
    m_button.Face().LoadBitmaps(IDB_GOTO_LAST_EDIT);
    m_button.Face().m_tipText = kLastEditTip;
}

CMainViewFrame::~CMainViewFrame() {
    // The window goes while the child members still exist; they are destroyed after this body.
    DestroyWindow();
}

int CMainViewFrame::OnCreate() {
    const bool rulers = m_view.m_bShowRulers != 0;
    // The chain stops at the first child that fails, and -1 reports it. The rectangles are empty
    // here; ShowScrollBars below gives the children their places through RecalcLayout, before the
    // initial update.
    if (!m_view.Create(this, {}, kPageViewId, true) ||
        !m_hScroll.Create(*this, ScrollBarOrientation::kHorizontal, {}, kPageHScrollId, false) ||
        !m_vScroll.Create(*this, ScrollBarOrientation::kVertical, {}, kPageVScrollId, false) ||
        !m_button.Create(this, {}, kLastEditButtonId, false) ||
        !m_hRuler.Create(this, {}, kHRulerId, rulers) || !m_vRuler.Create(this, {}, kVRulerId, rulers) ||
        !m_corner.Create(this, {}, kRulerCornerId, rulers)) {
        return -1;
    }
    ShowScrollBars();
    m_view.OnInitialUpdate();
    return 0;
}

Rect CMainViewFrame::ViewArea() const {
    const Rect client = GetClientRect();
    const int r = theSystemSettings().m_nRulerSize;
    const int bar = ScrollBarSize();
    const bool rulers = m_view.m_bShowRulers != 0;
    const bool bars = m_view.m_bShowScrollBars != 0;
    // With a client of 800 by 600, rulers of 20 and bars of 16, both shown, this gives {20, 20,
    // 784, 584}.
    return {rulers ? r : 0, rulers ? r : 0, bars ? client.right - bar : client.right,
            bars ? client.bottom - bar : client.bottom};
}

void CMainViewFrame::RecalcLayout() {
    if (!IsCreated()) {
        return;
    }
    const Rect client = GetClientRect();
    const Rect view = ViewArea();
    const int r = theSystemSettings().m_nRulerSize;
    const int bar = ScrollBarSize();
    // Hidden children are placed too, so showing them needs no special case. The rulers follow the
    // unshifted ViewArea, not the page margin that PlaceView may add.
    m_hRuler.MoveWindow({r, 0, r + view.Width(), r});
    m_vRuler.MoveWindow({0, r, r, r + view.Height()});
    m_corner.MoveWindow({0, 0, r, r});
    m_hScroll.MoveWindow({0, client.bottom - bar, client.right - bar, client.bottom});
    m_vScroll.MoveWindow({client.right - bar, 0, client.right, client.bottom - bar});
    m_button.MoveWindow({client.right - bar, client.bottom - bar, client.right, client.bottom});
    PlaceView(false);
}

void CMainViewFrame::PlaceView(bool scroll) {
    Rect target = ViewArea();
    if (m_doc.ViewMode() == 0) {
        const int margin = theSystemSettings().m_nPageMargin;
        // Only the left or top edge moves, so the window gets smaller by the margin while its
        // right and bottom edges stay.
        if (m_hScroll.GetScrollPos() == 0) {
            target.left += margin;
        }
        if (m_vScroll.GetScrollPos() == 0) {
            target.top += margin;
        }
    }
    const Rect before = m_view.GetWindowRect();
    m_view.MoveWindow(target);
    if (scroll && m_doc.ViewMode() == 0 && before != target) {
        // The strips the view left are the frame's to paint; the content keeps its place on the screen.
        Invalidate();
        // Leaving position 0 with a margin of 10 moves the left edge from 30 to 20; the content is
        // then scrolled by +10 inside the window.
        m_view.ScrollWindow(before.left - target.left, before.top - target.top);
    }
}

void CMainViewFrame::UpdateScrollRanges(bool redraw) {
    const Size page = m_view.PageSizePixels();
    const bool fold = m_view.FoldsPages();
    const int count = m_view.PageCount();
    // Two pages share a row when folded, rounded up: 5 pages need 3 rows.
    const int rows = fold ? (count + 1) / 2 : count;
    const int margin = m_doc.ViewMode() == 0 ? theSystemSettings().m_nPageMargin : 0;
    // A folded slot is one sheet of the paper's width holding both pages.
    const int extentX = page.cx + 2 * margin;
    const int extentY = m_view.GetPageSlotSize(false).cy * rows + 2 * margin;
    const Rect view = ViewArea();
    const int step = theSystemSettings().m_nScrollUnit;
    const ScrollRange h = PageScrollRange(extentX, view.Width(), step);
    const ScrollRange v = PageScrollRange(extentY, view.Height(), step);
    // The present position is passed back in, so that a new range does not by itself send the bar
    // to the start.
    m_hScroll.SetScrollInfo({0, h.maximum, h.page, m_hScroll.GetScrollPos(), 0});
    m_vScroll.SetScrollInfo({0, v.maximum, v.page, m_vScroll.GetScrollPos(), 0});
    if (redraw) {
        m_view.Invalidate();
    }
}

void CMainViewFrame::ShowRulers() {
    const bool show = m_view.m_bShowRulers != 0;
    m_hRuler.ShowWindow(show);
    m_vRuler.ShowWindow(show);
    m_corner.ShowWindow(show);
    RecalcLayout();
}

void CMainViewFrame::ShowScrollBars() {
    const bool show = m_view.m_bShowScrollBars != 0;
    m_hScroll.ShowWindow(show);
    m_vScroll.ShowWindow(show);
    m_button.ShowWindow(show);
    RecalcLayout();
}

void CMainViewFrame::OnSize(Size) {
    RecalcLayout();
    UpdateScrollRanges(true);
}

void CMainViewFrame::OnPaint() {
    BeginPaint();
    if (std::unique_ptr<DeviceContext> dc = GetDC()) {
        dc->FillSolidRect(GetClientRect(), 0x808080);
    }
}

void CMainViewFrame::OnHScroll(int code, int pos, ScrollBar* bar) {
    m_view.OnHScroll(code, pos, bar);
}

void CMainViewFrame::OnVScroll(int code, int pos, ScrollBar* bar) {
    m_view.OnVScroll(code, pos, bar);
}

bool CMainViewFrame::OnMouseWheel(unsigned keys, const WheelInput& wheel, Point p) {
    return m_view.OnMouseWheel(keys, wheel, p);
}

std::intptr_t CMainViewFrame::OnMessage(const Message& message) {
    // The whole wParam is compared with the button's id; anything else returns 0 as not handled.
    if (message.id == kMsgCommand && message.wParam == kLastEditButtonId) {
        m_view.ExecuteCommandCode(MakeCommandCode('1', 'A'));
        return 1;
    }
    return 0;
}
