/*
 * Turns typed bytes into whole characters for a target, and types text or quick symbols into the
 * document. TakeTypedByte keeps its state in the caller's lead byte, so one character may take two
 * calls; TypeQuickSymbol goes through TypeOverTempBlock, which replaces a temporary block first.
 */
#include "views/typed_characters.h"

#include "controls/application_services.h"
#include "controls/code_sequence.h"
#include "document/status_message.h"
#include "document/zolt_doc.h"
#include "textlib/symbol_tabs.h"

namespace {

constexpr CommandCode kEnter = MakeCommandCode('1', '5');

void TypeByte(KeySequenceTarget& target, unsigned char byte) {
    const char single = static_cast<char>(byte);
    target.TypeCharacter(std::string_view(&single, 1));
}

}  // namespace

void TakeTypedByte(unsigned char byte, std::uint8_t& leadByte, CZOLTDoc& doc, KeySequenceTarget& target) {
    // A typed character is a command of its own: a message an earlier command left does not stand for it.
    theStatusMessage = kReadyText;
    doc.SetMessagePending(0);
    doc.SetDeletedRunFlags(0);
    // The waiting byte is cleared before the branches, so only the last one can leave a byte
    // waiting: 0xB0 then 0xA1 goes out as one pair, 0xB0 then '5' as '5' alone.
    const std::uint8_t lead = leadByte;
    leadByte = 0;
    if (byte == '\r') {
        target.ExecuteCommandCode(kEnter);
        theApplication().SetStatusText(theStatusMessage);
        return;
    }
    if (lead != 0) {
        if (byte >= 0x40 && byte <= 0xFE && byte != 0x7F) {
            const char pair[2] = {static_cast<char>(lead), static_cast<char>(byte)};
            target.TypeCharacter(std::string_view(pair, 2));
        } else if (byte >= 0x20 && byte < 0x40) {
            TypeByte(target, byte);
        }
        return;
    }
    if (byte >= 0x20 && byte <= 0x7E) {
        TypeByte(target, byte);
    } else if (byte >= 0x80 && byte <= 0xFE) {
        leadByte = byte;
    }
}

void TypeCharacters(KeySequenceTarget& target, std::string_view text) {
    for (const std::string_view character : SplitTypedCharacters(text)) {
        target.TypeCharacter(character);
    }
}

int TypeOverTempBlock(CZOLTDoc& doc, std::string_view bytes, int& line, int& column) {
    // Kept to be put back after typing; insert mode is forced only when a block was deleted, so
    // the new bytes do not overwrite the text behind it.
    const int insertMode = doc.InsertMode();
    if (doc.Block().type == BLOCK_TEMP) {
        doc.DeleteCharBlock(line, column, 0);
        doc.SetInsertMode(1);
    }
    // Read after the delete, which may move the column.
    const int start = column;
    doc.TypeText(bytes, line, column);
    doc.SetInsertMode(insertMode);
    return start;
}

const QuickSymbol* QuickSymbolAt(int index) {
    const QuickSymbols& symbols = theSystemSettings().m_QuickSymbols;
    if (index < 0 || index >= static_cast<int>(symbols.size())) {
        return nullptr;
    }
    const QuickSymbol& symbol = symbols[static_cast<std::size_t>(index)];
    return IsUsableQuickSymbol(symbol) ? &symbol : nullptr;
}

void TypeQuickSymbol(CZOLTDoc& doc, const QuickSymbol& symbol, int& line, int& column) {
    const char bytes[2] = {static_cast<char>(symbol.bytes[0]), static_cast<char>(symbol.bytes[1])};
    const int start = TypeOverTempBlock(doc, std::string_view(bytes, 2), line, column);
    if (symbol.kind > 4) {
        // Kinds 5 to 8 become attributes 21 to 24 on the two bytes just typed.
        doc.ApplyAttributeToSpan(line, column, start, start + 1, symbol.kind + 16);
    }
}
