/*
 * Draws a preview of the template at the given path and lets clicks cycle its zoom. OnPaint loads
 * the document when a path is set and no document is held, and OnLButtonDown and GetCursor depend
 * on that load: before it succeeds a click does nothing and the cursor keeps its defaults. A click
 * only works out the next step and page rectangle in NextPreviewView and invalidates the window;
 * the following paint uses them.
 */
#include "views/template_preview_wnd.h"

#include "controls/bitmap_resources.h"
#include "controls/gui_font.h"
#include "document/template_preview.h"
#include "document/zolt_doc.h"
#include "platform/api/graphics.h"
#include "platform/api/system_colors.h"
#include "textlib/units.h"

namespace {

// 无预览信息或无法预览.
const char* const kNoPreview = "\xCE\xDE\xD4\xA4\xC0\xC0\xD0\xC5\xCF\xA2\xBB\xF2\xCE\xDE\xB7\xA8\xD4\xA4\xC0\xC0.";
constexpr int kScreenDpi = 96;

// The paper's size in the screen's pixels, through the 0.1 mm mapping.
Size PaperPixels(const CZOLTDoc& document) {
    const Size paper{document.GetPageSettings().width, document.GetPageSettings().height};
    if (HasGraphics()) {
        std::unique_ptr<DeviceContext> dc = GetGraphics().CreateScreenDC();
        SetMetricMapping(dc.get());
        return dc->LPtoDPSize(paper);
    }
    // Without graphics the size is worked out for 96 dpi, with 254 units of 0.1 mm to the inch: a
    // paper width of 2100 gives 2100 x 96 / 254, rounded to 794.
    return {MulDiv(paper.cx, kScreenDpi, 254), MulDiv(paper.cy, kScreenDpi, 254)};
}

}  // namespace

PreviewView NextPreviewView(int step, const Rect& view, const Rect& client, Point click, Size paperPixels) {
    PreviewView next;
    next.step = step == 0 ? 50 : step == 50 ? 100 : 0;
    if (next.step == 0) {
        return next;
    }
    // An empty view means the page was fitted, so the whole client area stands for the page when
    // the click is mapped onto it.
    const Rect base = view.IsEmpty() ? client : view;
    const Point inside{click.x - base.left, click.y - base.top};
    Size page = paperPixels;
    if (next.step == 50) {
        page.cx /= 2;
        page.cy /= 2;
    }
    const Point mapped{MulDiv(inside.x, page.cx, base.Width()), MulDiv(inside.y, page.cy, base.Height())};
    Rect r;
    r.left = client.left + (client.Width() - page.cx) / 2;
    r.top = client.top + (client.Height() - page.cy) / 2;
    r.right = r.left + page.cx;
    r.bottom = r.top + page.cy;
    const Point centre{client.left + client.Width() / 2, client.top + client.Height() / 2};
    // In a client 400 wide with a page 397 wide, a click at x 100 maps to 99. The page starts at 1
    // and moves by 200 - 100 to 101; the edge checks then bring it to 0 and last to 3, flush with
    // the right edge.
    r = r.Offset(centre.x - (r.left + mapped.x), centre.y - (r.top + mapped.y));
    if (r.top > client.top) {
        r = r.Offset(0, client.top - r.top);
    }
    if (r.left > client.left) {
        r = r.Offset(client.left - r.left, 0);
    }
    if (r.bottom < client.bottom) {
        r = r.Offset(0, client.bottom - r.bottom);
    }
    if (r.right < client.right) {
        r = r.Offset(client.right - r.right, 0);
    }
    next.view = r;
    return next;
}

CTemplatePreviewWnd::CTemplatePreviewWnd() = default;
CTemplatePreviewWnd::~CTemplatePreviewWnd() = default;

// Needed before SetPath names another template, because OnPaint loads only while no document is
// held.
void CTemplatePreviewWnd::Reset() {
    m_path.clear();
    m_zoomStep = 0;
    m_viewRect = {};
    m_document.reset();
}

void CTemplatePreviewWnd::OnPaint(DeviceContext& dc) {
    const Rect client = GetClientRect();
    dc.FillSolidRect(client, GetSysColor(SystemColor::kButtonFace));
    if (!m_path.empty() && !m_document) {
        m_document = LoadDocumentForPreview(m_path);
        if (!m_document) {
            // Forgetting the path keeps later paints from trying the failed load again.
            m_path.clear();
        }
    }
    if (m_document) {
        const Rect target = m_zoomStep != 0 && !m_viewRect.IsEmpty() ? m_viewRect : client;
        DrawDocumentThumbnail(*m_document, dc, target, ThumbnailShadow::Shadow);
        return;
    }
    const Font old = dc.SelectFont(DefaultGuiFont(dc));
    const BkMode mode = dc.SetBkMode(BkMode::Transparent);
    dc.TextOut(10, 10, kNoPreview);
    dc.SetBkMode(mode);
    dc.SelectFont(old);
}

void CTemplatePreviewWnd::OnLButtonDown(Point p) {
    if (!m_document) {
        return;
    }
    const PreviewView next = NextPreviewView(m_zoomStep, m_viewRect, GetClientRect(), p, PaperPixels(*m_document));
    m_zoomStep = next.step;
    m_viewRect = next.view;
    Invalidate();
}

ControlCursor CTemplatePreviewWnd::GetCursor() const {
    ControlCursor cursor;
    if (m_document) {
        // Static because the cursor returned carries only a pointer to the picture, which must
        // outlive this call.
        static const Bitmap picture = [] {
            Bitmap b(1, 1, PixelFormat::Rgb32);
            LoadBitmapResource(IDC_PREVIEW_ZOOM_CURSOR, b);
            return b;
        }();
        cursor.picture = &picture;
        cursor.mask = kCursorMaskColour;
        cursor.hotSpot = kPreviewZoomHotSpot;
    }
    return cursor;
}
