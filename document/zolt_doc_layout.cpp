// Line layout and pagination: laying lines out page by page, replaying their state records, and cutting the
// layout back after an edit.

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdint>
#include <iterator>
#include <optional>
#include <vector>

#include "document/formatter_line_measurer.h"
#include "document/status_bar_service.h"
#include "document/zolt_doc.h"
#include "formatter/state_records.h"
#include "platform/api/application.h"
#include "platform/api/heap_release.h"
#include "textlib/char_class.h"
#include "textlib/units.h"

namespace {

// One flag for all documents: a paint or status update during pagination must not start another.
bool thePaginating = false;

// Holds the flag for as long as it lives, so each way out of Paginate clears it. It does not test
// the flag itself: Paginate must do that first, because a second guard would clear the flag while
// the first run was still going. Copying is barred for the same reason.
class PaginationGuard {
public:
    PaginationGuard() { thePaginating = true; }
    ~PaginationGuard() { thePaginating = false; }
    PaginationGuard(const PaginationGuard&) = delete;
    PaginationGuard& operator=(const PaginationGuard&) = delete;
};

constexpr std::string_view kUpdatingText =
    "\xD5\xFD\xD4\xDA\xB8\xFC\xD0\xC2\xCF\xE0\xB9\xD8\xCA\xFD\xBE\xDD,\xC7\xEB\xC9\xD4\xBA\xF2...";
constexpr std::string_view kBoxLayoutText =
    "^5\xD5\xFD\xD4\xDA\xBC\xC6\xCB\xE3\xCE\xC4\xB1\xBE\xBF\xF2\xCF\xE0\xB9\xD8\xCA\xFD\xBE\xDD,"
    "\xC7\xEB\xC9\xD4\xBA\xF2...";
constexpr std::chrono::milliseconds kProgressDelay{500};

// The kind nibble of a stored line; 0 for a line without a kind byte.
int KindNibble(std::string_view line) {
    // The cast keeps a byte above 0x7F from turning negative. Only the low four bits count, so a
    // first byte of 0x2D gives 13.
    return line.empty() ? 0 : static_cast<unsigned char>(line[0]) & 0x0F;
}

std::uint16_t ClampHeight(std::int32_t height) {
    // The layout keeps heights in 16 bits: 70000 is stored as 65535 and -5 as 0. A comparison with
    // a stored height has to clamp the new one in the same way, as RelayoutInPlace does.
    return static_cast<std::uint16_t>(std::clamp<std::int32_t>(height, 0, 0xFFFF));
}

// One line laid out as pagination lays it out, before it is stored.
struct MeasuredLine {
    // A span owns no bytes, so RelayoutInPlace copies the record before working on it.
    std::span<const std::uint8_t> record;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int16_t spacing = 0;
    std::uint16_t flags = 0;
};

// Fills the request for the line (its text, whether it heads a paragraph, the widths it is justified to) and
// lays it out; a heading line with a height carries its width to the lines behind it.
MeasuredLine MeasureLine(LineMeasurer& measurer, LineRequest& request, const CLineArray& lines, int line,
                         std::int32_t& paragraphWidth) {
    // The head is laid out to the full width, and the lines behind it are justified to the width
    // the last head came out with.
    const bool first = IsParagraphHeadLine(lines, line) != 0;
    request.line = line;
    request.text = lines.GetAt(line);
    request.paragraphHead = first;
    request.justifyWidth = first ? request.width : paragraphWidth;
    request.carriedWidth = first ? paragraphWidth : 0;
    measurer.SetLine(request);
    MeasuredLine measured;
    measured.record = measurer.BuildStateRecord();
    measured.width = measurer.LineWidth();
    measured.height = measurer.LineHeight();
    measured.spacing = measured.height != 0 ? measurer.LineSpacing() : std::int16_t{0};
    measured.flags = measurer.PageBreak() ? LAYOUT_PAGE_BREAK : 0;
    // Only a record that is more than the plain compact one is worth storing. This flag later
    // tells the replay whether the line has a record in the block.
    if (!IsPlainCompactRecord(measured.record)) {
        measured.flags |= LAYOUT_STATE_CHANGE;
    }
    // A head without height is not marked and leaves the carried width alone, so the lines behind
    // it still use the width of an earlier head.
    if (first && measured.height != 0) {
        measured.flags |= LAYOUT_PARAGRAPH_HEAD;
        paragraphWidth = measured.width;
    }
    return measured;
}

// Appends the line to the layout and, when it changes the state, its record to the block; the request's
// state moves behind the line.
void StoreLaidOutLine(LineMeasurer& measurer, const MeasuredLine& measured, LineLayout& layout,
                      StateRecordBlock block) {
    layout.Append(measured.width, ClampHeight(measured.height), measured.spacing, measured.flags);
    // Flag and record go together: replaying takes a record off the block for each flagged line,
    // so one without the other would shift every later record onto the wrong line.
    if ((measured.flags & LAYOUT_STATE_CHANGE) != 0) {
        block.Append(measured.record);
    }
    // Moves the PrintState the request points to, so the next line starts where this one ended.
    measurer.CopyStateOut();
}

// Whether lines of a total length (1/600 inch) overflow a printable height (0.1 mm), as
// printableHeight < Inch600ToTenthMM(length) tells, with the conversion done once: the conversion never
// falls as the length grows, so for a height of 0 or more a length overflows from the least one that does.
class PageOverflow {
public:
    // Finds the threshold by halving, so that each line then costs one comparison. With a height
    // of 2540, a length of 6000 converts to exactly 2540 and still fits; the threshold lies just
    // above it.
    explicit PageOverflow(int printableHeight) : m_height(printableHeight) {
        if (m_height < 0) {
            return;
        }
        std::int64_t low = 0;  // does not overflow
        // One more than any 32-bit length, hence the 64-bit type. If the search ends here, no
        // length overflows. The middle stays below it, so the cast to int holds.
        std::int64_t high = std::int64_t{INT32_MAX} + 1;
        while (high - low > 1) {
            const std::int64_t middle = low + (high - low) / 2;
            if (m_height < Inch600ToTenthMM(static_cast<int>(middle))) {
                high = middle;
            } else {
                low = middle;
            }
        }
        m_least = high;
    }
    bool operator()(std::int32_t length) const {
        // The search assumes that length 0 fits, which a negative height breaks, so that case
        // converts each length directly.
        return m_height >= 0 ? length >= m_least : m_height < Inch600ToTenthMM(length);
    }

private:
    int m_height;
    std::int64_t m_least = 0;
};

// The page holding the line among the page records, or the last before it; -1 before the first.
// Hands the lines a layout run measured back to the line array as read through (DoneReadingLines): every
// few thousand lines, and when the run ends, however it ends.
class LinesReadThrough {
public:
    // Starts behind the lines already laid out, so a run hands back only lines it measured itself.
    LinesReadThrough(CLineArray& lines, const LineLayout& layout)
        : m_lines(lines), m_layout(layout), m_from(layout.UpperBound() + 1) {}
    // The layout is held by reference, so its end is read when the run is over. A run that laid
    // out nothing new since the last hand-back returns nothing.
    ~LinesReadThrough() {
        if (m_layout.UpperBound() >= m_from) {
            m_lines.DoneReadingLines(m_from, m_layout.UpperBound());
        }
    }
    LinesReadThrough(const LinesReadThrough&) = delete;
    LinesReadThrough& operator=(const LinesReadThrough&) = delete;

    // After the line was laid out.
    void LaidOut(int line) {
        if (line - m_from >= kStep) {
            m_lines.DoneReadingLines(m_from, line);
            m_from = line + 1;
        }
    }

private:
    static constexpr int kStep = 4096;
    CLineArray& m_lines;
    const LineLayout& m_layout;
    int m_from;
};

int PageAtOrBefore(const std::vector<PageRecord>& pages, int line) {
    const auto behind = std::upper_bound(pages.begin(), pages.end(), line,
                                         [](int l, const PageRecord& page) { return l < page.firstLine; });
    return static_cast<int>(behind - pages.begin()) - 1;
}

}  // namespace

// A head is a soft line with visible text that is the first line or follows a hard one. A
// paragraph that fits on one hard line therefore has no head. Lines out of range give 0.
int IsParagraphHeadLine(const CLineArray& lines, int line) {
    if (line < 0 || line > lines.GetUpperBound()) {
        return 0;
    }
    const std::string_view whole = lines.GetAt(line);
    if (KindNibble(whole) != LINE_SOFT) {
        return 0;
    }
    const std::string_view text = whole.substr(1);
    // This is also true for a line with no text behind its kind byte, so such a line is no head.
    if (std::all_of(text.begin(), text.end(),
                    [](char c) { return IsBlank(static_cast<unsigned char>(c)); })) {
        return 0;
    }
    return line == 0 || KindNibble(lines.GetAt(line - 1)) == LINE_HARD ? 1 : 0;
}

// Judges the text as it is now, whereas IsClosingLineMarked reads what the layout recorded.
// RelayoutInPlace compares the two to notice that a paragraph's start has moved.
int CZOLTDoc::IsParagraphClosingLine(int line) const {
    return IsParagraphHeadLine(m_lines, line);
}

// Lines not laid out yet give 0, which cannot be told from lines laid out without the mark.
int CZOLTDoc::IsClosingLineMarked(int line) const {
    return line >= 0 && line < m_layout.Size() && (m_layout.Flags(line) & LAYOUT_PARAGRAPH_HEAD) ? 1 : 0;
}

// Takes one record off the front of the span, which is passed by reference, so the caller's span
// then begins at the next record.
void CZOLTDoc::ApplyStateRecords(PrintState& state, std::span<const std::uint8_t>& records) {
    ApplyCompactRecord(state, records);
}

void CZOLTDoc::ApplyLineRecords(std::span<const std::uint8_t> records, int column,
                                ExtendedPrintState& state) {
    ::ApplyLineRecords(records, column, state);
}

void CZOLTDoc::SetLineMeasurerFactory(LineMeasurerFactory factory) {
    m_makeMeasurer = std::move(factory);
}

// Without a factory the formatter's measurer is used. A set factory may return null, which the
// callers test for.
std::unique_ptr<LineMeasurer> CZOLTDoc::MakeLineMeasurer() const {
    if (m_makeMeasurer) {
        return m_makeMeasurer();
    }
    return MakeFormatterLineMeasurer();
}

std::int32_t CZOLTDoc::GetPrintableWidth600() const {
    // For example, a printable width of 1905 tenths of a millimetre is 7.5 inches, or 4500 units.
    return TenthMMToInch600(GetPrintableSize().cx);
}

// Extends the layout from its present end. With onePage it stops at the next page end; with a
// negative target it runs in the background, stopping at a page end or when input waits; otherwise
// it goes on to the end of the page that holds the target. A call during another run returns at
// once, so callers must check that the line they need was reached.
void CZOLTDoc::Paginate(int target, bool onePage) {
    if (thePaginating) {
        return;
    }
    const PaginationGuard guard;
    const int last = m_lines.GetUpperBound();
    bool background = false;
    if (onePage) {
        target = last;
    }
    if (target < 0) {
        target = last;
        background = true;
    }
    target = std::min(target, last);
    if (background && m_bLoading) {
        return;
    }
    const int done = m_layout.UpperBound();
    // Lines already laid out are not looked at again, so an edit has to go through CutBackLayout
    // or RelayoutInPlace to be seen here.
    if (done >= target) {
        return;
    }
    const std::unique_ptr<LineMeasurer> measurer = MakeLineMeasurer();
    if (!measurer) {
        return;
    }
    const Size printable = GetPrintableSize();
    const std::int32_t width = TenthMMToInch600(printable.cx);
    const PageOverflow overflows(printable.cy);
    StateRecordBlock block = States();

    // The state and height reached at the end of the laid-out lines, replayed from the last page's start.
    PrintState st = PageStartState(static_cast<int>(m_pages.size()) - 1);
    // Two states are tracked: st behind the last line laid out, and ps at the start of the page
    // still to be closed, which its page record needs.
    PrintState ps = st;
    std::int32_t y = 0;
    {
        // Relies on there being at least one page record; CutBackLayout adds one when it has
        // removed them all.
        const PageRecord& page = m_pages.back();
        std::span<const std::uint8_t> records =
            block.Bytes().subspan(std::min(page.recordsStart, block.Size()));
        for (int i = page.firstLine; i <= done; ++i) {
            ApplyLaidOutRecord(m_layout, i, st, records);
            // The last page was already closed, so the next line starts a new page at height 0
            // with the state reached here.
            if (i == page.lastLine) {
                y = 0;
                ps = st;
            } else {
                AddLineAdvance(y, m_layout.Height(i), m_layout.Spacing(i));
            }
        }
    }

    EventLoop* loop = CurrentEventLoop();
    std::optional<InputPollScope> poll;
    if (background && loop != nullptr) {
        poll.emplace(*loop);
    }
    const auto inputWaits = [&] { return background && loop != nullptr && loop->InputPendingSampled(); };
    // Leaves before the first line is measured if the user is already typing; the next background
    // call takes up the work.
    if (background && done < last && inputWaits()) {
        return;
    }

    // The run may start in the middle of a paragraph, whose head was laid out earlier; its width
    // is fetched from the layout.
    std::int32_t paragraphWidth = m_layout.ParagraphWidthAtOrBefore(done);
    StatusBarService* bar = background ? nullptr : theStatusBar();
    const auto started = loop != nullptr ? loop->Now() : std::chrono::milliseconds{0};
    bool shown = false;
    const auto setProgress = [&](int i) {
        if (bar != nullptr) {
            bar->SetProgressPos(
                static_cast<int>(std::int64_t{i - done} * 100 / (std::int64_t{target} - done + 100)));
        }
    };
    const auto hideProgress = [&] {
        if (bar != nullptr) {
            bar->HideProgress();
        }
    };
    // Closes the page at lastLine; a page already closed gets a record for the page behind it first.
    const auto closePage = [&](int lastLine) {
        if (!m_pages.back().IsOpen()) {
            AddPageRecord(m_pages.back().lastLine + 1, &ps);
        } else {
            m_pages.back().recordsEnd = block.Size();
        }
        // Must come after the page record is added, which still needs the old ps. From here on ps
        // is the start state of the page behind.
        ps = st;
        m_pages.back().lastLine = lastLine;
        UpdatePageValues(m_nPageCount - 1);
    };

    LineRequest request;
    request.settingNodes = &m_settingNodes;
    request.attrNodes = &m_attrNodes;
    request.width = width;
    // The measurer works through this pointer, so st moves on by itself as lines are stored.
    request.state = &st;
    request.sizesOnly = true;
    m_layout.Reserve(last + 1);
    LinesReadThrough readThrough(m_lines, m_layout);
    const std::size_t pagesBefore = m_pages.size();
    // Runs to the last line, not to the target, because the page holding the target has to be
    // finished. The exits are at the page ends inside.
    for (int i = done + 1; i <= last; ++i) {
        const MeasuredLine measured = MeasureLine(*measurer, request, m_lines, i, paragraphWidth);
        const std::int32_t height = measured.height;

        // A line alone on its page never overflows it.
        if (y != 0 && overflows(y + height)) {
            if (!background) {
                setProgress(i);
            }
            // The line that overflows is not stored yet, so the block's end is also the end of
            // this page's records. If the run stops here, the line is measured again by the next
            // one.
            closePage(i - 1);
            if (onePage || i > target || background) {
                hideProgress();
                return;
            }
            y = 0;
        }

        StoreLaidOutLine(*measurer, measured, m_layout, block);
        readThrough.LaidOut(i);
        AddLineAdvance(y, height, measured.spacing);

        if (measured.flags & LAYOUT_PAGE_BREAK) {
            setProgress(i);
            closePage(i);
            // The breaking line belongs to the page just closed, so reaching the target is enough
            // here. In the overflow case line i is still outside, and only i > target shows that
            // the target was covered.
            if (onePage || i >= target || background) {
                hideProgress();
                return;
            }
            y = 0;
        }
        // May stop in the middle of a page. The page record stays open, and the next call replays
        // its lines to regain state and height. Behind the last line there is no stop, so the
        // final page gets closed.
        if (background && i < last && inputWaits()) {
            return;
        }
        if (bar != nullptr && !shown && loop != nullptr && loop->Now() - started > kProgressDelay) {
            bar->ShowProgress(kUpdatingText);
            shown = true;
        }
    }
    hideProgress();
    // The remaining lines form the last page. If the record at hand is closed, they need one of
    // their own, starting with the state in ps.
    if (!m_pages.back().IsOpen()) {
        AddPageRecord(m_pages.back().lastLine + 1, &ps);
    } else {
        m_pages.back().recordsEnd = block.Size();
    }
    m_pages.back().lastLine = last;
    UpdatePageValues(m_nPageCount - 1);
    // The document is laid out to its end: the page records and the kept start states give back what their
    // growth kept spare, and the heap what the growth of the layout's arrays left free.
    if (m_pages.size() <= pagesBefore) {
        return;
    }
    bool released = false;
    // More than an eighth spare is worth a move. With 1000 pages and room for 1500, the 500 spare
    // exceed 125, so the records move to an array reserved for 1062. Its 62 spare stay under the
    // limit, so the next run does not move them again.
    if (m_pages.capacity() - m_pages.size() > m_pages.size() / 8) {
        std::vector<PageRecord> kept;
        kept.reserve(m_pages.size() + m_pages.size() / 16);
        std::move(m_pages.begin(), m_pages.end(), std::back_inserter(kept));
        m_pages = std::move(kept);
        released = true;
    }
    if (m_pageStartStates.capacity() - m_pageStartStates.size() > m_pageStartStates.size() / 8) {
        std::vector<PrintState> kept;
        kept.reserve(m_pageStartStates.size() + m_pageStartStates.size() / 16);
        kept.assign(m_pageStartStates.begin(), m_pageStartStates.end());
        m_pageStartStates = std::move(kept);
        released = true;
    }
    if (released) {
        ReleaseFreeHeapMemory();
    }
}

// Lays out all the given lines in one go, from a default state and without pages, into the
// caller's layout and block. If no measurer can be made, both are left empty.
void CZOLTDoc::LayOutBoxLines(const CLineArray& lines, LineLayout& layout, StateRecordBlock block,
                              AttrNodeList* attrNodes) {
    StatusBarService* bar = theStatusBar();
    const std::string saved = bar != nullptr ? bar->GetStatusText() : std::string();
    if (bar != nullptr) {
        bar->SetStatusText(kBoxLayoutText);
    }
    layout.Clear();
    // Layout and block are emptied together, since the flags in one count the records in the
    // other.
    block.Truncate(0);
    if (const std::unique_ptr<LineMeasurer> measurer = MakeLineMeasurer()) {
        PrintState state;
        LineRequest request;
        request.width = GetPrintableWidth600();
        request.state = &state;
        request.attrNodes = attrNodes;
        request.sizesOnly = true;
        std::int32_t paragraphWidth = 0;
        for (int i = 0; i < lines.GetSize(); ++i) {
            StoreLaidOutLine(*measurer, MeasureLine(*measurer, request, lines, i, paragraphWidth), layout,
                             block);
        }
    }
    if (bar != nullptr) {
        // The status text found at the start comes back, so the message shows only during the
        // layout.
        bar->SetStatusText(saved);
    }
}

int CZOLTDoc::FindLaidOutPage(int line) const {
    const auto behind = std::upper_bound(m_pages.begin(), m_pages.end(), line,
                                         [](int l, const PageRecord& page) { return l < page.firstLine; });
    if (behind == m_pages.begin()) {
        return -1;
    }
    const int page = static_cast<int>(behind - m_pages.begin()) - 1;
    // A line behind the last page's end, not laid out yet, gives -1 and not the nearest page.
    return line <= GetPageLastLine(page) ? page : -1;
}

// Gives the state in front of the line that many lines into the page: 0 gives the page's start, 3
// the state behind its first three lines. It stops at the end of the layout. The page must exist.
PrintState CZOLTDoc::ReplayPageStates(int page, int lines) const {
    const PageRecord& record = m_pages[static_cast<std::size_t>(page)];
    PrintState state = PageStartState(page);
    const std::span<const std::uint8_t> bytes = States().Bytes();
    std::span<const std::uint8_t> records =
        bytes.subspan(std::min<std::size_t>(record.recordsStart, bytes.size()));
    const int end = std::min(record.firstLine + lines, m_layout.Size());
    for (int k = record.firstLine; k < end; ++k) {
        ApplyLaidOutRecord(m_layout, k, state, records);
    }
    return state;
}

PrintState CZOLTDoc::PageStartState(int page) const {
    // Start states are held only for every kPageStateStep-th page. If the step were 8, page 19
    // would begin with the state in slot 2, held for page 16, and apply the records from page 16's
    // first up to its own first.
    const auto held = static_cast<std::size_t>(page) / kPageStateStep;
    PrintState state = m_pageStartStates[held];
    // The pages between hold their records side by side: every record from the kept page's first to the
    // page's own first applies, whichever lines they belong to.
    const std::span<const std::uint8_t> bytes = States().Bytes();
    const auto offset = [&](std::size_t p) {
        return std::min<std::size_t>(m_pages[p].recordsStart, bytes.size());
    };
    const std::size_t from = offset(held * kPageStateStep);
    // Keeps the length from going below zero, which as an unsigned value would be huge.
    const std::size_t to = std::max(from, offset(static_cast<std::size_t>(page)));
    std::span<const std::uint8_t> records = bytes.subspan(from, to - from);
    while (!records.empty()) {
        ApplyCompactRecord(state, records);
    }
    return state;
}

int CZOLTDoc::GetPrintStateAt(int line, int column, PrintState& out) {
    bool extraLine = false;
    if (line > m_lines.GetUpperBound()) {
        line = m_lines.GetUpperBound();
        column = 0;
        extraLine = true;
    }
    if (line < 0) {
        return 0;
    }
    Paginate(line, false);
    // Pagination may have been refused because another run was active; the line then has no page
    // and the call fails.
    const int page = FindLaidOutPage(line);
    if (page < 0) {
        return 0;
    }
    const int firstLine = m_pages[static_cast<std::size_t>(page)].firstLine;
    out = ReplayPageStates(page, line - firstLine + (extraLine ? 1 : 0));
    if (column <= 0 || extraLine) {
        return 1;
    }
    // The stored records give states only at line starts, so a place inside the line needs the
    // line laid out once more. Without a measurer the state at its start is the answer.
    const std::unique_ptr<LineMeasurer> measurer = LayOutLineAlone(line, out);
    if (measurer) {
        ExtendedPrintState extended(out);
        ApplyLineRecords(measurer->LineRecords(), column, extended);
        out = extended.Base();
    }
    return 1;
}

// Measures one line apart from the layout, as a paragraph head at full width. Nothing is stored,
// and sizesOnly is left unset because callers go on to read the line's characters and records.
std::unique_ptr<LineMeasurer> CZOLTDoc::LayOutLineAlone(int line, const PrintState& start) {
    std::unique_ptr<LineMeasurer> measurer = MakeLineMeasurer();
    if (!measurer) {
        return nullptr;
    }
    // The request holds a pointer to the state, and the measurer outlives this call, so the state
    // has to be in a member and not on the stack. The next call overwrites it: finish with one
    // measurer before asking for another.
    m_aloneState = start;
    LineRequest request;
    request.line = line;
    request.state = &m_aloneState;
    request.width = GetPrintableWidth600();
    request.justifyWidth = request.width;
    request.paragraphHead = true;
    request.text = m_lines.GetAt(line);
    measurer->SetLine(request);
    return measurer;
}

int CZOLTDoc::GetCharsPerLine(int line) {
    PrintState state;
    if (!GetPrintStateAt(line, 0, state)) {
        return -1;
    }
    // Half the width plus the spacing is one cell, at least 1 to keep the division defined. A
    // width of 100 without spacing on 4500 units gives 90 characters.
    const int cell = std::max(state.Get(StateField::Width) / 2 + state.Get(StateField::CharSpacing), 1);
    return GetPrintableWidth600() / cell;
}

// Sets a western font for part of a line: a font code goes in front of the span, the former font
// is restored behind it, and font codes inside are removed. The caret moves with the text. Returns
// 0 without changing anything if the line or span cannot be used.
int CZOLTDoc::ApplyAttributeToSpan(int line, int& caret, int from, int to, int font) {
    PrintState lineStart;
    if (!LineExists(line) || !GetPrintStateAt(line, 0, lineStart)) {
        return 0;
    }
    const std::unique_ptr<LineMeasurer> measurer = LayOutLineAlone(line, lineStart);
    const auto length = static_cast<int>(TextOf(line).size());
    if (!measurer || measurer->CharCount() == 0 || length <= from || to <= 0) {
        return 0;
    }
    // Text positions: start is the character the span begins on, end the first character behind it.
    int start = 0;
    int end = length;
    bool endFound = false;
    for (int i = 0; i < measurer->CharCount(); ++i) {
        const int offset = measurer->CharOffset(i);
        // Widens the span to whole characters, including the one at to. With characters at 0, 2, 4
        // and 6, a span from 3 to 4 becomes 2 to 6.
        if (offset <= from) {
            start = offset;
        }
        if (offset > to && !endFound) {
            end = offset;
            endFound = true;
        }
    }
    if (start >= end || start > length - 1 || end < 1 || end > length) {
        return 0;
    }
    ExtendedPrintState atStart(lineStart);
    ApplyLineRecords(measurer->LineRecords(), start, atStart);
    // Both fonts are read before the text changes, because the measurer knows only the offsets of
    // the old text.
    ExtendedPrintState atEnd(lineStart);
    ApplyLineRecords(measurer->LineRecords(), end, atEnd);
    const int startFont = atStart.Get(StateField::WesternFont);
    const int endFont = atEnd.Get(StateField::WesternFont);

    const auto insertFontCode = [&](int pos, int code) {
        const char catalogue[2] = {static_cast<char>(0x96), static_cast<char>((code + 0x80) & 0xFF)};
        char stored[2];
        CodeToTextOrder(stored, catalogue);
        InsertBytes(line, pos, std::string_view(stored, 2));
        // A caret exactly at the insertion point moves too and ends up behind the new code.
        if (caret >= pos) {
            caret += 2;
        }
    };
    if (font != startFont) {
        insertFontCode(start, font);
        // The code went in before the span, so both ends shift by its two bytes and the removal
        // below does not meet it.
        start += 2;
        end += 2;
    }
    if (font != endFont) {
        // This code stands at end, just outside the range the loop below walks, and so survives
        // it.
        insertFontCode(end, endFont);
    }
    for (int pos = start; pos < end;) {
        // Fetched anew in each round, since a deletion changes the text under the view.
        const std::string_view text = TextOf(line);
        if (pos + 1 >= static_cast<int>(text.size())) {
            break;
        }
        const auto lead = static_cast<unsigned char>(text[static_cast<std::size_t>(pos)]);
        const auto trail = static_cast<unsigned char>(text[static_cast<std::size_t>(pos) + 1]);
        if (IsCodeChar(lead, trail) && trail + kCatalogLeadOffset == 0x96) {
            DeleteBytes(line, pos, 2);
            if (caret > pos) {
                caret -= 2;
            }
            end -= 2;
            // The position stays, because the next character has moved up to it; two font codes in
            // a row are both removed.
            continue;
        }
        // Steps over both bytes of a wide character, so its second byte is not taken for the start
        // of a code.
        pos += IsLeadByte(lead) ? 2 : 1;
    }
    return 1;
}

int CZOLTDoc::CutBackLayout(int line) {
    int cut = line;
    std::uint32_t blockEnd = 0;
    bool found = false;
    while (!m_pages.empty()) {
        const PageRecord page = std::move(m_pages.back());
        m_pages.pop_back();
        --m_nPageCount;
        if (page.firstLine < cut) {
            cut = page.firstLine;
            blockEnd = page.recordsStart;
            found = true;
            break;
        }
    }
    if (!found) {
        // Every page went, so the layout goes from line 0.
        cut = 0;
    }
    // Keeps one state for every started group of pages: with a step of 8, 17 pages keep 3. The
    // minimum prevents the array from growing here.
    m_pageStartStates.resize(std::min(m_pageStartStates.size(),
                                      (m_pages.size() + kPageStateStep - 1) / kPageStateStep));
    if (m_pages.empty()) {
        AddPageRecord(0, nullptr);
        m_pages.back().recordsEnd = 0;
    }
    if (cut <= m_layout.UpperBound()) {
        m_layout.Truncate(cut);
        // The block is cut to where the removed page's records began, in step with the layout's
        // lines.
        States().Truncate(blockEnd);
    }
    m_attrNodes.RemoveFromLine(cut);
    m_settingNodes.RemoveFromLine(cut);
    return cut;
}

// Measures the lines up to last again and keeps the page division if nothing that affects it
// changed. On false, line is the first refused line and those before it are already updated, so
// the caller can cut back from there. On true it is one past last. The lines must already be laid
// out.
bool CZOLTDoc::RelayoutInPlace(int& line, int last, const std::function<void(int)>& onLine) {
    const int p = PageAtOrBefore(m_pages, line);
    if (p < 0) {
        return false;
    }
    const std::unique_ptr<LineMeasurer> measurer = MakeLineMeasurer();
    if (!measurer) {
        return false;
    }
    StateRecordBlock block = States();
    LineLayout& layout = m_layout;
    const PageRecord& page = m_pages[static_cast<std::size_t>(p)];
    PrintState oldState = PageStartState(p);
    // Positions in the state block are offsets: a replacement may move the block.
    std::uint32_t pos = std::min(page.recordsStart, block.Size());
    {
        std::span<const std::uint8_t> records = block.Bytes().subspan(pos);
        for (int k = page.firstLine; k < line; ++k) {
            ApplyLaidOutRecord(layout, k, oldState, records);
        }
        // The replay shortens the span, so the offset follows from what is left: a block of 300
        // bytes with 180 remaining gives 120.
        pos = block.Size() - static_cast<std::uint32_t>(records.size());
    }
    // Both states agree in front of the first line. From here oldState follows the stored records
    // and newState the fresh ones.
    PrintState newState = oldState;
    std::int32_t carried = line > 0 ? layout.ParagraphWidthAtOrBefore(line - 1) : 0;
    LineRequest request;
    request.settingNodes = &m_settingNodes;
    request.attrNodes = &m_attrNodes;
    request.width = GetPrintableWidth600();
    request.state = &newState;
    std::vector<std::uint8_t> record;
    for (int i = line; i <= last; ++i) {
        std::span<const std::uint8_t> oldRecords = block.Bytes().subspan(pos);
        const std::size_t before = oldRecords.size();
        ApplyLaidOutRecord(layout, i, oldState, oldRecords);
        // The bytes the old record took up; 0 for a line that changes no state and so has none in
        // the block.
        const auto oldLength = static_cast<std::uint32_t>(before - oldRecords.size());

        // The width a heading line carries follows the closing mark the layout keeps, not the measurement.
        std::int32_t measuredCarry = carried;
        const MeasuredLine measured = MeasureLine(*measurer, request, m_lines, i, measuredCarry);
        const bool changes = (measured.flags & LAYOUT_STATE_CHANGE) != 0;
        record.assign(measured.record.begin(), measured.record.end());
        const std::int32_t width = measured.width;
        const std::int32_t height = measured.height;
        const std::int16_t spacing = measured.spacing;
        const bool marked = IsClosingLineMarked(i) != 0;
        if (marked && height != 0) {
            carried = width;
        }
        std::span<const std::uint8_t> applied = record;
        // Applied before the clearing below, since a plain record is not stored but must still
        // pass through newState for the comparison.
        ApplyStateRecords(newState, applied);
        if (!changes) {
            record.clear();
        }

        // Height, spacing, page break and the state behind the line must be as before, or the
        // later pages would no longer hold. The width may differ except on a marked line with
        // height, because the rest of its paragraph is justified to it.
        const bool accepted = (layout.LineValue(i) == width || !marked || height == 0) &&
                              layout.Height(i) == ClampHeight(height) && layout.Spacing(i) == spacing &&
                              measurer->NodeChangeBits() == 0 && measurer->PageValueBits() == 0 &&
                              ((layout.Flags(i) & LAYOUT_PAGE_BREAK) != 0) == measurer->PageBreak() &&
                              std::ranges::equal(oldState.Bytes(), newState.Bytes()) &&
                              marked == (IsParagraphClosingLine(i) != 0);
        // A record that cannot be replaced leaves the old one: the line is refused and the layout cut back.
        const bool unchanged = oldLength == 0 && record.empty();
        if (!accepted || (!unchanged && !block.Replace(pos, oldLength, record))) {
            line = i;
            return false;
        }
        layout.SetLineValue(i, width);
        layout.SetChangesState(i, changes);
        const auto newLength = static_cast<std::uint32_t>(record.size());
        if (newLength != oldLength) {
            // The difference is unsigned and wraps: from 5 bytes to 3 it is 0xFFFFFFFE, and adding
            // that to an offset takes 2 away.
            const std::uint32_t diff = newLength - oldLength;
            const int holder = PageAtOrBefore(m_pages, i);
            for (std::size_t q = static_cast<std::size_t>(std::max(holder, 0)); q < m_pages.size(); ++q) {
                PageRecord& later = m_pages[q];
                // The page holding the line keeps its start and moves only its end; for the pages
                // behind it both move.
                if (static_cast<int>(q) != holder) {
                    later.recordsStart += diff;
                }
                later.recordsEnd += diff;
            }
        }
        // Moves past the record as it now stands, to the old record of the next line.
        pos += newLength;
        onLine(i);
        line = i + 1;
    }
    return true;
}
