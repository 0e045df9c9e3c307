/*
 * One predicate decides which bytes each tab holds, and the other two functions rest on it. The
 * listing tries candidates against it in byte order, and the quick-symbol check hands it the
 * stored bytes, so a range changed there changes all three answers together.
 */
#include "textlib/symbol_tabs.h"

namespace {

constexpr int kFirstWestern = 33;
constexpr int kLastWestern = 126;

}  // namespace

bool SymbolTabHolds(int tab, std::uint8_t first, std::uint8_t second) {
    // Tab numbers below 0 or above 7 land here too, which is why the range is tested again.
    if (!IsDoubleByteSymbolTab(tab)) {
        return tab >= kChineseSymbolTabs && tab < kSymbolTabCount && first >= kFirstWestern &&
               first <= kLastWestern && second == 0;
    }
    // 0x7F lies inside the trail-byte spans of tabs 1 and 3 below, so it is taken out once here.
    if (second == 0x7F) {
        return false;
    }
    switch (tab) {
        case 0:  // GB2312 symbol rows; the row of pinyin ends at E9 and the full-width blank is left out
            return first >= 0xA1 && first <= 0xA8 && second >= 0xA1 && second <= 0xFE &&
                   !(first == 0xA1 && second == 0xA1) && !(first == 0xA8 && second > 0xE9);
        case 1:  // the GBK symbols below GB2312's trail bytes in rows A8 and A9
            return (first == 0xA8 && second >= 0x40 && second <= 0x96) ||
                   (first == 0xA9 && second >= 0x40 && second <= 0x6E);
        case 2:  // the GB2312 hanzi
            return first >= 0xB0 && first <= 0xF7 && second >= 0xA1 && second <= 0xFE;
        default:  // the GBK hanzi outside GB2312
            return (first >= 0x81 && first <= 0xA0 && second >= 0x40 && second <= 0xFE) ||
                   (first >= 0xAA && first <= 0xFE && second >= 0x40 && second <= 0xA1);
    }
}

std::string SymbolTabCharacters(int tab) {
    std::string out;
    if (!IsDoubleByteSymbolTab(tab)) {
        for (int b = kFirstWestern; b <= kLastWestern; ++b) {
            if (SymbolTabHolds(tab, static_cast<std::uint8_t>(b), 0)) {
                out += static_cast<char>(b);
            }
        }
        return out;
    }
    out.reserve(2 * 14400);
    for (int first = 0x81; first <= 0xFE; ++first) {
        for (int second = 0x40; second <= 0xFE; ++second) {
            if (SymbolTabHolds(tab, static_cast<std::uint8_t>(first), static_cast<std::uint8_t>(second))) {
                out += static_cast<char>(first);
                out += static_cast<char>(second);
            }
        }
    }
    return out;
}

bool IsUsableQuickSymbol(const QuickSymbol& symbol) {
    // The kind is one above the tab number: kind 5 with bytes 0x41 and 0 asks tab 4 for "A" and
    // passes.
    return symbol.kind >= 1 && symbol.kind <= kSymbolTabCount &&
           SymbolTabHolds(symbol.kind - 1, symbol.bytes[0], symbol.bytes[1]);
}
