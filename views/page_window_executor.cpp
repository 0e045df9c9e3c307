// The page window's command executor: the frame every code runs in and the table of editing codes that the
// standard wrapper carries out. Only a temporary block lives across page-window commands; an Alt-drag
// rectangle or a Shift mouse selection is lent as a rectangle or line block for the one command that runs.

#include <climits>

#include "controls/application_services.h"
#include "document/status_message.h"
#include "document/zolt_doc.h"
#include "platform/api/beep.h"
#include "views/main_view.h"
#include "views/page_command_frame.h"

int theCaretMoved = 0;

namespace {

constexpr CommandCode C(char a, char b) {
    return MakeCommandCode(a, b);
}

constexpr CommandCode kDelete = C('5', '5');
constexpr CommandCode kDeleteBack = C('6', '5');
constexpr CommandCode kCodeToggle = C('7', '1');

// Bits of the deleted-characters flag byte: a Del run, a Backspace run, and the bit both clear.
constexpr char kDelRun = 0x01;
constexpr char kBackRun = 0x02;
constexpr char kRunMerged = static_cast<char>(0x80);

// An operation of a subsystem not built here: the command beeps and changes nothing.
void WaitingBeep() {
    Beep(kStatusBeepFrequency, kStatusBeepDuration);
}

}  // namespace

void CMainView::ExecuteCommandCode(CommandCode code) {
    PageCommandFrame frame;
    BlockState& block = m_doc.m_block;
    if (block.type != BLOCK_TEMP) {
        block.type = BLOCK_NONE;
    }
    frame.entryKind = block.type;
    if (block.type == BLOCK_NONE &&
        DragRectToBlock(block.startLine, block.startColumn, block.lineCount, block.endColumn) == 1) {
        block.type = BLOCK_RECT;
        frame.substituted = true;
    } else if (m_bLineSelect != 0 && block.type == BLOCK_TEMP) {
        block.type = BLOCK_LINE;
        frame.substituted = true;
    }
    if (frame.substituted) {
        m_doc.m_bBlockLent = 1;
    }
    HideCaretNow();
    if (code == m_nLastCode) {
        ++m_nRepeatCount;
    } else {
        m_nRepeatCount = 0;
        m_nLastCode = code;
    }
    m_chLeadByte = 0;
    m_doc.m_bMessagePending = 0;
    char& runFlags = m_doc.m_deletedChars[0];
    if (code == kDelete) {
        runFlags = static_cast<char>((runFlags & ~(kBackRun | kRunMerged)) | kDelRun);
    } else if (code == kDeleteBack) {
        runFlags = static_cast<char>((runFlags & ~(kDelRun | kRunMerged)) | kBackRun);
    } else {
        runFlags = 0;
    }
    if (m_bExtending == 0) {
        m_nShowCodesSaved = m_doc.m_bShowCodes == 1 ? 1 : 0;
    }
    m_doc.m_bShowCodes = 0;

    if (code == kCodeToggle) {
        SwitchToTextWindow(true);
        return;
    }
    if (!RunPageMoveCode(code, frame) && !RunPageEditCode(code, frame) && !RunPageBlockCode(code, frame) &&
        !RunPageModeCode(code, frame)) {
        if (!ExecuteFrameCode(code)) {
            theApplication().ExecuteFrameCode(code);
        }
    }

    if (frame.substituted) {
        block.type = frame.entryKind;
    }
    m_doc.m_bBlockLent = 0;
    HideCaretNow();
    if (m_bExtending == 0) {
        m_doc.m_bShowCodes = m_nShowCodesSaved != 0 ? 1 : 0;
        if (theCaretMoved == 1) {
            if (m_bLineSelect == 0) {
                ClearBlock();
                UpdateCaret();
            }
        } else if (frame.dropBlock) {
            ClearBlock();
            UpdateCaret();
            EraseDragRect();
        }
    }
    theCaretMoved = 0;
    UpdateCaret();
    m_nShowCodesSaved = 2;
}

template <class Operation>
int CMainView::RunWrapper(Operation operation) {
    int line = m_nCaretLine;
    int column = m_nCaretColumn;
    m_doc.BeginUndoGroup(line, column);
    const int result = operation(line, column);
    m_doc.EndUndoGroup(line, column);
    RefreshLinesAndFollow(line, column);
    return result;
}

void CMainView::BeginSelection(PageCommandFrame& frame) {
    if (frame.substituted) {
        m_doc.m_block.type = frame.entryKind;
        frame.substituted = false;
        m_doc.m_bBlockLent = 0;
    }
    m_doc.m_drawnBlock = m_doc.m_block;
    EraseDragRect();
}

void CMainView::SwitchToTextWindow(bool showCodes) {
    // Main-frame commands: the text window kind, and code display on in the text window.
    constexpr std::uint32_t kTextWindowKind = 32829;
    constexpr std::uint32_t kShowCodesCommand = 32772;
    m_doc.m_bTextViewPending = 1;
    const bool codesShown = m_nShowCodesSaved == 1;
    m_doc.m_bShowCodes = codesShown ? 1 : 0;
    theApplication().SendMainWindowCommand(kTextWindowKind);
    if (showCodes && !codesShown) {
        theApplication().SendMainWindowCommand(kShowCodesCommand);
    }
    if (showCodes) {
        m_nShowCodesSaved = 2;
        theCaretMoved = 0;
    }
}

void CMainView::ShowCommandStatus(std::string_view text) {
    m_doc.PostStatusMessage(text);
}

bool CMainView::RunPageEditCode(CommandCode code, PageCommandFrame& frame) {
    const bool temp = m_doc.m_block.type == BLOCK_TEMP;
    auto convert = [&](int mode) {
        RunWrapper([&](int& line, int& column) { return m_doc.ConvertChars(line, column, mode); });
    };
    auto notTemp = [&](auto handler) {
        if (!temp) {
            handler();
        }
    };
    switch (code) {
        case C('1', '4'):
            if (temp) {
                // Rules inserted into a block are drawn by the table tools, not built here.
                m_nRepeatCount = 0;
                WaitingBeep();
            } else {
                const int mode = m_nRepeatCount % 3;
                RunWrapper([&](int& line, int& column) {
                    m_doc.EditHorizontalRule(line, column, mode);
                    return 0;
                });
            }
            return true;
        case C('2', '4'):
        case C('3', '4'): {
            const ColumnChange change = code == C('2', '4') ? ColumnChange::Widen : ColumnChange::Narrow;
            notTemp([&] {
                RunWrapper([&](int& line, int& column) {
                    m_doc.ChangeColumnWidth(line, column, change, TextLossQuestion::Ask);
                    return 0;
                });
            });
            return true;
        }
        case C('4', '4'):
            notTemp([&] {
                RunWrapper([&](int& line, int&) {
                    m_doc.InsertTableRow(line, 0, 0);
                    return 0;
                });
            });
            return true;
        case C('5', '4'):
            notTemp([&] {
                int line = m_nCaretLine;
                int column = m_nCaretColumn;
                m_doc.BeginUndoGroup(line, column);
                const int made = m_doc.MakeTable(line);
                m_doc.EndUndoGroup(line, column);
                if (made != 0) {
                    RefreshLinesAndFollow(line, column);
                }
            });
            return true;
        case C('6', '4'):
            if (temp) {
                m_nRepeatCount = 0;
            } else {
                const int mode = m_nRepeatCount % 4;
                RunWrapper([&](int& line, int& column) {
                    m_doc.EditVerticalRule(line, column, mode);
                    return 0;
                });
            }
            return true;
        case C('7', '4'):
        case C('8', 'A'): {
            const int mode = code == C('7', '4') ? m_nRepeatCount % 3 : 3 + m_nRepeatCount % 2;
            frame.dropBlock = false;
            RunWrapper([&](int& line, int& column) {
                m_doc.AlignBlockData(line, column, mode);
                return 0;
            });
            return true;
        }
        case C('0', '5'):
            RunWrapper([&](int& line, int& column) {
                m_doc.ReformParagraph(line, column);
                return 0;
            });
            return true;
        case C('8', '6'): {
            int line = m_nCaretLine;
            int column = m_nCaretColumn;
            if (m_doc.GetTempBlockExtent(line, column) != 0) {
                RefreshLinesAndFollow(line, column);
            }
            RunWrapper([&](int& l, int& c) {
                m_doc.ReformParagraph(l, c);
                return 0;
            });
            return true;
        }
        case C('0', 'A'):
            RunWrapper([&](int& line, int& column) {
                m_doc.ReformAll(line, column);
                return 0;
            });
            return true;
        case C('1', '5'):
            if (m_pSelComponent != nullptr) {
                OpenSelectedComponent();
            } else if (m_pSelItem != nullptr) {
                ActivateSelectedItem();
            } else if (!temp) {
                SetTableColumnStatus(
                    RunWrapper([&](int& line, int& column) { return m_doc.BreakLine(line, column); }));
            }
            return true;
        case C('5', '5'):
            if (m_pSelComponent != nullptr) {
                DeleteSelectedComponent();
            } else if (m_pSelItem != nullptr) {
                DeleteSelectedItem();
            } else {
                RunWrapper([&](int& line, int& column) {
                    if (temp) {
                        return m_doc.DeleteCharBlock(line, column, 0);
                    }
                    m_doc.DeleteAtCaret(line, column);
                    return 0;
                });
            }
            return true;
        case C('6', '5'):
            RunWrapper([&](int& line, int& column) {
                m_doc.DeleteBackward(line, column, m_doc.m_bShowCodes != 0);
                return 0;
            });
            return true;
        case C('7', '5'):
            notTemp([&] { RunWrapper([&](int& line, int&) { return m_doc.KillLine(line, kKillLine); }); });
            return true;
        case C('8', '5'):
            notTemp([&] { RunWrapper([&](int& line, int&) { return m_doc.KillLine(line, kKillEmptyRow); }); });
            return true;
        case C('9', '5'):
            RunWrapper([&](int& line, int&) {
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
                RunWrapper([&](int& line, int& column) {
                    m_doc.DeleteLineStart(line, column, mode);
                    return 0;
                });
            });
            return true;
        }
        case C('3', '6'):
        case C('4', '6'): {
            const int mode = code == C('3', '6') ? 0 : 1;
            notTemp([&] {
                RunWrapper([&](int& line, int& column) {
                    m_doc.CopyFromLineAbove(line, column, mode, false);
                    return 0;
                });
            });
            return true;
        }
        case C('4', 'B'):
            notTemp([&] { RunWrapper([&](int& line, int&) { return m_doc.RestoreKilledLine(line); }); });
            return true;
        case C('5', 'B'):
            InsertTextAtCaret(m_doc.GetDeletedChars());
            return true;
        case C('6', 'B'):
            RunWrapper([&](int& line, int& column) {
                m_doc.InsertPrintControl(line, column);
                return 0;
            });
            return true;
        case C('7', 'B'):
            notTemp([&] {
                RunWrapper([&](int& line, int&) {
                    m_doc.SetLineEndKind(line, 127);
                    return 0;
                });
            });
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
        case C('6', '6'):
        case C('7', '6'): {
            frame.dropBlock = false;
            int line = m_nCaretLine;
            int column = m_nCaretColumn;
            if (code == C('6', '6')) {
                m_doc.m_drawnBlock = m_doc.m_block;
                m_doc.Undo(line, column);
            } else {
                m_doc.Redo(line, column);
            }
            RefreshLinesAndFollow(line, column);
            return true;
        }
        case C('5', 'I'):
            InsertQuickSymbol(0);
            return true;
        // Table calculation, sorting, column tools, records, dBASE and export: their subsystem installs them.
        case C('4', 'A'):
        case C('5', 'A'):
        case C('6', 'A'):
        case C('7', 'A'):
        case C('9', 'A'):
        case C('A', 'A'):
        case C('8', 'B'):
        case C('9', 'B'):
        case C('A', 'B'):
        case C('B', 'B'):
        case C('0', 'C'):
        case C('1', 'C'):
        case C('7', 'D'):
        case C('F', 'D'):
        case C('F', 'G'):
        // Date, time, symbols, manuscript paper, printing and preview: likewise.
        case C('A', 'C'):
        case C('8', 'C'):
        case C('1', 'H'):
        case C('6', 'D'):
        case C('9', 'D'):
        case C('A', 'D'):
            WaitingBeep();
            return true;
        case C('6', 'C'):
            frame.dropBlock = false;
            WaitingBeep();
            return true;
        case C('F', 'B'):
            // Make-Total keeps the block; its subtotal rows wait for the table tools.
            frame.dropBlock = false;
            if (frame.substituted) {
                frame.substituted = false;
                m_doc.m_bBlockLent = 0;
            }
            WaitingBeep();
            return true;
        case C('5', 'C'):
            frame.dropBlock = false;
            m_doc.ShowStatistics();
            return true;
        default:
            return false;
    }
}
