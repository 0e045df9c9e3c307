// The page window's command executor: the frame every code runs in and the table of editing codes that the
// standard wrapper carries out. Only a temporary block lives across page-window commands; an Alt-drag
// rectangle or a Shift mouse selection is lent as a rectangle or line block for the one command that runs.

#include <climits>

#include "controls/application_services.h"
#include "controls/command_ids.h"
#include "document/status_message.h"
#include "document/zolt_doc.h"
#include "platform/api/beep.h"
#include "views/command_code_frame.h"
#include "views/edit_code_table.h"
#include "views/main_view.h"
#include "views/page_command_frame.h"
#include "views/page_window_edit.h"
#include "views/printing_services.h"

// Runs one command code from entry to finish for the page window. ExecuteCommandCode settles the
// block's kind, hides the code display and offers the code to the move, edit, block and mode
// handlers in turn; a code none of them takes goes to the frame. The closing steps then undo the
// lending, restore the code display and drop the block unless a handler asked to keep it. Handlers
// report back through PageCommandFrame and through theCaretMoved, which plain caret moves set to 1
// and which must be 0 again before the next command.
int theCaretMoved = 0;

namespace {

constexpr CommandCode C(char a, char b) {
    return MakeCommandCode(a, b);
}

constexpr CommandCode kCodeToggle = C('7', '1');

// An operation of a subsystem not built here: the command beeps and changes nothing.
void WaitingBeep() {
    Beep(kStatusBeepFrequency, kStatusBeepDuration);
}

}  // namespace

void CMainView::ExecuteCommandCode(CommandCode code) {
    PageCommandFrame frame;
    BlockState block = m_doc.Block();
    // Only the kind is reset here; the coordinates stay in the record, so a reader has to test the
    // type before using them.
    if (block.type != BLOCK_TEMP) {
        block.type = BLOCK_NONE;
        m_doc.SetBlock(block);
    }
    // Recorded after the reset and before any lending, so it is either BLOCK_NONE or BLOCK_TEMP.
    // This is the kind put back when the command ends.
    frame.entryKind = block.type;
    // The type test comes first, so DragRectToBlock cannot overwrite the coordinates of a
    // temporary block. It fills the local copy, which reaches the document with the SetBlock
    // below.
    if (block.type == BLOCK_NONE &&
        DragRectToBlock(block.startLine, block.startColumn, block.lineCount, block.endColumn) == 1) {
        block.type = BLOCK_RECT;
        frame.substituted = true;
    } else if (m_bLineSelect != 0 && block.type == BLOCK_TEMP) {
        block.type = BLOCK_LINE;
        frame.substituted = true;
    }
    m_doc.SetBlock(block);
    if (frame.substituted) {
        m_doc.SetBlockLent(1);
    }
    HideCaretNow();
    OpenCommandCode(m_doc, code, m_nLastCode, m_nRepeatCount, m_chLeadByte);
    // The display state is kept as 1 or 0 so that the closing steps can restore it after the
    // command has run with codes hidden.
    if (m_bExtending == 0) {
        m_nShowCodesSaved = m_doc.ShowCodes() == 1 ? 1 : 0;
    }
    m_doc.SetShowCodes(0);

    if (code == kCodeToggle) {
        SwitchToTextWindow(true);
        return;
    }
    // The first handler that returns true ends the search, so the order decides who gets a code
    // that two of them know.
    if (!RunPageMoveCode(code, frame) && !RunPageEditCode(code, frame) && !RunPageBlockCode(code, frame) &&
        !RunPageModeCode(code, frame)) {
        PassCodeToFrame(code);
    }

    // Only the kind goes back; line and column changes made by the command stay. A handler that
    // wants its own new block to survive clears substituted first, as BeginSelection does, and
    // this step is then skipped.
    if (frame.substituted) {
        BlockState after = m_doc.Block();
        after.type = frame.entryKind;
        m_doc.SetBlock(after);
    }
    m_doc.SetBlockLent(0);
    HideCaretNow();
    if (m_bExtending == 0) {
        m_doc.SetShowCodes(m_nShowCodesSaved != 0 ? 1 : 0);
        // A plain move drops the block whatever dropBlock says, unless line selection is on. An
        // extending move leaves theCaretMoved at 0 and sets dropBlock to false, so neither branch
        // runs and the grown block remains.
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
    // The value 2 is neither of the two saved states, so SwitchToTextWindow reads it as codes not
    // shown.
    m_nShowCodesSaved = 2;
}

// Prepares for a command that sets a block of its own. The lent kind is taken back first, so that
// the drawn block is recorded with its real kind, and substituted is cleared so that
// ExecuteCommandCode does not write the entry kind over the new selection.
void CMainView::BeginSelection(PageCommandFrame& frame) {
    if (frame.substituted) {
        {
            BlockState changedBlock = m_doc.Block();
            changedBlock.type = frame.entryKind;
            m_doc.SetBlock(changedBlock);
        }
        frame.substituted = false;
        m_doc.SetBlockLent(0);
    }
    m_doc.SetDrawnBlock(m_doc.Block());
    EraseDragRect();
}

void CMainView::SwitchToTextWindow(bool showCodes) {
    m_doc.SetTextViewPending(1);
    // Codes are hidden while a command runs, so the state from before the command is read from the
    // saved value and put back before the other window is asked for.
    const bool codesShown = m_nShowCodesSaved == 1;
    m_doc.SetShowCodes(codesShown ? 1 : 0);
    theApplication().SendMainWindowCommand(ID_TEXT_WINDOW);
    // If codes were already shown, restoring them was enough and the view command is not sent.
    // With a saved value of 0 the display is restored to off and the command follows.
    if (showCodes && !codesShown) {
        theApplication().SendMainWindowCommand(ID_VIEW_CODES);
    }
    // With true, ExecuteCommandCode returns at once, so these two resets of its closing steps are
    // made here. With false it runs to its end and still needs the saved value.
    if (showCodes) {
        m_nShowCodesSaved = 2;
        theCaretMoved = 0;
    }
}

void CMainView::ShowCommandStatus(std::string_view text) {
    m_doc.PostStatusMessage(text);
}

// Codes that need page-window treatment return from the switch. Those that break go on to the
// shared table, and if that does not take them the result is false and the next handler gets its
// turn.
bool CMainView::RunPageEditCode(CommandCode code, PageCommandFrame& frame) {
    switch (code) {
        case C('1', '5'):
        case C('5', '5'): {
            // Enter opens and Del deletes a selected page component or OLE item instead of editing text.
            const bool enter = code == C('1', '5');
            if (m_pSelComponent != nullptr) {
                enter ? OpenSelectedComponent() : DeleteSelectedComponent();
                return true;
            }
            if (m_pSelItem != nullptr) {
                enter ? ActivateSelectedItem() : DeleteSelectedItem();
                return true;
            }
            break;
        }
        case C('5', '4'):
            // With a temporary block the code is used up without doing anything.
            if (m_doc.Block().type != BLOCK_TEMP) {
                int line = m_nCaretLine;
                int column = m_nCaretColumn;
                m_doc.BeginUndoGroup(line, column);
                const int made = m_doc.MakeTable(line);
                m_doc.EndUndoGroup(line, column);
                // RunWrapper would refresh in every case. Here the undo group is closed either
                // way, but the lines are redrawn only if a table was made.
                if (made != 0) {
                    RefreshLinesAndFollow(line, column);
                }
            }
            return true;
        case C('8', '6'): {
            int line = m_nCaretLine;
            int column = m_nCaretColumn;
            // RunWrapper starts from the caret members, not from these locals, so the caret has to
            // be brought to the block's position before the paragraph is reformed.
            if (m_doc.GetTempBlockExtent(line, column) != 0) {
                RefreshLinesAndFollow(line, column);
            }
            RunWrapper([&](int& l, int& c) {
                m_doc.ReformParagraph(l, c);
                return 0;
            });
            return true;
        }
        case C('5', 'B'):
            InsertTextAtCaret(m_doc.GetDeletedChars());
            return true;
        case C('6', 'B'):
            RunWrapper([&](int& line, int& column) {
                m_doc.InsertPrintControl(line, column);
                return 0;
            });
            return true;
        case C('6', '6'):
        case C('7', '6'): {
            // Undo and redo run outside RunWrapper, since that would open a new undo group around
            // them, and the block is kept.
            frame.dropBlock = false;
            int line = m_nCaretLine;
            int column = m_nCaretColumn;
            if (code == C('6', '6')) {
                m_doc.SetDrawnBlock(m_doc.Block());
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
        case C('A', 'D'):
            // The printing services are optional hooks; an empty one gives the beep.
            if (const auto& preview = thePrintingServices().printPreview) {
                preview(m_doc, m_nCaretLine);
            } else {
                WaitingBeep();
            }
            return true;
        case C('9', 'D'):
            if (const auto& print = thePrintingServices().printDocument) {
                print(m_doc, m_nCaretLine, false);
            } else {
                WaitingBeep();
            }
            return true;
        case C('F', 'B'):
            // Make-Total finds its range itself: a lent block is not given back and none goes in. The shared
            // table below runs it.
            if (frame.substituted) {
                frame.substituted = false;
                m_doc.SetBlockLent(0);
            }
            EraseDragRect();
            ClearBlock();
            break;
        default:
            break;
    }
    // The page window follows the caret after every edit and leaves the code display alone when a
    // conversion makes codes (it shows its pages with codes hidden).
    const EditCodeWindow window{
        .doc = m_doc,
        .repeatCount = m_nRepeatCount,
        .edit = [this](const CaretOperation& operation, CaretAfterEdit) { return RunWrapper(operation); },
        .run =
            [this](const CaretOperation& operation) {
                // Unlike the edit callback, this one opens no undo group and gives no result back,
                // but the caret is still followed.
                int line = m_nCaretLine;
                int column = m_nCaretColumn;
                operation(line, column);
                RefreshLinesAndFollow(line, column);
            },
        .insertText = [this](std::string_view text) { InsertTextAtCaret(text); },
        .insertLastSymbol = [this] { InsertQuickSymbol(0); },
        .showLineFirst = {},
        .showMadeCodes = false};
    const EditCodeRun run = RunSharedEditCode(code, window);
    if (run == EditCodeRun::DoneKeepingBlock) {
        frame.dropBlock = false;
    }
    if (code == C('F', 'B')) {
        // The rows Make-Total summed show as the temporary block, the only kind a page window keeps.
        if (m_doc.Block().type == BLOCK_CHAR) {
            {
                BlockState changedBlock = m_doc.Block();
                changedBlock.type = BLOCK_TEMP;
                m_doc.SetBlock(changedBlock);
            }
        }
        // Redrawn even when no rows were found, because the earlier block was cleared before the
        // table ran.
        RedrawBlockLines();
    }
    return run != EditCodeRun::NotTaken;
}
