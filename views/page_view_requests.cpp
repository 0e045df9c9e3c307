// The page window's answers to the zoom bar's requests: focus, the zoom and the fit mode.

#include <string>

#include "controls/application_services.h"
#include "platform/api/message_box.h"
#include "textlib/settings_records.h"
#include "views/display_scale_dlg.h"
#include "views/main_view.h"
#include "views/zoom_text.h"

namespace {

// "错误的缩放比例设置(必须在10%到200%之间)."
constexpr const char* kBadZoom =
    "\xB4\xED\xCE\xF3\xB5\xC4\xCB\xF5\xB7\xC5\xB1\xC8\xC0\xFD\xC9\xE8\xD6\xC3(\xB1\xD8\xD0\xEB\xD4\xDA"
    "10%\xB5\xBD"
    "200%\xD6\xAE\xBC\xE4).";

// Zoom values are tenths of a percent, so 100 is 10% and 2000 is 200%, the limits named in the
// message.
constexpr int kMinZoom = 100;
constexpr int kMaxZoom = 2000;

}  // namespace

// The data pointer's real type depends on the code: an int, an array of two ints or a std::string.
// A caller passing another type would have its memory misread.
int CMainView::HandleViewRequest(int code, void* data, int value) {
    static_cast<void>(value);
    switch (code) {
        case VIEWREQ_HAS_FOCUS:
            // Null data is accepted: the request still counts as done, only nothing is written.
            if (data != nullptr) {
                *static_cast<int*>(data) = HasFocus() ? 1 : 0;
            }
            return VIEWREQ_DONE;
        case VIEWREQ_ACTIVATE:
            SetFocus();
            return VIEWREQ_DONE;
        case VIEWREQ_BAR_FOCUS_ON:
            m_bZoomBarFocus = 1;
            return VIEWREQ_DONE;
        case VIEWREQ_BAR_FOCUS_OFF:
            m_bZoomBarFocus = 0;
            return VIEWREQ_DONE;
        case VIEWREQ_GET_ZOOM:
            if (data != nullptr) {
                int* zoom = static_cast<int*>(data);
                zoom[0] = m_nZoomX;
                zoom[1] = m_nZoomY;
            }
            return VIEWREQ_DONE;
        case VIEWREQ_SET_ZOOM: {
            // Null data is treated as empty text and goes through the same range check.
            const std::string text = data != nullptr ? *static_cast<const std::string*>(data) : std::string();
            const ZoomPair zoom = ParseZoomText(text);
            // Both limits are allowed, and one axis out of range rejects the pair before
            // SetZoom(), so the present zoom stays.
            if (zoom.x < kMinZoom || zoom.x > kMaxZoom || zoom.y < kMinZoom || zoom.y > kMaxZoom) {
                ShowMessageBox(kBadZoom, MessageBoxIcon::kStop);
                return VIEWREQ_REJECTED;
            }
            SetZoom(zoom.x, zoom.y);
            return VIEWREQ_DONE;
        }
        case VIEWREQ_PING:
            return VIEWREQ_DONE;
        case VIEWREQ_CLEAR_FIT:
            // The fit mode is held in the system settings and in this window, and both copies must
            // be cleared together.
            theSystemSettings().m_nFitMode = 0;
            m_nFitMode = 0;
            return VIEWREQ_DONE;
        default:
            return VIEWREQ_NOT_HANDLED;
    }
}

void CMainView::OnDisplayScale() {
    CDisplayScaleDlg dialog(this);
    dialog.DoModal();
}
