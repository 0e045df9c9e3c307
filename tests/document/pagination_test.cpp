/*
 * Lays out small scripted documents and compares pages, stored lines, print states and notices
 * with hand-worked or freshly computed results. Most tests build a PagedDoc, run Paginate and read
 * the outcome as one string, so a failure shows the whole layout. A target line asks for a
 * foreground run up to the end of that line's page, while -1 asks for a background step of one
 * page. The event loop and the status bar are process-wide pointers to local objects, so tests
 * that set them put back null before they end.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <stdexcept>

#include "document/page_view_listener.h"
#include "document/status_bar_service.h"
#include "pagination_support.h"
#include "platform/testing/manual_event_loop.h"

using namespace doctest;

namespace {

// Takes the lines by value, so the caller's list stays as it was for the next case. The index is
// not checked and must lie within the list.
std::vector<std::string> With(std::vector<std::string> lines, int index, const std::string& line) {
    lines[static_cast<std::size_t>(index)] = line;
    return lines;
}

// The body is 300 x 600 / 254, about 708 units of 1/600 inch. The seventh plain line starts at 600
// and ends at 680, which fits; an eighth would end at 780.
TEST(PaginationTest, PagesCloseWhereTheLinesFillThePrintableHeight) {
    // A body of 300 (0.1 mm) holds seven lines of height 80 with spacing 20 (1/600 inch).
    const auto plain = Repeat("x", 20);
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        const char* pages;
    };
    std::vector<std::string> blanks = plain;
    for (int i = 1; i <= 5; ++i) {
        blanks[static_cast<std::size_t>(i)] = "{0}";
    }
    const Case cases[] = {
        {"one empty line", {""}, "0-0"},
        {"plain lines", plain, "0-6 7-13 14-19"},
        {"a line taller than the page stands alone", With(plain, 3, "{h 2000}x{h 80}"),
         "0-2 3-3 4-10 11-17 18-19"},
        {"a taller first line", With(plain, 0, "{h 2000}x{h 80}"), "0-0 1-7 8-14 15-19"},
        {"a page break in a page's last line", With(plain, 6, "x{^}"), "0-6 7-13 14-19"},
        {"a page break inside a page", With(plain, 2, "x{^}"), "0-2 3-9 10-16 17-19"},
        {"a page break in the last line", With(plain, 19, "x{^}"), "0-6 7-13 14-19"},
        {"lines of no height take no room", blanks, "0-11 12-18 19-19"},
        {"a negative spacing tightens", With(plain, 0, "{s -40}x"), "0-15 16-19"},
        {"an advance of 0 or less never moves on", With(plain, 0, "{s -100}x"), "0-19"},
        // 711/600 inch is the most the body holds (0.1 mm each): 712 is 301.2 of them, 711 300.8.
        {"a line that ends on the body's last 0.1 mm fits",
         {"{s 0}{h 600}x", "{h 111}x", "{h 1}x"},
         "0-1 2-2"},
        {"a line one 1/600 inch below it does not", {"{s 0}{h 600}x", "{h 112}x"}, "0-0 1-1"},
    };
    for (const Case& c : cases) {
        PagedDoc paged(c.lines);
        paged.doc.Paginate(INT_MAX);
        EXPECT_EQ(paged.Pages(), c.pages) << c.name;
        EXPECT_EQ(paged.doc.PageCount(), static_cast<int>(paged.doc.Pages().size())) << c.name;
        EXPECT_EQ(paged.doc.Layout().Size(), static_cast<int>(c.lines.size())) << c.name;
        // The last page's records must reach exactly to the end of the state block, with none left
        // over behind it.
        EXPECT_EQ(paged.doc.Pages().back().recordsEnd, paged.doc.States().Size()) << c.name;
    }
}

TEST(PaginationTest, LinesStoreTheirWidthHeightSpacingAndFlags) {
    PagedDoc paged({"S:aaaa", "S:bb{s 30}", "cc", "S:  \x7F ", "gg", "S:ddd{h 0}", "{0}e{^}", "ff"});
    paged.doc.Paginate(INT_MAX);
    std::string layout;
    for (int i = 0; i < paged.doc.Layout().Size(); ++i) {
        layout += std::to_string(paged.doc.Layout().LineValue(i)) + "/" +
                  std::to_string(paged.doc.Layout().Height(i)) + "/" +
                  std::to_string(paged.doc.Layout().Spacing(i)) + "/" +
                  std::to_string(paged.doc.Layout().Flags(i)) + " ";
    }
    // Line 3 holds only blanks and fillers, so it heads nothing; line 5 does though its state's height ends
    // at 0; line 6 prints nothing and line 7 has no height left, so neither stores a spacing. Lines 1 and 5
    // change the state (flag 4).
    EXPECT_EQ(layout,
              "160/80/20/2 80/80/30/4 80/80/30/0 160/80/30/0 80/80/30/0 120/80/30/6 40/0/0/1 80/0/0/0 ");
}

TEST(PaginationTest, ParagraphWidthsCarryFromFirstLineToTheNextParagraph) {
    PagedDoc paged({"S:aaaa", "S:bb", "cc", "S:dddddd", "ee", "S:f"});
    paged.doc.Paginate(INT_MAX);
    std::string seen;
    for (const RequestSeen& r : paged.requests) {
        seen += std::to_string(r.line) + (r.paragraphHead ? "H" : "-") + std::to_string(r.justifyWidth) +
                "," + std::to_string(r.carriedWidth) + " ";
    }
    const std::string full = std::to_string(paged.doc.GetPrintableWidth600());
    EXPECT_EQ(seen, "0H" + full + ",0 1-160,0 2-160,0 3H" + full + ",160 4-240,0 5H" + full + ",240 ");
}

TEST(PaginationTest, AWholeLayoutKeepsLittleSpareRoomAndEqualsOneLaidOutPageByPage) {
    // 700 lines of seven to a page: 100 pages.
    const auto lines = Repeat("x", 700);
    PagedDoc whole(lines);
    whole.doc.Paginate(INT_MAX);
    PagedDoc paged(lines);
    // Each call lays out one page, so 100 calls are enough; the limit of 200 ends the loop if the
    // layout stops advancing.
    for (int call = 0; call < 200 && paged.doc.Layout().Size() < 700; ++call) {
        paged.doc.Paginate(-1);
    }
    EXPECT_EQ(paged.Everything(), whole.Everything());
    for (const PagedDoc* d : {&whole, &paged}) {
        EXPECT_EQ(d->doc.Pages().size(), 100u);
        // The divisions drop the remainder: room for at most 112 pages and 743 lines.
        EXPECT_LE(d->doc.Pages().capacity(), 100u + 100u / 8);
        EXPECT_LE(d->doc.Layout().Capacity(), 700 + 700 / 16);
    }
}

TEST(PaginationTest, ForegroundOnePageAndBackgroundCallsStopAtPageEnds) {
    const auto lines = Repeat("x", 30);  // pages 0-6 7-13 14-20 21-27 28-29
    PagedDoc paged(lines);
    paged.doc.Paginate(8);
    EXPECT_EQ(paged.Pages(), "0-6 7-13");
    EXPECT_EQ(paged.doc.Layout().Size(), 14);
    const int calls = paged.setLineCalls;
    paged.doc.Paginate(13);
    paged.doc.Paginate(2);
    EXPECT_EQ(paged.setLineCalls, calls) << "a target already laid out returns at once";

    paged.doc.Paginate(0, true);
    EXPECT_EQ(paged.Pages(), "0-6 7-13 14-20");

    ManualEventLoop loop;
    SetCurrentEventLoop(&loop);
    paged.doc.Paginate(-1);
    EXPECT_EQ(paged.Pages(), "0-6 7-13 14-20 21-27");
    EXPECT_EQ(loop.PollDepth(), 0);
    paged.doc.Paginate(-1);
    EXPECT_EQ(paged.Pages(), "0-6 7-13 14-20 21-27 28-29");
    // The last page holds only two lines and is closed all the same, because the text ends there.
    for (const PageRecord& page : paged.doc.Pages()) {
        EXPECT_FALSE(page.IsOpen());
    }
    SetCurrentEventLoop(nullptr);
}

TEST(PaginationTest, BackgroundYieldsToWaitingInputAndWaitsForLoading) {
    ManualEventLoop loop;
    SetCurrentEventLoop(&loop);
    PagedDoc paged(Repeat("x", 30));
    // Input is there from the first poll on.
    loop.SetInputAfterPolls(1);
    paged.doc.Paginate(-1);
    EXPECT_EQ(paged.doc.Layout().Size(), 0) << "a key already waiting: nothing is laid out";
    EXPECT_EQ(paged.setLineCalls, 0);

    // A background run polls before each line: three polls find nothing and the fourth sees the
    // input, so three lines are stored. Counting from PollCount() keeps the earlier polls out of
    // the sum.
    loop.SetInputAfterPolls(loop.PollCount() + 4);
    paged.doc.Paginate(-1);
    EXPECT_EQ(paged.doc.Layout().Size(), 3) << "input arriving after the third line";
    EXPECT_EQ(paged.Pages(), "0-open");
    loop.SetInputAfterPolls(0);
    paged.doc.Paginate(-1);
    EXPECT_EQ(paged.Pages(), "0-6");
    EXPECT_EQ(paged.doc.Layout().Size(), 7);

    paged.doc.SetLoading(1);
    paged.doc.Paginate(-1);
    EXPECT_EQ(paged.doc.Layout().Size(), 7);
    paged.doc.Paginate(8);
    EXPECT_EQ(paged.doc.Layout().Size(), 14) << "a foreground call still works while loading";
    SetCurrentEventLoop(nullptr);
}

// Writes every change to one string, so a comparison covers the order of the calls as well as
// their values. A changed status text would show up as a text[...] entry.
class RecordingStatusBar : public StatusBarService {
public:
    void ShowProgress(std::string_view text) override { calls += "show[" + std::string(text) + "] "; }
    void SetProgressPos(int percent) override { calls += std::to_string(percent) + " "; }
    void HideProgress() override { calls += "hide "; }
    std::string GetStatusText() const override { return status; }
    void SetStatusText(std::string_view text) override {
        status.assign(text);
        calls += "text[" + status + "] ";
    }
    std::string calls;
    std::string status = "ready";
};

TEST(PaginationTest, ForegroundProgressShowsAfterHalfASecond) {
    ManualEventLoop loop;
    SetCurrentEventLoop(&loop);
    RecordingStatusBar bar;
    SetStatusBar(&bar);
    PagedDoc paged(Repeat("x", 30));
    // Each measured line moves the manual clock by 60 ms, so the timing does not depend on the
    // machine: eight lines make 480 ms, and the ninth passes the half second.
    paged.onSetLine = [&](const LineRequest&) { loop.AdvanceTime(std::chrono::milliseconds(60)); };
    // The divisor is 29 + 1 + 100 = 130, and fractions are dropped: 8/130 gives 6, 15/130 gives
    // 11, 22/130 gives 16 and 29/130 gives 22. The end of the last page sets no position.
    paged.doc.Paginate(29);
    // Position (i - done) / (target - done + 100) x 100 at each page end (i = 7, 14, 21, 28; done = -1); the
    // text once more than 500 ms have passed (after line 8, at 540 ms).
    EXPECT_EQ(
        bar.calls,
        "6 "
        "show[\xD5\xFD\xD4\xDA\xB8\xFC\xD0\xC2\xCF\xE0\xB9\xD8\xCA\xFD\xBE\xDD,\xC7\xEB\xC9\xD4\xBA\xF2...] "
        "11 16 22 hide ");

    // Emptied so that only calls from the background run could appear. One page's lines at 60 ms
    // each stay below the half second, so what is checked here is that the page end sets no
    // position.
    bar.calls.clear();
    PagedDoc background(Repeat("x", 30));
    background.onSetLine = paged.onSetLine;
    background.doc.Paginate(-1);
    EXPECT_EQ(bar.calls, "") << "background runs show no progress";
    SetStatusBar(nullptr);
    SetCurrentEventLoop(nullptr);
}

// The nested call on the other document must return without laying out anything while the first is
// at work. The exception then leaves Paginate in the middle of the second page; if the guard were
// not released on that way out, the last call would return at once as well.
TEST(PaginationTest, TheGuardStopsNestedCallsAndIsReleasedWhenLayoutFails) {
    PagedDoc paged(Repeat("x", 20));
    PagedDoc other(Repeat("x", 20));
    paged.onSetLine = [&](const LineRequest& request) {
        other.doc.Paginate(INT_MAX);
        if (request.line == 9) {
            throw std::runtime_error("measuring failed");
        }
    };
    EXPECT_THROW(paged.doc.Paginate(INT_MAX), std::runtime_error);
    EXPECT_EQ(other.doc.Layout().Size(), 0) << "one guard for every document";
    other.doc.Paginate(INT_MAX);
    EXPECT_EQ(other.Pages(), "0-6 7-13 14-19") << "the guard is free again";
}

// Is both a view that can be added to the document and a listener for new pages. The flag is
// public so that a test can hide the window between two runs.
class RecordingPageView : public CDocumentView, public PageViewListener {
public:
    bool IsShownWithArea() const override { return shown; }
    void OnPaginationProgress() override { ++notified; }
    bool shown = true;
    int notified = 0;
};

TEST(PaginationTest, TheFirstShownPageWindowHearsOfNewPages) {
    PagedDoc paged(Repeat("x", 30));
    CDocumentView textView;
    RecordingPageView first;
    RecordingPageView second;
    paged.doc.AddView(textView);
    paged.doc.AddView(first);
    paged.doc.AddView(second);
    paged.doc.Paginate(INT_MAX);
    // Thirty lines make five pages, and the first one exists before layout starts, which leaves
    // four notices.
    EXPECT_EQ(first.notified, 4) << "every page after the first made at construction";
    EXPECT_EQ(second.notified, 0);
    first.shown = false;
    // Back to a single open page, so the next run makes four new pages again, this time with the
    // first window hidden.
    paged.doc.CutBackLayout(0);
    paged.doc.Paginate(INT_MAX);
    EXPECT_EQ(first.notified, 4);
    EXPECT_EQ(second.notified, 0) << "only the first page window is asked";
    paged.doc.RemoveView(second);
    paged.doc.RemoveView(first);
    paged.doc.RemoveView(textView);
}

TEST(PaginationTest, PageValuesAreTheLatestSetUpToEachPagesEnd) {
    auto lines = Repeat("x", 20);
    lines[2] = "{P1 head A}x";
    lines[4] = "{P1 head B}{P5 <}x";
    lines[9] = "{P1 }x";
    lines[16] = "{P3 foot}x";
    PagedDoc paged(lines);
    paged.doc.Paginate(INT_MAX);
    std::string values;
    for (const PageRecord& page : paged.doc.Pages()) {
        for (const auto& value : page.pageValues) {
            values += value ? "'" + *value + "'" : std::string("-");
        }
        values += "\n";
    }
    EXPECT_EQ(values,
              "'head B'---'<'' \xA1\xA4'\n"
              "''---'<'' \xA1\xA4'\n"
              "''-'foot'-'<'' \xA1\xA4'\n");
    // The fifth and sixth values have a preset text before any line sets them, which is why the
    // last one appears on every page above.
    const PageRecord fresh;
    EXPECT_EQ(*fresh.pageValues[4], "\xA1\xA4 ");
    EXPECT_EQ(*fresh.pageValues[5], " \xA1\xA4");
}

TEST(PaginationTest, PagesWithTheSameValuesShareThemAndAnEditKeepsEachPagesOwn) {
    auto lines = Repeat("x", 50);  // pages of seven lines: 0-6 7-13 ... 49-49
    lines[2] = "{P1 head A}x";
    lines[30] = "{P1 head B}x";
    lines[37] = "{P1 head A}x";
    PagedDoc paged(lines);
    paged.doc.Paginate(INT_MAX);
    const auto heads = [&paged] {
        std::string out;
        for (const PageRecord& page : paged.doc.Pages()) {
            out += page.pageValues[0] ? *page.pageValues[0] + ";" : std::string("-;");
        }
        return out;
    };
    // Compares each page with the one before it, one sign per pair. Eight pages give seven signs.
    const auto shared = [&paged] {
        std::string out;
        for (std::size_t page = 1; page < paged.doc.Pages().size(); ++page) {
            out += paged.doc.Pages()[page].pageValues.SharesWith(paged.doc.Pages()[page - 1].pageValues)
                       ? "="
                       : "|";
        }
        return out;
    };
    ASSERT_EQ(paged.Pages(), "0-6 7-13 14-20 21-27 28-34 35-41 42-48 49-49");
    EXPECT_EQ(heads(), "head A;head A;head A;head A;head B;head A;head A;head A;");
    // Only neighbours count: head B on page 4 separates it from both sides, so page 5 does not
    // share with page 4 even though it is back to head A.
    EXPECT_EQ(shared(), "===||==");

    paged.doc.SetLine(16, "\x0A{P1 head C}x");
    paged.doc.CutBackLayout(16);
    paged.doc.Paginate(INT_MAX);
    EXPECT_EQ(heads(), "head A;head A;head C;head C;head B;head A;head A;head A;");
    EXPECT_EQ(shared(), "=|=||==");
}

// The state at (line, column) parsed from line 0 with the measurer alone.
PrintState ParsedState(const CZOLTDoc& doc, int line, int column) {
    ScriptedLineMeasurer measurer;
    PrintState state;
    LineRequest request;
    request.state = &state;
    // Each line starts from the state that the previous one left, so the state is copied out after
    // every line before the target.
    for (int i = 0; i < line; ++i) {
        request.text = doc.Lines().GetAt(i);
        measurer.SetLine(request);
        measurer.CopyStateOut();
    }
    request.text = doc.Lines().GetAt(line);
    measurer.SetLine(request);
    // The target line's end state is not copied out. The state is still the one at the line's
    // start, and only the line's records up to the column are applied to it.
    ExtendedPrintState extended(state);
    ApplyLineRecords(measurer.LineRecords(), column, extended);
    return extended.Base();
}

std::string RandomLine(std::mt19937& random) {
    static const char* const pieces[] = {"ab",       "\xD6\xD0", "{h 100}", "{h 80}",  "{w 120}", "{w 80}",
                                         "{s 10}",   "{s -5}",   "{c 3}",   "{^}",     "{0}",     "  ",
                                         "\x82\x36", "\x80\x36", "{P1 hd}", "{P6 sf}", "xyz"};
    // About one line in three heads a paragraph. With 0 to 4 pieces, empty lines occur as well.
    std::string line = random() % 3 == 0 ? "S:" : "";
    const int count = static_cast<int>(random() % 5);
    for (int i = 0; i < count; ++i) {
        line += pieces[random() % std::size(pieces)];
    }
    return line;
}

TEST(PaginationTest, StatesAtRandomPlacesEqualParsingFromTheTop) {
    // The fixed seed gives the same lines and places in each run, so a failure can be repeated.
    std::mt19937 random(2106);
    std::vector<std::string> lines;
    for (int i = 0; i < 120; ++i) {
        lines.push_back(RandomLine(random));
    }
    PagedDoc paged(lines);
    for (int probe = 0; probe < 150; ++probe) {
        // Lines run from 0 to 124 although the text ends at 119, and columns from -2 to 17, so
        // places outside the text are tried too. Paginate is not called here: GetPrintStateAt has
        // to work on a document that has not been laid out yet.
        const int line = static_cast<int>(random() % 125);
        const int column = static_cast<int>(random() % 20) - 2;
        PrintState state;
        ASSERT_EQ(paged.doc.GetPrintStateAt(line, column, state), 1) << line;
        const int parsedLine = std::min(line, 119);
        // A place below the text must give the state at the end of the last line; column 10000
        // lies behind any line made here.
        const PrintState expected =
            line > 119 ? ParsedState(paged.doc, 119, 10000) : ParsedState(paged.doc, parsedLine, column);
        ASSERT_EQ(state, expected) << line << ":" << column;
    }
}

TEST(PaginationTest, CuttingBackAndLayingOutAgainEqualsLayingOutTheEditedText) {
    std::mt19937 random(3220);
    std::vector<std::string> lines;
    for (int i = 0; i < 80; ++i) {
        lines.push_back(RandomLine(random));
    }
    // One generator makes the text and then drives the 60 edits, so the seed fixes the whole
    // sequence.
    CheckCutBackAgainstFreshLayout(lines, random, 60, RandomLine, 300, Measuring::Scripted);
}

TEST(PaginationTest, CuttingBackRemovesThePageBeforeAndLeavesAFreshPageWhenAllGo) {
    // Every line sets a page value and so adds one setting node, which makes the number of nodes
    // equal to the number of lines laid out.
    PagedDoc paged(Repeat("{P2 r}x", 20));
    paged.doc.Paginate(INT_MAX);
    for (int line : {3, 8, 15, INT_MAX}) {
        auto node = std::make_unique<CAttrNode>();
        node->m_line = line;
        paged.doc.AddAttrNode(std::move(node));
    }
    EXPECT_EQ(paged.doc.CutBackLayout(9), 7);
    std::string attrLines;
    for (const CAttrNode* node = paged.doc.AttrNodes().Head()->m_next; node != nullptr; node = node->m_next) {
        attrLines += std::to_string(node->m_line) + " ";
    }
    // The nodes at 8 and 15 lie in the part that was cut and go with it; the one at INT_MAX stays
    // although it is behind the cut.
    EXPECT_EQ(attrLines, "3 " + std::to_string(INT_MAX) + " ");
    EXPECT_EQ(paged.Pages(), "0-6");
    EXPECT_EQ(paged.doc.Layout().Size(), 7);
    EXPECT_EQ(paged.doc.States().Size(), paged.doc.Pages().back().recordsEnd);
    EXPECT_EQ(paged.doc.SettingNodes().Size(), 7u);
    EXPECT_EQ(paged.doc.CutBackLayout(7), 0) << "a change on a page's first line takes the page before";
    EXPECT_EQ(paged.Pages(), "0-open");
    EXPECT_EQ(paged.doc.Layout().Size(), 0);
    EXPECT_EQ(paged.doc.States().Size(), 0u);
    // The page list does not become empty: one open page without lines or records remains.
    EXPECT_EQ(paged.doc.PageCount(), 1);
    EXPECT_EQ(paged.doc.Pages()[0].recordsEnd, 0u);
    EXPECT_EQ(paged.doc.SettingNodes().Size(), 0u);
}

TEST(PaginationTest, CharsPerLineComeFromTheStateAtTheLine) {
    // 424 (0.1 mm) is 1002 (1/600 inch): 25 cells of 40.
    PagedDoc paged({"x", "{w 100}{c 5}x", "{c -60}x"});
    {
        PageSettings changedSettings = paged.doc.GetPageSettings();
        changedSettings.width = 424;
        paged.doc.SetPageSettings(changedSettings);
    }
    EXPECT_EQ(paged.doc.GetPrintableWidth600(), 1002);
    EXPECT_EQ(paged.doc.GetCharsPerLine(0), 25);
    EXPECT_EQ(paged.doc.GetCharsPerLine(1), 25);
    EXPECT_EQ(paged.doc.GetCharsPerLine(2), 18) << "the state behind line 1: cell 55";
    EXPECT_EQ(paged.doc.GetCharsPerLine(3), 1002) << "behind the text: a cell of at least 1";
    CZOLTDoc bare;
    EXPECT_EQ(bare.GetCharsPerLine(0), -1) << "no line";
}

// Columns count bytes, a font code takes two, and the span includes its last column: 1 to 3 in
// abcdef is bcd.
TEST(PaginationTest, ApplyingAWesternFontToASpan) {
    struct Case {
        const char* name;
        std::string line;
        int from;
        int to;
        int font;
        int caret;
        int result;
        std::string after;
        int caretAfter;
    };
    // The first byte of a code is 0x80 plus the font number.
    const std::string f3 = "\x83\x36";
    const std::string f0 = "\x80\x36";
    // A caret behind the span moves by what is inserted and removed before it: two new codes take
    // it from 4 to 8, while two removed and two inserted leave it at 9. The literal is split
    // before bcd because those letters would otherwise be read as further hex digits.
    const Case cases[] = {
        {"the font already in force inserts nothing", "abcdef", 1, 3, 0, 2, 1, "abcdef", 2},
        {"a new font before the span, the old one behind", "abcdef", 1, 3, 3, 4, 1,
         "a" + f3 + "bcd" + f0 + "ef", 8},
        {"codes inside the span go", "ab" + f3 + "cd" + f0 + "ef", 1, 7, 5, 9, 1,
         "a\x85\x36"
         "bcd" +
             f0 + "ef",
         9},
        {"the text behind the span already in the font", "ab" + f3 + "cdef", 0, 1, 3, 0, 1, f3 + "abcdef", 2},
        {"from at the text's end", "abc", 3, 5, 3, 0, 0, "abc", 0},
        {"to not positive", "abc", 0, 0, 3, 0, 0, "abc", 0},
    };
    for (const Case& c : cases) {
        PagedDoc paged({c.line});
        int caret = c.caret;
        const std::string before = Dump(paged.doc);
        // The group joins the removed and inserted codes into one step, so a single Undo has to
        // bring the old text back.
        paged.doc.BeginUndoGroup(0, c.caret);
        // The caret is updated in place. A result of 0 means the span was refused, and then text
        // and caret must be unchanged.
        EXPECT_EQ(paged.doc.ApplyAttributeToSpan(0, caret, c.from, c.to, c.font), c.result) << c.name;
        paged.doc.EndUndoGroup(0, caret);
        EXPECT_EQ(Dump(paged.doc), c.after) << c.name;
        EXPECT_EQ(caret, c.caretAfter) << c.name;
        int line = 0;
        int column = 0;
        paged.doc.Undo(line, column);
        EXPECT_EQ(Dump(paged.doc), before) << c.name << ": undone";
    }
}

}  // namespace
