/*
 * Lays out two panes around a divider and turns a drag of that divider into one report to the
 * owner. PaneRect works from the client area and the first pane's ideal size; the divider, hit
 * testing, cursor and tip follow from it, so no separate geometry is stored. A drag moves only
 * m_trackPos: the panes keep their place until a new layout is set.
 */
#include "views/static_splitter.h"

#include <algorithm>

namespace {
constexpr char kDividerTip[] =
    "\xCA\xD3\xCD\xBC\xB7\xD6\xB8\xF4\xCC\xF5(\xBF\xC9\xCB\xAB\xBB\xF7\xBB\xF2\xCD\xCF\xB6\xAF)";
}

CStaticSplitterWnd::CStaticSplitterWnd(Owner& owner) : m_owner(owner) {
    m_info = {SplitPaneInfo{kIdealWhole, -1}, SplitPaneInfo{-1, -1}};
}

CStaticSplitterWnd::~CStaticSplitterWnd() {
    DestroyWindow();
}

void CStaticSplitterWnd::SetPanes(Window* first, Window* second) {
    m_panes = {first, second};
    RecalcLayout();
}

void CStaticSplitterWnd::SetLayout(StaticLayout layout, const std::array<SplitPaneInfo, 2>& info) {
    m_layout = layout;
    m_info = info;
    RecalcLayout();
}

int CStaticSplitterWnd::SplitSize() const {
    const Rect client = GetClientRect();
    return m_layout == StaticLayout::kRows ? client.Height() : client.Width();
}

// In rows with a height of 300 and an ideal of 100, the first pane takes 0 to 100, the divider 100
// to 106 and the second pane 106 to 300. An ideal of 400 is cut to 294, which leaves the second
// pane empty. An ideal of 0 or less gives the second pane everything.
Rect CStaticSplitterWnd::PaneRect(int index) const {
    const Rect client = GetClientRect();
    const int size = SplitSize();
    int from = 0;
    int to = size;
    const int first = m_info[0].ideal;
    if (first == kIdealWhole) {
        if (index == 1) {
            return {};
        }
    } else if (first <= 0) {
        if (index == 0) {
            return {};
        }
    } else {
        const int split = std::clamp(first, 0, std::max(0, size - kDividerSize));
        from = index == 0 ? 0 : split + kDividerSize;
        to = index == 0 ? split : size;
    }
    return m_layout == StaticLayout::kRows ? Rect{0, from, client.right, to}
                                           : Rect{from, 0, to, client.bottom};
}

Rect CStaticSplitterWnd::DividerRect() const {
    const Rect a = PaneRect(0);
    const Rect b = PaneRect(1);
    if (a.IsEmpty() || b.IsEmpty()) {
        return {};
    }
    const Rect client = GetClientRect();
    return m_layout == StaticLayout::kRows ? Rect{0, a.bottom, client.right, b.top}
                                           : Rect{a.right, 0, b.left, client.bottom};
}

void CStaticSplitterWnd::RecalcLayout() {
    if (!IsCreated()) {
        return;
    }
    for (int i = 0; i < 2; ++i) {
        if (Window* pane = m_panes[static_cast<std::size_t>(i)]) {
            const Rect r = PaneRect(i);
            // A pane with no room is hidden and not moved.
            pane->ShowWindow(!r.IsEmpty());
            if (!r.IsEmpty()) {
                pane->MoveWindow(r);
            }
        }
    }
    Invalidate();
}

std::string CStaticSplitterWnd::TipText(Point p) const {
    return DividerRect().Contains(p) ? kDividerTip : std::string();
}

void CStaticSplitterWnd::OnSize(Size) {
    RecalcLayout();
}

void CStaticSplitterWnd::OnPaint() {
    BeginPaint();
    const Rect divider = DividerRect();
    std::unique_ptr<DeviceContext> dc = GetDC();
    if (!dc || divider.IsEmpty()) {
        return;
    }
    dc->FillSolidRect(divider, 0xC0C0C0);
    if (m_layout == StaticLayout::kRows) {
        dc->FillSolidRect({divider.left, divider.top, divider.right, divider.top + 1}, 0xFFFFFF);
        dc->FillSolidRect({divider.left, divider.bottom - 1, divider.right, divider.bottom}, 0x808080);
    } else {
        dc->FillSolidRect({divider.left, divider.top, divider.left + 1, divider.bottom}, 0xFFFFFF);
        dc->FillSolidRect({divider.right - 1, divider.top, divider.right, divider.bottom}, 0x808080);
    }
}

void CStaticSplitterWnd::OnLButtonDown(unsigned, Point p) {
    const Rect divider = DividerRect();
    if (!divider.Contains(p)) {
        return;
    }
    m_tracking = true;
    // The grab point within the divider is remembered so that the divider does not jump to the
    // mouse: pressed at 103 on a divider at 100, the offset is 3, and a release at 153 reports
    // 150.
    m_trackOffset = Along(p) - (m_layout == StaticLayout::kRows ? divider.top : divider.left);
    m_trackPos = Along(p) - m_trackOffset;
    SetCapture();
}

void CStaticSplitterWnd::OnMouseMove(unsigned, Point p) {
    if (m_tracking) {
        m_trackPos = std::clamp(Along(p) - m_trackOffset, 0, std::max(0, SplitSize()));
    }
}

void CStaticSplitterWnd::OnLButtonUp(unsigned, Point p) {
    if (!m_tracking) {
        return;
    }
    // The release point counts as a last move. Tracking ends and the capture is released before
    // the owner is called, so OnTrack already finds IsTracking false.
    OnMouseMove(0, p);
    m_tracking = false;
    ReleaseCapture();
    m_owner.OnTrack(m_trackPos);
}

void CStaticSplitterWnd::OnCaptureChanged() {
    // A drag whose capture is taken away ends without a report to the owner.
    m_tracking = false;
}

void CStaticSplitterWnd::OnLButtonDblClk(unsigned, Point p) {
    if (DividerRect().Contains(p)) {
        m_owner.OnDividerDoubleClick();
    }
}

CursorShape CStaticSplitterWnd::OnSetCursor(Point p) {
    // The divider stays put during a drag, so the sizing cursor must also be kept while the mouse
    // is off it.
    if (!DividerRect().Contains(p) && !m_tracking) {
        return CursorShape::kArrow;
    }
    return m_layout == StaticLayout::kRows ? CursorShape::kSizeNorthSouth : CursorShape::kSizeWestEast;
}
