// The text window's key translation and typed bytes.

#include <cstdio>
#include <string>

#include "controls/application_services.h"
#include "controls/key_bindings.h"
#include "document/status_message.h"
#include "document/zolt_doc.h"
#include "views/zolt_view.h"

namespace {

constexpr KeyNumber kLeftShiftUp = 0x2A10;
constexpr KeyNumber kRightShiftUp = 0x3610;
// Shift with virtual key Insert and scan code 0: the paste key some keyboards send.
constexpr KeyNumber kShiftInsertNoScan = 0x4002D;
constexpr CommandCode kInsClip = MakeCommandCode('2', '7');
constexpr CommandCode kEnter = MakeCommandCode('1', '5');

// " 还需继续敲键[可选数=%d]"
constexpr const char* kPendingKeysFormat =
    " \xBB\xB9\xD0\xE8\xBC\xCC\xD0\xF8\xC7\xC3\xBC\xFC[\xBF\xC9\xD1\xA1\xCA\xFD=%d]";

}  // namespace

bool CZOLTView::OnKeyDown(KeyNumber key) {
    if (m_screen.m_nFirstColumn < 0 || m_screen.m_nFirstLine < 0) {
        return false;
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
        theApplication().SetStatusText(bindings.FormatPendingKeys() + count);
        return true;
    }
    if (lookup.result == 0) {
        if (lookup.sequence) {
            RunKeySequence(*lookup.sequence);
        }
        if (m_doc.m_nRuleStyle != 0) {
            theApplication().SetStatusText(m_doc.GetRuleDrawingHint());
        } else {
            theApplication().SetStatusText(theStatusMessage);
            m_doc.OnTextEdited();
        }
        return true;
    }
    if (m_doc.m_nRuleStyle != 0) {
        theApplication().SetStatusText(m_doc.GetRuleDrawingHint());
    }
    return false;
}

void CZOLTView::OnKeyUp(KeyNumber key) {
    const KeyNumber physical = key & 0xFFFF;
    if (m_screen.m_nFirstColumn >= 0 && m_screen.m_nFirstLine >= 0 &&
        (physical == kLeftShiftUp || physical == kRightShiftUp)) {
        CaretToTempBlock();
    }
}

void CZOLTView::OnChar(unsigned char byte) {
    if (m_screen.m_nFirstColumn < 0 || m_screen.m_nFirstLine < 0) {
        return;
    }
    m_doc.m_deletedChars[0] = 0;
    // A typed character is a command of its own: a message an earlier command left does not stand for it.
    theStatusMessage = kReadyText;
    m_doc.m_bMessagePending = 0;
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
            // The lead byte had no partner: it goes, the byte is typed alone. 0x7F and 0xFF go with it, as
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

void CZOLTView::RunKeySequence(const CodeSequence& codes) {
    RunCodeSequence(
        codes, [this] { return FrameSequenceTarget(*this); }, *this);
}

int CZOLTView::TypeOverTempBlock(std::string_view bytes, int& line, int& caret) {
    const int insertMode = m_doc.m_bInsertMode;
    if (m_doc.m_block.type == BLOCK_TEMP) {
        m_doc.DeleteCharBlock(line, caret, 0);
        m_doc.m_bInsertMode = 1;
    }
    const int start = caret;
    m_doc.TypeText(bytes, line, caret);
    m_doc.m_bInsertMode = insertMode;
    return start;
}

void CZOLTView::TypeCharacter(std::string_view bytes) {
    int line = CaretLine();
    int caret = GetCaretByteColumn();
    m_doc.BeginUndoGroup(line, caret);
    TypeOverTempBlock(bytes, line, caret);
    m_doc.EndUndoGroup(line, caret);
    m_bShiftBlock = 0;
    RepaintPanes(kRepaintRebuild | kRepaintKeepCells);
    GotoTextPosition(caret, line);
    theApplication().SetStatusText(theStatusMessage);
}

void CZOLTView::TypeText(std::string_view text) {
    for (const std::string_view character : SplitTypedCharacters(text)) {
        TypeCharacter(character);
    }
}
