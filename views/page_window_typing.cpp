// The page window's keys and typed characters: a key number is looked up in the key bindings (shared with
// the text window, so a pending chord survives a change of window), typed bytes are joined into double-byte
// characters, and every character is typed at the caret as one undo group.

#include "controls/application_services.h"
#include "document/status_message.h"
#include "document/zolt_doc.h"
#include "textlib/settings_records.h"
#include "views/key_translation.h"
#include "views/main_view.h"
#include "views/typed_characters.h"

bool CMainView::OnKeyDown(KeyNumber key) {
    if (GestureKeyDown(key)) {
        return true;
    }
    // The status line shows pending keys after "^4".
    return TranslateKeyNumber(
        key, {.window = *this, .target = *this, .doc = m_doc, .pendingPrefix = "^4", .afterStatus = {}});
}

void CMainView::OnChar(unsigned char byte) {
    TakeTypedByte(byte, m_chLeadByte, m_doc, *this);
}

void CMainView::RunKeySequence(const CodeSequence& codes) {
    RunWindowKeySequence(*this, *this, codes);
}

namespace {

// The typing at the caret in one undo group; the block and the drag rectangle go, the changed lines are
// redrawn and the caret follows.
template <class Typing>
void TypeInOneGroup(CMainView& view, CZOLTDoc& doc, Typing typing) {
    int line = view.m_nCaretLine;
    int column = view.m_nCaretColumn;
    doc.BeginUndoGroup(line, column);
    typing(line, column);
    doc.EndUndoGroup(line, column);
    view.ClearBlock();
    view.EraseDragRect();
    view.RefreshLinesAndFollow(line, column);
}

}  // namespace

void CMainView::TypeCharacter(std::string_view bytes) {
    TypeInOneGroup(*this, m_doc,
                   [&](int& line, int& column) { TypeOverTempBlock(m_doc, bytes, line, column); });
    theApplication().SetStatusText(theStatusMessage);
}

void CMainView::InsertTextAtCaret(std::string_view bytes) {
    TypeCharacters(*this, bytes);
}

void CMainView::InsertQuickSymbol(int index) {
    const QuickSymbol* entry = QuickSymbolAt(index);
    if (entry == nullptr) {
        return;
    }
    const QuickSymbol symbol = *entry;
    TypeInOneGroup(*this, m_doc,
                   [&](int& line, int& column) { TypeQuickSymbol(m_doc, symbol, line, column); });
    theSystemSettings().m_QuickSymbols[0] = symbol;
}
