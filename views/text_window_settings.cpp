/*
 * Copies saved view settings into a frame's own set, checking only the colour scheme.
 */
#include "views/text_window_settings.h"

#include "textlib/settings_records.h"

TextWindowSettings TextWindowSettings::FromViewSettings(const ViewSettings& view) {
    TextWindowSettings s;
    s.showScrollBars = view.m_bShowScrollBars;
    s.showStatusColumn = view.m_bShowStatusColumn;
    s.showRulers = view.m_bShowRuler;
    s.showGrid = view.m_bShowGrid;
    // Read as a signed byte, so 200 counts as -56 and ends as 7.
    const int scheme = static_cast<std::int8_t>(view.m_nColorScheme);
    s.colorScheme = static_cast<std::int8_t>((scheme >= 1 && scheme <= 9) || scheme == 15 ? scheme : 7);
    s.font = view.m_wTextFont;
    return s;
}
