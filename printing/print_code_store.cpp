/*
 * Overwrites the result with one choice, so a later store replaces an earlier one. Of the old
 * flags just the font-change bit survives.
 */
#include "printing/print_code_store.h"

#include <cstring>

void StorePrintCodeChar(PrintCodeResult& result, std::array<std::uint8_t, 2> code) {
    result.flags = (result.flags & kPrintCodeFontsChanged) | kPrintCodeChar;
    result.length = 2;
    result.bytes[0] = static_cast<char>(code[0]);
    result.bytes[1] = static_cast<char>(code[1]);
}

bool StorePrintCodeText(PrintCodeResult& result, std::string_view text) {
    // One byte stays for the terminating zero.
    if (text.size() >= result.bytes.size()) {
        return false;
    }
    std::memcpy(result.bytes.data(), text.data(), text.size());
    result.bytes[text.size()] = '\0';
    result.flags = (result.flags & kPrintCodeFontsChanged) | kPrintCodeText;
    // The length leaves out the terminating zero.
    result.length = static_cast<std::int32_t>(text.size());
    return true;
}
