#pragma once
// The print plan: how logical sheets go onto printer pages, which printer pages a job prints, and where each
// sheet (or part of one) is drawn on a printer page. Pure functions of numbers, shared by the print job and
// the preview; all lengths in 0.1 mm.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "document/print_sheets.h"
#include "platform/api/geometry.h"
#include "printing/print_properties_dlg.h"

inline constexpr int PRINTFIT_PLAIN = 1;
inline constexpr int PRINTFIT_JOIN = 2;
inline constexpr int PRINTFIT_TILE = 3;
inline constexpr int PRINTFIT_CENTRE = 4;
inline constexpr int PRINTFIT_TOPLEFT = 5;

inline constexpr int kTileGap = 100;

struct PrintLayout {
    PrinterPageGeometry printer;
    int joinLeft = 0;
    int joinTop = 0;
    int joinRight = 0;
    int joinBottom = 0;
    int tileGap = kTileGap;
    int originX = 0;
    int originY = 0;
    int fitMode = PRINTFIT_PLAIN;
    int across = 1;
    int down = 1;
    int per = 1;
};

// The join margin a printer page leaves room for: the margin itself unless the smaller printable extent less
// twice the margin comes below 10 mm, then narrowed (never below 0).
int NarrowJoinMargin(const PrinterPageGeometry& printer, int joinMargin);

// The layout for the printer page and the logical paper (w x h) with the print flags and the join margin
// (already narrowed): join offsets, tile gap, fit mode and pieces.
PrintLayout MakePrintLayout(const PrinterPageGeometry& printer, Size logical, std::uint32_t flags, int joinMargin);

// The printer pages (from 1) of a sheet (from 0).
void SheetToPrinterPages(const PrintLayout& layout, int sheet, int* first, int* last);

// What the logical page range comes from.
struct RangeInput {
    std::uint32_t flags = 0;
    int rangeFirst = 1;
    int rangeLast = -1;
    int firstPageNumber = 1;
    int pageCount = 0;
    bool spanningFold = false;
    int caretPage = -1;       // the page of the caret line, -1 when it has none
    bool hasBlock = false;
    int blockFirstPage = -1;  // the page of the block's first line
    int blockEndPage = -1;    // the page of the line after the block, -1 when it has none
};

// Logical pages: from, current and to (-1: to the end).
struct PageRange {
    int from = -1;
    int current = -1;
    int to = -1;
};

// The range, or nothing when it is wrong or empty ("当前定义的页范围错误或没有数据").
std::optional<PageRange> MakePageRange(const RangeInput& input);

// First, last and current sheet (indexes into the sheet list) for a page range: nearest sheets, the later
// winning ties.
struct SheetRange {
    int first = 0;
    int last = 0;
    int current = 0;
};
SheetRange FindSheetRange(const std::vector<SheetHalves>& sheets, const PageRange& range);

// The printer pages of the job (from 1): minimum, maximum and the current one.
struct PrinterPageRange {
    int minimum = 1;
    int maximum = 1;
    int current = 1;
};
PrinterPageRange MakePrinterPageRange(const PrintLayout& layout, const SheetRange& sheets, std::uint32_t flags,
                                      int rangeFirst, int rangeLast, int lastSheet);

// One drawing of a sheet on a printer page: the sheet, where its part's corner goes, and the part of the
// logical sheet (empty: the whole sheet).
struct SheetPlacement {
    int sheet = 0;
    int x = 0;
    int y = 0;
    Rect part;

    bool operator==(const SheetPlacement&) const = default;
};

// The drawings of printer page `page` (from 1), lastSheet the last sheet index of the list.
std::vector<SheetPlacement> PlacePrinterPage(const PrintLayout& layout, Size logical, int page, int lastSheet);

// The printer pages a job prints in order: the range once per copy.
std::vector<int> JobPageSequence(const PrinterPageRange& range, int copies);

// The messages that stop a job (GBK).
extern const char* const kNoPrinterDeviceMessage;
extern const char* const kRangeWrongMessage;
// A job the printer or the print system did not take whole; the reason it gives follows on a line of its own.
extern const char* const kJobFailedMessage;
extern const char* const kNoSheetMessage;
extern const char* const kPaperNotSupportedMessage;
