// The text window's mouse: caret placement, block drags with auto-scroll, the typesetting bounds on the
// ruler, the colour scheme on the line-number strip, double clicks and the cursor.

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "document/zolt_doc.h"
#include "views/text_input_state.h"
#include "views/text_splitter.h"
#include "views/zolt_view.h"

namespace {

// A press in the text area captures the mouse, records an anchor and starts a timer; the caret is
// placed only on release. Once the pointer has moved far enough, the press becomes a block drag,
// and each move works the block out again from the anchor. The gesture is held in the shared text
// input state, where captureWindow names the pane that owns it, and other panes ignore moves and
// releases. Dragging a ruler bound uses the same capture with a field of its own.
constexpr int kRepaint5 = kRepaintRebuild | kRepaintKeepCells;
constexpr int kDragThreshold = 3;
constexpr std::chrono::milliseconds kDragTimerInterval{10};
constexpr CommandCode kBlockWord = MakeCommandCode('3', 'D');

// Division that rounds towards minus infinity, for pixels left of or above an origin.
int FloorDiv(int a, int b) {
    // Plain division would put -1 in cell 0. With b = 8, -1 gives -(8 / 8) = -1, -8 gives -1 and
    // -9 gives -2. The divisor must be positive.
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

}  // namespace

bool CZOLTView::StatusColumnShown() const {
    if (!Settings().showStatusColumn) {
        return false;
    }
    CMySplitterWnd* splitter = Splitter();
    if (!splitter) {
        return true;
    }
    int rows = 0;
    int columns = 0;
    int row = 0;
    int col = 0;
    splitter->FindTextPane(this, rows, columns, row, col);
    // Of several panes side by side, only the rightmost shows the column.
    return columns == 1 || col == columns - 1;
}

Rect CZOLTView::TextArea() const {
    const Rect client = GetClientRect();
    // The status column takes one cell at the right edge, so points on it are outside the text
    // area and OnLButtonDblClk can treat them separately.
    const int right = client.right - (StatusColumnShown() ? m_screen.m_nCellWidth : 0);
    return {m_screen.m_nLeftMargin, m_screen.m_nTopMargin, right, client.bottom};
}

int CZOLTView::RulerHandleAt(Point point) const {
    // The handles exist only in typesetting mode and on a visible ruler. OnSetCursor asks here
    // too, so the cursor shape matches what a press would grab.
    if (m_doc.TypesetMode() == 0 || m_screen.m_nTopMargin == 0 || point.y < 0 ||
        point.y >= m_screen.m_nTopMargin) {
        return kDragNone;
    }
    const int cw = m_screen.m_nCellWidth;
    const int origin = m_screen.m_nLeftMargin;
    // Bounds count from one. The left handle stands at the left edge of its column and the right
    // handle at the right edge of its own: with cells of 8, an origin of 40 and no scrolling,
    // bounds 1 and 80 are at x 40 and 680.
    const int leftX = origin + (m_doc.LeftBound() - 1 - m_screen.m_nFirstColumn) * cw;
    const int rightX = origin + (m_doc.RightBound() - m_screen.m_nFirstColumn) * cw;
    // A handle can be grabbed within one cell on either side; where the two overlap, the left one
    // wins.
    auto on = [&](int x) { return point.x >= x - cw && point.x < x + cw; };
    if (on(leftX)) {
        return kRulerDragLeft;
    }
    if (on(rightX)) {
        return kRulerDragRight;
    }
    return kDragNone;
}

void CZOLTView::OnLButtonDown(unsigned keys, Point point) {
    if (m_screen.m_nFirstColumn < 0 || m_screen.m_nFirstLine < 0) {
        return;
    }
    ResetInputState();
    TextInputState& input = theTextInput();
    const Rect area = TextArea();
    if (area.Contains(point)) {
        SetCapture();
        input.dragState = kDragPressed;
        // The press point and the text area are kept in screen coordinates; DragBlockTo converts
        // the area back with the window's current origin.
        input.pressPoint = ClientToScreen(point);
        const Point origin = ClientToScreen({0, 0});
        input.textArea = area.Offset(origin.x, origin.y);
        input.pressKeys = keys;
        input.captureWindow = this;
        input.altAtPress = (keys & MK_ALT) != 0;
        input.lastPoint = point;
        input.anchorLine = (point.y - area.top) / m_screen.m_nCellHeight + m_screen.m_nFirstLine;
        input.anchorColumn = (point.x - area.left) / m_screen.m_nCellWidth + m_screen.m_nFirstColumn;
        int offset = 0;
        GetCellWidthAt(input.anchorColumn, input.anchorLine, offset);
        // A press on the second cell of a wide character is moved back to its first cell, so the
        // anchor starts on a whole character.
        input.anchorColumn -= offset;
        SetTimer(kTextWindowTimer, kDragTimerInterval);
        return;
    }
    if (const int handle = RulerHandleAt(point); handle != kDragNone) {
        SetCapture();
        input.rulerDrag = handle;
        input.captureWindow = this;
        return;
    }
    if (const int eighth = StripEighthAt(point, m_screen.m_nLeftMargin - m_screen.m_nMarginPad); eighth > 0) {
        // The first seven eighths give 11 to 17 and the last gives 19, in step with the names the
        // tooltip shows.
        SetColorScheme((eighth <= 7 ? eighth : 9) + 10);
    }
}

void CZOLTView::OnMouseMove(unsigned, Point point) {
    TextInputState& input = theTextInput();
    if (input.captureWindow != this) {
        return;
    }
    if (input.rulerDrag != kDragNone) {
        DragRulerBound(point);
        return;
    }
    if (input.dragState != kDragNone) {
        // Kept for OnTimer, which repeats the move while the pointer rests outside the text area.
        input.lastPoint = point;
        DragBlockTo(point);
    }
}

void CZOLTView::DragBlockTo(Point point) {
    TextInputState& input = theTextInput();
    ResetInputState();
    const Point screenPoint = ClientToScreen(point);
    // Both distances must be under three pixels for the press to remain a click. Once the state is
    // kDragMoving the test no longer applies, so the block can shrink back to the anchor.
    if (input.dragState == kDragPressed && std::abs(screenPoint.x - input.pressPoint.x) < kDragThreshold &&
        std::abs(screenPoint.y - input.pressPoint.y) < kDragThreshold) {
        return;
    }
    m_doc.TakeBlockOwnership();
    BlockState b = m_doc.Block();
    // The type is chosen once, on the first move that counts, from the keys held at the press; Alt
    // goes before Shift and Shift before Control. Later moves keep the block's type.
    if (input.dragState == kDragPressed) {
        b.type = input.altAtPress                 ? BLOCK_RECT
                 : (input.pressKeys & MK_SHIFT)   ? BLOCK_LINE
                 : (input.pressKeys & MK_CONTROL) ? BLOCK_CHAR
                                                  : BLOCK_TEMP;
    }
    const Point origin = ClientToScreen({0, 0});
    const Rect area = input.textArea.Offset(-origin.x, -origin.y);
    const int cw = m_screen.m_nCellWidth;
    const int ch = m_screen.m_nCellHeight;
    // At least one row, so that the row limit below does not become negative in a very low window.
    const int fullRows = std::max(1, area.Height() / ch);
    const int columns = m_screen.m_nVisibleCols;
    const int row = FloorDiv(point.y - area.top, ch);
    const int col = FloorDiv(point.x - area.left, cw);
    const int line = row < 0 ? std::max(m_screen.m_nFirstLine - 1, 0)
                             : m_screen.m_nFirstLine + std::min(row, fullRows - 1);
    int column = col < 0 ? std::max(m_screen.m_nFirstColumn - 1, 0)
                         : m_screen.m_nFirstColumn + std::min(col, columns - 2);
    int offset = 0;
    const int width = GetCellWidthAt(column, line, offset);
    column -= offset;

    const bool shown = CodesShown();
    const int anchorLine = input.anchorLine;
    // The block is stored in byte columns, while the mouse gives display columns, so both ends are
    // converted with the same code display.
    const int anchorByte = m_doc.DisplayToByteColumn(anchorLine, input.anchorColumn, shown);
    const int pointerByte = m_doc.DisplayToByteColumn(line, column, shown);
    const bool characters = b.type == BLOCK_CHAR || b.type == BLOCK_TEMP;
    b.startLine = std::min(line, anchorLine);
    b.lineCount = std::abs(line - anchorLine) + 1;
    if (line == anchorLine) {
        b.startColumn = anchorByte;
        b.endColumn = pointerByte;
        if (characters) {
            // On a single line startColumn stays at the anchor even when the pointer is to its
            // left, so the end that takes in its character is whichever column is larger.
            std::int32_t& later = pointerByte >= anchorByte ? b.endColumn : b.startColumn;
            later = m_doc.NextCharColumn(line, later);
        }
        // With codes hidden, a block that looks empty is stretched over the control codes at that
        // place.
        if (!shown && b.endColumn == b.startColumn) {
            b.endColumn = m_doc.SkipControlCodes(line, b.endColumn);
        }
    } else if (line > anchorLine) {
        b.startColumn = anchorByte;
        b.endColumn = pointerByte;
        // In column 0 of a later line the pointer takes its character only past the character's middle.
        const bool include = column != 0 || point.x - area.left > width * cw / 2;
        if (characters && include) {
            b.endColumn = m_doc.NextCharColumn(line, pointerByte);
        }
    } else {
        b.startColumn = pointerByte;
        // The pointer is now the start, so the anchor's character has to be added at the end of
        // the block.
        b.endColumn = characters ? m_doc.NextCharColumn(anchorLine, anchorByte) : anchorByte;
    }
    m_doc.SetBlock(b);

    const bool leftOut = point.x < area.left;
    const bool rightEdge = col >= columns - 2;
    // Sideways scrolling goes two columns at a time.
    const int dx = leftOut ? -2 : rightEdge ? 2 : 0;
    if (point.y < area.top) {
        if (ScrollBy(dx, -1)) {
            RepaintPanes(kRepaint5);
        }
    } else if (row >= fullRows - 1) {
        if (ScrollBy(dx, 1)) {
            RepaintPanes(kRepaint5);
        }
    } else if (dx != 0) {
        if (ScrollBy(dx, 0)) {
            RepaintPanes(kRepaint5);
        }
    } else {
        RepaintPanes(kRepaint5);
    }
    // Set last, because the threshold test and the choice of type above depend on the state still
    // being kDragPressed.
    input.dragState = kDragMoving;
}

void CZOLTView::OnLButtonUp(unsigned, Point point) {
    if (m_screen.m_nFirstColumn < 0 || m_screen.m_nFirstLine < 0) {
        return;
    }
    TextInputState& input = theTextInput();
    if (input.captureWindow != this) {
        return;
    }
    ResetInputState();
    if (input.dragState != kDragNone) {
        // The state is copied because the gesture is ended before the choice between click and
        // drag is made.
        const int state = input.dragState;
        input.dragState = kDragNone;
        input.captureWindow = nullptr;
        KillTimer(kTextWindowTimer);
        ReleaseCapture();
        // A press that never became a drag is a click: the caret goes to the anchor and the
        // temporary block is dropped.
        if (state == kDragPressed) {
            PlaceCaret(input.anchorColumn, input.anchorLine);
            DropTempBlock();
            input.anchorLine = -1;
            input.anchorColumn = -1;
        } else {
            CaretToTempBlock();
        }
        return;
    }
    if (input.rulerDrag != kDragNone) {
        // The last position is applied while rulerDrag is still set, because DragRulerBound reads
        // it to know which bound to move.
        DragRulerBound(point);
        input.rulerDrag = kDragNone;
        input.captureWindow = nullptr;
        ReleaseCapture();
    }
}

void CZOLTView::OnTimer(TimerId id) {
    if (id != kTextWindowTimer) {
        return;
    }
    const TextInputState& input = theTextInput();
    if (input.dragState == kDragNone || input.captureWindow != this) {
        return;
    }
    // Inside the area, real mouse moves do the work. Outside it, the last move is repeated on each
    // tick, so scrolling goes on while the mouse is still.
    if (!input.textArea.Contains(ClientToScreen(input.lastPoint))) {
        OnMouseMove(MK_LBUTTON, input.lastPoint);
    }
}

void CZOLTView::DragRulerBound(Point point) {
    const int column =
        FloorDiv(point.x - m_screen.m_nLeftMargin, m_screen.m_nCellWidth) + m_screen.m_nFirstColumn;
    const int left = m_doc.LeftBound();
    const int right = m_doc.RightBound();
    int bound = 0;
    if (theTextInput().rulerDrag == kRulerDragLeft) {
        if (column >= right - 8) {
            return;
        }
        // The left bound is rounded to an odd column: 6 and 7 both give 7. It must stay at least
        // eight below the right bound.
        bound = (column & ~1) + 1;
        if (bound < 0 || bound > right - 8 || bound == left) {
            return;
        }
        m_doc.SetLeftBound(bound);
    } else {
        if (column <= left + 7) {
            return;
        }
        // The right bound is rounded up to an even column, 79 to 80, while 78 stays. It has to be
        // below 200 and at least eight above the left bound; an unchanged bound returns without a
        // repaint.
        bound = column % 2 != 0 ? column + 1 : column;
        if (bound >= 200 || bound < left + 8 || bound == right) {
            return;
        }
        m_doc.SetRightBound(bound);
    }
    // The bounds belong to the document, so the rulers of all panes have to be drawn again.
    for (CZOLTView* pane : SplitterPanes()) {
        if (pane) {
            pane->m_bRulersDirty = 1;
        }
    }
    RepaintPanes(kRepaintKeepRuler | kRepaintKeepCells);
}

void CZOLTView::OnLButtonDblClk(unsigned, Point point) {
    if (m_screen.m_nFirstColumn < 0 || m_screen.m_nFirstLine < 0) {
        return;
    }
    ResetInputState();
    const Rect area = TextArea();
    if (area.Contains(point)) {
        ExecuteCommandCode(kBlockWord);
        return;
    }
    if (m_screen.m_nTopMargin > 0 && point.y >= 0 && point.y < m_screen.m_nTopMargin &&
        point.x >= area.left && point.x < area.right) {
        // The first visible column is added so that the stop is set in text columns, not window
        // columns.
        ToggleTabStop(std::max(0, (point.x - area.left) / m_screen.m_nCellWidth) + m_screen.m_nFirstColumn);
        return;
    }
    if (StatusColumnShown() && point.x >= area.right && point.y >= area.top) {
        const int line = (point.y - area.top) / m_screen.m_nCellHeight + m_screen.m_nFirstLine;
        // Rows below the last line of the text have no line end to change.
        if (line <= m_doc.Lines().GetUpperBound()) {
            ToggleLineEnd(line);
        }
    }
}

CursorShape CZOLTView::OnSetCursor(Point point) {
    if (RulerHandleAt(point) != kDragNone) {
        return CursorShape::kSizeWestEast;
    }
    return TextArea().Contains(point) ? CursorShape::kIBeam : CursorShape::kArrow;
}

bool CZOLTView::OnMouseWheel(unsigned keys, const WheelInput& wheel, Point) {
    // During a drag the wheel is taken but ignored, so the text does not scroll away under the
    // captured mouse.
    if (HasCapture()) {
        return true;
    }
    // A horizontal line step moves two columns.
    const Size pixels{2 * m_screen.m_nCellWidth, m_screen.m_nCellHeight};
    ScrollLineSteps(*this, m_wheel.Take(wheel, WheelScrollLines(), pixels, (keys & MK_SHIFT) != 0));
    return true;
}
