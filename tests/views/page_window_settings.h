#pragma once
// The saved settings a page window counts with in the tests: 20-pixel scroll steps, a 10-pixel margin and a
// 5-pixel gap around the pages, zoom 100 % without fitting; the settings come back when the scope ends.

#include "textlib/settings_records.h"

class PageWindowSettingsScope {
public:
    PageWindowSettingsScope() : m_saved(theSystemSettings()) {
        CSystemSettings& s = theSystemSettings();
        s.m_nScrollUnit = 20;
        s.m_nPageMargin = 10;
        s.m_nPageGap = 5;
        s.m_nZoomX = 1000;
        s.m_nZoomY = 1000;
        s.m_nFitMode = 0;
    }
    ~PageWindowSettingsScope() { theSystemSettings() = m_saved; }
    PageWindowSettingsScope(const PageWindowSettingsScope&) = delete;
    PageWindowSettingsScope& operator=(const PageWindowSettingsScope&) = delete;

private:
    CSystemSettings m_saved;
};
