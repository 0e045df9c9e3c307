// The text window's block marking (Shift selection, Def-blk, Blk-Word) and its display and mode toggles.

#include <algorithm>
#include <utility>

#include "document/typeset_params_dlg.h"
#include "document/zolt_doc.h"
#include "textlib/settings_records.h"
#include "views/text_input_state.h"
#include "views/typed_characters.h"
#include "views/typesetting_toggle.h"
#include "views/zolt_view.h"

namespace {

// Marking changes a copy of the document's block and writes it back with SetBlock, while the mark
// and the marking step live in the shared text input state. BeginShiftBlock sets the mark from
// which ExtendShiftBlock stretches the block, so it has to run first. DefineBlock is one command
// whose effect depends on the marking step left by the call before it. The toggles change the
// document and then repaint the panes, and the edits among them run in an undo group.
constexpr int kRepaint5 = kRepaintRebuild | kRepaintKeepCells;

// Sets the block between the anchor and the caret; character and temporary blocks take the anchor's
// character when the caret lies before it.
void StretchBlock(CZOLTDoc& doc, int anchorLine, int anchorColumn, int line, int column) {
    BlockState b = doc.Block();
    const bool before = line < anchorLine || (line == anchorLine && column < anchorColumn);
    b.startLine = std::min(line, anchorLine);
    b.lineCount = std::abs(line - anchorLine) + 1;
    const bool characters = b.type == BLOCK_CHAR || b.type == BLOCK_TEMP;
    if (before) {
        b.startColumn = column;
        // The end column is exclusive, so taking in the anchor's character means ending at the
        // column after it. With a two-byte character at 10 the block ends at 12.
        b.endColumn = characters ? doc.NextCharColumn(anchorLine, anchorColumn) : anchorColumn;
    } else {
        b.startColumn = anchorColumn;
        b.endColumn = column;
    }
    doc.SetBlock(b);
}

}  // namespace

void CZOLTView::BeginShiftBlock() {
    TextInputState& input = theTextInput();
    // The stored end is used up by this call, even when a drag in progress makes it return at
    // once.
    const int endLine = std::exchange(m_nShiftEndLine, -1);
    if (input.dragState != kDragNone) {
        return;
    }
    if (m_bShiftBlock) {
        // The selection goes on from where Shift was last released. The mark is left alone, so the
        // other end stays put.
        if (endLine >= 0 && m_doc.Block().type == BLOCK_TEMP) {
            GotoTextPosition(m_nShiftEndColumn, endLine);
        }
        return;
    }
    CaretToCharStart();
    m_doc.TakeBlockOwnership();
    // The mark is read after the caret has moved to the start of its character, so the selection
    // does not begin inside a two-byte one.
    input.markLine = CaretLine();
    input.markColumn = GetCaretByteColumn();
}

void CZOLTView::ExtendShiftBlock() {
    TextInputState& input = theTextInput();
    if (input.dragState != kDragNone) {
        return;
    }
    m_doc.TakeBlockOwnership();
    CaretToCharStart();
    if (!m_bShiftBlock) {
        {
            // The type has to be stored first, because StretchBlock reads it back from the
            // document to decide whether the anchor's character is included.
            BlockState changedBlock = m_doc.Block();
            changedBlock.type = BLOCK_TEMP;
            m_doc.SetBlock(changedBlock);
        }
    }
    StretchBlock(m_doc, input.markLine, input.markColumn, CaretLine(), GetCaretByteColumn());
    RepaintPanes(kRepaint5);
}

void CZOLTView::CaretToTempBlock() {
    int line = 0;
    int column = 0;
    // Without a temporary block extent the caret stays where it is.
    if (m_doc.GetTempBlockExtent(line, column)) {
        GotoTextPosition(column, line);
    }
}

void CZOLTView::DefineBlock(int repeat) {
    TextInputState& input = theTextInput();
    m_doc.TakeBlockOwnership();
    input.dragState = kDragNone;
    BlockState b = m_doc.Block();
    const int line = CaretLine();
    const int column = GetCaretByteColumn();
    if (!b.HasBlock()) {
        // With codes hidden, the new block reaches over the control codes at the caret, which the
        // user can't see; with codes shown it starts out empty.
        const int end = m_doc.ShowCodes() ? column : m_doc.SkipControlCodes(line, column);
        b = {BLOCK_LINE, end, 1, line, column};
        m_doc.SetBlock(b);
        input.markLine = line;
        input.markColumn = column;
        // Step 1 means that only the first end is set. The next call with the caret elsewhere sets
        // the second end and goes to step 2.
        input.markingState = 1;
    } else if (input.markingState == 0) {
        b.type = BLOCK_NONE;
        m_doc.SetBlock(b);
    } else if (input.markingState == 1 && (line != input.markLine || column != input.markColumn)) {
        if (line < input.markLine || (line == input.markLine && column < input.markColumn)) {
            const int last = b.LastLine();
            b.startLine = line;
            b.startColumn = column;
            b.lineCount = last - line + 1;
        } else {
            b.lineCount = line - b.startLine + 1;
            b.endColumn = column;
        }
        m_doc.SetBlock(b);
        input.markingState = 2;
    } else if (repeat == 3) {
        // A third repeat removes the block and resets the step; the other repeats that get this
        // far cycle the type. That happens at step 2, or at step 1 with the caret still on the
        // mark.
        b.type = BLOCK_NONE;
        m_doc.SetBlock(b);
        input.markingState = 0;
    } else {
        m_doc.CycleBlockType();
    }
    RepaintPanes(kRepaint5);
}

void CZOLTView::SelectWord(CommandFrame& frame) {
    frame.finish = 0;
    const int line = CaretLine();
    const int column = GetCaretByteColumn();
    if (m_doc.SelectBracketed(line, column, BLOCK_CHAR) || m_doc.SelectTableUnit(line, column)) {
        RepaintPanes(kRepaint5);
        return;
    }
    const CodeDisplay codes = m_doc.ShowCodes() ? CodeDisplay::Shown : CodeDisplay::Hidden;
    int endLine = line;
    int endColumn = column;
    // The walk ends at the first word passed, or where a step no longer moves (blanks at the end of the text).
    int result = 0;
    for (;;) {
        const int fromLine = endLine;
        const int fromColumn = endColumn;
        result = m_doc.NextWordStart(endLine, endColumn, codes, WordJoin::On);
        if (result != 0 || (endLine == fromLine && endColumn == fromColumn)) {
            break;
        }
    }
    // A negative result leaves both block and caret as they were.
    if (result < 0) {
        return;
    }
    int startLine = endLine;
    int startColumn = endColumn;
    // The start is found by walking back from the word's end, on copies, so that the end stays
    // available for the block.
    m_doc.PrevWordStart(startLine, startColumn, codes);
    if (startLine == endLine && startColumn == endColumn) {
        return;
    }
    m_doc.TakeBlockOwnership();
    // The end column and the line count come before the start line and column in this list.
    m_doc.SetBlock({BLOCK_TEMP, endColumn, endLine - startLine + 1, startLine, startColumn});
    RepaintPanes(kRepaint5);
    GotoTextPosition(startColumn, startLine);
}

void CZOLTView::ToggleCodeDisplay() {
    if (!m_doc.ShowCodes()) {
        m_doc.SetRuleStyle(0);
    }
    const int line = CaretLine();
    // The byte column is read before the switch because it means the same place in both displays;
    // the display column has to be worked out again afterwards.
    const int byteColumn = GetCaretByteColumn();
    m_doc.SetShowCodes(m_doc.ShowCodes() ? 0 : 1);
    const int column = DisplayColumnOf(line, byteColumn);
    int first = m_screen.m_nFirstColumn;
    while (column - first < 0) {
        first -= 2;
    }
    // The view scrolls in steps of two columns until the caret fits. With 80 visible columns, a
    // caret at column 100 and a first column of 0, it stops at 24, since 100 - 24 = 76 is within
    // 77.
    while (column - first > m_screen.m_nVisibleCols - 3) {
        first += 2;
    }
    // Stepping left from an odd first column can end at -1.
    first = std::max(first, 0);
    int row = 0;
    int col = 0;
    PanePosition(row, col);
    {
        std::array<int, 2> changedColumns = m_doc.TextFirstColumn();
        // The first column is kept for each splitter column, so only this pane's entry changes.
        changedColumns[static_cast<std::size_t>(col)] = first;
        m_doc.SetTextFirstColumn(changedColumns);
    }
    m_screen.m_nCaretColumn = column - first;
    RepaintPanes(kRepaintRebuild);
}

void CZOLTView::ToggleTabStop(int column) {
    // The stops stay sorted whatever the click does.
    std::array<std::int16_t, 30> stops = m_doc.TabStops();
    std::sort(stops.begin(), stops.end());
    m_doc.SetTabStops(stops);
    // A click within two columns of a stop counts as hitting it.
    const auto near = std::find_if(stops.begin(), stops.end(),
                                   [column](std::int16_t stop) { return std::abs(stop - column) < 3; });
    if (near == stops.begin()) {
        // The first stop is never removed: the ruler always keeps one.
        return;
    }
    if (near != stops.end()) {
        // The array has to stay full, so the stops after the removed one move down and a new last
        // stop is added ten columns on: a last stop of 240 is followed by 250.
        const std::int16_t last = stops.back();
        std::move(near + 1, stops.end(), near);
        stops.back() = static_cast<std::int16_t>(last + 10);
    } else {
        const auto right =
            std::find_if(stops.begin(), stops.end(), [column](std::int16_t stop) { return stop > column; });
        // A click to the right of the last stop adds nothing.
        if (right == stops.end()) {
            return;
        }
        // Making room in the full array drops the last stop; the new one goes in before the first
        // larger stop, which keeps the order.
        std::move_backward(right, stops.end() - 1, stops.end());
        *right = static_cast<std::int16_t>(column);
    }
    m_doc.SetTabStops(stops);
    m_bRulersDirty = 1;
    RepaintPanes(kRepaintKeepRuler | kRepaintKeepCells);
}

void CZOLTView::ToggleLineEnd(int line) {
    int caretLine = CaretLine();
    int caret = GetCaretByteColumn();
    m_doc.BeginUndoGroup(caretLine, caret);
    m_doc.SetLineEndKind(line, 127);
    m_doc.EndUndoGroup(caretLine, caret);
    RepaintPanes(kRepaint5);
    GotoTextPosition(caret, caretLine);
}

void CZOLTView::InsertLastSymbol(int index) {
    const QuickSymbol* entry = QuickSymbolAt(index);
    if (entry == nullptr) {
        return;
    }
    // A copy is kept so that the symbol typed and the one stored in slot 0 at the end are the
    // same.
    const QuickSymbol symbol = *entry;
    int line = CaretLine();
    int caret = GetCaretByteColumn();
    m_doc.BeginUndoGroup(line, caret);
    TypeQuickSymbol(m_doc, symbol, line, caret);
    m_bShiftBlock = 0;
    m_doc.EndUndoGroup(line, caret);
    m_doc.SetShowCodes(1);
    RepaintPanes(kRepaint5);
    GotoTextPosition(caret, line);
    theSystemSettings().m_QuickSymbols[0] = symbol;
}

void CZOLTView::ToggleTypesetting() {
    if (m_doc.TypesetMode() != 0) {
        m_doc.SetTypesetMode(0);
    } else {
        TypesettingChoice choice;
        const int width = m_doc.GetCharsPerLine(CaretLine());
        // A line width of 9 or more is offered as the bounds 1 to that width; a narrower one
        // leaves the document's bounds as the offer. Nine is the least that keeps the bounds eight
        // apart, as DragRulerBound also demands.
        choice.leftBound = width >= 9 ? 1 : m_doc.LeftBound();
        choice.rightBound = width >= 9 ? width : m_doc.RightBound();
        choice.autoReform = m_doc.AutoReformMode();
        if (RunTypesettingDialog(m_doc, choice)) {
            TakeTypesetParams(m_doc, choice.mode, choice.leftBound, choice.rightBound, choice.autoReform);
        }
    }
    m_bRulersDirty = 1;
    RepaintPanes(kRepaintRebuild | kRepaintKeepRuler | kRepaintKeepCells);
}

