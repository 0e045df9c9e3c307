/*
 * Shows the zoom of the active page window in a combo box and sends what the user enters back to
 * it, with a button for the display scale beside it. The bar keeps no zoom of its own: it asks for
 * it and sets it through SendViewRequest. The idle update refreshes the text while the combo lacks
 * the focus. Input is applied when the combo loses the focus, so Enter and closing the list merely
 * ask for the page window to be activated, and Escape sets m_bCancelled to skip that step.
 */
#include "shell/zoom_bar.h"

#include <algorithm>
#include <cstdio>

#include "controls/application_services.h"
#include "controls/bitmap_resources.h"
#include "controls/gui_font.h"
#include "platform/api/dialog.h"
#include "platform/api/system_colors.h"
#include "views/zoom_text.h"

const char* const kZoomBarCaption = "\xCB\xF5\xB7\xC5\xBF\xD8\xD6\xC6\xCC\xF5";

namespace {

// The value is in tenths of a percent: 1000 gives "100.0%" and 755 gives "75.5%".
std::string PerMilleText(int z) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d.%d%%", z / 10, z % 10);
    return buf;
}

// The display-scale button's picture: a magnifying glass.
Bitmap DrawZoomButton() {
    Bitmap b(kZoomImageSize.cx, kZoomImageSize.cy, PixelFormat::Rgb32, MakeRgb(192, 192, 192));
    const ColorRef rim = MakeRgb(0, 0, 0);
    const ColorRef glass = MakeRgb(224, 255, 255);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            // Squared distance from the centre (6, 6), which avoids a square root: (10, 6) gives
            // 16 and is glass, (11, 6) gives 25 and is rim, (11, 8) gives 29 and keeps the
            // background.
            const int d = (x - 6) * (x - 6) + (y - 6) * (y - 6);
            if (d <= 16) {
                b.SetPixel(x, y, glass);
            } else if (d <= 26) {
                b.SetPixel(x, y, rim);
            }
        }
    }
    // The handle, three pixels wide, down to the right.
    for (int i = 10; i < 15; ++i) {
        for (int w = 0; w < 3; ++w) {
            // The clamp keeps the handle inside the 16-pixel picture: at i = 14 the third pixel
            // would fall on column 16.
            b.SetPixel(std::min(15, i + w), i, MakeRgb(128, 64, 0));
        }
    }
    return b;
}

// Drops the modifier bits, so that the switch in OnComboKey matches a key with or without them;
// the arrow keys test the modifiers on the full value.
KeyNumber VirtualKeyOf(KeyNumber key) {
    return key & 0xFF;
}

}  // namespace

// Equal zooms give one figure; 1000 and 500 give "100.0%/50.0%".
std::string ZoomText(int zoomX, int zoomY) {
    std::string text = PerMilleText(zoomX);
    if (zoomY != zoomX) {
        text += '/';
        text += PerMilleText(zoomY);
    }
    return text;
}

// ---- CZoomComboBox

bool CZoomComboBox::HasFocus() const {
    return Host() && Host()->HasFocus();
}

void CZoomComboBox::OnSetFocus() {
    m_bar.OnComboSetFocus();
}

void CZoomComboBox::OnKillFocus() {
    m_bar.OnComboKillFocus();
}

void CZoomComboBox::OnCloseUp() {
    m_bar.OnComboCloseUp();
}

bool CZoomComboBox::PreTranslateKey(KeyNumber key) {
    return m_bar.OnComboKey(key);
}

// ---- CZoomBar

CZoomBar::CZoomBar() : m_combo(*this) {
    Bitmap picture;
    // Drawn only when no picture is registered under the id, so a second bar uses the first one's.
    // This has to come before LoadBitmaps, which asks for the same id.
    if (!LoadBitmapResource(IDB_ZOOM_BAR, picture)) {
        RegisterBitmapResource(IDB_ZOOM_BAR, DrawZoomButton());
    }
    m_button.Face().LoadBitmaps(IDB_ZOOM_BAR);
    SetWindowText(kZoomBarCaption);
}

CZoomBar::~CZoomBar() {
    // Done here while m_combo and m_button still exist, since members are destroyed after this
    // body.
    DestroyWindow();
}

int CZoomBar::OnCreate() {
    // Stands in when there is no device context; the combo is then 13 * 6 = 78 wide, and
    // PlaceCombo puts the button at 80.
    int average = 6;
    if (std::unique_ptr<DeviceContext> dc = GetDC()) {
        dc->SelectFont(DefaultGuiFont(*dc));
        average = dc->GetTextMetrics().aveCharWidth;
    }
    m_nComboWidth = 13 * average;
    if (!m_combo.Create(*this, {0, 0, m_nComboWidth, kZoomButtonSize.cy}, kZoomComboId, kZoomDropHeight) ||
        !m_button.Create(this, {}, ID_DISPLAY_SCALE, true)) {
        return -1;
    }
    ComboBoxHost& combo = *m_combo.Host();
    combo.SetLimitText(kZoomTextLimit);
    for (const int preset : kZoomPresets) {
        combo.AddString(PerMilleText(preset));
    }
    // Enabled by the idle update once a page window answers.
    combo.Enable(false);
    PlaceCombo();
    return 0;
}

void CZoomBar::PlaceCombo() {
    if (!m_combo.IsCreated()) {
        return;
    }
    // Position 0: a separator of the combo's width + 2 holding the combo one pixel higher than a button.
    const int separator = m_nComboWidth + 2;
    m_combo.Host()->MoveWindow({1, 0, 1 + m_nComboWidth, kZoomButtonSize.cy - 1});
    m_button.MoveWindow({separator, 0, separator + kZoomButtonSize.cx, kZoomButtonSize.cy});
}

void CZoomBar::OnPaint() {
    BeginPaint();
    if (std::unique_ptr<DeviceContext> dc = GetDC()) {
        dc->FillSolidRect(GetClientRect(), GetSysColor(SystemColor::kButtonFace));
    }
}

std::intptr_t CZoomBar::OnMessage(const Message& message) {
    if (message.id == kMsgCommand && static_cast<int>(message.wParam) == ID_DISPLAY_SCALE) {
        // The command counts as handled even when no handler is set.
        if (m_onCommand) {
            m_onCommand(ID_DISPLAY_SCALE);
        }
        return 1;
    }
    return 0;
}

void CZoomBar::OnUpdateCmdUI() {
    ComboBoxHost* combo = m_combo.Host();
    if (!combo) {
        return;
    }
    const bool pageWindow = theApplication().SendViewRequest(VIEWREQ_PING, nullptr, 0) == VIEWREQ_DONE;
    m_button.EnableWindow(pageWindow);
    if (pageWindow) {
        if (!combo->IsEnabled()) {
            combo->Enable(true);
        }
        // While the user is typing, the text is left alone; otherwise the next idle update would
        // overwrite it.
        if (!m_combo.HasFocus()) {
            ShowZoom();
        }
    } else if (combo->IsEnabled()) {
        combo->SetCurSel(-1);
        combo->SetText("");
        combo->Enable(false);
    }
}

void CZoomBar::ShowZoom() {
    ComboBoxHost* combo = m_combo.Host();
    if (!combo) {
        return;
    }
    int zoom[2] = {0, 0};
    std::string text;
    if (theApplication().SendViewRequest(VIEWREQ_GET_ZOOM, zoom, 0) == VIEWREQ_DONE) {
        text = ZoomText(zoom[0], zoom[1]);
    }
    // This runs on idle updates, so an unchanged text ends it here and the control is not written
    // again.
    if (text == combo->GetText()) {
        return;
    }
    for (int i = 0; i < combo->GetCount(); ++i) {
        // The text ends in a percent sign, so "10.0%" does not match the entry "100.0%". A pair
        // such as "100.0%/50.0%" matches no preset and is written as plain text below.
        if (!text.empty() && combo->GetLBText(i).starts_with(text)) {
            combo->SetCurSel(i);
            return;
        }
    }
    combo->SetText(text);
}

void CZoomBar::ApplyZoomText(std::string_view text) {
    const std::string zoom(text);
    // The request takes an untyped pointer, hence the cast; the string is local and lasts just for
    // this call. ShowZoom then replaces the typed text with the zoom the view reports, whether or
    // not it took the input.
    theApplication().SendViewRequest(VIEWREQ_SET_ZOOM, const_cast<std::string*>(&zoom), 0);
    ShowZoom();
}

void CZoomBar::OnComboSetFocus() {
    // A cancel left from an earlier visit must not discard what is entered in this one.
    m_bCancelled = false;
    theApplication().SendViewRequest(VIEWREQ_BAR_FOCUS_ON, nullptr, 0);
}

void CZoomBar::OnComboKillFocus() {
    theApplication().SendViewRequest(VIEWREQ_BAR_FOCUS_OFF, nullptr, 0);
    // After Escape the text is not applied and VIEWREQ_CLEAR_FIT is not sent; the focus-off
    // request above goes out either way.
    if (m_bCancelled) {
        m_bCancelled = false;
        return;
    }
    // The edit holds what the user typed or chose from the list (a choice is written into it); a list
    // selection left from before the typing must not win over the typed text.
    ApplyZoomText(m_combo.Host() ? m_combo.Host()->GetText() : std::string());
    theApplication().SendViewRequest(VIEWREQ_CLEAR_FIT, nullptr, 0);
}

void CZoomBar::OnComboCloseUp() {
    // Activating the page window takes the focus from the combo, and OnComboKillFocus then applies
    // the choice.
    theApplication().SendViewRequest(VIEWREQ_ACTIVATE, nullptr, 0);
}

bool CZoomBar::OnComboKey(KeyNumber key) {
    ComboBoxHost* combo = m_combo.Host();
    if (!combo) {
        return false;
    }
    switch (VirtualKeyOf(key)) {
        case VK_TAB:
            // The combo is the bar's only tab stop: the focus stays.
            return true;
        case VK_ESCAPE:
            ShowZoom();
            // Set before the activation, because the focus may leave during that call and
            // OnComboKillFocus must already see the flag.
            m_bCancelled = true;
            theApplication().SendViewRequest(VIEWREQ_ACTIVATE, nullptr, 0);
            return true;
        case VK_RETURN:
            // Nothing is applied here; that is left to OnComboKillFocus, so the text is not
            // applied twice.
            theApplication().SendViewRequest(VIEWREQ_ACTIVATE, nullptr, 0);
            return true;
        case VK_UP:
        case VK_DOWN:
            // An open list needs the arrows to move its selection, so they are passed on, as are
            // arrows with Alt or Ctrl. A plain arrow on a closed list opens it without changing
            // the zoom.
            if ((key & (kKeyAlt | kKeyCtrl)) != 0 || combo->GetDroppedState()) {
                return false;
            }
            combo->ShowDropDown(true);
            return true;
        default:
            return false;
    }
}
