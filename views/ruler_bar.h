#pragma once
// The rulers of the page frame: one along the top and one along the left of the page window. Each measures
// the page that holds the caret (the page window's ruler page) in the page window's unit, with the margins
// shaded and the body light, and follows the window's zoom and scrolling.

#include "platform/api/window.h"

class CMainView;

// The label step of a ruler: every `value` units (1, 2 or 5 times a power of ten), `length` 0.1 mm apart.
struct RulerStep {
    int value = 0;
    double length = 0.0;
};

// The step in the unit when a label of the page's largest number takes `labelExtent` (0.1 mm along the
// ruler): about two labels' room between labels.
RulerStep ComputeRulerStep(int unit, double labelExtent);

class CRulerBar : public Window {
public:
    CRulerBar(bool vertical, CMainView& view);
    ~CRulerBar() override;

    // Start and end of the page along the ruler and the body on the paper (0.1 mm in the ruler's own
    // coordinates, the page's start at m_nStart); all 0 while the ruler page is not on screen.
    void UpdateRange();
    void OnPaint() override;

    int m_bVertical;
    int m_nStart = 0;
    int m_nEnd = 0;
    int m_nBodyStart = 0;
    int m_nBodyEnd = 0;
    int m_nBandOffset = 4;
    int m_nBandWidth = 0;

private:
    // 0.1 mm along the ruler at the page window's zoom to ruler pixels, and back.
    int ToPixels(double v) const;
    double ToUnits(int pixels) const;
    int Zoom() const;

    CMainView& m_view;
};
