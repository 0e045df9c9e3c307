/*
 * Checks how lines are mapped to pages and columns to characters, and then the two stores tested
 * on their own: the per-line layout entries and the block of state records. Documents are built
 * from scripted lines whose heights and breaks are known, so page ranges and positions can be
 * worked out by hand. Lookups can lay out pages on demand, so some tests check how far that went,
 * while others paginate to the end first. Where a faster search is involved, a plain linear walk
 * supplies the expected answer.
 */
#include <gtest/gtest.h>

#include <random>

#include "pagination_support.h"

using namespace doctest;

namespace {

TEST(PageLookupTest, PagesOfLinesAndTheirRanges) {
    PagedDoc single({""});
    EXPECT_EQ(single.doc.FindPageOfLine(0), 0);
    EXPECT_EQ(single.doc.FindPageOfLine(1), -1);
    EXPECT_EQ(single.doc.FindPageOfLine(-1), -1);

    PagedDoc paged(Repeat("x", 20));  // 0-6 7-13 14-19
    int first = -1;
    int last = -1;
    EXPECT_EQ(paged.doc.GetPageLineRange(8, first, last), 1);
    EXPECT_EQ(paged.Pages(), "0-6 7-13") << "laid out only as far as needed";
    EXPECT_EQ(first, 7);
    EXPECT_EQ(last, 13);
    // Asking for a line behind the end drives the pagination through to the last page, so the
    // lookups after it work on the full set of pages.
    EXPECT_EQ(paged.doc.GetPageLineRange(25, first, last), -1);
    EXPECT_EQ(first, 14) << "the last page's values";
    EXPECT_EQ(last, 19);
    EXPECT_EQ(paged.doc.FindPageOfLine(19), 2);
    EXPECT_EQ(paged.doc.FindPageOfLine(14), 2);
    EXPECT_EQ(paged.doc.FindPageOfLine(13), 1);
}

TEST(PageLookupTest, FoundPagesEqualAWalkFromTheFirstPage) {
    std::mt19937 random(2107);
    std::vector<std::string> lines;
    // Plain lines are listed three times to make them more frequent. The others vary height,
    // spacing and page breaks, so that pages hold differing numbers of lines. The fixed seed above
    // keeps the sequence the same on each run.
    static const char* const kinds[] = {"x", "x", "x", "{0}", "x{^}", "{h 400}x{h 80}", "{s -60}x"};
    for (int i = 0; i < 300; ++i) {
        lines.push_back(kinds[random() % std::size(kinds)]);
    }
    PagedDoc paged(lines);
    paged.doc.Paginate(INT_MAX);
    // Starts below 0 and runs past the last line, 299, so that the search must also give -1 on
    // both sides of the document.
    for (int line = -2; line < 303; ++line) {
        int expected = -1;
        for (int p = 0; p < paged.doc.PageCount() && expected < 0; ++p) {
            if (paged.doc.Pages()[static_cast<std::size_t>(p)].firstLine <= line &&
                line <= paged.doc.GetPageLastLine(p)) {
                expected = p;
            }
        }
        ASSERT_EQ(paged.doc.FindPageOfLine(line), expected) << line;
    }
}

TEST(PageLookupTest, LastVisibleAndLastFittingLines) {
    auto lines = Repeat("x", 20);
    // These two lines take no room on the page, so the second page reaches 15 instead of 13 and
    // still has seven lines with height.
    lines[12] = lines[13] = "{0}";
    PagedDoc paged(lines);  // 0-6 7-15 16-19
    paged.doc.Paginate(INT_MAX);
    ASSERT_EQ(paged.Pages(), "0-6 7-15 16-19");
    EXPECT_EQ(paged.doc.GetLastVisibleLine(0), 6);
    EXPECT_EQ(paged.doc.GetLastLineFittingPage(0), 6);
    EXPECT_EQ(paged.doc.GetLastLineFittingPage(1), 15);
    // Four lines use 400; imagined copies of line 19 fit at 400, 500 and 600.
    EXPECT_EQ(paged.doc.GetLastLineFittingPage(2), 22);

    PagedDoc invisible({"{h 0}x", "{0}", "{0}"});
    invisible.doc.Paginate(INT_MAX);
    EXPECT_EQ(invisible.doc.GetLastVisibleLine(0), -1);
    EXPECT_EQ(invisible.doc.GetLastLineFittingPage(0), 2) << "no imagined line grows the height";
}

TEST(PageLookupTest, PreparingALineReplaysItsPageAndPlacesItOnIt) {
    PagedDoc paged({"S:aaaa", "S:bb", "cc{h 120}", "x", "x", "x", "x", "S:dddd{s 40}", "S:ee", "ff", "g{^}"});
    ScriptedLineMeasurer measurer;
    int page = -1;
    int y = -1;
    // Pages 0-5 (three advances of 100, then 140 each), 6-9 (140, then 160 each) and 10-10.
    ASSERT_EQ(paged.doc.PrepareLineLayout(measurer, 8, page, y), 1);
    EXPECT_EQ(paged.Pages(), "0-5 6-9");
    EXPECT_EQ(page, 1);
    EXPECT_EQ(y, 140 + 160);
    EXPECT_EQ(measurer.LastRequest().line, 8);
    EXPECT_FALSE(measurer.LastRequest().paragraphHead);
    const int lineValue7 = paged.doc.Layout().LineValue(7);
    EXPECT_EQ(measurer.LastRequest().justifyWidth, lineValue7);
    EXPECT_EQ(measurer.LastRequest().carriedWidth, 0);
    PrintState expected;
    paged.doc.GetPrintStateAt(8, 0, expected);
    EXPECT_EQ(*measurer.LastRequest().state, expected);
    EXPECT_EQ(measurer.LineHeight(), 120);

    ASSERT_EQ(paged.doc.PrepareLineLayout(measurer, 7, page, y), 1);
    EXPECT_TRUE(measurer.LastRequest().paragraphHead);
    EXPECT_EQ(measurer.LastRequest().justifyWidth, paged.doc.GetPrintableWidth600());
    EXPECT_EQ(measurer.LastRequest().carriedWidth, paged.doc.Layout().LineValue(0));

    // Behind the last line: an empty hard line.
    ASSERT_EQ(paged.doc.PrepareLineLayout(measurer, 11, page, y), 1);
    EXPECT_EQ(page, 2);
    EXPECT_EQ(y, 160);
    EXPECT_EQ(measurer.Text(), "\x0A");
    EXPECT_TRUE(measurer.LastRequest().paragraphHead);
    EXPECT_EQ(paged.doc.ColumnToCharIndex(measurer, 7), 7);
}

TEST(PageLookupTest, ColumnsFallOnCharacters) {
    // The literal is split because a "b" directly after \xD0 would be read as another hex digit.
    // The two parts join into one line of three characters in four bytes.
    PagedDoc paged(
        {"a\xD6\xD0"
         "b"});
    ScriptedLineMeasurer measurer;
    int page = 0;
    int y = 0;
    ASSERT_EQ(paged.doc.PrepareLineLayout(measurer, 0, page, y), 1);
    struct Case {
        int column;
        int index;
        int layoutColumn;
    };
    // The second byte of the Chinese character gives that character; columns behind the text count one each.
    const Case cases[] = {{-1, 0, 0}, {0, 0, 0}, {1, 1, 1}, {2, 1, 1}, {3, 2, 3}, {4, 3, 4}, {6, 5, 6}};
    for (const Case& c : cases) {
        EXPECT_EQ(paged.doc.ColumnToCharIndex(measurer, c.column), c.index) << c.column;
        EXPECT_EQ(paged.doc.GetLayoutColumn(0, c.column), c.layoutColumn) << c.column;
    }
    EXPECT_EQ(paged.doc.GetLayoutColumn(7, 3), 0) << "a line that cannot be placed: lines 1-6 fit";
    EXPECT_EQ(paged.doc.GetLayoutColumn(1, 3), 3) << "an imagined line counts columns";
}

TEST(LineLayoutTest, ParagraphWidthsFromTheIndexEqualTheWalkBack) {
    std::mt19937 random(107);
    LineLayout layout;
    // The reference answer: step back from the line to the nearest paragraph head, the line itself
    // included, and give 0 if there is none. Lines behind the end start from the last entry.
    const auto walk = [&layout](int line) {
        for (int i = std::min(line, layout.UpperBound()); i >= 0; --i) {
            if (layout.Flags(i) & LAYOUT_PARAGRAPH_HEAD) {
                return layout.LineValue(i);
            }
        }
        return 0;
    };
    for (int round = 0; round < 300; ++round) {
        // About one round in five cuts the layout to a random length, from nothing to its full
        // size. Appending afterwards shows whether heads that were cut off still influence the
        // answers.
        if (random() % 5 == 0) {
            layout.Truncate(static_cast<int>(random() % (layout.Size() + 1)));
        } else {
            const int count = static_cast<int>(random() % 20);
            for (int i = 0; i < count; ++i) {
                layout.Append(static_cast<int>(random() % 1000), 80, 20,
                              static_cast<std::uint16_t>(random() % 4 == 0 ? LAYOUT_PARAGRAPH_HEAD : 0));
            }
        }
        for (int line = -1; line <= layout.Size(); ++line) {
            ASSERT_EQ(layout.ParagraphWidthAtOrBefore(line), walk(line)) << round << ":" << line;
        }
    }
}

TEST(LineLayoutTest, ReserveMakesRoomOnlyWhenShortAndKeepsTheEntries) {
    LineLayout layout;
    layout.Append(500, 80, -20, LAYOUT_PARAGRAPH_HEAD);
    layout.Append(600, 90, 10, LAYOUT_PAGE_BREAK);
    layout.Reserve(160);
    EXPECT_GE(layout.Capacity(), 160);
    // The upper limit allows a little slack but no doubling, since the needed size is known when
    // room is reserved.
    EXPECT_LE(layout.Capacity(), 170);
    const int capacity = layout.Capacity();
    layout.Reserve(100);
    EXPECT_EQ(layout.Capacity(), capacity);
    ASSERT_EQ(layout.Size(), 2);
    EXPECT_EQ(layout.LineValue(1), 600);
    EXPECT_EQ(layout.Height(1), 90);
    EXPECT_EQ(layout.Spacing(0), -20);
    EXPECT_EQ(layout.Flags(1), LAYOUT_PAGE_BREAK);
    // Entry 1 is no paragraph head, so the answer is the 500 of entry 0 and not its own 600.
    EXPECT_EQ(layout.ParagraphWidthAtOrBefore(1), 500);
}

TEST(StateRecordBlockTest, AppendsGrowTheStorageGeometricallyAndTruncationKeepsIt) {
    const BlockHandle handle = theDataManager().NewHandle(0);
    StateRecordBlock block(handle);
    std::vector<std::uint8_t> expected;
    int growths = 0;
    std::uint32_t capacity = 0;
    for (int i = 0; i < 20000; ++i) {
        const std::uint8_t record[3] = {static_cast<std::uint8_t>(i), 1, 255};
        // Lengths run 1, 2, 3 in turn, so the 20000 records come to 39999 bytes. A block that grew
        // by a fixed small step would change its allocation far more than six times.
        const std::size_t length = 1 + static_cast<std::size_t>(i % 3);
        ASSERT_TRUE(block.Append(std::span<const std::uint8_t>(record, length)));
        expected.insert(expected.end(), record, record + length);
        if (theDataManager().GetAllocSize(handle) != capacity) {
            capacity = theDataManager().GetAllocSize(handle);
            ++growths;
        }
    }
    EXPECT_LE(growths, 6);
    ASSERT_EQ(block.Size(), expected.size());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), block.Bytes().begin()));
    // Byte 100 lies inside a record: 16 rounds of six bytes make 96, and the next two records
    // reach 99. Truncation counts bytes and does not look for record ends.
    block.Truncate(100);
    EXPECT_EQ(block.Size(), 100u);
    EXPECT_EQ(theDataManager().GetAllocSize(handle), capacity);
    EXPECT_TRUE(std::equal(expected.begin(), expected.begin() + 100, block.Bytes().begin()));
    const std::uint8_t tail[2] = {7, 255};
    block.Append(tail);
    EXPECT_EQ(block.Bytes()[100], 7);
    // Two bytes at the end give way to one, so the size falls from 102 to 101.
    EXPECT_TRUE(block.Replace(100, 2, std::span<const std::uint8_t>(tail, 1)));
    EXPECT_EQ(block.Size(), 101u);
    // The test created the handle itself, so it also releases it, after the last use of the block.
    theDataManager().Release(handle);
}

}  // namespace
