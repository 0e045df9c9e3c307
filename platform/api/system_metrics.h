// What the program asks of the system about the screen and the desktop's look: the screen size and depth,
// the width of a thin border, the caret blink time and the system colours (the desktop's palette).
#pragma once

#include <chrono>

#include "platform/api/geometry.h"

enum class SystemColor {
    kWindow,
    kWindowText,
    kButtonFace,
    kButtonText,
    kButtonShadow,
    kButtonHighlight,
    kDarkShadow,
    kLight,
    kHighlight,
    kHighlightText,
    kGrayText,
    kAppWorkspace,
    kInfoBackground,
    kInfoText,
};

class SystemMetrics {
public:
    virtual ~SystemMetrics() = default;
    // The primary screen in pixels.
    virtual Size ScreenSize() = 0;
    // The screen that holds the point, in the desktop's pixels (the primary screen by default).
    virtual Rect ScreenRectAt(Point p) {
        static_cast<void>(p);
        const Size s = ScreenSize();
        return {0, 0, s.cx, s.cy};
    }
    // Whether the desktop lets programs place their top-level windows (some do not).
    virtual bool CanPlaceWindows() { return true; }
    // A thin window border in pixels (the caret of the page window is two of them wide).
    virtual int BorderWidth() = 0;
    // The primary screen's width in millimetres as the display reports it; 0 when unknown.
    virtual int ScreenWidthMillimetres() { return 0; }
    // Bits per pixel of the display (8 or fewer: a palette display, drawn with the 16 standard colours).
    virtual int BitsPerPixel() = 0;
    // The time of one blink phase of the caret; 0 when the caret does not blink.
    virtual std::chrono::milliseconds CaretBlinkTime() = 0;
    // The lines a window scrolls by for one notch of the mouse wheel.
    virtual int WheelScrollLines() { return 3; }
    virtual ColorRef Color(SystemColor color) = 0;
};

// The metrics the program uses; null before start-up installs them (and in tests that install none).
void SetSystemMetrics(SystemMetrics* metrics);
SystemMetrics* CurrentSystemMetrics();
