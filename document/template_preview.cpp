/*
 * Loads a document without showing it and paints its first print sheet into a rectangle of a
 * device context. Loading also builds the print sheets, which the drawing relies on, so a document
 * from elsewhere needs them built first. The drawing fixes the target in pixels, switches to the
 * metric mapping and stretches the window extent until the paper fits.
 */
#include "document/template_preview.h"

#include <algorithm>

#include "document/render_scope.h"
#include "document/zolt_doc.h"
#include "platform/api/archive.h"
#include "platform/api/file.h"
#include "platform/api/render_mode.h"
#include "textlib/units.h"

namespace {

constexpr int kShadowPixels = 5;
constexpr ColorRef kShadowColour = MakeRgb(64, 64, 64);

Rect Normalized(const Rect& r) {
    return {std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
            std::max(r.top, r.bottom)};
}

}  // namespace

std::unique_ptr<CZOLTDoc> LoadDocumentForPreview(const std::string& path) {
    auto document = std::make_unique<CZOLTDoc>();
    try {
        DiskFile file(path, FileMode::Read);
        if (file.Length() > 0) {
            Archive archive(file, ArchiveMode::Load);
            document->Serialize(archive);
        }
    } catch (const FileError&) {
        // The partly loaded document is released with the pointer, so the caller never sees it.
        return nullptr;
    } catch (const ArchiveError&) {
        return nullptr;
    }
    document->SetLoading(0);
    if (!document->BuildPrintSheets()) {
        return nullptr;
    }
    return document;
}

void DrawDocumentThumbnail(CZOLTDoc& document, DeviceContext& dc, const Rect& rect, ThumbnailShadow shadow) {
    const int paperWidth = document.GetPageSettings().width;
    const int paperHeight = document.GetPageSettings().height;
    if (paperWidth <= 0 || paperHeight <= 0) {
        return;
    }
    const RenderScope scope(document, RENDER_PREVIEW);
    const int saved = dc.SaveDC();
    // Converted before the mapping changes, because rect is in the caller's logical units; the
    // pixels stay valid under the new mapping.
    Rect device = Normalized(dc.LPtoDP(rect));
    if (shadow == ThumbnailShadow::Shadow) {
        device.right -= kShadowPixels;
        device.bottom -= kShadowPixels;
    }
    SetMetricMapping(&dc);
    Rect page = Normalized(dc.DPtoLP(device));
    // Zoom is in thousandths, and the smaller ratio makes both sides fit. Paper of 2100 by 2970 on
    // a page of 1050 by 1188 gives 500 and 400, so 400 is used.
    const int zoom = std::min(MulDiv(page.Width(), 1000, paperWidth), MulDiv(page.Height(), 1000, paperHeight));
    // Normalized hides a negative width left by the shadow margin, so device is tested itself.
    // Skipping the block instead of returning still reaches RestoreDC.
    if (zoom > 0 && device.Width() > 0 && device.Height() > 0) {
        document.SetRenderZoomX(zoom);
        document.SetRenderZoomY(zoom);
        const Size ext = dc.GetWindowExt();
        // At zoom 400 the extent grows 2.5 times, so the same pixels now measure 2625 by 2970
        // units and the paper fits at full size. page must be computed again for the centring.
        dc.SetWindowExt(MulDiv(ext.cx, 1000, zoom), MulDiv(ext.cy, 1000, zoom));
        page = Normalized(dc.DPtoLP(device));
        const int left = (page.Width() - paperWidth) / 2 + page.left;
        const int top = (page.Height() - paperHeight) / 2 + page.top;
        const Rect sheet{left, top, left + paperWidth, top + paperHeight};
        if (shadow == ThumbnailShadow::Shadow) {
            // Converted under the final mapping, so the strips stay 5 pixels wide at any zoom.
            const Size px = dc.DPtoLPSize(Size{kShadowPixels, kShadowPixels});
            dc.FillSolidRect(sheet, MakeRgb(255, 255, 255));
            dc.FillSolidRect(Rect{sheet.right, sheet.top + px.cy, sheet.right + px.cx, sheet.bottom + px.cy},
                             kShadowColour);
            dc.FillSolidRect(Rect{sheet.left + px.cx, sheet.bottom, sheet.right + px.cx, sheet.bottom + px.cy},
                             kShadowColour);
        }
        document.RenderPrintSheet(dc, sheet.left, sheet.top, 0, nullptr);
        if (shadow == ThumbnailShadow::Shadow) {
            dc.SelectPen(Pen{PenStyle::Solid, 0, MakeRgb(0, 0, 0)});
            // The outline comes last, over the page; the null brush keeps it from covering the
            // contents.
            dc.SelectBrush(Brush::MakeNull());
            dc.Rectangle(sheet);
        }
    }
    dc.RestoreDC(saved);
}
