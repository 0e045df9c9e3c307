#pragma once
// The choices of the decoration and underline pickers as data: each row's button id, caption, the code it
// stores (catalogue order) and the sample the picker shows while the button is hot.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// A row of the decoration table. A sample byte below 0x20 stands for a code character: that byte plus 0x80
// and the byte after it are the code in catalogue order; every other byte is text. A row with a bitmap shows
// that picture instead of a sample text.
struct DecorationRow {
    int id;
    const char* caption;
    std::array<std::uint8_t, 2> code;  // {0, 0}: the row stores no code of its own
    std::string_view sample;
    int bitmap;  // -1: the sample text
};

inline constexpr int kDecorationRows = 28;
// The row that opens the hollow-inside colour choice instead of storing a code.
inline constexpr int kDecorationHollowColorRow = 23;
extern const std::array<DecorationRow, kDecorationRows> theDecorationTable;

// A row of the underline picker.
struct UnderlineRow {
    int id;
    const char* caption;
    std::array<std::uint8_t, 2> code;  // catalogue order
};
inline constexpr int kUnderlineRows = 10;
extern const std::array<UnderlineRow, kUnderlineRows> theUnderlineCodes;

// The table-kind pictures of the decoration sample: open-line and closed-line tables, tables carried over
// the page and the cancel of that. The program draws them (RegisterDecorationBitmaps) at first use.
inline constexpr int IDB_CLOSED_TABLE = 170;
inline constexpr int IDB_OPEN_TABLE = 171;
inline constexpr int IDB_TABLE_OVER_PAGE = 172;
inline constexpr int IDB_TABLE_NO_OVER_PAGE = 173;
void RegisterDecorationBitmaps();

// A sample as document text: every code character turned into text order, the text bytes as they are (a
// double-byte character kept whole). A code byte at the very end, without its second byte, is dropped.
std::string DecodeDecorationSample(std::string_view sample);
