#pragma once
// The display-scale dialog: the page window's zoom either from a screen width the user measured (pages then
// show at their real size) or so that the page fits the window's width or height. The result goes to the
// zoom bar as a percentage text, so the bar and the window change together.

#include "platform/api/dialog.h"

class CMainView;

inline constexpr int IDD_DISPLAY_SCALE = 137;
inline constexpr int IDC_SCREEN_WIDTH = 137;
inline constexpr int IDC_FIT_WIDTH = 1000;
inline constexpr int IDC_FIT_HEIGHT = 1001;

DialogDesc DisplayScaleLayout();

class CDisplayScaleDlg : public Dialog {
public:
    // The page window the dialog works on (null: none; the fit boxes are then disabled).
    explicit CDisplayScaleDlg(CMainView* view, MessageTarget* parent = nullptr);

    bool OnInitDialog() override;
    // Stays open with string 123 when no zoom can be had; else stores the fit mode and the width, and hands
    // the zoom to the zoom bar.
    void OnOK() override;
    void OnFitWidth();
    void OnFitHeight();

    CMainView* m_pView = nullptr;

private:
    void EnableWidth();
    CMainView* m_candidate;
};

// The zoom (per mille, before clamping) for a screen that reports screenMm and a measured width text: an
// empty text gives 1000, a text that reads as no positive number 0.
int ZoomForMeasuredWidth(int screenMm, std::string_view widthText);
