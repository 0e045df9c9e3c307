#pragma once
// The sheets of logical paper a document prints on: each sheet holds one or two logical pages with their
// printed page numbers, chosen by the fold, booklets and the odd or even filter.

#include <cstdint>
#include <limits>
#include <vector>

#include "textlib/units.h"

// A sheet half without a page (or its number): beyond every page and every number, so that a distance from
// a page to it is always the largest.
inline constexpr std::int32_t kNoSheetPage = std::numeric_limits<std::int32_t>::max();

// What a sheet holds in its two halves: the first (the left half or the only page) and the second.
struct SheetHalves {
    std::int32_t first = kNoSheetPage;
    std::int32_t second = kNoSheetPage;

    bool operator==(const SheetHalves&) const = default;
};

// What the sheet list is built from: the number of laid-out pages, the first printed page number, the
// print flags (PIF_BOOKLET, PIF_ODD_ONLY, PIF_EVEN_ONLY), the sheets of one booklet (0 or less: one
// booklet) and the fold.
struct SheetRules {
    int pageCount = 0;
    int firstNumber = 1;
    std::uint32_t flags = 0;
    int bookletSheets = 0;
    FoldSettings fold;
};

struct PrintSheets {
    std::vector<SheetHalves> pages;
    std::vector<SheetHalves> numbers;
};

// The sheet list: with a splitting fold and PIF_BOOKLET booklets of four pages a sheet (pages rounded up to
// a multiple of four, the added ones blank), the outer sides first under the odd filter; otherwise a
// spanning fold puts two pages with one number on a sheet, a splitting fold two pages (the filtered ones
// two apart), no fold one page. The odd filter wins over the even one.
PrintSheets MakePrintSheets(const SheetRules& rules);
