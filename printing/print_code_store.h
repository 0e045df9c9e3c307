#pragma once
// How the print-code pickers leave their choice in the document's print-code result: one code character or a
// caret text. A font-mapping change already recorded in the result stays recorded.

#include <array>
#include <cstdint>
#include <string_view>

#include "document/print_code_result.h"

// Flags kPrintCodeChar, length 2, the catalogue-order code.
void StorePrintCodeChar(PrintCodeResult& result, std::array<std::uint8_t, 2> code);
// Flags kPrintCodeText, the text and its length; false (nothing stored) for a text the result cannot hold.
bool StorePrintCodeText(PrintCodeResult& result, std::string_view text);
