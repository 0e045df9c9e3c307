#pragma once
// The characters of the symbol dialog's eight tabs: GB2312 and GBK symbols and hanzi on tabs 0-3 (double-byte
// characters), the printable ASCII bytes 33-126 on the four Western symbol tabs 4-7. A quick symbol names its
// tab as kind 1-8.

#include <cstdint>
#include <string>

#include "textlib/settings_records.h"

inline constexpr int kSymbolTabCount = 8;
inline constexpr int kChineseSymbolTabs = 4;

// Whether the tab's characters are double-byte pairs (tabs 0-3).
inline bool IsDoubleByteSymbolTab(int tab) {
    return tab >= 0 && tab < kChineseSymbolTabs;
}

// Whether the character is on the tab: a pair of bytes on tabs 0-3, a single byte (second 0) on tabs 4-7.
bool SymbolTabHolds(int tab, std::uint8_t first, std::uint8_t second);

// The tab's characters in row order (first byte outer, second byte inner), without line breaks; empty for a
// tab outside 0-7.
std::string SymbolTabCharacters(int tab);

// Whether a quick symbol holds one whole character of its tab: kind 1-8 and bytes that tab holds. Entries
// read from a damaged settings record may hold anything; they count as empty.
bool IsUsableQuickSymbol(const QuickSymbol& symbol);
