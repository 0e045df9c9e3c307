// The line formatter's short cuts (plain characters read in runs, characters measured once per face and
// size) change nothing: generated documents with every code character, caret commands, tables, long
// wrapped lines, blank lines and size, font and spacing changes are laid out with and without them, and
// every page, every laid-out line, the state records and every line's placed characters are the same.

#include <gtest/gtest.h>

#include <sstream>

#include "document/formatter_line_measurer.h"
#include "generated_document_lines.h"
#include "pagination_support.h"
#include "platform/api/measuring_surface.h"
#include "platform/testing/fake_font_engine.h"
#include "platform/testing/recording_device.h"
#include "textlib/code_catalogue.h"
#include "textlib/settings_records.h"

using namespace doctest;

namespace {

// A code character given in catalogue order, in the text order lines store.
std::string Code(unsigned char lead, unsigned char parameter) {
    return {static_cast<char>(parameter), static_cast<char>(lead - 0x60)};
}

// The sizes of the formatter's last line.
void WriteSizes(std::ostream& out, CLineFormatter& f) {
    out << f.LineWidth() << '/' << f.LineHeight() << '/' << f.LineSpacing() << '/' << f.PageBreak() << '/'
        << f.LeadingBlanks() << '/' << f.ChangedFields() << '/' << f.NodeChangeBits() << '/'
        << f.PageValueBits();
}

// Its records, its compact record and the state it ends in.
void WriteRecordsAndState(std::ostream& out, CLineFormatter& f) {
    out << " records";
    for (const std::uint8_t b : f.LineRecords()) {
        out << ' ' << static_cast<int>(b);
    }
    out << " compact";
    for (const std::uint8_t b : f.StateRecord().View()) {
        out << ' ' << static_cast<int>(b);
    }
    out << " state";
    for (const std::uint8_t b : f.RunningState().Bytes()) {
        out << ' ' << static_cast<int>(b);
    }
}

// Everything the formatter gives for its last line.
std::string Described(CLineFormatter& f) {
    f.BuildStateRecord();
    std::ostringstream out;
    WriteSizes(out, f);
    out << " chars";
    for (const PlacedChar& c : f.Chars()) {
        out << ' ' << c.offset << ',' << c.x << ',' << c.gridX << ',' << c.advance << ',' << c.height << ','
            << c.raise << ',' << c.top << ',' << static_cast<int>(c.vertical) << ','
            << static_cast<int>(c.charClass) << ',' << c.attributes;
    }
    out << " squeeze";
    for (const SqueezePoint& p : f.SqueezePoints()) {
        out << ' ' << p.charIndex << ',' << p.amount;
    }
    WriteRecordsAndState(out, f);
    return out.str();
}

std::unique_ptr<FormatterLineMeasurer> MeasurerWithShortCuts(bool on) {
    std::unique_ptr<FormatterLineMeasurer> measurer = MakeFormatterLineMeasurer();
    measurer->Formatter().SetShortCuts(on);
    return measurer;
}

// Text of about length bytes: Chinese characters and punctuation, ASCII words, blanks and fillers.
std::string PlainText(generated::Random& random, std::size_t length) {
    static const char* const kPieces[] = {"\xD6\xD0", "\xCE\xC4", "\xA1\xA3", "\xA3\xAC", "\xA1\xB0",
                                          "\xA1\xB1", "word",     " ",        "  ",       "\x7F",
                                          ".",        ",",        "(x)",      "12",       "\xB0\xA1"};
    std::string text;
    while (text.size() < length) {
        text += kPieces[random.Next(std::size(kPieces))];
    }
    return text;
}

// Lines that hold every code character of the catalogue, each amid text, with size, font, spacing and
// justification codes that carry to the lines behind them; caret commands, page values and breaks, box
// tables, lines up to the longest a line holds, blank lines and lines of blanks.
std::vector<std::string> EveryKindOfLine(std::uint32_t seed) {
    generated::Random random(seed);
    static const char* const kCommands[] = {
        "^^",         "^@%head", "^@>foot", "^@$<x",   "^#FC(255,0,0)", "^#-FC()",
        "^#FS(2)",    "^#-FS()", "^#BC(1)", "^#-BC()", "^*(1,3,2)",     "^#RT(1,2,1,(255,220,200))",
        "^#FTS(1,2)", "^\\(",    "^&(",     "^#CC(1)", "^#LN(1,2,3)",   "^"};
    static const char* const kRules[] = {"\xA9\xB0", "\xA9\xA4", "\xA9\xB4", "\xA9\xA6",
                                         "\xA9\xC0", "\xA9\xD0", "\xA9\xBC", "\xA9\xB8"};
    std::vector<std::string> lines;
    const auto soft = [&] { return random.Next(3) == 0 ? std::string("S:") : std::string(); };
    for (unsigned lead = 0x81; lead <= 0x9F; ++lead) {
        for (unsigned parameter = 0x80; parameter <= 0xFF; parameter += 1 + random.Next(3)) {
            std::string line = soft() + PlainText(random, random.Next(30));
            line += Code(static_cast<unsigned char>(lead), static_cast<unsigned char>(parameter));
            line += PlainText(random, random.Next(50));
            if (random.Next(4) == 0) {
                // Back to the body's size, font and spacing now and then, so that the text stays readable.
                line += Code(0x92, 0x8A) + Code(0x96, 0x80) + Code(0x99, 0xBF) + Code(0x91, 0x80);
            }
            lines.push_back(std::move(line));
            switch (random.Next(12)) {
                case 0:
                    lines.push_back(soft() + PlainText(random, 10) +
                                    kCommands[random.Next(std::size(kCommands))] + PlainText(random, 20));
                    break;
                case 1: {
                    const std::uint32_t cells = 1 + random.Next(6);
                    for (std::uint32_t row = 0, rows = 1 + random.Next(4); row < rows; ++row) {
                        std::string table;
                        for (std::uint32_t cell = 0; cell < cells; ++cell) {
                            table += kRules[random.Next(std::size(kRules))];
                            table += random.Next(2) == 0 ? "\xA9\xA4\xA9\xA4" : "\xD6\xD0 1";
                        }
                        lines.push_back(table);
                    }
                    break;
                }
                case 2:
                    lines.push_back("S:" + PlainText(random, 400 + random.Next(1200)));
                    break;
                case 3:
                    lines.push_back(random.Next(2) == 0 ? "" : "    ");
                    break;
                default:
                    break;
            }
        }
    }
    return lines;
}

// Fake fonts whose advances differ from character to character, face to face and size to size, and whose
// glyphs have side bearings of their own, so that Western widths and the squeezing of punctuation vary.
class VariedFonts : public FakeFontEngine {
public:
    double GetAdvance(const DeviceFont& font, char32_t ch) override {
        const double base = FakeFontEngine::GetAdvance(font, ch);
        return ch < 0x100 ? base * (0.4 + static_cast<double>((ch + FaceShift(font) + font.height) % 9) / 10)
                          : base;
    }
    bool GetGlyph(const DeviceFont& font, char32_t ch, const GlyphTransform& transform, GlyphFormat format,
                  Glyph& out) override {
        if (!FakeFontEngine::GetGlyph(font, ch, transform, format, out)) {
            return false;
        }
        GlyphMetrics& m = out.metrics;
        const int em = std::max(4, std::abs(font.height));
        m.originX = static_cast<int>((ch + FaceShift(font)) % 5) * em / 8;
        m.blackBoxX = std::max(1, m.cellIncX - m.originX - static_cast<int>(ch % 4) * em / 8);
        return true;
    }

private:
    static unsigned FaceShift(const DeviceFont& font) {
        return font.font ? static_cast<unsigned>(font.font.Desc().faceName.size()) : 0;
    }
};

class VariedGraphics : public RecordingGraphics {
public:
    FontEngine& Fonts() override { return m_fonts; }
    std::unique_ptr<DeviceContext> CreateMeasuringDC() override {
        return std::make_unique<DeviceContext>(std::make_unique<MeasuringSurface>(m_fonts));
    }

private:
    VariedFonts m_fonts;
};

class LayoutShortCutsTest : public testing::Test {
protected:
    void SetUp() override { SetGraphics(&m_graphics); }
    void TearDown() override { SetGraphics(nullptr); }

    // The document laid out whole with and without the short cuts: the same pages, lines, records and nodes;
    // and every line placed on its page by both ways alike.
    static void CheckAlike(const std::vector<std::string>& lines, int pageHeight) {
        PagedDoc fast(lines, pageHeight, Measuring::Formatter);
        PagedDoc slow(lines, pageHeight, Measuring::Formatter);
        slow.doc.SetLineMeasurerFactory([] { return MeasurerWithShortCuts(false); });
        fast.doc.Paginate(INT_MAX);
        slow.doc.Paginate(INT_MAX);
        ASSERT_GT(fast.doc.PageCount(), 1);
        ASSERT_EQ(fast.Everything(), slow.Everything());
        ASSERT_EQ(fast.doc.SettingNodes().Size(), slow.doc.SettingNodes().Size());
        ASSERT_EQ(fast.doc.AttrNodes().Size(), slow.doc.AttrNodes().Size());

        const std::unique_ptr<FormatterLineMeasurer> withShortCuts = MeasurerWithShortCuts(true);
        const std::unique_ptr<FormatterLineMeasurer> without = MeasurerWithShortCuts(false);
        for (int line = 0; line < fast.doc.Lines().GetSize(); ++line) {
            int pages[2] = {};
            int tops[2] = {};
            ASSERT_EQ(fast.doc.PrepareLineLayout(*withShortCuts, line, pages[0], tops[0]),
                      fast.doc.PrepareLineLayout(*without, line, pages[1], tops[1]));
            ASSERT_EQ(pages[0], pages[1]) << line;
            ASSERT_EQ(tops[0], tops[1]) << line;
            ASSERT_EQ(Described(withShortCuts->Formatter()), Described(without->Formatter()))
                << "line " << line << ": "
                << testing::PrintToString(std::string(fast.doc.Lines().GetAt(line)));
        }
    }

    VariedGraphics m_graphics;
};

TEST_F(LayoutShortCutsTest, EveryKindOfLineIsLaidOutAsWithoutTheShortCuts) {
    for (const std::uint32_t seed : {1u, 2u}) {
        SCOPED_TRACE(seed);
        CheckAlike(EveryKindOfLine(seed), seed == 1 ? 2970 : 700);
    }
}

TEST_F(LayoutShortCutsTest, GeneratedDocumentsAreLaidOutAsWithoutTheShortCuts) {
    for (const std::uint32_t seed : {3u, 4u}) {
        SCOPED_TRACE(seed);
        CZOLTDoc loaded;
        generated::LoadGenerated(loaded, seed, 60 * 1024);
        std::vector<std::string> lines;
        for (std::string line : generated::Lines(loaded)) {
            // PagedDoc takes hard lines bare and soft lines after "S:".
            lines.push_back((line[0] == '\x0D' ? "S:" : "") + line.substr(1));
        }
        CheckAlike(lines, 1500);
    }
}

// What the formatter gives for its last line besides its placed characters.
std::string SizesOf(CLineFormatter& f) {
    f.BuildStateRecord();
    std::ostringstream out;
    WriteSizes(out, f);
    WriteRecordsAndState(out, f);
    return out.str();
}

// A line asked for its sizes alone is measured to the sizes, records and end state of the whole layout:
// lines of plain characters and punctuation of every arrangement (marks at either edge or alone, leading
// blanks, lines too long and too short for the width, Western characters of varied widths), such lines
// with code characters that change the state or move the pen back, table lines (box characters between
// such characters), and lines the short way must leave to the whole layout (codes with commands, nodes,
// frames or alignment, caret commands, TABs, fillers, a lone lead byte, bytes that start no character, in
// a table line or not), each from states of other sizes, spacings, rotations, justification and box cells, as
// a paragraph's first line or a later one, hard or soft.
TEST_F(LayoutShortCutsTest, LinesMeasuredForTheirSizesAloneGetTheWholeLayoutsSizes) {
    const std::string hanzi = "\xD6\xD0\xCE\xC4";
    const std::string full = "\xA1\xA3";        // a closing full stop
    const std::string comma = "\xA3\xAC";       // a closing comma
    const std::string opening = "\xA1\xB0";     // an opening quotation mark
    const std::string closing = "\xA1\xB1";     // a closing quotation mark
    const std::string top = "\xA9\xB0";         // box characters: a top-left corner,
    const std::string rule = "\xA9\xA4";        // a horizontal rule,
    const std::string topRight = "\xA9\xB4";    // a top-right corner,
    const std::string vertical = "\xA9\xA6";    // a vertical rule,
    const std::string cross = "\xA9\xE0";       // a crossing,
    const std::string bottomLeft = "\xA9\xBC";  // a bottom-left corner
    // How a line is measured for its sizes alone: the short way, the whole layout's way, or either.
    enum class Way { Short, Whole, Either };
    struct Kind {
        std::string text;
        Way way;
    };
    // The parameter of a named code of lead 0x81 without a command.
    unsigned char kNamedWithout = 0;
    for (unsigned char p = 0x80; p < 0xFF && kNamedWithout == 0; ++p) {
        if (theNamedCodes[p - 0x80].command.empty()) {
            kNamedWithout = p;
        }
    }
    generated::Random random(7);
    std::vector<Kind> kinds = {
        {"", Way::Short},
        {"    ", Way::Short},
        {"a", Way::Short},
        {" ", Way::Short},
        {full, Way::Short},
        {opening, Way::Short},
        {hanzi + hanzi + full, Way::Short},
        {opening + hanzi + closing + full, Way::Short},
        {"  " + opening + hanzi + "abc, de." + hanzi + comma, Way::Short},
        {hanzi + comma + opening + "Word " + closing + closing, Way::Short},
        {"wide WWW mmm and narrow iii lll ;:!.", Way::Short},
        {"\t" + hanzi, Way::Whole},
        {hanzi + "\x7F" + hanzi, Way::Whole},
        {hanzi + "^^" + hanzi, Way::Whole},
        // Code characters that only change the state (sizes, fonts, spacings, raises, effects, rotation,
        // justification) or move the pen back, anywhere in the line, alone or several in a row.
        {hanzi + Code(0x92, 0x8A) + hanzi, Way::Short},
        {Code(0x92, 0x83) + hanzi + comma + "ab c" + Code(0x92, 0xB5) + hanzi + full, Way::Short},
        {"  " + Code(0x93, 0xA0) + " " + opening + hanzi + Code(0x9C, 0x85) + closing + "x", Way::Short},
        {hanzi + Code(0x9D, 0x93) + "Wide" + Code(0x9E, 0x80) + hanzi + Code(0x9F, 0x9F) + comma, Way::Short},
        {Code(0x91, 0x82) + hanzi + Code(0x96, 0x83) + "word, more." + Code(0x96, 0x8C) + "iii", Way::Short},
        {hanzi + Code(0x99, 0xC5) + hanzi + " a" + Code(0x99, 0xB0) + hanzi + full, Way::Short},
        {hanzi + Code(0x98, 0xD0) + hanzi + Code(0x98, 0xA0) + "ab" + Code(0x98, 0xBF) + hanzi, Way::Short},
        {Code(0x88, 0x90) + hanzi + Code(0x88, 0xFD) + hanzi + Code(0x88, 0xFE) + comma, Way::Short},
        {hanzi + Code(0x88, 0xFC) + hanzi + Code(0x9B, 0x84) + hanzi + Code(0x88, 0xFF), Way::Short},
        {hanzi + Code(0x94, 0x8A) + comma + opening + Code(0x94, 0x8D) + hanzi + full, Way::Short},
        {opening + Code(0x94, 0x9B) + hanzi + Code(0x94, 0x86) + "ab" + Code(0x94, 0x9C) + hanzi, Way::Short},
        {hanzi + Code(0x94, 0x80) + Code(0x94, 0x8E) + Code(0x94, 0x83) + Code(0x94, 0x95) + hanzi,
         Way::Short},
        {hanzi + Code(0x95, 0x83) + hanzi + Code(0x95, 0x8A) + Code(0x95, 0x92) + "x", Way::Short},
        {hanzi + hanzi + Code(0x97, 0x83) + "ab" + hanzi, Way::Short},
        {"ab" + hanzi + Code(0x97, 0x84) + hanzi + Code(0x97, 0x80) + comma, Way::Short},
        {hanzi + Code(0x97, 0x9F) + hanzi + Code(0x92, 0x85) + Code(0x97, 0x81) + "W", Way::Short},
        {Code(0x97, 0x82) + hanzi, Way::Short},
        {Code(0x92, 0x85), Way::Short},
        {Code(0x92, 0x85) + Code(0x99, 0xC8) + Code(0x98, 0xC8), Way::Short},
        {hanzi + Code(0x81, kNamedWithout) + hanzi + Code(0x89, 0x80) + hanzi, Way::Short},
        // Named codes of colours, effects and sizes.
        {hanzi + Code(0x81, 0x84) + hanzi + Code(0x84, 0x9F) + comma + Code(0x84, 0xA3) + "ab", Way::Short},
        {hanzi + Code(0x82, 0xE5) + hanzi + Code(0x82, 0x80) + hanzi + Code(0x82, 0x9F) + full, Way::Short},
        {Code(0x84, 0x83) + opening + hanzi + Code(0x84, 0xBF) + Code(0x83, 0x85) + hanzi, Way::Short},
        // Codes the short way leaves: a named code with a command, the caret-at command, a frame's start,
        // centring and right alignment, and a code in a line it leaves for another reason.
        {hanzi + Code(0x81, 0xA3) + hanzi + Code(0x81, 0xBF), Way::Whole},
        {hanzi + Code(0x81, 0xC1) + hanzi, Way::Whole},
        {hanzi + Code(0x82, 0xA0) + hanzi, Way::Whole},
        {hanzi + Code(0x89, 0xDE) + "%head", Way::Whole},
        {hanzi + Code(0x94, 0x82) + hanzi + Code(0x94, 0x83), Way::Whole},
        {hanzi + Code(0x94, 0x9D) + hanzi, Way::Whole},
        {hanzi + Code(0x94, 0x9E) + hanzi, Way::Whole},
        {hanzi + Code(0x92, 0x8A) + hanzi + "^^", Way::Whole},
        {hanzi + Code(0x92, 0x8A) + hanzi + "\t", Way::Whole},
        {Code(0x92, 0x8A) + vertical + hanzi + vertical, Way::Whole},
        {hanzi + Code(0x97, 0x81) + hanzi + Code(0x99, 0xC5) + "\x7F" + hanzi, Way::Whole},
        {Code(0x94, 0x95) + hanzi + Code(0x95, 0x83) + hanzi + Code(0x94, 0x82) + hanzi, Way::Whole},
        {Code(0x9C, 0x85) + Code(0x88, 0xFC) + hanzi + Code(0x81, 0xC1) + comma, Way::Whole},
        {hanzi + "\xD6", Way::Whole},
        {hanzi + "\x80\x41" + hanzi, Way::Whole},
        {hanzi + "\xFF\x41", Way::Whole},
        // The text ends at a NUL, alone or as the second byte of a pair, in a table line or not.
        {hanzi + std::string(1, '\0') + "ab" + hanzi, Way::Whole},
        {"\xD6" + std::string(1, '\0') + hanzi, Way::Whole},
        {vertical + hanzi + std::string(1, '\0') + vertical, Way::Whole},
        {vertical + "\xA9" + std::string(1, '\0') + vertical, Way::Whole},
        // Table lines: box characters (top-left corners, the ones that give the Western font back, rules
        // and crossings) between plain characters, blanks, Western characters and marks.
        {top + rule + rule + topRight, Way::Short},
        {"\xA9\xC0" + rule + rule + rule + cross + rule + rule + "\xA9\xD0" + rule + "\xA9\xC8", Way::Short},
        {vertical + vertical + "ab" + rule + rule + bottomLeft + rule + rule + top + rule, Way::Short},
        {vertical + rule + rule + "abc", Way::Short},
        {top + rule + cross + hanzi + comma, Way::Short},
        {vertical + hanzi + vertical + hanzi + hanzi + vertical, Way::Short},
        {"a" + vertical + "ab" + vertical + "W" + hanzi + "i" + vertical, Way::Short},
        {"  " + vertical + " 12.5 " + vertical + opening + hanzi + closing + comma + vertical + "abc",
         Way::Short},
        {hanzi + full + cross + "Wide mmm" + cross + " " + cross + vertical + hanzi, Way::Short},
        {bottomLeft + rule + "\xA9\xBE" + rule + "\xA9\xBF" + "x;:!." + full, Way::Short},
        {"\xA9\xB1\xA9\xB2\xA9\xB3" + hanzi + vertical + vertical, Way::Short},
        {vertical, Way::Short},
        {"    " + vertical + "    ", Way::Short},
        // Table lines the short way leaves: a code, a caret command, a filler, a TAB, a lone lead byte.
        {vertical + hanzi + Code(0x92, 0x8A) + vertical, Way::Whole},
        {vertical + "^^" + vertical, Way::Whole},
        {vertical + "\x7F" + hanzi + vertical, Way::Whole},
        {vertical + "\t" + vertical, Way::Whole},
        {vertical + hanzi + "\xA9", Way::Whole},
        {vertical + "\xFF\x41" + vertical, Way::Whole},
    };
    // Lines of plain characters and punctuation of every length around the width.
    for (int n = 0; n < 40; ++n) {
        kinds.push_back({(n % 3 == 0 ? opening : "") + PlainText(random, 20 + random.Next(160)) +
                             (n % 2 == 0 ? full : ""),
                         Way::Either});
    }
    // Lines of full-width characters a little shorter and longer than the width, to be spread or pressed.
    for (int count = 26; count <= 34; ++count) {
        std::string text;
        for (int i = 0; i < count; ++i) {
            text += i % 7 == 3 ? comma : i % 11 == 0 ? opening : hanzi.substr(0, 2);
        }
        kinds.push_back({text + (count % 2 == 0 ? full : "x"), Way::Short});
    }
    struct Start {
        StateField field;
        std::int32_t value;
    };
    const std::vector<std::vector<Start>> starts = {
        {},
        {{StateField::ParagraphJustify, 0}},
        {{StateField::Height, 120}, {StateField::Width, 96}},
        {{StateField::CharSpacing, 12}},
        {{StateField::CharSpacing, -6}},
        {{StateField::Rotation, 90}},
        {{StateField::WesternFont, 12}},
        {{StateField::WesternFont, 3}, {StateField::LineSpacing, 30}},
        // Inside a table whose box cell differs from the characters' size and spacing.
        {{StateField::RuleHeight, 120}, {StateField::RuleWidth, 96}, {StateField::RuleSpacing, 4}},
        {{StateField::RuleHeight, 240}, {StateField::RuleWidth, 240}, {StateField::CharSpacing, 8}},
        {{StateField::RuleHeight, 200}, {StateField::RuleWidth, 200}, {StateField::Raise, 30}},
        {{StateField::VerticalTop, 1}, {StateField::Raise, -40}, {StateField::Rotation, 270}},
    };
    const std::unique_ptr<FormatterLineMeasurer> sizes = MeasurerWithShortCuts(true);
    const std::unique_ptr<FormatterLineMeasurer> whole = MeasurerWithShortCuts(true);
    int shortWay = 0;
    for (const Kind& kind : kinds) {
        for (const std::vector<Start>& start : starts) {
            for (int variant = 0; variant < 6; ++variant) {
                PrintState states[2];
                for (PrintState& state : states) {
                    state.Set(StateField::ParagraphJustify, 1);
                    for (const Start& s : start) {
                        state.Set(s.field, s.value);
                    }
                }
                const std::string text = std::string(1, variant % 2 == 0 ? '\x0D' : '\x0A') + kind.text;
                LineRequest request;
                request.width = 2400;
                request.paragraphHead = variant == 0 || variant == 1;
                request.justifyWidth = variant < 2 ? 0 : variant < 4 ? 2100 : 2500;
                request.carriedWidth = variant == 0 ? 2300 : 0;
                request.text = text;
                request.state = &states[0];
                request.sizesOnly = true;
                sizes->SetLine(request);
                request.state = &states[1];
                request.sizesOnly = false;
                whole->SetLine(request);
                sizes->CopyStateOut();
                whole->CopyStateOut();
                const std::string where = testing::PrintToString(text) + " start " +
                                          std::to_string(&start - starts.data()) + " variant " +
                                          std::to_string(variant);
                ASSERT_EQ(SizesOf(sizes->Formatter()), SizesOf(whole->Formatter())) << where;
                ASSERT_TRUE(std::ranges::equal(states[0].Bytes(), states[1].Bytes())) << where;
                // A line placed no characters when it took the short way.
                const bool placed = !whole->Formatter().Chars().empty();
                const bool tookShortWay = placed && sizes->Formatter().Chars().empty();
                if (placed && kind.way != Way::Either) {
                    ASSERT_EQ(tookShortWay, kind.way == Way::Short) << where;
                }
                shortWay += tookShortWay ? 1 : 0;
            }
        }
    }
    EXPECT_GT(shortWay, 900);
}

// The measurer keeps its measures from line to line; a face given to a Western font between two lines is
// measured anew.
TEST_F(LayoutShortCutsTest, AFontTableChangedBetweenLinesIsMeasuredAnew) {
    CSystemSettings& settings = theSystemSettings();
    struct Restore {
        CSystemSettings& settings;
        decltype(CSystemSettings::m_WesternFonts) fonts;
        ~Restore() { settings.m_WesternFonts = fonts; }
    } restore{settings, settings.m_WesternFonts};
    const std::unique_ptr<FormatterLineMeasurer> kept = MeasurerWithShortCuts(true);
    std::vector<std::string> laidOut;
    for (const char* face : {"Liberation Serif", "Liberation Sans", "Liberation Serif"}) {
        ASSERT_TRUE(SetSlotText(settings.m_WesternFonts[0].face, face));
        const std::unique_ptr<FormatterLineMeasurer> fresh = MeasurerWithShortCuts(false);
        PrintState keptState;
        PrintState freshState;
        LineRequest request;
        request.width = 4960;
        request.text =
            "\x0A"
            "abc, xyz.";
        request.state = &keptState;
        kept->SetLine(request);
        request.state = &freshState;
        fresh->SetLine(request);
        laidOut.push_back(Described(fresh->Formatter()));
        EXPECT_EQ(Described(kept->Formatter()), laidOut.back()) << face;
    }
    EXPECT_NE(laidOut[0], laidOut[1]) << "the two faces measure differently";
}

}  // namespace
