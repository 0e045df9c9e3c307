/*
 * Checks how laid-out text is walked for drawing: which lines of a page meet a clip rectangle,
 * what the measurer is told about them, and where graphic nodes land. A test paginates a scripted
 * document, PageOf gathers one page of it into a LaidOutText, and WalkPage or ForEachNodeRect runs
 * over that. The layout is in 1/600 inch and the results in tenths of a millimetre, with fractions
 * cut off. The LaidOutText only points into the document, so the document must outlive it and must
 * not be laid out again in between.
 */
#include <gtest/gtest.h>

#include "document/page_text.h"
#include "formatter/attr_node.h"
#include "pagination_support.h"
#include "platform/testing/recording_device.h"
#include "textlib/units.h"

using namespace doctest;

namespace {

// The walk over a document's first page with the document's scripted measurer; lines seen by the hook as
// "line@y" with "^" for the first and "$" for the last line.
struct Walk {
    std::string lines;
    // How many lines the measurer was given during the walk, to compare with the number handed to
    // the hook.
    int formatted = 0;
};

LaidOutText PageOf(const CZOLTDoc& doc, int page) {
    const PageRecord& record = doc.Pages()[static_cast<std::size_t>(page)];
    LaidOutText text;
    text.lines = &doc.Lines();
    text.layout = &doc.Layout();
    text.nodes = &doc.AttrNodes();
    text.firstLine = record.firstLine;
    text.lastLine = doc.GetPageLastLine(page);
    text.startState = doc.PageStartState(page);
    // Starts at the page's first state record and runs to the end of the block, not of the page;
    // records exist only for lines that change the state, so they cannot be indexed by line.
    text.records = doc.States().Bytes().subspan(record.recordsStart);
    text.width = doc.GetPrintableWidth600();
    return text;
}

Walk WalkPage(PagedDoc& paged, const LaidOutText& text, Point origin, const Rect& clip) {
    RecordingDevice device(254);
    SetMetricMapping(&device.DC());
    const std::unique_ptr<LineMeasurer> measurer = paged.doc.MakeLineMeasurer();
    // Pagination has already used the scripted measurer, so the counters are reset to cover this
    // walk alone.
    paged.setLineCalls = 0;
    paged.requests.clear();
    Walk walk;
    WalkClippedLines(device.DC(), text, origin, clip, *measurer, [&](const DrawnLine& line, LineMeasurer& m) {
        // The hook must find the measurer already set to the line it is given, as drawing relies
        // on it.
        EXPECT_EQ(m.Line(), line.line);
        if (!walk.lines.empty()) {
            walk.lines += ' ';
        }
        walk.lines += (line.first ? "^" : "") + std::to_string(line.line) + "@" + std::to_string(line.y) +
                      (line.last ? "$" : "");
    });
    walk.formatted = paged.setLineCalls;
    return walk;
}

TEST(PageTextTest, OnlyTheLinesMeetingTheClipAreFormatted) {
    // Lines 100 (1/600 inch) apart: line i spans Inch600ToTenthMM(100 i) to that of 100 i + 100.
    PagedDoc paged(Repeat("x", 12), 2970);
    paged.doc.Paginate(INT_MAX);
    const LaidOutText text = PageOf(paged.doc, 0);
    struct Case {
        const char* what;
        Point origin;
        Rect clip;
        const char* lines;
    };
    const Case cases[] = {
        {"a band in the middle", {0, 0}, {0, 100, 2100, 200}, "2@84 3@126 4@169"},
        {"the origin moves the lines", {10, 1000}, {0, 1100, 2100, 1140}, "2@1084 3@1126"},
        {"from the top", {0, 0}, {0, 0, 2100, 43}, "^0@0 1@42"},
        {"to the end", {0, 0}, {0, 430, 2100, 2970}, "10@423 11@465$"},
        {"within the first line's spacing", {0, 0}, {0, 37, 2100, 41}, "^0@0"},
        {"below the text", {0, 0}, {0, 600, 2100, 700}, ""},
        {"an empty clip above", {0, 0}, {0, -50, 2100, -10}, ""},
    };
    for (const Case& c : cases) {
        const Walk walk = WalkPage(paged, text, c.origin, c.clip);
        EXPECT_EQ(walk.lines, c.lines) << c.what;
        const auto drawn = static_cast<int>(std::count(walk.lines.begin(), walk.lines.end(), '@'));
        EXPECT_EQ(walk.formatted, drawn)
            << c.what << ": lines above the clip are never formatted, none below";
    }
}

TEST(PageTextTest, SkippedLinesGiveTheirStateAndParagraphWidthToTheFirstDrawnOne) {
    PagedDoc paged({"{h 100}x", "S:abcdef", "S:ab", "S:ab", "y"}, 2970);
    paged.doc.Paginate(INT_MAX);
    const LaidOutText text = PageOf(paged.doc, 0);
    std::vector<std::int32_t> heights;
    // Hooked in after pagination, so only the walk is recorded. The height is read during the call
    // because the request merely points to the state, which moves on with later lines.
    paged.onSetLine = [&](const LineRequest& request) {
        heights.push_back(request.state->Get(StateField::Height));
    };
    // Line 1 ends 120 + 120 = 240 (1/600 inch), 101 in 0.1 mm.
    const Walk walk = WalkPage(paged, text, {0, 0}, {0, 102, 2100, 130});
    EXPECT_EQ(walk.lines, "2@101");
    ASSERT_EQ(paged.requests.size(), 1u);
    EXPECT_EQ(paged.requests[0].line, 2);
    EXPECT_FALSE(paged.requests[0].paragraphHead);
    EXPECT_EQ(paged.requests[0].justifyWidth, 240) << "the width of line 1, which heads the paragraph";
    EXPECT_EQ(heights, std::vector<std::int32_t>{100});
}

TEST(PageTextTest, ABoxsTextEndsAtItsMarkedLastLine) {
    CLineArray lines;
    // The literals are split after the escape because a hex escape takes in every hex digit that
    // follows, and the letters a to d are such digits.
    for (const char* text : {"\x0A"
                             "a",
                             "\x0A"
                             "b",
                             "\x0A"
                             "c",
                             "\x0A"
                             "d"}) {
        lines.Add(text);
    }
    LineLayout layout;
    for (int i = 0; i < 4; ++i) {
        layout.Append(40, 80, 20, i == 1 ? LAYOUT_PAGE_BREAK : 0);
    }
    std::vector<std::uint8_t> records(4, 255);
    LaidOutText text;
    text.lines = &lines;
    text.layout = &layout;
    // Set beyond the marked line, so that only the mark can end the walk early.
    text.lastLine = 3;
    text.records = records;
    text.boxText = true;
    RecordingDevice device(254);
    SetMetricMapping(&device.DC());
    ScriptedLineMeasurer measurer;
    std::vector<int> drawn;
    const auto walk = [&](const Rect& clip) {
        drawn.clear();
        WalkClippedLines(device.DC(), text, {0, 0}, clip, measurer,
                         [&](const DrawnLine& line, LineMeasurer&) { drawn.push_back(line.line); });
        return drawn;
    };
    EXPECT_EQ(walk({0, 0, 1000, 1000}), (std::vector<int>{0, 1}));
    EXPECT_EQ(walk({0, 90, 1000, 1000}), std::vector<int>{}) << "the clip starts below the box's text";
    // With the same layout, text that is not a box's ignores the mark and runs to lastLine.
    text.boxText = false;
    EXPECT_EQ(walk({0, 0, 1000, 1000}), (std::vector<int>{0, 1, 2, 3}));
}

// A graphic node on a line with its extents (1/600 inch) and line span.
template <typename Node>
Node& AddNode(CZOLTDoc& doc, int line, int xStart, int xEnd, int span) {
    auto node = std::make_unique<Node>();
    node->m_line = line;
    node->m_xStart = xStart;
    node->m_xEnd = xEnd;
    node->m_a = span;
    // The document now owns the node; the returned reference lets a test change it or look at it
    // afterwards.
    return static_cast<Node&>(*doc.AddAttrNode(std::move(node)));
}

TEST(PageTextTest, NodesRunFromTheMiddleOfTheirFirstLineToTheMiddleOfTheirLast) {
    // Four lines on page 0, 100 apart, 80 high: middles at 40, 140, 240, 340.
    PagedDoc paged({"a", "b", "c", "d{^}", "e"}, 2970);
    paged.doc.Paginate(INT_MAX);
    AddNode<CShadeNode>(paged.doc, 1, 600, 1200, 1);
    AddNode<CSlashNode>(paged.doc, 1, 1200, 600, -5);  // past the page's end: to its last line, right to left
    AddNode<CRectFillNode>(paged.doc, 0, 0, 60, 0).m_flags = ATTR_FLAG_NOT_FOUND;
    AddNode<CRectFillNode>(paged.doc, 4, 0, 60, 0);  // on the next page
    // Already marked as failed, so it must be left out and keep its mark, unlike the next picture,
    // whose load is first tried during the walk.
    auto& failed = AddNode<CPictureNode>(paged.doc, 2, 0, 0, 0);
    failed.m_loadState = 2;
    auto& missing = AddNode<CPictureNode>(paged.doc, 2, 0, 0, 0);
    missing.m_fileName = "no such picture.bmp";
    AddNode<CRectFillNode>(paged.doc, 0, 0, 60, 0);
    std::string seen;
    ForEachNodeRect(PageOf(paged.doc, 0), {100, 200}, [&](CAttrNode& node, const Rect& r) {
        seen += std::to_string(node.m_type) + ":(" + std::to_string(r.left) + "," + std::to_string(r.top) +
                ")-(" + std::to_string(r.right) + "," + std::to_string(r.bottom) + ") ";
    });
    EXPECT_EQ(seen, "7:(100,216)-(125,216) 2:(353,259)-(607,301) 1:(607,259)-(353,343) ");
    EXPECT_EQ(failed.m_loadState, 2);
    EXPECT_EQ(missing.m_loadState, 2) << "a picture that does not load is marked failed";
}

}  // namespace
