// The text window's key translation and typed bytes.

#include "controls/application_services.h"
#include "document/status_message.h"
#include "document/zolt_doc.h"
#include "views/key_translation.h"
#include "views/typed_characters.h"
#include "views/zolt_view.h"

namespace {

// Key presses and typed bytes are dropped while the pane's first column or first line is negative;
// otherwise shared helpers translate them with this window as the target. A character is typed
// inside one undo group, followed by the repaint and the caret move.
constexpr KeyNumber kLeftShiftUp = 0x2A10;
constexpr KeyNumber kRightShiftUp = 0x3610;

}  // namespace

bool CZOLTView::OnKeyDown(KeyNumber key) {
    if (m_screen.m_nFirstColumn < 0 || m_screen.m_nFirstLine < 0) {
        return false;
    }
    return TranslateKeyNumber(
        key, {.window = *this, .target = *this, .doc = m_doc, .pendingPrefix = {}, .afterStatus = [this] {
                  m_doc.OnTextEdited();
              }});
}

void CZOLTView::OnKeyUp(KeyNumber key) {
    const KeyNumber physical = key & 0xFFFF;
    if (m_screen.m_nFirstColumn >= 0 && m_screen.m_nFirstLine >= 0 &&
        (physical == kLeftShiftUp || physical == kRightShiftUp)) {
        // The caret is recorded before CaretToTempBlock moves it, so that BeginShiftBlock can
        // return there when Shift goes down again and the selection continues.
        if (m_bShiftBlock && m_doc.Block().type == BLOCK_TEMP) {
            m_nShiftEndLine = CaretLine();
            m_nShiftEndColumn = GetCaretByteColumn();
        }
        CaretToTempBlock();
    }
}

void CZOLTView::OnChar(unsigned char byte) {
    if (m_screen.m_nFirstColumn < 0 || m_screen.m_nFirstLine < 0) {
        return;
    }
    TakeTypedByte(byte, m_chLeadByte, m_doc, *this);
}

void CZOLTView::RunKeySequence(const CodeSequence& codes) {
    RunWindowKeySequence(*this, *this, codes);
}

void CZOLTView::TypeCharacter(std::string_view bytes) {
    int line = CaretLine();
    int caret = GetCaretByteColumn();
    m_doc.BeginUndoGroup(line, caret);
    TypeOverTempBlock(m_doc, bytes, line, caret);
    m_doc.EndUndoGroup(line, caret);
    // With the flag cleared, the next BeginShiftBlock sets a new mark instead of resuming the old
    // selection.
    m_bShiftBlock = 0;
    RepaintPanes(kRepaintRebuild | kRepaintKeepCells);
    GotoTextPosition(caret, line);
    theApplication().SetStatusText(theStatusMessage);
}

void CZOLTView::TypeText(std::string_view text) {
    TypeCharacters(*this, text);
}
