/*
 * Checks how code characters and caret commands in text are classified, named and looked up by
 * name. GetCodeKind reports a kind and a length for a position in a line, GetCodeName writes a
 * display name into a bounded buffer, and CodeFromName goes from a name back to a code. Test data
 * gives codes as lead and parameter in catalogue order, and small helpers turn them into the byte
 * order used in text. Expected values sit in tables, backed by sweeps over ranges of codes.
 */
#include "textlib/code_catalogue.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "tests/textlib/gbk_fixture.h"
#include "textlib/char_class.h"

namespace {

using namespace std::string_literals;

// The text-order bytes of a code given in catalogue order, as the catalogue writes it.
std::string Code(int lead, int parameter) {
    // The parameter comes first and the lead is lowered by 0x60, so lead 0x94 with parameter 0xA3
    // is stored as A3 34. Leads 0x81 to 0x9F thus become 0x21 to 0x3F, below 0x40 where the second
    // bytes of GBK characters begin.
    return {static_cast<char>(parameter), static_cast<char>(lead - 0x60)};
}

// A text written as half-width pairs, the form in which the code picker inserts caret commands.
std::string HalfWidth(std::string_view ascii) {
    std::string out;
    for (char c : ascii) {
        // Setting the high bit turns ^ (0x5E) into 0xDE. Each character grows to two bytes, which
        // is why the lengths expected for such commands are doubled.
        out += static_cast<char>(c | 0x80);
        out += static_cast<char>(CODE_HALF_WIDTH);
    }
    return out;
}

std::string NameOf(int lead, int parameter) {
    // The extra byte is for the closing NUL, which the check below expects exactly at the returned
    // length.
    std::array<char, kCodeNameMax + 1> buffer{};
    const std::string code = Code(lead, parameter);
    const int length = GetCodeName(buffer, code[0], code[1]);
    EXPECT_EQ(buffer[static_cast<std::size_t>(length)], '\0');
    return std::string(buffer.data(), static_cast<std::size_t>(length));
}

// Entry 0 holds a warning text and entry 44 is empty, so real kinds start at 1 and a kind's number
// is its index. Each name begins with that number, and every range and prefix repeats it.
TEST(CodeCatalogue, TableShape) {
    EXPECT_EQ(theCodeCatalogue[0].name,
              "\t\t#Warning:ZOLT98" + Gbk("专用文本,请勿随意修改!") + " Don't Modify.");
    EXPECT_TRUE(theCodeCatalogue[44].name.empty());
    EXPECT_TRUE(theCodeCatalogue[44].ranges.empty());
    EXPECT_TRUE(theCodeCatalogue[44].prefixes.empty());
    for (int k = 1; k <= kCodeKindCount; ++k) {
        const CodeKind& kind = theCodeCatalogue[k];
        // Four characters such as "07: " plus the NUL fill the array exactly.
        char number[5];
        std::snprintf(number, sizeof number, "%02d: ", k);
        EXPECT_EQ(kind.name.substr(0, 4), number);
        // A kind with neither ranges nor prefixes could never be recognised.
        EXPECT_FALSE(kind.ranges.empty() && kind.prefixes.empty()) << k;
        for (const CodeRange& range : kind.ranges) {
            EXPECT_EQ(range.kind, k);
            EXPECT_TRUE(range.lead >= 0x81 && range.lead <= 0x9F && range.lowest <= range.highest);
        }
        for (const CodePrefix& prefix : kind.prefixes) {
            EXPECT_EQ(prefix.kind, k);
            EXPECT_EQ(prefix.text[0], '^');
        }
    }
    EXPECT_EQ(theCodeCatalogue[1].name, "01: " + Gbk("中文字体命令"));
    EXPECT_EQ(theCodeCatalogue[42].name, "42: ASCII" + Gbk("命令"));
    // Stops the test here if the count differs, because the next line indexes into the list.
    ASSERT_EQ(theCodeCatalogue[37].prefixes.size(), 2u);
    EXPECT_EQ(theCodeCatalogue[37].prefixes[0].text, "^@_BEGIN");
    EXPECT_EQ(theCodeCatalogue[18].prefixes[0].text, "^\\(");
}

// One lead can be split among several kinds by its parameter: under 0x96, 0x80 is kind 3, 0x8C is
// kind 2 and 0x95 belongs to none. Kind 0 still means a code character and still has length 2.
TEST(CodeCatalogue, KindsOfCodeCharacters) {
    struct Case {
        int lead, parameter, kind;
    } cases[] = {
        {0x91, 0xB3, 1},  {0x96, 0x8C, 2},  {0x96, 0x80, 3},  {0x96, 0x95, 0},  {0x92, 0x85, 4},
        {0x92, 0x9F, 4},  {0x82, 0xE0, 4},  {0x9F, 0xFF, 4},  {0x88, 0x80, 5},  {0x9B, 0x80, 5},
        {0x99, 0x80, 6},  {0x98, 0xFF, 7},  {0x97, 0x80, 8},  {0x81, 0xA0, 9},  {0x95, 0x87, 9},
        {0x81, 0x85, 10}, {0x94, 0x84, 10}, {0x81, 0xC5, 11}, {0x82, 0xA0, 11}, {0x94, 0x91, 12},
        {0x95, 0x88, 13}, {0x84, 0xBF, 14}, {0x84, 0x80, 20}, {0x94, 0x8A, 21}, {0x94, 0x9B, 22},
        {0x94, 0x8E, 23}, {0x94, 0x86, 24}, {0x94, 0xA0, 25}, {0x94, 0xA3, 26}, {0x94, 0x9D, 27},
        {0x94, 0x82, 28}, {0x88, 0xFE, 29}, {0x88, 0xFC, 30}, {0x94, 0x9E, 43}, {0x94, 0x9F, 0},
        {0x94, 0xA4, 0},  {0x88, 0xC0, 0},  {0x8A, 0x80, 0},  {0x89, 0xC1, 0},  // half-width 'A'
    };
    for (const Case& c : cases) {
        const std::string line = "x" + Code(c.lead, c.parameter) + "y";
        // No call returns -9, so a length that was not written shows up as a mismatch.
        int length = -9;
        EXPECT_EQ(GetCodeKind(line, 1, length), c.kind) << std::hex << c.lead << " " << c.parameter;
        EXPECT_EQ(length, 2);
    }
}

// Adding 128 to the kind marks a caret command, so ^#FTS(12) is 4 + 128 = 132. Commands with
// parentheses run to the matching closing one, others to their end mark, to the end of the line,
// or for a fixed two characters. A caret that starts no command gives -1 with length 1, and so
// does a command whose closing part is missing.
TEST(CodeCatalogue, KindsOfCaretCommands) {
    struct Case {
        std::string text;
        int kind;
        int length;
    } cases[] = {
        {"^#FTS(12)x", 4 + 128, 9},
        {"^#BC(1)", 9 + 128, 7},
        {"^#BCC(1,(0,0,0))", 9 + 128, 16},
        {"^#-BC()", 9 + 128, 7},
        {"^#FC((255,0,0))z", 10 + 128, 15},  // nested parentheses; kind 10 wins over 11
        {"^#FCC(2)", 11 + 128, 8},
        {"^#fs(1,3)ab", 13 + 128, 9},  // prefixes match without regard to case
        {"^#fs(1, 3)", -1, 1},         // the blank stops the command before its parenthesis
        {"^#FS((1,3)", -1, 1},         // never closed
        {"^#TC(3)", 14 + 128, 7},
        {"^&(a.bmp)", 15 + 128, 9},
        {"^#PF(1)", 16 + 128, 7},
        {"^*(1,2)", 17 + 128, 7},
        {"^#cc(1)", 17 + 128, 7},
        {"^\\(1,2)", 18 + 128, 7},
        {"^#LN(1,2)", 18 + 128, 9},
        {"^#CRT(1)", 19 + 128, 8},
        {"^#FO(1)", 20 + 128, 7},
        {"^^", 31 + 128, 2},
        {"^^abc", 31 + 128, 2},
        {"^@%<abc", 32 + 128, 7},  // runs to the end of the line
        {"^@%>x y", 33 + 128, 7},
        {"^@%a b", 34 + 128, 6},
        {"^@$ foot", 35 + 128, 8},
        {"^@<1>", 36 + 128, 5},
        {"^@>", 36 + 128, 3},
        {"^@_BEGIN", 37 + 128, 2},  // marker commands are their first two characters
        {"^@_END", 37 + 128, 2},
        {"^@_=A1+B1", 38 + 128, 2},
        {"^@Zzab", 39 + 128, 6},
        {"^@zZ", 39 + 128, 4},
        {"^@x", 40 + 128, 2},
        {"^@", 40 + 128, 2},
        {"^$ab$^cd", 41 + 128, 6},
        {"^$^", 41 + 128, 3},  // the shortest direct command
        {"^$$^", 41 + 128, 4},
        {"^$ab", -1, 1},
        {"^(1B)", 42 + 128, 5},
        {"^ x", -1, 1},
        {"^", -1, 1},
        {"^zz", -1, 1},
        {"^@%<ab\0cd"s, 32 + 128, 6},  // the line ends at its NUL
    };
    for (const Case& c : cases) {
        int length = -9;
        EXPECT_EQ(GetCodeKind(c.text, 0, length), c.kind) << c.text;
        EXPECT_EQ(length, c.length) << c.text;
    }
}

// Lengths are in bytes, so the nine characters of ^#FS(1,3) take 18 in half-width form, and 10
// when only the caret is half-width. Plain text gives -2 with the size of the character at the
// position, one byte or two, and 0 at the end of the line, where a loop advancing by the length
// would stand still.
TEST(CodeCatalogue, HalfWidthCaretsAndPlainText) {
    struct Case {
        std::string line;
        std::size_t position;
        int kind;
        int length;
    } cases[] = {
        {HalfWidth("^#FS(1,3)") + "x", 0, 13 + 128, 18},
        {HalfWidth("^") + "#FS(1,3)", 0, 13 + 128, 10},
        {HalfWidth("^@_BEGIN"), 0, 37 + 128, 4},
        {HalfWidth("^"), 0, -1, 2},
        {HalfWidth("^") + " ", 0, -1, 2},
        {HalfWidth("A"), 0, 0, 2},
        {"ab^^", 2, 31 + 128, 2},
        {"a", 0, -2, 1},
        {Gbk("中"), 0, -2, 2},
        {"\xA9\xA5", 0, -2, 2},
        {"a\xB5", 1, -2, 1},  // a lone lead byte at the end
        {"ab", 2, -2, 0},
    };
    for (const Case& c : cases) {
        int length = -9;
        // The lines contain bytes that are not valid text, so the message prints them escaped.
        EXPECT_EQ(GetCodeKind(c.line, c.position, length), c.kind) << testing::PrintToString(c.line);
        EXPECT_EQ(length, c.length) << testing::PrintToString(c.line);
    }
}

// Many names are computed from the parameter. Under 0x91, 0xB3 is 51 above 0x80 and gives number
// 52; under 0x88, 0x80 gives -1 and 0xBF gives -64. Under 0x89 the name is the parameter without
// its high bit, so 0xC1 is A, while 0x80 and 0xFF have no name. An empty name means that nothing
// is assigned to the pair.
TEST(CodeCatalogue, DisplayNames) {
    struct Case {
        int lead, parameter;
        std::string name;
    } cases[] = {
        {0x92, 0x8F, Gbk("标小7")},
        {0x92, 0xD3, Gbk("加宽小1")},
        {0x93, 0xF6, Gbk("特480")},
        {0x9F, 0xFF, Gbk("统3/1*512")},
        {0x88, 0x80, Gbk("行距-1")},
        {0x98, 0x80, Gbk("字升-63")},
        {0x91, 0xB3, Gbk("字体52")},
        {0x81, 0xF5, ""},
        {0x81, 0x80, Gbk("黑色字")},
        {0x81, 0x9F, Gbk("深灰字")},
        {0x81, 0xBF, Gbk("取消字底色")},
        {0x81, 0xC0, Gbk("金字招牌")},
        {0x82, 0xC5, Gbk("水波荡漾")},
        {0x82, 0xE0, Gbk("标14mm")},
        {0x83, 0x8F, Gbk("长100mm")},
        {0x84, 0xBE, Gbk("芙红表格")},
        {0x84, 0x9F, Gbk("取消增强空心")},
        {0x88, 0xBF, Gbk("行距-64")},
        {0x88, 0xFC, Gbk("段齐")},
        {0x88, 0xFF, Gbk("取消加重")},
        {0x88, 0xC0, ""},
        {0x89, 0xC1, "A"},
        {0x89, 0x9B, "\x1B"},
        {0x89, 0x80, ""},
        {0x89, 0xFF, ""},
        {0x91, 0x80, Gbk("宋")},
        {0x91, 0x87, Gbk("魏")},
        {0x91, 0x88, Gbk("细园")},
        {0x91, 0x99, Gbk("粗园")},
        {0x91, 0x9A, Gbk("字体27")},
        {0x92, 0x80, Gbk("标0")},
        {0x92, 0xAF, Gbk("扁小7")},
        {0x92, 0xB0, Gbk("自0")},
        {0x92, 0xB8, ""},
        {0x92, 0xC0, Gbk("加长0")},
        {0x92, 0xE0, ""},
        {0x93, 0x80, Gbk("特8")},
        {0x93, 0xF7, ""},
        {0x94, 0x80, Gbk("空心")},
        {0x94, 0x87, Gbk("标结")},
        {0x94, 0x9F, ""},
        {0x94, 0xA3, Gbk("取消表格过页")},
        {0x95, 0x80, Gbk("网点背景")},
        {0x95, 0x88, Gbk("阴影1")},
        {0x95, 0x8F, Gbk("取消阴影")},
        {0x95, 0x91, Gbk("竖线前景")},
        {0x95, 0x98, ""},
        {0x96, 0x80, Gbk("变西体0")},
        {0x96, 0x8A, Gbk("标准西体")},
        {0x96, 0x8B, Gbk("定西体A")},
        {0x96, 0x94, Gbk("定西体J")},
        {0x96, 0x98, Gbk("西体符号4")},
        {0x96, 0x99, ""},
        {0x97, 0x85, Gbk("字退5")},
        {0x99, 0xC0, Gbk("字距1")},
        {0x9B, 0x80, Gbk("行距0")},
        {0x9C, 0x80, Gbk("统1/3*8")},
        {0x9D, 0x89, Gbk("统1/2*144")},
        {0x85, 0x80, ""},
        {0x9A, 0x80, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NameOf(c.lead, c.parameter), c.name) << std::hex << c.lead << " " << c.parameter;
    }
    // Covers all 31 * 128 = 3968 pairs, assigned or not. NameOf also checks the closing NUL for
    // each of them.
    for (int lead = 0x81; lead <= 0x9F; ++lead) {
        for (int parameter = 0x80; parameter <= 0xFF; ++parameter) {
            ASSERT_LE(NameOf(lead, parameter).size(), static_cast<std::size_t>(kCodeNameMax));
        }
    }
}

TEST(CodeCatalogue, DisplayNameBuffersAreBoundedAndTerminated) {
    const std::string code = Code(0x94, 0xA3);  // a 12-byte name
    std::array<char, 12> twelve;
    // The filler makes sure that a NUL found later was written by the call and was not there
    // before.
    twelve.fill('#');
    // Twelve bytes leave eleven for text, and as a two-byte character is never split, five
    // characters or 10 bytes remain. The four-byte buffer likewise keeps one character, and a
    // one-byte buffer gets only the NUL.
    EXPECT_EQ(GetCodeName(twelve, code[0], code[1]), 10);  // one character less, room for the NUL
    EXPECT_EQ(std::string(twelve.data()), Gbk("取消表格过"));
    std::array<char, 4> four;
    EXPECT_EQ(GetCodeName(four, code[0], code[1]), 2);
    EXPECT_EQ(std::string(four.data()), Gbk("取"));
    std::array<char, 1> one{'#'};
    EXPECT_EQ(GetCodeName(one, code[0], code[1]), 0);
    EXPECT_EQ(one[0], '\0');
    // An empty buffer has no room even for the NUL, so the call must return 0 without writing.
    EXPECT_EQ(GetCodeName(std::span<char>(), code[0], code[1]), 0);

    // Pairs that are no code character name themselves.
    std::array<char, 13> buffer;
    // A plain first byte stands alone and the second is ignored, while D6 D0 is one Chinese
    // character and keeps both bytes. 0x80 starts no GBK character, so it gives an empty name.
    EXPECT_EQ(GetCodeName(buffer, 'a', 'b'), 1);
    EXPECT_EQ(std::string(buffer.data()), "a");
    EXPECT_EQ(GetCodeName(buffer, 0xD6, 0xD0), 2);
    EXPECT_EQ(GetCodeName(buffer, 0x80, 0x41), 0);
}

TEST(CodeCatalogue, NamedCodeRows) {
    auto row = [](int lead, int parameter) {
        // Rows lie in blocks of 128 per lead, so 82 E0 is row 128 + 96 = 224. Codes without a name
        // keep an empty row, as 81 D3 does; removing one would shift all rows after it.
        return theNamedCodes[(lead - 0x81) * 128 + (parameter - 0x80)];
    };
    struct Case {
        int lead, parameter;
        std::string name;
        // The command is stored without its leading ^# and in either case, which works because
        // prefixes are matched without regard to case.
        std::string command;
    } cases[] = {
        {0x81, 0x80, Gbk("黑色字"), "fc((0,0,0))"},
        {0x81, 0x91, Gbk("藏蓝字"), "fc((88,48,224))"},
        {0x81, 0xBE, Gbk("芙红底"), "bc((255,128,192))"},
        {0x81, 0xBF, Gbk("取消字底色"), "-bc()"},
        {0x81, 0xD2, Gbk("桃花丛中"), "FCC(1,(255,224,255),(255,136,255),(0,255,0))"},
        {0x81, 0xD3, "", ""},
        {0x81, 0xDF, Gbk("取消前景渐变"), "-fcc()"},
        {0x81, 0xF1, Gbk("遍地黄花"), "BCC(1,(0,255,255),(255,255,0),(0,255,0))"},
        {0x82, 0x83, Gbk("右下阴影"), "FS(4,3)"},
        {0x82, 0x9F, Gbk("取消阴影"), "-fs()"},
        {0x82, 0xA4, Gbk("碧叶连天"), "FP(10,009)"},
        {0x82, 0xC7, Gbk("碧叶连天"), "BP(10,009)"},
        {0x82, 0xE0, Gbk("标14mm"), "fts(14)"},
        {0x82, 0xEF, Gbk("标100mm"), "fts(100)"},
        {0x83, 0x80, Gbk("长14mm"), "fts(11,14)"},
        {0x83, 0xA0, Gbk("扁14mm"), "fts(18,14)"},
        {0x83, 0xCF, Gbk("加长100mm"), "fts(67,100)"},
        {0x83, 0xE4, Gbk("加宽23mm"), "fts(35,23)"},
        {0x83, 0xF0, "", ""},
        {0x84, 0x9E, Gbk("芙红空心"), "fo((255,128,192))"},
        {0x84, 0x9F, Gbk("取消增强空心"), "-fo()"},
        {0x84, 0xA0, Gbk("黑色表格"), "tc((0,0,0))"},
        {0x84, 0xBF, Gbk("取消表格颜色"), "-tc()"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(row(c.lead, c.parameter).name, c.name) << std::hex << c.lead << " " << c.parameter;
        EXPECT_EQ(row(c.lead, c.parameter).command, c.command) << std::hex << c.lead << " " << c.parameter;
    }
    // Palette entries line up with the text colours: 31 is 0x9F - 0x80, and 81 9F is named 深灰字.
    EXPECT_EQ(thePalette[31].name, Gbk("深灰"));
}

TEST(CodeCatalogue, CodeFromName) {
    auto value = [](int lead, int parameter) {
        // The parameter is the low byte and the lowered lead the high byte, so 82 C5 becomes
        // 0x22C5. The value 0 is left to mean that no code has the name.
        return static_cast<std::uint16_t>(parameter | (lead - 0x60) << 8);
    };
    EXPECT_EQ(CodeFromName(Gbk("水波荡漾")), value(0x82, 0xC5));  // the background picture, not 82 A0
    // Names are not unique, so these two lines fix which code wins. 标结 is also the display name of
    // 94 87, yet the lookup must return 94 89.
    EXPECT_EQ(CodeFromName(Gbk("标结")), value(0x94, 0x89));
    EXPECT_EQ(CodeFromName(Gbk("定西体a")), value(0x96, 0x8B));  // letters without regard to case
    EXPECT_EQ(CodeFromName(Gbk("统3/1*512")), value(0x9F, 0xFF));
    EXPECT_EQ(CodeFromName(Gbk("行距-1")), value(0x88, 0x80));
    EXPECT_EQ(CodeFromName(Gbk("行距")), 0);
    EXPECT_EQ(CodeFromName("\xB1"), 0);
    EXPECT_EQ(CodeFromName(std::string(17, '\xB1')), 0);
    EXPECT_EQ(CodeFromName("A" + Gbk("中")), 0);
    EXPECT_EQ(CodeFromName("A"), 0);  // half-width names begin below 0x80

    // Every name found leads back to a code with that name.
    for (int lead = 0x81; lead <= 0x9F; lead += 3) {
        for (int parameter = 0x80; parameter <= 0xFF; parameter += 29) {
            const std::string name = NameOf(lead, parameter);
            // Skips unassigned pairs and names that start with a plain byte, since CodeFromName
            // finds neither.
            if (name.size() < 2 || static_cast<unsigned char>(name[0]) < 0x80) {
                continue;
            }
            const std::uint16_t found = CodeFromName(name);
            ASSERT_NE(found, 0) << std::hex << lead << " " << parameter;
            std::array<char, 13> buffer{};
            const int length = GetCodeName(buffer, found & 0xFF, found >> 8);
            // Compares names and not codes, because a name shared by several codes may lead back
            // to a different one than it was taken from.
            EXPECT_EQ(std::string(buffer.data(), length), name);
        }
    }
}

}  // namespace
