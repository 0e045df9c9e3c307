// The page window's paint: the paper, then each placed page's header, footer, page number and text lines
// with the block highlight, clipped to the update area. Lines above the clip are passed by replaying their
// state records; formatting stops at the first line below it.

#include <algorithm>
#include <climits>
#include <string>

#include "document/zolt_doc.h"
#include "formatter/state_records.h"
#include "platform/api/application.h"
#include "platform/api/caret.h"
#include "textlib/units.h"
#include "views/main_view.h"

namespace {

// A paint that runs longer than this shows the wait cursor.
constexpr std::chrono::milliseconds kWaitCursorDelay{500};
// Pixels the body clip reaches above and below the body.
constexpr int kBodySlack = 5;

std::chrono::milliseconds Now() {
    EventLoop* loop = CurrentEventLoop();
    return loop != nullptr ? loop->Now() : std::chrono::milliseconds{0};
}

// Page-number positions: 0 none, 1-3 top left, centre, right; 4-6 bottom; 7 and 8 alternate.
int NumberPosition(int stored, bool odd) {
    if (stored == 7) {
        return odd ? 3 : 1;
    }
    if (stored == 8) {
        return odd ? 6 : 4;
    }
    return stored >= 0 && stored <= 6 ? stored : 0;
}

}  // namespace

// ---- PlainLinePainter

namespace {

constexpr char kSongTi[] = "\xCB\xCE\xCC\xE5";  // 宋体

void SelectTextFont(DeviceContext& dc, int height) {
    FontDesc desc;
    desc.faceName = kSongTi;
    desc.height = -std::max(height, 1);
    dc.SelectFont(dc.GetSurface().Fonts().CreateFont(desc));
}

}  // namespace

void PlainLinePainter::DrawLine(DeviceContext& dc, LineMeasurer& line, const Rect& clip, int x, int y,
                                int edgeMode) {
    static_cast<void>(clip);
    static_cast<void>(edgeMode);
    const std::string_view whole = line.Text();
    const std::string_view text = whole.empty() ? whole : whole.substr(1);
    SelectTextFont(dc, Inch600ToTenthMM(line.LineHeight()));
    dc.SetBkMode(BkMode::Transparent);
    dc.SetTextAlign(TA_LEFT | TA_TOP);
    for (int i = 0; i < line.CharCount(); ++i) {
        const int offset = line.CharOffset(i);
        if (offset < 0 || static_cast<std::size_t>(offset) >= text.size()) {
            continue;
        }
        const auto byte = static_cast<unsigned char>(text[static_cast<std::size_t>(offset)]);
        const std::size_t length = byte >= 0x81 && static_cast<std::size_t>(offset) + 1 < text.size() ? 2 : 1;
        if (byte == ' ' || byte == 0x7F) {
            continue;
        }
        dc.TextOut(x + Inch600ToTenthMM(line.CharX(i)), y + Inch600ToTenthMM(line.CharTop(i)),
                   text.substr(static_cast<std::size_t>(offset), length));
    }
}

void PlainLinePainter::DrawBandText(DeviceContext& dc, std::string_view text, const Rect& area, int align,
                                    int top) {
    SelectTextFont(dc, BandTextHeight());
    dc.SetBkMode(BkMode::Transparent);
    const unsigned horizontal = align == 1 ? TA_CENTER : align == 2 ? TA_RIGHT : TA_LEFT;
    dc.SetTextAlign(horizontal | TA_TOP);
    const int x = align == 1 ? (area.left + area.right) / 2 : align == 2 ? area.right : area.left;
    dc.TextOut(x, top, text);
}

// ---- Paint

void CMainView::OnPaint() {
    const Rect clip = BeginPaint();
    if (std::unique_ptr<DeviceContext> dc = GetDC()) {
        OnDraw(*dc, clip);
    }
}

void CMainView::ShowWaitCursorCheck() {
    if (!m_bWaitShown && Now() - m_paintStart > kWaitCursorDelay) {
        m_bWaitShown = true;
        SetCursor(CursorShape::kWait);
    }
}

void CMainView::OnDraw(DeviceContext& dc, const Rect& clip) {
    if (clip.IsEmpty()) {
        return;
    }
    m_bWaitShown = false;
    m_paintStart = Now();
    HideCaretMarker();
    const int saved = dc.SaveDC();
    dc.SetMapMode(MapMode::Text);
    dc.IntersectClipRect(clip);
    dc.PatBlt(clip.left, clip.top, clip.Width(), clip.Height(), WHITENESS);
    DrawPaper(dc, clip);
    ShowWaitCursorCheck();
    DrawPages(dc, clip);
    dc.RestoreDC(saved);
    ShowCaretMarker();
    if (m_bWaitShown) {
        SetCursor(CursorShape::kIBeam);
        m_bWaitShown = false;
    }
}

void CMainView::DrawPages(DeviceContext& dc, const Rect& clip) {
    UpdatePagePlacement();
    const PageSettings& settings = m_doc.m_pageSettings;
    const FoldSettings fold{settings.folding, settings.foldKind, settings.width, settings.height};
    const bool spanning = IsSpanFold(fold);
    const int perSlot = PagesPerSlot();
    const int firstNumber = m_doc.m_printInfo.m_nFirstPageNumber;
    for (const PagePlacement& placement : m_placements) {
        const Rect p = Intersect(placement.window, clip);
        if (p.IsEmpty()) {
            continue;
        }
        for (int k = 0; k < perSlot; ++k) {
            const int page = placement.slot * perSlot + k;
            if (page > m_doc.m_nPageCount || (page == m_doc.m_nPageCount && !(spanning && k == 1))) {
                break;
            }
            const int recordPage = std::min(page, m_doc.m_nPageCount - 1);
            PaginateTo(m_doc.m_pages[static_cast<std::size_t>(recordPage)].firstLine);
            // A spanning fold prints one sheet: its texts come from the sheet's first page and its parity
            // from the number the sheet shows.
            const int numberPage = spanning ? page / 2 : page;
            const int textPage =
                spanning ? std::min(placement.slot * perSlot, m_doc.m_nPageCount - 1) : recordPage;
            const bool odd = (numberPage + firstNumber) % 2 != 0;
            DrawBands(dc, page, textPage, numberPage + firstNumber, odd, placement, p);
            if (page < m_doc.m_nPageCount) {
                DrawBody(dc, page, placement, p);
            }
        }
    }
}

void CMainView::DrawBands(DeviceContext& dc, int page, int recordPage, int numberPage, bool odd,
                          const PagePlacement& placement, const Rect& clipPx) {
    const PageRecord& record = m_doc.m_pages[static_cast<std::size_t>(recordPage)];
    const auto value = [&](int type) -> std::string {
        const auto& v = record.pageValues[static_cast<std::size_t>(type - 1)];
        return v ? *v : std::string();
    };
    int position = NumberPosition(m_doc.m_pageSettings.pageNumberPos, odd);
    const int textHeight = m_painter->BandTextHeight();
    const int saved = dc.SaveDC();
    OnPrepareDC(dc, &placement);
    dc.SelectClipRgn(nullptr);
    dc.ExtSelectClipRgn(Region(clipPx), RegionOp::Copy);

    int ruleSpace = 0;
    Rect header;
    m_doc.GetHeaderRect(header, page, &ruleSpace);
    if (!header.IsEmpty() && !Intersect(PageToWindowDevice(header, placement), clipPx).IsEmpty()) {
        const std::string text = value(odd ? 2 : 1);
        if (!text.empty()) {
            const Rect area{header.left, header.top, header.right, header.bottom - ruleSpace};
            int align = 1;
            if (position == 1) {
                align = 2;
            } else if (position == 3 || position == 2) {
                align = 0;
                position = 3;
            }
            m_painter->DrawBandText(dc, text, area, align, area.bottom - textHeight);
            m_doc.m_pageSettings.headerRule.Draw(&dc, header.left, area.bottom, header.right, 6);
            header = area;
        }
    }
    Rect footer;
    m_doc.GetFooterRect(footer, page, &ruleSpace);
    if (!footer.IsEmpty() && !Intersect(PageToWindowDevice(footer, placement), clipPx).IsEmpty()) {
        const std::string text = value(odd ? 4 : 3);
        if (!text.empty()) {
            const Rect area{footer.left, footer.top + ruleSpace, footer.right, footer.bottom};
            int align = 1;
            if (position == 4) {
                align = 2;
            } else if (position == 6 || position == 5) {
                align = 0;
                position = 6;
            }
            m_painter->DrawBandText(dc, text, area, align, area.top);
            m_doc.m_pageSettings.footerRule.Draw(&dc, footer.left, footer.top, footer.right, 12);
            footer = area;
        }
    }
    if (position != 0) {
        const Rect& band = position <= 3 ? header : footer;
        if (!band.IsEmpty() && !Intersect(PageToWindowDevice(band, placement), clipPx).IsEmpty()) {
            const std::string text = value(5) + std::to_string(numberPage) + value(6);
            const int align = position == 2 || position == 5 ? 1 : position == 3 || position == 6 ? 2 : 0;
            m_painter->DrawBandText(dc, text, band, align,
                                    position <= 3 ? band.bottom - textHeight : band.top);
        }
    }
    dc.RestoreDC(saved);
}

void CMainView::DrawBody(DeviceContext& dc, int page, const PagePlacement& placement, const Rect& clipPx) {
    const Rect bodyPx = BodyWindowRect(page, placement);
    const Rect b =
        Intersect({bodyPx.left, bodyPx.top - kBodySlack, bodyPx.right, bodyPx.bottom + kBodySlack}, clipPx);
    const PageRecord& record = m_doc.m_pages[static_cast<std::size_t>(page)];
    if (b.IsEmpty() || record.firstLine >= m_doc.m_layout.Size()) {
        return;
    }
    const std::unique_ptr<LineMeasurer> measurer = m_doc.MakeLineMeasurer();
    if (!measurer) {
        return;
    }
    const int saved = dc.SaveDC();
    OnPrepareDC(dc, &placement);
    dc.SelectClipRgn(nullptr);
    dc.ExtSelectClipRgn(Region(b), RegionOp::Copy);
    Rect body;
    m_doc.GetBodyRect(body, page);
    const Rect clipUnits = DeviceToPage(b.Offset(-placement.Origin().x, -placement.Origin().y));

    PrintState state = record.startState;
    const std::span<const std::uint8_t> bytes = m_doc.States().Bytes();
    std::span<const std::uint8_t> records =
        bytes.subspan(std::min<std::size_t>(record.recordsStart, bytes.size()));
    const int pageLast = m_doc.GetPageLastLine(page);
    const std::int32_t width = m_doc.GetPrintableWidth600();
    LineRequest request;
    request.settingNodes = &m_doc.m_settingNodes;
    request.attrNodes = &m_doc.m_attrNodes;
    request.width = width;
    std::int32_t top = 0;
    for (int line = record.firstLine; line <= pageLast; ++line) {
        const std::int32_t height = m_doc.m_layout.Height(line);
        const std::int16_t spacing = m_doc.m_layout.Spacing(line);
        // Lines fall on whole pixels: their tops go through the pixel grid.
        const int lineTopPx = bodyPx.top + PageToPixelsY(Inch600ToTenthMM(top));
        const int lineBottomPx =
            bodyPx.top +
            PageToPixelsY(Inch600ToTenthMM(top + height + std::max<std::int32_t>(spacing, 1) - 1));
        if (lineTopPx >= b.bottom) {
            break;
        }
        if (lineBottomPx < b.top || height == 0) {
            CZOLTDoc::ApplyStateRecords(state, records);
            AddLineAdvance(top, height, spacing);
            continue;
        }
        PrintState lineState = state;
        request.line = line;
        request.text = m_doc.m_lines.GetAt(line);
        request.state = &lineState;
        request.paragraphHead = m_doc.IsClosingLineMarked(line) != 0;
        const std::int32_t paragraphWidth = line > 0 ? m_doc.m_layout.ParagraphWidthAtOrBefore(line - 1) : 0;
        request.justifyWidth = request.paragraphHead ? width : paragraphWidth;
        request.carriedWidth = request.paragraphHead ? paragraphWidth : 0;
        measurer->SetLine(request);
        int edge = 0;
        if (line == record.firstLine) {
            edge = page == 0 ? 1 : 2;
        } else if (line == pageLast) {
            edge = 4;
        }
        if (m_doc.m_nViewMode != 0) {
            edge = edge == 4 ? 3 : edge == 2 ? 1 : edge;
        }
        const int y = body.top + PixelsToPageY(lineTopPx - bodyPx.top);
        m_painter->DrawLine(dc, *measurer, clipUnits, body.left, y, edge);
        Region highlight;
        if (GetBlockLineRegion(*measurer, bodyPx.left, lineTopPx, highlight) != 0) {
            const int inner = dc.SaveDC();
            dc.SetROP2(Rop2::Not);
            dc.FillRgn(highlight.Combined(Region(b), RegionOp::And), Brush::MakeSolid(0x000000));
            dc.RestoreDC(inner);
        }
        CZOLTDoc::ApplyStateRecords(state, records);
        AddLineAdvance(top, height, spacing);
        ShowWaitCursorCheck();
    }
    dc.RestoreDC(saved);
}
