/*
 * Keeps a grid of one to four panes, where m_nRows and m_nCols say which slots of the two by two
 * array count. PaneRect turns those counts, the wanted first sizes and the client area into
 * rectangles, and RecalcLayout, OnPaint and HitTest take their pane geometry from it, so what is
 * placed, drawn and hit agrees. A drag or a keyboard split runs from StartTracking through changes
 * of m_trackPos to StopTracking, which hands the final position to ApplyRowSplit and
 * ApplyColumnSplit. These split, resize or remove a row or column, and each such change ends in
 * RecalcLayout.
 */
#include "views/text_splitter.h"

#include <algorithm>

#include "controls/flat_button.h"

// The settings are held by reference and must outlive the splitter. No pane is made here; OnCreate
// makes the first one.
CMySplitterWnd::CMySplitterWnd(TextWindowSettings& settings, PaneFactory factory)
    : m_settings(settings), m_factory(std::move(factory)) {}

CMySplitterWnd::~CMySplitterWnd() {
    // Called here rather than left to the base destructor: the panes and bars are still alive, and
    // virtual calls still reach this class's overrides.
    DestroyWindow();
}

int CMySplitterWnd::OnCreate() {
    for (int i = 0; i < 2; ++i) {
        // Both bars of both directions are made up front, so a later split has to make only panes;
        // RecalcLayout decides which bars show.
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
    // An empty factory counts as a failure, just like a factory that returns null.
    std::unique_ptr<Window> pane = m_factory ? m_factory(*this, row, column) : nullptr;
    if (!pane) {
        return false;
    }
    // The factory may hand over a window it has already created; it is then kept as it is and gets
    // its place from RecalcLayout. Otherwise it is created here, with slot (1, 1) for example
    // getting id 0xE900 + 16 + 1 = 0xE911.
    if (!pane->IsCreated() &&
        !pane->Create(this, PaneRect(row, column), kFirstPaneId + row * 16 + column, true)) {
        return false;
    }
    // Stored only after success: on failure the local pointer destroys the new pane and the slot
    // keeps what it had.
    m_panes[Index(row)][Index(column)] = std::move(pane);
    return true;
}

Window* CMySplitterWnd::GetPane(int row, int column) const {
    // The limits are the current counts, not the array size, so loops over all four slots get null
    // for a row or column that is not split off.
    if (row < 0 || row >= m_nRows || column < 0 || column >= m_nCols) {
        return nullptr;
    }
    return m_panes[Index(row)][Index(column)].get();
}

void CMySplitterWnd::FindTextPane(const Window* pane, int& rows, int& columns, int& row, int& column) const {
    rows = m_nRows;
    columns = m_nCols;
    // The output parameters are the loop variables themselves, so returning on a match leaves the
    // pane's position in them.
    for (row = 0; row < m_nRows; ++row) {
        for (column = 0; column < m_nCols; ++column) {
            // A null pane is refused explicitly, since it would otherwise match an empty slot.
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
    // FindTextPane leaves the counts in row and column when the window is none of the panes.
    if (row >= rows || column >= columns) {
        return nullptr;
    }
    if (otherRow) {
        // With two rows, 1 - row turns 0 into 1 and 1 into 0; the column case works the same way.
        return rows < 2 ? nullptr : GetPane(1 - row, column);
    }
    return columns < 2 ? nullptr : GetPane(row, 1 - column);
}

// The minimum takes effect when a tracked line is dropped, in ApplyRowSplit. SplitRow and
// SetFirstRowHeight do not look at it.
void CMySplitterWnd::SetRowMinimum(int row, int size) {
    m_rowMin[Index(row)] = size;
}

void CMySplitterWnd::SetColumnMinimum(int column, int size) {
    m_colMin[Index(column)] = size;
}

void CMySplitterWnd::SetScrollStyle(std::uint32_t style) {
    // Other style bits are dropped. Nothing is moved here; the bars and panes follow at the next
    // RecalcLayout.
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
    // The count goes up before the panes are made because PaneRect must already compute the split
    // geometry for MakePane, and because DeleteRow does nothing while the count is 1.
    m_nRows = 2;
    for (int c = 0; c < m_nCols; ++c) {
        if (!MakePane(1, c)) {
            // Undoes a partial split: with two columns, a pane made for column 0 is destroyed
            // again when column 1 fails.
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
    // As in SplitRow, the count must be 2 before MakePane asks for rectangles and before
    // DeleteColumn can undo a failure.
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
    // The count drops first, so GetPane already answers null for the second row while its panes
    // are being destroyed.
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
    // Stored as given; PaneRect limits it to the space there is. With one row the value is unused,
    // and SplitRow replaces it.
    m_firstRowHeight = height;
    RecalcLayout();
}

void CMySplitterWnd::SetFirstColumnWidth(int width) {
    m_firstColWidth = width;
    RecalcLayout();
}

// Works from the stored sizes on each call and changes nothing. In a 400 by 300 client with 16
// pixel bars, 384 by 284 remain for panes; a first row height of 100 gives rows 0 to 100 and 106
// to 284, with the divider between them.
Rect CMySplitterWnd::PaneRect(int row, int column) const {
    const Rect client = GetClientRect();
    const int t = BarThickness();
    const int right = client.right - ((m_scrollStyle & WS_VSCROLL) ? t : 0);
    const int bottom = client.bottom - ((m_scrollStyle & WS_HSCROLL) ? t : 0);
    int top = 0;
    int bot = bottom;
    if (m_nRows == 2) {
        // The limit applies to the result, not to the stored height, so a row squeezed by a small
        // window gets its wanted height back when the window grows. The inner max keeps the upper
        // limit from going below 0, which std::clamp requires.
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
    // In a client too small for the divider the far edge could lie before the near one; such a
    // pane becomes empty instead of negative.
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
            // Slots outside the current counts come back null and are skipped.
            if (Window* pane = GetPane(r, c)) {
                pane->MoveWindow(PaneRect(r, c));
            }
        }
    }
    for (int i = 0; i < 2; ++i) {
        const bool vShown = (m_scrollStyle & WS_VSCROLL) && i < m_nRows;
        if (vShown) {
            const Rect pane = PaneRect(i, 0);
            // An unsplit direction leaves the first 7 pixels of its bar's strip to the split box,
            // where RowBoxRect puts it. In the 400 by 300 example the single vertical bar runs
            // from y 7 to 284.
            const int top = m_nRows == 1 ? pane.top + kSplitBoxSize : pane.top;
            m_vBars[Index(i)].MoveWindow({client.right - t, top, client.right, pane.bottom});
        }
        // Runs for both indices, so the second bar is hidden again after a row has been removed.
        m_vBars[Index(i)].ShowWindow(vShown);
        const bool hShown = (m_scrollStyle & WS_HSCROLL) && i < m_nCols;
        if (hShown) {
            const Rect pane = PaneRect(0, i);
            const int left = m_nCols == 1 ? pane.left + kSplitBoxSize : pane.left;
            m_hBars[Index(i)].MoveWindow({left, client.bottom - t, pane.right, client.bottom});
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
    // Fills a divider and then draws one pixel edges over it, light on the top or left and dark on
    // the bottom or right.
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
        // Spans the whole client width, not just the panes, so that the gap between the two
        // vertical scroll bars is filled too.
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
    // The split boxes, raised.
    for (const Rect& box : {RowBoxRect(), ColumnBoxRect()}) {
        if (box.IsEmpty()) {
            continue;
        }
        dc->FillSolidRect(box, face);
        DrawEdgePair(*dc, box, light, dark);
    }
    // The lines being tracked, dark across the whole splitter.
    if (TracksRow()) {
        // As thick as a divider and starting at the tracked position, so the line shows where the
        // divider would lie after the drop.
        dc->FillSolidRect({0, m_trackPos.y, client.right, m_trackPos.y + kSplitterBarSize}, dark);
    }
    if (TracksColumn()) {
        dc->FillSolidRect({m_trackPos.x, 0, m_trackPos.x + kSplitterBarSize, client.bottom}, dark);
    }
}

// A relative request goes to the first pane of the row or column only, which scrolls the shared position and
// repaints its neighbour; a thumb position is absolute and goes to every pane of the row or column, so that
// all of them show where the thumb is.
void CMySplitterWnd::OnHScroll(int code, int pos, ScrollBar* bar) {
    // A bar that is not the second one, null included, counts as the first column's.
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
    // Mirrors OnHScroll: the bar picks the row, and an absolute thumb position runs through its
    // columns.
    for (int column = 0; column < (absolute ? m_nCols : 1); ++column) {
        if (Window* pane = GetPane(row, column)) {
            pane->OnVScroll(code, pos, bar);
        }
    }
}

// ---- Splitting by the user

Rect CMySplitterWnd::RowBoxRect() const {
    if (m_nRows != 1 || !(m_scrollStyle & WS_VSCROLL) || !IsCreated()) {
        return {};
    }
    const Rect client = GetClientRect();
    return {client.right - BarThickness(), 0, client.right, kSplitBoxSize};
}

Rect CMySplitterWnd::ColumnBoxRect() const {
    if (m_nCols != 1 || !(m_scrollStyle & WS_HSCROLL) || !IsCreated()) {
        return {};
    }
    const Rect client = GetClientRect();
    return {0, client.bottom - BarThickness(), kSplitBoxSize, client.bottom};
}

SplitHit CMySplitterWnd::HitTest(Point p) const {
    // The split boxes are tested before the dividers, so they win wherever the two overlap.
    if (RowBoxRect().Contains(p)) {
        return SplitHit::kRowBox;
    }
    if (ColumnBoxRect().Contains(p)) {
        return SplitHit::kColumnBox;
    }
    const Rect client = GetClientRect();
    bool onRowBar = false;
    bool onColumnBar = false;
    if (m_nRows == 2) {
        const int top = PaneRect(0, 0).bottom;
        // The range is half open: with a first row of 100 pixels, y 100 to 105 lie on the bar and
        // 106 belongs to the second pane. It reaches across the full client width, as the painted
        // divider does.
        onRowBar = p.y >= top && p.y < PaneRect(1, 0).top && p.x >= 0 && p.x < client.right;
    }
    if (m_nCols == 2) {
        const int left = PaneRect(0, 0).right;
        onColumnBar = p.x >= left && p.x < PaneRect(0, 1).left && p.y >= 0 && p.y < client.bottom;
    }
    if (onRowBar && onColumnBar) {
        return SplitHit::kBothBars;
    }
    return onRowBar ? SplitHit::kRowBar : onColumnBar ? SplitHit::kColumnBar : SplitHit::kNone;
}

bool CMySplitterWnd::TracksRow() const {
    return m_track == SplitHit::kRowBox || m_track == SplitHit::kRowBar || m_track == SplitHit::kBothBars;
}

bool CMySplitterWnd::TracksColumn() const {
    return m_track == SplitHit::kColumnBox || m_track == SplitHit::kColumnBar ||
           m_track == SplitHit::kBothBars;
}

void CMySplitterWnd::StartTracking(SplitHit hit, Point p, bool keyboard) {
    m_track = hit;
    m_keyboardTrack = keyboard;
    const Rect client = GetClientRect();
    // Each line starts at the present split, or in the middle when that direction is not split.
    m_trackPos = {m_nCols == 2 ? PaneRect(0, 0).right : client.Width() / 2,
                  m_nRows == 2 ? PaneRect(0, 0).bottom : client.Height() / 2};
    if (hit == SplitHit::kRowBox) {
        // A line pulled out of a split box starts at the edge. A click without movement thus ends
        // at 0, which with the default minimum of 10 is too high to split.
        m_trackPos.y = 0;
    } else if (hit == SplitHit::kColumnBox) {
        m_trackPos.x = 0;
    }
    // Remembers where the line was grabbed so that it does not jump to the pointer: a bar at y 100
    // grabbed at 103 gives 3, and a pointer at 153 then puts the line at 150.
    m_trackOffset = keyboard ? Point{} : Point{p.x - m_trackPos.x, p.y - m_trackPos.y};
    SetCapture();
    if (keyboard) {
        SetFocus();
    }
    Invalidate();
}

bool CMySplitterWnd::DoKeyboardSplit() {
    // A drag already under way is left alone, as a second start would overwrite its line position.
    if (!IsCreated() || !IsWindowVisible() || IsTracking()) {
        return false;
    }
    StartTracking(SplitHit::kBothBars, {}, true);
    return true;
}

void CMySplitterWnd::OnLButtonDown(unsigned, Point p) {
    if (IsTracking()) {
        return;
    }
    const SplitHit hit = HitTest(p);
    if (hit != SplitHit::kNone) {
        StartTracking(hit, p, false);
    }
}

void CMySplitterWnd::OnMouseMove(unsigned, Point p) {
    // In a keyboard split the arrows own the position, so the mouse must not move it.
    if (!IsTracking() || m_keyboardTrack) {
        return;
    }
    const Rect client = GetClientRect();
    // The line may reach the very edge, since ApplyRowSplit and ApplyColumnSplit read a position
    // there as a wish to remove a pane.
    m_trackPos = {std::clamp(p.x - m_trackOffset.x, 0, std::max(0, client.right)),
                  std::clamp(p.y - m_trackOffset.y, 0, std::max(0, client.bottom))};
    Invalidate();
}

void CMySplitterWnd::OnLButtonUp(unsigned keys, Point p) {
    if (!IsTracking() || m_keyboardTrack) {
        return;
    }
    // Takes the release point as the last position, in case no move was reported for it.
    OnMouseMove(keys, p);
    StopTracking(true);
}

bool CMySplitterWnd::OnKeyDown(KeyNumber key) {
    if (!IsTracking()) {
        return false;
    }
    const int step = (key & kKeyCtrl) ? 1 : kSplitKeyStep;
    const Rect client = GetClientRect();
    // The low byte is the key code; modifiers such as Ctrl sit outside it. In a direction that is
    // not tracked the step is 0, so its arrows change nothing.
    switch (key & 0xFF) {
        case 0x25:  // Left
            m_trackPos.x = std::max(0, m_trackPos.x - (TracksColumn() ? step : 0));
            break;
        case 0x27:  // Right
            m_trackPos.x = std::min(client.right, m_trackPos.x + (TracksColumn() ? step : 0));
            break;
        case 0x26:  // Up
            m_trackPos.y = std::max(0, m_trackPos.y - (TracksRow() ? step : 0));
            break;
        case 0x28:  // Down
            m_trackPos.y = std::min(client.bottom, m_trackPos.y + (TracksRow() ? step : 0));
            break;
        case 0x0D:  // Enter
            StopTracking(true);
            return true;
        case 0x1B:  // Esc
            StopTracking(false);
            return true;
        default:
            // Any other key is swallowed while the lines are tracked.
            return true;
    }
    Invalidate();
    return true;
}

void CMySplitterWnd::OnCaptureChanged() {
    if (IsTracking()) {
        // Losing the capture from outside cancels like Esc: the state is cleared and no split is
        // applied.
        m_track = SplitHit::kNone;
        m_keyboardTrack = false;
        Invalidate();
    }
}

CursorShape CMySplitterWnd::OnSetCursor(Point p) {
    // While tracking, the shape follows the grabbed part even when the pointer has left it.
    const SplitHit hit = IsTracking() ? m_track : HitTest(p);
    switch (hit) {
        case SplitHit::kRowBox:
        case SplitHit::kRowBar:
            return CursorShape::kSizeNorthSouth;
        case SplitHit::kColumnBox:
        case SplitHit::kColumnBar:
            return CursorShape::kSizeWestEast;
        case SplitHit::kBothBars:
            return CursorShape::kSizeAll;
        case SplitHit::kNone:
            break;
    }
    return CursorShape::kArrow;
}

void CMySplitterWnd::StopTracking(bool accept) {
    // Copied before m_track is cleared, since TracksRow and TracksColumn read it.
    const bool row = TracksRow();
    const bool column = TracksColumn();
    const Point pos = m_trackPos;
    // Must precede ReleaseCapture: a capture change reported from there then finds no tracking and
    // OnCaptureChanged does nothing.
    m_track = SplitHit::kNone;
    m_keyboardTrack = false;
    if (HasCapture()) {
        ReleaseCapture();
    }
    Invalidate();
    if (!accept) {
        return;
    }
    if (row) {
        ApplyRowSplit(pos.y);
    }
    if (column) {
        ApplyColumnSplit(pos.x);
    }
    // Fetched after the splits are applied, because removing the first row or column puts another
    // pane into slot (0, 0).
    if (Window* first = GetPane(0, 0); first && (row || column)) {
        first->SetFocus();
    }
}

void CMySplitterWnd::ApplyRowSplit(int y) {
    // The last row's bottom is the end of the pane area, above the horizontal scroll bar. With 284
    // there and minimums of 10, y from 10 to 268 is accepted, as 268 + 6 + 10 = 284.
    const int bottom = PaneRect(m_nRows - 1, 0).bottom;
    const bool tooHigh = y < m_rowMin[0];
    const bool tooLow = y + kSplitterBarSize > bottom - m_rowMin[1];
    if (m_nRows == 1) {
        // With one row, a line dropped too near an edge simply leaves the splitter unsplit.
        if (!tooHigh && !tooLow) {
            SplitRow(y);
        }
        return;
    }
    if (tooHigh) {
        DeleteFirstRow();
    } else if (tooLow) {
        DeleteRow();
    } else {
        SetFirstRowHeight(y);
    }
}

void CMySplitterWnd::ApplyColumnSplit(int x) {
    const int right = PaneRect(0, m_nCols - 1).right;
    const bool tooLeft = x < m_colMin[0];
    const bool tooRight = x + kSplitterBarSize > right - m_colMin[1];
    if (m_nCols == 1) {
        if (!tooLeft && !tooRight) {
            SplitColumn(x);
        }
        return;
    }
    if (tooLeft) {
        DeleteFirstColumn();
    } else if (tooRight) {
        DeleteColumn();
    } else {
        SetFirstColumnWidth(x);
    }
}

// Pane ids encode the slot, so they have to be set again after panes have changed places.
void CMySplitterWnd::RenumberPanes() {
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 2; ++c) {
            if (auto& pane = m_panes[Index(r)][Index(c)]) {
                pane->SetDlgCtrlID(kFirstPaneId + r * 16 + c);
            }
        }
    }
}

void CMySplitterWnd::DeleteFirstRow() {
    if (m_nRows < 2) {
        return;
    }
    // The swap brings the surviving panes into row 0 with their windows intact, and DeleteRow then
    // destroys the former first row, now in row 1.
    std::swap(m_panes[0], m_panes[1]);
    RenumberPanes();
    DeleteRow();
}

void CMySplitterWnd::DeleteFirstColumn() {
    if (m_nCols < 2) {
        return;
    }
    // Columns are the inner index, so the swap is done separately in each row; an empty second row
    // just swaps two nulls.
    std::swap(m_panes[0][0], m_panes[0][1]);
    std::swap(m_panes[1][0], m_panes[1][1]);
    RenumberPanes();
    DeleteColumn();
}
