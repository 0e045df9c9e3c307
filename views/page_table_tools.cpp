// The table tools on the page window: with tool 1 a drag from a line of a page body outlines a new table
// (rows two line advances high, columns five cells apart) that the release builds; with tools 2 to 4 a drag
// draws a thin or thick rule or erases rules along the rectangle it spans. Feedback is XOR-drawn on the
// start page. Esc, a lost capture and the window's end disarm the tool; the right button only ends the drag.

#include <algorithm>
#include <cstdlib>

#include "document/table_services.h"
#include "document/zolt_doc.h"
#include "formatter/line_request.h"
#include "formatter/print_state.h"
#include "textlib/units.h"
#include "views/main_view.h"
#include "views/table_tool_geometry.h"

namespace {

// Under XOR a white pen inverts whatever it crosses, so drawing the same line a second time brings
// the old pixels back.
constexpr ColorRef kWhite = MakeRgb(255, 255, 255);
// XOR with this value flips the two upper colour bytes and leaves the lowest one alone, which sets
// the erasing line apart from the white ones.
constexpr ColorRef kEraseColor = 0xFFFF00;
constexpr int kThickToolPen = 5;
constexpr int kEraseToolPen = 10;

// The top of the line within its page's body (1/600 inch): the advances of the page's lines before it; lines
// not laid out yet take the height and spacing of the page's last line with a height.
std::int32_t LineTopInPage(const CZOLTDoc& doc, int page, int line, std::int32_t& height,
                           std::int16_t& spacing) {
    const PageRecord& record = doc.Pages()[static_cast<std::size_t>(page)];
    const int last = std::min(line, doc.GetLastLineFittingPage(page));
    const int laidOut = doc.GetPageLastLine(page);
    const int visible = doc.GetLastVisibleLine(page);
    std::int32_t top = 0;
    height = 0;
    spacing = 0;
    for (int k = record.firstLine; k <= std::max(last, line); ++k) {
        // Past the last laid-out line every k borrows the figures of the last visible line; when
        // that is negative, the height and spacing count as 0.
        const int source = k > laidOut ? visible : k;
        height = source >= 0 ? doc.Layout().Height(source) : 0;
        spacing = source >= 0 ? doc.Layout().Spacing(source) : std::int16_t{0};
        // The break comes before the addition, so the line's own advance never enters its top.
        if (k == line) {
            break;
        }
        AddLineAdvance(top, height, spacing);
    }
    return top;
}

// One drag with a table tool. The figure on screen always belongs to the present m_current, so
// each handler takes it away with Draw(), lets Follow() move the point, and draws again. Changing
// m_current or scrolling between the two without that first Draw() would leave stray lines behind.
class TableToolGesture : public PageGesture {
public:
    // What is fixed when the button goes down. start600 is in 1/600 inch within the page body, and
    // cell, halfCell and rowAdvance use the same unit; they start at 1 so that no size is ever
    // zero.
    struct Start {
        int tool = 0;
        int page = 0;
        int line = 0;
        int column = 0;
        Point start600;
        int cell = 1;
        int halfCell = 1;
        int rowAdvance = 1;
        TableToolModifier modifier = TableToolModifier::None;
        bool alt = false;
    };

    TableToolGesture(CMainView& view, const Start& start)
        : m_view(view),
          m_s(start),
          m_start{Inch600ToTenthMM(start.start600.x), Inch600ToTenthMM(start.start600.y)},
          m_current(m_start) {}

    void Begin() { Draw(); }

    void OnMouseMove(Point p, unsigned keys) override {
        Draw();
        Follow(p, keys);
        Draw();
    }

    // The old figure must go before the scroll, while the page still lies where it was drawn. No
    // key state comes with a scroll, so the one from the last mouse move is used again.
    void OnAutoScroll(unsigned codes, Point p) override {
        Draw();
        m_view.OnScroll(codes, 0, true);
        Follow(p, m_keys);
        Draw();
    }

    // The first Draw() removes the figure for every kind of ending, so nothing after it may draw
    // feedback. A completed release disarms only tool 1; the rule tools stay armed for the next
    // drag.
    void OnEnd(GestureEnd how, Point p, unsigned keys) override {
        Draw();
        CZOLTDoc& doc = m_view.Doc();
        if (how == GestureEnd::RightButton) {
            return;
        }
        if (how != GestureEnd::Release) {
            doc.SetTableTool(0);
            return;
        }
        // The start page may have left the window during the drag; without its placement the
        // release point can't be converted, so nothing is built or drawn.
        if (m_view.FindPlacement(m_s.page) == nullptr) {
            if (m_s.tool == 1) {
                doc.SetTableTool(0);
            }
            return;
        }
        Follow(p, keys);
        if (m_s.tool == 1) {
            BuildTable();
            doc.SetTableTool(0);
        } else {
            DrawRules();
        }
    }

private:
    // Without a placement the point stays where it was, though the keys are still stored.
    void Follow(Point p, unsigned keys) {
        m_keys = keys;
        const PagePlacement* placement = m_view.FindPlacement(m_s.page);
        if (placement == nullptr) {
            return;
        }
        m_current = m_view.ViewPointToBodyPoint(p, m_s.page, *placement);
        // Shift is read afresh on each move for the rule tools, whereas m_s.modifier keeps the
        // state from the button press.
        if (m_s.tool != 1 && (keys & MK_SHIFT) != 0) {
            m_current = ConstrainRuleDrag(m_start, m_current);
        }
    }

    // Draws the figure at the current point, or takes it away again (XOR).
    void Draw() {
        // A gesture can end together with its window, and then there is no device context to draw
        // on.
        if (!m_view.IsCreated()) {
            return;
        }
        std::unique_ptr<DeviceContext> dc = m_view.GetDC();
        m_view.DrawTableFeedback(*dc, m_s.page,
                                 TableFeedback{m_s.tool, m_start, m_current, Size{Dx600(), Dy600()}, m_s.cell,
                                               m_s.rowAdvance, m_s.modifier});
    }

    // The current position is converted first and the start subtracted afterwards: at 508 tenths
    // of a millimetre with a start of 600, it is 1200 - 600 = 600, one inch.
    int Dx600() const { return TenthMMToInch600(m_current.x) - m_s.start600.x; }
    int Dy600() const { return TenthMMToInch600(m_current.y) - m_s.start600.y; }

    void BuildTable() {
        // The feedback calls ComputeNewTable with the same figures, so the table built has the
        // shape last outlined. A drag too short for a row ends here, before an undo group is
        // opened.
        const NewTableShape shape = ComputeNewTable(Dx600(), Dy600(), m_s.cell, m_s.rowAdvance, m_s.modifier);
        if (shape.rows <= 0) {
            return;
        }
        CZOLTDoc& doc = m_view.Doc();
        const int column = NewTableStartColumn(m_s.start600.x, m_s.halfCell);
        doc.BeginUndoGroup(m_view.m_nCaretLine, m_view.m_nCaretColumn);
        // The table goes to the line where the drag began, not to the caret's line; the caret
        // serves the undo group and the refresh.
        doc.BuildTableRows(
            m_s.line, column, shape.rows, 1, shape.widths,
            m_s.modifier == TableToolModifier::Ctrl ? TableSeparators::HeaderOnly : TableSeparators::Every);
        doc.EndUndoGroup(m_view.m_nCaretLine, m_view.m_nCaretColumn);
        m_view.RefreshLinesAndFollow(m_view.m_nCaretLine, m_view.m_nCaretColumn);
    }

    void DrawRules() {
        PageWindowTools& tools = m_view.Tools();
        const int endLine = tools.LineAtY(m_current.y, m_s.page);
        // The column is looked up only for a valid line, and a miss in either abandons the rule.
        const int endColumn = endLine >= 0 ? tools.ColumnAtX(m_current.x, endLine, nullptr) : -1;
        if (endLine < 0 || endColumn < 0) {
            return;
        }
        CZOLTDoc& doc = m_view.Doc();
        const auto& draw = theTableServices().drawRulesFromBlock;
        // Checked before the undo group and the block change, so a missing service leaves nothing
        // to put back.
        if (!draw) {
            BeepMissingService();
            return;
        }
        int line = m_view.m_nCaretLine;
        int column = m_view.m_nCaretColumn;
        doc.BeginUndoGroup(line, column);
        // This must be a copy, because the document's block is replaced below to carry the drag's
        // rectangle to the service and is restored after the call.
        const BlockState saved = doc.Block();
        const bool startUpper = m_s.line <= endLine;
        {
            BlockState changedBlock = doc.Block();
            changedBlock.type = BLOCK_RECT;
            changedBlock.startLine = std::min(m_s.line, endLine);
            changedBlock.lineCount = std::abs(endLine - m_s.line) + 1;
            changedBlock.startColumn = startUpper ? m_s.column : endColumn;
            changedBlock.endColumn = startUpper ? endColumn : m_s.column;
            doc.SetBlock(changedBlock);
        }
        // Tool 2 gives style 1, tool 3 gives 2 and tool 4, the eraser, gives -1.
        const int style = m_s.tool == 2 ? 1 : m_s.tool == 3 ? 2 : -1;
        // Shift outranks Ctrl when the modifier is chosen, so Ctrl held with Shift does not set
        // this flag; Alt sets it in any case.
        const int flag = m_s.modifier == TableToolModifier::Ctrl || m_s.alt ? 1 : 0;
        const int answer = draw(doc, line, column, style, flag, m_s.alt ? 1 : 0);
        doc.SetBlock(saved);
        doc.EndUndoGroup(line, column);
        if (answer == 9) {
            doc.SetShowCodes(1);
        }
        m_view.RefreshLinesAndFollow(line, column);
    }

    CMainView& m_view;
    Start m_s;
    // The start and the current point are in tenths of a millimetre from the page body's corner,
    // so they stay valid while the window scrolls.
    Point m_start;
    Point m_current;
    unsigned m_keys = 0;
};

}  // namespace

void CMainView::TrackTableDrawing(Point p, unsigned keys) {
    const int tool = m_doc.TableTool();
    int page = 0;
    int slot = 0;
    const PagePlacement* placement = HitTestPage(p, page, slot, 0);
    if (placement == nullptr || tool < 1 || tool > 4) {
        return;
    }
    const Point s = ViewPointToBodyPoint(p, page, *placement);
    PageWindowTools& tools = Tools();
    TableToolGesture::Start start;
    start.tool = tool;
    start.page = page;
    start.line = tools.LineAtY(s.y, page);
    start.column = start.line >= 0 ? tools.ColumnAtX(s.x, start.line, nullptr) : -1;
    PrintState state;
    // The print state is taken at column 0 of the line, not at the column hit, and a failure stops
    // the rule tools as well.
    if (start.line < 0 || start.column < 0 || m_doc.GetPrintStateAt(start.line, 0, state) == 0) {
        return;
    }
    std::int32_t height = 0;
    std::int16_t spacing = 0;
    const std::int32_t top = LineTopInPage(m_doc, page, start.line, height, spacing);
    const int x = TenthMMToInch600(s.x);
    if (tool == 1) {
        const int charHeight = state.Get(StateField::Height);
        const int charWidth = state.Get(StateField::Width);
        const int charSpacing = state.Get(StateField::CharSpacing);
        // The lower limit of 1 keeps the remainder taken below from dividing by zero.
        start.cell = std::max(charWidth + 2 * charSpacing, 1);
        start.halfCell = std::max(charWidth / 2 + charSpacing, 1);
        std::int32_t advance = 0;
        AddLineAdvance(advance, charWidth, static_cast<std::int16_t>(state.Get(StateField::LineSpacing)));
        start.rowAdvance = std::max<std::int32_t>(advance, 1);
        // The start snaps to the cell under the pointer: with a character width of 50 and spacing
        // of 5 the cell is 60, so x = 250 becomes 250 - 10 + 25 = 265.
        start.start600 = {x - x % start.cell + charWidth / 2, top + charHeight / 2};
    } else {
        std::int32_t advance = 0;
        AddLineAdvance(advance, height, spacing);
        start.rowAdvance = std::max<std::int32_t>(advance, 1);
        start.start600 = {x, top + height / 2};
    }
    start.modifier = (keys & MK_SHIFT) != 0     ? TableToolModifier::Shift
                     : (keys & MK_CONTROL) != 0 ? TableToolModifier::Ctrl
                                                : TableToolModifier::None;
    start.alt = (keys & MK_ALT) != 0;
    auto gesture = std::make_unique<TableToolGesture>(*this, start);
    // Ownership moves into StartGesture, so a plain pointer is kept for the first drawing and used
    // only when the gesture was accepted.
    TableToolGesture* running = gesture.get();
    if (StartGesture(std::move(gesture))) {
        running->Begin();
    }
}

// Both the drawing and the removal of the figure come through here, so the result must depend only
// on the arguments and the page's placement. Each path after SaveDC() has to restore the context.
void CMainView::DrawTableFeedback(DeviceContext& dc, int page, const TableFeedback& f) {
    const PagePlacement* placement = FindPlacement(page);
    if (placement == nullptr) {
        return;
    }
    const int saved = dc.SaveDC();
    OnPrepareDC(dc, placement);
    Rect body;
    m_doc.GetBodyRect(body, page);
    dc.SetROP2(Rop2::XorPen);
    dc.SelectBrush(Brush::MakeNull());
    const Point s{body.left + f.start.x, body.top + f.start.y};
    const Point c{body.left + f.current.x, body.top + f.current.y};
    if (f.tool != 1) {
        const int width = f.tool == 2 ? 0 : f.tool == 3 ? kThickToolPen : kEraseToolPen;
        dc.SelectPen(Pen{PenStyle::Solid, width, f.tool == 4 ? kEraseColor : kWhite});
        dc.MoveTo(s.x, s.y);
        dc.LineTo(c.x, c.y);
        dc.RestoreDC(saved);
        return;
    }
    const NewTableShape shape = ComputeNewTable(f.drag600.cx, f.drag600.cy, f.cell, f.rowAdvance, f.modifier);
    if (shape.rows <= 0) {
        dc.RestoreDC(saved);
        return;
    }
    dc.SelectPen(Pen{PenStyle::Dot, 0, kWhite});
    dc.SetBkMode(BkMode::Transparent);
    const int rowStep = 2 * f.rowAdvance;
    // Three rows with an advance of 100 give 3 * 200 = 600 units, or 254 tenths of a millimetre.
    const int height = Inch600ToTenthMM(shape.rows * rowStep);
    std::vector<int> xs;
    if (f.modifier == TableToolModifier::Shift) {
        // With Shift only the two outer edges are drawn, as far apart as the number of cells
        // spanned.
        xs = {0, Inch600ToTenthMM(shape.cells * f.cell)};
    } else {
        for (std::size_t i = 0; i <= shape.widths.size(); ++i) {
            // Each edge is converted from its own full distance rather than summed from converted
            // widths, so rounding errors do not add up.
            xs.push_back(Inch600ToTenthMM(static_cast<int>(i) * 5 * f.cell));
        }
    }
    for (const int x : xs) {
        dc.MoveTo(s.x + x, s.y);
        dc.LineTo(s.x + x, s.y + height);
    }
    std::vector<int> ys;
    if (f.modifier == TableToolModifier::Ctrl) {
        ys = {0, Inch600ToTenthMM(rowStep)};
        // In a one-row table the header's lower line is also the bottom line; drawing it twice
        // would cancel it under XOR.
        if (ys.back() != height) {
            ys.push_back(height);
        }
    } else {
        for (int r = 0; r <= shape.rows; ++r) {
            ys.push_back(Inch600ToTenthMM(r * rowStep));
        }
    }
    for (const int y : ys) {
        dc.MoveTo(s.x, s.y + y);
        dc.LineTo(s.x + xs.back(), s.y + y);
    }
    dc.RestoreDC(saved);
}
