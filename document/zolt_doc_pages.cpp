// Page records and page geometry: which page holds a line, where a line stands on its page, which character
// a column falls on, and where body, header and footer of a page lie on the paper (0.1 mm).

#include <algorithm>

#include "document/page_view_listener.h"
#include "document/zolt_doc.h"
#include "formatter/line_formatter.h"
#include "formatter/state_records.h"
#include "textlib/char_class.h"
#include "textlib/units.h"

namespace {

// Gathers the fields that the fold tests need, so each geometry method asks the same question of
// the same values.
FoldSettings FoldOf(const PageSettings& settings) {
    return {settings.folding, settings.foldKind, settings.width, settings.height};
}

}  // namespace

void CZOLTDoc::AddPageRecord(int firstLine, const PrintState* state) {
    PageRecord record;
    record.firstLine = firstLine;
    // The size is still the index of the new page, so a start state is kept for page 0 and then
    // for each kPageStateStep-th page. The test must stay ahead of the push_back.
    if (m_pages.size() % kPageStateStep == 0) {
        m_pageStartStates.push_back(state != nullptr ? *state : PrintState());
    }
    // The two ends are byte offsets into States(). If the last page ended at 40 and 52 bytes are
    // held now, the new page covers 40 to 52.
    record.recordsStart = m_pages.empty() ? 0 : m_pages.back().recordsEnd;
    record.recordsEnd = States().Size();
    m_pages.push_back(std::move(record));
    ++m_nPageCount;
    if (state != nullptr) {
        NotifyPageAdded();
    }
}

void CZOLTDoc::NotifyPageAdded() {
    for (CDocumentView* view : GetViews()) {
        if (auto* pageView = dynamic_cast<PageViewListener*>(view)) {
            if (pageView->IsShownWithArea()) {
                pageView->OnPaginationProgress();
            }
            // Only the first listening view is considered; when it is not shown, no later view is
            // told instead.
            return;
        }
    }
}

void CZOLTDoc::UpdatePageValues(int page) {
    PageValues::Values values = PageValues::DefaultValues();
    const int lastLine = GetPageLastLine(page);
    for (int type = 1; type <= kPageValueCount; ++type) {
        // Types count from 1 and the array from 0. Searching back from the page's last line lets a
        // setting made on this page count, and lets an older one carry on until replaced; a type
        // with no node keeps its default.
        if (const LineSettingNode* node = m_settingNodes.LatestAtOrBefore(type, lastLine)) {
            values[static_cast<std::size_t>(type - 1)] = node->value;
        }
    }
    const PageValues* before = page > 0 ? &m_pages[static_cast<std::size_t>(page - 1)].pageValues : nullptr;
    m_pages[static_cast<std::size_t>(page)].pageValues.Assign(values, before);
}

int CZOLTDoc::GetPageLastLine(int page) const {
    // The recorded last line may lie beyond what is laid out: a record of 500 with a layout ending
    // at 120 gives 120.
    return std::min(m_pages[static_cast<std::size_t>(page)].lastLine, m_layout.UpperBound());
}

int CZOLTDoc::FindPageOfLine(int line) {
    int first = 0;
    int last = 0;
    return GetPageLineRange(line, first, last);
}

// Paginates as far as the line before looking it up. A negative result means no page holds the
// line, yet first and last are still filled, so callers must test the result. At least one page
// must exist.
int CZOLTDoc::GetPageLineRange(int line, int& first, int& last) {
    Paginate(line, false);
    int page = FindLaidOutPage(line);
    // Without a page the values are those of the last page, the last one a walk from the first would test.
    const int shown = page >= 0 ? page : m_nPageCount - 1;
    first = m_pages[static_cast<std::size_t>(shown)].firstLine;
    last = GetPageLastLine(shown);
    return page;
}

// Lines of height 0 are skipped from the end of the page backwards; -1 means that the page has no
// visible line.
int CZOLTDoc::GetLastVisibleLine(int page) const {
    const int first = m_pages[static_cast<std::size_t>(page)].firstLine;
    for (int line = GetPageLastLine(page); line >= first; --line) {
        if (m_layout.Height(line) != 0) {
            return line;
        }
    }
    return -1;
}

// Lines behind the end of the text have no layout of their own, so they borrow height and spacing
// from the page's last visible line.
CZOLTDoc::ImaginedLine CZOLTDoc::GetImaginedLine(int page) const {
    // A page without a visible line imagines lines of no height.
    const int visible = GetLastVisibleLine(page);
    if (visible < 0) {
        return {};
    }
    return {m_layout.Height(visible), m_layout.Spacing(visible)};
}

// A page followed by more text ends at its own last line. On the last page imagined lines are
// added below the text until the next one no longer fits, so the result can exceed the last text
// line.
int CZOLTDoc::GetLastLineFittingPage(int page) const {
    const int pageLast = GetPageLastLine(page);
    const int textLast = m_lines.GetUpperBound();
    if (pageLast < textLast) {
        return pageLast;
    }
    const ImaginedLine imagined = GetImaginedLine(page);
    const int height = GetPrintableSize().cy;
    std::int32_t y = 0;
    for (int k = m_pages[static_cast<std::size_t>(page)].firstLine;; ++k) {
        if (k <= textLast) {
            AddLineAdvance(y, m_layout.Height(k), m_layout.Spacing(k));
            continue;
        }
        // Heights add up in 1/600 inch while the page is in 0.1 mm. With 254 printable and y at
        // 550, a line of 100 ends at 650, about 275, and is refused. Spacing below the line is not
        // tested.
        if (Inch600ToTenthMM(y + imagined.height) > height) {
            return k - 1;
        }
        const std::int32_t before = y;
        AddLineAdvance(y, imagined.height, imagined.spacing);
        // An imagined line that adds nothing would never fill the page, so the loop has to stop
        // here.
        if (y == before) {
            return k - 1;
        }
    }
}

int CZOLTDoc::GetLastSheetIndex() const {
    if (IsSpanFold(FoldOf(m_pageSettings))) {
        // Two pages share a sheet, and an odd last page takes one alone: 5 pages give index 2. No
        // pages give -1.
        return (m_nPageCount + 1) / 2 - 1;
    }
    return m_nPageCount - 1;
}

// Sets the measurer up for one line by replaying the page from its start state, and reports the
// page and the line's top in 1/600 inch. On a result of 0, page and y are left unchanged.
int CZOLTDoc::PrepareLineLayout(LineMeasurer& measurer, int line, int& page, int& y) {
    Paginate(line, false);
    const std::int32_t width = GetPrintableWidth600();
    const auto behind =
        std::upper_bound(m_pages.begin(), m_pages.end(), line,
                         [](int l, const PageRecord& record) { return l < record.firstLine; });
    if (line < 0 || behind == m_pages.begin()) {
        return 0;
    }
    const int p = static_cast<int>(behind - m_pages.begin()) - 1;
    if (line > GetLastLineFittingPage(p)) {
        return 0;
    }
    const PageRecord& record = m_pages[static_cast<std::size_t>(p)];
    const int pageLast = GetPageLastLine(p);
    const ImaginedLine imagined = GetImaginedLine(p);
    const int height = GetPrintableSize().cy;
    // Kept in a member because the request holds only a pointer to it, and the state must outlive
    // this call for the measurer.
    m_preparedState = PageStartState(p);
    const std::span<const std::uint8_t> bytes = States().Bytes();
    // The start is limited to the size because a subspan beginning past the end is undefined.
    std::span<const std::uint8_t> records =
        bytes.subspan(std::min<std::size_t>(record.recordsStart, bytes.size()));
    std::int32_t top = 0;
    for (int k = record.firstLine; k < line; ++k) {
        if (k > pageLast) {
            if (Inch600ToTenthMM(top + imagined.height) > height) {
                return 0;
            }
            AddLineAdvance(top, imagined.height, imagined.spacing);
        } else {
            // Each line above adds its advance and applies its record, so the state on leaving the
            // loop is the one in force where the requested line begins.
            AddLineAdvance(top, m_layout.Height(k), m_layout.Spacing(k));
            ApplyLaidOutRecord(m_layout, k, m_preparedState, records);
        }
    }

    // Stands in for a line behind the text: just the kind byte, with no characters. It is static
    // so that the view in the request stays valid after the return.
    static constexpr char kEmptyHardLine[] = {static_cast<char>(LINE_HARD)};
    LineRequest request;
    request.line = line;
    request.settingNodes = &m_settingNodes;
    request.attrNodes = &m_attrNodes;
    request.state = &m_preparedState;
    request.width = width;
    if (line > m_lines.GetUpperBound()) {
        request.text = std::string_view(kEmptyHardLine, 1);
        request.paragraphHead = true;
        request.justifyWidth = width;
    } else {
        request.text = m_lines.GetAt(line);
        request.paragraphHead = IsClosingLineMarked(line) != 0;
        const std::int32_t paragraphWidth = line > 0 ? m_layout.ParagraphWidthAtOrBefore(line - 1) : 0;
        request.justifyWidth = request.paragraphHead ? width : paragraphWidth;
        request.carriedWidth = request.paragraphHead ? paragraphWidth : 0;
    }
    measurer.SetLine(request);
    page = p;
    y = top;
    return 1;
}

namespace {

// The index of the character a byte column falls on, for a line's text (behind its kind byte) and the byte
// offsets of its placed characters.
template <typename OffsetOf>
int CharIndexOfColumn(std::string_view text, int charCount, OffsetOf offsetOf, int column) {
    // Behind the text each column counts as one character. Two double-byte characters fill columns
    // 0 to 3, so column 6 gives 1 + 6 - 3 = 4. An empty text gives 0 for column 0.
    const int lastChar = charCount - 1;
    const int lastColumn = static_cast<int>(text.size()) - 1;
    if (column > lastColumn) {
        return lastChar + column - lastColumn;
    }
    for (int i = 0; i <= lastChar; ++i) {
        const int offset = offsetOf(i);
        // Also catches a column on bytes that have no placed character; it then falls on the next
        // placed one.
        if (offset >= column) {
            return i;
        }
        // A column on the second byte of a double-byte character belongs to that character. The
        // test for a negative offset protects the text access when column is 0.
        if (offset == column - 1 && offset >= 0 && static_cast<std::size_t>(offset) + 1 < text.size() &&
            IsLeadByte(static_cast<unsigned char>(text[static_cast<std::size_t>(offset)]))) {
            return i;
        }
    }
    return lastChar + 1;
}

}  // namespace

int CZOLTDoc::ColumnToCharIndex(const LineMeasurer& measurer, int column) const {
    if (measurer.Line() > m_lines.GetUpperBound()) {
        return column;
    }
    const std::string_view whole = measurer.Text();
    // Character offsets count from behind the kind byte, so it is cut off first. An empty text is
    // passed through because substr(1) would throw on it.
    const std::string_view text = whole.empty() ? whole : whole.substr(1);
    return CharIndexOfColumn(text, measurer.CharCount(), [&](int i) { return measurer.CharOffset(i); }, column);
}

int CZOLTDoc::ColumnToCharIndex(const CLineFormatter& formatter, int column) const {
    if (formatter.Line() > m_lines.GetUpperBound()) {
        return column;
    }
    const std::vector<PlacedChar>& chars = formatter.Chars();
    // LineText is passed uncut, unlike the measurer's Text, which still begins with the kind byte.
    return CharIndexOfColumn(formatter.LineText(), static_cast<int>(chars.size()),
                             [&](int i) { return chars[static_cast<std::size_t>(i)].offset; }, column);
}

bool CZOLTDoc::IsDoubleByteAt(std::string_view text, int offset) {
    // A lead byte at the very end of the text has no partner and counts as a single byte.
    return offset >= 0 && static_cast<std::size_t>(offset) + 1 < text.size() &&
           IsLeadByte(static_cast<unsigned char>(text[static_cast<std::size_t>(offset)]));
}

// Turns a byte column into a display column in which a double-byte character takes two places and
// bytes without a placed character take none. One single and two double-byte characters before the
// column give index 3 and result 5. It returns 0 when the line cannot be prepared.
int CZOLTDoc::GetLayoutColumn(int line, int column) {
    const std::unique_ptr<LineMeasurer> measurer = MakeLineMeasurer();
    int page = 0;
    int y = 0;
    if (!measurer || !PrepareLineLayout(*measurer, line, page, y)) {
        return 0;
    }
    const int index = ColumnToCharIndex(*measurer, column);
    if (line > m_lines.GetUpperBound()) {
        return index;
    }
    const std::string_view whole = measurer->Text();
    const std::string_view text = whole.empty() ? whole : whole.substr(1);
    int result = index;
    for (int i = 0; i < std::min(index, measurer->CharCount()); ++i) {
        if (IsDoubleByteAt(text, measurer->CharOffset(i))) {
            ++result;
        }
    }
    return result;
}

// ---- Page geometry

Size CZOLTDoc::GetPrintableSize() const {
    const PageSettings& s = m_pageSettings;
    const FoldSettings fold = FoldOf(s);
    int w = s.width;
    int h = s.height;
    // A split fold halves the paper first, so each half has its own margins; a span fold takes the
    // margins once and then divides the rest around the gap. Width 4200 with side margins of 200
    // and no gutter gives 2100 - 400 = 1700 split, or (3800 - 200) / 2 = 1800 spanned with a gap
    // of 200.
    if (IsSplitFold(fold)) {
        w /= 2;
    }
    w -= s.margins[0] + s.margins[2];
    h -= s.margins[1] + s.margins[3];
    if (s.gutterSide != 0) {
        h -= s.gutterWidth;
    } else {
        w -= s.gutterWidth;
    }
    if (IsSpanFold(fold)) {
        w = (w - s.foldGap) / 2;
    }
    return {w, h};
}

Size CZOLTDoc::GetPageViewSize() const {
    const PageSettings& s = m_pageSettings;
    if (m_nViewMode == 0) {
        return {s.width, s.height};
    }
    // The fold plays no part here: the view covers the whole area inside the margins, with both
    // pages of a span fold.
    Size size{s.width - s.margins[0] - s.margins[2], s.height - s.margins[1] - s.margins[3]};
    (s.gutterSide != 0 ? size.cy : size.cx) -= s.gutterWidth;
    return size;
}

Point CZOLTDoc::MarginOffset() const {
    const PageSettings& s = m_pageSettings;
    Point offset{s.margins[0], s.margins[1]};
    (s.gutterSide != 0 ? offset.y : offset.x) += s.gutterWidth;
    return offset;
}

// Outside view mode 0, GetBodyRect counts from the corner of the body area, and this shift brings
// such a rectangle back to paper coordinates. In mode 0 the margins are already included, so
// nothing is added.
void CZOLTDoc::OffsetRectByMargins(Rect& rect) const {
    if (m_nViewMode != 0) {
        const Point offset = MarginOffset();
        rect = rect.Offset(offset.x, offset.y);
    }
}

void CZOLTDoc::OffsetPointByMargins(Point& point) const {
    if (m_nViewMode != 0) {
        const Point offset = MarginOffset();
        point.x += offset.x;
        point.y += offset.y;
    }
}

void CZOLTDoc::GetBodyRect(Rect& out, int page) const {
    const PageSettings& s = m_pageSettings;
    const FoldSettings fold = FoldOf(s);
    const Size body = GetPrintableSize();
    const Point origin = m_nViewMode != 0 ? Point{} : MarginOffset();
    out.left = origin.x;
    out.top = origin.y;
    out.bottom = out.top + body.cy;
    // Pages count from 0, so odd ones lie on the right. With the widths above, a span fold moves
    // left from 200 to 200 + 1800 + 200 = 2200; a split fold gives 1700 + 200 + 200 + 200 = 2300,
    // the middle at 2100 plus the left margin.
    if (page % 2 != 0) {
        if (IsSpanFold(fold)) {
            out.left += body.cx + s.foldGap;
        } else if (IsSplitFold(fold)) {
            out.left =
                body.cx + s.margins[2] + s.margins[0] + out.left + (s.gutterSide == 0 ? s.gutterWidth : 0);
        }
    }
    out.right = out.left + body.cx;
}

// Sets only left and right; the caller adds top and bottom after a true result. On false the
// rectangle stays empty.
bool CZOLTDoc::BandRect(Rect& out, int page, int bandHeight) const {
    const PageSettings& s = m_pageSettings;
    const FoldSettings fold = FoldOf(s);
    out = Rect{};
    // In a span fold the odd page carries the band across the whole sheet, so the even page gets
    // none.
    if (m_nViewMode != 0 || bandHeight == 0 || (IsSpanFold(fold) && page % 2 == 0)) {
        return false;
    }
    const int gutterLeft = s.gutterSide == 0 ? s.gutterWidth : 0;
    out.left = s.margins[0] + gutterLeft;
    if (s.folding != 0 && !IsSpanFold(fold)) {
        const int printableWidth = GetPrintableSize().cx;
        if (page % 2 != 0) {
            out.left = printableWidth + s.margins[2] + s.margins[0] + out.left + gutterLeft;
        }
        out.right = out.left + printableWidth;
    } else {
        out.right = s.width - s.margins[2];
    }
    return true;
}

void CZOLTDoc::GetHeaderRect(Rect& out, int page, int* ruleSpace) const {
    const PageSettings& s = m_pageSettings;
    if (BandRect(out, page, s.headerHeight)) {
        // The distance counts from the top edge of the paper, and a gutter at the top pushes the
        // header further down.
        out.top = s.headerDistance + (s.gutterSide != 0 ? s.gutterWidth : 0);
        out.bottom = out.top + s.headerHeight;
    }
    if (ruleSpace != nullptr) {
        *ruleSpace = out.IsEmpty() ? 0 : std::min(out.Height(), s.headerRule.GetSpace());
    }
}

void CZOLTDoc::GetFooterRect(Rect& out, int page, int* ruleSpace) const {
    const PageSettings& s = m_pageSettings;
    if (BandRect(out, page, s.footerHeight)) {
        // The footer is placed upwards from the paper's bottom edge: height 2970, distance 150 and
        // footer height 100 give bottom 2820 and top 2720.
        out.bottom = s.height - s.footerDistance;
        out.top = out.bottom - s.footerHeight;
    }
    // The rule's space is limited to the band's height and is 0 without a band; callers that do
    // not need it pass null.
    if (ruleSpace != nullptr) {
        *ruleSpace = out.IsEmpty() ? 0 : std::min(out.Height(), s.footerRule.GetSpace());
    }
}
