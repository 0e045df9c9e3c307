/*
 * Checks trimming, aligning, breaking and justifying of GBK lines, in which one-byte characters,
 * two-byte characters, two-byte code characters and one-byte fillers stand side by side. Many of
 * the tests are tables: a loop copies the line or count of a case, because the tested functions
 * edit their arguments in place, then compares both the return value and the edited argument.
 * Trimming is also compared with a plain reference walk over awkward and generated lines. The
 * tests share nothing but constants and the small string builders, so they can run in any order.
 * Many cases put a byte that looks like a blank or a letter in second place of a two-byte unit,
 * which a bytewise search would misread.
 */
#include "textlib/line_break.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/textlib/awkward_lines.h"
#include "tests/textlib/gbk_fixture.h"
#include "tests/textlib/plain_line_rules.h"
#include "textlib/char_class.h"

namespace {

using namespace std::string_literals;

// A text-order code character given in catalogue order.
std::string Code(int lead, int parameter) {
    // The parameter byte comes first and the lead byte is lowered by 0x60: Code(0x92, 0x8F) gives
    // the bytes 0x8F 0x32. The second byte is then plain ASCII, here the digit "2", so a walk that
    // loses step with the units would take it for text.
    return {static_cast<char>(parameter), static_cast<char>(lead - 0x60)};
}

const std::string kBold = Code(0x92, 0x8F);
// Kept as a string of its own so that text can follow it: a hex escape takes in all hex digits
// behind it, so "\x7F" and "b" written in one literal would become a single escape.
const std::string kFill = "\x7F";

std::string Repeat(const std::string& text, int times) {
    // A count of zero or less gives an empty string.
    std::string out;
    for (int i = 0; i < times; ++i) {
        out += text;
    }
    return out;
}

TEST(LineBreak, MarkSets) {
    // The index is the position in the mark set counted from 1, because 0 has to mean "not in the
    // set". The NUL byte must give 0 too, although a search that includes the terminator of the
    // set would find it.
    EXPECT_EQ(theLineStartForbidden.AsciiIndex('.'), 1);
    EXPECT_EQ(theLineStartForbidden.AsciiIndex(','), 2);
    EXPECT_EQ(theLineStartForbidden.AsciiIndex(':'), 3);
    EXPECT_EQ(theLineStartForbidden.AsciiIndex('>'), 10);
    EXPECT_EQ(theLineStartForbidden.AsciiIndex('a'), 0);
    EXPECT_EQ(theLineStartForbidden.AsciiIndex(0), 0);
    EXPECT_EQ(theLineEndForbidden.AsciiIndex('('), 4);
    for (const char* mark : {"。", "，", "、", "”", "）", "》"}) {
        const std::string gbk = Gbk(mark);
        EXPECT_TRUE(theLineStartForbidden.HasFullWidth(gbk[0], gbk[1])) << mark;
        EXPECT_FALSE(theLineEndForbidden.HasFullWidth(gbk[0], gbk[1])) << mark;
    }
    for (const char* mark : {"“", "（", "《", "【"}) {
        const std::string gbk = Gbk(mark);
        EXPECT_TRUE(theLineEndForbidden.HasFullWidth(gbk[0], gbk[1])) << mark;
    }
    const std::string word = Gbk("中");
    EXPECT_FALSE(theLineStartForbidden.HasFullWidth(word[0], word[1]));
    // Only whole characters match: the trail of one mark and the lead of the next are no mark.
    EXPECT_FALSE(theLineStartForbidden.HasFullWidth(0xA3, 0xA3));
}

TEST(LineBreak, Trimming) {
    // TrimBlanks returns the offset of the first byte that is no blank and leaves the leading
    // blanks in place: "  ab  " gives 2 and "  ab". The two functions differ on a line of blanks
    // alone, which TrimBlanks keeps whole and TrimTrailingBlanks empties.
    struct Case {
        std::string text;
        std::size_t first;
        std::string trimmed;      // TrimBlanks
        std::string trailingCut;  // TrimTrailingBlanks
    } cases[] = {
        {"  ab  ", 2, "  ab", "  ab"},
        {"ab \x7F ", 0, "ab", "ab"},
        {"ab  \xB5", 0, "ab", "ab"},  // a lone lead byte is cut, then the blanks before it
        {"   ", 3, "   ", ""},
        {Gbk("中") + "  ", 0, Gbk("中"), Gbk("中")},
        {"a\xA1 ", 0, "a\xA1 ", "a\xA1 "},  // the blank is the second byte of a unit
        {"a \0 b"s, 0, "a", "a"},
        {"", 0, "", ""},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        EXPECT_EQ(TrimBlanks(text), c.first) << testing::PrintToString(c.text);
        EXPECT_EQ(text, c.trimmed) << testing::PrintToString(c.text);
        // TrimBlanks has already cut the string, so the second function needs a fresh copy.
        text = c.text;
        TrimTrailingBlanks(text);
        EXPECT_EQ(text, c.trailingCut) << testing::PrintToString(c.text);
    }
    EXPECT_EQ(GetTrimmedLength("ab  "), 2);
    EXPECT_EQ(GetTrimmedLength("ab \xB5"), 4);  // a lone lead byte is counted
    EXPECT_EQ(GetTrimmedLength(Gbk("中") + kFill), 2);
    // Just the first N bytes are looked at. With 4 the head is "ab  " and trims to 2; with 5 it
    // ends in "c", so the blanks are inside and all 5 count. A head of 3 bytes that splits the
    // second Chinese character keeps the half, and a count beyond the end is held to the line's
    // length.
    EXPECT_EQ(GetTrimmedLengthN("ab  cd", 4), 2);
    EXPECT_EQ(GetTrimmedLengthN("ab  cd", 5), 5);
    EXPECT_EQ(GetTrimmedLengthN(Gbk("中文"), 3), 3);
    EXPECT_EQ(GetTrimmedLengthN("ab", 10), 2);

    // The lone lead byte at the end goes together with the fillers, so 8 bytes become 4.
    std::string fillers = "a" + kFill + "b" + kFill + Gbk("中") + kFill + "\xB5";
    RemoveFillers(fillers);
    EXPECT_EQ(fillers, "ab" + Gbk("中"));
}

TEST(LineBreak, TrimmingFromTheEndGivesThePlainWalk) {
    // Blanks behind a lead byte (its second byte) at either parity, runs cut by a lone lead byte, fillers,
    // NULs; the trimmed length of every head of each line too.
    std::vector<std::string> lines = awkward::Placements(
        {" ", "  \x7F", "\xB0 ", "\xB0\xB0 ", "\xB0  \xB0", " \xB0", "\x7F\0 "s, "\xB0\x7F\x7F"});
    awkward::Random random(1218);
    for (int n = 0; n < 4000; ++n) {
        lines.push_back(awkward::Line(random));
        lines.push_back("  " + awkward::Line(random) + std::string(random.Next(4), ' '));
    }
    for (const std::string& line : lines) {
        for (const bool leading : {false, true}) {
            std::string fast = line;
            std::string reference = line;
            // The flag makes the reference stand for TrimBlanks or TrimTrailingBlanks in turn; the
            // offset it returns is compared just for the former.
            const std::size_t first = plain::Trim(reference, leading);
            if (leading) {
                ASSERT_EQ(TrimBlanks(fast), first) << testing::PrintToString(line);
            } else {
                TrimTrailingBlanks(fast);
            }
            ASSERT_EQ(fast, reference) << testing::PrintToString(line) << " leading " << leading;
        }
        // Counts run from one below zero to one past the end, so both out-of-range sides are
        // covered. The cast matters: compared with an unsigned size, -1 would turn into a huge
        // value and the loop would end before its first round.
        for (int count = -1; count <= static_cast<int>(line.size()) + 1; ++count) {
            ASSERT_EQ(GetTrimmedLengthN(line, count), plain::TrimmedLength(line, count))
                << testing::PrintToString(line) << " count " << count;
        }
    }
}

TEST(LineBreak, FindBlankRuns) {
    // The count goes in as the number of bytes to look at, with -1 for the whole line, and comes
    // out as the length without the final run. The result counts the fillers in front of the final
    // blanks: two fillers and two blanks behind "ab" give 2, and the count becomes 2. Blanks
    // inside the line are no final run.
    struct Case {
        std::string line;
        int byteCount;
        int result;
        int written;
    } cases[] = {
        {"ab  ", -1, 0, 2},    {"ab\x7F\x7F  ", -1, 2, 2},  // the fillers before the final blanks
        {"ab \x7F", -1, 2, 2},                              // a run ending in a filler counts whole
        {"ab", -1, 0, 2},      {"a " + Gbk("中"), -1, 0, 4}, {"ab  cd", 4, 0, 2}, {"ab  cd", 3, 0, 2},
    };
    for (const Case& c : cases) {
        int count = c.byteCount;
        EXPECT_EQ(FindBlankRuns(c.line, count), c.result) << testing::PrintToString(c.line);
        EXPECT_EQ(count, c.written) << testing::PrintToString(c.line);
    }
}

TEST(LineBreak, GetAlignOffset) {
    // The offset allows for the leading blanks, which stay in the line. "  abcdefgh" has 8 columns
    // of text: centred in 20 that is (20 - 8) / 2 - 2 = 4, right-aligned 20 - 8 - 2 = 10, and with
    // mode 1 just -2, which pulls the text back to the margin. The count written back includes
    // leading blanks but not trailing ones, and is 0 for a blank line.
    struct Case {
        std::string line;
        int width, mode, byteCount;
        int offset, written;
    } cases[] = {
        {"  abcdefgh", 20, kAlignCentre, -1, 4, 10},
        {"  abcdefgh", 20, kAlignRight, -1, 10, 10},
        {"  abcdefgh", 20, 1, -1, -2, 10},
        {"  abcdefgh", 8, kAlignCentre, -1, -2, 10},
        {"  abcdefgh  ", 20, kAlignCentre, -1, 4, 10},
        {"  " + Gbk("中文"), 10, kAlignRight, -1, 4, 6},
        {"    ", 20, kAlignCentre, -1, 0, 0},
        {"abc", 20, kAlignCentre, 0, 0, 0},
    };
    for (const Case& c : cases) {
        int count = c.byteCount;
        EXPECT_EQ(GetAlignOffset(c.line, c.width, c.mode, count), c.offset) << c.line << " " << c.width;
        EXPECT_EQ(count, c.written) << c.line;
    }
}

TEST(LineBreak, Searches) {
    EXPECT_EQ(SkipCodeChars(kBold + kBold + "a"), 4u);
    EXPECT_EQ(SkipCodeChars("a" + kBold), 0u);
    // Positions count from 1 in bytes, so that 0 can mean "not found": "b" behind one two-byte
    // character is at 3.
    EXPECT_EQ(FindCharPos(Gbk("中") + "b", 'b'), 3);
    // The literal is split because "b" and "c" are hex digits and would otherwise be drawn into
    // the escape.
    EXPECT_EQ(FindCharPos("\xB5"
                          "bc",
                          'b'),
              0);  // the second byte of a unit
    EXPECT_EQ(FindCharPos("\xB5"
                          "bc",
                          'c'),
              3);
    // The search ends at the NUL, so the "c" behind it is not found.
    EXPECT_EQ(FindCharPos("ab\0c"s, 'c'), 0);
    EXPECT_EQ(FindTextPos("abcabc", "ca"), 3);
    EXPECT_EQ(FindTextPos("abcabc", "x"), 0);

    int distance = -1;
    // The result is an offset from 0, with -1 for no visible character. The distance runs from the
    // start of that character to the end of the line, codes included: "ab" and one code are 4
    // bytes, "b" is at 1, so it is 3.
    EXPECT_EQ(FindLastVisibleChar("ab" + kBold, distance), 1);
    EXPECT_EQ(distance, 3);
    EXPECT_EQ(FindLastVisibleChar(Gbk("中") + kBold, distance), 0);
    EXPECT_EQ(distance, 4);
    EXPECT_EQ(FindLastVisibleChar(kBold, distance), -1);
    EXPECT_EQ(distance, 0);

    EXPECT_EQ(CountChars("a b" + Gbk("中") + kBold, 9), 4);
    // Blanks do not count, and the limit of 4 ends inside the two-byte character, which leaves "a"
    // and "b".
    EXPECT_EQ(CountChars("a b" + Gbk("中"), 4), 2);
    EXPECT_EQ(CountChars("a\x7F b", 10), 2);

    const std::string rules =
        "\xA9\xA4\xA9\xA5"
        "ab\xA9\xA6";
    // The offset counts from 0. The horizontal rules at 0 and 2 are passed over and the one at 6
    // is found; with a limit of 6 the search ends just before it and gives -1.
    EXPECT_EQ(FindRuleColumn(rules, 10), 6);
    EXPECT_EQ(FindRuleColumn(rules, 6), -1);
    EXPECT_EQ(FindRuleColumn(Gbk("中") + "\xA9\xEF", 4), 2);
}

TEST(LineBreak, NoBreakPairs) {
    // True means that a line must not be broken between the two characters. A full stop holds to a
    // digit on either side, as in "3.14", but not to a letter before it; a lead byte such as 0xD6
    // does not count as a letter.
    struct Case {
        char a, b;
        bool expected;
    } cases[] = {
        {'a', 'b', true},  {'a', '1', true},  {'\'', 's', true}, {'.', '1', true},  {'1', '.', true},
        {'a', '.', false}, {'.', '.', false}, {' ', 'a', false}, {',', '1', false}, {'\xD6', 'a', false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsNoBreakPair(c.a, c.b), c.expected) << c.a << c.b;
    }
}

TEST(LineBreak, NormalizeLine) {
    // A run of blanks or fillers shrinks to one blank between ASCII words and vanishes between a
    // filler's Chinese neighbours. Blanks beside punctuation go as well, except behind a full
    // stop, unless the flag keeps them. Blanks at the ends of the line go even when codes stand
    // outside them.
    struct Case {
        std::string line;
        int flags;
        std::string expected;
    } cases[] = {
        {Gbk("你好， 世界"), 0, Gbk("你好，世界")},
        {Gbk("他说 “你好”"), 0, Gbk("他说“你好”")},
        {"hello world", 0, "hello world"},
        {"  hello   world  ", 0, "hello world"},
        {"a" + kFill + "b", 0, "a b"},
        {Gbk("中") + kFill + Gbk("文"), 0, Gbk("中文")},
        {"a" + kFill + kFill + "b", 0, "a b"},
        {Gbk("中　文"), 0, Gbk("中 文")},  // a full-width space is two blanks, one remains
        {"one, two", 0, "one,two"},
        {"end. Next", 0, "end. Next"},
        {"say \"hi\" now", 0, "say\"hi\"now"},
        {"f (x)", 0, "f(x)"},
        {"a " + kBold + "(b", 0, "a" + kBold + "(b"},  // the next character is looked for behind codes
        {kBold + "  ab " + kBold, kNormalizeKeepPunctuationBlanks, kBold + "ab" + kBold},
        {"one, two", kNormalizeKeepPunctuationBlanks, "one, two"},
        {"   ", 0, ""},
    };
    for (const Case& c : cases) {
        std::string line = c.line;
        EXPECT_EQ(NormalizeLine(line, c.flags), static_cast<int>(c.expected.size()));
        EXPECT_EQ(line, c.expected) << testing::PrintToString(c.line);
    }
}

TEST(LineBreak, FindLineBreakKeepsPunctuationRules) {
    const std::string chinese20 = Repeat(Gbk("中"), 20);
    const std::string comma = Gbk("，");
    // The result is the byte offset at which the next line starts, and 0 means that the line needs
    // no break. In 40 columns, 38 is 19 Chinese characters, with the twentieth carried down beside
    // the comma, while 42 is all 20 and the comma hanging past the width.
    struct Case {
        std::string line;
        int width;
        HangingPunctuation hanging;
        int result;
    } cases[] = {
        {"short line", 40, HangingPunctuation::Off, 0},
        {chinese20, 40, HangingPunctuation::Off, 0},
        {"abc\xB5", 10, HangingPunctuation::Off, 0},  // ends in a lone lead byte
        // A comma that would start the next line takes the character before it along, or hangs.
        {chinese20 + comma + Gbk("文"), 40, HangingPunctuation::Off, 38},
        {chinese20 + comma + Gbk("文"), 40, HangingPunctuation::On, 42},
        {chinese20 + comma + Gbk("。") + Gbk("文"), 40, HangingPunctuation::On, 44},  // two marks hang
        // Code characters before the mark go along with the character before it.
        {chinese20 + kBold + comma, 40, HangingPunctuation::Off, 38},
        // Below 20 columns any double-byte character may start a line.
        {Repeat(Gbk("中"), 9) + comma, 18, HangingPunctuation::Off, 18},
        {Repeat(Gbk("中"), 10) + comma + Gbk("中"), 20, HangingPunctuation::Off, 18},
        // An opening mark does not end a line.
        {Repeat("x", 20) + "(abc", 21, HangingPunctuation::Off, 20},
        {Repeat(Gbk("中"), 11) + Gbk("“") + Gbk("中文"), 24, HangingPunctuation::Off, 22},
        // ASCII closing marks: carried along above 20 columns, hung with the flag, alone at 20 or less.
        {Repeat("x", 24) + "!", 24, HangingPunctuation::Off, 23},
        {Repeat("x", 24) + "!", 24, HangingPunctuation::On, 25},
        {"123456789,x", 9, HangingPunctuation::Off, 9},
        {Repeat("x", 24) + ",5", 24, HangingPunctuation::On, 25},
    };
    for (const Case& c : cases) {
        std::string line = c.line;
        EXPECT_EQ(FindLineBreak(line, c.width, c.hanging), c.result) << testing::PrintToString(c.line);
        // None of these breaks falls on a blank, so the line must come back unchanged.
        EXPECT_EQ(line, c.line);
    }
}

TEST(LineBreak, FindLineBreakKeepsWordsAndNumbers) {
    // The offset applies to the line after the deletion, so a caller has to split the edited
    // string. A cut at 24 in the "3.14159" case would leave "3.1" behind; the break goes back to
    // the blank at 20 and the number moves down whole. For "hello   world" at 8, one of three
    // blanks is deleted and "world" starts at 7.
    struct Case {
        std::string line;
        int width;
        int result;
        std::string after;  // the line after the blank at the break is deleted
    } cases[] = {
        {"aaaaaa bbbbbbbbbb", 10, 6, "aaaaaabbbbbbbbbb"},
        {"aaaa bbbbbbbbbb", 10, 10, "aaaa bbbbbbbbbb"},  // breaking at the blank would keep only half
        {"a bbbbbbbbbbbbb", 10, 10, "a bbbbbbbbbbbbb"},  // the word is longer than half the width
        {Repeat("x", 20) + " 3.14159", 24, 20, Repeat("x", 20) + "3.14159"},
        {Repeat("x", 22) + " 1,000", 24, 22, Repeat("x", 22) + "1,000"},
        {"hello world", 5, 5, "helloworld"},      // the break falls on the blank
        {"hello   world", 8, 7, "hello  world"},  // only one blank goes
    };
    for (const Case& c : cases) {
        std::string line = c.line;
        EXPECT_EQ(FindLineBreak(line, c.width, HangingPunctuation::Off), c.result) << c.line;
        EXPECT_EQ(line, c.after) << c.line;
    }
}

TEST(LineBreak, JustifyLine) {
    const std::string stop = Gbk("。");
    // Each expected line fills the width exactly. The first case has 18 columns and needs 22, so 4
    // fillers go in behind the full stop; a line with no suitable place gets true blanks at its
    // end instead. An uneven share favours the later gap: "a b c" at 1004 lacks 999 columns, which
    // gives 499 and then 500.
    struct Case {
        std::string line;
        int width;
        std::string expected;
    } cases[] = {
        {Gbk("春天来了") + stop + Gbk("夏天到了"), 22,
         Gbk("春天来了") + stop + Repeat(kFill, 4) + Gbk("夏天到了")},
        {Gbk("中文字"), 10, Gbk("中文字") + "    "},
        {"a,b", 4, "a," + kFill + "b"},
        {"3.14", 5, "3.14 "},  // no filler between digits
        {"ab.c", 5, "ab.c "},  // "." only next to double-byte characters
        {"ab" + Gbk("中") + ".c", 7, "ab" + Gbk("中") + "." + kFill + "c"},
        {"ab(c)", 6, "ab" + kFill + "(c)"},
        {"a b c", 7, "a " + kFill + "b " + kFill + "c"},
        {"a b", 6, "a " + Repeat(kFill, 3) + "b"},
        {Gbk("他说") + Gbk("“好”"), 11, Gbk("他说") + kFill + Gbk("“好”")},
        {Gbk("他说") + Gbk("“好”"), 13, Gbk("他说") + Repeat(kFill, 3) + Gbk("“好”")},
        {"abc", 3, "abc"},
        // wide lines: every blank run takes its share, from the end
        {"a b", 2010, "a " + Repeat(kFill, 2007) + "b"},
        {"a b c", 1005, "a " + Repeat(kFill, 500) + "b " + Repeat(kFill, 500) + "c"},
        {"a b c", 1004, "a " + Repeat(kFill, 499) + "b " + Repeat(kFill, 500) + "c"},
        {Gbk("中") + "  " + Gbk("文") + " x", 1000,
         Gbk("中") + "  " + Repeat(kFill, 496) + Gbk("文") + " " + Repeat(kFill, 496) + "x"},
    };
    for (const Case& c : cases) {
        std::string line = c.line;
        JustifyLine(line, static_cast<int>(line.size()), c.width);
        EXPECT_EQ(line, c.expected) << testing::PrintToString(c.line);
    }
}

TEST(LineBreak, RuleCharsAndUnwrapping) {
    const std::string thin = "\xA9\xA4";
    const std::string dash = "\xA1\xAA";
    // The replacement works on pairs of thin rules and leaves a pair alone when another 0xA9
    // follows it. Of four rules the first pair is therefore skipped and the second changed. A
    // leading 0xB5 takes the next 0xA9 as its second byte, so no rule starts at a character
    // boundary any more.
    struct Case {
        std::string line, expected;
    } cases[] = {
        {thin + thin, dash + dash},
        {thin + thin + thin, thin + thin + thin},  // the pair is followed by 0xA9 and stepped over
        {thin + thin + thin + thin, thin + thin + dash + dash},
        {"a" + thin + thin + "b", "a" + dash + dash + "b"},
        {"\xB5" + thin + thin, "\xB5" + thin + thin},  // not at a character start
    };
    for (const Case& c : cases) {
        std::string line = c.line;
        MakeRuleChars(line);
        EXPECT_EQ(line, c.expected) << testing::PrintToString(c.line);
    }

    const std::string text =
        "\xC1\x29"
        "a" +
        Gbk("中") + "\xB5\x21";
    int position = 0;
    // A half-width pair is read as one ASCII character and moves the position by 2: 0xC1 less 0x80
    // is 0x41, "A".
    EXPECT_EQ(ReadCharUnwrapped(text, position), 'A');
    EXPECT_EQ(position, 2);
    EXPECT_EQ(ReadCharUnwrapped(text, position), 'a');
    // An ordinary two-byte character yields its lead byte and moves the position by just 1, into
    // the middle of the character; the test then steps over the trail byte itself.
    EXPECT_EQ(ReadCharUnwrapped(text, position), 0xD6);
    EXPECT_EQ(position, 4);
    position = 5;
    EXPECT_EQ(ReadCharUnwrapped(text, position), 0xB5);  // a code character that is no half-width pair
    EXPECT_EQ(position, 6);
    // The text is 7 bytes long, so this is its end, where the read gives 0.
    position = 7;
    EXPECT_EQ(ReadCharUnwrapped(text, position), 0);
}

TEST(LineBreak, CompareTextBlank) {
    // Without a text to compare, the leading blanks are counted, held to the byte count and to a
    // positive last argument: three blanks with a limit of 2 give 2. A negative last argument
    // counts blanks and fillers even when a text is given, as the "x" case shows.
    EXPECT_EQ(CompareTextBlank("   ab", 5, std::nullopt, 2), 2);
    EXPECT_EQ(CompareTextBlank("   ab", 5, std::nullopt, -9), 3);
    EXPECT_EQ(CompareTextBlank("   ab", 2, std::nullopt, 9), 2);
    EXPECT_EQ(CompareTextBlank("\x7F\x7F"
                               "a",
                               3, "x", -5),
              2);
    // With a text and a positive limit, the result is the length in bytes of the common start. It
    // grows by whole characters, so a limit of 3 over two equal Chinese characters gives 2.
    EXPECT_EQ(CompareTextBlank("abcd", 4, "abxd", 9), 2);
    EXPECT_EQ(CompareTextBlank("abc", 3, "abc", 2), 2);
    EXPECT_EQ(CompareTextBlank("abc", 3, "ab", 9), 2);
    EXPECT_EQ(CompareTextBlank(Gbk("中"), 2, Gbk("种"), 9), 0);  // same lead byte, other character
    EXPECT_EQ(CompareTextBlank(Gbk("中文"), 4, Gbk("中文"), 3), 2);
}

TEST(LineBreak, CollapseBlanks) {
    // Codes move in front of a run of blanks when the run holds at least four true blanks; three
    // stay as they are. Bytes change places but none is lost: a filler within the run travels with
    // it, and a run with no code behind it is left alone.
    struct Case {
        std::string line, expected;
    } cases[] = {
        {"   " + kBold + "x", "   " + kBold + "x"},
        {"    " + kBold + "x", kBold + "    x"},
        {" \x7F   " + kBold + kBold + "x", kBold + kBold + " \x7F   x"},
        {"\x7F\x7F\x7F\x7F" + kBold, "\x7F\x7F\x7F\x7F" + kBold},  // fillers are no true blanks
        {"    x", "    x"},
    };
    for (const Case& c : cases) {
        std::string line = c.line;
        CollapseBlanks(line);
        EXPECT_EQ(line, c.expected) << testing::PrintToString(c.line);
    }
}

}  // namespace
