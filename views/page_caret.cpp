// The page window's caret: text positions under window points, the caret's rectangle on a measured line,
// placing and moving the caret, showing it (or the marker while a text window has the focus) and scrolling
// it into view.

#include <algorithm>
#include <climits>

#include "document/zolt_doc.h"
#include "platform/api/caret.h"
#include "textlib/settings_records.h"
#include "textlib/units.h"
#include "views/child_frame.h"
#include "views/main_view.h"
#include "views/main_view_frame.h"
#include "views/zolt_view.h"

namespace {

// The caret index a line can take at most, whatever its width.
constexpr int kMaxCaretIndex = 2009;
// The marker is drawn by inverting, so this is a mask and not the color seen: over white, 0xFFFFFF
// ^ 0xFF23FF leaves 0x00DC00, a green.
constexpr ColorRef kMarkerColor = 0xFF23FF;
constexpr int kMarkerSize = 16;

// The last byte of a non-empty text is not counted: 5 bytes give 4, which GetCharCaretRect uses as
// the column of the first position beyond the measured characters.
int TextLength(const LineMeasurer& line) {
    const std::string_view text = line.Text();
    return text.empty() ? 0 : static_cast<int>(text.size()) - 1;
}

// The x of caret position i beyond the last measured character d.
std::int32_t BeyondX(const LineMeasurer& line, int i, int d) {
    // Position d + 1 stands one spacing after the text end, and each further one half a cell plus
    // spacing on. With a cell of 100, spacing 10 and the text ending at 1000, the positions are
    // 1010, 1070, 1130. A strongly negative spacing makes the advance 0, and they all coincide.
    const std::int32_t cell = line.FullCellWidth();
    const std::int32_t spacing = line.CharSpacing();
    return line.TextEndX() + std::max(-cell / 2, spacing) + (i - d - 1) * std::max(cell / 2 + spacing, 0);
}

}  // namespace

// The caret may go 20 tenths of a millimetre past the printable width. On a line that overruns
// this limit the answer is the last character starting within it, or INT_MAX if none does; callers
// take the minimum with their own index, so INT_MAX restricts nothing.
int CMainView::GetLastCaretIndex(const LineMeasurer& line) const {
    const std::int32_t limit = TenthMMToInch600(m_doc.GetPrintableSize().cx + 20);
    const int d = line.CharCount() - 1;
    if (line.TextEndX() > limit) {
        int answer = INT_MAX;
        for (int i = 0; i <= d; ++i) {
            if (line.CharX(i) <= limit) {
                answer = i;
            }
        }
        return answer;
    }
    const std::int32_t cell = line.FullCellWidth();
    const std::int32_t spacing = line.CharSpacing();
    const std::int32_t advance = std::max(cell / 2 + spacing, 0);
    const std::int32_t start = line.TextEndX() + std::max(-cell / 2, spacing);
    // A zero advance must leave here, before the division below.
    if (advance == 0 || start >= limit) {
        return std::max(d, 0);
    }
    // Rounding up gives the last position with x below the limit. With d = 9, start 1000, advance
    // 100 and limit 1250, (250 + 99) / 100 = 3 gives 12: positions 10, 11 and 12 stand at 1000,
    // 1100 and 1200.
    return std::max(d + static_cast<int>((limit - start + advance - 1) / advance), 0);
}

// Yields the caret's rectangle in 1/600 inch and the column that belongs to the character index. A
// line of zero height returns 0 and leaves both outputs untouched. Beyond the measured characters
// the caret is half a cell wide.
int CMainView::GetCharCaretRect(const LineMeasurer& line, int lineIndex, int character, int top, Rect& out,
                                int& column) const {
    if (line.LineHeight() == 0) {
        return 0;
    }
    const int d = line.CharCount() - 1;
    std::int32_t x = 0;
    std::int32_t width = 0;
    if (character <= d) {
        const int k = std::max(character, 0);
        column = line.CharOffset(k);
        x = line.CharX(k);
        width = line.CharWidth(k);
    } else {
        x = BeyondX(line, character, d);
        width = line.FullCellWidth() / 2;
        // Past the document's last line there is no text to count from, so the column is the
        // character index itself.
        column =
            lineIndex > m_doc.Lines().GetUpperBound() ? character : TextLength(line) + (character - d - 1);
    }
    if (d < 0) {
        out = {x, top, x + width, top + line.LineHeight()};
        return 1;
    }
    // Beyond the text the caret takes its top and height from the last character, as there is no
    // character of its own to ask.
    const int k = std::clamp(character, 0, d);
    const std::int32_t y = top + line.CharTop(k);
    out = {x, y, x + width, y + line.CharHeight(k)};
    return 1;
}

// Finds the caret position nearest to x (1/600 inch) by walking the positions from the left, then
// has GetCharCaretRect fill the rectangle and the column. A result of 0 means that the line could
// not be measured or has no height.
int CMainView::LocateCaretX(int line, int x, int& page, int& column, int& character, Rect& rect) {
    int top = 0;
    const std::unique_ptr<LineMeasurer> measurer = Measure(line, page, top);
    if (!measurer) {
        return 0;
    }
    const int d = measurer->CharCount() - 1;
    const std::int32_t cell = measurer->FullCellWidth();
    const std::int32_t spacing = measurer->CharSpacing();
    const std::int32_t advance = std::max(cell / 2 + spacing, 0);
    int answer = 0;
    for (int i = 0;; ++i) {
        // Positions beyond the text go on without end, so the index limit stops the walk. With no
        // advance they would all share one x, and the walk stops at the first of them.
        if (i >= kMaxCaretIndex || (i > d && advance == 0)) {
            answer = i;
            break;
        }
        std::int32_t left = 0;
        std::int32_t right = 0;
        if (i < d) {
            left = measurer->CharX(i);
            right = measurer->CharX(i + 1);
        } else if (i == d) {
            left = measurer->CharX(d);
            right = left + measurer->CharWidth(d) + std::max(-cell / 2, spacing);
        } else {
            // This equals BeyondX for every position reached here, since an advance of 0 has
            // already ended the walk. The two formulas must stay in step, or a click would place
            // the caret beside the position it chose.
            left = measurer->TextEndX() - cell / 2 + (i - d) * advance;
            right = left + advance;
        }
        if (left >= x) {
            answer = i;
            break;
        }
        if (x < right) {
            // The nearer edge wins and a tie goes left: between 100 and 200, x = 150 stays at i
            // and 151 goes to i + 1.
            answer = x - left <= right - x ? i : i + 1;
            break;
        }
    }
    answer = std::min({answer, kMaxCaretIndex, GetLastCaretIndex(*measurer)});
    character = answer;
    return GetCharCaretRect(*measurer, line, answer, top, rect, column);
}

// Turns a window point into a line and caret position in three stages: find the page, pull the
// point into the visible part of its body, then walk the page's lines down to the point. With
// nearest 0, a point outside every page body fails; otherwise the closest placement takes it.
int CMainView::HitTestText(int x, int y, Rect& rect, int& page, int& line, int& character, int& column,
                           int nearest) {
    UpdatePagePlacement();
    const PagePlacement* found = nullptr;
    page = INT_MAX;
    for (const PagePlacement& placement : m_placements) {
        if (!placement.window.Contains({x, y})) {
            continue;
        }
        for (int k = 0; k < PagesPerSlot(); ++k) {
            const int p = placement.slot * PagesPerSlot() + k;
            if (p >= m_doc.PageCount()) {
                break;
            }
            Rect body = BodyWindowRect(p, placement);
            body.right += PageToPixelsX(m_doc.GetPageSettings().foldGap);
            if (body.Contains({x, y})) {
                found = &placement;
                page = p;
                break;
            }
        }
        if (found != nullptr) {
            break;
        }
    }
    if (found == nullptr) {
        if (nearest == 0) {
            return 0;
        }
        // A placement whose window top lies in the gap below its page shows nothing of it (a negative
        // height): it takes no point.
        const PagePlacement* best = nullptr;
        for (const PagePlacement& placement : m_placements) {
            if (placement.window.IsEmpty()) {
                continue;
            }
            if (y >= placement.window.top && y < placement.window.bottom) {
                found = &placement;
            }
            if (best == nullptr || std::abs(placement.window.top - y) < std::abs(best->window.top - y)) {
                best = &placement;
            }
        }
        if (found == nullptr) {
            if (best == nullptr) {
                return 0;
            }
            found = best;
            y = y < found->window.top ? found->window.top : found->window.bottom - 1;
        }
        page = found->slot * PagesPerSlot();
        if (FoldsPages() && page + 1 < m_doc.PageCount()) {
            // In a folded slot a point at or right of the first page's right edge belongs to the
            // second page.
            const Rect first = BodyWindowRect(page, *found);
            if (!first.Contains({x, first.top}) && x >= first.right) {
                ++page;
            }
        }
    }
    const int step = ScrollStep();
    const Rect body = Intersect(BodyWindowRect(page, *found), found->window);
    if (body.IsEmpty()) {
        return 0;
    }
    // A point outside goes one scroll step inside the edge, but never out at the other side: for a
    // body from 100 to 500 and step 10, x = 50 becomes 110 and x = 600 becomes 490.
    if (x < body.left) {
        x = std::min(body.left + step, body.right - 1);
    } else if (x >= body.right) {
        x = std::max(body.right - step, body.left);
    }
    if (y < body.top) {
        y = std::min(body.top + step, body.bottom - 1);
    } else if (y >= body.bottom) {
        y = std::max(body.bottom - step, body.top);
    }
    // Page coordinates count from the body's true corner, so the unclipped rectangle is needed
    // here; the clipped one would shift the point by whatever is scrolled away.
    const Rect fullBody = BodyWindowRect(page, *found);
    const int pointY = PixelsToPageY(y - fullBody.top);
    const int pointX = PixelsToPageX(x - fullBody.left);
    Rect bodyUnits;
    GetPageBodyRect(bodyUnits, page);
    const int visibleTop = found->units.top - bodyUnits.top;
    const int visibleBottom = found->units.bottom - bodyUnits.top;

    const PageRecord& record = m_doc.Pages()[static_cast<std::size_t>(page)];
    const int lastFitting = m_doc.GetLastLineFittingPage(page);
    const int pageLast = m_doc.GetPageLastLine(page);
    const int visibleLine = m_doc.GetLastVisibleLine(page);
    std::int32_t top = 0;
    int hit = -1;
    int previous = -1;
    for (int k = record.firstLine; k <= lastFitting; ++k) {
        // Below the page's last line the empty room is divided into lines too, each with the
        // height and spacing of the last visible line.
        const int source = k > pageLast ? visibleLine : k;
        const std::int32_t height = source >= 0 ? m_doc.Layout().Height(source) : 0;
        const std::int16_t spacing = source >= 0 ? m_doc.Layout().Spacing(source) : std::int16_t{0};
        if (height == 0) {
            continue;
        }
        const int lineTop = Inch600ToTenthMM(top);
        const int bottom = Inch600ToTenthMM(top + height + std::max<std::int32_t>(spacing, 0));
        if (bottom >= pointY) {
            hit = k;
            // A line cut by the window's edge gives way to its whole neighbour, so that a click
            // does not set off a scroll: with the visible part starting at 50, a line from 40 to
            // 60 yields the next one. A line cut at the bottom yields the previous one with a
            // height.
            if (lineTop < visibleTop && bottom > visibleTop && bottom <= visibleBottom && k < lastFitting) {
                ++hit;
            } else if (bottom > visibleBottom && k != record.firstLine && previous >= 0) {
                hit = previous;
            }
            break;
        }
        previous = k;
        AddLineAdvance(top, height, spacing);
    }
    if (hit < 0) {
        hit = lastFitting;
    }
    line = std::min(hit, lastFitting);
    // LocateCaretX takes the page by reference; the copy keeps the page found from the point.
    int hitPage = page;
    const int result = LocateCaretX(line, TenthMMToInch600(pointX), hitPage, column, character, rect);
    return result;
}

// The common end of the caret moves here. It scrolls first and then stores the fields together, as
// they describe one position; showing the caret is left to UpdateCaret.
void CMainView::TakeCaret(const Rect& rect, int page, int line, int character, int column) {
    ScrollCaretIntoView(rect, page);
    m_rcCaret = rect;
    m_nCaretPage = page;
    SetRulerPage(page);
    m_nCaretLine = line;
    m_nCaretChar = character;
    m_nCaretColumn = column;
}

// Takes an index past the line's end and cuts it to the last one allowed. On a 0 result the caret
// fields are unchanged.
int CMainView::MoveCaretToChar(int line, int character) {
    if (line < 0 || character < 0) {
        return 0;
    }
    int page = 0;
    int top = 0;
    const std::unique_ptr<LineMeasurer> measurer = Measure(line, page, top);
    if (!measurer) {
        return 0;
    }
    character = std::min(character, GetLastCaretIndex(*measurer));
    Rect rect;
    int column = 0;
    if (GetCharCaretRect(*measurer, line, character, top, rect, column) == 0) {
        return 0;
    }
    TakeCaret(rect, page, line, character, column);
    return 1;
}

int CMainView::MoveCaretToPoint(int x, int y, int nearest) {
    Rect rect;
    int page = 0;
    int line = 0;
    int character = 0;
    int column = 0;
    if (HitTestText(x, y, rect, page, line, character, column, nearest) == 0) {
        return 0;
    }
    TakeCaret(rect, page, line, character, column);
    return 1;
}

// Steps over lines of zero height, paginating up to each line before its height is read. The x
// carried over is the caret's present left edge, so each move starts from the position the
// previous one settled on.
int CMainView::MoveCaretLine(int direction) {
    int line = m_nCaretLine;
    for (;;) {
        line += direction;
        if (line < 0) {
            return 0;
        }
        PaginateTo(line);
        if (line > m_doc.GetLastLineFittingPage(m_doc.PageCount() - 1)) {
            return 0;
        }
        // A line past the document's end has no height to test and is accepted while it fits on
        // the last page.
        if (line < m_doc.Lines().GetSize() && line < m_doc.Layout().Size() &&
            m_doc.Layout().Height(line) == 0) {
            continue;
        }
        break;
    }
    Rect rect;
    int page = 0;
    int column = 0;
    int character = 0;
    if (LocateCaretX(line, m_rcCaret.left, page, column, character, rect) == 0) {
        return 0;
    }
    TakeCaret(rect, page, line, character, column);
    return 1;
}

int CMainView::MoveCaretToLineEnd(int line) {
    int page = 0;
    int top = 0;
    const std::unique_ptr<LineMeasurer> measurer = Measure(line, page, top);
    if (!measurer) {
        return 0;
    }
    return MoveCaretToChar(line, std::min(measurer->CharCount(), GetLastCaretIndex(*measurer)));
}

int CMainView::MoveCaretToFileTop() {
    SetBlockAnchor(INT_MAX);
    for (int line = 0;; ++line) {
        PaginateTo(line);
        if (line >= m_doc.Layout().Size()) {
            return 0;
        }
        if (m_doc.Layout().Height(line) != 0) {
            MoveCaretToChar(line, 0);
            UpdateCaret();
            return 1;
        }
    }
}

int CMainView::GetCaretViewRect(Rect& out) {
    const PagePlacement* placement = FindPlacement(m_nCaretPage);
    if (placement == nullptr) {
        return 0;
    }
    Rect caret = m_rcCaret;
    RectInch600ToTenthMM(caret);
    Rect body;
    GetPageBodyRect(body, m_nCaretPage);
    out = PageToWindowDevice(caret.Offset(body.left, body.top), *placement);
    return 1;
}

// Bit 1 of the result asks for a horizontal scroll and bit 2 for a vertical one. A page without a
// placement asks for both.
int CMainView::GetCaretScrollAxes(const Rect& caret, int page) {
    const PagePlacement* placement = FindPlacement(page);
    if (placement == nullptr) {
        return 3;
    }
    Rect body;
    GetPageBodyRect(body, page);
    Rect c = caret;
    RectInch600ToTenthMM(c);
    c = c.Offset(body.left, body.top);
    // Caret positions may lie beyond the body's right edge; they are judged as if on the edge.
    c.left = std::min(c.left, body.right);
    c.right = std::min(c.right, body.right);
    return ScrollAxesIn(c, *placement);
}

// A side may overhang by 3 tenths of a millimetre. A rectangle that runs out further still counts
// as visible if its start is in view with at least a third of the client size after it; so a large
// one does not scroll at every call.
int CMainView::ScrollAxesIn(const Rect& c, const PagePlacement& placement) const {
    const Rect visible = placement.units;
    const Size client = DeviceToPageSize({GetClientRect().Width(), GetClientRect().Height()});
    int axes = 3;
    if (c.left >= visible.left && c.left <= visible.right + 3) {
        if (c.right <= visible.right + 3 || visible.right - c.left >= client.cx / 3) {
            axes &= ~1;
        }
    }
    if (c.top >= visible.top && c.top <= visible.bottom + 3) {
        if (c.bottom <= visible.bottom + 3 || visible.bottom - c.top >= client.cy / 3) {
            axes &= ~2;
        }
    }
    return axes;
}

void CMainView::ScrollCaretIntoView(const Rect& caret, int page) {
    const int axes = GetCaretScrollAxes(caret, page);
    Rect body;
    GetPageBodyRect(body, page);
    Rect c = caret;
    RectInch600ToTenthMM(c);
    const Rect px = PageToDevice(c.Offset(body.left, body.top));
    const int slot = FoldsPages() ? page / 2 : page;
    ScrollCanvasRectIntoView(axes, px.left, slot * GetPageSlotSize(false).cy + px.top, px.Width(),
                             px.Height());
}

int CMainView::GetRectScrollAxes(const Rect& rect, int slot) {
    const PagePlacement* placement = FindPlacement(FoldsPages() ? slot * 2 : slot);
    if (placement == nullptr) {
        return 3;
    }
    Rect r = rect;
    m_doc.OffsetRectByMargins(r);
    return ScrollAxesIn(r, *placement);
}

void CMainView::ScrollRectIntoView(int slot, const Rect& rect) {
    const int axes = GetRectScrollAxes(rect, slot);
    Rect r = rect;
    m_doc.OffsetRectByMargins(r);
    const Rect px = PageToDevice(r);
    ScrollCanvasRectIntoView(axes, px.left, slot * GetPageSlotSize(false).cy + px.top, px.Width(),
                             px.Height());
}

// Takes the rectangle in canvas pixels, while scroll bar positions count in steps of s pixels.
// Only the axes whose bits are set move.
void CMainView::ScrollCanvasRectIntoView(int axes, int x, int y, int w, int h) {
    const Rect client = GetClientRect();
    if (axes == 0 || client.IsEmpty()) {
        return;
    }
    const int s = ScrollStep();
    const Size pageSize = GetPagePixelSize();
    const int margin = m_doc.ViewMode() == 0 ? theSystemSettings().m_nPageMargin : 0;
    const ScrollRange hr = PageScrollRange(pageSize.cx + 2 * margin, client.Width(), s);
    const ScrollRange vr =
        PageScrollRange(SlotCount() * GetPageSlotSize(false).cy + 2 * margin, client.Height(), s);
    const int maxX = std::max(0, hr.maximum - hr.page + 1);
    const int maxY = std::max(0, vr.maximum - vr.page + 1);
    const int curX = GetScrollPos(ScrollBarOrientation::kHorizontal);
    const int curY = GetScrollPos(ScrollBarOrientation::kVertical);
    const int a = std::clamp(x / s, 0, maxX);
    const int b = std::clamp(y / s, 0, maxY);
    // Of a rectangle at least as large as the window, only the first half window is brought in.
    x += w < client.Width() ? w : client.Width() / 2;
    y += h < client.Height() ? h : client.Height() / 2;
    const int cTarget = std::clamp((x - client.Width()) / s + 1, 0, maxX);
    const int dTarget = std::clamp((y - client.Height()) / s + 1, 0, maxY);
    // One candidate puts the start at the window's near edge, the other the end at the far edge;
    // the shorter way wins. With s = 10, a client width of 500, x = 900, w = 20 and position 0,
    // they are 90 and 43, so it scrolls to 43.
    const int tx = std::abs(cTarget - curX) < std::abs(a - curX) ? cTarget : a;
    const int ty = std::abs(dTarget - curY) < std::abs(b - curY) ? dTarget : b;
    OnScrollBy((axes & 1) != 0 ? (tx - curX) * s : 0, (axes & 2) != 0 ? (ty - curY) * s : 0, true);
}

// Shows the caret from the stored fields, so it must run after TakeCaret. A block being extended
// is brought up to the caret first. With the focus here, the old system caret is destroyed and
// made anew, as its height follows the line.
void CMainView::UpdateCaret() {
    const Rect client = GetClientRect();
    if (m_bInitialUpdateDone == 0 || client.IsEmpty()) {
        return;
    }
    if (m_bExtending != 0) {
        EraseDragRect();
        ExtendBlockToCaret();
        RedrawBlockLines();
    }
    SystemCaret* caret = CurrentCaret();
    if (HasFocus()) {
        HideCaretMarker();
        m_rcMarker = {};
        if (caret != nullptr && caret->Owner() == this) {
            caret->Destroy(*this);
        }
        m_nCaretFlags = 0;
        // A selected page object or item takes the keys: no caret stands in the text meanwhile.
        if (m_pSelComponent != nullptr || m_pSelItem != nullptr) {
            return;
        }
    }
    // A caret out of the window has no marker either: the one shown goes rather than stand beside the line
    // that a scroll or a zoom brought to its place.
    const auto outOfView = [this] {
        HideCaretMarker();
        m_rcMarker = {};
    };
    const PagePlacement* placement = FindPlacement(m_nCaretPage);
    if (placement == nullptr) {
        outOfView();
        return;
    }
    Rect c = m_rcCaret;
    RectInch600ToTenthMM(c);
    Rect bodyUnits;
    GetPageBodyRect(bodyUnits, m_nCaretPage);
    c = c.Offset(bodyUnits.left, bodyUnits.top);
    // A caret of zero width has an empty intersection even in plain view, so its corner is tested
    // as well.
    if (Intersect(c, placement->units).IsEmpty() && !placement->units.Contains({c.left, c.top})) {
        outOfView();
        return;
    }
    Rect r = PageToWindowDevice(c, *placement);
    const Rect body = Intersect(BodyWindowRect(m_nCaretPage, *placement), placement->window);
    r.top = std::max(r.top, body.top);
    r.bottom = std::min(r.bottom, body.bottom);
    if (r.left >= body.right) {
        r.left = body.right;
    }
    if (r.bottom <= r.top) {
        outOfView();
        return;
    }
    const bool textFocused = IsTextViewFocused() != 0;
    if (!textFocused && HasFocus() && caret != nullptr) {
        caret->Create(*this, {2, r.Height()});
        caret->SetPosition({r.left, r.top});
        caret->Show();
        m_nCaretFlags = 3;
        SyncTextViewCaret(0);
    }
    if (textFocused) {
        Rect marker = r;
        // The marker sits at the caret's foot, at most 16 pixels each way: a caret from 100 to 140
        // gives a marker from 124 to 140.
        marker.top = std::max(marker.top, marker.bottom - kMarkerSize);
        marker.right = std::min(marker.right, marker.left + kMarkerSize);
        if (marker.Width() <= 0) {
            marker.right = marker.left + 2;
        }
        if (m_bMarkerShown == 0 || m_rcMarker != marker) {
            // Hiding inverts the old rectangle back, so it must come before m_rcMarker changes.
            HideCaretMarker();
            m_rcMarker = marker;
            ShowCaretMarker();
        }
    }
}

void CMainView::HideCaretNow() {
    SystemCaret* caret = CurrentCaret();
    if (caret != nullptr && caret->Owner() == this && caret->IsShown() && IsTextViewFocused() == 0) {
        caret->Hide();
    }
}

// Drawing and removing are the same operation, since a second inversion restores the pixels. Call
// it through the hide and show methods, whose flag keeps the inversions in pairs.
void CMainView::InvertCaretMarker() {
    if (m_rcMarker.IsEmpty()) {
        return;
    }
    if (std::unique_ptr<DeviceContext> dc = GetDC()) {
        dc->SelectBrush(Brush::MakeSolid(kMarkerColor));
        dc->PatBlt(m_rcMarker.left, m_rcMarker.top, m_rcMarker.Width(), m_rcMarker.Height(), PATINVERT);
        InvalidateCaret(m_rcMarker);
    }
}

void CMainView::HideCaretMarker() {
    if (m_bMarkerShown != 0) {
        InvertCaretMarker();
        m_bMarkerShown = 0;
    }
}

void CMainView::ShowCaretMarker() {
    if (m_bMarkerShown == 0 && !m_rcMarker.IsEmpty()) {
        InvertCaretMarker();
        m_bMarkerShown = 1;
    }
}

// Carries the caret's line and column over to the document's first text view. Unless forced, it
// does so only inside a combined child frame, sought up the chain of parents.
void CMainView::SyncTextViewCaret(int force) {
    if (force == 0) {
        CChildFrame* child = nullptr;
        for (Window* w = GetParent(); w != nullptr && child == nullptr; w = w->GetParent()) {
            child = dynamic_cast<CChildFrame*>(w);
        }
        if (child == nullptr || child->GetWindowKind() != WINKIND_COMBINED) {
            return;
        }
    }
    const int savedCodes = m_doc.ShowCodes();
    // The value 2 means that no other setting applies. Otherwise the saved one holds while the
    // text view follows the caret, and the document's own is put back below.
    if (m_nShowCodesSaved != 2) {
        m_doc.SetShowCodes(m_nShowCodesSaved);
    }
    for (CDocumentView* view : m_doc.GetViews()) {
        if (auto* text = dynamic_cast<CZOLTView*>(view)) {
            text->FollowCaret(m_nCaretLine, m_nCaretColumn);
            break;
        }
    }
    m_doc.SetShowCodes(savedCodes);
}
