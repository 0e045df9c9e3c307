// Table rules under the mouse: the kind of box-drawing character under a point (by its arms), the hot zone
// around its rule, and the drag of a rule, a corner or a cross, shown as XOR lines and handed to the table
// operations as whole columns and rows on release.

#include <algorithm>
#include <climits>

#include "document/table_services.h"
#include "document/zolt_doc.h"
#include "textlib/char_class.h"
#include "textlib/display_width.h"
#include "textlib/units.h"
#include "views/main_view.h"
#include "views/table_grid_hit.h"
#include "views/table_tool_geometry.h"

namespace {

// Pixels the hot zone reaches from a rule's centre line.
constexpr int kHotZone = 4;

Point Centre(const Rect& r) {
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

}  // namespace

// Each direction has two bits: right 0-1, up 2-3, left 4-5, down 6-7, and a nonzero pair counts as
// an arm. The order of the tests matters: a T piece with left, right and down must be taken as a
// horizontal rule before the corner tests see it. 0x11 (right and left) gives GRIDHIT_HRULE, 0x41
// (right and down) GRIDHIT_TOPLEFT; a lone arm gives GRIDHIT_NONE.
int GridHitKindOfArms(unsigned arms) {
    const bool right = (arms & 3) != 0;
    const bool up = ((arms >> 2) & 3) != 0;
    const bool left = ((arms >> 4) & 3) != 0;
    const bool down = ((arms >> 6) & 3) != 0;
    if (right && up && left && down) {
        return GRIDHIT_CROSS;
    }
    if (left && right) {
        return GRIDHIT_HRULE;
    }
    if (up && down) {
        return GRIDHIT_VRULE;
    }
    if (right && down) {
        return GRIDHIT_TOPLEFT;
    }
    if (left && up) {
        return GRIDHIT_BOTTOMRIGHT;
    }
    if (left && down) {
        return GRIDHIT_TOPRIGHT;
    }
    if (right && up) {
        return GRIDHIT_BOTTOMLEFT;
    }
    return GRIDHIT_NONE;
}

// column is a byte offset and must stand on a lead byte; on a trail byte the pair would be read
// shifted.
int GridHitKindOfChar(std::string_view text, int column) {
    if (column < 0 || static_cast<std::size_t>(column) >= text.size()) {
        return GRIDHIT_NONE;
    }
    const auto lead = static_cast<unsigned char>(text[static_cast<std::size_t>(column)]);
    if (lead < 0x81 || static_cast<std::size_t>(column) + 1 >= text.size()) {
        return kGridHitSingleByte;
    }
    const auto trail = static_cast<unsigned char>(text[static_cast<std::size_t>(column) + 1]);
    // Trail bytes 0xA8 to 0xAF are not taken as box characters but still have places in
    // theBoxArms, which is indexed from 0xA4: trail 0xB0 reads entry 12 and 0xEF entry 75.
    const bool box = lead == 0xA9 && ((trail >= 0xA4 && trail <= 0xA7) || (trail >= 0xB0 && trail <= 0xEF));
    if (!box) {
        return kGridHitOtherDoubleByte;
    }
    return GridHitKindOfArms(theBoxArms[static_cast<std::size_t>(trail - 0xA4)]);
}

// Finds the page first, then the line by adding up heights, then the character by its horizontal
// extent. glyph is the character's own box; cell reaches to the next character and over the whole
// line height. On a result of 0 the output arguments may be partly filled and must not be used.
int CMainView::CharAtPoint(Point p, Rect& glyph, int& page, int& line, int& character, int& column,
                           Rect& cell) {
    int slot = 0;
    const PagePlacement* placement = HitTestPage(p, page, slot, 0);
    if (placement == nullptr) {
        return 0;
    }
    const Rect body = BodyWindowRect(page, *placement);
    const PageRecord& record = m_doc.Pages()[static_cast<std::size_t>(page)];
    const int last = m_doc.GetPageLastLine(page);
    std::int32_t top = 0;
    line = -1;
    for (int k = record.firstLine; k <= last; ++k) {
        const std::int32_t height = m_doc.Layout().Height(k);
        const std::int16_t spacing = m_doc.Layout().Spacing(k);
        if (height == 0) {
            continue;
        }
        const int lineTop = body.top + PageToPixelsY(Inch600ToTenthMM(top));
        // Positive spacing belongs to the line above it. Negative spacing lets lines overlap, and
        // the upper one wins: with height 100 and spacing -20 the next line starts at 80, yet a
        // point at 90 still hits the first.
        const int lineBottom =
            body.top + PageToPixelsY(Inch600ToTenthMM(top + height + std::max<std::int16_t>(spacing, 0)));
        if (p.y >= lineTop && p.y < lineBottom) {
            line = k;
            break;
        }
        top += height + spacing;
    }
    if (line < 0) {
        return 0;
    }
    int measuredPage = 0;
    int measuredTop = 0;
    std::unique_ptr<LineMeasurer> measurer = Measure(line, measuredPage, measuredTop);
    if (!measurer) {
        return 0;
    }
    const auto px = [&](std::int32_t x) { return body.left + PageToPixelsX(Inch600ToTenthMM(x)); };
    const auto py = [&](std::int32_t y) { return body.top + PageToPixelsY(Inch600ToTenthMM(y)); };
    for (int i = 0; i < measurer->CharCount(); ++i) {
        const std::int32_t x = measurer->CharX(i);
        const std::int32_t next = i + 1 < measurer->CharCount()
                                      ? measurer->CharX(i + 1)
                                      : x + measurer->CharWidth(i) + measurer->CharSpacing();
        if (p.x < px(x) || p.x >= px(std::max(next, x + 1))) {
            continue;
        }
        character = i;
        column = measurer->CharOffset(i);
        const std::int32_t charTop = measuredTop + measurer->CharTop(i);
        glyph = {px(x), py(charTop), px(x + measurer->CharWidth(i)), py(charTop + measurer->CharHeight(i))};
        cell = {px(x), py(measuredTop), px(std::max(next, x + 1)), py(measuredTop + measurer->LineHeight())};
        return 1;
    }
    return 0;
}

int CMainView::GetBoxCharKind(Point p, int& line, int& column, int& character, int& page, Rect& glyph,
                              Rect& cell) {
    if (CharAtPoint(p, glyph, page, line, character, column, cell) == 0) {
        return GRIDHIT_NONE;
    }
    const std::string_view stored = m_doc.Lines().GetAt(line);
    // The first stored byte is not part of the text that column counts in, so it is cut off before
    // the lookup.
    const std::string_view text = stored.empty() ? stored : stored.substr(1);
    if (column < 0 || static_cast<std::size_t>(column) >= text.size()) {
        return GRIDHIT_NONE;
    }
    return GridHitKindOfChar(text, column);
}

int CMainView::HitTestTableGrid(Point p, int& line, int& column, int& character, int& page) {
    Rect glyph;
    Rect cell;
    const int kind = GetBoxCharKind(p, line, column, character, page, glyph, cell);
    // Relies on GRIDHIT_HRULE and GRIDHIT_BOTTOMLEFT bounding the kinds that can be dragged; a
    // value outside them counts as no hit.
    if (kind < GRIDHIT_HRULE || kind > GRIDHIT_BOTTOMLEFT) {
        return GRIDHIT_NONE;
    }
    const Point c = Centre(glyph);
    Rect zone;
    if (kind == GRIDHIT_HRULE) {
        // The zone runs along the rule over the whole cell, so neighbouring characters join
        // without holes. Across it the added 1 makes up for the exclusive edge: a centre at 100
        // covers 96 to 104, nine pixels.
        zone = {cell.left, c.y - kHotZone, cell.right, c.y + kHotZone + 1};
    } else if (kind == GRIDHIT_VRULE) {
        zone = {c.x - kHotZone, cell.top, c.x + kHotZone + 1, cell.bottom};
    } else {
        zone = {c.x - kHotZone, c.y - kHotZone, c.x + kHotZone + 1, c.y + kHotZone + 1};
    }
    return zone.Contains(p) ? kind : GRIDHIT_NONE;
}

// Goes from line and character to window pixels, the reverse of CharAtPoint. It gives 0 when no
// part of the glyph lies in the page's visible area, even though out is filled by then.
int CMainView::GetCharCellRect(int line, int character, Rect& out) {
    int page = 0;
    int top = 0;
    std::unique_ptr<LineMeasurer> measurer = Measure(line, page, top);
    if (!measurer || character < 0 || character >= measurer->CharCount()) {
        return 0;
    }
    const PagePlacement* placement = FindPlacement(page);
    if (placement == nullptr) {
        return 0;
    }
    const Rect body = BodyWindowRect(page, *placement);
    const std::int32_t x = measurer->CharX(character);
    const std::int32_t charTop = top + measurer->CharTop(character);
    out = {body.left + PageToPixelsX(Inch600ToTenthMM(x)),
           body.top + PageToPixelsY(Inch600ToTenthMM(charTop)),
           body.left + PageToPixelsX(Inch600ToTenthMM(x + measurer->CharWidth(character))),
           body.top + PageToPixelsY(Inch600ToTenthMM(charTop + measurer->CharHeight(character)))};
    return Intersect(out, placement->window).IsEmpty() ? 0 : 1;
}

namespace {

// Shows the dragged rule as XOR lines, where drawing the same lines twice restores the picture. A
// Draw must therefore be matched by a second one before m_shown changes, or stray lines stay
// behind. The text is changed once, on release.
class RuleDragGesture : public PageGesture {
public:
    using Edges = RuleFeedback;

    RuleDragGesture(CMainView& view, int kind, int line, int column, int page, Point start,
                    const Edges& edges, int columnUnit, int rowUnit)
        : m_view(view),
          m_kind(kind),
          m_line(line),
          m_column(column),
          m_page(page),
          m_start(start),
          m_pressed(edges),
          m_shown(edges),
          m_columnUnit(columnUnit),
          m_rowUnit(rowUnit) {}

    // Must run once before the first mouse move, since OnMouseMove starts by taking away lines
    // that it expects on the screen.
    void Begin() { Draw(); }

    void OnMouseMove(Point p, unsigned) override {
        Draw();
        Follow(p);
        Draw();
    }

    void OnAutoScroll(unsigned, Point) override {}

    void OnEnd(GestureEnd how, Point p, unsigned) override {
        Draw();
        if (how != GestureEnd::Release) {
            return;
        }
        const Size offset = Offset(p);
        // The drag counts in whole columns and rows; a movement that rounds to none leaves the
        // text and the undo groups untouched.
        const int columns = m_kind == GRIDHIT_HRULE ? 0 : RoundRuleSteps(offset.cx, m_columnUnit);
        const int rows = m_kind == GRIDHIT_VRULE ? 0 : RoundRuleSteps(offset.cy, m_rowUnit);
        if (columns == 0 && rows == 0) {
            return;
        }
        const auto& move = theTableServices().moveTableRule;
        if (!move) {
            BeepMissingService();
            return;
        }
        CZOLTDoc& doc = m_view.Doc();
        // The whole move becomes one undo group; the refresh follows once the group is closed and
        // brings layout and caret up to date.
        doc.BeginUndoGroup(m_view.m_nCaretLine, m_view.m_nCaretColumn);
        move(doc, m_line, m_column, columns, rows);
        doc.EndUndoGroup(m_view.m_nCaretLine, m_view.m_nCaretColumn);
        m_view.RefreshLinesAndFollow(m_view.m_nCaretLine, m_view.m_nCaretColumn);
    }

private:
    // The pointer's movement since the press in page units; x ignored for a horizontal rule, y for a
    // vertical one.
    Size Offset(Point p) const {
        return {m_kind == GRIDHIT_HRULE ? 0 : m_view.PixelsToPageX(p.x - m_start.x),
                m_kind == GRIDHIT_VRULE ? 0 : m_view.PixelsToPageY(p.y - m_start.y)};
    }

    // Works from the pressed edges and the full distance, not from the last shown ones, so nothing
    // adds up over many moves. A corner takes its own two edges along: at GRIDHIT_TOPLEFT a drag
    // by (10, 5) turns x1 = 100, y1 = 50 into 110 and 55, while x2 and y2 stay.
    void Follow(Point p) {
        const int dx = m_kind == GRIDHIT_HRULE ? 0 : p.x - m_start.x;
        const int dy = m_kind == GRIDHIT_VRULE ? 0 : p.y - m_start.y;
        // INT_MAX marks an edge without a place in the window and must stay as it is; adding to it
        // could also overflow.
        const auto moved = [](int v, int d) { return v == INT_MAX ? v : v + d; };
        Edges e = m_pressed;
        if (m_kind == GRIDHIT_CROSS) {
            e.cross = {m_pressed.cross.x + dx, m_pressed.cross.y + dy};
        }
        if (m_kind == GRIDHIT_HRULE || m_kind == GRIDHIT_VRULE || m_kind == GRIDHIT_TOPLEFT ||
            m_kind == GRIDHIT_BOTTOMLEFT) {
            e.x1 = moved(e.x1, dx);
        }
        if (m_kind != GRIDHIT_TOPLEFT && m_kind != GRIDHIT_BOTTOMLEFT) {
            e.x2 = moved(e.x2, dx);
        }
        if (m_kind != GRIDHIT_BOTTOMRIGHT && m_kind != GRIDHIT_BOTTOMLEFT) {
            e.y1 = moved(e.y1, dy);
        }
        if (m_kind != GRIDHIT_TOPLEFT && m_kind != GRIDHIT_TOPRIGHT) {
            e.y2 = moved(e.y2, dy);
        }
        m_shown = e;
    }

    void Draw() { m_view.DrawRuleFeedback(m_page, m_kind, m_shown); }

    CMainView& m_view;
    int m_kind;
    int m_line;
    int m_column;
    int m_page;
    Point m_start;
    Edges m_pressed;
    Edges m_shown;
    int m_columnUnit;
    int m_rowUnit;
};

}  // namespace

// Gives 1 when the press is used up, even if it led just to the beep for a missing service, and 0
// when no drag can start here.
int CMainView::DragTableRule(int kind, int line, int column, int character, int page) {
    if (m_gesture != nullptr || HasCapture() || line < 0 || line > m_doc.Lines().GetUpperBound()) {
        return 0;
    }
    const auto& extentOf = theTableServices().getTableCellExtent;
    if (!extentOf) {
        BeepMissingService();
        return 1;
    }
    TableCellExtent extent;
    if (!extentOf(m_doc, line, column, 1, extent)) {
        return 0;
    }
    // Equal lines or columns collapse the extent to a rule: with both ends in view
    // DrawRuleFeedback finds two equal edges and draws a line, not a rectangle.
    if (kind == GRIDHIT_HRULE) {
        extent.topLine = line;
        extent.bottomLine = line;
    } else if (kind == GRIDHIT_VRULE) {
        extent.leftColumn = column;
        extent.rightColumn = column;
    }
    int measuredPage = 0;
    int top = 0;
    std::unique_ptr<LineMeasurer> measurer = Measure(line, measuredPage, top);
    if (!measurer || character < 0 || character >= measurer->CharCount()) {
        return 0;
    }
    // The last character has no successor to measure to, so its width and the spacing stand in.
    // Both units are kept at 1 or more, as they are the step sizes the drag is rounded by.
    const std::int32_t width = character + 1 < measurer->CharCount()
                                   ? measurer->CharX(character + 1) - measurer->CharX(character)
                                   : measurer->CharWidth(character) + measurer->CharSpacing();
    const int columnUnit = std::max(Inch600ToTenthMM(width), 1);
    const int rowUnit = std::max(Inch600ToTenthMM(measurer->LineHeight() + measurer->LineSpacing()), 1);
    const int leftIndex = m_doc.ColumnToCharIndex(*measurer, extent.leftColumn);
    const int rightIndex = m_doc.ColumnToCharIndex(*measurer, extent.rightColumn);
    RuleDragGesture::Edges edges;
    Rect r;
    // An edge keeps its initial value when its character is outside the window; an edge at INT_MAX
    // is drawn beyond the client area.
    if (GetCharCellRect(line, leftIndex, r) != 0) {
        edges.x1 = Centre(r).x;
    }
    if (GetCharCellRect(line, rightIndex, r) != 0) {
        edges.x2 = Centre(r).x;
    }
    if (GetCharCellRect(extent.topLine, leftIndex, r) != 0) {
        edges.y1 = Centre(r).y;
    }
    if (GetCharCellRect(extent.bottomLine, rightIndex, r) != 0) {
        edges.y2 = Centre(r).y;
    }
    if (GetCharCellRect(line, character, r) != 0) {
        edges.cross = Centre(r);
    }
    auto gesture = std::make_unique<RuleDragGesture>(*this, kind, line, column, page, m_lastMouse, edges,
                                                     columnUnit, rowUnit);
    // Ownership goes to StartGesture, so a plain pointer is kept for Begin and used only after a
    // successful start.
    RuleDragGesture* running = gesture.get();
    if (!StartGesture(std::move(gesture))) {
        return 0;
    }
    running->Begin();
    return 1;
}

void CMainView::DrawRuleFeedback(int page, int kind, const RuleFeedback& shown) {
    const PagePlacement* placement = FindPlacement(page);
    if (placement == nullptr || !IsCreated()) {
        return;
    }
    std::unique_ptr<DeviceContext> dc = GetDC();
    const int saved = dc->SaveDC();
    dc->SetMapMode(MapMode::Text);
    dc->IntersectClipRect(placement->window);
    dc->SetROP2(Rop2::XorPen);
    // XOR with white flips each colour bit, so black shows white and white shows black.
    dc->SelectPen(Pen{PenStyle::Solid, 0, MakeRgb(255, 255, 255)});
    dc->SelectBrush(Brush::MakeNull());
    // Two pixels outside the client area, so the side that stands for an open edge is not visible.
    const Rect client = GetClientRect().Inflated(2, 2);
    const int x1 = shown.x1 == INT_MAX ? client.left : shown.x1;
    const int x2 = shown.x2 == INT_MAX ? client.right : shown.x2;
    const int y1 = shown.y1 == INT_MAX ? client.top : shown.y1;
    const int y2 = shown.y2 == INT_MAX ? client.bottom : shown.y2;
    if (kind == GRIDHIT_CROSS) {
        dc->MoveTo(shown.cross.x, y1);
        dc->LineTo(shown.cross.x, y2);
        dc->MoveTo(x1, shown.cross.y);
        dc->LineTo(x2, shown.cross.y);
    } else if (x1 == x2 || y1 == y2) {
        dc->MoveTo(x1, y1);
        dc->LineTo(x2, y2);
    } else {
        // A drag may pull an edge past the opposite one, so the corners are put in order first.
        const Rect r = Rect{x1, y1, x2, y2}.Normalized();
        dc->Rectangle(r.left, r.top, r.right, r.bottom);
    }
    dc->RestoreDC(saved);
}
