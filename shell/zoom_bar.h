#pragma once
// The main frame's zoom bar: an editable combo of zoom texts and the button of the display-scale dialog. It
// shows and sets the zoom of the active page window only through the application's view requests; while no
// page window answers, the combo is empty and disabled.
//
// Leaving the combo applies what its edit shows and clears the fit mode; Esc is a cancel: it puts the
// page window's zoom back into the edit and leaves the zoom and the fit mode as they were.

#include <functional>
#include <string>
#include <string_view>

#include "controls/bmp_button_window.h"
#include "controls/command_ids.h"
#include "platform/api/combo_box.h"
#include "platform/api/window.h"

inline constexpr int kZoomBarId = 121;
inline constexpr int kZoomComboId = 108;
inline constexpr int IDB_ZOOM_BAR = 136;
inline constexpr int kZoomTextLimit = 15;
inline constexpr int kZoomDropHeight = 200;
// Toolbar button and image sizes.
inline constexpr Size kZoomButtonSize{23, 22};
inline constexpr Size kZoomImageSize{16, 16};
// "缩放控制条"
extern const char* const kZoomBarCaption;

// "%d.%d%%" of the per-mille zoom x, then "/" and the same for y when y differs.
std::string ZoomText(int zoomX, int zoomY);

class CZoomBar;

class CZoomComboBox : public ComboBox {
public:
    explicit CZoomComboBox(CZoomBar& bar) : m_bar(bar) {}
    // The combo or its edit has the focus.
    bool HasFocus() const;

    void OnSetFocus() override;
    void OnKillFocus() override;
    void OnCloseUp() override;
    bool PreTranslateKey(KeyNumber key) override;

private:
    CZoomBar& m_bar;
};

class CZoomBar : public Window {
public:
    CZoomBar();
    ~CZoomBar() override;

    CZoomComboBox& Combo() { return m_combo; }
    BmpButtonWindow& ScaleButton() { return m_button; }
    // The combo's width: 13 average characters of the GUI font.
    int ComboWidth() const { return m_nComboWidth; }
    // Called with ID_DISPLAY_SCALE when its button is clicked.
    std::function<void(int id)> m_onCommand;

    // The idle update.
    void OnUpdateCmdUI();
    // The page window's zoom into the combo (empty when none answers).
    void ShowZoom();
    // Asks the page window to take the zoom text, then shows what it has.
    void ApplyZoomText(std::string_view text);
    // Places the combo at button position 0 (a separator as wide as the combo + 2) and the button after it.
    void PlaceCombo();

    // The combo's notifications and keys.
    void OnComboSetFocus();
    void OnComboKillFocus();
    void OnComboCloseUp();
    bool OnComboKey(KeyNumber key);

    int OnCreate() override;
    void OnPaint() override;
    std::intptr_t OnMessage(const Message& message) override;

private:
    CZoomComboBox m_combo;
    BmpButtonWindow m_button;
    int m_nComboWidth = 0;
    // Set by Esc until the focus loss it causes: that loss applies nothing.
    bool m_bCancelled = false;
};
