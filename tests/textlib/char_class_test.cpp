#include "textlib/char_class.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

#include "tests/textlib/awkward_lines.h"
#include "tests/textlib/gbk_fixture.h"
#include "tests/textlib/plain_line_rules.h"

namespace {

using namespace std::string_literals;

// Compares both functions with the plain rules on one line; the tab widths and limits include those that
// stop an expansion part-way and those that allow none.
void ExpectPlainRules(const std::string& original, int maxLength) {
    for (const int tabWidth : {0, 3, 8}) {
        std::string fast = original;
        std::string reference = original;
        ExpandTabs(fast, maxLength, tabWidth);
        plain::ExpandTabs(reference, maxLength, tabWidth);
        ASSERT_EQ(fast, reference) << testing::PrintToString(original) << " max " << maxLength << " tab "
                                   << tabWidth;
    }
    std::string fast = original;
    std::string reference = original;
    const int walked = LineToTextOrder(fast);
    ASSERT_EQ(walked, plain::LineToTextOrder(reference)) << testing::PrintToString(original);
    ASSERT_EQ(fast, reference) << testing::PrintToString(original);
}

TEST(CharClass, ByteClassesTreatHighBytesAsUnsigned) {
    EXPECT_TRUE(IsBlank(' '));
    EXPECT_TRUE(IsBlank(SOFT_SPACE));
    EXPECT_FALSE(IsBlank('\t'));
    EXPECT_FALSE(IsBlank('\xA0'));
    EXPECT_FALSE(IsBlank('\xFF'));
    for (char c : "09AZaz"s) {
        EXPECT_TRUE(IsAsciiAlnum(c)) << c;
    }
    // High bytes are not letters even where a signed or locale-dependent test might say so.
    for (char c : "_ @[`{\x80\xC1\xE1\xFF"s) {
        EXPECT_FALSE(IsAsciiAlnum(c)) << int(static_cast<unsigned char>(c));
    }
}

TEST(CharClass, IsCharStartFollowsTwoByteUnits) {
    const std::string twoChars = Gbk("中文");  // D6 D0 CE C4
    const std::string codeThenA =
        "\xB5\x21"
        "a";  // code character, letter a
    const std::string mixed =
        "a\x80\x41\xFF\xFF"
        "b";  // 0x80 and 0xFF open units too
    struct Case {
        const std::string& text;
        std::ptrdiff_t position;
        int expected;
    } cases[] = {
        {twoChars, -3, 1}, {twoChars, 0, 1},  {twoChars, 1, 0},  {twoChars, 2, 1},  {twoChars, 3, 0},
        {twoChars, 4, 1},  {twoChars, 99, 1}, {codeThenA, 1, 0}, {codeThenA, 2, 1}, {mixed, 1, 1},
        {mixed, 2, 0},     {mixed, 3, 1},     {mixed, 4, 0},     {mixed, 5, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsCharStart(c.text, c.position), c.expected) << "position " << c.position;
    }
    // The string ends at its first NUL: positions behind it start characters.
    const std::string withNul = "\xD6\0\xD0\xD0"s;
    EXPECT_EQ(IsCharStart(withNul, 3), 1);
}

TEST(CharClass, CountRepeatedChar) {
    EXPECT_EQ(CountRepeatedChar("----x", 10), 4);
    EXPECT_EQ(CountRepeatedChar("----x", 3), 3);
    EXPECT_EQ(CountRepeatedChar("x", 10), 1);
    EXPECT_EQ(CountRepeatedChar("\xA9\xA9\xA9", 10), 3);
    EXPECT_EQ(CountRepeatedChar("", 10), 1);
    EXPECT_EQ(CountRepeatedChar("aaaa", 0), 1);
}

TEST(CharClass, BoxAndCodeCharacterTests) {
    struct Case {
        unsigned char first, second;
        bool box, code, catalog;
    } cases[] = {
        {0xA9, 0xA4, true, false, false},  {0xA9, 0xA7, true, false, false},
        {0xA9, 0xB0, true, false, false},  {0xA9, 0xEF, true, false, false},
        {0xA9, 0xA3, false, false, false}, {0xA9, 0xA8, false, false, false},  // dashed line
        {0xA9, 0xAF, false, false, false}, {0xA9, 0xF0, false, false, false},
        {0xB5, 0x21, false, true, false},  {0x80, 0x3F, false, true, false},
        {0xFF, 0x21, false, true, false},  {0xB5, 0x40, false, false, false},  // GBK trail range
        {0xB5, 0x20, false, false, false}, {0x7F, 0x21, false, false, false},
        {0x81, 0xB5, false, false, true},  {0x9F, 0x80, false, false, true},
        {0x9F, 0x7F, false, false, false}, {0x80, 0xB5, false, false, false},
        {0xA0, 0xB5, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << int(c.first) << " " << int(c.second));
        EXPECT_EQ(IsBoxChar(c.first, c.second), c.box);
        EXPECT_EQ(IsCodeChar(c.first, c.second), c.code);
        EXPECT_EQ(IsCatalogCodeChar(c.first, c.second), c.catalog);
    }
}

TEST(CharClass, GetClassRunLength) {
    const std::string box2 = "\xA9\xA5\xA9\xB0";
    struct Case {
        std::string text;
        int limit;
        int expected;
    } cases[] = {
        {"ab" + Gbk("中"), 10, 2},
        {box2 + Gbk("中"), 10, 4},
        {Gbk("中文") + box2, 10, 4},
        {"\xB5\x21" + Gbk("中") + "a", 10, 4},  // code characters run with ordinary characters
        {Gbk("中文字"), 3, 4},                  // whole units: an odd limit is passed by one
        {Gbk("中文字"), 4, 4},
        {"abc", 2, 2},
        {"ab\0cd"s, 10, 5},           // single bytes are not stopped by a NUL
        {Gbk("中") + "\xB5", 10, 2},  // broken unit ends the run
        {"\xB5", 10, 1},
        {"", 10, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetClassRunLength(c.text, c.limit), c.expected) << testing::PrintToString(c.text);
    }
}

TEST(CharClass, PairOrderConversionsRoundTrip) {
    std::array<char, 2> out{};
    EXPECT_EQ(CodeToCatalogOrder(out, std::array<char, 2>{'\xB5', '\x21'}), 1);
    EXPECT_EQ(out, (std::array<char, 2>{'\x81', '\xB5'}));
    EXPECT_EQ(CodeToTextOrder(out, out), 1);  // in place
    EXPECT_EQ(out, (std::array<char, 2>{'\xB5', '\x21'}));

    EXPECT_EQ(CodeToCatalogOrder(out, std::array<char, 2>{'\xD6', '\xD0'}), 0);
    EXPECT_EQ(out, (std::array<char, 2>{'\xD6', '\xD0'}));
    EXPECT_EQ(CodeToTextOrder(out, std::array<char, 2>{'\xA9', '\xA4'}), 0);
    EXPECT_EQ(out, (std::array<char, 2>{'\xA9', '\xA4'}));

    // Every code character survives both directions.
    for (int param = 0x80; param <= 0xFF; ++param) {
        for (int command = 0x21; command <= 0x3F; ++command) {
            std::array<char, 2> pair{static_cast<char>(param), static_cast<char>(command)};
            const auto original = pair;
            ASSERT_EQ(CodeToCatalogOrder(pair, pair), 1);
            ASSERT_EQ(static_cast<unsigned char>(pair[0]), command + 0x60);
            ASSERT_EQ(CodeToTextOrder(pair, pair), 1);
            ASSERT_EQ(pair, original);
        }
    }
}

TEST(CharClass, LineOrderConversions) {
    // A catalogue-order line: code, letter, half-width pair 'A', GBK character, code.
    const std::string catalog =
        "\x81\xB5"
        "x"
        "\x89\xC1" +
        Gbk("中") + "\x9F\x80";
    const std::string text =
        "\xB5\x21"
        "x"
        "\xC1\x29" +
        Gbk("中") + "\x80\x3F";
    std::string line = catalog;
    EXPECT_TRUE(HasCatalogOrderCodes(line));
    EXPECT_EQ(LineToTextOrder(line), static_cast<int>(line.size()));
    EXPECT_EQ(line, text);
    EXPECT_FALSE(HasCatalogOrderCodes(line));
    EXPECT_EQ(LineToCatalogOrder(line), static_cast<int>(line.size()));
    EXPECT_EQ(line, catalog);

    // A lone last lead byte is neither walked nor counted.
    std::string broken = "ab\x81\xB5\x9F";
    EXPECT_EQ(LineToTextOrder(broken), 4);
    EXPECT_EQ(broken, "ab\xB5\x21\x9F");
    // The walk stops at the NUL; bytes behind it stay.
    std::string withNul = "\x81\xB5\0\x81\xB5"s;
    EXPECT_EQ(LineToTextOrder(withNul), 2);
    EXPECT_EQ(withNul, "\xB5\x21\0\x81\xB5"s);

    EXPECT_FALSE(HasCatalogOrderCodes(Gbk("中文")));
    EXPECT_FALSE(HasCatalogOrderCodes("ab\x81"));           // broken unit
    EXPECT_TRUE(HasCatalogOrderCodes("\x81\x40\x81\x80"));  // GBK 0x8140, then a pair of catalogue form
    EXPECT_FALSE(
        HasCatalogOrderCodes("\xB5\x81\x80"
                             "a"));  // 81 80 straddles two units
}

TEST(CharClass, ExpandTabs) {
    struct Case {
        std::string line;
        int maxLength;
        int tabWidth;
        std::string expected;
    } cases[] = {
        {"a\tb", 100, 0, "a       b"},  // width 0 means the default 8
        {"a\tb", 100, 4, "a   b"},
        {"a\tb", 100, 17, "a       b"},
        {"\t\t", 100, 2, "    "},
        {Gbk("中") + "\tx", 100, 4, Gbk("中") + "  x"},  // a double-byte character is two columns
        {"a\tb", 8, 4, "a   b"},                         // room 5 is greater than 4
        {"a\tb", 7, 4, "a\tb"},                          // room 4: nothing happens
        {"a\tb", 8, 8, "a\tb"},                          // only 5 above the length
        {"\t\t\t", 12, 4, "        \t"},                 // room 9 -> 6 -> 3: the last TAB stays
        {"a\t\xB5", 100, 4, "a   "},                     // a lone lead byte at the end is cut
        {"ab\xB5", 100, 4, "ab"},
        {"ab\xB5", 4, 4, "ab\xB5"},  // no room, nothing cut
        {"\t\xB5", 5, 2, "  \xB5"},  // expansion stopped before reaching it
    };
    for (const Case& c : cases) {
        std::string line = c.line;
        ExpandTabs(line, c.maxLength, c.tabWidth);
        EXPECT_EQ(line, c.expected) << testing::PrintToString(c.line) << " max " << c.maxLength;
        EXPECT_LE(line.size(), static_cast<std::size_t>(std::max<int>(c.maxLength - 2, c.line.size())));
    }
}

TEST(CharClass, ExpandTabsUsesTheProcessDefault) {
    const int saved = theDefaultTabWidth;
    theDefaultTabWidth = 4;
    std::string line = "a\tb";
    ExpandTabs(line, 100, 1);
    EXPECT_EQ(line, "a   b");
    theDefaultTabWidth = 40;
    line = "a\tb";
    ExpandTabs(line, 100, 1);
    EXPECT_EQ(line, "a       b");
    theDefaultTabWidth = saved;
}

TEST(CharClass, SearchesGiveThePlainRulesOnAwkwardLines) {
    // Lone lead bytes before the end and before a NUL, catalogue codes at either parity and straddling
    // eight-byte steps, TABs at each place, and long lines whose TABs meet the 2010-byte limit.
    for (const std::string& line :
         awkward::Placements({"\x81\x80", "\x9F\xFF", "\x81\x81\x80", "\x80\x81\x80", "\x81",
                              "\x81\0\x81\x80"s, "\t", "\xB0\t\t", "\x9F\t"})) {
        ExpectPlainRules(line, 2010);
        ExpectPlainRules(line, static_cast<int>(line.size()) + 9);
    }
    for (const std::size_t length : {1990u, 1999u, 2000u, 2001u, 2002u, 2008u}) {
        std::string line(length, 'a');
        line[length - 3] = '\t';
        line[length / 2] = '\t';
        ExpectPlainRules(line, 2010);
        line[length - 1] = '\xB0';
        ExpectPlainRules(line, 2010);
    }
    awkward::Random random(1216);
    for (int n = 0; n < 4000; ++n) {
        std::string line = awkward::Line(random);
        if (n % 2 == 0) {
            line = awkward::Without(line, "\t");
        }
        ExpectPlainRules(line, 2010);
        ExpectPlainRules(line, static_cast<int>(line.size() + random.Next(20)));
    }
}

TEST(CharClass, ConvertOldVersionCodes) {
    struct Case {
        std::string line;
        OldShapeMode mode;
        std::string expected;
    } cases[] = {
        {"\x92\x85", OldShapeMode::Set, "\x92\x8A"},
        {"\x92\x80\x92\x97", OldShapeMode::Set, "\x92\x80\x92\xAE"},
        {"\x92\x9C", OldShapeMode::Set, "\x92\xB4"},
        {"\x92\x98\x92\x9F", OldShapeMode::Set, "\x92\xB0\x92\xB7"},
        {"\x92\xA0\x9C\x90", OldShapeMode::Set, "\x92\xA0\x9C\x90"},  // other parameters, no lead move
        {"\x9C\x90", OldShapeMode::Clear, "\x9D\x90"},
        {"\x9A\x80\x9E\x80\x9F\x80\x99\x80", OldShapeMode::Clear, "\x9B\x80\x9F\x80\x9F\x80\x99\x80"},
        {"\x92\x85", OldShapeMode::Clear, "\x92\x85"},
        {"a\x92"
         "\x85"
         "b\x9C",
         OldShapeMode::Set,
         "a\x92\x8A"
         "b\x9C"},  // broken unit left alone
    };
    for (const Case& c : cases) {
        std::string line = c.line;
        ConvertOldVersionCodes(line, c.mode);
        EXPECT_EQ(line, c.expected) << testing::PrintToString(c.line);
    }
}

}  // namespace
