// A document's print settings and the print plan made from them. The input's first 40 bytes are ten
// little-endian numbers that stand for what the printer and the document give (the printer paper and its
// unprintable borders, the logical paper, the page count and the caret's page), the rest is the print
// settings record as a document file stores it. Loading keeps only values the settings can hold, and every
// step of the plan (join margin, fit, page range, sheets, printer pages, placements) stays within its bounds
// without overflowing.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "document/doc_print_info.h"
#include "document/page_settings.h"
#include "fuzz/fuzz_check.h"
#include "platform/api/archive.h"
#include "platform/api/file.h"
#include "platform/api/memory_file.h"
#include "printing/print_plan.h"

namespace {

std::int32_t TakeNumber(std::string_view& input) {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        value |= static_cast<std::uint32_t>(fuzz::TakeByte(input)) << (8 * i);
    }
    return static_cast<std::int32_t>(value);
}

// A number of 0 .. limit from any value.
int Within(std::int32_t value, int limit) {
    return static_cast<int>(static_cast<std::uint32_t>(value) % (static_cast<std::uint32_t>(limit) + 1));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input = fuzz::Text(data, size);
    std::int32_t numbers[10];
    for (std::int32_t& number : numbers) {
        number = TakeNumber(input);
    }
    CDocPrintInfo info;
    {
        MemoryFile file(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(input.data()),
                                                      input.size()));
        try {
            Archive archive(file, ArchiveMode::Load);
            info.Serialize(archive);
        } catch (const ArchiveError&) {
        } catch (const FileError&) {
        }
    }
    FUZZ_CHECK(info.m_nJoinMargin >= 0 && info.m_nJoinMargin <= kMaxJoinMargin);
    FUZZ_CHECK(info.m_nFirstPageNumber >= 1 && info.m_nFirstPageNumber <= kMaxPrintPageNumber);
    FUZZ_CHECK(info.m_nRangeFirst >= 1 && info.m_nRangeFirst <= kMaxPrintPageNumber);
    FUZZ_CHECK(info.m_nRangeLast == -1 || (info.m_nRangeLast >= 1 && info.m_nRangeLast <= kMaxPrintPageNumber));
    FUZZ_CHECK(info.m_nBookletSheets <= kMaxPrintPageNumber);
    FUZZ_CHECK(info.m_nCopies == 1);

    // A printer paper of up to 10 m with borders that leave some of it printable.
    PrinterPageGeometry printer;
    printer.paperWidth = 1 + Within(numbers[0], 100000);
    printer.paperHeight = 1 + Within(numbers[1], 100000);
    printer.offsetLeft = Within(numbers[2], printer.paperWidth / 2);
    printer.offsetTop = Within(numbers[3], printer.paperHeight / 2);
    printer.offsetRight = Within(numbers[4], printer.paperWidth / 2);
    printer.offsetBottom = Within(numbers[5], printer.paperHeight / 2);
    printer.printableWidth = printer.paperWidth - printer.offsetLeft - printer.offsetRight;
    printer.printableHeight = printer.paperHeight - printer.offsetTop - printer.offsetBottom;
    const Size logical{1 + Within(numbers[6], kMaxPaperLength - 1), 1 + Within(numbers[7], kMaxPaperLength - 1)};
    const int pageCount = Within(numbers[8], 400);
    const int caretPage = pageCount > 0 ? Within(numbers[9], pageCount - 1) : -1;

    const int margin = NarrowJoinMargin(printer, info.m_nJoinMargin);
    FUZZ_CHECK(margin >= 0 && margin <= info.m_nJoinMargin);
    const PrintLayout layout = MakePrintLayout(printer, logical, info.m_dwFlags, margin);
    FUZZ_CHECK(layout.across >= 1 && layout.down >= 1 && layout.per >= 1);
    FUZZ_CHECK(layout.fitMode >= PRINTFIT_PLAIN && layout.fitMode <= PRINTFIT_TOPLEFT);

    RangeInput in;
    in.flags = info.m_dwFlags;
    in.rangeFirst = info.m_nRangeFirst;
    in.rangeLast = info.m_nRangeLast;
    in.firstPageNumber = info.m_nFirstPageNumber;
    in.pageCount = pageCount;
    in.spanningFold = (numbers[9] & 1) != 0;
    in.caretPage = caretPage;
    in.hasBlock = pageCount > 0 && (numbers[8] & 1) != 0;
    in.blockFirstPage = in.hasBlock ? caretPage : -1;
    in.blockEndPage = in.hasBlock && caretPage + 1 < pageCount ? caretPage + 1 : -1;
    const std::optional<PageRange> range = MakePageRange(in);
    if (!range || pageCount == 0) {
        return 0;
    }
    FUZZ_CHECK(range->from >= 0 && (range->to == -1 || range->to >= range->from));

    // Two pages a sheet, the last sheet's second half without one when the count is odd.
    std::vector<SheetHalves> sheets;
    for (int page = 0; page < pageCount; page += 2) {
        sheets.push_back({page, page + 1 < pageCount ? page + 1 : kNoSheetPage});
    }
    const int lastSheet = static_cast<int>(sheets.size()) - 1;
    const SheetRange chosen = FindSheetRange(sheets, *range);
    FUZZ_CHECK(chosen.first >= 0 && chosen.first <= chosen.last && chosen.last <= lastSheet);
    FUZZ_CHECK(chosen.current >= chosen.first && chosen.current <= chosen.last);
    const PrinterPageRange pages =
        MakePrinterPageRange(layout, chosen, info.m_dwFlags, info.m_nRangeFirst, info.m_nRangeLast, lastSheet);
    FUZZ_CHECK(pages.minimum >= 1 && pages.minimum <= pages.maximum);
    FUZZ_CHECK(pages.current >= pages.minimum && pages.current <= pages.maximum);
    for (const int page : {pages.minimum, pages.current, pages.maximum}) {
        for (const SheetPlacement& placement : PlacePrinterPage(layout, logical, page, lastSheet)) {
            FUZZ_CHECK(placement.sheet >= 0);
        }
    }
    return 0;
}
