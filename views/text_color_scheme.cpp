// The text window's colour schemes: chosen in the colour dialog, the next, the previous, or one named by the
// line-number strip.

#include <array>

#include "textlib/settings_records.h"
#include "views/text_color_dlg.h"
#include "views/zolt_view.h"

namespace {

// Schemes 10 to 14 are left out of the cycle and rejected by SetColorScheme.
constexpr int kLastScheme = 15;

// The scheme after s for a step of 1 or -1 through 1, 2, ..., 9, 15, 1.
int StepScheme(int s, int step) {
    // Forward, 9 goes to 15 and 15 to 1; backward, 1 goes to 15 and 15 to 9.
    if (step > 0) {
        return s == kLastScheme ? 1 : s < 9 ? s + 1 : kLastScheme;
    }
    return s == kLastScheme ? 9 : s > 1 ? s - 1 : kLastScheme;
}

}  // namespace

void CZOLTView::SetColorScheme(int how) {
    TextWindowSettings& settings = Settings();
    // Above 10 the argument names the scheme itself, so 25 means 15; otherwise the window's
    // current scheme is the start.
    int scheme = how > 10 ? how - 10 : settings.colorScheme;
    if (how == 0) {
        const std::array<ColorRef, kTextColorButtons> colors = {m_screen.m_bgPalette[9],
                                                                m_screen.m_bgPalette[1],
                                                                m_screen.m_bgPalette[2],
                                                                m_screen.m_bgPalette[3],
                                                                m_screen.m_bgPalette[4],
                                                                m_screen.m_bgPalette[5],
                                                                m_screen.m_bgPalette[6],
                                                                0xC0C0C0,
                                                                0xFFFFFF};
        CTextColorDlg dialog(colors);
        if (dialog.DoModal() != IDOK || dialog.m_nChosen < 0) {
            return;
        }
        // Undoes the order of the colours above: the first button shows palette entry 9, the last
        // stands for 15, and the others match their index.
        scheme = dialog.m_nChosen == 0 ? 9 : dialog.m_nChosen == 8 ? kLastScheme : dialog.m_nChosen;
    }
    // An unknown scheme becomes 7, and a step asked for at the same time is then not taken.
    if (scheme <= 0 || (scheme > 9 && scheme != kLastScheme)) {
        scheme = 7;
    } else if (how == 1 || how == -1) {
        scheme = StepScheme(scheme, how);
    }
    settings.colorScheme = static_cast<std::int8_t>(scheme);
    // A scheme named through a value above 10 stays with this window's settings and does not reach
    // the shared view settings.
    if (how < 10) {
        theViewSettings().m_nColorScheme = static_cast<std::uint8_t>(scheme);
    }
    for (CZOLTView* pane : SplitterPanes()) {
        if (pane) {
            pane->m_screen.SetColorScheme(pane, scheme);
        }
    }
    RepaintPanes(kRepaintRebuild | kRepaintKeepRuler | kRepaintKeepStrip);
}
