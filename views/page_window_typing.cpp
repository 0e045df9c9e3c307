// The page window's keys and typed characters: a key number is looked up in the key bindings (shared with
// the text window, so a pending chord survives a change of window), typed bytes are joined into double-byte
// characters, and every character is typed at the caret as one undo group.

#include <cstdio>
#include <string>

#include "controls/application_services.h"
#include "controls/key_bindings.h"
#include "document/status_message.h"
#include "document/zolt_doc.h"
#include "textlib/settings_records.h"
#include "views/main_view.h"

namespace {

// Shift with virtual key Insert and scan code 0: the paste key some keyboards send.
constexpr KeyNumber kShiftInsertNoScan = 0x4002D;
constexpr CommandCode kInsClip = MakeCommandCode('2', '7');
constexpr CommandCode kEnter = MakeCommandCode('1', '5');

// "^4", then the pending keys, then " 还需继续敲键[可选数=%d]".
constexpr const char* kPendingKeysFormat =
    " \xBB\xB9\xD0\xE8\xBC\xCC\xD0\xF8\xC7\xC3\xBC\xFC[\xBF\xC9\xD1\xA1\xCA\xFD=%d]";

}  // namespace

bool CMainView::OnKeyDown(KeyNumber key) {
    if (GestureKeyDown(key)) {
        return true;
    }
    if (key == kShiftInsertNoScan) {
        ExecuteCommandCode(kInsClip);
        return true;
    }
    KeyBindingTable& bindings = theKeyBindings();
    const KeyLookup lookup = bindings.LookupKey(key);
    if (lookup.result > 0) {
        char count[64];
        std::snprintf(count, sizeof count, kPendingKeysFormat, lookup.result);
        theApplication().SetStatusText("^4" + bindings.FormatPendingKeys() + count);
        return true;
    }
    if (lookup.result == 0) {
        if (lookup.sequence) {
            RunKeySequence(*lookup.sequence);
        }
        theApplication().SetStatusText(m_doc.m_nRuleStyle != 0 ? m_doc.GetRuleDrawingHint()
                                                                : theStatusMessage);
        return true;
    }
    if (m_doc.m_nRuleStyle != 0) {
        theApplication().SetStatusText(m_doc.GetRuleDrawingHint());
    }
    return false;
}

void CMainView::OnChar(unsigned char byte) {
    m_doc.m_deletedChars[0] = 0;
    const std::uint8_t lead = m_chLeadByte;
    m_chLeadByte = 0;
    if (byte == '\r') {
        ExecuteCommandCode(kEnter);
        theApplication().SetStatusText(theStatusMessage);
        return;
    }
    if (lead != 0) {
        if (byte >= 0x40 && byte <= 0xFE && byte != 0x7F) {
            const char pair[2] = {static_cast<char>(lead), static_cast<char>(byte)};
            TypeCharacter(std::string_view(pair, 2));
        } else if (byte >= 0x20 && byte < 0x40) {
            // The lead byte had no partner: it goes and the byte is typed alone. 0x7F and 0xFF go with it, as
            // they do without a lead byte (0xFF would pair with what follows into a print-control code).
            const char single = static_cast<char>(byte);
            TypeCharacter(std::string_view(&single, 1));
        }
        return;
    }
    if (byte >= 0x20 && byte <= 0x7E) {
        const char single = static_cast<char>(byte);
        TypeCharacter(std::string_view(&single, 1));
    } else if (byte >= 0x80 && byte <= 0xFE) {
        m_chLeadByte = byte;
    }
}

void CMainView::RunKeySequence(const CodeSequence& codes) {
    RunCodeSequence(
        codes, [this] { return FrameSequenceTarget(*this); }, *this);
}

void CMainView::TypeCharacter(std::string_view bytes) {
    int line = m_nCaretLine;
    int column = m_nCaretColumn;
    m_doc.BeginUndoGroup(line, column);
    const int insertMode = m_doc.m_bInsertMode;
    if (m_doc.m_block.type == BLOCK_TEMP) {
        m_doc.DeleteCharBlock(line, column, 0);
        m_doc.m_bInsertMode = 1;
    }
    m_doc.TypeText(bytes, line, column);
    m_doc.m_bInsertMode = insertMode;
    m_doc.EndUndoGroup(line, column);
    ClearBlock();
    EraseDragRect();
    RefreshLinesAndFollow(line, column);
    theApplication().SetStatusText(theStatusMessage);
}

void CMainView::InsertTextAtCaret(std::string_view bytes) {
    for (const std::string_view character : SplitTypedCharacters(bytes)) {
        TypeCharacter(character);
    }
}

void CMainView::InsertQuickSymbol(int index) {
    QuickSymbols& symbols = theSystemSettings().m_QuickSymbols;
    if (index < 0 || index >= static_cast<int>(symbols.size())) {
        return;
    }
    const QuickSymbol symbol = symbols[static_cast<std::size_t>(index)];
    if (symbol.kind == 0) {
        return;
    }
    int line = m_nCaretLine;
    int column = m_nCaretColumn;
    m_doc.BeginUndoGroup(line, column);
    const int insertMode = m_doc.m_bInsertMode;
    if (m_doc.m_block.type == BLOCK_TEMP) {
        m_doc.DeleteCharBlock(line, column, 0);
        m_doc.m_bInsertMode = 1;
    }
    const int start = column;
    const char bytes[2] = {static_cast<char>(symbol.bytes[0]), static_cast<char>(symbol.bytes[1])};
    m_doc.TypeText(std::string_view(bytes, 2), line, column);
    m_doc.m_bInsertMode = insertMode;
    if (symbol.kind > 4) {
        m_doc.ApplyAttributeToSpan(line, column, start, start + 1, symbol.kind + 16);
    }
    m_doc.EndUndoGroup(line, column);
    ClearBlock();
    EraseDragRect();
    RefreshLinesAndFollow(line, column);
    symbols[0] = symbol;
}
