// The page window's block: the anchor and the extension to the caret, the highlight of a line as a region
// inverted on the screen, the redraw of only what changed between the drawn and the current block, the
// windows of lines for the changed-line redraw, and the mouse selection.

#include <algorithm>
#include <climits>

#include "document/zolt_doc.h"
#include "textlib/units.h"
#include "views/main_view.h"
#include "views/main_view_frame.h"

namespace {

// The lines a block highlights: none for another kind, no lines, or one line with equal columns.
bool HighlightRange(const BlockState& block, int& first, int& last) {
    // Equal columns mean an empty selection on one line only; across several lines they still
    // enclose text.
    if (block.type != BLOCK_TEMP || block.lineCount <= 0 ||
        (block.lineCount == 1 && block.startColumn == block.endColumn)) {
        return false;
    }
    first = block.startLine;
    last = block.startLine + block.lineCount - 1;
    return true;
}

// 0.1 mm of the empty-line stub.
constexpr int kEmptyLineStub = 20;
// Pixels a line's window reaches above and below its text.
constexpr int kLineSlack = 5;

}  // namespace

void CMainView::SetBlockAnchor(int column) {
    // While a selection exists its anchor stays put, so repeated extensions keep pivoting on the
    // same place. INT_MAX stands for the caret's own column.
    if (m_doc.Block().type != BLOCK_TEMP) {
        m_doc.SetAnchorLine(m_nCaretLine);
        m_doc.SetAnchorColumn(column == INT_MAX ? m_nCaretColumn : column);
    }
}

void CMainView::ExtendBlockToCaret() {
    // The old block is saved before it changes; RedrawBlockLines compares it with the new one to
    // find what to invert.
    m_doc.SetDrawnBlock(m_doc.Block());
    BlockState block = m_doc.Block();
    block.type = BLOCK_TEMP;
    if (m_nCaretLine < m_doc.AnchorLine()) {
        block.startLine = m_nCaretLine;
        block.startColumn = m_nCaretColumn;
        block.endColumn = m_doc.AnchorColumn();
    } else {
        block.startLine = m_doc.AnchorLine();
        block.startColumn = m_doc.AnchorColumn();
        block.endColumn = m_nCaretColumn;
    }
    block.lineCount = std::abs(m_doc.AnchorLine() - m_nCaretLine) + 1;
    m_doc.SetBlock(block);
}

void CMainView::ClearBlock() {
    if (m_doc.Block().HasBlock()) {
        // A copy, because the lines to repaint are needed after the document's block has been
        // changed.
        const BlockState old = m_doc.Block();
        {
            // The drawn block is cleared as well: these lines are repainted, and a drawn block
            // left behind would make RedrawBlockLines invert them once more.
            BlockState changedBlock = m_doc.DrawnBlock();
            changedBlock.type = BLOCK_NONE;
            m_doc.SetDrawnBlock(changedBlock);
        }
        {
            BlockState changedBlock = m_doc.Block();
            changedBlock.type = BLOCK_NONE;
            m_doc.SetBlock(changedBlock);
        }
        InvalidateLines(old.startLine, old.lineCount);
    }
    // Line selection ends even when there was no block to clear.
    m_bLineSelect = 0;
}

// Turns one line's column span into a single rectangle in window pixels. It replaces what out
// held, so callers join the results themselves. Start must not exceed end, and a start of -1 means
// that the line has no span. The return value is 1 when out holds a rectangle, otherwise 0 with
// out empty.
int CMainView::AddSpanToRegion(const LineMeasurer& line, int bodyLeft, int lineTop, int start, int end,
                               const BlockState& block, Region& out) const {
    out = Region();
    const int index = line.Line();
    if (line.LineHeight() == 0 || start == -1 || index < block.startLine || index > block.LastLine()) {
        return 0;
    }
    int left = 0;
    int right = 0;
    const int count = line.CharCount();
    if (count == 0) {
        // An empty line inside the block shows a stub so that the selection looks continuous; on
        // the last line there is nothing after it to join.
        if (index == block.LastLine()) {
            return 0;
        }
        right = kEmptyLineStub;
    } else {
        // The end is exclusive: indices 2 and 5 cover characters 2 to 4, from the left edge of the
        // first to the right edge of the last. The test for an empty span uses the end before it
        // is clamped.
        const int first = std::clamp(m_doc.ColumnToCharIndex(line, start), 0, count - 1);
        const int after = m_doc.ColumnToCharIndex(line, end);
        if (after <= first) {
            return 0;
        }
        const int last = std::clamp(after - 1, 0, count - 1);
        left = Inch600ToTenthMM(line.CharX(first));
        right = Inch600ToTenthMM(line.CharX(last) + line.CharWidth(last));
    }
    // A later line of the block that the previous one overlaps (negative spacing) starts below the overlap,
    // so that no pixel is inverted twice.
    std::int32_t top = 0;
    if (index > block.startLine && index - 1 < m_doc.Layout().Size() &&
        m_doc.Layout().Spacing(index - 1) < 0) {
        top = -m_doc.Layout().Spacing(index - 1);
    }
    // Space below the line belongs to its highlight, so neighbouring lines join without a gap,
    // while negative spacing does not shorten it: height 100 gives 120 with spacing 20, and 100
    // with spacing -20.
    const std::int32_t spacing = index < m_doc.Layout().Size() ? m_doc.Layout().Spacing(index) : 0;
    const std::int32_t bottom = line.LineHeight() + std::max<std::int32_t>(spacing, 0);
    const Rect r{bodyLeft + PageToPixelsX(left), lineTop + PageToPixelsY(Inch600ToTenthMM(top)),
                 bodyLeft + PageToPixelsX(right), lineTop + PageToPixelsY(Inch600ToTenthMM(bottom))};
    if (r.IsEmpty()) {
        return 0;
    }
    out = Region(r);
    return 1;
}

int CMainView::GetBlockLineRegion(const LineMeasurer& line, int bodyLeft, int lineTop, Region& out) const {
    out = Region();
    const BlockState& block = m_doc.Block();
    int first = 0;
    int last = 0;
    const int index = line.Line();
    // While the text view has the focus no block is highlighted here, the same rule
    // RedrawBlockLines applies to the current block.
    if (line.LineHeight() == 0 || !HighlightRange(block, first, last) || IsTextViewFocused() != 0 ||
        index < first || index > last) {
        return 0;
    }
    int start = 0;
    int end = 0;
    int cell = -1;
    if (m_doc.GetCharBlockExtent(index - block.startLine, start, end, cell) == 0) {
        return 0;
    }
    // The extent comes back reversed when the caret lies before the anchor, but AddSpanToRegion
    // needs it ascending.
    if (start > end) {
        std::swap(start, end);
    }
    return AddSpanToRegion(line, bodyLeft, lineTop, start, end, block, out);
}

void CMainView::InvertRegion(const Region& region) {
    if (region.IsEmpty()) {
        return;
    }
    if (std::unique_ptr<DeviceContext> dc = GetDC()) {
        // Inverting is its own undo: the same region filled twice restores the picture. A pixel
        // must therefore be covered once per change.
        dc->SetROP2(Rop2::Not);
        dc->FillRgn(region, Brush::MakeSolid(0x000000));
        InvalidateCaret(region.Bounds());
    }
}

// Brings the screen from the drawn block to the current one by inverting their difference. Growing
// a line's highlight from characters 0-9 to 0-13 inverts just 10-13. The drawn block is not
// updated here, so a second call without a new SetDrawnBlock would invert the same difference
// again; ExtendBlockToCaret has to run first.
void CMainView::RedrawBlockLines() {
    UpdatePagePlacement();
    int curFirst = 0;
    int curLast = -1;
    int prevFirst = 0;
    int prevLast = -1;
    const bool current = HighlightRange(m_doc.Block(), curFirst, curLast);
    const bool previous = HighlightRange(m_doc.DrawnBlock(), prevFirst, prevLast);
    if (!current && !previous) {
        return;
    }
    const int lo = std::min(current ? curFirst : INT_MAX, previous ? prevFirst : INT_MAX);
    const int hi = std::max(current ? curLast : INT_MIN, previous ? prevLast : INT_MIN);
    const bool textFocused = IsTextViewFocused() != 0;
    Region changed;
    for (const PagePlacement& placement : m_placements) {
        for (int k = 0; k < PagesPerSlot(); ++k) {
            // With two pages to a slot, slot 3 holds pages 6 and 7; the last slot may be only
            // partly filled, hence the check below.
            const int page = placement.slot * PagesPerSlot() + k;
            if (page >= m_doc.PageCount()) {
                break;
            }
            const Rect bodyPx = BodyWindowRect(page, placement);
            const Rect clip = Intersect(bodyPx, placement.window);
            if (clip.IsEmpty()) {
                continue;
            }
            const PageRecord& record = m_doc.Pages()[static_cast<std::size_t>(page)];
            const int pageLast = m_doc.GetPageLastLine(page);
            std::int32_t top = 0;
            // The walk starts at the page's first line even if the block begins lower, because a
            // line's top is the sum of the advances before it. That sum stays in layout units and
            // is converted afresh for each line, so pixel rounding does not build up.
            for (int line = record.firstLine; line <= pageLast; ++line) {
                const std::int32_t height = m_doc.Layout().Height(line);
                const std::int16_t spacing = m_doc.Layout().Spacing(line);
                const int lineTop = bodyPx.top + PageToPixelsY(Inch600ToTenthMM(top));
                const int lineBottom =
                    bodyPx.top +
                    PageToPixelsY(Inch600ToTenthMM(top + height + std::max<std::int32_t>(spacing, 0)));
                // Advances before the tests below, so that skipped lines still count towards the
                // position of later ones.
                AddLineAdvance(top, height, spacing);
                if (line < lo || line > hi || lineBottom <= clip.top || lineTop >= clip.bottom) {
                    continue;
                }
                int curStart = -1;
                int curEnd = -1;
                int prevStart = -1;
                int prevEnd = -1;
                int cell = -1;
                const bool inCurrent = current && !textFocused && line >= curFirst && line <= curLast;
                const bool inPrevious = previous && line >= prevFirst && line <= prevLast;
                if (inCurrent) {
                    m_doc.GetCharBlockExtent(line - m_doc.Block().startLine, curStart, curEnd, cell);
                }
                if (inPrevious) {
                    // The extent as the drawn block gives it, measured with that block in place.
                    const BlockState shown = m_doc.Block();
                    m_doc.SetBlock(m_doc.DrawnBlock());
                    cell = -1;
                    m_doc.GetCharBlockExtent(line - m_doc.Block().startLine, prevStart, prevEnd, cell);
                    // The current block has to be back before the regions are built, since they
                    // read it again.
                    m_doc.SetBlock(shown);
                }
                // An unchanged extent needs no inversion, but a line whose LineValue is 0 is
                // measured all the same.
                if (inCurrent == inPrevious && curStart == prevStart && curEnd == prevEnd &&
                    m_doc.Layout().LineValue(line) != 0) {
                    continue;
                }
                int measuredPage = 0;
                int measuredTop = 0;
                const std::unique_ptr<LineMeasurer> measurer = Measure(line, measuredPage, measuredTop);
                if (!measurer) {
                    continue;
                }
                Region a;
                Region b;
                if (inCurrent) {
                    AddSpanToRegion(*measurer, bodyPx.left, lineTop, std::min(curStart, curEnd),
                                    std::max(curStart, curEnd), m_doc.Block(), a);
                }
                if (inPrevious) {
                    AddSpanToRegion(*measurer, bodyPx.left, lineTop, std::min(prevStart, prevEnd),
                                    std::max(prevStart, prevEnd), m_doc.DrawnBlock(), b);
                }
                // The XOR keeps what is in one highlight but not in both, and the clip keeps it
                // inside the visible body. Lines are united rather than inverted one by one, so a
                // pixel shared by two of them is inverted once.
                changed = changed.Combined(a.Combined(b, RegionOp::Xor).Combined(Region(clip), RegionOp::And),
                                           RegionOp::Or);
            }
        }
    }
    InvertRegion(changed);
}

void CMainView::InvalidateLines(int first, int count) {
    UpdatePagePlacement();
    const int last = std::min(first + count, m_doc.Layout().UpperBound());
    for (const PagePlacement& placement : m_placements) {
        for (int k = 0; k < PagesPerSlot(); ++k) {
            const int page = placement.slot * PagesPerSlot() + k;
            if (page >= m_doc.PageCount()) {
                break;
            }
            const PageRecord& record = m_doc.Pages()[static_cast<std::size_t>(page)];
            const int pageLast = m_doc.GetPageLastLine(page);
            // The part of the range that lies on this page; a block across a page break is handled
            // piece by piece.
            const int from = std::max(first, record.firstLine);
            const int to = std::min(last, pageLast);
            if (from > to) {
                continue;
            }
            const Rect body = BodyWindowRect(page, placement);
            std::int32_t top = 0;
            std::int32_t runTop = 0;
            for (int line = record.firstLine; line <= to; ++line) {
                // Records the top of the first wanted line on the way down; after the loop, top is
                // the lower edge of the run.
                if (line == from) {
                    runTop = top;
                }
                AddLineAdvance(top, m_doc.Layout().Height(line), m_doc.Layout().Spacing(line));
            }
            const Rect run{body.left, body.top + PageToPixelsY(Inch600ToTenthMM(runTop)) - kLineSlack,
                           body.right, body.top + PageToPixelsY(Inch600ToTenthMM(top)) + kLineSlack};
            InvalidateRect(Intersect(run, placement.window), true);
        }
    }
}

// Finds the visible strip of a line and of its page's header. It returns 0 when the line is on no
// placed page or its strip is clipped away. The header outputs may be filled even then, and
// placementTop is written only once a placement is found. A headerTop of INT_MAX with height 0
// means that no header is visible.
int CMainView::GetLineWindowRect(int line, Rect& out, int& page, int& placementTop, int& headerTop,
                                 int& headerHeight) {
    out = {};
    headerTop = INT_MAX;
    headerHeight = 0;
    page = FindPageAtOrBefore(line);
    if (page < 0 || line > m_doc.GetPageLastLine(page)) {
        return 0;
    }
    const PagePlacement* placement = FindPlacement(page);
    if (placement == nullptr) {
        return 0;
    }
    placementTop = placement->window.top;
    const PageRecord& record = m_doc.Pages()[static_cast<std::size_t>(page)];
    std::int32_t top = 0;
    // Adds up the lines above this one on its page; for the page's first line the sum stays 0.
    for (int k = record.firstLine; k < line; ++k) {
        AddLineAdvance(top, m_doc.Layout().Height(k), m_doc.Layout().Spacing(k));
    }
    const std::int32_t bottom =
        top + m_doc.Layout().Height(line) + std::max<std::int32_t>(m_doc.Layout().Spacing(line), 0);
    const Rect body = BodyWindowRect(page, *placement);
    const Rect r{body.left, body.top + PageToPixelsY(Inch600ToTenthMM(top)) - kLineSlack, body.right,
                 body.top + PageToPixelsY(Inch600ToTenthMM(bottom)) + kLineSlack};
    out = Intersect(r, placement->window);
    Rect header;
    GetPageHeaderRect(header, page, nullptr);
    if (!header.IsEmpty()) {
        const Rect h = Intersect(PageToWindowDevice(header, *placement), placement->window);
        if (!h.IsEmpty()) {
            headerTop = h.top;
            headerHeight = h.Height();
        }
    }
    return out.IsEmpty() ? 0 : 1;
}

int CMainView::InvalidateLine(int line) {
    Rect r;
    int page = 0;
    int placementTop = 0;
    int headerTop = 0;
    int headerHeight = 0;
    // Nothing is marked for repainting when no part of the line shows in the window.
    if (GetLineWindowRect(line, r, page, placementTop, headerTop, headerHeight) == 0) {
        return 0;
    }
    InvalidateRect(r, false);
    return 1;
}

void CMainView::SetRulerPage(int page) {
    if (page == m_nRulerPage) {
        return;
    }
    // The page is recorded even without a frame; the early return above spares the rulers a
    // repaint when it has not changed.
    m_nRulerPage = page;
    if (CMainViewFrame* frame = Frame()) {
        frame->Ruler(false).Invalidate(true);
        frame->Ruler(true).Invalidate(true);
    }
}

// ---- Mouse selection

void CMainView::BeginMouseSelection(unsigned keys, Point p) {
    SetFocus();
    const bool shift = (keys & MK_SHIFT) != 0;
    // The old block goes first: SetBlockAnchor ignores the call while a selection exists, and
    // ClearBlock resets the line-select flag that is set below.
    if (m_doc.Block().HasBlock()) {
        m_doc.SetDrawnBlock(m_doc.Block());
        ClearBlock();
    }
    // A point where the caret cannot go starts no selection, though the old block is already gone.
    // The caret has to move before the anchor is set, because the anchor is taken from it.
    if (MoveCaretToPoint(p.x, p.y, 1) == 0) {
        return;
    }
    m_bLineSelect = shift ? 1 : 0;
    // With Shift the anchor sits at column 0, and SelectToPoint takes the caret to the line's end,
    // so whole lines are selected.
    SetBlockAnchor(shift ? 0 : INT_MAX);
    SetCapture();
    m_bMouseSelecting = 1;
    UpdateCaret();
}

void CMainView::OnMouseMove(unsigned keys, Point p) {
    // Stored before any return, because OnTimer and OnCaptureChanged rely on the last point.
    m_lastMouse = p;
    if (m_gesture != nullptr) {
        m_gesture->OnMouseMove(p, keys);
        return;
    }
    if (!HasCapture() || m_bMouseSelecting != 1) {
        return;
    }
    // The button is already up although the selection still runs, so it ends here instead of
    // following a free mouse.
    if ((keys & MK_LBUTTON) == 0) {
        ReleaseCapture();
        m_bMouseSelecting = 0;
        return;
    }
    // The caret's place is passed by value, so SelectToPoint can still compare with it after
    // moving the caret.
    SelectToPoint(p, m_nCaretLine, m_nCaretChar);
}

void CMainView::SelectToPoint(Point p, int line, int character) {
    if (MoveCaretToPoint(p.x, p.y, 1) == 0) {
        return;
    }
    // The caret did not leave the given place, so the block and the screen stay as they are.
    if (line == m_nCaretLine && character == m_nCaretChar) {
        return;
    }
    // In line selection the block grows only if the caret reached the line's end.
    // ExtendBlockToCaret must precede the redraw, as it stores the old block for the comparison.
    if (m_bLineSelect == 0 || MoveCaretToLineEnd(m_nCaretLine) != 0) {
        ExtendBlockToCaret();
        RedrawBlockLines();
        UpdateCaret();
    }
}

void CMainView::OnTimer(TimerId id) {
    if (id == kGestureTimer) {
        AutoScrollStep();
        return;
    }
    if (!HasCapture() || m_bMouseSelecting != 1) {
        return;
    }
    const Point cursor = m_lastMouse;
    const Rect client = GetClientRect();
    // 0xFF marks an axis that needs no scrolling. The right and bottom edges already count as
    // outside.
    const unsigned h = cursor.x >= client.right ? SB_LINERIGHT : cursor.x < client.left ? SB_LINELEFT : 0xFF;
    const unsigned v = cursor.y >= client.bottom ? SB_LINEDOWN : cursor.y < client.top ? SB_LINEUP : 0xFF;
    if (h != 0xFF || v != 0xFF) {
        // The scroll moves the caret to the text under its old place; the selection compares with where the
        // caret stood before, so that the block follows it.
        const int line = m_nCaretLine;
        const int character = m_nCaretChar;
        // The horizontal code goes in the low byte and the vertical one in the next: a mouse below
        // the window and within its width gives 0xFF | (1 << 8) = 0x1FF.
        OnScroll(h | (v << 8), 0, true);
        m_lastMouse = cursor;
        // Tested again, because the selection may have ended during the scroll.
        if (HasCapture() && m_bMouseSelecting == 1) {
            SelectToPoint(cursor, line, character);
        }
    }
}

void CMainView::OnLButtonUp(unsigned keys, Point p) {
    if (m_gesture != nullptr) {
        EndGesture(GestureEnd::Release, p, keys);
        return;
    }
    // The release leaves the block as the last move made it; a click without movement has created
    // none.
    if (HasCapture()) {
        ReleaseCapture();
    }
    m_bMouseSelecting = 0;
}

void CMainView::OnCaptureChanged() {
    if (m_gesture != nullptr) {
        // A capture change brings no point of its own, so the gesture ends at the last known mouse
        // position.
        EndGesture(GestureEnd::CaptureLost, m_lastMouse, 0);
        return;
    }
    m_bMouseSelecting = 0;
}
