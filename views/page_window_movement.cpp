// The page window's caret commands: movement by character, line, page, word and column stop, the jumps to
// the file's ends, the last edit and the block's ends, the block-definition twins that extend the temporary
// block as they move, and the two selections (the whole text, the word at the caret).

#include <algorithm>
#include <climits>
#include <cstdio>

#include "document/status_message.h"
#include "document/zolt_doc.h"
#include "views/edit_code_table.h"
#include "views/main_view.h"
#include "views/page_command_frame.h"

namespace {

// Moves the caret and makes selections for the page window's movement codes. RunPageMoveCode
// builds small steps as lambdas and binds each code to one of them; most plain moves go through
// move, which sets the block anchor, takes the step and calls FinishMove. The block-extending
// twins wrap the same steps in extend, which raises m_bExtending, and FinishMove uses up that flag
// to decide whether the block survives. A step returns 0 when the caret could not move.
constexpr CommandCode C(char a, char b) {
    return MakeCommandCode(a, b);
}

// The caret character index from which Rt no longer moves.
constexpr int kRightLimit = 2010;

// Fills the byte of the axis that is not to scroll. OnScroll gets the horizontal code in the low
// byte and the vertical one in the next, so SB_PAGEDOWN, which is 3, becomes 0x03FF and
// SB_PAGELEFT, which is 2, becomes 0xFF02.
constexpr unsigned NoScroll = 0xFF;

}  // namespace

void CMainView::SetTableColumnStatus(int column) {
    PostTableColumnNumber(column);
}

// The extending flag holds for one move and is cleared here. Without it theCaretMoved is set even
// if the caret stayed put, so a plain arrow at the edge of the text still drops the block.
void CMainView::FinishMove(bool moved) {
    if (moved) {
        UpdateCaret();
    }
    if (m_bExtending != 0) {
        m_bExtending = 0;
    } else {
        theCaretMoved = 1;
    }
}

// The sign of kind gives the direction and its size the unit: 1 for the line's ends, 2 for column
// stops, 3 for words. Another value returns before the caret is placed.
void CMainView::MoveCaretInLine(int kind) {
    int line = m_nCaretLine;
    int column = m_nCaretColumn;
    int result = 0;
    switch (kind) {
        case -1:
            result = m_doc.GetLineStartColumn(line, column);
            break;
        case 1:
            result = m_doc.GetLineEndColumn(line, column);
            break;
        case -2:
            result = m_doc.PrevColumnStop(line, column, false);
            break;
        case 2:
            result = m_doc.NextColumnStop(line, column, false);
            break;
        case -3:
            m_doc.PrevWordStart(line, column, CodeDisplay::Hidden);
            break;
        case 3:
            m_doc.NextWordStart(line, column, CodeDisplay::Hidden, WordJoin::On);
            break;
        default:
            return;
    }
    // Word moves yield no column number, so their result stays 0 and must not be posted.
    if (kind >= -2 && kind <= 2) {
        SetTableColumnStatus(result);
    }
    PlaceCaret(line, column);
}

void CMainView::SelectWord() {
    const int line = m_nCaretLine;
    const int column = m_nCaretColumn;
    // A table unit at the caret takes precedence; the word search runs only if none was selected.
    if (m_doc.SelectTableUnit(line, column) != 0) {
        return;
    }
    int endLine = line;
    int endColumn = column;
    // The walk ends at the first word passed, or where a step no longer moves (blanks at the end of the
    // text).
    for (;;) {
        const int fromLine = endLine;
        const int fromColumn = endColumn;
        const int result = m_doc.NextWordStart(endLine, endColumn, CodeDisplay::Hidden, WordJoin::On);
        // A negative result gives up before the block or the caret has been touched.
        if (result < 0) {
            return;
        }
        if (result > 0 || (endLine == fromLine && endColumn == fromColumn)) {
            break;
        }
    }
    // The start is searched backwards from the end just found, not from the caret, so a caret in
    // the middle of a word still selects from the word's beginning.
    int startLine = endLine;
    int startColumn = endColumn;
    m_doc.PrevWordStart(startLine, startColumn, CodeDisplay::Hidden);
    if (startLine == endLine && startColumn == endColumn) {
        return;
    }
    m_doc.TakeBlockOwnership();
    m_doc.SetBlock({BLOCK_TEMP, endColumn, endLine - startLine + 1, startLine, startColumn});
    PlaceCaret(startLine, startColumn);
}

bool CMainView::RunPageMoveCode(CommandCode code, PageCommandFrame& frame) {
    auto move = [&](auto step) {
        // The anchor is set while the caret is still at its old place; the step moves it
        // afterwards.
        SetBlockAnchor(INT_MAX);
        FinishMove(step() != 0);
    };
    auto down = [&] { move([&] { return MoveCaretLine(1); }); };
    auto up = [&] { move([&] { return MoveCaretLine(-1); }); };
    auto left = [&] {
        move([&] {
            // If the caret cannot go one character back, it goes to the end of the line above. On
            // the first line both fail and the result is 0.
            if (MoveCaretToChar(m_nCaretLine, m_nCaretChar - 1) != 0) {
                return 1;
            }
            return MoveCaretLine(-1) != 0 ? MoveCaretToLineEnd(m_nCaretLine) : 0;
        });
    };
    auto right = [&] {
        move([&] {
            // At the limit the caret does not wrap to the next line either: from 2009 it can still
            // reach 2010, and there it stops.
            if (m_nCaretChar >= kRightLimit) {
                return 0;
            }
            if (MoveCaretToChar(m_nCaretLine, m_nCaretChar + 1) != 0) {
                return 1;
            }
            return MoveCaretLine(1) != 0 ? MoveCaretToChar(m_nCaretLine, 0) : 0;
        });
    };
    auto page = [&](int vertical) {
        move([&] {
            OnScroll(NoScroll | (static_cast<unsigned>(vertical) << 8), 0, true);
            return 1;
        });
    };
    auto inLine = [&](int kind) {
        move([&] {
            MoveCaretInLine(kind);
            return 1;
        });
    };
    auto fileTop = [&] { move([&] { return MoveCaretToFileTop(); }); };
    auto fileBottom = [&] {
        move([&] {
            const int last = m_doc.Lines().GetUpperBound();
            // Line heights are read from the layout, so pagination has to reach the last line
            // first.
            PaginateTo(last);
            for (int line = std::min(last, m_doc.Layout().UpperBound()); line >= 0; --line) {
                if (m_doc.Layout().Height(line) != 0) {
                    return MoveCaretToLineEnd(line);
                }
            }
            return 0;
        });
    };
    // A lent kind goes back first, so that the extension keeps the temporary block's anchor and its result
    // outlives the command; an Alt-drag rectangle gives way to the block.
    auto extend = [&](auto plain) {
        // FinishMove consumes this flag, so extend suits only steps that go through move. The
        // lambdas panPage, corner and jump set theCaretMoved themselves and are not passed to it.
        m_bExtending = 1;
        frame.dropBlock = false;
        BeginSelection(frame);
        plain();
    };
    auto panPage = [&](int horizontal) {
        theCaretMoved = 1;
        SetBlockAnchor(INT_MAX);
        Rect caret;
        // The caret's rectangle is taken before the scroll, and afterwards the caret is put at the
        // same window point, so it stays in place on the screen while the page moves under it. If
        // there is no rectangle, nothing scrolls.
        if (GetCaretViewRect(caret) != 0) {
            OnScroll(static_cast<unsigned>(horizontal) | (NoScroll << 8), 0, true);
            MoveCaretToPoint((caret.left + caret.right) / 2, (caret.top + caret.bottom) / 2, 1);
            UpdateCaret();
        }
    };
    auto corner = [&](bool bottom) {
        theCaretMoved = 1;
        SetBlockAnchor(INT_MAX);
        const PagePlacement* placement = FindPlacement(m_nCaretPage);
        if (placement == nullptr) {
            return;
        }
        // Limits the target to the part of the page body showing in the window, so the corner is a
        // visible one. An empty overlap leaves the caret where it is.
        const Rect body = Intersect(BodyWindowRect(m_nCaretPage, *placement), placement->window);
        if (body.IsEmpty()) {
            return;
        }
        // The bottom edge is exclusive, so a body from 100 to 500 is entered at 499.
        MoveCaretToPoint(body.left, bottom ? body.bottom - 1 : body.top, 1);
        UpdateCaret();
    };
    auto jump = [&](int kind) {
        theCaretMoved = 1;
        // Column-stop jumps run in an undo group from the old caret to the new one and refresh the
        // lines afterwards, unlike the moves that go through move.
        m_doc.BeginUndoGroup(m_nCaretLine, m_nCaretColumn);
        SetBlockAnchor(INT_MAX);
        MoveCaretInLine(kind);
        UpdateCaret();
        m_doc.EndUndoGroup(m_nCaretLine, m_nCaretColumn);
        RefreshLinesAndFollow(m_nCaretLine, m_nCaretColumn);
    };
    const BlockState& block = m_doc.Block();
    switch (code) {
        case C('1', '0'):
            down();
            return true;
        case C('2', '0'):
            up();
            return true;
        case C('3', '0'):
            left();
            return true;
        case C('4', '0'):
            right();
            return true;
        case C('5', '0'):
            page(SB_PAGEUP);
            return true;
        case C('6', '0'):
            page(SB_PAGEDOWN);
            return true;
        case C('7', '0'):
            inLine(-1);
            return true;
        case C('8', '0'):
            inLine(1);
            return true;
        case C('9', '0'):
            corner(false);
            return true;
        case C('0', '1'):
            corner(true);
            return true;
        case C('1', '1'):
            panPage(SB_PAGERIGHT);
            return true;
        case C('2', '1'):
            panPage(SB_PAGELEFT);
            return true;
        case C('3', '1'):
            fileTop();
            return true;
        case C('4', '1'):
            fileBottom();
            return true;
        case C('5', '1'):
            jump(2);
            return true;
        case C('6', '1'):
            jump(-2);
            return true;
        case C('E', 'C'):
            inLine(3);
            return true;
        case C('0', 'D'):
            inLine(-3);
            return true;
        case C('3', '3'):
            extend(down);
            return true;
        case C('4', '3'):
            extend(up);
            return true;
        case C('5', '3'):
            extend(left);
            return true;
        case C('6', '3'):
            extend(right);
            return true;
        case C('7', '3'):
            extend([&] { page(SB_PAGEUP); });
            return true;
        case C('8', '3'):
            extend([&] { page(SB_PAGEDOWN); });
            return true;
        case C('9', '3'):
            extend([&] { inLine(-1); });
            return true;
        case C('0', '4'):
            extend([&] { inLine(1); });
            return true;
        case C('C', 'C'):
            extend(fileBottom);
            return true;
        case C('D', 'C'):
            extend(fileTop);
            return true;
        case C('1', 'D'):
            extend([&] { inLine(3); });
            return true;
        case C('2', 'D'):
            extend([&] { inLine(-3); });
            return true;
        case C('1', 'A'):
            // This jump and the two to the block's ends leave theCaretMoved at 0, so dropBlock
            // alone decides whether the block stays. The caret is redrawn by ExecuteCommandCode.
            PlaceCaret(m_doc.UndoAfter().caretLine, m_doc.UndoAfter().caretColumn);
            return true;
        case C('2', 'A'):
            if (block.type != BLOCK_NONE) {
                PlaceCaret(block.startLine, block.startColumn);
            }
            return true;
        case C('3', 'A'):
            if (block.type != BLOCK_NONE) {
                PlaceCaret(block.startLine + block.lineCount - 1, block.endColumn);
            }
            return true;
        case C('B', 'C'):
            frame.dropBlock = false;
            BeginSelection(frame);
            m_doc.TakeBlockOwnership();
            m_doc.SetBlock({BLOCK_TEMP, 0, m_doc.Lines().GetSize() + 1, 0, 0});
            RedrawBlockLines();
            return true;
        case C('3', 'D'):
            frame.dropBlock = false;
            BeginSelection(frame);
            SelectWord();
            RedrawBlockLines();
            return true;
        default:
            return false;
    }
}
