#pragma once
// What the print-control pickers and the date and time dialogs build for the view to insert.

#include <array>
#include <cstdint>
#include <string>

inline constexpr std::uint32_t kPrintCodeChar = 0x01;       // one two-byte code character, catalogue order
inline constexpr std::uint32_t kPrintCodeText = 0x02;       // text
inline constexpr std::uint32_t kPrintCodeDateText = 0x04;   // text
inline constexpr std::uint32_t kPrintCodePageLevel = 0x08;  // a header, footer or page-number command, raw
inline constexpr std::uint32_t kPrintCodeFontsChanged = 0x10;

struct PrintCodeResult {
    std::uint32_t flags = 0;
    // Number of result bytes; 0 or less: nothing to insert.
    std::int32_t length = 0;
    std::array<char, 400> bytes{};
};

// What a print-code dialog gives back: whether it ended with OK, and the code it built. A change of the font
// mapping is reported (kPrintCodeFontsChanged) after a cancel too.
struct PrintCodeChoice {
    bool ok = false;
    PrintCodeResult code;
};

// The bytes a result asks to insert: a code character turned into text order, text with its ASCII turned
// into half-width pairs (twice as long as the ASCII it holds, so it is built apart from the 400-byte result),
// or a page-level command as it is. Empty when there is nothing to insert. A length beyond the 400 bytes is
// taken as 400.
std::string GetPrintCodeBytes(const PrintCodeResult& result);
