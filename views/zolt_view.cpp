/*
 * Shows one pane of a document's text on a screen of character cells and keeps scroll position,
 * rulers and caret in step. The document holds a first line for each splitter row and a first
 * column for each splitter column, so neighbouring panes share one of the two. Scrolling changes
 * those values and calls OnPaint, which compares them with what the screen holds, rewrites rows
 * where needed, marks the block, draws, and places the caret last. Caret moves in turn scroll the
 * pane when the caret would leave it.
 */
#include "views/zolt_view.h"

#include <algorithm>
#include <cassert>
#include <string>

#include "document/page_view_listener.h"
#include "document/zolt_doc.h"
#include "platform/api/caret.h"
#include "textlib/char_class.h"
#include "textlib/code_catalogue.h"
#include "textlib/display_width.h"
#include "views/text_splitter.h"
#include "views/text_window_find.h"

namespace {

// Width in cells and byte length of the unit at i of a line's text.
struct UnitWidth {
    // 0 for a code that is not shown, which is how the column walks below pass over it.
    int cells = 0;
    int bytes = 0;
};

// Steps through a line one unit at a time. A byte below 0x80, or a high byte with nothing after
// it, is one cell; a code pair takes no cells when hidden and the length of its name when shown;
// other pairs take two cells.
UnitWidth UnitAt(std::string_view text, std::size_t i, bool codesShown) {
    const auto b = static_cast<std::uint8_t>(text[i]);
    if (b < 0x80 || i + 1 >= text.size()) {
        return {1, 1};
    }
    const auto t = static_cast<std::uint8_t>(text[i + 1]);
    if (IsCodeChar(b, t)) {
        if (!codesShown) {
            return {0, 2};
        }
        std::array<char, kCodeNameMax + 1> name{};
        return {GetCodeName(name, b, t), 2};
    }
    return {2, 2};
}

std::string_view Terminated(std::string_view text) {
    // find answers npos when there is no zero byte, and the smaller of the two is then the full
    // size.
    return text.substr(0, std::min(text.size(), text.find('\0')));
}

}  // namespace

CZOLTView::CZOLTView(CZOLTDoc& doc) : m_doc(doc) {
    doc.AddView(*this);
    // The static makes the hooks go in once, with the first view made, however many views follow.
    static const bool hooksInstalled = [] {
        InstallTextWindowFindHooks();
        return true;
    }();
    static_cast<void>(hooksInstalled);
}

CZOLTView::~CZOLTView() {
    // OnDestroy works on m_screen and the document, so the window has to go while the members
    // still exist.
    DestroyWindow();
}

CMySplitterWnd* CZOLTView::Splitter() const {
    // Null when the parent is not a splitter; callers then treat the view as a single pane.
    return dynamic_cast<CMySplitterWnd*>(GetParent());
}

// Panes of one splitter share its settings, so a change made through one pane holds for its
// neighbours too; a view without a splitter uses its own.
TextWindowSettings& CZOLTView::Settings() const {
    if (CMySplitterWnd* splitter = Splitter()) {
        return splitter->Settings();
    }
    return const_cast<TextWindowSettings&>(m_ownSettings);
}

void CZOLTView::PanePosition(int& row, int& column) const {
    row = 0;
    column = 0;
    if (CMySplitterWnd* splitter = Splitter()) {
        int rows = 0;
        int columns = 0;
        splitter->FindTextPane(this, rows, columns, row, column);
        // A position outside the grid becomes 0, 0, because callers use row and column to index
        // the document's two-entry arrays of first lines and first columns.
        if (row >= rows || column >= columns) {
            row = 0;
            column = 0;
        }
    }
}

std::string_view CZOLTView::LineText(int line) const {
    if (line < 0 || line > m_doc.Lines().GetUpperBound()) {
        return {};
    }
    std::string_view whole = m_doc.Lines().GetAt(line);
    // The first byte of a stored line is its line mark, which WriteRow shows beside the row, so
    // byte columns count from the byte after it.
    return whole.empty() ? whole : Terminated(whole.substr(1));
}

bool CZOLTView::CodesShown() const {
    return m_doc.ShowCodes() != 0;
}

int CZOLTView::DisplayColumnOf(int line, int byteColumn) const {
    int shown = byteColumn;
    // One call gives both widths: the result is the width with codes hidden, while the second
    // argument goes in as the byte column and comes back as the width with codes shown.
    const int hidden = MeasureTextWidth(LineText(line), shown);
    return CodesShown() ? shown : hidden;
}

// Also forgets a waiting lead byte, so a byte typed before a scroll or an activation cannot pair
// with one typed after it.
void CZOLTView::ResetInputState() {
    m_nLastCode = -1;
    m_chLeadByte = 0;
    m_bShiftBlock = 0;
}

// ---- Creation, focus, size

int CZOLTView::OnCreate() {
    const TextWindowSettings& settings = Settings();
    m_screen.Create(this, settings.colorScheme, kTextScreenRows, kTextScreenColumns, kTextWindowTimer);
    m_screen.SetFont(settings.font);
    // Comes after the screen has its font, because the minimum is worked out from the screen's
    // cell and ruler sizes.
    UpdatePaneMinimum();
    // The drag timer runs only while the mouse button is held (the press starts it, the release stops it).
    return 0;
}

void CZOLTView::OnDestroy() {
    KillTimer(kTextWindowTimer);
    // The caret is shared between windows, so it is destroyed only when this window owns it.
    if (SystemCaret* caret = CurrentCaret(); caret && caret->Owner() == this) {
        caret->Destroy(*this);
    }
    m_screen.m_nCaretState = 0;
    m_screen.Destroy();
}

void CZOLTView::UpdatePaneMinimum() {
    // Room for the ruler, two rows and eight cells: a ruler of 20 and cells of 8 by 16 give a
    // height of 52 and a width of 84 plus the margin pad.
    const int height = m_screen.m_nRulerSize + 2 * m_screen.m_nCellHeight;
    const int width = m_screen.m_nRulerSize + 8 * m_screen.m_nCellWidth + m_screen.m_nMarginPad;
    if (CMySplitterWnd* splitter = Splitter()) {
        // Both possible rows and columns get the minimum, so a split made later obeys it as well.
        for (int i = 0; i < 2; ++i) {
            splitter->SetRowMinimum(i, height);
            splitter->SetColumnMinimum(i, width);
        }
    }
    Settings().minPaneHeight = height;
    Settings().minPaneWidth = width;
}

void CZOLTView::OnSize(Size size) {
    if (size.cx == 0 || size.cy == 0) {
        return;
    }
    if (m_doc.TakeSharedCaret()) {
        // Cleared first so that the request is served once. The visible size must then be computed
        // before GotoTextPosition, which decides from it whether to scroll.
        m_doc.SetTakeSharedCaret(0);
        m_screen.ComputeVisibleSize();
        GotoTextPosition(m_doc.SharedCaretColumn(), m_doc.SharedCaretLine());
        RepaintPanes(kRepaintRebuild | kRepaintKeepRuler | kRepaintKeepStrip);
        return;
    }
    // Nothing is painted here: these marks make the next paint rewrite and redraw everything.
    m_bRulersDirty = 1;
    m_bStripRedraw = 1;
    m_bRulerRedraw = 1;
    m_screen.ForgetDrawn();
    m_screen.m_bRebuild = 1;
}

void CZOLTView::OnSetFocus() {
    UpdateCaret();
}

void CZOLTView::OnKillFocus() {
    DestroyCaret();
    // A document that still has a block stays the block owner when its window loses the focus.
    if (theBlockOwner == &m_doc && !m_doc.Block().HasBlock()) {
        theBlockOwner = nullptr;
    }
}

void CZOLTView::OnActivateView(bool activate) {
    // Done on deactivation as well as on activation.
    m_doc.SetRuleStyle(0);
    if (!activate) {
        return;
    }
    ResetInputState();
    m_bRulersDirty = 1;
    if (Settings().redrawPending) {
        RepaintPanes(kRepaintKeepCells);
        // Set after RepaintPanes because the paint clears this flag; the next paint then writes
        // the rows once more.
        m_screen.m_bRebuild = 1;
    }
}

void CZOLTView::DropTempBlock() {
    if (m_doc.Block().type == BLOCK_TEMP) {
        {
            BlockState changedBlock = m_doc.Block();
            changedBlock.type = BLOCK_NONE;
            m_doc.SetBlock(changedBlock);
        }
        // Marks live in the cells' attributes and MarkBlockCells only adds them, so the rows must
        // be rewritten to remove them. The record of drawn cells is kept, as the window still
        // shows what it describes.
        RepaintPanes(kRepaintRebuild | kRepaintKeepCells);
    }
}

// ---- Scrolling

int CZOLTView::ScrollBy(int columns, int lines) {
    // Moves the pane by a distance and paints only if something moved. The answer tells the caller
    // whether that paint took place; after 0 the caller has to place the caret itself.
    int row = 0;
    int col = 0;
    PanePosition(row, col);
    bool linesMoved = false;
    bool columnsMoved = false;
    if (lines != 0) {
        const int old = m_doc.TextFirstLine()[static_cast<std::size_t>(row)];
        int first = std::max(0, old + lines);
        // Longer moves stop with two blank rows below the text: with last line index 99 and 30
        // visible rows the first line goes no further than 72. Taking at least the old value keeps
        // a downward move from jumping back when the pane already stands beyond that limit.
        if (lines > 3) {
            first =
                std::max(old, std::min(first, m_doc.Lines().GetUpperBound() + 3 - m_screen.m_nVisibleRows));
        }
        if (first != old) {
            {
                std::array<int, 2> changedLines = m_doc.TextFirstLine();
                changedLines[static_cast<std::size_t>(row)] = first;
                m_doc.SetTextFirstLine(changedLines);
            }
            linesMoved = true;
        }
    } else {
        // Line numbers stay the same, so the coming paint may skip the strip; OnPaint sets the
        // flag again at its end.
        m_bStripRedraw = 0;
    }
    if (columns != 0) {
        const int old = m_doc.TextFirstColumn()[static_cast<std::size_t>(col)];
        // Keeps the right edge of the window within the column limit and the first column at 0 or
        // more.
        const int first = std::max(0, std::min(old + columns, kTextColumnLimit - m_screen.m_nVisibleCols));
        if (first != old) {
            {
                std::array<int, 2> changedColumns = m_doc.TextFirstColumn();
                changedColumns[static_cast<std::size_t>(col)] = first;
                m_doc.SetTextFirstColumn(changedColumns);
            }
            columnsMoved = true;
        }
    } else {
        m_bRulerRedraw = 0;
    }
    if (!linesMoved && !columnsMoved) {
        return 0;
    }
    OnPaint();
    PaintFollowers(linesMoved ? 1 : 0, columnsMoved ? 1 : 0);
    return 1;
}

// The pane beside shares this pane's first line and the pane below its first column, so each is
// painted only when its shared value moved. The diagonal pane shares neither and needs nothing.
void CZOLTView::PaintFollowers(int lineShift, int columnShift) {
    CMySplitterWnd* splitter = Splitter();
    if (!splitter) {
        return;
    }
    if (lineShift != 0) {
        if (auto* beside = dynamic_cast<CZOLTView*>(splitter->GetNeighbourPane(this, false))) {
            beside->OnPaint();
        }
    }
    if (columnShift != 0) {
        if (auto* below = dynamic_cast<CZOLTView*>(splitter->GetNeighbourPane(this, true))) {
            below->OnPaint();
        }
    }
}

// Moves to a given position; a negative column or line leaves that direction alone. Unlike
// ScrollBy it paints even when nothing moved. With repaintNeighbours false the other panes take
// the new position at their next paint.
void CZOLTView::ScrollTo(int column, int line, bool repaintNeighbours) {
    int row = 0;
    int col = 0;
    PanePosition(row, col);
    bool linesMoved = false;
    bool columnsMoved = false;
    if (line >= 0) {
        if (m_doc.TextFirstLine()[static_cast<std::size_t>(row)] == line) {
            m_bStripRedraw = 0;
        } else {
            std::array<int, 2> firstLines = m_doc.TextFirstLine();
            firstLines[static_cast<std::size_t>(row)] = line;
            m_doc.SetTextFirstLine(firstLines);
            linesMoved = true;
        }
    } else {
        m_bStripRedraw = 0;
    }
    if (column >= 0) {
        const int target = column > kTextColumnLimit ? kTextColumnLimit - m_screen.m_nVisibleCols : column;
        if (m_doc.TextFirstColumn()[static_cast<std::size_t>(col)] == target) {
            m_bRulerRedraw = 0;
        } else {
            std::array<int, 2> firstColumns = m_doc.TextFirstColumn();
            firstColumns[static_cast<std::size_t>(col)] = target;
            m_doc.SetTextFirstColumn(firstColumns);
            columnsMoved = true;
        }
    } else {
        m_bRulerRedraw = 0;
    }
    OnPaint();
    if (repaintNeighbours) {
        PaintFollowers(linesMoved ? 1 : 0, columnsMoved ? 1 : 0);
    }
}

void CZOLTView::OnHScroll(int code, int pos, ScrollBar*) {
    ResetInputState();
    switch (code) {
        case SB_LINELEFT:
            // Columns move in steps of two, the width of a double-byte character.
            ScrollBy(-2, 0);
            break;
        case SB_LINERIGHT:
            ScrollBy(2, 0);
            break;
        case SB_PAGELEFT:
            ScrollBy(-(m_screen.m_nVisibleCols / 2), 0);
            break;
        case SB_PAGERIGHT:
            ScrollBy(m_screen.m_nVisibleCols / 2, 0);
            break;
        case SB_THUMBTRACK:
            // Rounded down to an even column, 37 to 36. Only the pane itself paints while the
            // thumb is dragged.
            ScrollTo(pos & ~1, -1, false);
            break;
        default:
            // Other codes return here and so leave a temporary block standing.
            return;
    }
    DropTempBlock();
}

void CZOLTView::OnVScroll(int code, int pos, ScrollBar*) {
    ResetInputState();
    switch (code) {
        case SB_LINEUP:
            // Tells DrawRulers that this is a one-line step, so that it redraws only the edge of
            // the strip.
            m_nPrevFirstLine = m_screen.m_nFirstLine;
            ScrollBy(0, -1);
            break;
        case SB_LINEDOWN:
            m_nPrevFirstLine = m_screen.m_nFirstLine;
            ScrollBy(0, 1);
            break;
        case SB_PAGEUP:
            // About half a window: 30 visible rows give 14 lines.
            ScrollBy(0, -((m_screen.m_nVisibleRows - 1) / 2));
            break;
        case SB_PAGEDOWN:
            ScrollBy(0, (m_screen.m_nVisibleRows - 1) / 2);
            break;
        case SB_THUMBTRACK:
            ScrollTo(-1, pos, false);
            break;
        default:
            return;
    }
    DropTempBlock();
}

// Works in two passes: with 0 it decides which bars exist and answers 1 if that changed the
// layout, otherwise it sets their ranges and positions. OnPaint needs the first before it measures
// the pane and the second after the rows are written.
int CZOLTView::UpdateScrollBars(int apply) {
    CMySplitterWnd* splitter = Splitter();
    if (!splitter) {
        return 0;
    }
    int rows = 0;
    int columns = 0;
    int row = 0;
    int col = 0;
    splitter->FindTextPane(this, rows, columns, row, col);
    const int lastLine = m_doc.Lines().GetUpperBound();
    if (apply == 0) {
        // With 30 visible rows the bar appears once the last line index passes 28. A split pane
        // has its bar whatever the length of the text.
        bool vertical = lastLine > m_screen.m_nVisibleRows - 2 || rows == 2;
        bool horizontal = m_doc.MaxLineLength() + 2 > m_screen.m_nVisibleCols || columns == 2;
        if (!Settings().showScrollBars) {
            vertical = false;
            horizontal = false;
        }
        const std::uint32_t style = (vertical ? WS_VSCROLL : 0u) | (horizontal ? WS_HSCROLL : 0u);
        // Without this test every paint would lay the splitter out again.
        if (style == splitter->GetScrollStyle()) {
            return 0;
        }
        splitter->SetScrollStyle(style);
        splitter->RecalcLayout();
        return 1;
    }
    if (ScrollBar* bar = splitter->GetScrollBar(ScrollBarOrientation::kVertical, row)) {
        // Here the pane position is used as FindTextPane gave it, so the index is held to the two
        // entries of the array.
        bar->SetScrollInfo({0, std::max(0, lastLine), std::max(0, m_screen.m_nVisibleRows - 1),
                            m_doc.TextFirstLine()[static_cast<std::size_t>(std::min(row, 1))], 0});
    }
    if (ScrollBar* bar = splitter->GetScrollBar(ScrollBarOrientation::kHorizontal, col)) {
        bar->SetScrollInfo({0, m_doc.MaxLineLength() + 2, m_screen.m_nVisibleCols,
                            m_doc.TextFirstColumn()[static_cast<std::size_t>(std::min(col, 1))], 0});
    }
    return static_cast<int>(splitter->GetScrollStyle());
}

std::array<CZOLTView*, 4> CZOLTView::SplitterPanes() {
    // The order is fixed: this pane, the one in the other row, the one in the other column, the
    // diagonal one. RepaintPanes depends on it.
    std::array<CZOLTView*, 4> panes{this, nullptr, nullptr, nullptr};
    if (CMySplitterWnd* splitter = Splitter()) {
        int row = 0;
        int col = 0;
        PanePosition(row, col);
        panes[1] = dynamic_cast<CZOLTView*>(splitter->GetNeighbourPane(this, true));
        panes[2] = dynamic_cast<CZOLTView*>(splitter->GetNeighbourPane(this, false));
        panes[3] = dynamic_cast<CZOLTView*>(splitter->GetPane(1 - row, 1 - col));
    }
    return panes;
}

// Paints each pane of the splitter, this one first. The keep flags for ruler and strip leave a
// pane's redraw flags as they are; without them the paint may skip those parts. Without
// kRepaintKeepCells every cell counts as not yet drawn.
void CZOLTView::RepaintPanes(int flags) {
    const std::array<CZOLTView*, 4> panes = SplitterPanes();
    for (std::size_t i = 0; i < panes.size(); ++i) {
        CZOLTView* pane = panes[i];
        if (!pane) {
            // With no second row there may still be a second column, so the walk goes on; with no
            // second column there is no diagonal pane either, and it stops.
            if (i == 1) {
                continue;
            }
            break;
        }
        if (!(flags & kRepaintKeepRuler)) {
            pane->m_bRulerRedraw = 0;
        }
        if (!(flags & kRepaintKeepStrip)) {
            pane->m_bStripRedraw = 0;
        }
        if (flags & kRepaintRebuild) {
            pane->m_screen.m_bRebuild = 1;
        }
        if (!(flags & kRepaintKeepCells)) {
            pane->m_screen.ForgetDrawn();
        }
        pane->OnPaint();
    }
}

// ---- Painting

void CZOLTView::WriteRow(int row, int line, int flags) {
    // Screen positions count from 1 while row counts from 0. A line outside the document gives a
    // blank row with a blank mark, which clears what stood there before.
    m_screen.SetPos(1, row + 1);
    m_screen.m_attrCurrent = m_screen.m_attrNormal;
    if (line >= 0 && line <= m_doc.Lines().GetUpperBound()) {
        const std::string_view whole = m_doc.Lines().GetAt(line);
        m_screen.WriteDocLine(LineText(line), m_screen.m_nFirstColumn + 1, -kTextScreenColumns, flags);
        // A stored line without even a mark byte is shown as a hard line end.
        m_screen.SetRowMark(row, whole.empty() ? LINE_HARD : static_cast<std::uint8_t>(whole[0]),
                            m_screen.m_attrRowMark);
    } else {
        m_screen.WriteDocLine({}, 1, -kTextScreenColumns, flags);
        m_screen.SetRowMark(row, ' ', m_screen.m_attrRowMark);
    }
}

namespace {

// The document whose text windows' paints are held, or null.
const CZOLTDoc* theHeldDocument = nullptr;

}  // namespace

CZOLTView::HeldPaints::HeldPaints(const CZOLTDoc& doc) {
    // Holds do not nest: there is one pointer, and the end of an inner hold would release the
    // outer one.
    assert(theHeldDocument == nullptr);
    theHeldDocument = &doc;
}

CZOLTView::HeldPaints::~HeldPaints() {
    theHeldDocument = nullptr;
}

void CZOLTView::OnPaint() {
    const Rect client = GetClientRect();
    if (client.IsEmpty()) {
        // The paint is still begun for an empty window so that its invalid area is taken;
        // otherwise the same paint would be asked for again.
        BeginPaint();
        return;
    }
    const EditorSettings& stored = m_doc.Settings();
    if (stored.loaded == 1 && stored.textCaretColumn != -1) {
        // The stored caret position is used once. The column is copied and the setting put to -1
        // before the move, because GotoTextPosition can scroll and so enter OnPaint again, which
        // would otherwise restore it without end.
        const int column = stored.textCaretColumn;
        {
            EditorSettings used = stored;
            used.textCaretColumn = -1;
            m_doc.SetSettings(used);
        }
        const int before = m_screen.m_nFirstLine;
        const int beforeColumn = m_screen.m_nFirstColumn;
        GotoTextPosition(column, stored.textCaretLine);
        // A position that needs no scroll paints nothing on its way: the paint goes on below.
        if (m_screen.m_nFirstLine != before || m_screen.m_nFirstColumn != beforeColumn) {
            // The scroll has already run a complete paint with the new position.
            return;
        }
    }
    m_screen.m_hWnd = this;
    SystemCaret* caret = CurrentCaret();
    const bool focus = HasFocus();
    const bool ownCaret = focus && caret && caret->Owner() == this;
    if (ownCaret) {
        // Hidden while the cells under it are drawn; the same condition shows it again near the
        // end, and no return lies between.
        caret->Hide();
    }

    int rows = 1;
    int columns = 1;
    int row = 0;
    int col = 0;
    if (CMySplitterWnd* splitter = Splitter()) {
        splitter->FindTextPane(this, rows, columns, row, col);
        if (row >= rows || col >= columns) {
            row = 0;
            col = 0;
        }
    }
    TextWindowSettings& settings = Settings();
    // Only the top pane carries the ruler and only the left pane the strip of line numbers.
    m_screen.m_nTopMargin = row == 0 && settings.showRulers ? m_screen.m_nRulerSize : 0;
    m_screen.m_nLeftMargin = col == 0 && settings.showRulers ? m_screen.m_nRulerSize + m_screen.m_nMarginPad
                                                             : m_screen.m_nMarginPad;

    const int oldRows = m_screen.m_nVisibleRows;
    const int oldCols = m_screen.m_nVisibleCols;
    m_screen.ComputeVisibleSize();
    UpdateScrollBars(0);
    // Measured a second time because adding or removing scroll bars changes the room for text,
    // while the choice of bars itself needs a first measure.
    m_screen.ComputeVisibleSize();
    if (m_screen.m_nVisibleRows != oldRows || m_screen.m_nVisibleCols != oldCols) {
        m_bRulersDirty = 1;
    }

    const int firstLine = m_doc.TextFirstLine()[static_cast<std::size_t>(row)];
    const int firstColumn = m_doc.TextFirstColumn()[static_cast<std::size_t>(col)];
    // The screen still holds the position its cells were written for, so the difference is the
    // scroll since the last rebuild.
    const int lineShift = firstLine - m_screen.m_nFirstLine;
    const int columnShift = firstColumn - m_screen.m_nFirstColumn;
    // Only growth uncovers rows or columns that were never written, so shrinking alone needs no
    // rebuild. Either change rules out the one-row shortcut below.
    const bool grew =
        m_screen.m_nVisibleRows > m_nPrevVisibleRows || m_screen.m_nVisibleCols > m_nPrevVisibleCols;
    const bool sizeChanged =
        m_screen.m_nVisibleRows != m_nPrevVisibleRows || m_screen.m_nVisibleCols != m_nPrevVisibleCols;
    const bool rebuild = grew || lineShift != 0 || columnShift != 0 || m_screen.m_bRebuild;
    if (rebuild) {
        const int flags =
            (CodesShown() ? kWriteCodesShown : 0) | (m_doc.TypesetMode() == 0 ? kWriteFillersShown : 0);
        m_screen.m_xorBox = m_doc.RuleProtect() ? m_screen.m_xorBoxDefault : 0;
        // Must be set before the rows are written, since WriteRow starts each line at the screen's
        // first column.
        m_screen.m_nFirstColumn = firstColumn;
        m_screen.m_nFirstLine = firstLine;
        const int visibleRows = m_screen.m_nVisibleRows;
        if (!sizeChanged && !m_screen.m_bRebuild && columnShift == 0 && (lineShift == 1 || lineShift == -1)) {
            if (lineShift == 1) {
                m_screen.ScrollUp();
                WriteRow(visibleRows - 1, firstLine + visibleRows - 1, flags);
            } else {
                m_screen.ScrollDown();
                WriteRow(0, firstLine, flags);
            }
        } else {
            for (int i = 0; i < visibleRows; ++i) {
                WriteRow(i, firstLine + i, flags);
            }
        }
        UpdateScrollBars(1);
    }
    m_nPrevVisibleRows = m_screen.m_nVisibleRows;
    m_nPrevVisibleCols = m_screen.m_nVisibleCols;
    // Runs at every paint, after the rows are written, since writing a row would wipe its marks.
    MarkBlockCells();
    m_screen.m_bRebuild = 0;

    const Rect invalid = BeginPaint();
    if (!invalid.IsEmpty()) {
        // Cells in the invalid area have lost their picture, so they must count as not drawn even
        // if their content is unchanged.
        m_screen.InvalidateRows(invalid.top, invalid.bottom);
        if (invalid.top < m_screen.m_nTopMargin) {
            // An invalid area that reaches the ruler or strip overrides a caller's wish to skip
            // it.
            m_bRulerRedraw = 1;
        }
        if (invalid.left < m_screen.m_nLeftMargin - m_screen.m_nMarginPad) {
            m_bStripRedraw = 1;
        }
    }
    if (theHeldDocument == &m_doc) {
        // Nothing drawn: the whole window is left to be drawn, by the next paint or the loop's.
        Invalidate();
    } else {
        // The line marks stand in the rightmost pane only.
        const bool marks = settings.showStatusColumn && (col == columns - 1 || columns == 1);
        m_screen.Paint(marks, settings.showGrid != 0);
        DrawRulers();
        if (focus) {
            // Drawn after the cells, because the bars reach into them.
            DrawBlockEnds();
        }
    }
    // Redrawing is the normal state: a caller that wants a part skipped clears its flag just
    // before the paint, and that holds for one paint.
    m_bRulerRedraw = 1;
    m_bStripRedraw = 1;
    settings.redrawPending = 0;
    if (ownCaret) {
        caret->Show();
    }
    if (focus) {
        // Last, because it works from the new first line and column and may itself scroll and
        // paint again.
        UpdateCaret();
    }
}

void CZOLTView::MarkBlockCells() {
    // Starts as not shown and is set once a cell in view is marked, so a block scrolled out of
    // view counts as not shown.
    m_doc.SetBlockShown(0);
    const BlockState& block = m_doc.Block();
    if (!block.HasBlock()) {
        return;
    }
    const std::uint8_t saved = m_screen.m_attrCurrent;
    std::uint8_t attr = m_screen.m_attrMark1;
    if (block.type == BLOCK_RECT) {
        attr = m_screen.m_attrMark2;
    } else if (block.type == BLOCK_CHAR) {
        attr = m_screen.m_attrMark3;
    } else if (block.type == BLOCK_TEMP) {
        attr = 0x0F;
    }
    int rectRight = 0;
    const int rectLeft = block.type == BLOCK_RECT ? m_doc.GetBlockColumns(rectRight) : 0;
    int cellColumn = -1;
    const int visibleCols = m_screen.m_nVisibleCols;
    if (block.type == BLOCK_CHAR || block.type == BLOCK_TEMP) {
        // The first line's extent finds the table column that holds the block, once for all lines.
        int start = 0;
        int end = 0;
        m_doc.GetCharBlockExtent(0, start, end, cellColumn);
    }
    // Only the lines in view are asked: the cost stays that of one screen however long the block.
    const int firstK = std::max(0, m_screen.m_nFirstLine - block.startLine);
    const int lastK =
        std::min(block.lineCount, m_screen.m_nFirstLine + m_screen.m_nVisibleRows - block.startLine);
    for (int k = firstK; k < lastK; ++k) {
        const int line = block.startLine + k;
        const int row = line - m_screen.m_nFirstLine;
        int start = 0;
        int end = 0;
        bool spans = true;
        if (block.type == BLOCK_RECT) {
            start = rectLeft;
            end = rectRight;
            spans = m_doc.GetRectBlockColumns(k, start, end) != 0;
        } else if (block.type == BLOCK_CHAR || block.type == BLOCK_TEMP) {
            spans = m_doc.GetCharBlockExtent(k, start, end, cellColumn) != 0;
        }
        // Every block line in view gets this mark, even one where the block covers no text.
        m_screen.SetRowMark(row, '<', m_screen.m_attrMark1);
        m_screen.m_attrCurrent = attr;
        if (block.type == BLOCK_LINE) {
            m_screen.SetPos(1, row + 1);
            m_screen.SetAttrRun(visibleCols + 1);
            m_doc.SetBlockShown(1);
            continue;
        }
        if (!spans) {
            continue;
        }
        // Byte columns become window cells: display columns 10 to 20 with first column 15 give
        // cells 0 to 5. A span wholly out of view ends with right no greater than left and is
        // skipped.
        const int left = std::max(0, DisplayColumnOf(line, start) - m_screen.m_nFirstColumn);
        const int right = std::min(visibleCols + 1, DisplayColumnOf(line, end) - m_screen.m_nFirstColumn);
        if (right > left) {
            m_screen.SetPos(left + 1, row + 1);
            m_screen.SetAttrRun(right - left);
            m_doc.SetBlockShown(1);
        }
    }
    // Marking borrows the screen's current attribute, so the old one is put back.
    m_screen.m_attrCurrent = saved;
}

void CZOLTView::DrawBlockEnds() {
    const BlockState& block = m_doc.Block();
    // The bars stand for a block end at column 0, left of the first character, so they make sense
    // only when that column is in view.
    if (m_screen.m_nFirstColumn != 0 || !block.HasBlock() ||
        (block.type != BLOCK_CHAR && block.type != BLOCK_TEMP)) {
        return;
    }
    std::unique_ptr<DeviceContext> dc = GetDC();
    if (!dc) {
        return;
    }
    const bool oneLine = block.lineCount == 1;
    // In a block of one line the ends may be stored in either order, so they are sorted; over
    // several lines each column belongs to its own line.
    const int startColumn = oneLine ? std::min(block.startColumn, block.endColumn) : block.startColumn;
    const int endColumn = oneLine ? std::max(block.startColumn, block.endColumn) : block.endColumn;
    const int x = m_screen.m_nLeftMargin - m_screen.m_nMarginPad;
    // One pixel wider than the margin pad, so the bar touches the first cell.
    const int width = m_screen.m_nMarginPad > 0 ? m_screen.m_nMarginPad + 1 : 2;
    auto bar = [&](int line, ColorRef colour) {
        const int row = line - m_screen.m_nFirstLine;
        if (row < 0 || row >= m_screen.m_nVisibleRows) {
            return;
        }
        const int top = m_screen.m_nTopMargin + row * m_screen.m_nCellHeight;
        dc->FillSolidRect({x, top, x + width, top + m_screen.m_nCellHeight}, colour);
        // The bar has covered part of that row's picture, so the next paint must draw the row
        // again.
        m_screen.ForgetDrawnRow(row + 1);
    };
    if (endColumn == 0) {
        bar(block.LastLine(), m_screen.m_bgPalette[block.type == BLOCK_CHAR ? 11 : 0]);
    }
    if (startColumn == 0) {
        bar(block.startLine, m_screen.m_crWindowBack);
    }
}

void CZOLTView::DrawRulers() {
    const bool ruler = m_screen.m_nTopMargin > 0;
    const bool strip = m_screen.m_nLeftMargin > m_screen.m_nMarginPad;
    const bool drawRuler = ruler && (m_bRulerRedraw || m_bRulersDirty);
    const bool drawStrip = strip && (m_bStripRedraw || m_bRulersDirty);
    if (!drawRuler && !drawStrip) {
        return;
    }
    // The short redraw needs a recorded one-line step and a strip that is otherwise correct. The
    // record is copied and then reset, so it serves one paint.
    const bool edgeOnly = !m_bRulersDirty && m_nPrevFirstLine != kNoPreviousLine;
    const int previous = m_nPrevFirstLine;
    m_bRulersDirty = 0;
    m_nPrevFirstLine = kNoPreviousLine;
    std::unique_ptr<DeviceContext> dc = GetDC();
    if (!dc) {
        return;
    }
    const Rect client = GetClientRect();
    const int size = m_screen.m_nRulerSize;
    const int cw = m_screen.m_nCellWidth;
    const int ch = m_screen.m_nCellHeight;
    const int origin = m_screen.m_nLeftMargin;
    FontDesc desc;
    desc.faceName = "Roman";
    desc.height = size + 4;
    const Font font = dc->GetSurface().Fonts().CreateFont(desc);
    dc->SetBkMode(BkMode::Transparent);
    dc->SetTextColor(0);
    const Pen black{PenStyle::Solid, 0, 0};
    const Pen white{PenStyle::Solid, 0, 0xFFFFFF};
    auto line = [&](const Pen& pen, int x0, int y0, int x1, int y1) {
        dc->SelectPen(pen);
        dc->MoveTo(x0, y0);
        dc->LineTo(x1, y1);
    };
    if (drawRuler) {
        dc->FillSolidRect({0, 0, client.right, size}, m_screen.m_crRulerBack);
        if (m_doc.TypesetMode() != 0) {
            const int panelBottom = size - 3;
            // Bounds count from 1: with cells 8 wide and first column 0, a left bound of 11 gives
            // an edge 80 to the right of the origin, and a right bound of 70 one at 560.
            const int leftEdge = origin + (m_doc.LeftBound() - 1 - m_screen.m_nFirstColumn) * cw;
            const int rightEdge = origin + (m_doc.RightBound() - m_screen.m_nFirstColumn) * cw;
            if (leftEdge > origin + 2) {
                line(white, origin, 0, leftEdge, 0);
                line(black, origin, panelBottom, leftEdge, panelBottom);
                line(black, leftEdge - 1, 0, leftEdge - 1, panelBottom);
            }
            if (rightEdge < client.right) {
                // A right bound scrolled off to the left must not draw over the corner before the
                // text.
                const int from = std::max(rightEdge, origin);
                line(white, from, 0, client.right, 0);
                line(black, from, panelBottom, client.right, panelBottom);
                line(black, from, 0, from, panelBottom);
            }
        }
        line(black, origin, size - 1, client.right, size - 1);
        if (font) {
            dc->SelectFont(font);
        }
        for (int k = 0; k <= m_screen.m_nVisibleCols; ++k) {
            const int n = m_screen.m_nFirstColumn + k;
            const int x = origin + k * cw;
            // Tens get the longest tick, fives a middle one, the rest a short one.
            const int tick = n % 10 == 0 ? 8 : n % 5 == 0 ? 6 : 3;
            line(black, x, size - 1, x, size - 1 - tick);
            if (n % 10 == 0 && n > 0) {
                const std::string number = std::to_string(n);
                // The number ends at its tick; one that would start at or left of the text origin
                // is left out.
                const int tx = x - dc->GetTextExtent(number).cx;
                if (tx > origin) {
                    dc->TextOut(tx, -2, number);
                }
            }
        }
        for (const std::int16_t stop : m_doc.TabStops()) {
            if (stop <= 0) {
                continue;
            }
            const int x = origin + (stop - m_screen.m_nFirstColumn) * cw;
            if (x >= client.right) {
                // Stopping here relies on the tab stops being in ascending order; those scrolled
                // off to the left are only skipped.
                break;
            }
            if (x < origin) {
                continue;
            }
            const Point pentagon[] = {{x - 3, 0}, {x + 3, 0}, {x + 3, 3}, {x, 6}, {x - 3, 3}};
            dc->SelectPen(black);
            dc->SelectBrush(Brush::MakeSolid(m_screen.m_crRulerBack));
            dc->Polygon(pentagon);
            line(white, x - 2, 1, x + 3, 1);
        }
    }
    if (drawStrip) {
        const int top = m_screen.m_nTopMargin;
        int firstRow = 0;
        int lastRow = m_screen.m_nVisibleRows;
        if (edgeOnly) {
            // After a step up the first four rows are redrawn, after a step down the last two:
            // with 30 rows, rows 28 and 29.
            if (m_screen.m_nFirstLine < previous) {
                lastRow = std::min(lastRow, 4);
            } else {
                firstRow = std::max(0, m_screen.m_nVisibleRows - 2);
            }
        }
        const int bandTop = edgeOnly ? top + firstRow * ch : top;
        const int bandBottom = edgeOnly ? std::min(client.bottom, top + lastRow * ch) : client.bottom;
        dc->FillSolidRect({0, bandTop, size, bandBottom}, m_screen.m_crRulerBack);
        line(black, size - 1, bandTop, size - 1, bandBottom);
        FontDesc rotated = desc;
        // Font angles are in tenths of a degree, so 2700 is 270 degrees and the numbers run down
        // the strip.
        rotated.escapement = 2700;
        rotated.orientation = 2700;
        const Font down = dc->GetSurface().Fonts().CreateFont(rotated);
        if (down) {
            dc->SelectFont(down);
        }
        for (int i = firstRow; i < lastRow; ++i) {
            const int n = m_screen.m_nFirstLine + i + 1;
            const int y = top + i * ch;
            const int tick = n % 10 == 0 ? 8 : n % 5 == 0 ? 6 : 3;
            line(black, size - 1, y, size - 1 - tick, y);
            if (n % 5 == 0 && y >= top) {
                dc->TextOut(14, y, std::to_string(n));
            }
        }
    }
}

// ---- Caret

int CZOLTView::GetCellWidthAt(int column, int line, int& offset) const {
    // Finds the unit that covers a display column and answers its width, with offset as the
    // distance into it: for one plain letter and then a double-byte character, column 2 gives
    // width 2 and offset 1. Beyond the text or the document the answer is 1 with offset 0.
    offset = 0;
    if (line < 0 || line > m_doc.Lines().GetUpperBound()) {
        return 1;
    }
    const std::string_view text = LineText(line);
    const bool shown = CodesShown();
    int col = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const UnitWidth u = UnitAt(text, i, shown);
        if (u.cells > 0 && column < col + u.cells) {
            offset = column - col;
            return u.cells;
        }
        col += u.cells;
        i += static_cast<std::size_t>(u.bytes);
    }
    return 1;
}

int CZOLTView::GetCaretCellWidth(int& offset) const {
    return GetCellWidthAt(CaretColumn(), CaretLine(), offset);
}

int CZOLTView::GetCaretByteColumn() const {
    const std::string_view text = LineText(CaretLine());
    const bool shown = CodesShown();
    const int target = CaretColumn();
    int col = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const UnitWidth u = UnitAt(text, i, shown);
        // Hidden codes have no cells and are passed over, so a caret next to one lands on the
        // visible unit after it. A caret on the second half of a character gives the character's
        // first byte.
        if (u.cells > 0 && target < col + u.cells) {
            return static_cast<int>(i);
        }
        col += u.cells;
        i += static_cast<std::size_t>(u.bytes);
    }
    // Beyond the end of the text each cell counts as one byte: a text of 5 plain letters with the
    // caret at column 8 gives 8.
    return static_cast<int>(text.size()) + std::max(0, target - col);
}

void CZOLTView::UpdateCaret() {
    // The flag stops the paint inside the ScrollBy below from entering here again while the caret
    // is being moved.
    if (!HasFocus() || m_screen.m_nFirstColumn < 0 || m_screen.m_nFirstLine < 0 || m_inCaretUpdate) {
        return;
    }
    m_doc.SetSharedCaretLine(CaretLine());
    // Passed on as a byte column, which does not depend on whether codes are shown.
    m_doc.SetSharedCaretColumn(GetCaretByteColumn());
    for (CDocumentView* view : m_doc.GetViews()) {
        if (auto* follower = dynamic_cast<TextCaretFollower*>(view)) {
            // The page window first takes what this window changed, then its caret.
            if (auto* page = dynamic_cast<PageViewListener*>(view)) {
                page->FollowTextView(m_doc.SharedCaretLine(), m_doc.SharedCaretColumn());
            }
            follower->FollowTextCaret(m_doc.SharedCaretLine(), m_doc.SharedCaretColumn());
            // Only the first view that follows the caret is told.
            break;
        }
    }
    int offset = 0;
    const int width = GetCellWidthAt(CaretColumn(), CaretLine(), offset);
    const int lineHeight = m_screen.m_nCellHeight - m_screen.m_nGap;
    // A quarter of the line height in insert mode, half in overwrite mode.
    const int height = m_doc.InsertMode() ? lineHeight / 4 : lineHeight / 2;

    int column = m_screen.m_nCaretColumn;
    int row = m_screen.m_nCaretRow;
    int dx = 0;
    // The unit under the caret starts left of the window, so the pane must scroll back: at column
    // 0 on the second half of a character, offset 1 gives dx -2 and column 2.
    while (column < offset) {
        dx -= 2;
        column += 2;
    }
    const int limit = m_screen.m_nVisibleCols - 2;
    if (column - offset >= limit) {
        int distance = 0;
        // With 80 visible columns the limit is 78: a caret at 79 with offset 0 gives a distance of
        // 2 and moves to 77.
        while (column - offset >= limit + distance) {
            distance += 2;
        }
        column -= distance;
        // In a very narrow window the steps can overshoot; this takes them back until the caret is
        // at 0 or more.
        while (column < 0) {
            column += 2;
            distance -= 2;
        }
        dx += distance;
    }
    int dy = 0;
    if (row > m_screen.m_nVisibleRows - 2) {
        // The caret keeps off the last visible row: with 30 rows, row 29 gives dy 2 and becomes
        // row 27.
        while (row - dy > m_screen.m_nVisibleRows - 2) {
            dy += 2;
        }
        row -= dy;
        if (row < 0) {
            dy += row;
            row = 0;
        }
    }
    if (dx != 0 || dy != 0) {
        const int oldColumn = m_screen.m_nCaretColumn;
        const int oldRow = m_screen.m_nCaretRow;
        m_screen.m_nCaretColumn = column;
        m_screen.m_nCaretRow = row;
        m_inCaretUpdate = true;
        const int moved = ScrollBy(dx, dy);
        m_inCaretUpdate = false;
        if (moved) {
            // The scroll's own paint did not place the caret, and the new position may need
            // another check, so the work starts over. If nothing moved, the old cell is restored,
            // since the text beneath has not shifted.
            UpdateCaret();
            return;
        }
        m_screen.m_nCaretColumn = oldColumn;
        m_screen.m_nCaretRow = oldRow;
    }
    SystemCaret* caret = CurrentCaret();
    // The state holds 0x10 for an existing caret and its width in cells in the low four bits.
    const bool exists = (m_screen.m_nCaretState & 0x10) != 0 && caret && caret->Owner() == this;
    // A caret keeps the size it was created with, so a change of width means destroying it and
    // making a new one below.
    if (exists && (m_screen.m_nCaretState & 0x0F) != width) {
        caret->Destroy(*this);
        m_screen.m_nCaretState = 0;
    }
    const Size size{width * m_screen.m_nCellWidth, height};
    if (caret && caret->Owner() != this) {
        caret->Create(*this, size);
        m_screen.m_nCaretState = static_cast<std::uint8_t>(width | 0x10);
    } else if (!caret) {
        m_screen.m_nCaretState = static_cast<std::uint8_t>(width | 0x10);
    }
    // The caret starts at the first cell of its unit, even when the caret column lies inside it,
    // and stands at the foot of the row.
    const int x = (m_screen.m_nCaretColumn - offset) * m_screen.m_nCellWidth + m_screen.m_nLeftMargin;
    const int y = m_screen.m_nTopMargin + m_screen.m_nCellHeight * (m_screen.m_nCaretRow + 1) - height -
                  m_screen.m_nGap + 2;
    m_caretRect = {x, y, x + size.cx, y + size.cy};
    if (caret) {
        caret->SetPosition({x, y});
        caret->Show();
    }
}

// Puts the caret at a display column and line, scrolling just far enough; a negative value leaves
// that direction alone. The caret's cell is set before ScrollBy runs, because the paint in it
// reads that cell.
void CZOLTView::PlaceCaret(int column, int line) {
    int dx = 0;
    int dy = 0;
    if (column >= 0) {
        // Leaves room for a two-cell character before the column limit.
        column = std::min(column, kTextColumnLimit - 2);
        int relative = column - m_screen.m_nFirstColumn;
        while (relative < 0) {
            dx -= 2;
            relative += 2;
        }
        // With first column 0 and 80 visible columns, column 100 gives dx 24, and the caret stands
        // in cell 76.
        while (relative >= m_screen.m_nVisibleCols - 2) {
            dx += 2;
            relative -= 2;
        }
        // The window cannot move past its limits; the caret keeps its column where it stops.
        const int first =
            std::max(0, std::min(m_screen.m_nFirstColumn + dx, kTextColumnLimit - m_screen.m_nVisibleCols));
        dx = first - m_screen.m_nFirstColumn;
        m_screen.m_nCaretColumn = column - first;
    }
    if (line >= 0) {
        const int relative = line - m_screen.m_nFirstLine;
        if (relative < 0) {
            m_screen.m_nCaretRow = 0;
            dy = relative;
        } else if (relative > m_screen.m_nVisibleRows - 2) {
            m_screen.m_nCaretRow = m_screen.m_nVisibleRows - 2;
            dy = relative - (m_screen.m_nVisibleRows - 2);
        } else {
            m_screen.m_nCaretRow = relative;
        }
        if (dy > 3) {
            // The same limit as in ScrollBy, applied here first so that the caret row fits the
            // first line ScrollBy will settle on.
            const int first = std::max(m_screen.m_nFirstLine,
                                       std::min(m_screen.m_nFirstLine + dy,
                                                m_doc.Lines().GetUpperBound() + 3 - m_screen.m_nVisibleRows));
            dy = first - m_screen.m_nFirstLine;
            m_screen.m_nCaretRow = line - first;
        }
    }
    // A scroll that moved has painted, and with the focus that paint has already placed the caret.
    if ((dx != 0 || dy != 0) && ScrollBy(dx, dy)) {
        return;
    }
    UpdateCaret();
}

void CZOLTView::GotoTextPosition(int byteColumn, int line) {
    PlaceCaret(DisplayColumnOf(line, byteColumn), line);
}

void CZOLTView::FollowCaret(int line, int byteColumn) {
    // A pane without size cannot scroll to the caret, so the position is only stored in the
    // document.
    if (GetClientRect().IsEmpty()) {
        m_doc.SetSharedCaretLine(line);
        m_doc.SetSharedCaretColumn(byteColumn);
        return;
    }
    GotoTextPosition(byteColumn, line);
    RepaintPanes(kRepaintRebuild | kRepaintKeepCells);
    if (m_doc.TakeSharedCaret()) {
        return;
    }
    const int row = m_screen.m_nCaretRow + 1;
    const int column = m_screen.m_nCaretColumn + 1;
    const bool pair = m_screen.CellChar(row, column) >= 0x80 && column < m_screen.m_nCols;
    const std::uint8_t first = m_screen.CellAttr(row, column);
    const std::uint8_t second = pair ? m_screen.CellAttr(row, column + 1) : 0;
    auto flashed = [](std::uint8_t a) -> std::uint8_t {
        // The upper four bits are flipped with 5 and the lower ones dropped: 0x07 gives 0x50 and
        // 0x1F gives 0x40. Values 0x50 to 0x5F would give 0, so they get 0xF0.
        return a >= 0x50 && a <= 0x5F ? 0xF0 : static_cast<std::uint8_t>((a & 0xF0) ^ 0x50);
    };
    m_screen.SetCellAttr(row, column, flashed(first));
    if (pair) {
        m_screen.SetCellAttr(row, column + 1, flashed(second));
    }
    m_screen.m_drawnMarks[static_cast<std::size_t>(std::clamp(row - 1, 0, kScreenMarkRows - 1))].ch = 0;
    // No rebuild here: rewriting the rows would wipe the changed attributes before they are drawn.
    RepaintPanes(kRepaintKeepCells);
    // Only the cells are put back, without a paint, so the window goes on showing the highlight.
    m_screen.SetCellAttr(row, column, first);
    if (pair) {
        m_screen.SetCellAttr(row, column + 1, second);
    }
    m_screen.m_drawnMarks[static_cast<std::size_t>(std::clamp(row - 1, 0, kScreenMarkRows - 1))].ch = 0;
    // Set after the paint, which clears it; the next activation then repaints and removes the
    // highlight.
    Settings().redrawPending = 1;
}
