// The text window's colour schemes: the next, the previous, or one named by the line-number strip.

#include "textlib/settings_records.h"
#include "views/zolt_view.h"

namespace {

constexpr int kLastScheme = 15;

// The scheme after s for a step of 1 or -1 through 1, 2, ..., 9, 15, 1.
int StepScheme(int s, int step) {
    if (step > 0) {
        return s == kLastScheme ? 1 : s < 9 ? s + 1 : kLastScheme;
    }
    return s == kLastScheme ? 9 : s > 1 ? s - 1 : kLastScheme;
}

}  // namespace

void CZOLTView::SetColorScheme(int how) {
    if (how == 0) {
        // The colour dialog belongs to the window's colour commands; without it nothing changes.
        return;
    }
    TextWindowSettings& settings = Settings();
    int scheme = how > 10 ? how - 10 : settings.colorScheme;
    if (scheme <= 0 || (scheme > 9 && scheme != kLastScheme)) {
        scheme = 7;
    } else if (how == 1 || how == -1) {
        scheme = StepScheme(scheme, how);
    }
    settings.colorScheme = static_cast<std::int8_t>(scheme);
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
