// The text window's block, clipboard, font, colour and menu codes.

#include "document/block_state.h"
#include "views/block_codes.h"
#include "views/zolt_view.h"

namespace {

// Being constexpr, it can form the case labels below.
constexpr CommandCode C(char a, char b) {
    return MakeCommandCode(a, b);
}

}  // namespace

// Last of the window's own tables. ExecuteCommandCode asks it after the caret, edit and mode
// codes, and a false result sends the code on to the frame. Block codes are looked up first, so a
// code found there never reaches the switch.
bool CZOLTView::RunWindowCommandCode(CommandCode code, CommandFrame& frame) {
    if (const std::optional<BlockCode> block = FindBlockCode(code)) {
        switch (block->command) {
            case BlockCommand::Delete:
                // Deleting needs the mode as well as the kind, whereas copy and move use the kind
                // alone. The overlay and clipboard commands take neither from the found entry.
                DeleteBlock(block->mode, block->kind);
                break;
            case BlockCommand::Copy:
                CopyBlockHere(block->kind);
                break;
            case BlockCommand::Move:
                MoveBlockHere(block->kind);
                break;
            case BlockCommand::Overlay:
                OverlayCopyHere();
                break;
            case BlockCommand::OverlayClipboard:
                OverlayClipboard();
                break;
            case BlockCommand::CopyToClipboard:
                CopyToClipboard();
                // Keeps ExecuteCommandCode from dropping the temporary block, so the copied text
                // stays marked. The other block commands leave finish as it was.
                frame.finish = 0;
                break;
            case BlockCommand::CutToClipboard:
                CutToClipboard();
                break;
            case BlockCommand::Paste:
                PasteClipboard();
                break;
        }
        return true;
    }
    switch (code) {
        case C('B', 'A'):
            DrawBlockRules();
            return true;
        case C('D', 'G'):
            GotoLine();
            return true;
        case C('2', 'F'):
            ToggleRulers();
            return true;
        case C('3', 'F'):
            ToggleScrollBars();
            return true;
        case C('4', 'F'):
            ToggleGrid();
            return true;
        case C('5', 'F'):
            ToggleStatusColumn();
            return true;
        case C('C', 'B'):
            // The three size codes differ only in the argument, 0, 1 or -1. The colour codes below
            // pass the same three values to SetColorScheme.
            StepFontSize(0);
            return true;
        case C('D', 'B'):
            StepFontSize(1);
            return true;
        case C('E', 'B'):
            StepFontSize(-1);
            return true;
        case C('2', 'C'):
            SetColorScheme(0);
            return true;
        case C('3', 'C'):
            SetColorScheme(1);
            return true;
        case C('4', 'C'):
            SetColorScheme(-1);
            return true;
        case C('D', 'E'):
            ChooseFont();
            return true;
        default:
            return false;
    }
}
