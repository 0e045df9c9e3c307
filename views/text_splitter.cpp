#include "views/text_splitter.h"

#include <algorithm>

CMySplitterWnd::CMySplitterWnd(TextWindowSettings& settings, PaneFactory factory)
    : m_settings(settings), m_factory(std::move(factory)) {}

CMySplitterWnd::~CMySplitterWnd() {
    DestroyWindow();
}

int CMySplitterWnd::OnCreate() {
    for (int i = 0; i < 2; ++i) {
        if (!m_vBars[Index(i)].Create(*this, ScrollBarOrientation::kVertical, {}, 0xEA10 + i, false) ||
            !m_hBars[Index(i)].Create(*this, ScrollBarOrientation::kHorizontal, {}, 0xEA00 + i, false)) {
            return -1;
        }
    }
    if (!MakePane(0, 0)) {
        return -1;
    }
    RecalcLayout();
    return 0;
}

void CMySplitterWnd::OnDestroy() {
    for (auto& row : m_panes) {
        for (auto& pane : row) {
            pane.reset();
        }
    }
}

bool CMySplitterWnd::MakePane(int row, int column) {
    std::unique_ptr<Window> pane = m_factory ? m_factory(*this, row, column) : nullptr;
    if (!pane) {
        return false;
    }
    if (!pane->IsCreated() &&
        !pane->Create(this, PaneRect(row, column), kFirstPaneId + row * 16 + column, true)) {
        return false;
    }
    m_panes[Index(row)][Index(column)] = std::move(pane);
    return true;
}

Window* CMySplitterWnd::GetPane(int row, int column) const {
    if (row < 0 || row >= m_nRows || column < 0 || column >= m_nCols) {
        return nullptr;
    }
    return m_panes[Index(row)][Index(column)].get();
}

void CMySplitterWnd::FindTextPane(const Window* pane, int& rows, int& columns, int& row, int& column) const {
    rows = m_nRows;
    columns = m_nCols;
    for (row = 0; row < m_nRows; ++row) {
        for (column = 0; column < m_nCols; ++column) {
            if (pane != nullptr && GetPane(row, column) == pane) {
                return;
            }
        }
    }
    column = m_nCols;
}

Window* CMySplitterWnd::GetNeighbourPane(const Window* pane, bool otherRow) const {
    int rows = 0;
    int columns = 0;
    int row = 0;
    int column = 0;
    FindTextPane(pane, rows, columns, row, column);
    if (row >= rows || column >= columns) {
        return nullptr;
    }
    if (otherRow) {
        return rows < 2 ? nullptr : GetPane(1 - row, column);
    }
    return columns < 2 ? nullptr : GetPane(row, 1 - column);
}

void CMySplitterWnd::SetRowMinimum(int row, int size) {
    m_rowMin[Index(row)] = size;
}

void CMySplitterWnd::SetColumnMinimum(int column, int size) {
    m_colMin[Index(column)] = size;
}

void CMySplitterWnd::SetScrollStyle(std::uint32_t style) {
    m_scrollStyle = style & (WS_HSCROLL | WS_VSCROLL);
}

ScrollBar* CMySplitterWnd::GetScrollBar(ScrollBarOrientation orientation, int index) {
    if (orientation == ScrollBarOrientation::kVertical) {
        return (m_scrollStyle & WS_VSCROLL) && index >= 0 && index < m_nRows ? &m_vBars[Index(index)]
                                                                             : nullptr;
    }
    return (m_scrollStyle & WS_HSCROLL) && index >= 0 && index < m_nCols ? &m_hBars[Index(index)] : nullptr;
}

int CMySplitterWnd::BarThickness() const {
    WindowFactory* factory = CurrentWindowFactory();
    return factory ? factory->ScrollBarThickness() : 16;
}

bool CMySplitterWnd::SplitRow(int firstHeight) {
    if (m_nRows == 2 || !IsCreated()) {
        return false;
    }
    m_firstRowHeight = firstHeight;
    m_nRows = 2;
    for (int c = 0; c < m_nCols; ++c) {
        if (!MakePane(1, c)) {
            DeleteRow();
            return false;
        }
    }
    RecalcLayout();
    return true;
}

bool CMySplitterWnd::SplitColumn(int firstWidth) {
    if (m_nCols == 2 || !IsCreated()) {
        return false;
    }
    m_firstColWidth = firstWidth;
    m_nCols = 2;
    for (int r = 0; r < m_nRows; ++r) {
        if (!MakePane(r, 1)) {
            DeleteColumn();
            return false;
        }
    }
    RecalcLayout();
    return true;
}

void CMySplitterWnd::DeleteRow() {
    if (m_nRows < 2) {
        return;
    }
    m_nRows = 1;
    m_panes[1][0].reset();
    m_panes[1][1].reset();
    RecalcLayout();
}

void CMySplitterWnd::DeleteColumn() {
    if (m_nCols < 2) {
        return;
    }
    m_nCols = 1;
    m_panes[0][1].reset();
    m_panes[1][1].reset();
    RecalcLayout();
}

void CMySplitterWnd::SetFirstRowHeight(int height) {
    m_firstRowHeight = height;
    RecalcLayout();
}

void CMySplitterWnd::SetFirstColumnWidth(int width) {
    m_firstColWidth = width;
    RecalcLayout();
}

Rect CMySplitterWnd::PaneRect(int row, int column) const {
    const Rect client = GetClientRect();
    const int t = BarThickness();
    const int right = client.right - ((m_scrollStyle & WS_VSCROLL) ? t : 0);
    const int bottom = client.bottom - ((m_scrollStyle & WS_HSCROLL) ? t : 0);
    int top = 0;
    int bot = bottom;
    if (m_nRows == 2) {
        const int first = std::clamp(m_firstRowHeight, 0, std::max(0, bottom - kSplitterBarSize));
        top = row == 0 ? 0 : first + kSplitterBarSize;
        bot = row == 0 ? first : bottom;
    }
    int left = 0;
    int rig = right;
    if (m_nCols == 2) {
        const int first = std::clamp(m_firstColWidth, 0, std::max(0, right - kSplitterBarSize));
        left = column == 0 ? 0 : first + kSplitterBarSize;
        rig = column == 0 ? first : right;
    }
    return {left, top, std::max(left, rig), std::max(top, bot)};
}

void CMySplitterWnd::RecalcLayout() {
    if (!IsCreated()) {
        return;
    }
    const Rect client = GetClientRect();
    const int t = BarThickness();
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 2; ++c) {
            if (Window* pane = GetPane(r, c)) {
                pane->MoveWindow(PaneRect(r, c));
            }
        }
    }
    for (int i = 0; i < 2; ++i) {
        const bool vShown = (m_scrollStyle & WS_VSCROLL) && i < m_nRows;
        if (vShown) {
            const Rect pane = PaneRect(i, 0);
            m_vBars[Index(i)].MoveWindow({client.right - t, pane.top, client.right, pane.bottom});
        }
        m_vBars[Index(i)].ShowWindow(vShown);
        const bool hShown = (m_scrollStyle & WS_HSCROLL) && i < m_nCols;
        if (hShown) {
            const Rect pane = PaneRect(0, i);
            m_hBars[Index(i)].MoveWindow({pane.left, client.bottom - t, pane.right, client.bottom});
        }
        m_hBars[Index(i)].ShowWindow(hShown);
    }
    Invalidate();
}

void CMySplitterWnd::OnSize(Size) {
    RecalcLayout();
}

void CMySplitterWnd::OnPaint() {
    BeginPaint();
    std::unique_ptr<DeviceContext> dc = GetDC();
    if (!dc) {
        return;
    }
    // What the panes and bars leave: the dividers and the corner between the scroll bars, in the face colour
    // with a light and a dark edge.
    const Rect client = GetClientRect();
    const ColorRef face = 0xC0C0C0;
    const ColorRef light = 0xFFFFFF;
    const ColorRef dark = 0x808080;
    auto divider = [&](const Rect& r, bool horizontal) {
        dc->FillSolidRect(r, face);
        if (horizontal) {
            dc->FillSolidRect({r.left, r.top, r.right, r.top + 1}, light);
            dc->FillSolidRect({r.left, r.bottom - 1, r.right, r.bottom}, dark);
        } else {
            dc->FillSolidRect({r.left, r.top, r.left + 1, r.bottom}, light);
            dc->FillSolidRect({r.right - 1, r.top, r.right, r.bottom}, dark);
        }
    };
    if (m_nRows == 2) {
        const Rect a = PaneRect(0, 0);
        const Rect b = PaneRect(1, 0);
        divider({0, a.bottom, client.right, b.top}, true);
    }
    if (m_nCols == 2) {
        const Rect a = PaneRect(0, 0);
        const Rect b = PaneRect(0, 1);
        divider({a.right, 0, b.left, client.bottom}, false);
    }
    if ((m_scrollStyle & WS_VSCROLL) && (m_scrollStyle & WS_HSCROLL)) {
        const int t = BarThickness();
        dc->FillSolidRect({client.right - t, client.bottom - t, client.right, client.bottom}, face);
    }
}

// A relative request goes to the first pane of the row or column only, which scrolls the shared position and
// repaints its neighbour; a thumb position is absolute and goes to every pane of the row or column, so that
// all of them show where the thumb is.
void CMySplitterWnd::OnHScroll(int code, int pos, ScrollBar* bar) {
    const int column = bar == &m_hBars[1] ? 1 : 0;
    const bool absolute = code == SB_THUMBTRACK || code == SB_THUMBPOSITION;
    for (int row = 0; row < (absolute ? m_nRows : 1); ++row) {
        if (Window* pane = GetPane(row, column)) {
            pane->OnHScroll(code, pos, bar);
        }
    }
}

void CMySplitterWnd::OnVScroll(int code, int pos, ScrollBar* bar) {
    const int row = bar == &m_vBars[1] ? 1 : 0;
    const bool absolute = code == SB_THUMBTRACK || code == SB_THUMBPOSITION;
    for (int column = 0; column < (absolute ? m_nCols : 1); ++column) {
        if (Window* pane = GetPane(row, column)) {
            pane->OnVScroll(code, pos, bar);
        }
    }
}
