/*
 * Pairs page indexes, counted from 0, into sheets and writes each sheet's pages and printed
 * numbers to two lists that share an index. BuildPrintSheets paginates, copies the page settings
 * and print flags into SheetRules and keeps the lists that MakePrintSheets returns. Booklets take
 * a path of their own; the other folds share one walk over the pages.
 */
#include "document/print_sheets.h"

#include <algorithm>

#include "document/doc_print_info.h"
#include "document/zolt_doc.h"

namespace {

// Whether the filter of the flags lets a printed number through.
bool Passes(std::uint32_t flags, std::int64_t number) {
    if (flags & PIF_ODD_ONLY) {
        // Compared with 0 and not 1, because a negative odd number leaves -1.
        return number % 2 != 0;
    }
    if (flags & PIF_EVEN_ONLY) {
        return number % 2 == 0;
    }
    return true;
}

void Add(PrintSheets& out, std::int32_t page1, std::int32_t page2, std::int32_t number1,
         std::int32_t number2) {
    out.pages.push_back({page1, page2});
    out.numbers.push_back({number1, number2});
}

// Pairs the pages of each booklet from the outside in; the filter looks at the front page's number
// alone. Six pages in one booklet round up to 8 and pair as 0 with blank, 1 with blank, 2 with 5
// and 3 with 4.
void AddBooklets(const SheetRules& rules, PrintSheets& out) {
    const std::int64_t n = rules.pageCount;
    const std::int64_t f = rules.firstNumber;
    const std::int64_t rounded = (n + 3) / 4 * 4;
    std::int64_t group = 4 * std::int64_t{rules.bookletSheets};
    if (group <= 0 || group > rounded) {
        group = rounded;
    }
    const bool odd = (rules.flags & PIF_ODD_ONLY) != 0;
    for (std::int64_t base = 0; base < rounded; base += group) {
        // The last booklet takes what is left: 12 rounded pages in groups of 8 leave it 4.
        const std::int64_t m = std::min(group, rounded - base);
        for (std::int64_t j = 0; j < m / 2; ++j) {
            const std::int64_t front = base + j;
            const std::int64_t back = base + m - 1 - j;
            if (!Passes(rules.flags, front + f)) {
                continue;
            }
            const auto frontPage = static_cast<std::int32_t>(front);
            const auto frontNumber = static_cast<std::int32_t>(front + f);
            const bool blank = back >= n;
            const std::int32_t backPage = blank ? kNoSheetPage : static_cast<std::int32_t>(back);
            const std::int32_t backNumber = blank ? kNoSheetPage : static_cast<std::int32_t>(back + f);
            if (odd) {
                Add(out, backPage, frontPage, backNumber, frontNumber);
            } else {
                Add(out, frontPage, backPage, frontNumber, backNumber);
            }
        }
    }
}

}  // namespace

PrintSheets MakePrintSheets(const SheetRules& rules) {
    PrintSheets out;
    const std::int64_t n = std::max(rules.pageCount, 0);
    const std::int64_t f = rules.firstNumber;
    const bool filtered = (rules.flags & (PIF_ODD_ONLY | PIF_EVEN_ONLY)) != 0;
    const bool split = IsSplitFold(rules.fold);
    if (split && (rules.flags & PIF_BOOKLET)) {
        AddBooklets(rules, out);
        return out;
    }
    const bool span = IsSpanFold(rules.fold);
    // A half past the last page, and its number, hold nothing.
    const auto page = [n](std::int64_t d) { return d < n ? static_cast<std::int32_t>(d) : kNoSheetPage; };
    const auto number = [n, f](std::int64_t d) {
        return d < n ? static_cast<std::int32_t>(d + f) : kNoSheetPage;
    };
    for (std::int64_t d = 0; d < n;) {
        if (span) {
            // The number counts sheets, so the filter picks whole sheets here.
            const std::int64_t o = d / 2 + f;
            if (Passes(rules.flags, o)) {
                Add(out, page(d), page(d + 1), static_cast<std::int32_t>(o), kNoSheetPage);
            }
            d += 2;
        } else if (split && !filtered) {
            Add(out, page(d), page(d + 1), number(d), number(d + 1));
            d += 2;
        } else if (split) {
            // The partner lies two pages on, so both halves pass the filter. With the even filter
            // and eight pages numbered from 1, page 0 fails, 1 pairs with 3, and the jump of 5
            // lands on page 5, which pairs with 7.
            if (Passes(rules.flags, d + f)) {
                Add(out, page(d), page(d + 2), number(d), number(d + 2));
                d += 4;
            } else if (d + 1 < n) {
                Add(out, page(d + 1), page(d + 3), number(d + 1), number(d + 3));
                d += 5;
            } else {
                d += 3;
            }
        } else {
            if (Passes(rules.flags, d + f)) {
                Add(out, page(d), kNoSheetPage, number(d), kNoSheetPage);
            }
            d += 1;
        }
    }
    return out;
}

// Gives false when no sheet is left to print, as with the even filter, no fold and a single page
// numbered 1.
bool CZOLTDoc::BuildPrintSheets() {
    Paginate(INT_MAX);
    const PageSettings& s = m_pageSettings;
    SheetRules rules;
    rules.pageCount = m_nPageCount;
    rules.firstNumber = m_printInfo.m_nFirstPageNumber;
    rules.flags = m_printInfo.m_dwFlags;
    rules.bookletSheets = m_printInfo.m_nBookletSheets;
    rules.fold = {s.folding, s.foldKind, s.width, s.height};
    PrintSheets sheets = MakePrintSheets(rules);
    m_sheetPages = std::move(sheets.pages);
    m_sheetNumbers = std::move(sheets.numbers);
    return !m_sheetPages.empty();
}
