// The text window's command executor: the frame every code runs in and the tables of codes the window runs
// itself. Codes of no table go to the frame.

#include <algorithm>

#include "controls/application_services.h"
#include "controls/command_ids.h"
#include "document/status_message.h"
#include "document/zolt_doc.h"
#include "views/command_code_frame.h"
#include "views/edit_code_table.h"
#include "views/text_input_state.h"
#include "views/text_window_edit.h"
#include "views/typed_characters.h"
#include "views/zolt_view.h"

namespace {

constexpr CommandCode C(char a, char b) {
    return MakeCommandCode(a, b);
}

// Exempt from the reset at the top of ExecuteCommandCode, so that repeated presses can carry a
// marking on from one to the next.
constexpr CommandCode kDefineBlock = C('1', '3');

// The same flags RunEdit repaints with, for commands that work outside it.
constexpr int kRepaint5 = kRepaintRebuild | kRepaintKeepCells;

}  // namespace

// Runs one code from start to end: the marking state is settled, the repeat count updated, the
// tables asked in turn, and the temporary block dropped unless the command keeps it.
void CZOLTView::ExecuteCommandCode(CommandCode code) {
    TextInputState& input = theTextInput();
    // A marking in state 2 ends as soon as another code arrives. Other states are left alone.
    if (code != kDefineBlock && input.markingState == 2) {
        input.markingState = 0;
    }
    // Has to come before the tables, because several codes choose their action by m_nRepeatCount.
    OpenCommandCode(m_doc, code, m_nLastCode, m_nRepeatCount, m_chLeadByte);
    CommandFrame frame;
    // The && chain stops at the first table that returns true, so a code listed in two tables
    // would run in the earlier one only. PassCodeToFrame is reached when all four decline.
    if (!RunCaretCode(code, frame) && !RunEditCode(code, frame) && !RunModeCode(code, frame) &&
        !RunWindowCommandCode(code, frame)) {
        PassCodeToFrame(code);
    }
    // Two ways to keep the block: a command clears finish, or a shift command sets keepTemp.
    if (frame.finish == 1 && frame.keepTemp == 0) {
        DropTempBlock();
    }
    // Remembered for the next code. The block type code reads it to learn whether the block at
    // hand came from a shift selection.
    m_bShiftBlock = frame.keepTemp;
}

bool CZOLTView::RunCaretCode(CommandCode code, CommandFrame& frame) {
    const bool shown = m_doc.ShowCodes() != 0;
    const CodeDisplay codes = shown ? CodeDisplay::Shown : CodeDisplay::Hidden;
    // Shift selection around a caret command: the block follows the caret and stays.
    auto shifted = [&](auto move) {
        // The order matters: the block is begun while the caret is still at its old place and
        // extended once it has moved. During a mouse drag the extension is left out and keepTemp
        // stays unset here.
        BeginShiftBlock();
        move();
        if (theTextInput().dragState == kDragNone) {
            ExtendShiftBlock();
            frame.keepTemp = 1;
        }
    };
    auto nextWord = [&] {
        // The word search works on copies of the position, which it changes through references.
        // The caret itself moves only in the final GotoTextPosition, after the repaint.
        int line = CaretLine();
        int caret = GetCaretByteColumn();
        m_doc.NextWordStart(line, caret, codes, WordJoin::On);
        RepaintPanes(kRepaint5);
        GotoTextPosition(caret, line);
    };
    auto previousWord = [&] {
        int line = CaretLine();
        int caret = GetCaretByteColumn();
        m_doc.PrevWordStart(line, caret, codes);
        RepaintPanes(kRepaint5);
        GotoTextPosition(caret, line);
    };
    TextInputState& input = theTextInput();
    switch (code) {
        case C('1', '0'):
            // The pattern for the keys below: DrawRuleStep is tried first, and a result of 1 means
            // the key has been used up for drawing. Only with rule drawing off does the caret
            // command run, and the character is described afterwards, at the new position.
            if (!DrawRuleStep(3)) {
                MoveCaretDown();
                DescribeCaretChar();
            }
            return true;
        case C('2', '0'):
            if (!DrawRuleStep(1)) {
                MoveCaretUp();
                DescribeCaretChar();
            }
            return true;
        case C('3', '0'):
            if (!DrawRuleStep(2)) {
                MoveCaretLeft();
                DescribeCaretChar();
            }
            return true;
        case C('4', '0'):
            if (!DrawRuleStep(0)) {
                MoveCaretRight();
                DescribeCaretChar();
            }
            return true;
        case C('5', '0'):
            // The paging, line end, pan and file end keys pass 4 to 7. These move the caret as 0
            // to 3 do but reach DrawRuleSegment as different values: 5 steps up, 7 down, 6 left
            // and 4 right.
            if (!DrawRuleStep(5)) {
                PageUp();
            }
            return true;
        case C('6', '0'):
            if (!DrawRuleStep(7)) {
                PageDown();
            }
            return true;
        case C('7', '0'):
            if (!DrawRuleStep(6)) {
                GotoLineStart();
            }
            return true;
        case C('8', '0'):
            if (!DrawRuleStep(4)) {
                GotoLineEnd();
            }
            return true;
        case C('9', '0'):
            // A toggle by repeat count. An even count stores the line and jumps to the window's
            // top left, and the odd one after it returns to the start of that line. The value -1
            // means nothing is stored, so a return happens at most once.
            if (m_nRepeatCount % 2 == 0) {
                input.upLine = CaretLine();
                PlaceCaret(m_screen.m_nFirstColumn, m_screen.m_nFirstLine);
                CaretToCharStart();
            } else if (input.upLine >= 0) {
                GotoTextPosition(0, input.upLine);
                input.upLine = -1;
            }
            return true;
        case C('0', '1'):
            if (m_nRepeatCount % 2 == 0) {
                input.downLine = CaretLine();
                // The counterpart for the window's bottom row, first line + visible rows - 2. The
                // way back differs from the one above: it ends behind the last byte of the stored
                // line, not at column 0.
                PlaceCaret(m_screen.m_nFirstColumn, m_screen.m_nFirstLine + m_screen.m_nVisibleRows - 2);
                CaretToCharStart();
            } else if (input.downLine >= 0) {
                const int line = input.downLine;
                input.downLine = -1;
                GotoTextPosition(static_cast<int>(LineText(line).size()), line);
            }
            return true;
        case C('2', '1'):
            if (!DrawRuleStep(6)) {
                PanColumns(-1);
            }
            return true;
        case C('1', '1'):
            if (!DrawRuleStep(4)) {
                PanColumns(1);
            }
            return true;
        case C('3', '1'):
            if (!DrawRuleStep(5)) {
                GotoFileTop();
            }
            return true;
        case C('4', '1'):
            if (!DrawRuleStep(7)) {
                GotoFileBottom();
            }
            return true;
        case C('5', '1'):
            // RunEdit hands back what the operation returned, so the column number travels from
            // NextColumnStop through the undo group to the status display.
            PostColumnNumber(
                RunEdit([&](int& line, int& caret) { return m_doc.NextColumnStop(line, caret, shown); }));
            return true;
        case C('6', '1'):
            PostColumnNumber(
                RunEdit([&](int& line, int& caret) { return m_doc.PrevColumnStop(line, caret, shown); }));
            return true;
        case C('E', 'C'):
            nextWord();
            return true;
        case C('0', 'D'):
            previousWord();
            return true;
        case C('1', 'A'):
            GotoTextPosition(m_doc.UndoAfter().caretColumn, m_doc.UndoAfter().caretLine);
            return true;
        case C('2', 'A'):
            if (m_doc.Block().HasBlock()) {
                GotoTextPosition(m_doc.Block().startColumn, m_doc.Block().startLine);
            }
            return true;
        case C('3', 'A'):
            if (m_doc.Block().HasBlock()) {
                GotoTextPosition(m_doc.Block().endColumn, m_doc.Block().LastLine());
            }
            return true;
        case C('1', '3'):
            // Each repeat selects the next of four steps, and the fifth press in a row starts
            // again at step 0.
            DefineBlock(m_nRepeatCount % 4);
            return true;
        case C('2', '3'):
            // This code does not move the caret, so it passes on the flag of the previous code. A
            // shift selection therefore survives the change of type, and further presses find the
            // flag still set.
            frame.keepTemp = m_bShiftBlock;
            if (m_doc.Block().HasBlock()) {
                m_doc.CycleBlockType();
                RepaintPanes(kRepaint5);
            }
            return true;
        case C('3', '3'):
            shifted([&] { MoveCaretDown(); });
            return true;
        case C('4', '3'):
            shifted([&] { MoveCaretUp(); });
            return true;
        case C('5', '3'):
            shifted([&] { MoveCaretLeft(); });
            return true;
        case C('6', '3'):
            shifted([&] { MoveCaretRight(); });
            return true;
        case C('7', '3'):
            shifted([&] { PageUp(); });
            return true;
        case C('8', '3'):
            shifted([&] { PageDown(); });
            return true;
        case C('9', '3'):
            shifted([&] { GotoLineStart(); });
            return true;
        case C('0', '4'):
            shifted([&] { GotoLineEnd(); });
            return true;
        case C('1', 'D'):
            shifted(nextWord);
            return true;
        case C('2', 'D'):
            shifted(previousWord);
            return true;
        case C('C', 'C'):
            // GotoFileBottom stops on the last line. The extra step down puts the caret on the
            // line after it, so the block reaches past the last line's end.
            shifted([&] {
                GotoFileBottom();
                MoveCaretDown();
            });
            return true;
        case C('D', 'C'):
            // GotoFileTop changes the line but not the column, so GotoLineStart is needed to reach
            // the start of the text.
            shifted([&] {
                GotoFileTop();
                GotoLineStart();
            });
            return true;
        case C('B', 'C'):
            m_doc.TakeBlockOwnership();
            // The value is one more than the number of lines: ten lines have upper bound 9, which
            // gives 11. Clearing finish afterwards is what lets the new temporary block outlive
            // this command.
            m_doc.SetBlock({BLOCK_TEMP, 0, m_doc.Lines().GetUpperBound() + 2, 0, 0});
            RepaintPanes(kRepaint5);
            frame.finish = 0;
            return true;
        case C('3', 'D'):
            SelectWord(frame);
            return true;
        case C('B', 'G'): {
            // A copy is changed and set back, so that only the type is lost and the block's
            // positions stay stored.
            BlockState changedBlock = m_doc.Block();
            changedBlock.type = BLOCK_NONE;
            m_doc.SetBlock(changedBlock);
        }
            RepaintPanes(kRepaint5);
            return true;
        default:
            return false;
    }
}

// Takes the codes that need this window's own handling first and offers the rest to
// RunSharedEditCode, which reaches the window only through the callbacks given here.
bool CZOLTView::RunEditCode(CommandCode code, CommandFrame& frame) {
    switch (code) {
        case C('5', 'B'):
            TypeText(m_doc.GetDeletedChars());
            return true;
        case C('5', 'I'):
            InsertLastSymbol(0);
            return true;
        case C('6', 'B'): {
            // Read before the edit so that the two positions can be compared. If the undo position
            // has moved after the insertion the codes are shown, otherwise they are hidden.
            const std::uint32_t before = m_doc.UndoWrite();
            RunEdit([&](int& line, int& caret) {
                m_doc.InsertPrintControl(line, caret);
                // Before the caret is placed: with the codes shown the code takes columns, and the caret
                // goes behind it.
                m_doc.SetShowCodes(m_doc.UndoWrite() != before ? 1 : 0);
                return 0;
            });
            return true;
        }
        case C('8', '6'):
            // Must stand before RunEdit, which reads the caret as its first step and would
            // otherwise start from the old position.
            CaretToTempBlock();
            RunEdit([&](int& line, int& caret) {
                m_doc.ReformParagraph(line, caret);
                return 0;
            });
            return true;
        case C('5', '4'):
            // With a temporary block nothing is done, yet the code counts as taken. The undo group
            // is opened by hand and not through RunEdit, because the repaint depends on whether a
            // table was made.
            if (m_doc.Block().type != BLOCK_TEMP) {
                const int line = CaretLine();
                m_doc.BeginUndoGroup(line, GetCaretByteColumn());
                const int made = m_doc.MakeTable(line);
                m_doc.EndUndoGroup(line, GetCaretByteColumn());
                if (made != 0) {
                    RepaintPanes(kRepaint5);
                }
            }
            return true;
        default:
            break;
    }
    // The rules of a block are drawn by the table tools; until they are installed Deal-- on one does nothing.
    const EditCodeWindow window{
        .doc = m_doc,
        .repeatCount = m_nRepeatCount,
        .edit = [this](const CaretOperation& operation,
                       CaretAfterEdit after) { return RunEdit(operation, after == CaretAfterEdit::Follow); },
        .run =
            [this](const CaretOperation& operation) {
                // Unlike edit, this opens no undo group and repaints without kRepaintKeepCells.
                // The caret always follows the operation.
                int line = CaretLine();
                int caret = GetCaretByteColumn();
                operation(line, caret);
                RepaintPanes(kRepaintRebuild);
                GotoTextPosition(caret, line);
            },
        .insertText =
            [this](std::string_view text) {
                RunEdit([&](int& line, int& caret) {
                    TypeOverTempBlock(m_doc, text, line, caret);
                    return 0;
                });
            },
        .insertLastSymbol = [this] { InsertLastSymbol(0); },
        .showLineFirst =
            [this](int line) {
                // Row and column are cleared before the scroll, so the caret lands on the
                // requested line, which becomes the window's first.
                m_screen.m_nCaretRow = 0;
                m_screen.m_nCaretColumn = 0;
                ScrollTo(0, line, true);
                UpdateCaret();
            },
        .showMadeCodes = true};
    const EditCodeRun run = RunSharedEditCode(code, window);
    if (run == EditCodeRun::DoneKeepingBlock) {
        frame.finish = 0;
    }
    // Only NotTaken lets ExecuteCommandCode go on to the mode table. The other results end the
    // search.
    return run != EditCodeRun::NotTaken;
}

bool CZOLTView::RunModeCode(CommandCode code, CommandFrame& frame) {
    ApplicationServices& app = theApplication();
    switch (code) {
        case C('2', '5'):
            frame.finish = 0;
            m_doc.SetInsertMode(m_doc.InsertMode() ? 0 : 1);
            // Sets the low four bits and keeps the high four: 0x23 becomes 0x2F. UpdateCaret
            // follows the change.
            m_screen.m_nCaretState = static_cast<std::uint8_t>((m_screen.m_nCaretState & 0xF0) | 0x0F);
            UpdateCaret();
            return true;
        case C('3', '5'):
            frame.finish = 0;
            m_doc.SetRuleProtect(m_doc.RuleProtect() ? 0 : 1);
            RepaintPanes(kRepaint5);
            return true;
        case C('4', '5'):
            frame.finish = 0;
            ToggleTypesetting();
            return true;
        case C('7', '1'):
            ToggleCodeDisplay();
            frame.finish = 0;
            return true;
        case C('8', '4'):
            if (m_doc.Block().type != BLOCK_TEMP) {
                // Steps through 0, 1, 2 and back to 0. At 0 DrawRuleStep declines and the arrow
                // keys move the caret again.
                m_doc.SetRuleStyle(static_cast<std::uint8_t>((m_doc.RuleStyle() + 1) % 3));
                if (m_doc.ShowCodes()) {
                    ToggleCodeDisplay();
                }
            }
            return true;
        case C('E', 'G'):
            m_doc.SetAutoWidenTable(m_doc.AutoWidenTable() ? 0 : 1);
            return true;
        case C('5', '6'): {
            int offset = 0;
            // The offset takes the position back to the first column of the character under the
            // caret, so the stop is never set in the middle of a wide one.
            GetCaretCellWidth(offset);
            ToggleTabStop(CaretColumn() - offset);
            return true;
        }
        case C('6', '6'):
        case C('7', '6'): {
            frame.finish = 0;
            int line = CaretLine();
            int caret = GetCaretByteColumn();
            // Undo and redo are called directly and not through RunEdit, so no new group is opened
            // around them. Both hand back the position where the caret belongs.
            if (code == C('6', '6')) {
                m_doc.Undo(line, caret);
            } else {
                m_doc.Redo(line, caret);
            }
            RepaintPanes(kRepaint5);
            GotoTextPosition(caret, line);
            return true;
        }
        case C('4', 'D'):
        case C('5', 'D'): {
            // The search keeps the match as the temporary block; each replacing command of the dialog is
            // its own undo group, so none is opened here.
            frame.finish = 0;
            int line = CaretLine();
            int caret = GetCaretByteColumn();
            if (code == C('4', 'D')) {
                m_doc.FindReplace(&line, &caret);
            } else {
                m_doc.RepeatSearch(&line, &caret);
            }
            RepaintPanes(kRepaint5);
            GotoTextPosition(caret, line);
            // The page views are told last, when line and caret hold the search result. The cast
            // picks out the views that implement PageViewListener and passes over the others.
            for (CDocumentView* view : m_doc.GetViews()) {
                if (auto* page = dynamic_cast<PageViewListener*>(view)) {
                    page->TakeTextChanges(line, caret);
                }
            }
            return true;
        }
        case C('7', 'C'): {
            // The codes are hidden before the caret position is read, so that the reading starts
            // from the position that holds without them.
            if (m_doc.ShowCodes() != 0) {
                ToggleCodeDisplay();
            }
            int line = CaretLine();
            int caret = GetCaretByteColumn();
            m_doc.ReadText(line, caret);
            GotoTextPosition(caret, line);
            return true;
        }
        case C('9', '2'):
            app.SendMainWindowCommand(ID_WINDOW_SPLIT);
            return true;
        case C('9', '9'):
            // Rule drawing belongs to the document and not to the window, so it is ended before
            // control goes elsewhere. Otherwise the arrow keys would still draw when the user
            // comes back.
            m_doc.SetRuleStyle(0);
            app.SendMainWindowCommand(ID_PAGE_WINDOW);
            return true;
        case C('9', '4'):
            m_doc.SetRuleStyle(0);
            app.ActivateNextWindow();
            return true;
        case C('9', 'C'):
            m_doc.SetRuleStyle(0);
            app.OpenMenuByClick();
            frame.finish = 0;
            return true;
        case C('8', 'D'):
            // No item is ever active in place, so the close is always requested.
            m_doc.SetCloseRequested(1);
            app.PostCloseRequest();
            return true;
        case C('9', 'D'):
            app.SendMainWindowCommand(ID_FILE_PRINT);
            return true;
        case C('A', 'D'):
            app.SendMainWindowCommand(ID_FILE_PRINT_PREVIEW);
            return true;
        default:
            return false;
    }
}
