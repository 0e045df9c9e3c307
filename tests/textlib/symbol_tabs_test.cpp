// The byte sets of the symbol dialog's tabs and which quick symbols hold one whole character of their tab.

#include "textlib/symbol_tabs.h"

#include <gtest/gtest.h>

namespace {

TEST(SymbolTabs, EachTabsCharactersCountFirstAndLast) {
    struct Case {
        int tab;
        std::size_t count;
        const char* first;
        const char* last;
    };
    // The counts are rows times trail bytes. Tab 3 has 32 lead bytes 81 to A0 with 190 trail bytes
    // each (40 to FE without 7F), then 85 lead bytes AA to FE with 97 each (40 to A1 without 7F).
    const Case cases[] = {
        {0, 8 * 94 - 1 - 21, "\xA1\xA2", "\xA8\xE9"},  // without A1A1 and row A8 past E9
        {1, 86 + 47, "\xA8\x40", "\xA9\x6E"},
        {2, 72 * 94, "\xB0\xA1", "\xF7\xFE"},
        {3, 32 * 190 + 85 * 97, "\x81\x40", "\xFE\xA1"},
        {4, 94, "!", "~"},
        {7, 94, "!", "~"},
    };
    for (const Case& c : cases) {
        const std::string characters = SymbolTabCharacters(c.tab);
        const std::size_t width = IsDoubleByteSymbolTab(c.tab) ? 2 : 1;
        ASSERT_EQ(characters.size(), c.count * width) << c.tab;
        EXPECT_EQ(characters.substr(0, width), c.first) << c.tab;
        EXPECT_EQ(characters.substr(characters.size() - width), c.last) << c.tab;
        // Trail bytes sit at the odd offsets. 7F is no trail byte in GBK, so a plain run from 40
        // upward has to skip it.
        for (std::size_t at = 1; width == 2 && at < characters.size(); at += 2) {
            ASSERT_NE(static_cast<unsigned char>(characters[at]), 0x7F) << c.tab << " at " << at;
        }
    }
    EXPECT_EQ(SymbolTabCharacters(8), "");
    EXPECT_EQ(SymbolTabCharacters(3).find("\xA8\x40"), std::string::npos) << "rows A1-A9 are not GBK hanzi";
}

TEST(SymbolTabs, UsableQuickSymbolsHoldOneCharacterOfTheirTab) {
    struct Case {
        QuickSymbol symbol;
        bool usable;
    };
    // A symbol's kind is its tab plus one, so kinds 0 and 9 have no characters to match. A
    // one-byte symbol needs a zero second byte: '!' with 0 passes, '!' with 'x' does not. A96F
    // fails because tab 1 ends at A96E.
    const Case cases[] = {
        {{1, {0xA3, 0xAC}}, true},   {{1, {0xA1, 0xA1}}, false},  {{1, {0xB0, 0xA1}}, false},
        {{3, {0xB0, 0xA1}}, true},   {{4, {0x81, 0x7F}}, false},  {{4, {0x81, 0x80}}, true},
        {{2, {0xA9, 0x6F}}, false},  {{1, {0xA3, 0x00}}, false},  {{1, {0x0D, 0x0A}}, false},
        {{5, {'!', 0}}, true},       {{8, {'~', 0}}, true},       {{5, {'!', 'x'}}, false},
        {{6, {0x80, 0}}, false},     {{5, {' ', 0}}, false},      {{0, {0xA3, 0xAC}}, false},
        {{9, {0xA3, 0xAC}}, false},  {{0xFFFF, {'!', 0}}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsUsableQuickSymbol(c.symbol), c.usable)
            << c.symbol.kind << " " << int{c.symbol.bytes[0]} << " " << int{c.symbol.bytes[1]};
    }
    QuickSymbols defaults{};
    GetDefaultQuickSymbols(defaults);
    // Slot 0 has no usable default, so the check of the others starts at 1.
    EXPECT_FALSE(IsUsableQuickSymbol(defaults[0]));
    for (std::size_t i = 1; i < defaults.size(); ++i) {
        EXPECT_TRUE(IsUsableQuickSymbol(defaults[i])) << i;
    }
}

}  // namespace
