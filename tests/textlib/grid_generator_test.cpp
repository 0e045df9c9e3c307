#include "textlib/grid_generator.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "tests/textlib/gbk_fixture.h"

namespace {

using namespace std::string_literals;

// Expected bytes written readably: "<92 8A>" is a code character given in catalogue order (lead first) and
// stored in text order; everything else is UTF-8 text converted to GBK.
std::string E(std::string_view spec) {
    std::string out;
    while (!spec.empty()) {
        if (spec[0] == '<') {
            const unsigned lead = std::stoul(std::string(spec.substr(1, 2)), nullptr, 16);
            const unsigned parameter = std::stoul(std::string(spec.substr(4, 2)), nullptr, 16);
            out += static_cast<char>(parameter);
            out += static_cast<char>(lead - 0x60);
            spec.remove_prefix(7);
            continue;
        }
        const std::size_t next = std::min(spec.find('<'), spec.size());
        out += Gbk(spec.substr(0, next));
        spec.remove_prefix(next);
    }
    return out;
}

// Readable form of a built line, for failure messages: text-order codes shown as "<lead param>".
std::string Show(const std::string& bytes) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const unsigned char c = bytes[i];
        if (c >= 0x80 && i + 1 < bytes.size() && static_cast<unsigned char>(bytes[i + 1]) >= 0x21 &&
            static_cast<unsigned char>(bytes[i + 1]) <= 0x3F) {
            const unsigned char lead = static_cast<unsigned char>(bytes[i + 1]) + 0x60;
            out += "<";
            out += digits[lead >> 4];
            out += digits[lead & 15];
            out += ' ';
            out += digits[c >> 4];
            out += digits[c & 15];
            out += ">";
            ++i;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

#define EXPECT_LINE(actual, expected) EXPECT_EQ(Show(actual), Show(expected))

GridSpec Grid(int cols) {
    GridSpec spec;
    spec.m_cols = static_cast<std::uint16_t>(cols);
    spec.m_ruleColour = 10;
    spec.m_sideMargins = false;
    spec.m_topBottomMargins = false;
    return spec;
}

TEST(GridRow, FirstRowOfChineseCharacters) {
    GridSpec spec = Grid(3);
    std::string text = Gbk("中文字");
    const GridRow row = spec.BuildRow(text, GridRowType::First);
    EXPECT_LINE(row.topRule, E("<92 8A><99 BF><96 8B><84 AA>┏━┯━┯━┓"));
    EXPECT_LINE(row.squares, E("<99 BB>┃<92 86>中<99 BB>│<92 86>文<99 BB>│<92 86>字<92 8A>┃"));
    EXPECT_LINE(row.bottomRule, E("┠─┴─┴─┨"));
    EXPECT_EQ(spec.m_sizeMemory, "\x92\x8A");
    EXPECT_EQ(spec.m_spacingMemory, "\x99\xBF");
}

TEST(GridRow, EmptyMiddleRowEndsWithTheSquareSize) {
    GridSpec spec = Grid(3);
    std::string text;
    const GridRow row = spec.BuildRow(text, GridRowType::Middle);
    EXPECT_LINE(row.topRule, E("┠─┬─┬─┨"));
    EXPECT_LINE(row.squares, E("┃  │  │  ┃<92 86> <92 8A>"));
    EXPECT_LINE(row.bottomRule, E("┠─┴─┴─┨"));
}

TEST(GridRow, EdgesForSideMarginsCommentColumnAndIndent) {
    struct Case {
        const char* name;
        bool sideMargins;
        bool topBottomMargins;
        int commentWidth;
        int indent;
        GridRowType type;
        std::string top;
        std::string squares;
        std::string bottom;
    } cases[] = {
        {"side margins, first row on the page edge", true, false, 0, 0, GridRowType::First,
         E("<92 8A><99 BF><96 8B><84 AA>┏┯━┯━┯━┯┓"), E("┃│  │  │  │┃<92 86> <92 8A>"), E("┃├─┴─┴─┤┃")},
        {"side margins, middle row", true, false, 0, 0, GridRowType::Middle, E("┃├─┬─┬─┤┃"),
         E("┃│  │  │  │┃<92 86> <92 8A>"), E("┃├─┴─┴─┤┃")},
        {"side margins, last row on the page edge", true, false, 0, 0, GridRowType::Last, E("┃├─┬─┬─┤┃"),
         E("┃│  │  │  │┃<92 86> <92 8A>"), E("┗┷━┷━┷━┷┛")},
        {"side margins inside separate top and bottom edges", true, true, 0, 0, GridRowType::First,
         E("┃┌─┬─┬─┐┃"), E("┃│  │  │  │┃<92 86> <92 8A>"), E("┃├─┴─┴─┤┃")},
        {"side margins, last row inside separate edges", true, true, 0, 0, GridRowType::Last, E("┃├─┬─┬─┤┃"),
         E("┃│  │  │  │┃<92 86> <92 8A>"), E("┃└─┴─┴─┘┃")},
        {"comment column on the top edge", false, false, 2, 0, GridRowType::First,
         E("<92 8A><99 BF><96 8B><84 AA>┏━┯━┯━┯━━┓"), E("┃  │  │  │    ┃<92 86> <92 8A>"), E("┠─┴─┴─┤    ┃")},
        {"comment column on the bottom edge", false, false, 1, 0, GridRowType::Last, E("┠─┬─┬─┤  ┃"),
         E("┃  │  │  │  ┃<92 86> <92 8A>"), E("┗━┷━┷━┷━┛")},
        {"indent", false, false, 0, 2, GridRowType::Middle, E("  ┠─┬─┬─┨"), E("  ┃  │  │  ┃<92 86> <92 8A>"),
         E("  ┠─┴─┴─┨")},
    };
    for (const Case& c : cases) {
        GridSpec spec = Grid(3);
        spec.m_sideMargins = c.sideMargins;
        spec.m_topBottomMargins = c.topBottomMargins;
        spec.m_commentWidth = static_cast<std::uint16_t>(c.commentWidth);
        spec.m_indent = static_cast<std::uint16_t>(c.indent);
        std::string text;
        const GridRow row = spec.BuildRow(text, c.type);
        EXPECT_LINE(row.topRule, c.top) << c.name;
        EXPECT_LINE(row.squares, c.squares) << c.name;
        EXPECT_LINE(row.bottomRule, c.bottom) << c.name;
    }
}

TEST(GridRow, AsciiRunSharesOneStretchOfRule) {
    GridSpec spec = Grid(5);
    std::string text = "hello";
    const GridRow row = spec.BuildRow(text, GridRowType::Middle);
    EXPECT_EQ(text, "hello ");
    // m = 5 gives spacing +4 (99 C3); the run's three squares share five horizontals. The empty squares reset
    // the size memory, so the right edge writes no size code.
    EXPECT_LINE(row.squares, E("<99 C3>┃<92 86><99 BF>hello     │  │  ┃"));
    EXPECT_LINE(row.topRule, E("┠─────┬─┬─┨"));
    EXPECT_LINE(row.bottomRule, E("┠─────┴─┴─┨"));
}

TEST(GridRow, SquaresOfSingleBytesBlankPairsAndCodes) {
    struct Case {
        const char* name;
        std::string text;
        std::string squares;
        std::string top;
    } cases[] = {
        // Two letters: tight spacing in front, the small size and wide spacing inside.
        {"two letters", "ab" + Gbk("中"), E("<99 BB>┃<92 87><99 C3>ab<99 BB>│<92 86>中<92 8A>┃"), E("┠─┬─┨")},
        // A blank then a letter: the blank is moved behind the letter.
        {"blank and letter", " x" + Gbk("中"), E("┃<92 86>x <99 BB>│<92 86>中<92 8A>┃"), E("┠─┬─┨")},
        // A blank pair is an empty square that sets no size.
        {"blank pair", "  " + Gbk("中"), E("┃  <99 BB>│<92 86>中<92 8A>┃"), E("┠─┬─┨")},
        // Code characters stay with the square they stand in and take no square.
        {"codes", E("<91 82>中<91 80>"), E("<99 BB>┃<91 82><92 86>中│<91 80>  ┃"), E("┠─┬─┨")},
        // A lone lead byte at the end is written as a blank square.
        {"lone lead byte", Gbk("中") + "\xB0"s, E("<99 BB>┃<92 86>中<99 BB>│<92 86>  <92 8A>┃"), E("┠─┬─┨")},
        // Text beyond the squares is dropped, but its code characters are kept.
        {"clipped", Gbk("中文") + E("<91 82>字"), E("<99 BB>┃<92 86>中<99 BB>│<92 86>文<92 8A>┃<91 82>"),
         E("┠─┬─┨")},
    };
    for (Case& c : cases) {
        GridSpec spec = Grid(2);
        const GridRow row = spec.BuildRow(c.text, GridRowType::Middle);
        EXPECT_LINE(row.squares, c.squares) << c.name;
        EXPECT_LINE(row.topRule, c.top) << c.name;
        EXPECT_EQ(spec.m_sizeMemory, "\x92\x8A") << c.name;
        EXPECT_EQ(spec.m_spacingMemory, "\x99\xBF") << c.name;
    }
}

// Texts made of the pieces rows are built from: GB2312 characters, letters, blanks and blank runs, code
// characters in text order, box-drawing characters, a lone lead byte at the end, bytes 0x80 and 0xFF.
std::string GeneratedRowText(std::mt19937& random, int units) {
    static const char* const pieces[] = {
        "\xD6\xD0", "\xCE\xC4", "a", "b", "1", " ", "  ", "   ", "\x82\x31", "\x8A\x32", "\x86\x32", "\xBF\x39",
        "\xAA\x24", "\xA1\xAA", "\xA9\xA5", "\x80\x41", "\xFF\xFE", ".",
    };
    std::uniform_int_distribution<int> pick(0, static_cast<int>(std::size(pieces)) - 1);
    std::string text;
    for (int n = 0; n < units; ++n) {
        text += pieces[pick(random)];
    }
    if (random() % 8 == 0) {
        text += "\xB0";
    }
    return text;
}

TEST(GridRow, BuildRowGivesTheRowsOfTheUnitByUnitWalk) {
    std::mt19937 random(20261217);
    const GridRowType types[] = {GridRowType::First, GridRowType::Middle, GridRowType::Last};
    for (int round = 0; round < 3000; ++round) {
        GridSpec fast;
        fast.m_cols = static_cast<std::uint16_t>(1 + random() % 36);
        fast.m_sideMargins = random() % 2 == 0;
        fast.m_topBottomMargins = random() % 2 == 0;
        fast.m_commentWidth = static_cast<std::uint16_t>(random() % 4 == 0 ? random() % 5 : 0);
        fast.m_indent = static_cast<std::uint16_t>(random() % 4 == 0 ? random() % 6 : 0);
        fast.m_ruleColour = static_cast<std::int8_t>(random() % 32);
        if (round % 5 == 0) {
            fast.m_spacingMemory = "\x99\xBB";  // a memory another row left behind
        }
        GridSpec literal = fast;
        // Now and then a text long enough to come near the line limit, where BuildRow walks unit by unit.
        const int units = round % 50 == 0 ? 900 + static_cast<int>(random() % 300) : static_cast<int>(random() % 60);
        std::string text = GeneratedRowText(random, units);
        std::string literalText = text;
        const GridRowType type = types[round % 3];
        const GridRow row = fast.BuildRow(text, type);
        const GridRow expected = literal.BuildRowUnitByUnit(literalText, type);
        ASSERT_EQ(Show(row.topRule), Show(expected.topRule)) << round;
        ASSERT_EQ(Show(row.squares), Show(expected.squares)) << round;
        ASSERT_EQ(Show(row.bottomRule), Show(expected.bottomRule)) << round;
        ASSERT_EQ(text, literalText) << round;
        ASSERT_EQ(fast.m_sizeMemory, literal.m_sizeMemory) << round;
        ASSERT_EQ(fast.m_spacingMemory, literal.m_spacingMemory) << round;
    }
    // A grid wider than the line limit allows, and a memory that holds no code character.
    GridSpec wide = Grid(900);
    GridSpec wideLiteral = wide;
    std::string text = Gbk("中文");
    std::string literalText = text;
    EXPECT_EQ(Show(wide.BuildRow(text, GridRowType::Middle).squares),
              Show(wideLiteral.BuildRowUnitByUnit(literalText, GridRowType::Middle).squares));
    GridSpec odd = Grid(3);
    odd.m_sizeMemory.clear();
    GridSpec oddLiteral = odd;
    EXPECT_EQ(Show(odd.BuildRow(text, GridRowType::Middle).squares),
              Show(oddLiteral.BuildRowUnitByUnit(literalText, GridRowType::Middle).squares));
}

TEST(GridCellHelpers, MeasureAndClassify) {
    struct Measure {
        std::string text;
        int expected;
    } measures[] = {
        {"ab", 2},
        {"a   ", 2},
        {" a", 2},
        {"a b", 3},
        {"  ab", 0},
        {"abc" + Gbk("中"), 3},
        {"a" + E("<91 80>") + "b", 2},
    };
    for (const Measure& m : measures) {
        EXPECT_EQ(MeasureAsciiRun(m.text), m.expected) << Show(m.text);
    }
    struct Classify {
        std::string text;
        int expected;
        std::string after;
    } classifies[] = {
        {"hello", 3, "hello "},
        {"abcd  x", 2, "abcd  x"},
        {"  x", 0, "  x"},
        {" ", -2, "  "},
        {"", -2, ""},
        {Gbk("中"), -1, Gbk("中")},
        {"ab" + Gbk("中"), 1, "ab" + Gbk("中")},
        {"a" + E("<91 80>"), -2, "a" + E("<91 80>")},  // codes between the byte and the end: not counted
    };
    for (Classify& c : classifies) {
        EXPECT_EQ(ClassifyNextCell(c.text), c.expected) << Show(c.after);
        EXPECT_EQ(Show(c.text), Show(c.after));
    }
    EXPECT_EQ(SkipCodes(E("<91 80><92 86>x")), 4u);
}

TEST(GridCellHelpers, CopyCellTextFillsColumns) {
    std::string out;
    EXPECT_EQ(CopyCellText(out, " x" + Gbk("中"), 2, LeadingBlank::MoveToEnd), 2);
    EXPECT_EQ(out, "x ");
    out.clear();
    EXPECT_EQ(CopyCellText(out, "a" + E("<91 80>") + Gbk("中") + "b", 4, LeadingBlank::Keep), 6);
    EXPECT_LINE(out, "a" + E("<91 80>") + "b  ");
}

TEST(GridAttributes, ReadStateThenWriteStateAndResetCodes) {
    GridSpec spec;
    spec.ReadPrintState(E("<96 8C>x<94 8A>") + Gbk("中") + E("<88 FE><88 FE>"));
    std::string state;
    spec.WriteStateCodes(state);
    EXPECT_LINE(state, E("<88 FE><88 FE><96 8C><94 8A>"));
    std::string reset;
    spec.WriteResetCodes(reset);
    EXPECT_LINE(reset, E("<88 FD><94 8D><88 FF><96 8B>"));

    GridSpec hollow;
    hollow.ReadPrintState(E("<94 80>"));
    std::string codes;
    hollow.WriteStateCodes(codes);
    EXPECT_LINE(codes, E("<94 80>"));

    // Every field, set and then cancelled where a cancelling code exists.
    GridSpec all;
    all.m_ruleColour = 10;
    all.ReadPrintState(E("<91 83><95 8A><95 92><96 8A><81 85><94 84><94 8F><84 83>"));
    codes.clear();
    all.WriteStateCodes(codes);
    EXPECT_LINE(codes, E("<94 84><84 83><96 8A><94 8F><95 8A><81 85><95 92><91 83>"));
    codes.clear();
    all.WriteResetCodes(codes);
    EXPECT_LINE(codes, E("<88 FD><94 81><94 85><94 90><95 8F><95 97><91 80><81 8A><96 8B>"));
    all.ReadPrintState(E("<82 90><95 97><94 85><94 90><94 81>") + "\xB0"s);
    EXPECT_EQ(all.m_shadow, 24);
    EXPECT_EQ(all.m_foreground, 0);
    EXPECT_FALSE(all.m_ghost);
    EXPECT_EQ(all.m_italic, 0);
    EXPECT_EQ(all.m_hollow, 0);
}

TEST(GridAppend, TextOrderRepeatAndTheLineLimit) {
    std::string out;
    AppendInTextOrder(out, "\x92\x8A \x99\xBF"s + Gbk("中") + "\x92"s);
    EXPECT_LINE(out, E("<92 8A> <99 BF>中"));
    EXPECT_EQ(RepeatAppend(out, "ab", 0), 0u);
    const std::size_t length = RepeatAppend(out, "ab", 2);
    EXPECT_EQ(length, out.size());
    EXPECT_LINE(out, E("<92 8A> <99 BF>中abab"));

    std::string line(2008, 'x');
    EXPECT_EQ(RepeatAppend(line, Gbk("中"), 3), 2010u);  // only one character fits
    EXPECT_EQ(RepeatAppend(line, Gbk("中"), 1), 0u);
    line.assign(2009, 'x');
    AppendInTextOrder(line, Gbk("中"));
    EXPECT_EQ(line.size(), 2009u);  // the character is not split
}

}  // namespace
