// Header and footer texts, their rules and the page numbers of printed sheets, read back from the recording
// device: in which band each text stands and how it is aligned there, for every number position on odd and
// even pages, and where the bands go with a top gutter, mirrored margins and a spanning fold.

#include <gtest/gtest.h>

#include <climits>
#include <sstream>

#include "pagination_support.h"
#include "platform/testing/recording_device.h"

using namespace doctest;

namespace {

// What a sheet draws: each text ("T", its first call's position, the text), rule ("R", the rectangle's
// top-left and right) and binding line ("L", its start) in drawing order. Text calls in a row on one baseline,
// each within 100 of the one before and not left of it, are one text.
struct Piece {
    char kind;
    int x;
    int y;
    std::string text;
    int right = 0;
};

std::vector<Piece> Pieces(CZOLTDoc& doc, int sheet) {
    RecordingDevice device(254, {1200, 800});
    SetMetricMapping(&device.DC());
    doc.RenderPrintSheet(device.DC(), 0, 0, sheet, nullptr);
    std::istringstream calls(device.Dump());
    std::vector<Piece> pieces;
    int lastX = 0;
    for (std::string call; std::getline(calls, call);) {
        int left = 0;
        int top = 0;
        int right = 0;
        if (std::sscanf(call.c_str(), "text (%d,%d)", &left, &top) == 2) {
            const std::size_t open = call.find('"');
            const std::string text = call.substr(open + 1, call.find('"', open + 1) - open - 1);
            Piece* last = pieces.empty() ? nullptr : &pieces.back();
            if (last != nullptr && last->kind == 'T' && last->y == top && left >= lastX && left <= lastX + 100) {
                last->text += text;
            } else {
                pieces.push_back({'T', left, top, text});
            }
            lastX = left;
        } else if (std::sscanf(call.c_str(), "patblt (%d,%d)-(%d", &left, &top, &right) == 3) {
            pieces.push_back({'R', left, top, "", right});
        } else if (std::sscanf(call.c_str(), "path M(%d,%d)", &left, &top) == 2) {
            pieces.push_back({'L', left, top, ""});
        } else {
            lastX = INT_MIN / 2;
        }
    }
    return pieces;
}

// The pieces outside the body (bodyTop to bodyBottom): "H:" or "F:" (header or footer band) with the text
// and its place in the band, "|L", "|C" or "|R" by the third of [bandLeft, bandRight] its first character
// starts in; "HR" and "FR" for rules.
std::string Bands(CZOLTDoc& doc, int sheet, int bodyTop, int bodyBottom, int bandLeft, int bandRight) {
    std::string out;
    for (const Piece& p : Pieces(doc, sheet)) {
        if (p.y >= bodyTop && p.y <= bodyBottom) {
            continue;
        }
        const char* band = p.y < bodyTop ? "H" : "F";
        if (!out.empty()) {
            out += ' ';
        }
        if (p.kind == 'R') {
            out += std::string(band) + "R";
        } else if (p.kind == 'T') {
            const int third = (bandRight - bandLeft) / 3;
            out += std::string(band) + ":" + p.text +
                   (p.x < bandLeft + third ? "|L" : p.x < bandLeft + 2 * third ? "|C" : "|R");
        }
    }
    return out;
}

// Every piece with its place: "text@x,y", "rule x-right@y", "line@x,y".
std::string Placed(CZOLTDoc& doc, int sheet) {
    std::string out;
    for (const Piece& p : Pieces(doc, sheet)) {
        if (!out.empty()) {
            out += ' ';
        }
        const std::string at = std::to_string(p.x) + "," + std::to_string(p.y);
        if (p.kind == 'T') {
            out += p.text + "@" + at;
        } else if (p.kind == 'R') {
            out += "rule " + std::to_string(p.x) + "-" + std::to_string(p.right) + "@" + std::to_string(p.y);
        } else {
            out += "line@" + at;
        }
    }
    return out;
}

// Two pages of one line each on a 600 x 400 paper, margins 50, bands 40 high 5 from the edges, both rules
// on; the page number "p<n>s".
class PageBandsTest : public testing::Test {
protected:
    void SetUp() override { SetGraphics(&m_graphics); }
    void TearDown() override { SetGraphics(nullptr); }

    static void Paper(CZOLTDoc& doc) {
        PageSettings s = doc.GetPageSettings();
        s.width = 600;
        s.height = 400;
        s.margins = {50, 50, 50, 50};
        s.headerDistance = 5;
        s.headerHeight = 40;
        s.footerDistance = 5;
        s.footerHeight = 40;
        s.headerRule.kind = 1;
        s.headerRule.width = 0.5;
        s.footerRule.kind = 1;
        s.footerRule.width = 0.5;
        doc.SetPageSettings(s);
        {
            CDocPrintInfo changedInfo = doc.PrintInfo();
            changedInfo.m_dwFlags = 0;
            doc.SetPrintInfo(changedInfo);
        }
    }

    static std::vector<std::string> Lines(bool texts) {
        std::vector<std::string> lines = {"^@<p", "^@>s"};
        if (texts) {
            lines.insert(lines.end(), {"^@%<eh", "^@%>oh", "^@$<ef", "^@$>of"});
        }
        lines.insert(lines.end(), {"a^^", "b"});
        return lines;
    }

    RecordingGraphics m_graphics;
};

TEST_F(PageBandsTest, NumbersStandAtTheirPositionAndTextsMoveAwayFromThem) {
    struct Case {
        int position;
        bool texts;
        const char* odd;   // page 1
        const char* even;  // page 2
    };
    const Case cases[] = {
        {PAGENUM_NONE, true, "H:oh|C HR F:of|C FR", "H:eh|C HR F:ef|C FR"},
        {PAGENUM_NONE, false, "", ""},
        {PAGENUM_TOP_LEFT, true, "H:oh|R HR F:of|C FR H:p1s|L", "H:eh|R HR F:ef|C FR H:p2s|L"},
        {PAGENUM_TOP_CENTRE, true, "H:oh|L HR F:of|C FR H:p1s|R", "H:eh|L HR F:ef|C FR H:p2s|R"},
        {PAGENUM_TOP_CENTRE, false, "H:p1s|C", "H:p2s|C"},
        {PAGENUM_TOP_RIGHT, true, "H:oh|L HR F:of|C FR H:p1s|R", "H:eh|L HR F:ef|C FR H:p2s|R"},
        {PAGENUM_BOTTOM_LEFT, true, "H:oh|C HR F:of|R FR F:p1s|L", "H:eh|C HR F:ef|R FR F:p2s|L"},
        {PAGENUM_BOTTOM_CENTRE, true, "H:oh|C HR F:of|L FR F:p1s|R", "H:eh|C HR F:ef|L FR F:p2s|R"},
        {PAGENUM_BOTTOM_CENTRE, false, "F:p1s|C", "F:p2s|C"},
        {PAGENUM_BOTTOM_RIGHT, false, "F:p1s|R", "F:p2s|R"},
        {PAGENUM_TOP_OUTER, true, "H:oh|L HR F:of|C FR H:p1s|R", "H:eh|R HR F:ef|C FR H:p2s|L"},
        {PAGENUM_TOP_OUTER, false, "H:p1s|R", "H:p2s|L"},
        {PAGENUM_BOTTOM_OUTER, true, "H:oh|C HR F:of|L FR F:p1s|R", "H:eh|C HR F:ef|R FR F:p2s|L"},
        {PAGENUM_BOTTOM_OUTER, false, "F:p1s|R", "F:p2s|L"},
    };
    for (const Case& c : cases) {
        PagedDoc paged(Lines(c.texts), 300, Measuring::Formatter);
        Paper(paged.doc);
        {
            PageSettings changedSettings = paged.doc.GetPageSettings();
            changedSettings.pageNumberPos = c.position;
            paged.doc.SetPageSettings(changedSettings);
        }
        ASSERT_TRUE(paged.doc.BuildPrintSheets());
        ASSERT_EQ(paged.doc.SheetPages().size(), 2u);
        EXPECT_EQ(Bands(paged.doc, 0, 50, 350, 50, 550), c.odd) << c.position << (c.texts ? " texts" : "");
        EXPECT_EQ(Bands(paged.doc, 1, 50, 350, 50, 550), c.even) << c.position << (c.texts ? " texts" : "");
    }
}

TEST_F(PageBandsTest, BandsFollowTheGutterTheMirroredMarginsAndTheSpanningFold) {
    // Left 100, right 50, a left gutter of 20, mirrored: the odd page's body starts at 120, the even page's
    // at its right margin, 50, both 430 wide; the binding line stands a left margin outside the gutter side.
    {
        PagedDoc paged(Lines(true), 300, Measuring::Formatter);
        CZOLTDoc& doc = paged.doc;
        Paper(doc);
        {
            PageSettings changedSettings = doc.GetPageSettings();
            changedSettings.margins = {100, 50, 50, 50};
            changedSettings.gutterWidth = 20;
            changedSettings.mirrorMargins = 1;
            changedSettings.pageNumberPos = PAGENUM_NONE;
            doc.SetPageSettings(changedSettings);
        }
        {
            CDocPrintInfo changedInfo = doc.PrintInfo();
            changedInfo.m_dwFlags = PIF_BINDING_LINE;
            doc.SetPrintInfo(changedInfo);
        }
        ASSERT_TRUE(doc.BuildPrintSheets());
        EXPECT_EQ(Placed(doc, 0),
                  "oh@319,19 rule 120-550@31 of@319,399 rule 120-550@367 line@20,50 a@120,329");
        EXPECT_EQ(Placed(doc, 1),
                  "eh@249,19 rule 50-480@31 ef@249,399 rule 50-480@367 line@580,50 b@50,76");
    }
    // A top gutter of 30 moves the header band and the body down by it (the page's line moves to the next
    // page); the binding line runs across, a top margin above the body.
    {
        PagedDoc paged(Lines(true), 300, Measuring::Formatter);
        CZOLTDoc& doc = paged.doc;
        Paper(doc);
        {
            PageSettings changedSettings = doc.GetPageSettings();
            changedSettings.gutterSide = 1;
            changedSettings.gutterWidth = 30;
            changedSettings.pageNumberPos = PAGENUM_NONE;
            doc.SetPageSettings(changedSettings);
        }
        {
            CDocPrintInfo changedInfo = doc.PrintInfo();
            changedInfo.m_dwFlags = PIF_BINDING_LINE;
            doc.SetPrintInfo(changedInfo);
        }
        ASSERT_TRUE(doc.BuildPrintSheets());
        EXPECT_EQ(Placed(doc, 0),
                  "oh@284,49 rule 50-550@61 of@284,399 rule 50-550@367 line@50,30");
    }
    // A spanning fold: one number per sheet; the header band spans both columns and takes its text from the
    // sheet's first page with the parity of the sheet's number (the second sheet shows "Ce", not the odd text
    // or its second page's); the second column, 225 wide from 325, has no bands or number.
    {
        PagedDoc paged({"^@%<Ae", "^@%>Ao", "a^^", "^@%<Be", "^@%>Bo", "b^^", "^@%<Ce", "^@%>Co", "c^^",
                        "^@%<De", "^@%>Do", "d"},
                       300, Measuring::Formatter);
        CZOLTDoc& doc = paged.doc;
        Paper(doc);
        {
            PageSettings changedSettings = doc.GetPageSettings();
            changedSettings.folding = 1;
            changedSettings.foldKind = FOLD_SPAN;
            changedSettings.pageNumberPos = PAGENUM_BOTTOM_RIGHT;
            doc.SetPageSettings(changedSettings);
        }
        ASSERT_TRUE(doc.BuildPrintSheets());
        ASSERT_EQ(doc.SheetPages().size(), 2u);
        EXPECT_EQ(Placed(doc, 0), "Ao@284,19 rule 50-550@31 \xC2\xB7" "1 \xC2\xB7@442,379 a@50,160 b@325,160");
        EXPECT_EQ(Placed(doc, 1), "Ce@284,19 rule 50-550@31 \xC2\xB7" "2 \xC2\xB7@442,379 c@50,160 d@325,160");
    }
}

TEST_F(PageBandsTest, ABookletsBlankHalfStaysEmpty) {
    // Six pages as one booklet of a splitting fold: the first sheet holds page 1 and a blank half.
    PagedDoc paged({"a^^", "b^^", "c^^", "d^^", "e^^", "f"}, 300, Measuring::Formatter);
    CZOLTDoc& doc = paged.doc;
    Paper(doc);
    {
        PageSettings changedSettings = doc.GetPageSettings();
        changedSettings.width = 1200;
        changedSettings.folding = 1;
        changedSettings.foldKind = FOLD_SPLIT;
        doc.SetPageSettings(changedSettings);
    }
    {
        CDocPrintInfo changedInfo = doc.PrintInfo();
        changedInfo.m_dwFlags = PIF_BOOKLET;
        doc.SetPrintInfo(changedInfo);
    }
    ASSERT_TRUE(doc.BuildPrintSheets());
    ASSERT_EQ(doc.SheetPages().size(), 4u);
    EXPECT_EQ(doc.SheetPages()[0].second, kNoSheetPage);
    EXPECT_EQ(Placed(doc, 0), "\xC2\xB7" "1 \xC2\xB7@246,379 a@50,76");
    EXPECT_EQ(Placed(doc, 2), "\xC2\xB7" "3 \xC2\xB7@246,379 c@50,76 \xC2\xB7" "6 \xC2\xB7@846,379 f@650,76");
}

}  // namespace
