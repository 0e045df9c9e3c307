// The text window's block, clipboard, font, colour and menu codes. None of them runs here yet: every such
// code goes on to the frame.

#include "views/zolt_view.h"

bool CZOLTView::RunWindowCommandCode(CommandCode code, CommandFrame& frame) {
    static_cast<void>(code);
    static_cast<void>(frame);
    return false;
}
