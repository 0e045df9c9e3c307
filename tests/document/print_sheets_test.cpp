/*
 * Checks how pages are laid out on printed sheets, first through MakePrintSheets with plain rules
 * and then through a document that takes the rules from its own settings. A sheet has two halves;
 * one list holds their page indexes, counted from 0, and a second list, in step with it, holds the
 * numbers that go with them. The results are turned into text so that a whole layout compares as
 * one string. In a document BuildPrintSheets must run again after a change of settings before the
 * lists are read.
 */
#include <gtest/gtest.h>

#include "document/doc_print_info.h"
#include "document/print_sheets.h"
#include "pagination_support.h"

using namespace doctest;

namespace {

// The first value turns folding on. Of the last two, 2100 before 2970 is portrait, where FOLD_AUTO
// acts as the spanning fold; the other way round is landscape, where it splits.
constexpr FoldSettings kNoFold{0, FOLD_SPAN, 2100, 2970};
constexpr FoldSettings kSpan{1, FOLD_SPAN, 2100, 2970};
constexpr FoldSettings kSplit{1, FOLD_SPLIT, 2100, 2970};

// "page,page=number,number" per sheet, "-" for a half without one.
std::string Dump(const PrintSheets& sheets) {
    // Serves page indexes and numbers alike. Page 0 is a real page, so an empty half needs its own
    // value, kNoSheetPage, and cannot be told by 0.
    const auto half = [](std::int32_t value) {
        return value == kNoSheetPage ? std::string("-") : std::to_string(value);
    };
    std::string out;
    // One index reads both lists, so numbers must have an entry for each sheet in pages. No sheets
    // give an empty string, as the rows with nothing to print expect.
    for (std::size_t i = 0; i < sheets.pages.size(); ++i) {
        if (!out.empty()) {
            out += ' ';
        }
        out += half(sheets.pages[i].first) + "," + half(sheets.pages[i].second) + "=" +
               half(sheets.numbers[i].first) + "," + half(sheets.numbers[i].second);
    }
    return out;
}

// Here first is the number of page 0, and sheets is the expected layout as Dump writes it.
struct SheetCase {
    const char* what;
    int pages;
    int first;
    std::uint32_t flags;
    int bookletSheets;
    FoldSettings fold;
    const char* sheets;
};

// In a booklet of 8 pages, side k holds pages k and 7 - k: 0,7 then 1,6 then 2,5 then 3,4. The odd
// filter takes sides 0 and 2 with their halves swapped, giving 7,0 and 5,2; the even filter takes
// sides 1 and 3 as they are. A booklet is filled up to a multiple of 4 pages, so 6 pages are laid
// out as 8 and the halves for pages 6 and 7 stay empty. Zero booklet sheets means one booklet for
// all pages.
const SheetCase kSheetCases[] = {
    {"no fold", 3, 1, 0, 0, kNoFold, "0,-=1,- 1,-=2,- 2,-=3,-"},
    {"no fold, odd", 3, 1, PIF_ODD_ONLY, 0, kNoFold, "0,-=1,- 2,-=3,-"},
    {"no fold, even", 3, 1, PIF_EVEN_ONLY, 0, kNoFold, "1,-=2,-"},
    {"both filters: odd wins", 3, 1, PIF_ODD_ONLY | PIF_EVEN_ONLY, 0, kNoFold, "0,-=1,- 2,-=3,-"},
    {"no pages", 0, 1, 0, 0, kSplit, ""},
    {"spanning fold: one number a sheet", 5, 1, 0, 0, kSpan, "0,1=1,- 2,3=2,- 4,-=3,-"},
    {"spanning fold, odd keeps sheets 1 and 3", 5, 1, PIF_ODD_ONLY, 0, kSpan, "0,1=1,- 4,-=3,-"},
    {"the booklet flag on a spanning fold is ignored", 5, 1, PIF_BOOKLET, 2, kSpan,
     "0,1=1,- 2,3=2,- 4,-=3,-"},
    {"splitting fold", 5, 1, 0, 0, kSplit, "0,1=1,2 2,3=3,4 4,-=5,-"},
    {"splitting fold, odd: two apart", 8, 1, PIF_ODD_ONLY, 0, kSplit, "0,2=1,3 4,6=5,7"},
    {"splitting fold, even", 8, 1, PIF_EVEN_ONLY, 0, kSplit, "1,3=2,4 5,7=6,8"},
    {"splitting fold, odd from number 2", 8, 2, PIF_ODD_ONLY, 0, kSplit, "1,3=3,5 5,7=7,9"},
    {"splitting fold, odd, a half left empty", 5, 1, PIF_ODD_ONLY, 0, kSplit, "0,2=1,3 4,-=5,-"},
    {"splitting fold, even, the last page alone", 2, 1, PIF_EVEN_ONLY, 0, kSplit, "1,-=2,-"},
    {"splitting fold, even, one page: nothing", 1, 1, PIF_EVEN_ONLY, 0, kSplit, ""},
    {"booklet of 8 pages, 2 sheets", 8, 1, PIF_BOOKLET, 2, kSplit, "0,7=1,8 1,6=2,7 2,5=3,6 3,4=4,5"},
    {"booklet, odd: the outer sides", 8, 1, PIF_BOOKLET | PIF_ODD_ONLY, 2, kSplit, "7,0=8,1 5,2=6,3"},
    {"booklet, even: the inner sides", 8, 1, PIF_BOOKLET | PIF_EVEN_ONLY, 2, kSplit, "1,6=2,7 3,4=4,5"},
    {"6 pages as one booklet: two blank halves", 6, 1, PIF_BOOKLET, 0, kSplit,
     "0,-=1,- 1,-=2,- 2,5=3,6 3,4=4,5"},
    {"booklets of one sheet", 8, 1, PIF_BOOKLET, 1, kSplit, "0,3=1,4 1,2=2,3 4,7=5,8 5,6=6,7"},
    {"booklets larger than the pages make one", 3, 1, PIF_BOOKLET, 10, kSplit, "0,-=1,- 1,2=2,3"},
    {"booklet without a fold: one page a sheet", 2, 1, PIF_BOOKLET, 2, kNoFold, "0,-=1,- 1,-=2,-"},
    {"fold by orientation: portrait spans", 3, 1, 0, 0, {1, FOLD_AUTO, 2100, 2970}, "0,1=1,- 2,-=2,-"},
    {"fold by orientation: landscape splits", 3, 1, 0, 0, {1, FOLD_AUTO, 2970, 2100}, "0,1=1,2 2,-=3,-"},
};

TEST(PrintSheetsTest, SheetsHoldThePagesAndNumbersOfFoldBookletAndFilter) {
    for (const SheetCase& c : kSheetCases) {
        // Fresh rules for each row, so that no setting is carried over from the row before.
        SheetRules rules;
        rules.pageCount = c.pages;
        // The filters go by number, not by index. With 8 pages from number 2, the odd numbers 3,
        // 5, 7 and 9 belong to pages 1, 3, 5 and 7, which then share sheets in pairs. On a
        // spanning fold the sheet has the number, so odd keeps sheets 1 and 3 whole.
        rules.firstNumber = c.first;
        rules.flags = c.flags;
        rules.bookletSheets = c.bookletSheets;
        rules.fold = c.fold;
        EXPECT_EQ(Dump(MakePrintSheets(rules)), c.sheets) << c.what;
    }
}

// The last page index, 69999, does not fit in 16 bits: cut to that size it would become 4463. Two
// pages a sheet make 35000 sheets, and the splitting fold gives both halves a number, so page and
// number are checked in both places.
TEST(PrintSheetsTest, PagesAndNumbersPastSixteenBitsStayApart) {
    SheetRules rules;
    rules.pageCount = 70000;
    rules.firstNumber = 1;
    rules.fold = kSplit;
    const PrintSheets sheets = MakePrintSheets(rules);
    // Must stop the test on failure, since back() on an empty list is undefined.
    ASSERT_EQ(sheets.pages.size(), 35000u);
    EXPECT_EQ(sheets.pages.back(), (SheetHalves{69998, 69999}));
    EXPECT_EQ(sheets.numbers.back(), (SheetHalves{69999, 70000}));
}

TEST(PrintSheetsTest, TheDocumentBuildsItsSheetsFromItsPagesAndSettings) {
    PagedDoc paged(Repeat("x{^}", 8));
    {
        // The settings are copied, changed and set again as a whole, so the fields not named here
        // keep their values.
        PageSettings changedSettings = paged.doc.GetPageSettings();
        changedSettings.folding = 1;
        changedSettings.foldKind = FOLD_SPLIT;
        paged.doc.SetPageSettings(changedSettings);
    }
    {
        CDocPrintInfo changedInfo = paged.doc.PrintInfo();
        changedInfo.m_dwFlags = PIF_BOOKLET | PIF_ODD_ONLY;
        changedInfo.m_nBookletSheets = 2;
        paged.doc.SetPrintInfo(changedInfo);
    }
    EXPECT_TRUE(paged.doc.BuildPrintSheets());
    EXPECT_EQ(paged.doc.PageCount(), 8);
    // The same layout as the table's row for a booklet of 8 pages with the odd filter, now reached
    // through the document's settings.
    EXPECT_EQ(Dump({paged.doc.SheetPages(), paged.doc.SheetNumbers()}), "7,0=8,1 5,2=6,3");

    {
        PageSettings changedSettings = paged.doc.GetPageSettings();
        // The fold kind stays at splitting but has no effect with folding off: the sheets below
        // hold one page each.
        changedSettings.folding = 0;
        paged.doc.SetPageSettings(changedSettings);
    }
    {
        CDocPrintInfo changedInfo = paged.doc.PrintInfo();
        // Replaces all the flags, so the booklet and odd flags of the first run are gone.
        changedInfo.m_dwFlags = PIF_EVEN_ONLY;
        changedInfo.m_nFirstPageNumber = 4;
        paged.doc.SetPrintInfo(changedInfo);
    }
    EXPECT_TRUE(paged.doc.BuildPrintSheets());
    // Pages 0 to 7 now have the numbers 4 to 11, so the even ones are pages 0, 2, 4 and 6. The new
    // sheets take the place of the earlier ones.
    EXPECT_EQ(Dump({paged.doc.SheetPages(), paged.doc.SheetNumbers()}), "0,-=4,- 2,-=6,- 4,-=8,- 6,-=10,-");

    PagedDoc single({"x"});
    {
        CDocPrintInfo changedInfo = single.doc.PrintInfo();
        changedInfo.m_dwFlags = PIF_EVEN_ONLY;
        single.doc.SetPrintInfo(changedInfo);
    }
    // The filter leaves no sheet, and BuildPrintSheets reports that with false and an empty list.
    EXPECT_FALSE(single.doc.BuildPrintSheets()) << "one odd page and only even ones wanted";
    EXPECT_TRUE(single.doc.SheetPages().empty());
}

}  // namespace
