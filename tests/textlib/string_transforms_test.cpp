#include "textlib/string_transforms.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "tests/textlib/awkward_lines.h"
#include "tests/textlib/gbk_fixture.h"
#include "tests/textlib/plain_line_rules.h"
#include "textlib/line_limit.h"

namespace {

using namespace std::string_literals;
using namespace std::string_view_literals;

// Code characters in text order (parameter, command) and a half-width "A".
const std::string kCode = "\x8A\x32"s;       // 92 8A in catalogue order
const std::string kHalfA = "\xC1\x29"s;      // half-width pair of 'A'
const std::string kFullSpace = "\xA1\xA1"s;  // full-width space

std::string Hex(const std::string& bytes) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        if (!out.empty()) {
            out += ' ';
        }
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

TEST(SpreadWideChars, SpreadsAndPacksByTheWorkedExamples) {
    struct Case {
        std::string line;
        int width;
        int mode;
        std::string expected;
    } cases[] = {
        // Three characters over 12 columns: the gap starts at 3 and stops at 2, margins of one blank.
        {Gbk("中文字"), 12, 0, " " + Gbk("中  文  字") + " "},
        // Blanks and fillers of the old line are dropped before spreading.
        {Gbk(" 中 文\x7F字 "), 12, 0, " " + Gbk("中  文  字") + " "},
        // Four characters over 20 columns: e = 12; g = 4 leaves margins of 0 (below g - 2), g = 3 an odd
        // rest,
        // so g ends at 2 with three blanks on each side.
        {Gbk("一二三四"), 20, 0, "   " + Gbk("一  二  三  四") + "   "},
        // Two characters over 10 columns: e = 6, g = 6 would leave no margin; g shrinks to 2 (margins 2 and
        // 2).
        {Gbk("中文"), 10, 0, "  " + Gbk("中  文") + "  "},
        // One character is centred; the odd free column goes behind it.
        {Gbk("中"), 7, 0, "  " + Gbk("中") + "   "},
        // Mode 4 packs at the start.
        {Gbk("中 文"), 9, kSpreadPackLeft, Gbk("中文") + "     "},
        // Code characters take no columns and get no gap: they stay in front of the character they precede.
        {Gbk("中") + kCode + Gbk("文"), 8, 0, " " + Gbk("中") + "  " + kCode + Gbk("文") + " "},
    };
    for (Case& c : cases) {
        EXPECT_EQ(SpreadWideChars(c.line, c.width, c.mode), 1) << Hex(c.expected);
        EXPECT_EQ(Hex(c.line), Hex(c.expected));
    }
}

TEST(SpreadWideChars, RefusesLinesThatDoNotQualify) {
    const std::string refused[] = {
        Gbk("中a文"),           // a single byte other than a blank
        kCode + "  ",           // no character that is not a code
        Gbk("中文") + "\xB0"s,  // a lone lead byte at the end
        Gbk("中文字"),          // width not above 2b (below)
    };
    for (const std::string& original : refused) {
        std::string line = original;
        EXPECT_EQ(SpreadWideChars(line, 6, 0), 0) << Hex(original);
        EXPECT_EQ(line, original);
    }
}

TEST(SpreadWideChars, NeverPassesTheLineLimit) {
    std::string line = Gbk("中");
    ASSERT_EQ(SpreadWideChars(line, 5000, kSpreadPackLeft), 1);
    EXPECT_EQ(line.size(), kMaxLineText);
    EXPECT_EQ(line.substr(0, 2), Gbk("中"));
}

TEST(BoxRangeSearch, FindsFirstAndLastLeadBytes) {
    const std::string line = "a" + Gbk("│中┼ ├");  // 0xA9A6 at 2, 0xA9E0 at 6, 0xA9C0 at 9
    EXPECT_EQ(FindBoxRangeChar(line, 0xA4, 0xEF), 2);
    EXPECT_EQ(FindBoxRangeChar(line, 0xB0, 0xEF), 6);
    EXPECT_EQ(FindLastBoxRangeChar(line, 0xA4, 0xEF), 9);
    EXPECT_EQ(FindLastBoxRangeChar(line, 0xA6, 0xA7), 2);
    EXPECT_EQ(FindBoxRangeChar(line, 0xF0, 0xFE), 0);
    // 0xA9 as a trail byte of another unit is no lead byte.
    EXPECT_EQ(FindBoxRangeChar("\xB0\xA9\xA6z"s, 0xA4, 0xEF), 0);
}

TEST(ClassifyRuleLine, KindsAndColumnCounts) {
    struct Case {
        std::string line;
        int kind;
        int columns;
    } cases[] = {
        {"plain text", kNoRuleChars, 1},
        {Gbk("┌──┬──┐"), kTopRule, 2},
        {Gbk("  ┏━━┯━━┯━━┓"), kTopRule, 3},
        {Gbk("├──┼──┤"), kMiddleRule, 2},
        {Gbk("└──┴──┘"), kBottomRule, 2},
        {Gbk("│    │    │"), kEmptyRow, 2},
        {Gbk("│ ab │ 中 │"), kTextRow, 2},
        {Gbk("├  │  ┤"), kRowThroughRule, 2},  // a tee row with blanks
        {Gbk("├ab│cd┤"), kTeeRowWithText, 2},  // a tee row with text (4, then 3, then 8)
        {Gbk("│ab─│"), kTeeRowWithText, 1},    // text beside a rule through the row (6, then 3, then 8)
        {Gbk("│──┼──│"), kRowThroughRule, 2},  // a row with a rule through it
        {Gbk("┌──┬──┘"), kNotRuleOrRow, 1},    // corners that do not match
        {Gbk("│"), kNotRuleOrRow, 1},          // no right edge
        {Gbk("│") + "a" + Gbk("│"), kNotRuleOrRow, 1},  // an odd byte count between the edges
        {Gbk("│") + kCode + Gbk("│"), kEmptyRow, 1},    // codes are skipped
    };
    for (const Case& c : cases) {
        int columns = -1;
        EXPECT_EQ(ClassifyRuleLine(c.line, columns), c.kind) << Hex(c.line);
        EXPECT_EQ(columns, c.columns) << Hex(c.line);
    }
}

TEST(ToHalfWidthPairs, TurnsAsciiIntoPairsAndDropsControlBytes) {
    std::string text = "1.5\x05\x7F" + Gbk("元") + "\xB0"s;
    EXPECT_EQ(ToHalfWidthPairs(text), 8);
    EXPECT_EQ(Hex(text), Hex("\xB1\x29\xAE\x29\xB5\x29"s + Gbk("元")));
}

TEST(FindWord, ReadsTheTextTwoBytesAtATime) {
    const std::string text = "abcdef";
    EXPECT_EQ(FindWord(text, 'c' | ('d' << 8)), 3);
    EXPECT_EQ(FindWord(text, 'b' | ('c' << 8)), 0);  // not at an even offset
    EXPECT_EQ(FindWord("abc", 'c'), 3);              // the last byte pairs with the terminator
    const std::array<std::uint16_t, 4> values = {7, 9, 9, 1};
    EXPECT_EQ(FindWordN(values, 9), 1u);
    EXPECT_EQ(FindWordN(values, 2), std::nullopt);
}

TEST(ConvertCharStep, StepsAndCaseChanges) {
    struct Case {
        std::string in;
        int mode;
        std::string out;
    } cases[] = {
        {"\x7E", kStepNext, "\x21"},
        {"\x21", kStepNext, "\x22"},
        {"\x21", kStepPrevious, "\x7E"},
        {" ", kStepNext, " "},
        {"\xB0\xFE"s, kStepNext, "\xB1\x40"s},
        {"\xFE\xFE"s, kStepNext, "\x81\x40"s},
        {"\x81\x40"s, kStepPrevious, "\xFE\xFE"s},
        {"\xB1\x40"s, kStepPrevious, "\xB0\xFE"s},
        // Code characters (text order: parameter, command) step their parameter across commands.
        {"\x85\x32"s, kStepNext, "\x86\x32"s},
        {"\xFF\x32"s, kStepNext, "\x80\x33"s},
        {"\x80\x33"s, kStepPrevious, "\xFF\x32"s},
        {"\xFF\x3F"s, kStepNext, "\xFF\x3F"s},                      // the last code stays
        {"\x80\x21"s, kStepPrevious, "\x80\x21"s},                  // the first code stays
        {"\xFF\x32"s, kStepNext | kStepCodesAsChars, "\xFF\x32"s},  // no GBK trail to step
        {"\xA3\xC1"s, kStepLowerCase, "\xA3\xE1"s},
        {"\xA3\xFA"s, kStepUpperCase, "\xA3\xDA"s},
        {"Q", kStepLowerCase, "q"},
        {"q", kStepUpperCase, "Q"},
        {"q", kStepLowerCase, "q"},
        {"Q", 9, "Q"},
    };
    for (const Case& c : cases) {
        std::string out;
        EXPECT_EQ(ConvertCharStep(c.in, out, c.mode), c.in == c.out ? 0 : 1)
            << Hex(c.in) << " mode " << c.mode;
        EXPECT_EQ(Hex(out), Hex(c.out)) << Hex(c.in) << " mode " << c.mode;
    }
}

TEST(LineCleaners, CleaningGivesThePlainRuleOnAwkwardLines) {
    // Full-width spaces at either parity (A1 A1 A1 holds one and a lone lead), bytes below 0x1B, 0x1E and
    // 0x1F as units and as second bytes, NULs and lone lead bytes at the end, at every place of an eight-byte
    // step.
    const auto lines = awkward::Placements({"\xA1\xA1", "\xA1\xA1\xA1", "\xB0\xA1\xA1", "\x1E", "\x1F",
                                            "\x1A", "\x81\x1E", "\x8D\x05", "\xA1", "\0"s, "\xA1\0\xA1"s});
    for (const std::string& line : lines) {
        std::string fast = line;
        CleanImportedText(fast);
        ASSERT_EQ(Hex(fast), Hex(plain::CleanImportedText(line))) << Hex(line);
    }
    awkward::Random random(1217);
    for (int n = 0; n < 4000; ++n) {
        std::string line = awkward::Line(random);
        if (n % 2 == 0) {  // mostly lines the search lets through unchanged
            line = awkward::Without(line, "\0\x01\x05\x09\x0A\x0D\x1A\x1E"sv);
        }
        std::string fast = line;
        CleanImportedText(fast);
        ASSERT_EQ(Hex(fast), Hex(plain::CleanImportedText(line))) << Hex(line);
    }
}

// Cleaned text holds no byte below 0x1B, also where one follows a lead byte: the lead goes with it.
TEST(LineCleaners, ALeadByteBeforeAControlByteGoesWithIt) {
    const struct {
        std::string line;
        std::string cleaned;
    } cases[] = {
        {"\xB0\x05"
         "a",
         "a"},
        {"x\x8D\x0D", "x"},
        {"\xB0\xA1\xB0\x01\xB0\xA1", "\xB0\xA1\xB0\xA1"},
        {"\xB0\x1E", "\xB0\x1E"},  // a second byte of 0x1B or above keeps the pair
    };
    for (const auto& c : cases) {
        std::string line = c.line;
        CleanImportedText(line);
        EXPECT_EQ(Hex(line), Hex(c.cleaned)) << Hex(c.line);
    }
}

TEST(LineCleaners, RemoveAndReplaceByteClasses) {
    const std::string box = Gbk("│");
    const std::string line = "a b1 " + kCode + "\x7F" + box + "\x1E\x05" + kFullSpace + "\xA3\xC1" + kHalfA +
                             Gbk("中") + " c\xB0"s;
    struct Case {
        const char* name;
        std::string (*apply)(std::string);
        std::string expected;
    } cases[] = {
        {"CleanImportedText",
         [](std::string s) {
             CleanImportedText(s);
             return s;
         },
         "a b1 " + kCode + "\x7F" + box + "-" + "  " + "\xA3\xC1" + kHalfA + Gbk("中") + " c"},
        {"StripCodesAndBlanks",
         [](std::string s) {
             StripCodesAndBlanks(s);
             return s;
         },
         "a b1" + box + "\x1E\x05" + kFullSpace + "\xA3\xC1" + Gbk("中") + "c"},
        {"RemoveCodesAndRules keep",
         [](std::string s) {
             RemoveCodesAndRules(s, BlankHandling::Keep);
             return s;
         },
         "a b1 \x7F" + kFullSpace + "\xA3\xC1" + Gbk("中") + " c"},
        {"RemoveCodesAndRules remove",
         [](std::string s) {
             RemoveCodesAndRules(s, BlankHandling::Remove);
             return s;
         },
         "ab1" + kFullSpace + "A" + Gbk("中") + "c"},
        {"RemoveCodesN whole",
         [](std::string s) {
             RemoveCodesN(s, -1);
             return s;
         },
         "a b1  " + box + "\x1E\x05" + kFullSpace + "\xA3\xC1" + Gbk("中") + " c"},
        {"BoxCharsToDashes",
         [](std::string s) {
             BoxCharsToDashes(s);
             return s;
         },
         "a b1 " + kCode + "\x7F\xA1\xAA\x1E\x05" + kFullSpace + "\xA3\xC1" + kHalfA + Gbk("中") + " c"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Hex(c.apply(line)), Hex(c.expected)) << c.name;
    }
}

TEST(LineCleaners, StripKeepsBlanksOnlyBetweenLetters) {
    std::string text = "a b 1 c  d" + kCode;
    EXPECT_EQ(StripCodesAndBlanks(text), 6);
    EXPECT_EQ(text, "a b1cd");
}

TEST(LineCleaners, RemoveCodesNCutsTrailingBlanksOfTheCountedBytes) {
    std::string text = " ab" + kCode + " \x7F  cd";
    EXPECT_EQ(RemoveCodesN(text, 7), 3);  // " ab", a code, a blank and a filler; the rest is not the text
    EXPECT_EQ(text, " ab");
    text = " ab" + kCode + " \x7F";
    EXPECT_EQ(RemoveCodesN(text, -1), 5);
    EXPECT_EQ(text, " ab  ");
}

TEST(CountUniformChars, CountsOneRepeatedCharacter) {
    struct Case {
        std::string line;
        int expected;
    } cases[] = {
        {"", 0},
        {"  ", 0},
        {"*** *" + kCode + "\x7F*", 5},
        {Gbk("一 一一"), 3},
        {"**+", 0},
        {"-" + Gbk("一"), 0},  // a single byte against a double-byte character
        {"==\xB0"s, 2},        // a lone lead byte ends the walk
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CountUniformChars(c.line), c.expected) << Hex(c.line);
    }
}

TEST(ToPlainText, DropsCodesAndOptionallyUnwrapsHalfWidthPairs) {
    const std::string text = kCode + "x\x7F" + kHalfA + Gbk("中") + "\xB0"s;
    EXPECT_EQ(ToPlainText(text, HalfWidthPairs::Drop), "x " + Gbk("中"));
    EXPECT_EQ(ToPlainText(text, HalfWidthPairs::ToAscii), "x A" + Gbk("中"));
}

TEST(FindText, MatchesAtCharacterStarts) {
    const std::string text = Gbk("中文") + "Abc" + Gbk("字");
    struct Case {
        std::string pattern;
        CaseSensitivity sensitivity;
        std::optional<std::size_t> expected;
    } cases[] = {
        {"", CaseSensitivity::Exact, 0},
        {"bc", CaseSensitivity::Exact, 5},
        {"ABC", CaseSensitivity::Exact, std::nullopt},
        {"ABC", CaseSensitivity::IgnoreAsciiCase, 4},
        {Gbk("字"), CaseSensitivity::Exact, 7},
        {"\xD0\xCE"s, CaseSensitivity::Exact, std::nullopt},  // bytes across two characters
        {text + "x", CaseSensitivity::Exact, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FindText(text, c.pattern, c.sensitivity), c.expected) << Hex(c.pattern);
    }
    // Case folding applies to single-byte letters only: 0xB0 0x41 and 0xB0 0x61 are different characters.
    EXPECT_EQ(FindText("\xB0\x61"s, "\xB0\x41"s, CaseSensitivity::IgnoreAsciiCase), std::nullopt);
}

TEST(FindBytes, StepOverDoubleByteCharacters) {
    const std::string text = "a.\xB0.b.\xC0"s;  // the dot after 0xB0 is its trail byte
    EXPECT_EQ(FindFirstByte(text, '.'), 1u);
    EXPECT_EQ(FindLastByte(text, '.'), 5u);
    EXPECT_EQ(FindLastByte(text, '.', 3), 1u);  // 0xB0 is the last counted byte: the search ends
    EXPECT_EQ(FindFirstByte("\xB0.x"s, '.'), std::nullopt);
    EXPECT_EQ(FindLastByte("abc", 'z'), std::nullopt);
}

}  // namespace
