// Rectangles dragged over the pages as text positions: the line at a height of a page body, the byte column
// nearest to an x on a line, and the Alt-drag rectangle as a rectangle block. Heights and x are 0.1 mm from
// the body's top-left; the drag rectangle stacks the pages' bodies one under the other.

#include <algorithm>

#include "document/zolt_doc.h"
#include "formatter/line_request.h"
#include "textlib/units.h"
#include "views/main_view.h"

namespace {

// The caret index a line can take at most.
constexpr int kMaxColumnIndex = 2009;

}  // namespace

int CMainView::LineAtY(int y, int page) {
    if (page < 0) {
        return -1;
    }
    while (page >= m_doc.PageCount()) {
        const int laid = m_doc.Layout().Size();
        if (laid >= m_doc.Lines().GetSize()) {
            return -1;
        }
        m_doc.Paginate(m_doc.GetPageLastLine(m_doc.PageCount() - 1) + 1, true);
        if (m_doc.Layout().Size() == laid && page >= m_doc.PageCount()) {
            return -1;
        }
    }
    const int first = m_doc.Pages()[static_cast<std::size_t>(page)].firstLine;
    const int last = m_doc.GetLastLineFittingPage(page);
    const int visible = m_doc.GetLastVisibleLine(page);
    const std::int32_t fallbackHeight = visible >= 0 ? m_doc.Layout().Height(visible) : 0;
    const std::int16_t fallbackSpacing = visible >= 0 ? m_doc.Layout().Spacing(visible) : 0;
    std::int32_t sum = 0;
    for (int line = first; line <= last; ++line) {
        const bool laidOut = line < m_doc.Layout().Size();
        const std::int32_t height = laidOut ? m_doc.Layout().Height(line) : fallbackHeight;
        const std::int16_t spacing = laidOut ? m_doc.Layout().Spacing(line) : fallbackSpacing;
        if (Inch600ToTenthMM(sum + height) >= y) {
            return line;
        }
        AddLineAdvance(sum, height, spacing);
    }
    return -1;
}

int CMainView::ColumnAtX(int x, int line, Rect* rect) {
    int page = 0;
    int top = 0;
    const std::unique_ptr<LineMeasurer> measurer = Measure(line, page, top);
    if (!measurer) {
        return -1;
    }
    const std::int32_t target = TenthMMToInch600(x);
    const int d = measurer->CharCount() - 1;
    const std::int32_t font = measurer->FullCellWidth();
    const std::int32_t spacing = measurer->CharSpacing();
    const std::int32_t cell = std::max(font / 2 + spacing, 0);
    auto centre = [&](int i) { return measurer->CharX(i) + measurer->CharWidth(i) / 2; };
    auto pointA = [&](int i) -> std::int32_t {
        if (i <= d) {
            return centre(i);
        }
        return measurer->TextEndX() + (i - d) * cell - font / 4;
    };
    auto pointB = [&](int i) -> std::int32_t {
        if (i < d) {
            return centre(i + 1);
        }
        if (i == d) {
            return measurer->CharX(d) + measurer->CharWidth(d) + std::max(-font / 2, spacing) + font / 4;
        }
        return pointA(i) + cell;
    };
    int index = 0;
    for (int i = 0;; ++i) {
        if (i >= kMaxColumnIndex) {
            index = kMaxColumnIndex;
            break;
        }
        const std::int32_t a = pointA(i);
        if (a >= target) {
            index = i;
            break;
        }
        const std::int32_t b = pointB(i);
        if (target < b) {
            index = b - target < target - a ? i + 1 : i;
            break;
        }
    }
    index = std::min({index, kMaxColumnIndex, GetLastCaretIndex(*measurer)});
    Rect caret;
    int column = 0;
    if (GetCharCaretRect(*measurer, line, index, top, caret, column) == 0) {
        return -1;
    }
    if (rect != nullptr) {
        RectInch600ToTenthMM(caret);
        *rect = caret;
    }
    return column;
}

int CMainView::DragRectToBlock(int& startLine, int& startColumn, int& lineCount, int& endColumn) {
    const Rect r = m_rcDrag.Normalized();
    const int pageHeight = m_doc.GetPrintableSize().cy;
    if (r.IsEmpty() || pageHeight <= 0) {
        return 0;
    }
    const int topPage = r.top / pageHeight;
    const int y1 = r.top % pageHeight;
    const int bottomPage = r.bottom / pageHeight;
    const int y2 = r.bottom % pageHeight;
    const int line = LineAtY(y1, topPage);
    startLine = line;
    startColumn = line >= 0 ? ColumnAtX(r.left, line, nullptr) : -1;
    endColumn = line >= 0 ? ColumnAtX(r.right, line, nullptr) : -1;
    if (line < 0 || startColumn < 0 || endColumn < 0) {
        return 0;
    }
    // The bottom line first: it lays the bottom page out.
    const int bottomLine = LineAtY(y2, bottomPage);
    if (bottomLine < 0) {
        return 0;
    }
    int first = m_doc.Pages()[static_cast<std::size_t>(bottomPage)].firstLine;
    if (first >= m_doc.Layout().Size()) {
        first = m_doc.GetLastVisibleLine(bottomPage);
    }
    // A bottom edge in the upper half of the page's first line does not reach into it.
    if (first < 0 || y2 < Inch600ToTenthMM(m_doc.Layout().Height(first)) / 2) {
        return 0;
    }
    lineCount = bottomLine - line + 1;
    return 1;
}
