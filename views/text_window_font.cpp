// The text window's font: the font dialog and the size steps, with the screen font made again from the
// frame's value.

#include <memory>

#include "controls/application_services.h"
#include "controls/command_ids.h"
#include "platform/api/caret.h"
#include "textlib/settings_records.h"
#include "views/text_font_dlg.h"
#include "views/zolt_view.h"

namespace {

// Both ways of changing the font write one packed value, kind in the high byte and size in the low
// byte, to the window's settings record and to the shared view settings. They then call ApplyFont,
// which makes the screen font from the record and repaints the panes. The view settings also hold
// the previous font, so that a step of zero can swap back to it. Neither way sets a font while the
// window is split.
constexpr std::uint16_t kSongSize25 = (kFontKindSong << 8) | 25;

// The faces "Courier" enumerates to: its substitute is an outline face when a scalable font of the name can
// be made; no raster faces are installed for it.
std::vector<FontFaceInfo> CourierFaces(DeviceContext& dc) {
    FontDesc desc;
    desc.faceName = "Courier";
    desc.height = 16;
    desc.precision = FontPrecision::TrueTypeOnly;
    if (dc.GetSurface().Fonts().CreateFont(desc)) {
        return {FontFaceInfo{FontFaceInfo::Type::TrueType, 0, 0}};
    }
    return {};
}

}  // namespace

void CZOLTView::DestroyCaret() {
    // The system caret may belong to another window, so it is destroyed only when this one owns
    // it; this view's own caret state is reset either way.
    if (SystemCaret* caret = CurrentCaret(); caret && caret->Owner() == this) {
        caret->Destroy(*this);
    }
    m_screen.m_nCaretState = 0;
    m_caretRect = {};
}

void CZOLTView::ApplyFont(bool destroyCaret) {
    m_screen.m_hFont = Font();
    m_screen.m_bOwnFont = 0;
    // The record must already hold the new font, because the screen font is made from it here.
    m_screen.SetFont(Settings().font);
    UpdatePaneMinimum();
    if (destroyCaret && HasFocus()) {
        DestroyCaret();
    }
    RepaintPanes(kRepaintRebuild | kRepaintKeepRuler | kRepaintKeepStrip);
}

void CZOLTView::ChooseFont() {
    const std::array<CZOLTView*, 4> panes = SplitterPanes();
    if (panes[1] != nullptr || panes[2] != nullptr) {
        theApplication().SendMainWindowCommand(ID_WINDOW_SPLIT);
        return;
    }
    TextWindowSettings& settings = Settings();
    std::vector<FontFaceInfo> faces;
    int pixelsPerInch = 96;
    if (std::unique_ptr<DeviceContext> dc = GetDC()) {
        faces = CourierFaces(*dc);
        pixelsPerInch = dc->GetDeviceCaps(DeviceCap::LogPixelsY);
    }
    CTextFontDlg dialog(settings.font, std::move(faces), pixelsPerInch);
    dialog.DoModal();
    if (dialog.m_bChanged == 0) {
        return;
    }
    ViewSettings& view = theViewSettings();
    // Saved before the next line overwrites it.
    view.m_wPrevTextFont = view.m_wTextFont;
    view.m_wTextFont = dialog.m_wFont;
    settings.font = dialog.m_wFont;
    ApplyFont(false);
}

void CZOLTView::StepFontSize(int step) {
    const std::array<CZOLTView*, 4> panes = SplitterPanes();
    if (panes[1] != nullptr || panes[2] != nullptr) {
        return;
    }
    TextWindowSettings& settings = Settings();
    ViewSettings& view = theViewSettings();
    // Step zero swaps the current and previous fonts, so a second one undoes the first.
    if (step == 0) {
        const std::uint16_t previous = view.m_wPrevTextFont;
        view.m_wPrevTextFont = settings.font;
        view.m_wTextFont = previous;
    } else {
        const int kind = settings.font >> 8;
        int size = settings.font & 0xFF;
        if (kind == kFontKindSong || kind == kFontKindHei) {
            size += step > 0 ? 1 : -1;
            // The size wraps round between 12 and 48: a step up from 48 gives 49 and so 12, a step
            // down from 12 gives 11 and so 48.
            size = size > 48 ? 12 : size < 12 ? 48 : size;
            view.m_wTextFont = static_cast<std::uint16_t>((kind << 8) | size);
        } else {
            // Other font kinds have no size steps here, so either direction lands on this value.
            view.m_wTextFont = kSongSize25;
        }
    }
    settings.font = view.m_wTextFont;
    ApplyFont(true);
}
