// The text window's command executor: the frame every code runs in and the tables of codes the window runs
// itself. Codes of no table go to the frame.

#include <algorithm>

#include "controls/application_services.h"
#include "document/status_message.h"
#include "document/zolt_doc.h"
#include "views/text_input_state.h"
#include "views/text_window_edit.h"
#include "views/zolt_view.h"

namespace {

constexpr CommandCode C(char a, char b) {
    return MakeCommandCode(a, b);
}

constexpr CommandCode kDefineBlock = C('1', '3');
constexpr CommandCode kDelete = C('5', '5');
constexpr CommandCode kDeleteBack = C('6', '5');

// Bits of the deleted-characters flag byte: a Del run, a Backspace run, and the bit both clear.
constexpr char kDelRun = 0x01;
constexpr char kBackRun = 0x02;
constexpr char kRunMerged = static_cast<char>(0x80);

// Main-window commands the window sends.
constexpr std::uint32_t kSplitCommand = 57653;
constexpr std::uint32_t kPageWindowCommand = 32827;
constexpr std::uint32_t kPrintCommand = 57607;
constexpr std::uint32_t kPreviewCommand = 57609;

constexpr int kRepaint5 = kRepaintRebuild | kRepaintKeepCells;

}  // namespace

void CZOLTView::ExecuteCommandCode(CommandCode code) {
    TextInputState& input = theTextInput();
    if (code != kDefineBlock && input.markingState == 2) {
        input.markingState = 0;
    }
    if (code == m_nLastCode) {
        ++m_nRepeatCount;
    } else {
        m_nRepeatCount = 0;
        m_nLastCode = code;
    }
    m_chLeadByte = 0;
    CommandFrame frame;
    m_doc.m_bMessagePending = 0;
    char& runFlags = m_doc.m_deletedChars[0];
    if (code == kDelete) {
        runFlags = static_cast<char>((runFlags & ~(kBackRun | kRunMerged)) | kDelRun);
    } else if (code == kDeleteBack) {
        runFlags = static_cast<char>((runFlags & ~(kDelRun | kRunMerged)) | kBackRun);
    } else {
        runFlags = 0;
    }
    if (!RunCaretCode(code, frame) && !RunEditCode(code, frame) && !RunModeCode(code, frame) &&
        !RunWindowCommandCode(code, frame)) {
        if (!ExecuteFrameCode(code)) {
            theApplication().ExecuteFrameCode(code);
        }
    }
    if (frame.finish == 1 && frame.keepTemp == 0) {
        DropTempBlock();
    }
    m_bShiftBlock = frame.keepTemp;
}

bool CZOLTView::RunCaretCode(CommandCode code, CommandFrame& frame) {
    const bool shown = m_doc.m_bShowCodes != 0;
    const CodeDisplay codes = shown ? CodeDisplay::Shown : CodeDisplay::Hidden;
    // Shift selection around a caret command: the block follows the caret and stays.
    auto shifted = [&](auto move) {
        BeginShiftBlock();
        move();
        if (theTextInput().dragState == kDragNone) {
            ExtendShiftBlock();
            frame.keepTemp = 1;
        }
    };
    auto nextWord = [&] {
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
            GotoTextPosition(m_doc.m_undoAfter.caretColumn, m_doc.m_undoAfter.caretLine);
            return true;
        case C('2', 'A'):
            if (m_doc.m_block.HasBlock()) {
                GotoTextPosition(m_doc.m_block.startColumn, m_doc.m_block.startLine);
            }
            return true;
        case C('3', 'A'):
            if (m_doc.m_block.HasBlock()) {
                GotoTextPosition(m_doc.m_block.endColumn, m_doc.m_block.LastLine());
            }
            return true;
        case C('1', '3'):
            DefineBlock(m_nRepeatCount % 4);
            return true;
        case C('2', '3'):
            frame.keepTemp = m_bShiftBlock;
            if (m_doc.m_block.HasBlock()) {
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
            shifted([&] {
                GotoFileBottom();
                MoveCaretDown();
            });
            return true;
        case C('D', 'C'):
            shifted([&] {
                GotoFileTop();
                GotoLineStart();
            });
            return true;
        case C('B', 'C'):
            m_doc.TakeBlockOwnership();
            m_doc.m_block = {BLOCK_TEMP, 0, m_doc.m_lines.GetUpperBound() + 2, 0, 0};
            RepaintPanes(kRepaint5);
            frame.finish = 0;
            return true;
        case C('3', 'D'):
            SelectWord(frame);
            return true;
        case C('B', 'G'):
            m_doc.m_block.type = BLOCK_NONE;
            RepaintPanes(kRepaint5);
            return true;
        default:
            return false;
    }
}

bool CZOLTView::RunEditCode(CommandCode code, CommandFrame& frame) {
    const bool shown = m_doc.m_bShowCodes != 0;
    const bool temp = m_doc.m_block.type == BLOCK_TEMP;
    // The character conversions; result 9 shows the codes the conversion made.
    auto convert = [&](int mode) {
        RunEdit([&](int& line, int& caret) {
            const int result = m_doc.ConvertChars(line, caret, mode);
            if (result == 9) {
                m_doc.m_bShowCodes = 1;
            }
            return result;
        });
    };
    auto notTemp = [&](auto handler) {
        if (!temp) {
            handler();
        }
    };
    switch (code) {
        case C('1', '5'):
            notTemp([&] {
                PostColumnNumber(
                    RunEdit([&](int& line, int& caret) { return m_doc.BreakLine(line, caret); }));
            });
            return true;
        case C('5', '5'):
            RunEdit([&](int& line, int& caret) {
                if (temp) {
                    return m_doc.DeleteCharBlock(line, caret, 0);
                }
                m_doc.DeleteAtCaret(line, caret);
                return 0;
            });
            return true;
        case C('6', '5'):
            RunEdit([&](int& line, int& caret) {
                m_doc.DeleteBackward(line, caret, shown);
                return 0;
            });
            return true;
        case C('7', '5'):
            notTemp([&] { RunEdit([&](int& line, int&) { return m_doc.KillLine(line, kKillLine); }); });
            return true;
        case C('8', '5'):
            notTemp([&] { RunEdit([&](int& line, int&) { return m_doc.KillLine(line, kKillEmptyRow); }); });
            return true;
        case C('9', '5'):
            RunEdit([&](int& line, int&) {
                if (temp) {
                    m_doc.DeleteBlockLines();
                    return 0;
                }
                return m_doc.KillLine(line, kKillRuleRow);
            });
            return true;
        case C('0', '6'):
        case C('1', '6'):
        case C('2', '6'): {
            const int mode = code == C('0', '6') ? 0 : code == C('1', '6') ? 1 : 2;
            notTemp([&] {
                RunEdit([&](int& line, int& caret) {
                    m_doc.DeleteLineStart(line, caret, mode);
                    return 0;
                });
            });
            return true;
        }
        case C('3', '6'):
        case C('4', '6'): {
            const int mode = code == C('3', '6') ? 0 : 1;
            notTemp([&] {
                RunEdit([&](int& line, int& caret) {
                    m_doc.CopyFromLineAbove(line, caret, mode, shown);
                    return 0;
                });
            });
            return true;
        }
        case C('4', 'B'):
            notTemp([&] { RunEdit([&](int& line, int&) { return m_doc.RestoreKilledLine(line); }); });
            return true;
        case C('5', 'B'):
            TypeText(m_doc.GetDeletedChars());
            return true;
        case C('7', 'B'):
            notTemp([&] { ToggleLineEnd(CaretLine()); });
            return true;
        case C('C', 'A'):
            convert(2);
            return true;
        case C('D', 'A'):
            convert(3);
            return true;
        case C('E', 'A'):
            convert(6);
            return true;
        case C('F', 'A'):
            convert(7);
            return true;
        case C('0', 'B'):
            convert(4);
            return true;
        case C('1', 'B'):
            convert(5);
            return true;
        case C('2', 'B'):
            convert(1);
            return true;
        case C('3', 'B'):
            convert(0);
            return true;
        case C('5', 'I'):
            InsertLastSymbol(0);
            return true;
        case C('6', 'B'): {
            const std::uint32_t before = m_doc.m_nUndoWrite;
            RunEdit([&](int& line, int& caret) {
                m_doc.InsertPrintControl(line, caret);
                return 0;
            });
            m_doc.m_bShowCodes = m_doc.m_nUndoWrite != before ? 1 : 0;
            return true;
        }
        case C('0', '5'):
            RunEdit([&](int& line, int& caret) {
                m_doc.ReformParagraph(line, caret);
                return 0;
            });
            return true;
        case C('8', '6'):
            CaretToTempBlock();
            RunEdit([&](int& line, int& caret) {
                m_doc.ReformParagraph(line, caret);
                return 0;
            });
            return true;
        case C('0', 'A'):
            RunEdit([&](int& line, int& caret) {
                m_doc.ReformAll(line, caret);
                return 0;
            });
            return true;
        case C('1', '4'):
            if (temp) {
                // The rules of a block are drawn by the table tools; until they are installed nothing runs.
                m_nRepeatCount = 0;
            } else {
                const int mode = m_nRepeatCount % 3;
                RunEdit([&](int& line, int& caret) {
                    m_doc.EditHorizontalRule(line, caret, mode);
                    return 0;
                });
            }
            return true;
        case C('2', '4'):
        case C('3', '4'): {
            const ColumnChange change = code == C('2', '4') ? ColumnChange::Widen : ColumnChange::Narrow;
            notTemp([&] {
                RunEdit(
                    [&](int& line, int& caret) {
                        m_doc.ChangeColumnWidth(line, caret, change, TextLossQuestion::Ask);
                        return 0;
                    },
                    change == ColumnChange::Narrow);
            });
            return true;
        }
        case C('4', '4'):
            notTemp([&] {
                RunEdit(
                    [&](int& line, int&) {
                        m_doc.InsertTableRow(line, 0, 0);
                        return 0;
                    },
                    false);
            });
            return true;
        case C('5', '4'):
            notTemp([&] {
                const int line = CaretLine();
                m_doc.BeginUndoGroup(line, GetCaretByteColumn());
                const int made = m_doc.MakeTable(line);
                m_doc.EndUndoGroup(line, GetCaretByteColumn());
                if (made != 0) {
                    RepaintPanes(kRepaint5);
                }
            });
            return true;
        case C('6', '4'):
            if (temp) {
                m_nRepeatCount = 0;
            } else {
                const int mode = m_nRepeatCount % 4;
                RunEdit([&](int& line, int& caret) {
                    m_doc.EditVerticalRule(line, caret, mode);
                    return 0;
                });
            }
            return true;
        case C('7', '4'):
        case C('8', 'A'): {
            const int mode = code == C('7', '4') ? m_nRepeatCount % 3 : 3 + m_nRepeatCount % 2;
            frame.finish = 0;
            RunEdit([&](int& line, int& caret) {
                m_doc.AlignBlockData(line, caret, mode);
                return 0;
            });
            return true;
        }
        case C('5', 'C'):
            m_doc.ShowStatistics();
            frame.finish = 0;
            return true;
        default:
            return false;
    }
}

bool CZOLTView::RunModeCode(CommandCode code, CommandFrame& frame) {
    ApplicationServices& app = theApplication();
    switch (code) {
        case C('2', '5'):
            frame.finish = 0;
            m_doc.m_bInsertMode = m_doc.m_bInsertMode ? 0 : 1;
            m_screen.m_nCaretState = static_cast<std::uint8_t>((m_screen.m_nCaretState & 0xF0) | 0x0F);
            UpdateCaret();
            return true;
        case C('3', '5'):
            frame.finish = 0;
            m_doc.m_bRuleProtect = m_doc.m_bRuleProtect ? 0 : 1;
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
            if (m_doc.m_block.type != BLOCK_TEMP) {
                m_doc.m_nRuleStyle = static_cast<std::uint8_t>((m_doc.m_nRuleStyle + 1) % 3);
                if (m_doc.m_bShowCodes) {
                    ToggleCodeDisplay();
                }
            }
            return true;
        case C('E', 'G'):
            m_doc.m_bAutoWidenTable = m_doc.m_bAutoWidenTable ? 0 : 1;
            return true;
        case C('5', '6'): {
            int offset = 0;
            GetCaretCellWidth(offset);
            ToggleTabStop(CaretColumn() - offset);
            return true;
        }
        case C('6', '6'):
        case C('7', '6'): {
            frame.finish = 0;
            int line = CaretLine();
            int caret = GetCaretByteColumn();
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
            return true;
        }
        case C('7', 'C'): {
            if (m_doc.m_bShowCodes != 0) {
                ToggleCodeDisplay();
            }
            int line = CaretLine();
            int caret = GetCaretByteColumn();
            m_doc.ReadText(line, caret);
            GotoTextPosition(caret, line);
            return true;
        }
        case C('9', '2'):
            app.SendMainWindowCommand(kSplitCommand);
            return true;
        case C('9', '9'):
            m_doc.m_nRuleStyle = 0;
            app.SendMainWindowCommand(kPageWindowCommand);
            return true;
        case C('9', '4'):
            m_doc.m_nRuleStyle = 0;
            app.ActivateNextWindow();
            return true;
        case C('9', 'C'):
            m_doc.m_nRuleStyle = 0;
            app.OpenMenuByClick();
            frame.finish = 0;
            return true;
        case C('8', 'D'):
            // No item is ever active in place, so the close is always requested.
            m_doc.m_bCloseRequested = 1;
            app.PostCloseRequest();
            return true;
        case C('9', 'D'):
            app.SendMainWindowCommand(kPrintCommand);
            return true;
        case C('A', 'D'):
            app.SendMainWindowCommand(kPreviewCommand);
            return true;
        default:
            return false;
    }
}
