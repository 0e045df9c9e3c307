// The page renderer: one sheet of logical paper, or a part of it, drawn into a device context in 0.1 mm:
// paper background, OLE items, header, footer, page numbers and binding line, the inline graphics and the
// text lines, and the paper outline.

#include <algorithm>
#include <cstdio>

#include "document/band_line.h"
#include "document/formatter_line_measurer.h"
#include "document/page_text.h"
#include "document/render_scope.h"
#include "document/text_box.h"
#include "document/zolt_doc.h"
#include "platform/api/render_mode.h"
#include "textlib/units.h"

namespace {

// The page-number position of a page: the outer positions alternate with the number's parity.
int NumberPosition(int position, bool odd) {
    // With PAGENUM_TOP_OUTER, page number 3 stands at the top right and 4 at the top left.
    if (position == PAGENUM_TOP_OUTER) {
        return odd ? PAGENUM_TOP_RIGHT : PAGENUM_TOP_LEFT;
    }
    if (position == PAGENUM_BOTTOM_OUTER) {
        return odd ? PAGENUM_BOTTOM_RIGHT : PAGENUM_BOTTOM_LEFT;
    }
    return position;
}

// The alignment (0 left, 1 centre, 2 right) of a band's text beside a page number at position in the band
// whose left position is first: away from the number; a centred number moves to the right.
int BandTextAlignment(int& position, int first) {
    if (position == first) {
        return 2;
    }
    if (position == first + 2) {
        return 0;
    }
    // The new position goes back to the caller, which draws the number there later. If first is 1,
    // a number at 2 moves to 3 and the text is aligned left.
    if (position == first + 1) {
        position = first + 2;
        return 0;
    }
    // The number stands in the other band or is not shown, so the text has the whole width and is
    // centred.
    return 1;
}

bool Meets(const Rect& a, const Rect& b) {
    // Normalised first, so a rectangle whose corners are stored the wrong way round is still
    // tested by the area it covers.
    return !Intersect(a.Normalized(), b.Normalized()).IsEmpty();
}

}  // namespace

void CZOLTDoc::BeginRender(int mode) {
    // Zoom is per mille, so 1000 is full size. The mode is a global that GetPageColor and the
    // object drawing read.
    m_nRenderZoomX = 1000;
    m_nRenderZoomY = 1000;
    theRenderMode = mode;
}

void CZOLTDoc::EndRender() {
    // Goes back to the window mode rather than to the mode before BeginRender, so renderings must
    // not be nested.
    theRenderMode = RENDER_WINDOW;
}

RenderScope::RenderScope(CZOLTDoc& doc, int mode) : m_doc(doc) {
    m_doc.BeginRender(mode);
}

RenderScope::~RenderScope() {
    // Running in the destructor, this also resets the mode when drawing leaves the scope by an
    // exception. The document must outlive the scope.
    m_doc.EndRender();
}

int CZOLTDoc::GetMirrorShift(int number) const {
    const PageSettings& s = m_pageSettings;
    if (s.mirrorMargins != 1 || number % 2 != 0) {
        return 0;
    }
    // The distance the text body moves on an even page, so that objects keep their place beside
    // the text. With margins[0] 300, margins[2] 200 and a side gutter of 50, the body starts at
    // 350 on odd pages and 200 on even ones, a shift of -150.
    return s.margins[2] - s.margins[0] - (s.gutterSide == 0 ? s.gutterWidth : 0);
}

LaidOutText CZOLTDoc::GetPageText(int page) const {
    LaidOutText text;
    // The result only points into the document's stores, so it must be used up before the text is
    // edited or laid out again.
    text.lines = &m_lines;
    text.layout = &m_layout;
    text.nodes = &m_attrNodes;
    text.width = GetPrintableWidth600();
    if (page < 0 || page >= static_cast<int>(m_pages.size())) {
        return text;
    }
    const PageRecord& record = m_pages[static_cast<std::size_t>(page)];
    text.firstLine = record.firstLine;
    text.lastLine = GetPageLastLine(page);
    text.startState = PageStartState(page);
    const std::span<const std::uint8_t> bytes = States().Bytes();
    // The offset is capped because a span may not be cut beyond its end; an offset past the block
    // gives no records. The span runs on to the end of the block, not just to the page's
    // recordsEnd.
    text.records = bytes.subspan(std::min<std::size_t>(record.recordsStart, bytes.size()));
    return text;
}

namespace {

// The rectangle of an object or item of the page key on the paper, filtered to a half of a split sheet (side
// -1 the left half, +1 the right half moved left by half the paper, 0 all) and moved by (x + shift, y); false
// when the side filter drops it or it misses the clip.
bool PlaceOnSheet(Rect& rect, int halfWidth, int x, int y, int side, int shift, const Rect& clip) {
    // The left edge alone decides, so an object across the middle belongs wholly to the left half.
    // With a half width of 2100, a left edge of 2100 stays left, while 2500 goes right and is
    // moved to 400.
    if ((side < 0 && rect.left > halfWidth) || (side > 0 && rect.left <= halfWidth)) {
        return false;
    }
    if (side > 0) {
        rect = rect.Offset(-halfWidth, 0);
    }
    rect = rect.Offset(x + shift, y);
    return Meets(rect, clip);
}

}  // namespace

void CZOLTDoc::DrawPageItems(DeviceContext& dc, int x, int y, int key, int side, int shift,
                             const Rect& clip) {
    for (const std::unique_ptr<CRectItem>& item : m_items) {
        // A copy, since PlaceOnSheet moves the rectangle; the item keeps its place on the page.
        Rect rect = item->GetItemRect();
        if (item->GetPage() == key && PlaceOnSheet(rect, m_pageSettings.width / 2, x, y, side, shift, clip)) {
            item->Draw(dc, rect);
        }
    }
}

void CZOLTDoc::DrawPageObjects(DeviceContext& dc, int x, int y, int key, int side, int shift,
                               const Rect& clip, int layer) {
    for (const std::unique_ptr<CBaseCom>& object : m_objects) {
        const bool beneath = (object->m_dwFlags & COMFLAG_BENEATH_TEXT) != 0;
        // Layer 1 takes the objects flagged as beneath the text and layer 2 the others; with
        // another value both kinds are drawn. List order is drawing order, so later objects cover
        // earlier ones.
        if ((layer == 1 && !beneath) || (layer == 2 && beneath) || object->m_nPage != key) {
            continue;
        }
        Rect rect = object->m_rect;
        if (!PlaceOnSheet(rect, m_pageSettings.width / 2, x, y, side, shift, clip)) {
            continue;
        }
        ComParams params;
        params.dc = &dc;
        params.renderMode = theRenderMode;
        params.rect = &rect;
        params.scaleX = m_nRenderZoomX;
        params.scaleY = m_nRenderZoomY;
        params.background = GetPageColor();
        params.clip = clip;
        // The parameters point to the local rect and are valid for this call only. The answer is
        // ignored: a class that does not handle COM_DRAW simply shows nothing.
        object->HandleAction(COM_DRAW, &params, nullptr);
        // IsTextBox goes by the class, not by the stored flags, which is what permits the
        // static_cast. The text is drawn after the box itself and so lies over it.
        if (object->IsTextBox()) {
            DrawTextBoxText(static_cast<CTextBox&>(*object), dc, rect, clip, m_nRenderZoomX, m_nRenderZoomY);
        }
    }
}

void CZOLTDoc::RenderPrintSheet(DeviceContext& dc, int x, int y, int sheet, const Rect* part) {
    if (sheet < 0 || sheet >= static_cast<int>(m_sheetPages.size())) {
        return;
    }
    const PageSettings& s = m_pageSettings;
    const int saved = dc.SaveDC();
    const Rect whole{0, 0, s.width, s.height};
    // The part is given in paper coordinates and its top-left corner lands on (x, y); null or an
    // empty part means the whole sheet.
    const Rect r = part != nullptr && !part->IsEmpty() ? *part : whole;
    const Rect area{x, y, x + r.Width(), y + r.Height()};
    // Where the paper's corner falls in the context: a part starting at (1000, 500) drawn at (0,
    // 0) puts it at (-1000, -500). All later positions are counted from here, so every part of a
    // sheet lines up with the others.
    const Point origin{x - r.left, y - r.top};
    const Rect paper = whole.Offset(origin.x, origin.y);
    const Rect clip = Intersect(paper, area);
    dc.IntersectClipRect(clip);

    // A page that pagination no longer has (the text changed since the list was built) leaves its half blank.
    const auto exists = [this](std::int32_t page) { return page >= 0 && page < m_nPageCount; };
    // Pages are indexes into the document, numbers are what is printed. Parity for margins,
    // headers and footers goes by the number, while objects are found by the index.
    const SheetHalves pages = m_sheetPages[static_cast<std::size_t>(sheet)];
    const SheetHalves numbers = m_sheetNumbers[static_cast<std::size_t>(sheet)];

    if (m_printInfo.m_dwFlags & PIF_BACKGROUND) {
        if (s.backgroundKind == 0) {
            dc.FillSolidRect(clip, GetPageColor());
        } else if (s.backgroundKind == 1) {
            DrawInfo info(&dc, origin.x, origin.y);
            // The size of the whole paper, not of the clip, so the picture is placed alike
            // whichever part is drawn.
            info.width = paper.Width();
            info.height = paper.Height();
            info.scaleX = m_nRenderZoomX;
            info.scaleY = m_nRenderZoomY;
            info.clip = clip;
            info.placement = s.pictureMode;
            info.background = GetPageColor();
            m_background.Draw(info);
        }
    }

    const Size printable = GetPrintableSize();
    // A gutterSide of 0 puts the gutter beside the text, any other value above it.
    const int bodyTop = origin.y + s.margins[1] + (s.gutterSide != 0 ? s.gutterWidth : 0);
    const auto bodyFor = [&](std::int32_t number, int left) {
        Rect body;
        // On even mirrored pages the left and right margins change places and the gutter falls on
        // the right, so it is not added here. GetMirrorShift must follow the same rule, or objects
        // would drift from the text.
        body.left = s.mirrorMargins == 1 && number % 2 == 0
                        ? left + s.margins[2]
                        : left + s.margins[0] + (s.gutterSide == 0 ? s.gutterWidth : 0);
        body.top = bodyTop;
        body.right = body.left + printable.cx;
        body.bottom = body.top + printable.cy;
        return body;
    };

    const FoldSettings fold{s.folding, s.foldKind, s.width, s.height};
    if (!IsSplitFold(fold)) {
        if (exists(pages.first)) {
            // With folding 1, two pages share one sheet of objects: pages 6 and 7 both have the
            // key 3.
            const int key = s.folding == 1 ? pages.first / 2 : pages.first;
            const int shift = GetMirrorShift(numbers.first);
            // The drawing order is the stacking order: objects of layer 1, OLE items, the
            // remaining objects, and the page's text last.
            DrawPageObjects(dc, origin.x, origin.y, key, 0, shift, clip, 1);
            DrawPageItems(dc, origin.x, origin.y, key, 0, shift, clip);
            DrawPageObjects(dc, origin.x, origin.y, key, 0, shift, clip, 2);
            Rect body = bodyFor(numbers.first, origin.x);
            DrawPrintPage(pages.first, dc, body, clip, numbers.first, IsSpanFold(fold), m_nRenderZoomX,
                          m_nRenderZoomY);
            if (exists(pages.second)) {
                // The second page is a column beside the first. Its number -1 suppresses headers,
                // footers and page number, which the first page has already drawn.
                body = body.Offset(printable.cx + s.foldGap, 0);
                DrawPrintPage(pages.second, dc, body, clip, -1, false, m_nRenderZoomX, m_nRenderZoomY);
            }
        }
    } else {
        const std::int32_t halfPages[2] = {pages.first, pages.second};
        const std::int32_t halfNumbers[2] = {numbers.first, numbers.second};
        for (int h = 0; h < 2; ++h) {
            const std::int32_t page = halfPages[h];
            if (!exists(page)) {
                continue;
            }
            const int left = origin.x + (h == 0 ? 0 : s.width / 2);
            // The side follows the page's parity, not the half it is printed on, because the two
            // can differ. Page 5 takes the right-hand objects of key 2, moved to the left edge of
            // whichever half it gets.
            const int side = page % 2 != 0 ? 1 : -1;
            const int shift = GetMirrorShift(halfNumbers[h]);
            DrawPageObjects(dc, left, origin.y, page / 2, side, shift, clip, 1);
            DrawPageItems(dc, left, origin.y, page / 2, side, shift, clip);
            DrawPageObjects(dc, left, origin.y, page / 2, side, shift, clip, 2);
            DrawPrintPage(page, dc, bodyFor(halfNumbers[h], left), clip, halfNumbers[h], false,
                          m_nRenderZoomX, m_nRenderZoomY);
        }
    }
    // Lifts the sheet's clipping before the outline is drawn, which is why the outline puts its
    // own pen and brush back.
    dc.RestoreDC(saved);

    if (m_printInfo.m_dwFlags & PIF_OUTLINE) {
        const Pen oldPen = dc.SelectPen(Pen{PenStyle::Dot, 0, 0});
        const Brush oldBrush = dc.SelectBrush(Brush::MakeNull());
        dc.Rectangle(clip);
        dc.SelectBrush(oldBrush);
        dc.SelectPen(oldPen);
    }
}

void CZOLTDoc::DrawPrintPage(int page, DeviceContext& dc, const Rect& body, const Rect& clip, int number,
                             bool spanHeader, int zoomX, int zoomY) {
    // The page may not be laid out yet, so pagination runs to the end of the text. The count is
    // tested again below, because the text may be too short for the page.
    if (page >= m_nPageCount) {
        Paginate(INT_MAX);
    }
    if (page < 0 || page >= m_nPageCount) {
        return;
    }
    const PageSettings& s = m_pageSettings;
    const int saved = dc.SaveDC();
    const int width = GetPrintableSize().cx;
    const std::unique_ptr<FormatterLineMeasurer> measurer = MakeFormatterLineMeasurer(&dc);
    // A reference into m_pages, taken after the pagination above, which may move the records.
    // Nothing below may paginate while it is in use.
    const PageRecord& record = m_pages[static_cast<std::size_t>(page)];
    const auto value = [&record](int type) -> std::string_view {
        const auto& v = record.pageValues[static_cast<std::size_t>(type - 1)];
        // A value that is not set reads as empty text, and an empty header or footer is skipped
        // together with its rule.
        return v ? std::string_view(*v) : std::string_view();
    };

    if (number != -1) {
        const bool odd = number % 2 != 0;
        int position = NumberPosition(s.pageNumberPos, odd);
        // Works back from the body to the paper's top edge, so the caller must have placed
        // body.top below the upper margin and any top gutter, as RenderPrintSheet does.
        const int paperTop = body.top - s.margins[1] - (s.gutterSide != 0 ? s.gutterWidth : 0);
        const int paperBottom = paperTop + s.height;
        // A spanning header and footer cover both columns: with columns of 800 and a fold gap of
        // 100 they are 1700 wide.
        const int right = body.right + (spanHeader ? s.foldGap + width : 0);
        BandLine band(measurer.get());
        const auto drawBandText = [&](std::string_view text, const Rect& inside, bool fromBottom,
                                      int alignment) {
            // Laying out must come directly before drawing, because DrawLaidOutLine is given no
            // text and draws what the formatter holds. The height returned here also fixes the
            // line's top when it is placed from the bottom.
            const int height = band.LayOut(text, inside.Width(), AlignmentOf(alignment));
            const int top = fromBottom ? inside.bottom - height : inside.top;
            const Rect line{inside.left, top, inside.right, top + height};
            if (measurer != nullptr && Meets(line, clip)) {
                DrawLaidOutLine(measurer->Formatter(), clip, inside.left, top, 0);
            }
        };

        Rect header{body.left, paperTop + s.headerDistance, right, 0};
        if (s.gutterSide != 0) {
            header.top += s.gutterWidth;
        }
        header.bottom = header.top + s.headerHeight;
        const std::string_view headerText = value(odd ? PAGE_VALUE_RIGHT_HEADER : PAGE_VALUE_LEFT_HEADER);
        if (!headerText.empty()) {
            // Capped at the band's height, so that a thick rule cannot push the text area's bottom
            // above its top.
            const int space = std::min(header.Height(), s.headerRule.GetSpace());
            // May move a centred number to the right, so it has to run before the number is drawn.
            // Without header text it is not called and the number stays in the centre.
            const int alignment = BandTextAlignment(position, PAGENUM_TOP_LEFT);
            const Rect text{header.left, header.top, header.right, header.bottom - space};
            if (Meets(text, clip)) {
                drawBandText(headerText, text, true, alignment);
            }
            const Rect rule{header.left, header.bottom - space, header.right, header.bottom};
            if (space > 0 && Meets(rule, clip)) {
                s.headerRule.Draw(&dc, rule.left, rule.top, rule.right, 6);
            }
            // The page number uses what is left of the band and so stands above the rule, level
            // with the header text.
            header.bottom -= space;
        }

        // Measured up from the paper's lower edge: with that edge at 2970, a distance of 150 and a
        // height of 100, the footer runs from 2720 to 2820.
        Rect footer{body.left, 0, right, paperBottom - s.footerDistance};
        footer.top = footer.bottom - s.footerHeight;
        const std::string_view footerText = value(odd ? PAGE_VALUE_RIGHT_FOOTER : PAGE_VALUE_LEFT_FOOTER);
        if (!footerText.empty()) {
            const int space = std::min(footer.Height(), s.footerRule.GetSpace());
            const int alignment = BandTextAlignment(position, PAGENUM_BOTTOM_LEFT);
            const Rect text{footer.left, footer.top + space, footer.right, footer.bottom};
            if (Meets(text, clip)) {
                drawBandText(footerText, text, false, alignment);
            }
            const Rect rule{footer.left, footer.top, footer.right, footer.top + space};
            if (space > 0 && Meets(rule, clip)) {
                s.footerRule.Draw(&dc, rule.left, rule.top, rule.right, 12);
            }
            // As in the header, the rule's space is taken off so that the number stays clear of
            // it.
            footer.top += space;
        }

        // A position outside this range means that no number is printed.
        if (position >= PAGENUM_TOP_LEFT && position <= PAGENUM_BOTTOM_RIGHT) {
            // Long enough for any 32-bit value, which needs at most 11 characters and the closing
            // zero.
            char digits[16];
            std::snprintf(digits, sizeof digits, "%d", number);
            std::string text(value(PAGE_NUMBER_PREFIX));
            text += digits;
            text += value(PAGE_NUMBER_SUFFIX);
            const bool top = position <= PAGENUM_TOP_RIGHT;
            // Positions count from 1 in rows of three, so position 5 gives column 1, the centre.
            const int column = (position - 1) % 3;
            const Rect& inside = top ? header : footer;
            if (Meets(inside, clip)) {
                drawBandText(text, inside, top, column == 1 ? 1 : column == 2 ? 2 : 0);
            }
        }

        if ((m_printInfo.m_dwFlags & PIF_BINDING_LINE) && s.gutterWidth > 0) {
            Rect line;
            if (s.gutterSide != 0) {
                // The line marks the inner edge of the gutter. With the paper's edge at 0, a
                // margin of 200 and a gutter of 50, the body starts at 250 and the line lies at
                // 50.
                const int yLine = body.top - s.margins[1];
                line = {body.left, yLine, body.right, yLine + 1};
            } else {
                const int xLine =
                    s.mirrorMargins == 1 && !odd ? body.right + s.margins[0] : body.left - s.margins[0];
                // One unit thick, because a rectangle without thickness would be empty and would
                // not meet the clip.
                line = {xLine, body.top, xLine + 1, body.bottom};
            }
            if (Meets(line, clip)) {
                const Pen old = dc.SelectPen(Pen{PenStyle::Dot, 0, 0});
                dc.MoveTo(line.left, line.top);
                dc.LineTo(s.gutterSide != 0 ? line.right : line.left,
                          s.gutterSide != 0 ? line.top : line.bottom);
                dc.SelectPen(old);
            }
        }
    }

    const Rect bodyClip = Intersect(body, clip);
    if (!bodyClip.IsEmpty()) {
        // Comes after the header, footer and binding line, which lie outside the text area and
        // would be cut off; the final RestoreDC lifts it.
        ClipToTextArea(dc, body, clip);
        DrawPageText(dc, page, body, bodyClip, zoomX, zoomY, measurer.get(),
                     [&](const DrawnLine& line, LineMeasurer&) {
                         int type = 0;
                         // A line that is both first and last on its page counts as first: type 1
                         // on the document's first page, 2 on later ones. Type 4 is left for the
                         // last line of a longer page.
                         if (line.first) {
                             type = page == 0 ? 1 : 2;
                         } else if (line.last) {
                             type = 4;
                         }
                         // The measurer needs no null test here, since DrawLaidOutText calls the
                         // hook only when there is one.
                         DrawLaidOutLine(measurer->Formatter(), bodyClip, body.left, line.y, type);
                     });
    }
    dc.RestoreDC(saved);
}

void CZOLTDoc::DrawPageText(DeviceContext& dc, int page, const Rect& body, const Rect& clip, int zoomX,
                            int zoomY, LineMeasurer* measurer, const LineHook& onLine) {
    DrawLaidOutText(dc, GetPageText(page), Point{body.left, body.top}, clip, zoomX, zoomY, measurer, onLine);
}

void CZOLTDoc::DrawLaidOutText(DeviceContext& dc, const LaidOutText& text, Point origin, const Rect& clip,
                               int zoomX, int zoomY, LineMeasurer* measurer, const LineHook& onLine) {
    // The graphics come first, so text lies over them, and they are drawn even without a measurer.
    ForEachNodeRect(text, origin, [&](CAttrNode& node, const Rect& rect) {
        DrawCodeGraphic(dc, node, rect, clip, zoomX, zoomY);
    });
    if (measurer != nullptr) {
        WalkClippedLines(dc, text, origin, clip, *measurer, onLine);
    }
}

void CZOLTDoc::DrawLaidOutLine(CLineFormatter& formatter, const Rect& clip, int x, int y, int type) {
    // DrawLine takes the clip as left edge and width, and y before x. The document goes along as
    // the source of the paper colour, print flags and named pictures.
    formatter.DrawLine(clip.left, clip.Width(), y, x, type, this);
}
