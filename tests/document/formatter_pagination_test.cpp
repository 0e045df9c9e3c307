// Pagination end to end with the line formatter the document measures with by itself, on the fake fonts of
// the recording graphics (exact metrics): pages, layout, records and states come from real code characters
// and caret commands.

#include <gtest/gtest.h>

#include <random>

#include "document/formatter_line_measurer.h"
#include "pagination_support.h"
#include "platform/testing/recording_device.h"

using namespace doctest;

namespace {

// A code character given in catalogue order (lead, parameter), in the text order lines store.
std::string Code(unsigned char lead, unsigned char parameter) {
    // A stored line holds the parameter first and then the lead lowered by 0x60, so Code(0x96,
    // 0x8C) gives the bytes 8C 36. The casts are needed because the braced list would otherwise
    // narrow int to char.
    return {static_cast<char>(parameter), static_cast<char>(lead - 0x60)};
}

const std::string kBig = Code(0x92, 0xA0);     // height 300, width 376
// The same lead as kBig with another parameter, so of the two the one standing later in the text
// decides the size.
const std::string kNormal = Code(0x92, 0x80);  // height and width 300
const std::string kTight = Code(0x88, 0x80);   // line spacing -5
const std::string kSpaced = Code(0x99, 0xC5);  // character spacing 20
// The parameter is 0x80 plus the font number: 0x8C is font 12, and 80 36 in the lines below is the
// same command with number 0.
const std::string kFixed = Code(0x96, 0x8C);   // Western font 12
const std::string kHanzi = "\xD6\xD0";

class FormatterPaginationTest : public testing::Test {
protected:
    // The document's own measurer needs graphics set before it is made. TearDown takes the pointer
    // back because m_graphics dies with the fixture.
    void SetUp() override { SetGraphics(&m_graphics); }
    void TearDown() override { SetGraphics(nullptr); }

    // "width/height/spacing/flags" per laid-out line.
    static std::string Layout(const CZOLTDoc& doc) {
        std::string out;
        for (int i = 0; i < doc.Layout().Size(); ++i) {
            if (!out.empty()) {
                out += ' ';
            }
            out += std::to_string(doc.Layout().LineValue(i)) + "/" + std::to_string(doc.Layout().Height(i)) +
                   "/" + std::to_string(doc.Layout().Spacing(i)) + "/" +
                   std::to_string(doc.Layout().Flags(i));
        }
        return out;
    }

    RecordingGraphics m_graphics;
};

TEST_F(FormatterPaginationTest, WithoutAMeasurerSetTheDocumentMeasuresWithTheLineFormatter) {
    // The temporary document is gone after this statement, so only the measurer's type is looked
    // at.
    auto measurer = CZOLTDoc().MakeLineMeasurer();
    ASSERT_NE(dynamic_cast<FormatterLineMeasurer*>(measurer.get()), nullptr);
    // From here on there is nothing to measure with: no measurer is made, and Paginate leaves the
    // layout empty instead of recording lines without sizes.
    SetGraphics(nullptr);
    EXPECT_EQ(CZOLTDoc().MakeLineMeasurer(), nullptr) << "no graphics, nothing to measure on";
    PagedDoc bare({"AB"}, 300, Measuring::Formatter);
    bare.doc.Paginate(INT_MAX);
    EXPECT_EQ(bare.doc.Layout().Size(), 0);
}

TEST_F(FormatterPaginationTest, PagesAndLinesComeFromTheFormattedText) {
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        int pageHeight;
        // First and last line index of each page, both inclusive.
        const char* pages;
        const char* layout;
    };
    // A default line is 80 high with 20 below it; a page of 150 (0.1 mm, 354 in 1/600 inch) holds three. The
    // flags: 1 a page break, 2 a paragraph's first line, 4 a line that changes the print state.
    const Case cases[] = {
        {"one empty line", {""}, 150, "0-0", "0/80/20/0"},
        {"three default lines a page",
         {"AB", "AB", "AB", "AB", "AB", "AB", "AB"},
         150,
         "0-2 3-5 6-6",
         "84/80/20/0 84/80/20/0 84/80/20/0 84/80/20/0 84/80/20/0 84/80/20/0 84/80/20/0"},
        {"a large size carries to the next lines, each alone on its page",
         {"AB", kBig + kHanzi, kHanzi, "A"},
         150,
         "0-0 1-1 2-2 3-3",
         "84/80/20/0 376/300/20/4 376/300/20/0 162/300/20/0"},
        {"a page break closes its page; the size code goes back",
         {"A^^B", kBig + "C", kNormal + kTight + "D", "E"},
         2970,
         "0-0 1-3",
         "84/80/20/1 162/300/20/4 157/300/-5/4 157/300/-5/0"},
        {"a wrapped paragraph's first line is marked with its width; the next lines are justified to it",
         {"S:AB" + kHanzi, "S:CD", "EF", "S:" + kSpaced + "GH", "IJ"},
         2970,
         "0-4",
         "164/80/20/2 164/80/20/0 84/80/20/0 104/80/20/6 104/80/20/0"},
        {"a fixed-width Western font", {kFixed + "A B"}, 2970, "0-0", "120/80/20/4"},
    };
    for (const Case& c : cases) {
        PagedDoc paged(c.lines, c.pageHeight, Measuring::Formatter);
        paged.doc.Paginate(INT_MAX);
        EXPECT_EQ(paged.Pages(), c.pages) << c.what;
        EXPECT_EQ(Layout(paged.doc), c.layout) << c.what;
    }
}

TEST_F(FormatterPaginationTest, PageValuesComeFromTheLinesUpToEachPagesEnd) {
    PagedDoc paged({"^@%head", "A^^", "^@>-x-", "B^^", "^@$<foot", "C"}, 2970, Measuring::Formatter);
    paged.doc.Paginate(INT_MAX);
    ASSERT_EQ(paged.Pages(), "0-1 2-3 4-5");
    const auto values = [&](int page) {
        // An unset value prints as a dash and a set one in quotes, so a value set to empty text
        // would still differ from one never set.
        std::string out;
        for (const auto& value : paged.doc.Pages()[static_cast<std::size_t>(page)].pageValues) {
            out += value ? "'" + *value + "'" : std::string("-");
        }
        return out;
    };
    // A value stays until a later line replaces it: the head reaches all three pages, "-x-"
    // replaces the last default from page 1 on, and the foot is missing until page 2.
    EXPECT_EQ(values(0), "'head''head'--'\xA1\xA4 '' \xA1\xA4'");
    EXPECT_EQ(values(1), "'head''head'--'\xA1\xA4 ''-x-'");
    EXPECT_EQ(values(2), "'head''head''foot'-'\xA1\xA4 ''-x-'");
}

// Lines of real codes, some soft, some breaking the page, some setting page values.
std::string RandomLine(std::mt19937& random) {
    // The pieces mix codes that change the state, codes that end a page or set its values, and
    // plain text, so neighbouring lines affect each other.
    const std::string pieces[] = {
        "ab", kHanzi, kBig,  kNormal, kTight,  kSpaced,    kFixed,
        "^^", "  ",   "xyz", "^@%hd", "^@>sf", "\x80\x36", "\xA9\xA6\xA9\xA4\xA9\xB4"};
    std::string line = random() % 3 == 0 ? "S:" : "";
    // Zero to four pieces, so empty lines turn up too.
    const int count = static_cast<int>(random() % 5);
    for (int i = 0; i < count; ++i) {
        line += pieces[random() % std::size(pieces)];
    }
    return line;
}

// The state at (line, column) parsed from line 0 with a formatter alone.
PrintState ParsedState(const CZOLTDoc& doc, int line, int column) {
    // This is the reference for the document's answer: it shares no layout or stored state with
    // the document, only the text of its lines.
    const std::unique_ptr<FormatterLineMeasurer> measurer = MakeFormatterLineMeasurer();
    PrintState state;
    LineRequest request;
    request.state = &state;
    request.width = 4960;
    // Each line starts from the state the one before it left, so no line may be skipped and
    // CopyStateOut has to follow every SetLine here.
    for (int i = 0; i < line; ++i) {
        request.text = doc.Lines().GetAt(i);
        measurer->SetLine(request);
        measurer->CopyStateOut();
    }
    request.text = doc.Lines().GetAt(line);
    // The state is not copied out for the last line, so it still holds the line's start; the
    // line's records are then applied only as far as the column.
    measurer->SetLine(request);
    ExtendedPrintState extended(state);
    CZOLTDoc::ApplyLineRecords(measurer->LineRecords(), column, extended);
    return extended.Base();
}

TEST_F(FormatterPaginationTest, StatesAtRandomPlacesEqualParsingFromTheTop) {
    // The fixed seed makes every run probe the same text at the same places.
    std::mt19937 random(2105);
    std::vector<std::string> lines;
    for (int i = 0; i < 100; ++i) {
        lines.push_back(RandomLine(random));
    }
    PagedDoc paged(lines, 300, Measuring::Formatter);
    for (int probe = 0; probe < 120; ++probe) {
        // Lines run from 0 to 103 and columns from -2 to 21, so some probes fall behind the last
        // line, 99, or in front of a line's start.
        const int line = static_cast<int>(random() % 104);
        const int column = static_cast<int>(random() % 24) - 2;
        PrintState state;
        ASSERT_EQ(paged.doc.GetPrintStateAt(line, column, state), 1) << line;
        const PrintState expected =
            line > 99 ? ParsedState(paged.doc, 99, 10000) : ParsedState(paged.doc, line, column);
        ASSERT_EQ(state, expected) << line << ":" << column;
    }
}

TEST_F(FormatterPaginationTest, CuttingBackAndLayingOutAgainEqualsLayingOutTheEditedText) {
    std::mt19937 random(2106);
    std::vector<std::string> lines;
    for (int i = 0; i < 60; ++i) {
        lines.push_back(RandomLine(random));
    }
    // A page of 300 is about 708 units and holds seven default lines of 100, so the 60 lines
    // spread over many pages and a cut can fall well inside the document.
    CheckCutBackAgainstFreshLayout(lines, random, 40, RandomLine, 300, Measuring::Formatter);
}

TEST_F(FormatterPaginationTest, SpansTakeAWesternFontAtTheFormattersCharacterOffsets) {
    struct Case {
        const char* what;
        std::string line;
        int from;
        int to;
        std::string after;
    };
    // Offsets count bytes behind the kind byte and the end is inclusive: 1 to 2 in "ABCD" takes B
    // and C. The code 80 36 behind the span puts the earlier font back. In the last case the start
    // moves from 1 to 2, where A already has font 12, so the text stays as it was.
    const Case cases[] = {
        {"single bytes", "ABCD", 1, 2,
         "A" + kFixed +
             "BC\x80\x36"
             "D"},
        {"a span ending inside a double-byte character takes it whole", "A" + kHanzi + "BC", 1, 2,
         "A" + kFixed + kHanzi +
             "\x80\x36"
             "BC"},
        {"a span from inside a code character starts behind it", kFixed + "AB", 1, 2, kFixed + "AB"},
    };
    for (const Case& c : cases) {
        PagedDoc paged({c.line}, 2970, Measuring::Formatter);
        int caret = 0;
        EXPECT_EQ(paged.doc.ApplyAttributeToSpan(0, caret, c.from, c.to, 12), 1) << c.what;
        // The first byte is the line's kind, which the expected text leaves out.
        EXPECT_EQ(paged.doc.Lines().GetAt(0).substr(1), c.after) << c.what;
    }
}

}  // namespace

TEST_F(FormatterPaginationTest, TheMeasurerTellsWhereItsCharactersStandAndWhatTheLineSet) {
    PagedDoc paged({"A" + kHanzi + "B", kSpaced + kHanzi + "C", "^@%head", "^^"}, 2970, Measuring::Formatter);
    paged.doc.Paginate(INT_MAX);
    const auto describe = [&](int line) {
        const std::unique_ptr<LineMeasurer> m = paged.doc.MakeLineMeasurer();
        int page = 0;
        int top = 0;
        EXPECT_NE(paged.doc.PrepareLineLayout(*m, line, page, top), 0);
        std::string out;
        for (int i = 0; i < m->CharCount(); ++i) {
            out += std::to_string(m->CharOffset(i)) + "@" + std::to_string(m->CharX(i)) + "+" +
                   std::to_string(m->CharWidth(i)) + "/" + std::to_string(m->CharTop(i)) + "," +
                   std::to_string(m->CharHeight(i)) + " ";
        }
        return out + "end " + std::to_string(m->TextEndX()) + " cell " + std::to_string(m->FullCellWidth()) +
               " spacing " + std::to_string(m->CharSpacing()) + " nodes " +
               std::to_string(m->NodeChangeBits()) + " values " + std::to_string(m->PageValueBits());
    };
    // Offsets behind the kind byte; a full-width cell is two halves plus two spacings; the spacing goes after
    // every character but the text ends at the last one's right edge.
    EXPECT_EQ(describe(0),
              "0@0+42/0,80 1@42+80/0,80 3@122+42/0,80 end 164 cell 80 spacing 0 nodes 0 values 0");
    // The code fills bytes 0 and 1, so the first character is at offset 2. It is 80 wide and takes
    // two spacings of 20, which puts C at 120; the text ends at 120 + 42 = 162, without C's own
    // spacing.
    EXPECT_EQ(describe(1), "2@0+80/0,80 4@120+42/0,80 end 162 cell 120 spacing 20 nodes 0 values 0");
    // Both headers (types 1 and 2) set; no characters placed.
    EXPECT_EQ(describe(2), "end 0 cell 120 spacing 20 nodes 0 values 6");
}
