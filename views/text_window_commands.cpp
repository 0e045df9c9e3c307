// The text window's block, clipboard, font, colour and menu codes.

#include "document/block_state.h"
#include "views/zolt_view.h"

namespace {

constexpr CommandCode C(char a, char b) {
    return MakeCommandCode(a, b);
}

}  // namespace

bool CZOLTView::RunWindowCommandCode(CommandCode code, CommandFrame& frame) {
    switch (code) {
        case C('7', '9'):
            DeleteBlock(0, 0);
            return true;
        case C('9', '6'):
            DeleteBlock(0, BLOCK_CHAR);
            return true;
        case C('3', '9'):
            DeleteBlock(0, BLOCK_LINE);
            return true;
        case C('2', '9'):
            DeleteBlock(0, BLOCK_RECT);
            return true;
        case C('1', '9'):
            DeleteBlock(2, BLOCK_RECT);
            return true;
        case C('4', '9'):
            DeleteBlock(3, BLOCK_RECT);
            return true;
        case C('0', '7'):
            CopyToClipboard();
            frame.finish = 0;
            return true;
        case C('1', '7'):
            CutToClipboard();
            return true;
        case C('2', '7'):
            PasteClipboard();
            return true;
        case C('8', '9'):
            OverlayClipboard();
            return true;
        case C('5', '9'):
            CopyBlockHere(0);
            return true;
        case C('4', '7'):
            CopyBlockHere(BLOCK_LINE);
            return true;
        case C('3', '7'):
            CopyBlockHere(BLOCK_RECT);
            return true;
        case C('5', '7'):
            CopyBlockHere(BLOCK_CHAR);
            return true;
        case C('6', '7'):
            OverlayCopyHere();
            return true;
        case C('6', '9'):
            MoveBlockHere(0);
            return true;
        case C('7', '7'):
            MoveBlockHere(BLOCK_LINE);
            return true;
        case C('8', '7'):
            MoveBlockHere(BLOCK_RECT);
            return true;
        case C('9', '7'):
            MoveBlockHere(BLOCK_CHAR);
            return true;
        case C('0', '9'):
            MoveBlockHere(BLOCK_TEMP);
            return true;
        case C('B', 'A'):
            DrawBlockRules();
            return true;
        case C('D', 'G'):
            GotoLine();
            return true;
        case C('F', 'G'):
            ChooseDecimals();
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
