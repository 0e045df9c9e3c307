/*
 * Formats single GBK lines with a fake font engine and checks where each character lands and how
 * wide the line becomes. PunctuationFonts decides the ink of punctuation, the fixture turns a text
 * into a LineRequest and formats it, and Dump writes the result as index:x+width, with flags after
 * a slash or a top offset after a caret where there are some. The state and the request must be
 * set before Format, as the results are read from the formatter it returns.
 */
#include <gtest/gtest.h>

#include <string>

#include "formatter/line_formatter.h"
#include "tests/formatter/formatter_fixture.h"

namespace {

// Fake fonts whose full-width punctuation has its ink in one half: closing marks on the left, opening marks
// on the right, so that their empty halves can be squeezed.
class PunctuationFonts : public FakeFontEngine {
public:
    // The base engine fills the glyph first, because half is taken from the advance it returns.
    // With an advance of 80, half is 40: a closing mark gets ink from 1 to 40, an opening mark
    // from 40 to 79. Characters in neither list keep the ink of the base engine.
    bool GetGlyph(const DeviceFont& font, char32_t ch, const GlyphTransform& t, GlyphFormat format,
                  Glyph& out) override {
        if (!FakeFontEngine::GetGlyph(font, ch, t, format, out)) {
            return false;
        }
        const std::u32string closing = U"\u3002\uFF0C\u300D\u201D";
        const std::u32string opening = U"\u201C\u300C\uFF08";
        const int half = out.metrics.cellIncX / 2;
        if (closing.find(ch) != std::u32string::npos) {
            out.metrics.originX = 1;
            out.metrics.blackBoxX = half - 1;
        } else if (opening.find(ch) != std::u32string::npos) {
            out.metrics.originX = half;
            out.metrics.blackBoxX = half - 1;
        }
        return true;
    }
};

// Each constant is one character of two GBK bytes, so indexes in the dumps rise by two per
// character.
constexpr const char* kHan = "\xB0\xA1";     // a plain Chinese character
constexpr const char* kStop = "\xA1\xA3";    // closing full stop
constexpr const char* kCorner = "\xA1\xB9";  // closing corner bracket
constexpr const char* kQuote = "\xA1\xB0";   // opening double quote

std::string Repeat(const char* unit, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) {
        out += unit;
    }
    return out;
}

class LinePlacementTest : public ::testing::Test {
protected:
    LinePlacementTest() : m_fixture(&m_fonts) {}

    // A line with its kind byte, laid out with the justify width (full width 2000).
    CLineFormatter& Lay(char kind, const std::string& text, std::int32_t justifyWidth,
                        bool paragraphHead = false, std::int32_t carried = 0) {
        m_text = std::string(1, kind) + text;
        // One fixture serves a whole table of lines; the reset keeps the state of an earlier line
        // out of this one.
        m_fixture.m_state = PrintState();
        LineRequest r = m_fixture.Request(m_text);
        r.justifyWidth = justifyWidth;
        r.paragraphHead = paragraphHead;
        r.carriedWidth = carried;
        return m_fixture.Format(r);
    }

    // Must stand before m_fixture: members are built in this order and destroyed in reverse, so
    // the engine outlives the fixture that was given its address.
    PunctuationFonts m_fonts;
    FormatterFixture m_fixture;
    std::string m_text;
};

TEST_F(LinePlacementTest, PunctuationRecordsItsSqueezeAmount) {
    CLineFormatter& f = Lay('\x0D', std::string(kStop) + kQuote + kHan, 2000);
    // charIndex counts characters, not bytes: the quote is 1 though it starts at byte 2. The
    // amount is negative where the right half is empty and positive where the left half is.
    ASSERT_EQ(f.SqueezePoints().size(), 2u);
    EXPECT_EQ(f.SqueezePoints()[0].charIndex, 0);
    EXPECT_EQ(f.SqueezePoints()[0].amount, -26);
    EXPECT_EQ(f.SqueezePoints()[1].charIndex, 1);
    EXPECT_EQ(f.SqueezePoints()[1].amount, 33);
}

// One line with its expected placement. The kind byte 0x0D marks a line to be justified and 0x0A a
// paragraph's last line. The byte 0x01 is no kind byte: it takes index 0 itself, so the text
// behind it starts at 1.
struct PlacementCase {
    const char* what;
    char kind;
    std::string text;
    std::int32_t justifyWidth;
    bool paragraphHead;
    std::int32_t carried;
    const char* dump;
    std::int32_t width;
};

TEST_F(LinePlacementTest, JustifiesAlignsOrLeavesTheLine) {
    const std::string three = Repeat(kHan, 3);
    const std::string four = Repeat(kHan, 4);
    // The first case is 240 wide, or 214 once the end mark loses 26; the 16 missing to 230 go to
    // two gaps, 8 each, giving 88 and 176. Uneven shares are spread along the line: four
    // characters cut from 320 to 300 move by 6, 13 and 20. A width of 150 would take about 57 from
    // each gap, more than half of 80, so nothing moves. With two closing marks the first stays 54
    // wide, and the missing 36 make three gaps of 12.
    const PlacementCase cases[] = {
        {"a closing mark at the end of a long line is squeezed first, then the line expands", '\x0D',
         std::string(kHan) + kHan + kStop, 230, false, 0, "0:0+80 2:88+80 4:176+54/80000000", 230},
        {"squeezed end, then compressed", '\x0D', std::string(kHan) + kHan + kStop, 200, false, 0,
         "0:0+80 2:73+80 4:146+54/80000000", 200},
        {"a short first line stays without a carried width", '\x0D', Repeat(kHan, 2), 500, true, 0,
         "0:0+80 2:80+80", 160},
        {"a short first line justifies to a near carried width", '\x0D', Repeat(kHan, 2), 500, true, 165,
         "0:0+80 2:85+80", 165},
        {"a short first line ignores a carried width far from it", '\x0D', Repeat(kHan, 2), 500, true, 200,
         "0:0+80 2:80+80", 160},
        {"a short last line is not stretched", '\x0A', three, 500, false, 0, "0:0+80 2:80+80 4:160+80", 240},
        {"a short line without kind byte is not stretched", '\x01', three, 500, false, 0,
         "1:0+80 3:80+80 5:160+80", 240},
        {"a soft-return line is stretched", '\x0D', three, 500, false, 0, "0:0+80 2:210+80 4:420+80", 500},
        {"a long soft-return line is compressed", '\x0D', four, 300, false, 0,
         "0:0+80 2:74+80 4:147+80 6:220+80", 300},
        {"compression gives up before a character reaches the middle of the one before", '\x0D', four, 150,
         false, 0, "0:0+80 2:80+80 4:160+80 6:240+80", 320},
        {"a line that fits exactly stays", '\x0D', three, 240, false, 0, "0:0+80 2:80+80 4:160+80", 240},
        {"expansion restores a squeezed half", '\x0D', std::string(kHan) + "\xA3\xAC" + kHan + kHan, 330,
         false, 0, "0:0+80 2:83+80/80000000 4:166+80 6:250+80", 330},
        {"a closing mark before a closing mark keeps its squeeze", '\x0D',
         std::string(kHan) + kStop + kCorner + kHan, 330, false, 0,
         "0:0+80 2:92+54/80000000 4:158+80/80000000 6:250+80", 330},
        {"one character is never justified", '\x0D', kHan, 500, false, 0, "0:0+80", 80},
        {"justification off", '\x0D', Code(0x88, 0xFD) + three, 500, false, 0, "2:0+80 4:80+80 6:160+80",
         240},
    };
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(c.what);
        CLineFormatter& f = Lay(c.kind, c.text, c.justifyWidth, c.paragraphHead, c.carried);
        if (c.dump) {
            EXPECT_EQ(FormatterFixture::Dump(f), c.dump);
        }
        EXPECT_EQ(f.LineWidth(), c.width);
    }
}

TEST_F(LinePlacementTest, ALongLastLineSlightlyOverTheFullWidthCompressesToIt) {
    m_fixture.m_state = PrintState();
    const std::string text = "\x0A" + Repeat(kHan, 25);
    // 25 characters of 80 make 2000. At 5 over a width of 1995 the line is compressed; at 20 over
    // 1980 it keeps its 2000. The justify width of 1000 decides neither result.
    LineRequest r = m_fixture.Request(text);
    r.width = 1995;
    r.justifyWidth = 1000;
    EXPECT_EQ(m_fixture.Format(r).LineWidth(), 1995);
    r.width = 1980;
    EXPECT_EQ(m_fixture.Format(r).LineWidth(), 2000);
}

TEST_F(LinePlacementTest, AStoredLineOfLargeCharactersJustifiesBeyondSixteenBits) {
    m_fixture.m_state = PrintState();
    // 1004 characters of 714 make 716856, far above 65535. The first target is 6 less and the
    // second 4 more, so both compression and expansion are run with numbers of this size.
    const std::string text = "\x0D" + Code(0x93, 0xF5) + Repeat(kHan, 1004);
    LineRequest r = m_fixture.Request(text);
    r.width = 800000;
    r.justifyWidth = 716850;
    CLineFormatter& f = m_fixture.Format(r);
    EXPECT_EQ(f.LineWidth(), 716850);
    EXPECT_EQ(f.Chars().back().x, 716850 - 714);
    r.justifyWidth = 716860;
    EXPECT_EQ(m_fixture.Format(r).LineWidth(), 716860);
}

TEST_F(LinePlacementTest, CentreAndRightAlignment) {
    m_fixture.m_state = PrintState();
    m_fixture.m_state.Set(StateField::Width, 40);
    std::string text = "\x0A " + Repeat(kHan, 2);
    LineRequest r = m_fixture.Request(text);
    r.justifyWidth = 500;
    r.alignment = LineAlignment::Centre;
    CLineFormatter& f = m_fixture.Format(r);
    // 80 units of text behind 20 units of blanks start at 210; the blank fills the room before them.
    EXPECT_EQ(FormatterFixture::Dump(f), "0:0+210/10000000 1:210+40 3:250+40");
    EXPECT_EQ(f.LineWidth(), 290);

    m_fixture.m_state = PrintState();
    // The request is built afresh from this text, and its code sets the line to the right: 500 -
    // 240 = 260. The lone lead byte 0xB0 at the end gives no character.
    text = "\x0A" + Code(0x94, 0x9E) + Repeat(kHan, 3) + "\xB0";
    r = m_fixture.Request(text);
    r.justifyWidth = 500;
    CLineFormatter& right = m_fixture.Format(r);
    EXPECT_EQ(FormatterFixture::Dump(right), "2:260+80 4:340+80 6:420+80");

    m_fixture.m_state = PrintState();
    text = "\x0A" + Code(0x94, 0x9D) + "  " + Repeat(kHan, 2);
    r = m_fixture.Request(text);
    r.justifyWidth = 2000;
    CLineFormatter& centred = m_fixture.Format(r);
    // Visible 160 in 2000: starts at 920; the two blanks share the 920 before it.
    EXPECT_EQ(FormatterFixture::Dump(centred), "2:0+460/10000000 3:460+460/10000000 4:920+80 6:1000+80");
}

TEST_F(LinePlacementTest, FillersFollowTheJustificationTheLineEndsWith) {
    m_fixture.m_state = PrintState();
    // Justification goes off behind the filler: the second pass prints the filler as a blank.
    std::string text =
        "\x0A"
        "A\x7F"
        "B" +
        Code(0x88, 0xFD);
    CLineFormatter& f = m_fixture.Format(text);
    EXPECT_EQ(FormatterFixture::Dump(f), "0:0+42 1:42+40/10000000 2:82+42");
    EXPECT_EQ(f.RunningState().Get(StateField::ParagraphJustify), 0);
    EXPECT_EQ(f.ChangedFields(), CHANGED_PARAGRAPH_JUSTIFY);

    // A centre code behind a filler: the second pass keeps the centring the first pass ended with.
    m_fixture.m_state = PrintState();
    // The literals are split because a hex escape takes every hex digit behind it: with the B
    // joined on, 7FB would be read as one escape.
    text =
        "\x0A"
        "A\x7F"
        "B" +
        Code(0x94, 0x9D);
    CLineFormatter& centred = m_fixture.Format(text);
    // The filler gives no character here, so the line is 84 wide and starts at (2000 - 84) / 2 =
    // 958.
    EXPECT_EQ(FormatterFixture::Dump(centred), "0:958+42 2:1000+42");

    // The second pass writes no second set of records.
    m_fixture.m_state = PrintState();
    text =
        "\x0A"
        "A" +
        Code(0x91, 0x83) +
        "\x7F"
        "B" +
        Code(0x88, 0xFD);
    CLineFormatter& recorded = m_fixture.Format(text);
    // Both passes read the code, so recording in each of them would show two records here.
    EXPECT_EQ(Records(recorded), "1:10/1=3");
}

TEST_F(LinePlacementTest, RaisesBecomeTopOffsets) {
    m_fixture.m_state = PrintState();
    std::string text =
        "\x0A"
        "A" +
        Code(0x98, 0xFF) + "B" + Code(0x98, 0x80) + Code(0x98, 0x80) + "C";
    CLineFormatter& f = m_fixture.Format(text);
    // B is raised by 213, C lowered by 207: the lowest bottom sits on the line's bottom and B's top lies
    // above the line's top.
    EXPECT_EQ(f.LineHeight(), 293);
    // Tops count downwards from the line's top. From A's 6, B goes up 213 to -207 and C down 207
    // to 213, which leaves C 80 units to the bottom at 293.
    EXPECT_EQ(FormatterFixture::Dump(f), "0:0+42^6 3:42+42^-207 8:84+42^213");
}

}  // namespace
