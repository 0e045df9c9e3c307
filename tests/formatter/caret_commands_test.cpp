/*
 * Runs lines holding caret commands through the line formatter and checks what comes of them: the
 * changed state, the placed characters, the records and the page values. Format lays out a line
 * without node lists; FormatWithLists adds the fixture's two lists, which keep their contents from
 * one line to the next within a test. Results are read from the fixture's single formatter, so
 * they have to be checked before the next line is formatted. The last test calls the name lookup
 * and the argument reader directly.
 */
#include <gtest/gtest.h>

#include <string>

#include "formatter/line_formatter.h"
#include "tests/formatter/formatter_fixture.h"

namespace {

class CaretCommandsTest : public ::testing::Test, public FormatterFixture {
protected:
    // The request points at the lists of this fixture, so a later line with the same number meets
    // the nodes that an earlier one left.
    CLineFormatter& FormatWithLists(std::string_view text) {
        LineRequest r = Request(text);
        r.attrNodes = &m_nodes;
        r.settingNodes = &m_settings;
        return Format(r);
    }
    AttrNodeList m_nodes;
    LineSettingList m_settings;
};

struct CommandCase {
    const char* text;
    const char* state;  // StateDiff after the line
    const char* dump;   // the placed characters
};

// Each command is run as plain text and again written as half-width pairs.
TEST_F(CaretCommandsTest, CommandsChangeTheStateOrPrintWhenTheyDoNotParse) {
    // Sizes come out in pixels at 600 dpi: 20 mm is 20 * 600 / 25.4 = 472 and 10 mm is 236.
    // Colours have red in the lowest byte, so (0,0,255) reads FF0000 and (1,2,3) reads 30201. An
    // empty state with an empty dump means that the command was taken but changed nothing, or was
    // undone; a command without its closing parenthesis is printed character by character.
    const CommandCase cases[] = {
        {"^#FTS(20)", "2=472 4=472", ""},
        {"^#fts(20)", "2=472 4=472", ""},
        {"^#FtS(20,20)", "2=472 4=472", ""},
        {"^#FTS(20,-1)", "2=472 4=472", ""},
        {"^#FTS(10,20)", "2=472 4=236", ""},
        {"^#FTS(0)", "", ""},
        {"^#FTS(2501)", "", ""},
        {"^#FS(2,3)", "22=204 24=C0C0C0", ""},
        {"^#FS(5,3)", "", ""},
        {"^#FS(1,7,(255,0,0))", "22=108 24=FF", ""},
        {"^#FC((255,0,0))", "12=FF", ""},
        {"^#FC(())", "", ""},
        {"^#FC((1,2,3))^#-FC()", "", ""},
        {"^#FO()", "22=1", ""},
        {"^#FO((1,2,3))", "22=1 24=30201", ""},
        {"^#FO((1,2,3))^#-FO()", "", ""},
        {"^#TC((0,0,255))", "16=FF0000", ""},
        {"^#XYZ(1)A", "", "8:0+42"},
        {"^#FC(bad)A", "", "9:0+42"},
        {"^#FC((255,0,0)A", "",
         "0:0+42 1:42+42 2:84+42 3:126+42 4:168+42 5:210+42 6:252+42 7:294+42 8:336+42 "
         "9:378+42 10:420+42 11:462+42 12:504+42 13:546+42 14:588+42"},
        {"^$\x1Br^(C)$^A", "12=FF", "10:0+42"},
        {"^$\x1Br^(c)$^", "12=FF", ""},
        {"^$\x1Br^(G)$^", "", ""},
        {"^$ab", "", "0:0+42 1:42+42 2:84+42 3:126+42"},
        {"^x", "", "0:0+42 1:42+42"},
        {"^", "", "0:0+42"},
    };
    for (const CommandCase& c : cases) {
        for (bool half : {false, true}) {
            SCOPED_TRACE(std::string(c.text) + (half ? " as half-width pairs" : ""));
            // StateDiff compares with a default state, so each run has to start from one.
            m_state = PrintState();
            const std::string text = c.text;
            // The leading byte of the line is not counted in offsets: the A behind the 8
            // characters of "^#XYZ(1)" is at 8.
            std::string line = "\x0A";
            if (!half) {
                line += text;
            } else {
                // The command part as pairs; the trailing plain text stays plain.
                const std::size_t plain = text.back() == 'A' && text.find("A") == text.size() - 1 ? 1 : 0;
                line += HalfWidth(text.substr(0, text.size() - plain)) + text.substr(text.size() - plain);
            }
            CLineFormatter& f = Format(line);
            EXPECT_EQ(StateDiff(f), c.state);
            // Pairs double the bytes, so the offsets in the table fit the plain form alone. The
            // two forms can also print differently when a command is unclosed, as the next test
            // shows.
            if (!half) {
                EXPECT_EQ(FormatterFixture::Dump(f), c.dump);
            }
        }
    }
}

// The 14 characters of the command take 28 bytes, so the A is at offset 28 but at x 0. The same
// unclosed command in plain bytes is printed instead.
TEST_F(CaretCommandsTest, UnclosedHalfWidthCommandsPrintNothing) {
    CLineFormatter& f = Format("\x0A" + HalfWidth("^#FC((255,0,0)") + "A");
    EXPECT_EQ(StateDiff(f), "");
    EXPECT_EQ(FormatterFixture::Dump(f), "28:0+42");
}

TEST_F(CaretCommandsTest, FillCommandsMarkTheCharactersAndKeepTheirRecords) {
    // The line byte stands in a literal of its own because a hex escape takes in every hex digit
    // that follows, and the A would become part of it.
    CLineFormatter& f = Format(
        "\x0A"
        "A^#FCC(1,(255,0,0),(0,0,255))B^#-FCC()C^#FCC(1,(255,0,0))D^#BC((0,255,0))E^#BC(())F"
        "^#FP(3,PIC.BMP)G^#-FP()^#BP(12,X)H^#-BP()^#BCC(-4,(1,1,1),(2,2,2))I^#-BCC()J");
    EXPECT_EQ(FormatterFixture::Dump(f),
              "0:0+42 29:42+42/400 38:84+42 57:126+42 73:168+42/2000 82:210+42 98:252+42/800 "
              "116:294+42/4000 149:336+42/1000 158:378+42");
    // The first argument counts placed characters from 0, unlike the byte offsets in the dump: B
    // is character 1 although its offset is 29.
    const auto fcc = f.FindVarRecord(1, CMD_FCC);
    ASSERT_TRUE(fcc);
    EXPECT_EQ(fcc->payload.size(), 16u);  // direction, count, two colours
    EXPECT_EQ(fcc->payload[0], 1);
    EXPECT_EQ(fcc->payload[4], 2);
    EXPECT_EQ(fcc->payload[8], 255);
    // D follows a gradient with a single colour, which neither marks the character nor leaves a
    // record.
    EXPECT_FALSE(f.FindVarRecord(3, CMD_FCC));
    const auto bc = f.FindVarRecord(4, CMD_BC);
    ASSERT_TRUE(bc);
    EXPECT_EQ(bc->payload.size(), 4u);
    EXPECT_EQ(bc->payload[1], 255);
    const auto fp = f.FindVarRecord(6, CMD_FP);
    ASSERT_TRUE(fp);
    // Four bytes of number come before the name. The length 8 is given so that the closing zero
    // byte is compared as well.
    EXPECT_EQ(std::string(fp->payload.begin() + 4, fp->payload.end()), std::string("PIC.BMP\0", 8));
    EXPECT_EQ(fp->payload[0], 3);
    const auto bp = f.FindVarRecord(7, CMD_BP);
    ASSERT_TRUE(bp);
    EXPECT_EQ(bp->payload[0], 12);
    const auto bcc = f.FindVarRecord(8, CMD_BCC);
    ASSERT_TRUE(bcc);
    // Payload bytes are unsigned, so -4 is stored with 252 in its low byte and has to be read back
    // as signed.
    EXPECT_EQ(static_cast<std::int8_t>(bcc->payload[0]), -4);
}

TEST_F(CaretCommandsTest, NamedCodesRunTheirCommandAtTheirPosition) {
    CLineFormatter& f = Format(
        "\x0A"
        "A" +
        Code(0x81, 0x8C) + "B" + Code(0x83, 0x84) + Code(0x84, 0xC0));
    // Row 12 of the text colours is red; the size row is 18 x 23 mm.
    EXPECT_EQ(StateDiff(f), "2=543 4=425 12=FF");
    // The columns here are byte offsets: A takes one byte, the first code two and B one, which
    // puts the size code at 4.
    EXPECT_EQ(Records(f), "1:12/4=255 4:2/2=543 4:4/2=425");
    EXPECT_EQ(FormatterFixture::Dump(f), "0:0+42 3:42+42");
}

TEST_F(CaretCommandsTest, PageValuesTakeTheRestOfTheLine) {
    struct Case {
        const char* text;
        int type;
        const char* value;
        // A second type whose bit the line also sets, or 0 for none. "^@%Both" sets bits 1 and 2,
        // so the bits are 6.
        int other;
    };
    const Case cases[] = {
        {"^@%<Left head", 1, "Left head", 0},
        {"^@%>Right", 2, "Right", 0},
        {"^@%Both", 1, "Both", 2},
        {"^@$<Foot", 3, "Foot", 0},
        {"^@$Foot", 4, "Foot", 3},
        {"^@<-", 5, "-", 0},
        {"^@>", 6, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        m_settings.RemoveFromLine(0);
        CLineFormatter& f = FormatWithLists(std::string("\x0A"
                                                        "AB") +
                                            c.text);
        EXPECT_EQ(FormatterFixture::Dump(f), "0:0+42 1:42+42");
        // An empty value still counts as set: "^@>" with nothing behind it gives an empty string,
        // not a missing value.
        ASSERT_TRUE(f.PageValue(c.type));
        EXPECT_EQ(*f.PageValue(c.type), c.value);
        const LineSettingNode* node = m_settings.Find(0, c.type);
        ASSERT_TRUE(node && node->value);
        EXPECT_EQ(*node->value, c.value);
        EXPECT_EQ(f.PageValueBits(), (1u << c.type) | (c.other ? 1u << c.other : 0u));
    }
    // A line that no longer sets a value clears its node; other "^@" forms set nothing.
    for (const char* text : {"\x0A^@_BEGIN x", "\x0A^@Zz", "\x0A^@"}) {
        CLineFormatter& f = FormatWithLists(text);
        EXPECT_EQ(FormatterFixture::Dump(f), "");
        // The last case left a node of type 6. It stays in the list with its value taken away, so
        // the size below is still 1.
        EXPECT_FALSE(m_settings.Find(0, 6)->value);
    }
    EXPECT_EQ(m_settings.Size(), 1u);
}

TEST_F(CaretCommandsTest, HalfWidthPageValuesFillsAndBreaks) {
    CLineFormatter& f = FormatWithLists(
        "\x0A"
        "A" +
        HalfWidth("^#BC((0,255,0))") + "B" + HalfWidth("^^") + "C" + HalfWidth("^@<") + "-x-");
    // The fill set before B also marks C, so a page break command between them does not end it.
    EXPECT_EQ(FormatterFixture::Dump(f), "0:0+42 31:42+42/2000 36:84+42/2000");
    EXPECT_TRUE(f.PageBreak());
    ASSERT_TRUE(f.PageValue(5));
    EXPECT_EQ(*f.PageValue(5), "-x-");
}

TEST_F(CaretCommandsTest, PageBreakCommand) {
    CLineFormatter& f = Format(
        "\x0A"
        "A^^B");
    EXPECT_TRUE(f.PageBreak());
    EXPECT_EQ(FormatterFixture::Dump(f), "0:0+42 3:42+42");
    // This lays out a new line in the same formatter that f refers to, so the checks on f come
    // first.
    EXPECT_FALSE(Format("\x0A"
                        "A^B")
                     .PageBreak());
}

TEST_F(CaretCommandsTest, LookupMatchesNamesWithTheirParenthesisInTableOrder) {
    struct Case {
        const char* text;
        int number;
        std::size_t behind;
    };
    // The parenthesis is part of the match, so "FC(" is not found at the front of "fcc(". The last
    // number is the position just behind it; 0 can stand for no match because a match is never
    // that short.
    const Case cases[] = {
        {"FC(x", CMD_FC, 3}, {"fcc(", CMD_FCC, 4}, {"-Fcc(", CMD_NO_FCC, 5}, {"CRT(1", CMD_CRT, 4},
        {"FC", 0, 0},        {"FCX(", 0, 0},       {"BCC(", CMD_BCC, 4},     {"", 0, 0}};
    for (const Case& c : cases) {
        int number = 0;
        const auto behind = CLineFormatter::LookupCaretCommand(c.text, number);
        EXPECT_EQ(behind.value_or(0), c.behind) << c.text;
        EXPECT_EQ(behind ? number : 0, c.number) << c.text;
    }
    int used = 0;
    // A pair gives its first byte without the top bit, 0xC1 to 0x41, and uses two bytes. A lone
    // 0xC1 is returned as it is, and at the end of the text nothing is used.
    EXPECT_EQ(CLineFormatter::ReadArgByte("\xC1\x29", 0, used), 'A');
    EXPECT_EQ(used, 2);
    EXPECT_EQ(CLineFormatter::ReadArgByte("\xC1", 0, used), 0xC1);
    EXPECT_EQ(used, 1);
    EXPECT_EQ(CLineFormatter::ReadArgByte("", 0, used), 0);
    EXPECT_EQ(used, 0);
}

}  // namespace
