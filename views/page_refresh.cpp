// The page window's side of keeping layout, picture and caret in step with the text: the changed lines are
// laid out again in place when their layout stays as it was, otherwise the layout is cut back and
// pagination catches up in the foreground or at idle time; only what changed is repainted, and the caret
// is placed once the layout reaches its line.

#include <algorithm>
#include <climits>
#include <vector>

#include "document/zolt_doc.h"
#include "formatter/state_records.h"
#include "textlib/settings_records.h"
#include "textlib/units.h"
#include "views/main_view.h"
#include "views/zolt_view.h"

void CMainView::RefreshLines(int line, int column) {
    RelayoutChangedLines(line == INT_MAX ? m_nCaretLine : line, column == INT_MAX ? m_nCaretColumn : column);
}

// Finishes in the foreground what RefreshLines leaves for idle time. The layout step comes first
// because the caret can be placed only on lines that are laid out.
void CMainView::RefreshLinesAndFollow(int line, int column) {
    RelayoutChangedLines(line, column);
    if (m_nRefreshFlags & REFRESH_LAYOUT) {
        LayoutStep(1);
    }
    if (m_nRefreshFlags & REFRESH_CARET) {
        CaretStep(1);
    }
}

void CMainView::FollowTextView(int line, int column) {
    if (IsTextViewFocused()) {
        RefreshLines(line, column);
    }
}

void CMainView::TakeTextChanges(int line, int column) {
    RefreshLines(line, column);
}

int CMainView::IsTextViewFocused() const {
    for (CDocumentView* view : m_doc.GetViews()) {
        if (auto* text = dynamic_cast<CZOLTView*>(view); text != nullptr && text->HasFocus()) {
            return 1;
        }
    }
    return 0;
}

void CMainView::PaginateTo(int line) {
    m_doc.Paginate(line, false);
}

int CMainView::FindPageAtOrBefore(int line) const {
    const auto behind = std::upper_bound(m_doc.Pages().begin(), m_doc.Pages().end(), line,
                                         [](int l, const PageRecord& page) { return l < page.firstLine; });
    return static_cast<int>(behind - m_doc.Pages().begin()) - 1;
}

// Notes where the caret must go, then settles the changed lines: in place if possible, else by
// cutting the layout back to the first changed line. The flags left set tell LayoutStep and
// CaretStep what is still to do; the caret is due even when no text changed.
void CMainView::RelayoutChangedLines(int line, int column) {
    m_nPendingLine = line;
    m_nPendingColumn = column;
    m_nRefreshFlags |= REFRESH_CARET;
    const CLineArray& lines = m_doc.Lines();
    const std::uint32_t changes = lines.GetChangeFlags();
    if (changes == 0) {
        return;
    }
    m_nPageCountAtCut = m_doc.PageCount();
    const int first = std::max(0, lines.GetFirstChanged());
    const int last = lines.GetLastChanged();
    bool quick = false;
    if (m_nRefreshFlags & REFRESH_LAYOUT) {
        // An earlier relayout is still pending: the smaller of the two lines covers both changes,
        // and quick stays false, as the layout behind that line is not complete.
        m_nRelayoutLine = std::min(m_nRelayoutLine, first);
    } else {
        m_nRelayoutLine = first;
        quick = (changes & CLineArray::kLinesChanged) == 0;
    }
    m_doc.ResetChangeRange();
    m_nRefreshFlags |= REFRESH_LAYOUT;
    const int n = m_doc.Layout().UpperBound();
    // In place needs a short span of lines that are all laid out already, and a first line that
    // keeps its role as the closing line of a paragraph or not.
    if (quick && last <= n && last - first <= kMaxInPlaceLines &&
        m_doc.IsClosingLineMarked(first) == m_doc.IsParagraphClosingLine(first)) {
        if (RelayoutInPlace(last)) {
            m_nRefreshFlags &= ~REFRESH_LAYOUT;
            return;
        }
    }
    m_doc.CutBackLayout(m_nRelayoutLine);
    // With the shown pages still complete after the cut there is nothing to repaint, and the rest
    // of the layout is filled in at idle time.
    if (AreVisiblePagesLaidOut()) {
        m_nRefreshFlags &= ~REFRESH_LAYOUT;
    }
}

bool CMainView::RelayoutInPlace(int last) {
    return m_doc.RelayoutInPlace(m_nRelayoutLine, last, [this](int line) {
        ++m_nInPlaceLines;
        InvalidateLine(line);
    });
}

void CMainView::LayoutStep(int foreground) {
    if (!(m_nRefreshFlags & REFRESH_LAYOUT)) {
        return;
    }
    if (foreground != 0) {
        PaginateTo(m_nRelayoutLine);
        while (AreVisiblePagesLaidOut() == 0) {
            const int before = m_doc.Layout().Size();
            PaginateTo(m_doc.GetPageLastLine(m_doc.PageCount() - 1) + 1);
            // No growth means that pagination cannot get further now; without this exit the loop
            // would never end.
            if (m_doc.Layout().Size() == before) {
                break;
            }
        }
    } else {
        PaginateTo(-1);
    }
    if (m_doc.Layout().Size() >= m_doc.Lines().GetSize()) {
        UpdateFrameScrollRanges(false);
    }
    if (AreVisiblePagesLaidOut() == 0) {
        return;
    }
    if (!GetClientRect().IsEmpty()) {
        InvalidateAfterLayout();
    }
    m_nRefreshFlags &= ~REFRESH_LAYOUT;
}

void CMainView::InvalidateAfterLayout() {
    Rect line;
    int page = 0;
    int placementTop = 0;
    int headerTop = INT_MAX;
    int headerHeight = 0;
    const Rect client = GetClientRect();
    if (m_doc.PageCount() != m_nPageCountAtCut ||
        GetLineWindowRect(m_nRelayoutLine, line, page, placementTop, headerTop, headerHeight) == 0) {
        Invalidate(false);
        return;
    }
    // An even page is the first of its slot, and its text runs on at the top of the facing page,
    // above line.top, so the area has to start at the top of the placement.
    if (FoldsPages() && page % 2 == 0) {
        InvalidateRect({client.left, placementTop, client.right, client.bottom}, false);
        return;
    }
    if (headerTop != INT_MAX) {
        InvalidateRect({client.left, headerTop, client.right, headerTop + headerHeight}, false);
        // The strip is painted at once, so it is not joined with the area below into one larger
        // paint.
        UpdateWindow();
    }
    if (line.top < client.bottom) {
        InvalidateRect({client.left, line.top, client.right, client.bottom}, false);
    }
}

void CMainView::CaretStep(int foreground) {
    if (!(m_nRefreshFlags & REFRESH_CARET)) {
        return;
    }
    PaginateTo(foreground != 0 ? m_nPendingLine : -1);
    const bool all = m_doc.Layout().Size() >= m_doc.Lines().GetSize();
    // If the layout has not reached the line yet, the flag stays set and a later call tries again.
    if (all || IsLayoutAtPendingLine() != 0) {
        UpdateFrameScrollRanges(false);
        PlaceCaret(m_nPendingLine, m_nPendingColumn);
        m_nRefreshFlags &= ~REFRESH_CARET;
    }
    if (all) {
        UpdateFrameScrollRanges(false);
    }
}

// Does one portion per call, layout before caret, and returns true while there is both progress
// and work left. Without the test for progress a stuck layout would keep the idle loop busy.
bool CMainView::OnIdleUpdate() {
    if (m_doc.IsLoading() != 0) {
        return false;
    }
    const int laidOut = m_doc.Layout().Size();
    const int flags = m_nRefreshFlags;
    if (m_nRefreshFlags == 0) {
        PaginateTo(-1);
    } else if (m_nRefreshFlags & REFRESH_LAYOUT) {
        LayoutStep(0);
    } else {
        CaretStep(0);
    }
    // More idle work waits while pagination or a refresh step still moves on.
    const bool moved = m_doc.Layout().Size() != laidOut || m_nRefreshFlags != flags;
    return moved && (m_nRefreshFlags != 0 || m_doc.Layout().Size() < m_doc.Lines().GetSize());
}

void CMainView::OnPaginationProgress() {
    // While a relayout is pending LayoutStep sees to the repainting.
    if (m_nRefreshFlags & REFRESH_LAYOUT) {
        return;
    }
    UpdateFrameScrollRanges(false);
    UpdatePagePlacement();
    const int lastPage = m_doc.PageCount() - 1;
    const PagePlacement* placement = FindPlacement(lastPage);
    if (placement == nullptr) {
        return;
    }
    const Rect client = GetClientRect();
    if (FoldsPages() && lastPage % 2 != 0) {
        // The even page beside it is left out of the repaint; one pixel more on both sides takes
        // in the frame drawn around the body.
        Rect body = BodyWindowRect(lastPage, *placement);
        InvalidateRect({body.left - 1, placement->window.top, body.right + 1, placement->window.bottom},
                       false);
        return;
    }
    const int gap = m_doc.ViewMode() == 0 ? theSystemSettings().m_nPageGap : 0;
    InvalidateRect({client.left, placement->window.top - gap, client.right, client.bottom}, false);
}

int CMainView::AreVisiblePagesLaidOut() {
    if (m_doc.Layout().Size() >= m_doc.Lines().GetSize()) {
        return 1;
    }
    int first = 0;
    int last = 0;
    GetVisiblePageRange(first, last, 0);
    // The last page shown must be closed: an open page may still grow into the window.
    return last < m_doc.PageCount() && !m_doc.Pages()[static_cast<std::size_t>(last)].IsOpen() ? 1 : 0;
}

int CMainView::IsLayoutAtPendingLine() const {
    return m_doc.Layout().Size() >= m_doc.Lines().GetSize() || m_doc.Layout().UpperBound() >= m_nPendingLine
               ? 1
               : 0;
}

void CMainView::PlaceCaret(int line, int column) {
    line = std::max(line, 0);
    for (;;) {
        PaginateTo(line);
        // A line of height 0 takes no room on the page and cannot show the caret, so the caret
        // goes down to the next line that has a height.
        if (line < m_doc.Lines().GetSize() && line < m_doc.Layout().Size() &&
            m_doc.Layout().Height(line) == 0) {
            ++line;
            continue;
        }
        break;
    }
    // A line beyond the last page's text is brought back to one that fits. From here on a failing
    // lookup returns with the caret left where it was.
    line = std::min(line, m_doc.GetLastLineFittingPage(m_doc.PageCount() - 1));
    int page = 0;
    int top = 0;
    const std::unique_ptr<LineMeasurer> measurer = Measure(line, page, top);
    if (!measurer) {
        return;
    }
    int character = m_doc.ColumnToCharIndex(*measurer, column);
    if (character == -1) {
        return;
    }
    character = std::min(character, GetLastCaretIndex(*measurer));
    Rect rect;
    int byteColumn = 0;
    if (GetCharCaretRect(*measurer, line, character, top, rect, byteColumn) == 0) {
        return;
    }
    TakeCaret(rect, page, line, character, byteColumn);
    UpdateCaret();
}
