// Drawing parsed lines on the recording device: bands, plain runs and their advances, single characters,
// box-drawing rules, hidden arms and the continuation bar, the clip, and fills whose pictures are missing.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "formatter/line_formatter.h"
#include "formatter/picture.h"
#include "formatter_fixture.h"
#include "platform/api/gbk_codec.h"
#include "platform/api/measuring_surface.h"
#include "platform/api/render_mode.h"
#include "platform/testing/recording_device.h"

namespace {

// The document side of drawing: a page colour, a table role for every line, print flags and no pictures.
class FakeLineDocument : public LineDocument {
public:
    ColorRef GetPageColor() const override { return m_pageColour; }
    int GetTableRowSpan(int, bool below, int& first, int& last) const override {
        m_askedBelow = below;
        first = m_first;
        last = m_last;
        return m_span;
    }
    int ColumnToCharIndex(const CLineFormatter& formatter, int column) const override {
        const auto& chars = formatter.Chars();
        for (std::size_t i = 0; i < chars.size(); ++i) {
            if (chars[i].offset >= column) {
                return static_cast<int>(i);
            }
        }
        return static_cast<int>(chars.size());
    }
    std::uint32_t GetPrintFlags() const override { return m_flags; }
    const CPic* FindLinePicture(std::string_view name) const override {
        m_askedPictures.emplace_back(name);
        return nullptr;
    }

    ColorRef m_pageColour = MakeRgb(255, 255, 255);
    int m_span = 0;
    int m_first = 0;
    int m_last = 0;
    std::uint32_t m_flags = 0;
    mutable bool m_askedBelow = false;
    mutable std::vector<std::string> m_askedPictures;
};

// The records of a dump that start with the word.
std::string Only(const std::string& dump, std::string_view word) {
    std::string out;
    std::size_t pos = 0;
    while (pos < dump.size()) {
        std::size_t end = dump.find('\n', pos);
        if (end == std::string::npos) {
            end = dump.size();
        }
        const std::string_view line(dump.data() + pos, end - pos);
        if (line.starts_with(word)) {
            out.append(line);
            out += '\n';
        }
        pos = end + 1;
    }
    return out;
}

constexpr std::string_view kLatin = "Liberation Serif";
constexpr std::string_view kSong = "AR PL UMing CN";
constexpr std::string_view kMono = "WenQuanYi Zen Hei";

// One text record of the dump: GBK text at (x, 126), the baseline of a line whose top is 100.
std::string Txt(int x, std::string_view gbk, std::string_view at, std::string_view face = kLatin,
                int width = 0, std::string_view colour = "#000000") {
    return "text (" + std::to_string(x) + ",126) \"" + GbkToUtf8(gbk) + "\" at " + std::string(at) +
           " font \"" + std::string(face) + "\" h=33 w=" + std::to_string(width) +
           " esc=0 color=" + std::string(colour) + "\n";
}
std::string Song(int x, std::string_view gbk, std::string_view at, int width = 16) {
    return Txt(x, gbk, at, kSong, width);
}

// 254 dpi: one 0.1 mm unit is one device pixel, so the dump reads in page units.
class LineDrawingTest : public ::testing::Test {
protected:
    LineDrawingTest()
        : m_device(254, Size{2100, 600}), m_measuring(std::make_unique<MeasuringSurface>(m_device.Fonts())) {
        SetMetricMapping(&m_device.DC());
        SetMetricMapping(&m_measuring);
        m_formatter = std::make_unique<CLineFormatter>(m_device.DC(), m_measuring);
    }
    ~LineDrawingTest() override { theRenderMode = RENDER_WINDOW; }

    // Parses the line (no kind byte), draws it at (0, 100) over the whole width and gives the dump.
    std::string Draw(std::string_view text, int type = 0, const LineDocument* doc = nullptr, int clipLeft = 0,
                     int clipWidth = 2000, int x = 0) {
        LineRequest r;
        r.line = 0;
        r.text = text;
        r.width = 4000;
        r.state = &m_state;
        m_formatter->SetLine(r, 1);
        m_device.Clear();
        m_formatter->DrawLine(clipLeft, clipWidth, 100, x, type, doc);
        return m_device.Dump();
    }

    RecordingDevice m_device;
    DeviceContext m_measuring;
    std::unique_ptr<CLineFormatter> m_formatter;
    PrintState m_state;
};

TEST_F(LineDrawingTest, PlainCharactersGoOutInRunsWithCarriedAdvances) {
    const struct {
        std::string line;
        std::string texts;
    } cases[] = {
        // One run of single bytes, blanks included; advances of 42/600 inch rounded with the fraction
        // carried.
        {"AB C", Txt(0, "AB C", "0,18,36,52")},
        // Single and double bytes make separate runs; the double bytes carry their fraction too.
        {"AB\xD6\xD0\xCE\xC4\xD6\xD0\xCE\xC4",
         Txt(0, "AB", "0,18") + Song(35, "\xD6\xD0\xCE\xC4\xD6\xD0\xCE\xC4", "0,34,68,102")},
        // A code between characters ends the run; bold characters go one by one, twice a pixel apart.
        {"A" + Code(0x88, 0xFE) + "BC",
         Txt(0, "A", "0") + Txt(17, "B", "0") + Txt(18, "B", "0") + Txt(35, "C", "0") + Txt(36, "C", "0")},
        // A filler ends a run; the line's last character is drawn alone.
        {"AB\x7F"
         "C",
         Txt(0, "AB", "0,18") + Txt(35, "C", "0")},
        // A dollar in fixed-width font 12 is the yen sign through the Chinese face, a quarter of the width.
        {Code(0x96, 0x8C) + "1$2",
         Txt(0, "1", "0", kMono, 16) + Song(16, "\xA3\xA4", "0", 8) + Txt(33, "2", "0", kMono, 16)},
        // Punctuation joins a run in Chinese font 0 and stands alone in another font.
        {"\xD6\xD0\xA3\xAC\xCE\xC4", Song(0, "\xD6\xD0\xA3\xAC\xCE\xC4", "0,34,68")},
        {Code(0x91, 0x81) + "\xD6\xD0\xA3\xAC\xCE\xC4",
         Song(0, "\xD6\xD0", "0") + Song(33, "\xA3\xAC", "0") + Song(67, "\xCE\xC4", "0")},
        // A box character ends a run of double bytes.
        {"\xD6\xD0\xCE\xC4\xA9\xA6\xD6\xD0",
         Song(0, "\xD6\xD0\xCE\xC4", "0,34") + Song(101, "\xD6\xD0", "0")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(Only(Draw(c.line), "text"), c.texts);
    }
}

TEST_F(LineDrawingTest, ARunTakesAtMost803Characters) {
    const std::string texts = Only(Draw(std::string(900, 'a'), 0, nullptr, 0, 20000), "text");
    ASSERT_EQ(std::count(texts.begin(), texts.end(), '\n'), 2);
    EXPECT_TRUE(texts.starts_with("text (0,126) \"" + std::string(803, 'a') + "\""));
    // The second run starts where the 804th character stands: 803 x 42/600 inch.
    EXPECT_NE(texts.find("\ntext (" + std::to_string(Inch600ToTenthMM(803 * 42)) + ",126) \"" +
                         std::string(97, 'a') + "\""),
              std::string::npos);
}

TEST_F(LineDrawingTest, ThreeDashesDrawAsOneLine) {
    const std::string dash = "\xA1\xAA";
    // Each dash after the first fills the gap from the middle of the one before.
    EXPECT_EQ(Only(Draw(dash + dash + dash), "text"), Song(0, dash, "0") + Song(33, dash, "0") +
                                                          Song(16, dash, "0") + Song(67, dash, "0") +
                                                          Song(50, dash, "0"));
    // A blank between dashes breaks the line.
    EXPECT_EQ(Only(Draw(dash + " " + dash), "text"), Song(0, dash, "0") + Song(50, dash, "0"));
}

TEST_F(LineDrawingTest, BlackBandTurnsBlackTextWhiteOnly) {
    EXPECT_EQ(Draw(Code(0x95, 0x86) + "A\xD6\xD0" + "^#FC((255,0,0))B\xD6\xD0"),
              "clip (0,95)-(2000,147)\n"
              "patblt (0,100)-(103,133) PATCOPY solid #000000\n" +
                  Txt(0, "A", "0", kLatin, 0, "#FFFFFF") + Txt(17, "\xD6\xD0", "0", kSong, 16, "#FFFFFF") +
                  Txt(51, "B", "0", kLatin, 0, "#FF0000") + Txt(69, "\xD6\xD0", "0", kSong, 16, "#FF0000"));
}

TEST_F(LineDrawingTest, UnderlinesInDevicePixels) {
    // Style 1 one row and style 2 two rows just above the band's bottom (133), style 6 a zig-zag clipped
    // to its band.
    EXPECT_EQ(Only(Draw(Code(0x94, 0x93) + "AB" + Code(0x94, 0x94) + "CD" + Code(0x94, 0x98) + "EF" +
                        Code(0x94, 0x9A) + "G"),
                   "path"),
              "path M(0,132) L(35,132) pen=solid/1/#000000\n"
              "path M(35,132) L(71,132) pen=solid/1/#000000\n"
              "path M(35,131) L(71,131) pen=solid/1/#000000\n"
              "path M(71,133) L(75,129) pen=solid/1/#000000\n"
              "path M(75,130) L(79,134) pen=solid/1/#000000\n"
              "path M(79,133) L(83,129) pen=solid/1/#000000\n"
              "path M(83,130) L(87,134) pen=solid/1/#000000\n"
              "path M(87,133) L(91,129) pen=solid/1/#000000\n"
              "path M(91,130) L(95,134) pen=solid/1/#000000\n"
              "path M(95,133) L(99,129) pen=solid/1/#000000\n"
              "path M(99,130) L(103,134) pen=solid/1/#000000\n"
              "path M(103,133) L(107,129) pen=solid/1/#000000\n"
              "path M(107,130) L(111,134) pen=solid/1/#000000\n");
}

TEST_F(LineDrawingTest, BoxCharactersAreRuleBars) {
    // The cell is 0-35 by 100-144 (two pixels wider and lower than its box), the centre at (16, 116); light
    // bars are 2 pixels, heavy ones 4 about the centre.
    const struct {
        std::string line;
        std::string bars;
    } cases[] = {
        {"\xA9\xE0",
         "patblt (16,100)-(18,144) PATCOPY solid #000000\n"
         "patblt (0,116)-(35,118) PATCOPY solid #000000\n"},
        {"\xA9\xEF",
         "patblt (14,100)-(18,144) PATCOPY solid #000000\n"
         "patblt (0,114)-(35,118) PATCOPY solid #000000\n"},
        {"\xA9\xC0",
         "patblt (16,100)-(18,144) PATCOPY solid #000000\n"
         "patblt (16,116)-(35,118) PATCOPY solid #000000\n"},
        {"\xA9\xC4",
         "patblt (14,100)-(18,144) PATCOPY solid #000000\n"
         "patblt (14,116)-(35,118) PATCOPY solid #000000\n"},
        // Heavy up, light down: each reaches across the horizontal bar to the other side.
        {"\xA9\xE4",
         "patblt (14,100)-(18,118) PATCOPY solid #000000\n"
         "patblt (16,116)-(18,144) PATCOPY solid #000000\n"
         "patblt (0,116)-(35,118) PATCOPY solid #000000\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(Only(Draw(c.line), "patblt"), c.bars);
    }
}

TEST_F(LineDrawingTest, OpenTableHidesHeavyVerticalArms) {
    FakeLineDocument doc;
    doc.m_pageColour = MakeRgb(255, 250, 100);
    const std::string line = Code(0x94, 0xA0) + "\xA9\xA7\xA9\xEF";
    // In the window a faint tint of the page colour (each part 8 nearer the middle), on paper nothing.
    EXPECT_EQ(Only(Draw(line, 0, &doc), "patblt"),
              "patblt (14,100)-(18,144) PATCOPY solid #F7F26C\n"
              "patblt (48,100)-(52,144) PATCOPY solid #F7F26C\n"
              "patblt (33,114)-(69,118) PATCOPY solid #000000\n");
    theRenderMode = RENDER_PRINTER;
    EXPECT_EQ(Only(Draw(line, 0, &doc), "patblt"), "patblt (33,114)-(69,118) PATCOPY solid #000000\n");
}

TEST_F(LineDrawingTest, TableRowsCutByAPageBreak) {
    const std::string middle = "\xA9\xC0\xA9\xA4\xA9\xE0\xA9\xA4\xA9\xC8";
    const std::string row = "\xA9\xA6\xD6\xD0\xA9\xA6";
    const struct {
        int span;
        int type;
        std::string line;
        std::string bars;
    } cases[] = {
        // A middle rule at the top of a later page: heavy across, the up arms hidden.
        {1, 2, middle,
         "patblt (16,100)-(18,118) PATCOPY solid #F7F7F7\npatblt (16,114)-(18,144) PATCOPY solid #000000\n"
         "patblt (16,114)-(35,118) PATCOPY solid #000000\npatblt (33,114)-(69,118) PATCOPY solid #000000\n"
         "patblt (83,100)-(85,118) PATCOPY solid #F7F7F7\npatblt (83,114)-(85,144) PATCOPY solid #000000\n"
         "patblt (67,114)-(103,118) PATCOPY solid #000000\npatblt (101,114)-(137,118) PATCOPY solid #000000\n"
         "patblt (151,100)-(153,118) PATCOPY solid #F7F7F7\npatblt (151,114)-(153,144) PATCOPY solid "
         "#000000\n"
         "patblt (135,114)-(153,118) PATCOPY solid #000000\n"},
        // At the bottom of a page: the down arms hidden, the cell without the line spacing.
        {1, 4, middle,
         "patblt (16,100)-(18,118) PATCOPY solid #000000\npatblt (16,114)-(18,135) PATCOPY solid #F7F7F7\n"
         "patblt (16,114)-(35,118) PATCOPY solid #000000\npatblt (33,114)-(69,118) PATCOPY solid #000000\n"
         "patblt (83,100)-(85,118) PATCOPY solid #000000\npatblt (83,114)-(85,135) PATCOPY solid #F7F7F7\n"
         "patblt (67,114)-(103,118) PATCOPY solid #000000\npatblt (101,114)-(137,118) PATCOPY solid #000000\n"
         "patblt (151,100)-(153,118) PATCOPY solid #000000\npatblt (151,114)-(153,135) PATCOPY solid "
         "#F7F7F7\n"
         "patblt (135,114)-(153,118) PATCOPY solid #000000\n"},
        // A row: its rules reach 4 units further, and the continuation bar closes it above or below.
        {2, 2, row,
         "patblt (16,96)-(18,144) PATCOPY solid #000000\npatblt (83,96)-(85,144) PATCOPY solid #000000\n"
         "patblt (16,94)-(85,98) PATCOPY solid #000000\n"},
        {2, 4, row,
         "patblt (16,100)-(18,139) PATCOPY solid #000000\npatblt (83,100)-(85,139) PATCOPY solid #000000\n"
         "patblt (16,136)-(85,140) PATCOPY solid #000000\n"},
        // The top rule seen from below: everything hidden.
        {3, 4, middle,
         "patblt (16,100)-(18,135) PATCOPY solid #F7F7F7\npatblt (16,116)-(35,118) PATCOPY solid #F7F7F7\n"
         "patblt (33,116)-(69,118) PATCOPY solid #F7F7F7\npatblt (83,100)-(85,135) PATCOPY solid #F7F7F7\n"
         "patblt (67,116)-(103,118) PATCOPY solid #F7F7F7\npatblt (101,116)-(137,118) PATCOPY solid #F7F7F7\n"
         "patblt (151,100)-(153,135) PATCOPY solid #F7F7F7\npatblt (135,116)-(153,118) PATCOPY solid "
         "#F7F7F7\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.span << " " << c.type);
        FakeLineDocument doc;
        doc.m_span = c.span;
        doc.m_first = 0;
        doc.m_last = 4;
        EXPECT_EQ(Only(Draw(c.line, c.type, &doc), "patblt"), c.bars);
        EXPECT_EQ(doc.m_askedBelow, c.type == 4);
    }
    // Other line types never ask.
    FakeLineDocument doc;
    doc.m_span = 3;
    EXPECT_EQ(Only(Draw(middle, 0, &doc), "patblt"), Only(Draw(middle), "patblt"));
}

TEST_F(LineDrawingTest, NothingOutsideTheClip) {
    // The clip lies left of the line's first character.
    EXPECT_EQ(Draw("AB\xD6\xD0", 0, nullptr, 0, 400, 500), "");
    // A negative clip left is moved to 0 and its width shortened: nothing is left to draw.
    EXPECT_EQ(Draw("AB\xD6\xD0", 0, nullptr, -300, 300), "");
    // A clip in the middle starts at the first character it touches; a run goes on to its end.
    EXPECT_EQ(Only(Draw("ABCDEFGH", 0, nullptr, 40, 20), "text"), Txt(35, "CDEFGH", "0,18,36,53,71,89"));
}

TEST_F(LineDrawingTest, FillsOfMissingPicturesStayUndrawn) {
    FakeLineDocument doc;
    EXPECT_EQ(
        Draw("^#BP(0,NOPIC.BMP)AB^#-BP()^#FP(1,NOFILL)\xD6\xD0^#-FP()C", 0, &doc),
        "clip (0,95)-(2000,147)\n" + Txt(0, "AB", "0,18") + Song(35, "\xD6\xD0", "0") + Txt(69, "C", "0"));
    EXPECT_EQ(doc.m_askedPictures, (std::vector<std::string>{"NOPIC.BMP", "NOFILL"}));
}

TEST_F(LineDrawingTest, BackgroundBandsLieUnderTheCharacters) {
    std::string line;
    for (unsigned char p = 0x80; p <= 0x85; ++p) {
        line += Code(0x95, p) + "A" + Code(0x95, 0x87);
    }
    line += Code(0x94, 0x91) + "B" + Code(0x94, 0x92) + Code(0x94, 0x82) + "C" + Code(0x94, 0x83) + "D";
    // Patterns 1-5 laid in with PATAND on one brush origin, strike-through and overline two pixels, the
    // frame over the characters.
    EXPECT_EQ(Only(Draw(line), "patblt") + Only(Draw(line), "path"),
              "patblt (0,100)-(17,133) PATAND pattern0066660000666600 #000000/#FFFFFF org(0,0)\n"
              "patblt (17,100)-(35,133) PATAND patternFF80808080808080 #000000/transparent org(0,0)\n"
              "patblt (35,100)-(53,133) PATAND pattern8040201008040201 #000000/transparent org(0,0)\n"
              "patblt (53,100)-(71,133) PATAND pattern0102040810204080 #000000/transparent org(0,0)\n"
              "patblt (71,100)-(88,133) PATAND pattern8142241818244281 #000000/transparent org(0,0)\n"
              "path M(88,115) L(106,115) pen=solid/1/#000000\n"
              "path M(88,116) L(106,116) pen=solid/1/#000000\n"
              "path M(106,100) L(124,100) pen=solid/1/#000000\n"
              "path M(106,101) L(124,101) pen=solid/1/#000000\n"
              "path M(124,100) L(140,100) L(140,132) L(124,132) Z pen=solid/2/#000000\n");
    EXPECT_TRUE(Draw(line).ends_with("pen=solid/2/#000000\n"));
}

TEST_F(LineDrawingTest, FillsComeFromTheirRecords) {
    FakeLineDocument doc;
    EXPECT_EQ(Draw("^#BC((0,128,255))A^#-BC()^#BCC(2,(255,0,0),(0,0,255))B^#-BCC()"
                   "^#FCC(2,(255,0,0),(0,0,255))\xD6\xD0\xD6\xD0^#-FCC()C",
                   0, &doc),
              // The gradient band copied in, the colour band filled, the two characters painted through
              // their masks from one gradient across both.
              "clip (0,95)-(2000,147)\n"
              "blit (17,100)-(35,133) from 18x33 rgb32 (0,0)-(18,33) SRCCOPY\n"
              "patblt (0,100)-(17,133) PATCOPY solid #0080FF\n" +
                  Txt(0, "A", "0") + Txt(17, "B", "0") +
                  "blit (36,100)-(66,126) from 30x26 rgb32 (0,0)-(30,26) SRCCOPY mask\n"
                  "blit (70,100)-(100,126) from 30x26 rgb32 (0,0)-(30,26) SRCCOPY mask\n" +
                  Txt(103, "C", "0"));
}

TEST_F(LineDrawingTest, PrintSettingsForceGlyphMasks) {
    FakeLineDocument doc;
    theRenderMode = RENDER_PRINTER;
    const std::string line = "A\xD6\xD0^#FC((255,0,0))B\xD6\xD0";
    const struct {
        std::uint32_t flags;
        int masks;
    } cases[] = {{0, 0}, {kPrintOwnGlyphs, 4}, {kPrintColouredGlyphs, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        doc.m_flags = c.flags;
        const std::string blits = Only(Draw(line, 0, &doc), "blit");
        EXPECT_EQ(std::count(blits.begin(), blits.end(), '\n'), c.masks);
    }
    // In the window the flags do nothing.
    theRenderMode = RENDER_WINDOW;
    doc.m_flags = kPrintOwnGlyphs;
    EXPECT_EQ(Only(Draw(line, 0, &doc), "blit"), "");
}

TEST_F(LineDrawingTest, TextAt90DegreesTurnsQuotesAndKeepsBracketsUpright) {
    // The quotation mark becomes its vertical form drawn upright, the hanzi turns, the comma turns and
    // rises a sixth of its height, the bracket stays upright: each drawn alone.
    const std::string dump = Draw(Code(0x94, 0x8A) + "\xA1\xB0\xD6\xD0\xA3\xAC\xA3\xA8");
    EXPECT_EQ(Only(dump, "text"), Song(0, "\xA1\xBA", "0") + Song(101, "\xA3\xA8", "0"));
    EXPECT_EQ(std::count(dump.begin(), dump.end(), '\n'), 5) << dump;
}

}  // namespace
