// What the document asks of all its page windows, and the paper's background picture that they paint.

#include "document/zolt_doc.h"

void CZOLTDoc::RecalcPageViews() {
    for (CDocumentView* view : GetViews()) {
        if (auto* pageView = dynamic_cast<PageViewListener*>(view)) {
            pageView->ApplyFitZoom();
        }
    }
}

void CZOLTDoc::InvalidatePageViews() {
    for (CDocumentView* view : GetViews()) {
        if (auto* pageView = dynamic_cast<PageViewListener*>(view)) {
            pageView->InvalidatePageView();
        }
    }
}

int CZOLTDoc::LoadBackgroundPicture() {
    const std::string_view file = m_pageSettings.PictureFile();
    if (m_pageSettings.backgroundKind != 1 || file.empty()) {
        return 0;
    }
    return m_background.LoadDocumentPicture(file);
}
