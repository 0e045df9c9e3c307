/*
 * Drives the page window over documents laid out by a scripted measurer and compares placements,
 * caret positions, invalidations and drawing commands with literal values. Braces in the test
 * lines are commands to that measurer. A typical test builds the window, edits the document or a
 * copy of its settings, calls the view, then reads the view's fields, the fake host's log or a
 * recording device. The refresh tests also paginate the final text afresh in a second document and
 * require the same layout. Where settings or the scroll position are changed by hand, the old page
 * placement is usually dropped before rectangles are read.
 */
#include "views/main_view.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "document/graph_com.h"
#include "document/text_box.h"
#include "document/zolt_doc.h"
#include "platform/testing/fake_windows.h"
#include "platform/testing/manual_event_loop.h"
#include "platform/testing/recording_device.h"
#include "tests/document/document_test_access.h"
#include "tests/document/pagination_support.h"
#include "tests/views/page_window_fixture.h"
#include "tests/views/page_window_settings.h"
#include "textlib/settings_records.h"
#include "textlib/units.h"

namespace {

using doctest::PagedDoc;
using Lines = std::vector<std::string>;

// The page window's settings the tests count with, rulers and scroll bars shown.
class SettingsScope : public PageWindowSettingsScope {
public:
    // Runs after the base class's constructor, so these two values win over whatever that sets.
    SettingsScope() {
        CSystemSettings& s = theSystemSettings();
        s.m_bShowRulers = 1;
        s.m_bShowScrollBars = 1;
    }
};

using PageWindow = PageWindowFixture<SettingsScope>;

// Lines of 100 units (1/600 inch) each, a page break after every `perPage` lines.
Lines PagedLines(int pages, int perPage) {
    // PagedLines(2, 2) gives {h 100}ab00, {h 100}ab01{^}, {h 100}ab10 and {h 100}ab11. The command
    // takes 7 bytes, so the text starts at column 7 and, with one-digit numbers, ends at column
    // 11. The tests below use both columns.
    Lines lines;
    for (int p = 0; p < pages; ++p) {
        for (int i = 0; i < perPage; ++i) {
            std::string text = "{h 100}ab" + std::to_string(p) + std::to_string(i);
            // The last page gets no break, so no empty page follows it.
            if (i == perPage - 1 && p != pages - 1) {
                text += "{^}";
            }
            lines.push_back(text);
        }
    }
    return lines;
}

// The whole layout of a fresh pagination of the document's text.
std::string FreshLayout(const CZOLTDoc& doc, int pageHeight) {
    // Copies the lines into a new document, paginates it to the end and returns the layout as
    // text. A layout kept up to date edit by edit is right when its own dump equals this one.
    Lines lines;
    for (int i = 0; i < doc.Lines().GetSize(); ++i) {
        const std::string_view line = doc.Lines().GetAt(i);
        const std::string text(line.substr(1));
        // The first byte of a stored line is its kind, not text. A line of kind 0x0D gets the
        // prefix "S:", by which the new document makes it the same kind again.
        lines.push_back(static_cast<unsigned char>(line[0]) == 0x0D ? "S:" + text : text);
    }
    PagedDoc fresh(lines, pageHeight);
    fresh.doc.Paginate(INT_MAX);
    return fresh.Everything();
}

std::string Str(const Rect& r) {
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" + std::to_string(r.right) +
           "," + std::to_string(r.bottom) + ")";
}

// For each placement prints the slot number, its rectangle in the window and then the part of the
// slot's own pixels shown there.
std::string DumpPlacements(const CMainView& view) {
    std::string out;
    for (const PagePlacement& p : view.Placements()) {
        out += std::to_string(p.slot) + ":" + Str(p.window) + Str(p.pixels) + " ";
    }
    return out;
}

TEST(PageWindowPlacement, SlotsCoverTheClientAreaForEveryKey) {
    // A4-wide paper 300 high: 794 x 113 pixels at zoom 1000; slots are 15 pixels more in whole-paper mode.
    struct Case {
        const char* name;
        int pages;
        int folding;
        int zoom;
        // Counts steps of 20 pixels. Scrolled by 6, that is 120 pixels, slot 1 moves from 128 to
        // 8, while slot 0 ends at 113 - 120 = -7 and is still listed, with an empty rectangle.
        int scrollY;
        Size client;
        int viewMode;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"three pages",
         3,
         0,
         1000,
         0,
         {400, 300},
         0,
         "0:(0,0)-(400,113)(0,0)-(400,113) 1:(0,128)-(400,241)(0,0)-(400,113) "
         "2:(0,256)-(400,300)(0,0)-(400,44) "},
        {"scrolled into the gap",
         3,
         0,
         1000,
         6,
         {400, 300},
         0,
         "0:(0,0)-(400,-7)(0,120)-(400,113) 1:(0,8)-(400,121)(0,0)-(400,113) "
         "2:(0,136)-(400,249)(0,0)-(400,113) "},
        {"body only has no gap",
         3,
         0,
         1000,
         0,
         {400, 300},
         1,
         "0:(0,0)-(400,113)(0,0)-(400,113) 1:(0,113)-(400,226)(0,0)-(400,113) "
         "2:(0,226)-(400,300)(0,0)-(400,74) "},
        {"folded odd count: two slots",
         3,
         1,
         1000,
         0,
         {400, 300},
         0,
         "0:(0,0)-(400,113)(0,0)-(400,113) 1:(0,128)-(400,241)(0,0)-(400,113) "},
        {"zoom 2000",
         2,
         0,
         2000,
         0,
         {400, 300},
         0,
         "0:(0,0)-(400,226)(0,0)-(400,226) 1:(0,241)-(400,300)(0,0)-(400,59) "},
        {"scrolled past the last page", 2, 0, 1000, 30, {400, 300}, 0, ""},
        {"no client area", 2, 0, 1000, 0, {0, 0}, 0, ""},
    };
    for (const Case& c : cases) {
        PageWindow w(PagedLines(c.pages, 2), 300, c.client);
        {
            // The document hands out its settings read-only, so a change is made in a copy and set
            // as a whole.
            PageSettings changedSettings = w.Doc().GetPageSettings();
            changedSettings.folding = c.folding;
            w.Doc().SetPageSettings(changedSettings);
        }
        w.Doc().SetViewMode(c.viewMode);
        w.view->m_nZoomX = c.zoom;
        w.view->m_nZoomY = c.zoom;
        w.view->m_nScrollY = c.scrollY;
        // The zoom and scroll fields were written directly, without the view's own operations, so
        // the placement has to be rebuilt by hand.
        w.view->UpdatePagePlacement();
        EXPECT_EQ(DumpPlacements(*w.view), c.expected) << c.name;
    }
}

// The range comes from the scroll position and the client height, not from the page count. With
// slots of 128 pixels and 300 pixels shown, step 0 gives slots 0 to 2 although only two pages
// exist; step 6 gives 120 / 128 = 0 to 420 / 128 = 3.
TEST(PageWindowPlacement, VisibleRangeNamesSlotsOrPagesAndMayPassTheLastPage) {
    struct Case {
        int scrollY;
        int folding;
        // 1 asks for slot numbers, 0 for page numbers: folded, the slots 0 to 2 hold the pages 0
        // to 5.
        int slots;
        int first;
        int last;
    };
    const std::vector<Case> cases = {
        {0, 0, 1, 0, 2}, {6, 0, 1, 0, 3}, {7, 0, 1, 1, 3}, {0, 1, 1, 0, 2}, {0, 1, 0, 0, 5},
    };
    for (const Case& c : cases) {
        PageWindow w(PagedLines(2, 2));
        {
            PageSettings changedSettings = w.Doc().GetPageSettings();
            changedSettings.folding = c.folding;
            w.Doc().SetPageSettings(changedSettings);
        }
        w.view->m_nScrollY = c.scrollY;
        int first = -1;
        int last = -1;
        w.view->GetVisiblePageRange(first, last, c.slots);
        EXPECT_EQ(first, c.first) << c.scrollY << " " << c.folding << " " << c.slots;
        EXPECT_EQ(last, c.last) << c.scrollY << " " << c.folding << " " << c.slots;
    }
}

// Margin 0 stands for paper of no size at all. Margin 2000 stands for real paper whose two side
// margins, 4000 together, exceed its width of 2100, in the view that shows only the body.
TEST(PageWindowPlacement, ZeroPaperSizesGiveATinyPageNotACrash) {
    for (const int margin : {0, 2000}) {
        PageWindow w(PagedLines(2, 2));
        {
            PageSettings changedSettings = w.Doc().GetPageSettings();
            changedSettings.width = margin == 0 ? 0 : 2100;
            changedSettings.height = margin == 0 ? 0 : 300;
            changedSettings.margins = {margin, margin, margin, margin};
            w.Doc().SetPageSettings(changedSettings);
        }
        w.Doc().SetViewMode(margin == 0 ? 0 : 1);
        w.view->m_nFitMode = 1;
        // From here the zoom, placement, page range, painting, scrolling and caret all work with
        // the degenerate size. Reaching the end is most of the test.
        w.view->ApplyFitZoom();
        w.view->UpdatePagePlacement();
        int first = 0;
        int last = 0;
        w.view->GetVisiblePageRange(first, last, 1);
        w.view->Invalidate();
        w.host->ProcessPaint();
        // The scroll code sits above the low byte, which is 0xFF here.
        w.view->OnScroll(0xFFu | (SB_PAGEDOWN << 8), 0, true);
        w.view->PlaceCaret(1, 0);
        EXPECT_GE(last, first) << margin;
    }
}

TEST(PageWindowPlacement, ScrollingByCodesAndWhereTheCaretGoes) {
    struct Case {
        const char* name;
        int code;
        int pos;
        int scrollY;
        int caretLine;
    };
    // Three slots of 128 pixels and the margins: 404 pixels, 20-pixel steps, positions 0 to 6. Lines are 19
    // pixels apart, five to a page. The caret goes to the text under its old point (0, 0); a line cut by the
    // window's top gives the next line.
    const std::vector<Case> cases = {
        {"a thumb drag never moves the caret", SB_THUMBTRACK, 3, 3, 0},
        {"the release does", SB_THUMBPOSITION, 3, 3, 4},
        {"one line down", SB_LINEDOWN, 0, 1, 2},
        // The old point falls into the gap below page 0: the next slot's top line.
        {"PgDn at the end scrolls as far as it goes", SB_PAGEDOWN, 0, 6, 5},
        {"the bottom", SB_BOTTOM, 0, 6, 5},
    };
    for (const Case& c : cases) {
        PageWindow w(PagedLines(3, 5));
        // Column 7 is the first character behind the height command, so the caret stands at the
        // left edge of the first line.
        w.view->PlaceCaret(0, 7);
        ASSERT_EQ(w.view->m_nCaretLine, 0);
        w.view->OnScroll(0xFFu | (static_cast<unsigned>(c.code) << 8), c.pos, true);
        EXPECT_EQ(w.view->m_nScrollY, c.scrollY) << c.name;
        EXPECT_EQ(w.view->m_nCaretLine, c.caretLine) << c.name;
    }
}

// ---- Changed lines

TEST(PageWindowRefresh, AnEditThatKeepsTheLayoutRepaintsOnlyItsLine) {
    PageWindow w(PagedLines(3, 2));
    const std::string before = w.paged.Everything();
    // The refresh call below is told only where the caret goes. Which lines changed the view
    // learns from the document, where the edit was made inside an undo group.
    w.Doc().BeginUndoGroup(0, 0);
    // Column 9 lies between "ab" and the digits, so the caret belongs at column 10, behind the new
    // letter.
    w.Doc().InsertBytes(0, 9, "c");
    w.Doc().EndUndoGroup(0, 10);
    w.view->RefreshLinesAndFollow(0, 10);
    EXPECT_EQ(w.view->m_nInPlaceLines, 1);
    // No work is left over for idle time.
    EXPECT_EQ(w.view->m_nRefreshFlags, 0);
    // The line's window: the body's width, its height and spacing (120 units, 19 pixels) and 5 pixels above
    // and below, clipped to the window.
    EXPECT_EQ(w.host->Invalidations(), (Lines{"invalidate (0,0)-(400,24) noerase"}));
    // The dump must change even though the page breaks stay. This shows that the line was measured
    // again, and the comparison with a fresh layout shows that the result is right.
    EXPECT_NE(w.paged.Everything(), before);
    EXPECT_EQ(w.paged.Everything(), FreshLayout(w.Doc(), 300));
}

TEST(PageWindowRefresh, WhatCutsTheLayoutBack) {
    struct Case {
        const char* name;
        std::function<void(CZOLTDoc&)> edit;
        int inPlace;
        // The pages left directly after the cut. "0-2" means that everything from page 1 on was
        // dropped. "0-open" means that page 0 lost its end too: a changed first line of page 1
        // might now fit on the page before, so that page must be laid out again.
        const char* pagesAfterCut;
    };
    const std::vector<Case> cases = {
        {"a new line always cuts back", [](CZOLTDoc& d) { d.InsertEmptyLines(4); }, 0, "0-2"},
        {"a new height", [](CZOLTDoc& d) { d.InsertBytes(4, 11, "{h 90}"); }, 0, "0-2"},
        {"a page value", [](CZOLTDoc& d) { d.InsertBytes(4, 11, "{P1 top}"); }, 0, "0-2"},
        {"a page break", [](CZOLTDoc& d) { d.InsertBytes(4, 11, "{^}"); }, 0, "0-2"},
        {"a line without height", [](CZOLTDoc& d) { d.InsertBytes(4, 11, "{0}"); }, 0, "0-2"},
        {"the first line of a page takes the page before",
         [](CZOLTDoc& d) { d.InsertBytes(3, 11, "{h 90}"); }, 0, "0-open"},
        {"a record that grows but changes nothing", [](CZOLTDoc& d) { d.InsertBytes(4, 0, "{h 100}"); }, 1,
         "0-2 3-5 6-8"},
    };
    for (const Case& c : cases) {
        PageWindow w(PagedLines(3, 3));
        w.Doc().BeginUndoGroup(0, 0);
        c.edit(w.Doc());
        w.Doc().EndUndoGroup(0, 0);
        // Called alone first, so that the cut can be seen before the refresh below starts to lay
        // out pages again.
        w.view->RelayoutChangedLines(0, 0);
        EXPECT_EQ(w.view->m_nInPlaceLines, c.inPlace) << c.name;
        EXPECT_EQ(w.paged.Pages(), c.pagesAfterCut) << c.name;
        w.view->RefreshLinesAndFollow(0, 0);
        // Whatever was cut away, finishing the layout must lead to the same result as starting
        // over.
        w.Doc().Paginate(INT_MAX);
        EXPECT_EQ(w.paged.Everything(), FreshLayout(w.Doc(), 300)) << c.name;
    }
}

TEST(PageWindowRefresh, ThirtyOneLinesMayStayInPlaceThirtyTwoNever) {
    // The two counts stand on either side of the limit. Each line gets one byte and keeps its
    // height, so only the number of changed lines decides.
    for (const int count : {31, 32}) {
        PageWindow w(PagedLines(1, 40), 2000);
        w.Doc().BeginUndoGroup(0, 0);
        for (int i = 0; i < count; ++i) {
            w.Doc().InsertBytes(i, 0, "x");
        }
        w.Doc().EndUndoGroup(0, 0);
        w.view->RefreshLinesAndFollow(0, 0);
        EXPECT_EQ(w.view->m_nInPlaceLines, count == 31 ? 31 : 0) << count;
    }
}

TEST(PageWindowRefresh, RemovingEveryPageLeavesOneFreshPage) {
    PageWindow w(PagedLines(2, 2));
    w.Doc().BeginUndoGroup(0, 0);
    // One line always stays, so the document is never empty; the first line of every old page but
    // the last goes with its page.
    while (w.Doc().Lines().GetSize() > 1) {
        w.Doc().DeleteLine(0, false);
    }
    w.Doc().EndUndoGroup(0, 0);
    w.view->RelayoutChangedLines(0, 0);
    EXPECT_EQ(w.paged.Pages(), "0-open");
    // Clears what the window has invalidated so far, so that the first entry below comes from the
    // refresh.
    w.host->ClearInvalidations();
    w.view->RefreshLinesAndFollow(INT_MAX, INT_MAX);
    // The page count changed: the whole window is painted again.
    ASSERT_FALSE(w.host->Invalidations().empty());
    EXPECT_EQ(w.host->Invalidations().front(), "invalidate (0,0)-(400,300) noerase");
}

TEST(PageWindowRefresh, NoIdleWorkWhileLoadingAndIdleFinishesTheLayout) {
    PageWindow w(PagedLines(4, 2));
    w.Doc().BeginUndoGroup(0, 0);
    w.Doc().InsertEmptyLines(0);
    w.Doc().EndUndoGroup(0, 0);
    w.view->RelayoutChangedLines(1, 0);
    const int laidOut = w.Doc().Layout().Size();
    w.Doc().SetLoading(1);
    // A false result means no more idle work is wanted, so while the document loads the view must
    // neither ask for more calls nor extend the layout.
    EXPECT_FALSE(w.view->OnIdleUpdate());
    EXPECT_EQ(w.Doc().Layout().Size(), laidOut);
    w.Doc().SetLoading(0);
    // Bounded, so that a view that never finishes fails the checks below instead of hanging the
    // test.
    for (int i = 0; i < 20 && w.view->OnIdleUpdate(); ++i) {
    }
    EXPECT_EQ(w.view->m_nRefreshFlags, 0);
    EXPECT_EQ(w.Doc().Layout().Size(), w.Doc().Lines().GetSize());
    // The caret asked for before loading began is placed once the layout is done.
    EXPECT_EQ(w.view->m_nCaretLine, 1);
}

// Keeps one layout alive through 60 small edits and compares it with a fresh one at the end. The
// fixed seeds repeat the same edits on each run, so a failure can be reproduced from the seed it
// prints.
TEST(PageWindowRefresh, RandomEditsLeaveTheLayoutOfAFreshPagination) {
    // Plain text, a double-byte character, heights, spacing, a page break, a line without height
    // and a page value: both edits that may stay in place and edits that must cut the layout back.
    const std::vector<std::string> pieces = {"a",   "\xB0\xA1", "{h 120}",   "{h 100}", "{s 20}",
                                             "{^}", "{0}",      "{P2 head}", " "};
    for (const unsigned seed : {1u, 2u, 3u, 4u}) {
        std::mt19937 random(seed);
        PageWindow w(PagedLines(4, 3), 400);
        for (int step = 0; step < 60; ++step) {
            CZOLTDoc& d = w.Doc();
            const int lines = d.Lines().GetSize();
            const int line = static_cast<int>(random() % static_cast<unsigned>(lines));
            const std::string_view text = d.Lines().GetAt(line).substr(1);
            const auto length = static_cast<int>(text.size());
            // Insertions go between the measurer's commands, never into one.
            std::vector<int> outside;
            // Collects the positions where the nesting depth is zero, the end of the line
            // included: "{h 100}ab" gives 0, 7, 8 and 9. Position 0 is always taken, so the list
            // is never empty and the modulo below never divides by zero.
            int depth = 0;
            for (int i = 0; i <= length; ++i) {
                if (depth == 0) {
                    outside.push_back(i);
                }
                if (i < length && text[static_cast<std::size_t>(i)] == '{') {
                    ++depth;
                } else if (i < length && text[static_cast<std::size_t>(i)] == '}') {
                    // Held at zero, because a '}' without its '{' would otherwise push the depth
                    // below zero and hide all later positions.
                    depth = std::max(0, depth - 1);
                }
            }
            d.BeginUndoGroup(0, 0);
            switch (random() % 5) {
                case 0:
                case 1:
                    d.InsertBytes(line, outside[random() % outside.size()], pieces[random() % pieces.size()]);
                    break;
                case 2:
                    // Removes the last byte, which may be a closing brace or half of a double-byte
                    // character, so the layout must also cope with broken lines.
                    if (length > 0) {
                        d.DeleteBytes(line, length - 1, 1);
                    }
                    break;
                case 3:
                    d.InsertEmptyLines(line);
                    break;
                default:
                    // The last line is never deleted; otherwise the next step would take a random
                    // number modulo zero.
                    if (lines > 1) {
                        d.DeleteLine(line, false);
                    }
                    break;
            }
            d.EndUndoGroup(0, 0);
            // After the last line was deleted its number lies past the end, so the caret is held
            // on the new last line.
            const int caret = std::min(line, d.Lines().GetUpperBound());
            w.view->RefreshLinesAndFollow(caret, 0);
            // At most two idle steps, as the limit is drawn again at each check. Some edits
            // therefore meet a layout that is still unfinished.
            for (int i = 0; i < static_cast<int>(random() % 3); ++i) {
                w.view->OnIdleUpdate();
            }
        }
        w.Doc().Paginate(INT_MAX);
        EXPECT_EQ(w.paged.Everything(), FreshLayout(w.Doc(), 400)) << seed;
        // Makes sure that the run really used the in-place path; cutting back after every edit
        // would also give the right layout.
        EXPECT_GT(w.view->m_nInPlaceLines, 0) << seed;
    }
}

TEST(PageWindowRefresh, WhatALaterPaintCoversAfterACutBack) {
    struct Case {
        const char* name;
        int folding;
        int headerHeight;
        int line;
        Lines expected;
    };
    // Paper 300 high: slots of 128 pixels; lines 19 pixels apart, three to a page. A new height on a page's
    // second line cuts back to the page's start; the page count stays.
    const std::vector<Case> cases = {
        {"from the top of the line's window to the client's bottom",
         0,
         0,
         4,
         {"invalidate (0,142)-(400,300) noerase"}},
        {"with folding, a left page from its placement's top",
         1,
         0,
         7,
         {"invalidate (0,128)-(400,300) noerase"}},
        // The caret placed on the right page then scrolls it into view by one step.
        {"with folding, a right page from the line",
         1,
         0,
         4,
         {"invalidate (0,14)-(400,300) noerase", "invalidate (380,0)-(400,300) erase"}},
        {"the header band across the client first, painted at once",
         0,
         40,
         4,
         {"invalidate (0,166)-(400,181) noerase", "invalidate (0,165)-(400,300) noerase"}},
    };
    for (const Case& c : cases) {
        PageWindow w(PagedLines(3, 3));
        PageSettings s = w.Doc().GetPageSettings();
        s.folding = c.folding;
        s.headerHeight = c.headerHeight;
        // The header needs room above the body. A top margin of 60 is 23 pixels, which moves the
        // start of the area from 142 to 165.
        s.margins[1] = c.headerHeight != 0 ? 60 : 0;
        w.Doc().SetPageSettings(s);
        // The placement still belongs to the old settings and must be dropped, or the rectangles
        // would be computed from it.
        w.view->FreePagePlacement();
        // From here on the log holds only what the refresh invalidates.
        w.host->ClearInvalidations();
        w.Doc().BeginUndoGroup(0, 0);
        w.Doc().InsertBytes(c.line, 11, "{h 90}");
        w.Doc().EndUndoGroup(0, 0);
        w.view->RefreshLinesAndFollow(c.line, 0);
        EXPECT_EQ(w.view->m_nInPlaceLines, 0) << c.name;
        EXPECT_EQ(w.host->Invalidations(), c.expected) << c.name;
    }
}

TEST(PageWindowRefresh, RefreshLinesWithoutAPositionKeepsTheCaret) {
    PageWindow w(PagedLines(2, 3));
    w.view->PlaceCaret(4, 9);
    w.Doc().BeginUndoGroup(0, 0);
    w.Doc().InsertBytes(1, 9, "x");
    w.Doc().EndUndoGroup(0, 0);
    // INT_MAX for both line and column means that no new caret position is given.
    w.view->RefreshLines(INT_MAX, INT_MAX);
    for (int i = 0; i < 5 && w.view->OnIdleUpdate(); ++i) {
    }
    EXPECT_EQ(w.view->m_nCaretLine, 4);
    EXPECT_EQ(w.view->m_nCaretColumn, 9);
    EXPECT_EQ(w.view->m_nInPlaceLines, 1);
}

// ---- Caret

TEST(PageWindowCaret, TheCaretSkipsLinesOfNoHeightAndStopsAtTheLastPage) {
    PageWindow w({"{h 100}ab", "{0}x", "{h 100}cd", "{h 100}ef"});
    struct Case {
        int line;
        int column;
        int caretLine;
        int caretColumn;
    };
    const std::vector<Case> cases = {
        {1, 0, 2, 7},    // a line of no height; the column comes to the first character behind the command
        {0, 8, 0, 8},    // on the text
        {0, 50, 0, 50},  // in the blank area after the text
        {40, 0, 6, 0},   // the last empty line behind the text that still fits the last page
    };
    for (const Case& c : cases) {
        w.view->PlaceCaret(c.line, c.column);
        EXPECT_EQ(w.view->m_nCaretLine, c.caretLine) << c.line;
        EXPECT_EQ(w.view->m_nCaretColumn, c.caretColumn) << c.line;
    }
}

TEST(PageWindowCaret, ThePositionUnderAPointAndTheLineAbove) {
    PageWindow w(PagedLines(2, 3));
    struct Case {
        Point p;
        int nearest;
        int found;
        int line;
    };
    // Lines 19 pixels apart; the second slot starts at 128, below a gap from 113. A point in the gap with
    // nearest lands on the nearer slot's top line; below the text of a page on its last line.
    const std::vector<Case> cases = {
        {{5, 1}, 0, 1, 0},   {{5, 25}, 0, 1, 1},  {{5, 120}, 0, 0, 0},
        {{5, 123}, 1, 1, 3}, {{5, 130}, 0, 1, 3}, {{5, 100}, 0, 1, 2},
    };
    for (const Case& c : cases) {
        Rect rect;
        int page = 0;
        int line = -1;
        int character = 0;
        int column = 0;
        EXPECT_EQ(w.view->HitTestText(c.p.x, c.p.y, rect, page, line, character, column, c.nearest), c.found)
            << c.p.y;
        // The output values are compared only when a line was found.
        if (c.found != 0) {
            EXPECT_EQ(line, c.line) << c.p.y;
        }
    }
}

TEST(PageWindowCaret, ClicksBesideBodiesAndOnCutLines) {
    struct Case {
        const char* name;
        int leftMargin;
        int folding;
        int scrollY;
        Point p;
        int nearest;
        int page;
        int line;
        // The point left of the body is taken as 20 pixels inside it, and 20 / 6.4 gives character
        // 3. A value of -1 leaves the character unchecked.
        int character;
    };
    // Characters 40 units (6.4 pixels) wide, lines 19 pixels apart; a left margin of 200 puts the body at 76.
    const std::vector<Case> cases = {
        {"left of the body: one scroll step inside", 200, 0, 0, {5, 10}, 1, 0, 0, 3},
        {"at the body's left edge", 200, 0, 0, {76, 10}, 1, 0, 0, 0},
        {"a line whose top is scrolled off is passed for the next", 0, 0, 1, {5, 1}, 0, 0, 2, -1},
    };
    for (const Case& c : cases) {
        PageWindow w(PagedLines(2, 3));
        PageSettings s = w.Doc().GetPageSettings();
        s.margins = {c.leftMargin, 0, c.leftMargin, 0};
        s.folding = c.folding;
        s.foldKind = 2;
        if (c.folding != 0) {
            s.width = 2100;
        }
        w.Doc().SetPageSettings(s);
        w.view->m_nScrollY = c.scrollY;
        w.view->FreePagePlacement();
        Rect rect;
        int page = -1;
        int line = -1;
        int character = -1;
        int column = -1;
        ASSERT_EQ(w.view->HitTestText(c.p.x, c.p.y, rect, page, line, character, column, c.nearest), 1)
            << c.name;
        EXPECT_EQ(page, c.page) << c.name;
        EXPECT_EQ(line, c.line) << c.name;
        if (c.character >= 0) {
            EXPECT_EQ(character, c.character) << c.name;
        }
    }
    // Folded, a point in the left page's right margin, short of the fold, belongs to the left page.
    PageWindow w(PagedLines(2, 3));
    PageSettings s = w.Doc().GetPageSettings();
    s.margins = {200, 0, 200, 0};
    s.folding = 1;
    s.foldKind = 2;
    w.Doc().SetPageSettings(s);
    w.view->FreePagePlacement();
    // The fold test measures from the body's real window rectangle, so the point is 10 pixels into
    // the right margin, which is 76 pixels wide.
    const Rect left = w.view->BodyWindowRect(0, *w.view->FindPlacement(0));
    Rect rect;
    int page = -1;
    int line = -1;
    int character = -1;
    int column = -1;
    // Found even without asking for the nearest line: a margin still belongs to its page, unlike
    // the gap between slots.
    ASSERT_EQ(w.view->HitTestText(left.right + 10, left.top + 5, rect, page, line, character, column, 0), 1);
    EXPECT_EQ(page, 0);
}

TEST(PageWindowCaret, ACaretIndexPast2009IsHeldThere) {
    PageWindow w({"{h 100}ab"});
    // Paper 6 m wide: the blank area after the text holds more than 2009 caret positions.
    {
        PageSettings changedSettings = w.Doc().GetPageSettings();
        changedSettings.width = 60000;
        w.Doc().SetPageSettings(changedSettings);
    }
    int page = 0;
    int column = 0;
    int character = 0;
    Rect rect;
    // The x coordinate lies far beyond the paper, so the limit on the index decides, not the
    // width.
    ASSERT_EQ(w.view->LocateCaretX(0, 2000000, page, column, character, rect), 1);
    EXPECT_EQ(character, 2009);
    // Position 2009 lies 2008 positions behind the last character (index 1) of the 9-byte text.
    EXPECT_EQ(column, 9 + 2009 - 1 - 1);
}

TEST(PageWindowCaret, WhileTheTextWindowHasTheFocusAMarkerOfAtMost16PixelsStandsForTheCaret) {
    PageWindow w({"{h 400}ab", "{h 100}cd"}, 3000);
    // A second window on the same document. While it has the focus, the page window shows a marker
    // in place of its own caret.
    CZOLTView text(w.Doc());
    ASSERT_TRUE(text.Create(nullptr, {0, 0, 200, 200}, 2));
    text.SetFocus();
    ASSERT_EQ(w.view->IsTextViewFocused(), 1);
    w.view->PlaceCaret(0, 8);
    // A line 400 units (64 pixels) high: the marker keeps its bottom 16 pixels.
    EXPECT_EQ(w.view->m_bMarkerShown, 1);
    // Column 8 is the second character, which starts at 6.4 pixels and ends at 12.8, hence 6 to
    // 12. The line is 64 pixels high, and the marker keeps 48 to 64.
    EXPECT_EQ(Str(w.view->m_rcMarker), "(6,48)-(12,64)");
    // PATINVERT inverts the pixels beneath, so the marker can be taken away by drawing it a second
    // time.
    EXPECT_NE(w.host->DumpDrawing().find("PATINVERT"), std::string::npos) << w.host->DumpDrawing();
}

// ---- Block highlight

std::string RegionText(const Region& r) {
    // Joins the rectangles of the region. An empty region gives "none", so that it cannot be
    // mistaken for the empty string, which the table below uses for "some region, whatever its
    // shape".
    std::string out;
    for (const Rect& rect : r.Rects()) {
        out += Str(rect);
    }
    return out.empty() ? "none" : out;
}

TEST(PageWindowBlock, HighlightRegionsOfTheTemporaryBlock) {
    PageWindow w({"{h 100}abcd", "{h 100}", "{h 100}efgh", "{h 100}"});
    struct Case {
        const char* name;
        BlockState block;
        int line;
        const char* region;
    };
    // Characters are 40 units wide: 6.7 mm... width / 2 of the default state.
    const std::vector<Case> cases = {
        {"one line, equal columns", {BLOCK_TEMP, 2, 1, 0, 2}, 0, "none"},
        {"part of a line", {BLOCK_TEMP, 10, 1, 0, 8}, 0, ""},
        {"an empty line inside the block shows a stub", {BLOCK_TEMP, 0, 4, 0, 1}, 1, "(0,4)-(8,23)"},
        {"an empty last line shows nothing", {BLOCK_TEMP, 0, 4, 0, 1}, 3, "none"},
        {"a line block is not the page window's", {BLOCK_LINE, 3, 1, 0, 1}, 0, "none"},
    };
    for (const Case& c : cases) {
        w.Doc().SetBlock(c.block);
        int page = 0;
        int top = 0;
        std::unique_ptr<LineMeasurer> m = w.Doc().MakeLineMeasurer();
        // The region is computed from the measurer's present line, so the line has to be prepared
        // before the region is asked for.
        ASSERT_EQ(w.Doc().PrepareLineLayout(*m, c.line, page, top), 1);
        Region region;
        w.view->GetBlockLineRegion(*m, 0, 4 * c.line, region);
        if (std::string(c.region).empty()) {
            EXPECT_FALSE(region.IsEmpty()) << c.name;
        } else {
            EXPECT_EQ(RegionText(region), c.region) << c.name;
        }
    }
}

TEST(PageWindowBlock, ExtendingBackPastTheAnchorTurnsTheBlockAround) {
    PageWindow w({"{h 100}abcd", "{h 100}efgh", "{h 100}ijkl"});
    w.view->PlaceCaret(1, 9);
    w.view->SetBlockAnchor(INT_MAX);
    w.view->PlaceCaret(2, 8);
    w.view->ExtendBlockToCaret();
    EXPECT_EQ(w.Doc().Block(), (BlockState{BLOCK_TEMP, 8, 2, 1, 9}));
    w.view->PlaceCaret(0, 10);
    w.view->ExtendBlockToCaret();
    EXPECT_EQ(w.Doc().Block(), (BlockState{BLOCK_TEMP, 9, 2, 0, 10}));
    // The drawn block still has the state before the second extension, so old and new highlight
    // can be told apart.
    EXPECT_EQ(w.Doc().DrawnBlock(), (BlockState{BLOCK_TEMP, 8, 2, 1, 9}));
}

TEST(PageWindowBlock, AShiftDragSelectsWholeLinesAndTheTextWindowsFocusHidesTheHighlight) {
    PageWindow w({"{h 100}abcd", "{h 100}efghij", "{h 100}kl"});
    // The highlight depends on which window has the focus, as the end of the test shows.
    w.view->SetFocus();
    // Lines 19 pixels apart, characters 6.4 pixels wide.
    w.view->OnLButtonDown(MK_LBUTTON | MK_SHIFT, {20, 5});
    w.view->OnMouseMove(MK_LBUTTON, {10, 25});
    EXPECT_EQ(w.Doc().Block(), (BlockState{BLOCK_TEMP, 13, 2, 0, 0})) << "to the end of line 1";
    w.view->OnLButtonUp(0, {10, 25});
    EXPECT_EQ(w.view->m_bMouseSelecting, 0);

    int page = 0;
    int top = 0;
    std::unique_ptr<LineMeasurer> m = w.Doc().MakeLineMeasurer();
    ASSERT_EQ(w.Doc().PrepareLineLayout(*m, 0, page, top), 1);
    Region region;
    EXPECT_EQ(w.view->GetBlockLineRegion(*m, 0, 0, region), 1);
    CZOLTView text(w.Doc());
    ASSERT_TRUE(text.Create(nullptr, {0, 0, 200, 200}, 2));
    text.SetFocus();
    // The region still holds the rectangles of the first call, so the view has to empty it as well
    // as return 0.
    EXPECT_EQ(w.view->GetBlockLineRegion(*m, 0, 0, region), 0);
    EXPECT_EQ(RegionText(region), "none");
}

TEST(PageWindowBlock, HoldingTheButtonBelowTheWindowScrollsOneStepATickAndExtends) {
    Lines lines;
    // Sixty lines of 19 pixels are far more than the 300 pixels of the window, so there is room to
    // scroll.
    for (int i = 0; i < 60; ++i) {
        lines.push_back("{h 100}line" + std::to_string(i));
    }
    PageWindow w(lines, 3000);
    w.view->SetFocus();
    w.view->OnLButtonDown(MK_LBUTTON, {20, 5});
    // Twenty pixels below the client area, and no further mouse event follows: the scrolling must
    // come from the timer alone.
    w.view->OnMouseMove(MK_LBUTTON, {20, 320});
    const int line = w.view->m_nCaretLine;
    std::vector<int> scrolls;
    for (int tick = 0; tick < 3; ++tick) {
        w.view->OnTimer(kPageWindowTimer);
        scrolls.push_back(w.view->m_nScrollY);
        EXPECT_EQ(w.Doc().Block().LastLine(), w.view->m_nCaretLine) << "the block follows the caret";
    }
    EXPECT_EQ(scrolls, (std::vector<int>{1, 2, 3}));
    // Three steps are 60 pixels, about three lines. Two are demanded, which leaves room for a line
    // cut by the window's edge.
    EXPECT_GE(w.view->m_nCaretLine, line + 2);
    w.view->OnLButtonUp(0, {20, 320});
    w.view->OnTimer(kPageWindowTimer);
    EXPECT_EQ(w.view->m_nScrollY, 3) << "the capture is gone: no more scrolling";
}

// ---- Painting

// Records the band texts and lines the paint asks for.
class RecordingPainter : public PageLinePainter {
public:
    // The view owns the painter but the log belongs to the test, so the log has to exist for as
    // long as the view paints with it.
    explicit RecordingPainter(std::vector<std::string>& log) : m_log(log) {}
    void DrawLine(DeviceContext&, LineMeasurer& line, const Rect&, int, int y, int edgeMode) override {
        m_log.push_back("line " + std::to_string(line.Line()) + " y" + std::to_string(y) + " edge" +
                        std::to_string(edgeMode));
    }
    void DrawBandText(DeviceContext&, std::string_view text, const Rect&, int align, bool) override {
        m_log.push_back("band '" + std::string(text) + "' align" + std::to_string(align));
    }

private:
    std::vector<std::string>& m_log;
};

TEST(PageWindowPaint, HeaderTextAndPageNumberByPositionAndParity) {
    struct Case {
        // Where the page number goes: 0 shows none, 1 to 3 are top left, centre and right, and 7
        // changes sides with the parity of the number. A header text that shares the band with the
        // number gives up the centre and moves to the other side.
        int position;
        int page;
        const char* expected;
    };
    // Page 0 shows number 1 (odd): the odd header text is value 2.
    const std::vector<Case> cases = {
        {2, 0, "band 'odd' align0|band '1' align2"},  // top centre: the header goes left, the number right
        {1, 0, "band 'odd' align2|band '1' align0"},
        {3, 0, "band 'odd' align0|band '1' align2"},
        {7, 0, "band 'odd' align0|band '1' align2"},   // odd: top right
        {7, 1, "band 'even' align2|band '2' align0"},  // even: top left
        {8, 1, "band 'even' align1"},
        {0, 0, "band 'odd' align1"},
    };
    for (const Case& c : cases) {
        // Both texts are set on the first page only; the second page shows the even one, so page
        // values carry over to later pages.
        Lines lines = {"{P1 even}{P2 odd}{h 100}a{^}", "{h 100}b"};
        PageWindow w(lines, 1200);
        {
            PageSettings changedSettings = w.Doc().GetPageSettings();
            changedSettings.margins = {100, 150, 100, 150};
            changedSettings.pageNumberPos = c.position;
            changedSettings.headerDistance = 20;
            changedSettings.headerHeight = 100;
            changedSettings.footerHeight = 0;
            w.Doc().SetPageSettings(changedSettings);
        }
        // The index here is one below the number in the measurer's command: index 1 is what {P2
        // ...} sets, so 4 and 5 are the fifth and sixth values.
        DocumentTestAccess::Pages(w.Doc())[0].pageValues.Set(4, std::string());
        DocumentTestAccess::Pages(w.Doc())[0].pageValues.Set(5, std::string());
        DocumentTestAccess::Pages(w.Doc())[1].pageValues.Set(4, std::string());
        DocumentTestAccess::Pages(w.Doc())[1].pageValues.Set(5, std::string());
        std::vector<std::string> log;
        w.view->SetLinePainter(std::make_unique<RecordingPainter>(log));
        // Paper 1200 high is 453 pixels and a slot 468, so 24 steps of 20 pixels bring the start
        // of slot 1 just above the window's top.
        w.view->m_nScrollY = c.page == 0 ? 0 : 24;
        w.view->FreePagePlacement();
        RecordingDevice device(96, {400, 300});
        const Rect slot = w.view->FindPlacement(c.page)->window;
        // Only the top 30 pixels of the slot are painted, enough to touch the header but not the
        // body, which starts 57 pixels down.
        w.view->DrawPages(device.DC(), {0, slot.top, 400, slot.top + 30});
        std::string bands;
        for (const std::string& entry : log) {
            if (entry.rfind("band", 0) == 0) {
                bands += (bands.empty() ? "" : "|") + entry;
            }
        }
        EXPECT_EQ(bands, c.expected) << c.position << " page " << c.page;
    }
}

// Each line takes 200 ms of the manual clock and notes the cursor it finds.
class SlowPainter : public PlainLinePainter {
public:
    SlowPainter(ManualEventLoop& loop, FakeWindowHost& host, std::vector<CursorShape>& seen)
        : m_loop(loop), m_host(host), m_seen(seen) {}
    void DrawLine(DeviceContext&, LineMeasurer&, const Rect&, int, int, int) override {
        // Noted before the clock moves, so each entry shows the cursor left by the checks made
        // before this line.
        m_seen.push_back(m_host.Cursor());
        m_loop.AdvanceTime(std::chrono::milliseconds(200));
    }

private:
    ManualEventLoop& m_loop;
    FakeWindowHost& m_host;
    std::vector<CursorShape>& m_seen;
};

TEST(PageWindowPaint, ALongPaintShowsTheWaitCursorAndAnEmptyClipPaintsNothing) {
    ManualEventLoop loop;
    // The event loop is process-wide. It is put back only after the inner block, so the window is
    // destroyed while the loop it was created with is still the current one.
    EventLoop* const saved = CurrentEventLoop();
    SetCurrentEventLoop(&loop);
    {
        PageWindow w(PagedLines(1, 5), 3000);
        std::vector<CursorShape> seen;
        w.view->SetLinePainter(std::make_unique<SlowPainter>(loop, *w.host, seen));
        RecordingDevice empty(96, {400, 300});
        w.view->OnDraw(empty.DC(), {});
        EXPECT_EQ(empty.Dump(), "");
        EXPECT_TRUE(seen.empty());
        // A cursor that differs from the wait cursor, so both the change and the return to it can
        // be seen.
        w.host->SetCursor(CursorShape::kIBeam);
        RecordingDevice device(96, {400, 300});
        w.view->OnDraw(device.DC(), {0, 0, 400, 300});
        // The check after the third line finds 600 ms gone.
        EXPECT_EQ(seen,
                  (std::vector<CursorShape>{CursorShape::kIBeam, CursorShape::kIBeam, CursorShape::kIBeam,
                                            CursorShape::kWait, CursorShape::kWait}));
        EXPECT_EQ(w.host->Cursor(), CursorShape::kIBeam) << "the end of the paint takes the wait cursor away";
    }
    SetCurrentEventLoop(saved);
}

TEST(PageWindowPaint, LinesAboveTheClipAreReplayedNotFormatted) {
    PageWindow w(PagedLines(1, 30), 3000);
    std::vector<std::string> log;
    w.view->SetLinePainter(std::make_unique<RecordingPainter>(log));
    // Building the window has already measured lines; the count starts again here so that it holds
    // only the calls made by the paint.
    w.paged.setLineCalls = 0;
    RecordingDevice device(96, {400, 300});
    // Lines are 120 units (19.2 pixels) apart: the clip from 45 to 80 (the body clip 5 pixels more each way)
    // shows lines 2 to 4, each drawn on a whole pixel.
    w.view->DrawPages(device.DC(), {0, 45, 400, 80});
    // The positions are in 0.1 mm, at 254 / 96 for each pixel: the lines start at the whole pixels
    // 38, 57 and 77, which give 101, 151 and 204.
    EXPECT_EQ(log, (Lines{"line 2 y101 edge0", "line 3 y151 edge0", "line 4 y204 edge0"}));
    EXPECT_EQ(w.paged.setLineCalls, 3);
}

TEST(PageWindowPaint, PaperShadowAndDeskInWholePaperMode) {
    PageWindow w(PagedLines(2, 2));
    RecordingDevice device(96, {400, 300});
    // The strip from 100 to 140 crosses the bottom of slot 0 at 113, the gap, and the top of slot
    // 1 at 128, so all parts of the picture appear in one small paint.
    w.view->DrawPaper(device.DC(), {0, 100, 400, 140});
    const std::string dump = device.Dump();
    // The paper of slot 0 to 113, its bottom shadow, the grey desk in the gap, then slot 1's paper.
    EXPECT_NE(dump.find("patblt (0,100)-(400,113) PATCOPY solid #FFFFFF"), std::string::npos) << dump;
    EXPECT_NE(dump.find("patblt (5,113)-(400,118) PATCOPY solid #000000"), std::string::npos) << dump;
    EXPECT_NE(dump.find("patblt (0,128)-(400,140) PATCOPY solid #FFFFFF"), std::string::npos) << dump;
    EXPECT_NE(dump.find("#808080"), std::string::npos) << dump;
}

TEST(PageWindowPaint, ATextBoxEditorOutlinesTheBoxOnTheFirstPageOnly) {
    PageWindow w(PagedLines(2, 2));
    {
        PageSettings changedSettings = w.Doc().GetPageSettings();
        changedSettings.margins = {200, 100, 200, 100};
        w.Doc().SetPageSettings(changedSettings);
    }
    w.view->FreePagePlacement();
    CTextBox box;
    // The box is 1000 x 300. Without its left and right margins (10 + 30) and its top and bottom
    // margins (20 + 40), 960 x 240 remain.
    box.m_rect = Rect{500, 500, 1500, 800};
    box.m_margins = Rect{10, 20, 30, 40};
    const auto outlines = [&](const Rect& clip) {
        RecordingDevice device(96, {400, 300});
        w.view->DrawPages(device.DC(), clip);
        std::string out;
        const std::string dump = device.Dump();
        // Picks out the lines of the dump that contain the outline's colour and ignores all other
        // drawing.
        for (std::size_t at = dump.find("#FF0000"); at != std::string::npos;
             at = dump.find("#FF0000", at + 1)) {
            // On the first line rfind finds no newline and returns npos; adding 1 wraps to 0, the
            // start of the dump.
            const std::size_t start = dump.rfind('\n', at) + 1;
            out += dump.substr(start, dump.find('\n', at) - start) + "\n";
        }
        return out;
    };
    EXPECT_EQ(outlines({0, 0, 400, 300}), "") << "a document that edits no box";
    w.Doc().SetEditedBox(&box);
    // The inner 960 x 240 (0.1 mm) at the body's top-left (76, 38), its left and top one pixel further out.
    EXPECT_EQ(outlines({0, 0, 400, 300}),
              "path M(75,37) L(437,37) L(437,128) L(75,128) Z pen=dashdotdot/1/#FF0000\n");
    // The clip begins at 150, below slot 0 and inside slot 1, which starts at 128.
    EXPECT_EQ(outlines({0, 150, 400, 300}), "") << "only the first slot shows it";
}

// Paper 600 x 300 with margins of 100 and 50: pages of 227 x 113 pixels, bodies of 151 x 76 at (38, 19).
void SmallPaper(PageWindow& w, int pages, int folding, int viewMode) {
    PageSettings s = w.Doc().GetPageSettings();
    // The width is that of the whole sheet, so it is doubled when folded and each of the two pages
    // keeps its 600.
    s.width = folding != 0 ? 1200 : 600;
    s.margins = {100, 50, 100, 50};
    s.folding = folding;
    w.Doc().SetPageSettings(s);
    w.Doc().SetViewMode(viewMode);
    // The new body size makes the old layout useless, so it is dropped from the first line and
    // built again before the pages are counted.
    w.Doc().CutBackLayout(0);
    w.Doc().Paginate(INT_MAX);
    ASSERT_EQ(w.Doc().PageCount(), pages);
    w.view->FreePagePlacement();
}

TEST(PageWindowPaint, PaperFramesShadowsAndDeskByMode) {
    struct Case {
        const char* name;
        int pages;
        int folding;
        int viewMode;
        // The full list of drawing commands, so their order counts as well: each slot's paper with
        // its frames and shadows, then the desk in what is left. Coordinates past 300 are outlines
        // that run beyond the window, while the fills are already clipped to it.
        const char* expected;
    };
    const std::vector<Case> cases = {
        // The paper of each slot, its outline, the body frame one pixel outside the body in grey dots, the
        // shadow of 5 pixels right and below; what is left of the update area is the grey desk.
        {"whole paper: outline, body frame, shadow, desk", 2, 0, 0,
         "patblt (0,0)-(227,113) PATCOPY solid #FFFFFF\n"
         "path M(0,0) L(226,0) L(226,112) L(0,112) Z pen=solid/1/#000000\n"
         "path M(37,18) L(189,18) L(189,94) L(37,94) Z pen=dot/1/#C0C0C0\n"
         "patblt (5,113)-(232,118) PATCOPY solid #000000\n"
         "patblt (227,5)-(232,113) PATCOPY solid #000000\n"
         "patblt (0,128)-(227,241) PATCOPY solid #FFFFFF\n"
         "path M(0,128) L(226,128) L(226,240) L(0,240) Z pen=solid/1/#000000\n"
         "path M(37,146) L(189,146) L(189,222) L(37,222) Z pen=dot/1/#C0C0C0\n"
         "patblt (5,241)-(232,246) PATCOPY solid #000000\n"
         "patblt (227,133)-(232,241) PATCOPY solid #000000\n"
         "clip (227,0)-(300,5) (232,5)-(300,113) (0,113)-(5,118) (232,113)-(300,118) (0,118)-(300,128) "
         "(227,128)-(300,133) (232,133)-(300,241) (0,241)-(5,246) (232,241)-(300,246) (0,246)-(300,300)\n"
         "patblt (227,0)-(300,5) PATCOPY solid #808080\n"
         "patblt (232,5)-(300,113) PATCOPY solid #808080\n"
         "patblt (0,113)-(5,118) PATCOPY solid #808080\n"
         "patblt (232,113)-(300,118) PATCOPY solid #808080\n"
         "patblt (0,118)-(300,128) PATCOPY solid #808080\n"
         "patblt (227,128)-(300,133) PATCOPY solid #808080\n"
         "patblt (232,133)-(300,241) PATCOPY solid #808080\n"
         "patblt (0,241)-(5,246) PATCOPY solid #808080\n"
         "patblt (232,241)-(300,246) PATCOPY solid #808080\n"
         "patblt (0,246)-(300,300) PATCOPY solid #808080\n"},
        {"body only: a dotted line under each page, no frame, no shadow, no gap", 2, 0, 1,
         "patblt (0,0)-(151,76) PATCOPY solid #FFFFFF\n"
         "path M(0,75) L(151,75) pen=dot/1/#000000\n"
         "patblt (0,76)-(151,152) PATCOPY solid #FFFFFF\n"
         "path M(0,151) L(151,151) pen=dot/1/#000000\n"
         "clip (151,0)-(300,152) (0,152)-(300,300)\n"
         "patblt (151,0)-(300,152) PATCOPY solid #808080\n"
         "patblt (0,152)-(300,300) PATCOPY solid #808080\n"},
        {"folded with an odd count: the last sheet frames its first body only", 3, 1, 0,
         "patblt (0,0)-(300,113) PATCOPY solid #FFFFFF\n"
         "path M(0,0) L(453,0) L(453,112) L(0,112) Z pen=solid/1/#000000\n"
         "path M(37,18) L(189,18) L(189,94) L(37,94) Z pen=dot/1/#C0C0C0\n"
         "path M(264,18) L(416,18) L(416,94) L(264,94) Z pen=dot/1/#C0C0C0\n"
         "patblt (5,113)-(300,118) PATCOPY solid #000000\n"
         "patblt (0,128)-(300,241) PATCOPY solid #FFFFFF\n"
         "path M(0,128) L(453,128) L(453,240) L(0,240) Z pen=solid/1/#000000\n"
         "path M(37,146) L(189,146) L(189,222) L(37,222) Z pen=dot/1/#C0C0C0\n"
         "patblt (5,241)-(300,246) PATCOPY solid #000000\n"
         "clip (0,113)-(5,118) (0,118)-(300,128) (0,241)-(5,246) (0,246)-(300,300)\n"
         "patblt (0,113)-(5,118) PATCOPY solid #808080\n"
         "patblt (0,118)-(300,128) PATCOPY solid #808080\n"
         "patblt (0,241)-(5,246) PATCOPY solid #808080\n"
         "patblt (0,246)-(300,300) PATCOPY solid #808080\n"},
        {"folded body only: the inner edges of the two bodies", 3, 1, 1,
         "patblt (0,0)-(300,76) PATCOPY solid #FFFFFF\n"
         "path M(0,75) L(378,75) pen=dot/1/#000000\n"
         "path M(151,-1) L(151,77) pen=dot/1/#C0C0C0\n"
         "path M(226,-1) L(226,77) pen=dot/1/#C0C0C0\n"
         "patblt (0,76)-(300,152) PATCOPY solid #FFFFFF\n"
         "path M(0,151) L(378,151) pen=dot/1/#000000\n"
         "path M(151,75) L(151,153) pen=dot/1/#C0C0C0\n"
         "clip (0,152)-(300,300)\n"
         "patblt (0,152)-(300,300) PATCOPY solid #808080\n"},
    };
    for (const Case& c : cases) {
        // One line to a page, so the page count alone decides how many slots there are.
        PageWindow w(PagedLines(c.pages, 1), 300, {300, 300});
        SmallPaper(w, c.pages, c.folding, c.viewMode);
        RecordingDevice device(96, {300, 300});
        w.view->DrawPaper(device.DC(), {0, 0, 300, 300});
        EXPECT_EQ(device.Dump(), c.expected) << c.name;
    }
}

// The band texts DrawPages asks for on the slot of one page, scrolled to the slot's top; pages 600 high
// (227 pixels) show whole in the window.
std::string BandsOf(PageWindow& w, int page) {
    std::vector<std::string> log;
    w.view->SetLinePainter(std::make_unique<RecordingPainter>(log));
    // Slot number times slot height, in steps of 20 pixels, rounded down. For page 1 unfolded the
    // slot is 227 + 15 = 242 pixels, which gives 12 steps or 240 pixels, so the slot starts 2
    // pixels below the window's top.
    w.view->m_nScrollY = page / w.view->PagesPerSlot() * w.view->GetPageSlotSize(false).cy / 20;
    w.view->FreePagePlacement();
    const PagePlacement* placement = w.view->FindPlacement(page);
    // A text instead of a null access, so that a wrong scroll position shows up as a readable
    // failure of the comparison.
    if (placement == nullptr) {
        return "not placed";
    }
    RecordingDevice device(96, {400, 300});
    // The clip is the slot's whole placement, so the footer band is painted along with the header.
    w.view->DrawPages(device.DC(), placement->window);
    std::string bands;
    for (const std::string& entry : log) {
        if (entry.rfind("band", 0) == 0) {
            bands += (bands.empty() ? "" : "|") + entry;
        }
    }
    return bands;
}

void HeadersAndFooters(PageWindow& w, int position) {
    PageSettings s = w.Doc().GetPageSettings();
    // The top and bottom margins of 150 leave room for a band of 100 at a distance of 20 from the
    // paper's edge.
    s.margins = {100, 150, 100, 150};
    s.pageNumberPos = position;
    s.headerDistance = 20;
    s.headerHeight = 100;
    s.footerDistance = 20;
    s.footerHeight = 100;
    w.Doc().SetPageSettings(s);
    // The page values live in the page records, so they are cleared page by page, and the document
    // must already be paginated.
    for (PageRecord& page : DocumentTestAccess::Pages(w.Doc())) {
        page.pageValues.Set(4, std::string());
        page.pageValues.Set(5, std::string());
    }
}

TEST(PageWindowPaint, HeaderFooterAndNumberAtEveryPositionWithFooters) {
    struct Case {
        // Positions 4 to 6 are the bottom left, centre and right, and 8 changes sides at the
        // bottom as 7 does at the top. Alignment 0 is left, 1 centre and 2 right. Only the text in
        // the number's band moves aside; the other band keeps its text centred.
        int position;
        int page;
        const char* expected;
    };
    // Header text, footer text, then the number; page 0 shows number 1 (odd).
    const std::vector<Case> cases = {
        {4, 0, "band 'ho' align1|band 'fo' align2|band '1' align0"},
        {5, 0,
         "band 'ho' align1|band 'fo' align0|band '1' align2"},  // the footer goes left, the number right
        {6, 0, "band 'ho' align1|band 'fo' align0|band '1' align2"},
        {8, 0, "band 'ho' align1|band 'fo' align0|band '1' align2"},  // odd: bottom right
        {8, 1, "band 'he' align1|band 'fe' align2|band '2' align0"},  // even: bottom left
        {7, 1, "band 'he' align2|band 'fe' align1|band '2' align0"},
        {3, 1, "band 'he' align0|band 'fe' align1|band '2' align2"},
        {0, 0, "band 'ho' align1|band 'fo' align1"},
        {0, 1, "band 'he' align1|band 'fe' align1"},
        {1, 1, "band 'he' align2|band 'fe' align1|band '2' align0"},
        {2, 1, "band 'he' align0|band 'fe' align1|band '2' align2"},
        {4, 1, "band 'he' align1|band 'fe' align2|band '2' align0"},
        {5, 1, "band 'he' align1|band 'fe' align0|band '2' align2"},
        {6, 1, "band 'he' align1|band 'fe' align0|band '2' align2"},
    };
    for (const Case& c : cases) {
        PageWindow w({"{P1 he}{P2 ho}{P3 fe}{P4 fo}{h 100}a{^}", "{h 100}b"}, 600);
        HeadersAndFooters(w, c.position);
        EXPECT_EQ(BandsOf(w, c.page), c.expected) << c.position << " page " << c.page;
    }
}

TEST(PageWindowPaint, AnEmptyHeaderValueDrawsOnlyTheNumber) {
    PageWindow w({"{P1 he}{P2 ho}{h 100}a"}, 600);
    HeadersAndFooters(w, 2);
    // Index 1 is the odd header text, the one that page 0, with number 1, would show.
    DocumentTestAccess::Pages(w.Doc())[0].pageValues.Set(1, std::string());
    // With no text to share the band, the number takes the centre that position 2 asks for,
    // instead of the right side.
    EXPECT_EQ(BandsOf(w, 0), "band '1' align1");
}

// A spanning fold prints one sheet of two pages under one header band across the sheet: its texts come from
// the sheet's first page and its parity from the sheet's number; the last sheet of an odd count draws them in
// its empty second half.
TEST(PageWindowPaint, ASpanningFoldTakesItsTextsFromTheSheetsFirstPage) {
    PageWindow w({"{P1 e0}{P2 o0}{h 100}a{^}", "{P1 e1}{P2 o1}{h 100}b{^}", "{P1 e2}{P2 o2}{h 100}c"}, 600);
    HeadersAndFooters(w, 2);
    PageSettings s = w.Doc().GetPageSettings();
    s.folding = 1;
    // Fold kind 1 is the one whose band spans the sheet.
    s.foldKind = 1;
    s.width = 1000;
    s.footerHeight = 0;
    w.Doc().SetPageSettings(s);
    ASSERT_EQ(w.Doc().PageCount(), 3);
    // Pages 0 and 1 make sheet 1, which is odd: the odd text of page 0 is used once, and page 1's
    // own texts do not appear.
    EXPECT_EQ(BandsOf(w, 0), "band 'o0' align0|band '1' align2");
    // Page 2 is alone on sheet 2. The number shown is the sheet's, and since 2 is even the even
    // text is used, although the page itself would count as number 3.
    EXPECT_EQ(BandsOf(w, 2), "band 'e2' align0|band '2' align2");
}

// ---- Page objects

TEST(PageWindowObjects, LayersInvalidationSelectionAndDeletion) {
    PageWindow w(PagedLines(2, 2));
    CZOLTDoc& doc = w.Doc();
    // Paper 2100 wide: 0.1 mm are 96 / 254 pixels, so (100, 100)-(300, 200) is (38, 38)-(113, 76) on page 0.
    auto beneath = std::make_unique<CGraphCom>(SHAPE_RECTANGLE);
    beneath->m_nPage = 0;
    beneath->m_rect = Rect{100, 100, 300, 200};
    // This flag puts the object into layer 1, drawn beneath the text; the object without it
    // belongs to layer 2.
    beneath->m_dwFlags |= COMFLAG_BENEATH_TEXT;
    // The document takes the object over, and the test keeps only a reference to it.
    CBaseCom& under = doc.AddObject(std::move(beneath));
    auto above = std::make_unique<CGraphCom>(SHAPE_DIAMOND);
    above->m_nPage = 0;
    above->m_rect = Rect{200, 150, 400, 250};
    CBaseCom& over = doc.AddObject(std::move(above));
    // Each object clipped to its page's placement; layer 0 draws both in the document's order.
    const auto drawn = [&](int layer) {
        RecordingDevice device(96, {400, 300});
        w.view->DrawComponents(device.DC(), {0, 0, 400, 300}, layer);
        return device.Dump();
    };
    const std::string clip = "clip (0,0)-(400,113)\n";
    const std::string rectangle = "path M(38,38) L(112,38) L(112,75) L(38,75) Z pen=solid/1/#000000\n";
    const std::string diamond = "path M(76,76) L(113,57) pen=solid/1/#000000\n";
    EXPECT_EQ(drawn(1), clip + rectangle);
    // Only the start of the dump is compared, since the diamond goes on with further paths.
    EXPECT_EQ(drawn(2).rfind(clip + diamond, 0), 0u) << drawn(2);
    EXPECT_EQ(drawn(0).rfind(clip + rectangle + diamond, 0), 0u) << drawn(0);

    // Where both lie the first in the document's order is hit.
    Rect hit;
    // The point lies in both rectangles, as the diamond's runs from (76,57) to (151,94). The
    // rectangle wins because it was added first, although it is drawn beneath.
    EXPECT_EQ(w.view->HitTestComponent(90, 65, &hit), &under);
    EXPECT_EQ(Str(hit), "(38,38)-(113,76)");
    EXPECT_EQ(w.view->HitTestComponent(140, 85, nullptr), &over);
    EXPECT_EQ(w.view->HitTestComponent(300, 200, nullptr), nullptr);

    w.view->SelectComponent(&under);
    EXPECT_EQ(w.view->m_pSelComponent, &under);
    // One pixel more to the right and below than the object's own rectangle.
    EXPECT_EQ(w.host->Invalidations(), (Lines{"invalidate (38,38)-(114,77) noerase"}));
    w.host->ClearInvalidations();
    w.view->SelectComponent(&under);
    EXPECT_TRUE(w.host->Invalidations().empty()) << "selecting the selected object again changes nothing";
    // Deleting the selected object must also clear the selection, or the view would keep a pointer
    // to an object that is no longer on the page. Its area is invalidated so that it disappears
    // from the window.
    w.view->DeleteComponent(under);
    EXPECT_EQ(w.view->m_pSelComponent, nullptr);
    EXPECT_EQ(w.host->Invalidations(), (Lines{"invalidate (38,38)-(114,77) noerase"}));
    // An object on a page that is not placed invalidates nothing.
    w.host->ClearInvalidations();
    // The document has two pages, so page 40 has no placement.
    over.m_nPage = 40;
    w.view->InvalidateComponent(over);
    EXPECT_TRUE(w.host->Invalidations().empty());
}

TEST(PageWindowObjects, MirroredMarginsMoveTheEvenPagesContents) {
    PageWindow w(PagedLines(2, 2));
    PageSettings s = w.Doc().GetPageSettings();
    // The order is left, top, right, bottom: 100 on the left and 300 on the right. Mirrored, an
    // even page has its body start at 300.
    s.margins = {100, 0, 300, 0};
    s.mirrorMargins = 1;
    w.Doc().SetPageSettings(s);
    w.view->FreePagePlacement();
    // Page 0 shows number 1 and keeps its margins; page 1 (number 2) is moved right by 300 - 100.
    Rect odd;
    Rect even;
    w.view->GetPageBodyRect(odd, 0);
    w.view->GetPageBodyRect(even, 1);
    // Both values are in 0.1 mm, the unit of the margins, not in pixels.
    EXPECT_EQ(odd.left, 100);
    EXPECT_EQ(even.left, 300);
    w.Doc().SetViewMode(1);
    w.view->GetPageBodyRect(even, 1);
    EXPECT_EQ(even.left, 0) << "the body-only view shows no margins to mirror";
}

}  // namespace
