#pragma once
// Typed bytes and characters as both editing windows take them. A lead byte (0x80-0xFE) waits for its trail
// byte: 0x40-0xFE other than 0x7F completes a double-byte character; 0x20-0x3F is typed alone and the lead
// byte dropped; CR runs Enter whether a lead byte waits or not; anything else is dropped with the lead byte.
// Without a waiting lead byte 0x20-0x7E is typed alone and other bytes but CR are ignored (0x7F and 0xFF too:
// 0xFF would pair with what follows into a print-control code).

#include <cstdint>
#include <string_view>

#include "textlib/settings_records.h"
#include "views/key_sequence_runner.h"

class CZOLTDoc;

// One typed byte: the pending status message becomes the ready text (a message an earlier command left does
// not stand for what is typed) and the document's pending-message flag and deleted-characters run end, the
// byte joins the pending lead byte or waits as one, and a complete character is typed through the target (CR
// runs Enter there and shows the status text).
void TakeTypedByte(unsigned char byte, std::uint8_t& leadByte, CZOLTDoc& doc, KeySequenceTarget& target);

// Types the text character by character through the target; a lone lead byte at the end is dropped.
void TypeCharacters(KeySequenceTarget& target, std::string_view text);

// Types the bytes at (line, column) inside the caller's undo group; a temporary block is deleted first and
// the bytes typed in insert mode whatever the user's mode. Answers the column the bytes went in at.
int TypeOverTempBlock(CZOLTDoc& doc, std::string_view bytes, int& line, int& column);

// Quick symbol `index` when it holds one whole character of its tab (in range, IsUsableQuickSymbol); null
// otherwise, so a damaged settings entry inserts nothing.
const QuickSymbol* QuickSymbolAt(int index);

// Types the symbol's two bytes as TypeOverTempBlock does and puts a symbol of tab 5 to 8 (a Western symbol
// font) into that font.
void TypeQuickSymbol(CZOLTDoc& doc, const QuickSymbol& symbol, int& line, int& column);
