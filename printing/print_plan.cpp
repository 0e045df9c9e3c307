/*
 * Works out which sheets a print covers and where they land on the printer's pages, with no access
 * to the document or a device. MakePrintLayout chooses the fit mode and the number of sheets or
 * pieces per page; MakePageRange, FindSheetRange and MakePrinterPageRange turn the user's range
 * into document pages, then sheets, then printer pages. PlacePrinterPage is the way back, from a
 * printer page to the sheets or the piece it shows. Document pages and sheets count from 0,
 * printer pages from 1; lengths are in tenths of a millimetre.
 */
#include "printing/print_plan.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

// These texts are GBK, so whatever is appended to them, such as a failure reason in UTF-8, has to
// be converted first.
const char* const kNoPrinterDeviceMessage = "\xCE\xDE\xB7\xA8\xB4\xB4\xBD\xA8\xB4\xF2\xD3\xA1\xBB\xFA\xC9\xE8\xB1\xB8.";  // 无法创建打印机设备.
const char* const kJobFailedMessage = "\xB4\xF2\xD3\xA1\xD7\xF7\xD2\xB5\xCE\xB4\xC4\xDC\xCB\xCD\xB3\xF6, \xB4\xF2\xD3\xA1\xCF\xB5\xCD\xB3\xCE\xB4\xBD\xD3\xCA\xDC\xCB\xFC.";  // 打印作业未能送出, 打印系统未接受它.
const char* const kRangeWrongMessage = "\xB5\xB1\xC7\xB0\xB6\xA8\xD2\xE5\xB5\xC4\xD2\xB3\xB7\xB6\xCE\xA7\xB4\xED\xCE\xF3\xBB\xF2\xC3\xBB\xD3\xD0\xCA\xFD\xBE\xDD";  // 当前定义的页范围错误或没有数据
const char* const kNoSheetMessage = "\xB5\xB1\xC7\xB0\xB6\xA8\xD2\xE5\xB5\xC4\xD2\xB3\xB7\xB6\xCE\xA7\xC3\xBB\xD3\xD0\xCA\xFD\xBE\xDD";  // 当前定义的页范围没有数据
const char* const kPaperNotSupportedMessage =
    "\xCB\xF9\xB6\xA8\xD2\xE5\xB4\xF2\xD3\xA1\xBB\xFA\xD6\xBD\xD5\xC5\xB2\xBB\xB1\xBB\xB5\xB1\xC7\xB0\xB4\xF2\xD3\xA1\xBB\xFA\xD6\xA7\xB3\xD6,\xC7\xEB\xD4\xDA\xB4\xF2\xD3\xA1\xC9\xE8\xD6\xC3\xB6\xD4\xBB\xB0\xBF\xF2\xD6\xD0\xC9\xE8\xD6\xC3\xC7\xA1\xB5\xB1\xB5\xC4\xB4\xF2\xD3\xA1\xD6\xBD\xD5\xC5. \xCA\xB9\xD3\xC3\xB5\xB1\xC7\xB0\xB4\xF2\xD3\xA1\xBB\xFA\xB5\xC4\xC4\xAC\xC8\xCF\xC5\xE4\xD6\xC3\xBC\xCC\xD0\xF8\xB2\xD9\xD7\xF7\xC2\xF0?";  // 所定义打印机纸张不被当前打印机支持,请在打印设置对话框中设置恰当的打印纸张. 使用当前打印机的默认配置继续操作吗?

namespace {

// The least width and height, 10 mm, that the join margins should leave on a printer page.
constexpr int kMinimumJoinExtent = 100;

// Page and piece arithmetic is done in 64 bits and brought back into an int's range, so that no value a
// document or a printer gives can overflow it.
int Clamped(long long value) {
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// The distance of a sheet to a page: the nearer of its halves; a half without a page is farther than any.
long long Distance(const SheetHalves& sheet, int page) {
    // The subtraction is widened to 64 bits before the absolute value is taken. For halves 4 and 7
    // and page 5 the distances are 1 and 2, so the sheet's is 1.
    const auto half = [page](std::int32_t value) {
        return value == kNoSheetPage ? static_cast<long long>(kNoSheetPage) + 1
                                     : std::llabs(static_cast<long long>(value) - page);
    };
    return std::min(half(sheet.first), half(sheet.second));
}

// The sheet from `first` to `last` nearest the page, the later winning ties.
int NearestSheet(const std::vector<SheetHalves>& sheets, int first, int last, int page) {
    int best = first;
    // -1 stands for no sheet seen yet, so the first sheet is taken at whatever distance it has.
    long long bestDistance = -1;
    for (int i = first; i <= last; ++i) {
        const long long distance = Distance(sheets[static_cast<std::size_t>(i)], page);
        if (bestDistance < 0 || distance <= bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

bool HalfWithin(std::int32_t half, int from, int to) { return half != kNoSheetPage && half >= from && half <= to; }

// The pieces a logical length takes on printer pages of the length with the two join offsets.
int Pieces(int logical, int paper, int joinBefore, int joinAfter) {
    // The first piece runs to paper less joinAfter, and what is left over is split into steps. A
    // length of 4200 on paper of 2100 with offsets of 50 leaves 2150; in steps of 2000 that takes
    // 2 more, 3 pieces in all.
    const long long overflow = static_cast<long long>(logical) - (static_cast<long long>(paper) - joinAfter);
    // An excess of up to 10, one millimetre, does not earn another piece.
    if (overflow < 11) {
        return 1;
    }
    // At least 1, so that offsets which use up the whole paper cannot cause a division by zero.
    const long long step = std::max<long long>(1, static_cast<long long>(paper) - joinBefore - joinAfter);
    return Clamped((overflow + step - 1) / step + 1);
}

// One direction of a joined piece: the part's start and length on the logical sheet and where it goes.
void JoinPiece(int index, int paper, int joinBefore, int joinAfter, int offsetBefore, int& start, int& length,
               int& place) {
    // The first piece has no join before it and starts at the paper's edge. The place is measured
    // from the printable corner, hence the negative offset, which RenderPrinterPage adds back.
    if (index == 0) {
        start = 0;
        length = paper - joinAfter;
        place = -offsetBefore;
        return;
    }
    // Later pieces go on where the one before ended. With paper 2100 and offsets of 50, piece 1
    // starts at 2050 and piece 2 at 4050, each 2000 long.
    const long long step = static_cast<long long>(paper) - joinBefore - joinAfter;
    start = Clamped((index - 1) * step + paper - joinAfter);
    length = Clamped(step);
    place = Clamped(static_cast<long long>(joinBefore) - offsetBefore);
}

}  // namespace

// The smaller of the two remaining extents decides. Paper 2100 by 2970 with borders of 50 and a
// margin of 1000 leaves 0 across, so the margin drops by 50 to 950 and 100 remain. The result does
// not go below 0 through narrowing.
int NarrowJoinMargin(const PrinterPageGeometry& p, int joinMargin) {
    const long long m = joinMargin;
    const long long a = std::min(static_cast<long long>(p.paperWidth) - p.offsetLeft - p.offsetRight - 2 * m,
                                 static_cast<long long>(p.paperHeight) - p.offsetTop - p.offsetBottom - 2 * m);
    if (a < kMinimumJoinExtent) {
        return Clamped(std::max(0LL, m - (kMinimumJoinExtent - a) / 2));
    }
    return joinMargin;
}

PrintLayout MakePrintLayout(const PrinterPageGeometry& printer, Size logical, std::uint32_t flags, int joinMargin) {
    PrintLayout layout;
    layout.printer = printer;
    // A join offset is the unprintable border plus the margin, counted from the paper's edge.
    layout.joinLeft = Clamped(static_cast<long long>(printer.offsetLeft) + joinMargin);
    layout.joinTop = Clamped(static_cast<long long>(printer.offsetTop) + joinMargin);
    layout.joinRight = Clamped(static_cast<long long>(printer.offsetRight) + joinMargin);
    layout.joinBottom = Clamped(static_cast<long long>(printer.offsetBottom) + joinMargin);
    const long long w = logical.cx;
    const long long h = logical.cy;
    const long long pw = printer.paperWidth;
    const long long ph = printer.paperHeight;
    // The sheet has to be smaller than the paper by more than a millimetre both ways to be tiled,
    // centred or put at the top left. If it neither fits that way nor is joined, the layout keeps
    // its default fit mode.
    if (pw - w >= 11 && ph - h >= 11) {
        if (flags & PIF_TILE) {
            // The gap after the last column counts too: a printable width of exactly two sheets
            // and one gap gives one column. The test before the division keeps the divisor
            // positive.
            int across = w + kTileGap > 0 ? Clamped(printer.printableWidth / (w + kTileGap)) : 1;
            int down = h + kTileGap > 0 ? Clamped(printer.printableHeight / (h + kTileGap)) : 1;
            // Tiling needs at least two sheets on the page; otherwise the grid is 1 by 1 and the
            // fit mode stays at its default.
            if (across < 1 || down < 1 || (across < 2 && down < 2)) {
                across = down = 1;
            } else {
                layout.fitMode = PRINTFIT_TILE;
            }
            layout.across = across;
            layout.down = down;
        } else {
            layout.fitMode = (flags & PIF_TOPLEFT) ? PRINTFIT_TOPLEFT : PRINTFIT_CENTRE;
        }
    } else if ((w - pw > 10 || h - ph > 10) && (flags & PIF_JOIN)) {
        // Either direction alone can call for joining; the one that fits gets a single piece from
        // Pieces.
        layout.fitMode = PRINTFIT_JOIN;
        layout.across = Pieces(w, pw, layout.joinLeft, layout.joinRight);
        layout.down = Pieces(h, ph, layout.joinTop, layout.joinBottom);
    }
    layout.per = Clamped(static_cast<long long>(layout.across) * layout.down);
    return layout;
}

// Takes a sheet from 0 and gives printer pages from 1. Tiled four to a page, sheet 5 is on page 2;
// joined from three pieces, sheet 2 takes pages 7 to 9.
void SheetToPrinterPages(const PrintLayout& layout, int sheet, int* first, int* last) {
    const long long per = std::max(1, layout.per);
    if (layout.fitMode == PRINTFIT_TILE) {
        *first = *last = Clamped(sheet / per + 1);
    } else if (layout.fitMode == PRINTFIT_JOIN) {
        *first = Clamped(sheet * per + 1);
        *last = Clamped(sheet * per + per);
    } else {
        *first = *last = Clamped(static_cast<long long>(sheet) + 1);
    }
}

// The flags are tested in a fixed order, so the caret range wins if several are set. In the result
// a "to" of -1 means up to the end, and a negative "from" makes the range invalid.
std::optional<PageRange> MakePageRange(const RangeInput& in) {
    PageRange range;
    const std::uint32_t flags = in.flags;
    const long long fold = in.spanningFold ? 2 : 1;
    if (flags & PIF_RANGE_FROM_CARET) {
        range.from = range.current = in.caretPage;
    } else if ((flags & PIF_RANGE_ALL) || ((flags & PIF_RANGE_CUSTOM) && (flags & PIF_PRINTER_NUMBERS))) {
        // A custom range in printer page numbers also starts from all pages here, since it can be
        // cut only once the layout is known; MakePrinterPageRange does that. Without a caret page
        // the last page counts as current.
        range.current = in.caretPage >= 0 ? in.caretPage : Clamped(static_cast<long long>(in.pageCount) - 1);
        range.from = 0;
    } else if (flags & PIF_RANGE_BLOCK) {
        if (in.hasBlock) {
            range.from = range.current = in.blockFirstPage;
            range.to = in.blockEndPage;
        }
    } else if (flags & PIF_RANGE_CUSTOM) {
        const long long lastPage = static_cast<long long>(in.pageCount) - 1;
        // Printed page numbers become indexes from 0. With first number 1, page 3 gives index 2,
        // or 4 where a spanning fold makes two pages of each number.
        const long long from = (static_cast<long long>(in.rangeFirst) - in.firstPageNumber) * fold;
        // A start before the document is moved to its first page, while one beyond the last page
        // becomes -1 and is rejected at the end.
        range.from = from > lastPage ? -1 : Clamped(std::max(from, 0LL));
        range.current = range.from;
        if (in.rangeLast != -1) {
            const long long to = (static_cast<long long>(in.rangeLast) - in.firstPageNumber) * fold;
            range.to = (to >= lastPage || to < 0) ? -1 : Clamped(to);
        }
    }
    if (range.from < 0 || (range.to != -1 && range.to < range.from)) {
        return std::nullopt;
    }
    return range;
}

SheetRange FindSheetRange(const std::vector<SheetHalves>& sheets, const PageRange& range) {
    SheetRange result;
    const int lastIndex = static_cast<int>(sheets.size()) - 1;
    if (lastIndex < 0) {
        // Without sheets there is nothing to search, and the later steps would index an empty
        // vector.
        return result;
    }
    // A range from page 0 starts at the first sheet, whichever pages that sheet carries; other
    // starts look for the nearest sheet.
    result.first = range.from == 0 ? 0 : NearestSheet(sheets, 0, lastIndex, range.from);
    result.last = lastIndex;
    if (range.to != -1) {
        // Searched from the back for the last sheet with either half in the range. For sheets
        // (0,1), (2,3), (4,5) and pages 2 to 3, both ends are sheet 1. If no half matches, the
        // last sheet stands.
        for (int i = lastIndex; i >= 0; --i) {
            const SheetHalves& sheet = sheets[static_cast<std::size_t>(i)];
            if (HalfWithin(sheet.first, range.from, range.to) || HalfWithin(sheet.second, range.from, range.to)) {
                result.last = i;
                break;
            }
        }
    }
    // The two ends are found by different rules and may come out reversed; the search for the
    // current sheet needs them in order.
    if (result.first > result.last) {
        std::swap(result.first, result.last);
    }
    result.current = std::clamp(NearestSheet(sheets, result.first, result.last, range.current), result.first,
                                result.last);
    return result;
}

PrinterPageRange MakePrinterPageRange(const PrintLayout& layout, const SheetRange& sheets, std::uint32_t flags,
                                      int rangeFirst, int rangeLast, int lastSheet) {
    PrinterPageRange pages;
    int ignored = 0;
    // The range opens with the first page of its first sheet and closes with the last page of its
    // last one: with three pieces to a sheet, sheets 2 to 4 give pages 7 to 15.
    SheetToPrinterPages(layout, sheets.first, &pages.minimum, &ignored);
    SheetToPrinterPages(layout, sheets.last, &ignored, &pages.maximum);
    SheetToPrinterPages(layout, sheets.current, &pages.current, &ignored);
    if ((flags & PIF_RANGE_CUSTOM) && (flags & PIF_PRINTER_NUMBERS)) {
        int lastOfJob = 0;
        SheetToPrinterPages(layout, lastSheet, &ignored, &lastOfJob);
        // Kept because the minimum is overwritten next, while the upper limit must be held against
        // the range as it was.
        const int oldMinimum = pages.minimum;
        pages.minimum = std::min(std::max(pages.minimum, rangeFirst), pages.maximum);
        pages.maximum = rangeLast == -1 ? lastOfJob : std::min(std::max(oldMinimum, rangeLast), pages.maximum);
        // Limits in the wrong order shrink to one page: within pages 1 to 12, a range from 9 to 5
        // prints page 5.
        if (pages.minimum > pages.maximum) {
            pages.minimum = pages.maximum;
        }
    }
    pages.current = std::clamp(pages.current, pages.minimum, pages.maximum);
    return pages;
}

// Positions are relative to the printable area's corner. An empty part rectangle stands for the
// whole sheet.
std::vector<SheetPlacement> PlacePrinterPage(const PrintLayout& layout, Size logical, int page, int lastSheet) {
    std::vector<SheetPlacement> placements;
    const int i = page - 1;
    const int ox = layout.originX;
    const int oy = layout.originY;
    const PrinterPageGeometry& p = layout.printer;
    switch (layout.fitMode) {
        case PRINTFIT_JOIN: {
            // Pieces run row by row. With 2 across and 2 down, page 7 has index 6: piece 2 of
            // sheet 1, in row 1 and column 0.
            const int piece = i % layout.per;
            const int row = piece / layout.across;
            const int col = piece % layout.across;
            int x0 = 0;
            int width = 0;
            int placeX = 0;
            int y0 = 0;
            int height = 0;
            int placeY = 0;
            JoinPiece(col, p.paperWidth, layout.joinLeft, layout.joinRight, p.offsetLeft, x0, width, placeX);
            JoinPiece(row, p.paperHeight, layout.joinTop, layout.joinBottom, p.offsetTop, y0, height, placeY);
            placements.push_back({i / layout.per, ox + placeX, oy + placeY, Rect{x0, y0, x0 + width, y0 + height}});
            break;
        }
        case PRINTFIT_TILE: {
            const long long first = static_cast<long long>(i) * layout.per;
            for (int row = 0; row < layout.down; ++row) {
                for (int col = 0; col < layout.across; ++col) {
                    const long long sheet = first + static_cast<long long>(row) * layout.across + col;
                    // The last printer page may be only partly filled: at four to a page, page 2
                    // with last sheet 5 gets sheets 4 and 5.
                    if (sheet > lastSheet) {
                        return placements;
                    }
                    placements.push_back(
                        {static_cast<int>(sheet), Clamped(ox + col * (static_cast<long long>(logical.cx) + layout.tileGap)),
                         Clamped(oy + row * (static_cast<long long>(logical.cy) + layout.tileGap)), Rect{}});
                }
            }
            break;
        }
        case PRINTFIT_CENTRE:
            // Centred on the paper, not on the printable area. A sheet 1500 wide on paper 2100
            // wide with a left border of 50 is placed at 250, which is 300 from the paper's edge.
            placements.push_back({i, ox + (p.paperWidth - logical.cx) / 2 - p.offsetLeft,
                                  oy + (p.paperHeight - logical.cy) / 2 - p.offsetTop, Rect{}});
            break;
        default:
            // Puts the sheet's corner on the paper's corner, so whatever lies in the unprintable
            // border is outside the printable area.
            placements.push_back({i, ox - p.offsetLeft, oy - p.offsetTop, Rect{}});
            break;
    }
    return placements;
}

// Copies come out collated: pages 2 to 4 in two copies give 2, 3, 4, 2, 3, 4. A copy count of 0 or
// less prints once.
std::vector<int> JobPageSequence(const PrinterPageRange& range, int copies) {
    std::vector<int> pages;
    for (int copy = 0; copy < std::max(1, copies); ++copy) {
        for (int page = range.minimum; page <= range.maximum; ++page) {
            pages.push_back(page);
        }
    }
    return pages;
}
