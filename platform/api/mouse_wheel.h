// The mouse wheel and the touchpad's scrolling as the platform reports them, and their conversion into the
// whole line steps a window scrolls by.
//
// A wheel notch turns by kWheelNotch units of angle; a fine-grained wheel reports parts of a notch. A
// touchpad may report the pixels the contents are to move instead. For both, positive values scroll towards
// the top (vertical) or the left (horizontal), so the contents move down or right.
#pragma once

#include "platform/api/geometry.h"

inline constexpr int kWheelNotch = 120;

struct WheelInput {
    // Units of angle (kWheelNotch a notch) along x and y.
    Point angle;
    // Pixels, when the device reports them (a touchpad); 0, 0 when it does not.
    Point pixels;
};

class ScrollBar;
class Window;

// The desktop's lines per wheel notch (the system metrics' answer, 3 without metrics).
int WheelScrollLines();

// Turns wheel input into whole steps along both axes, keeping what is left of a step for the next input, so
// that small turns and touchpad pixels add up. Steps are positive down and right (the scroll bars' line-down
// and line-right), negative up and left.
class WheelSteps {
public:
    struct Steps {
        int x = 0;
        int y = 0;
    };
    // `stepsPerNotch` steps a notch; pixel input counts one step per `pixelsPerStep` pixels along each axis
    // (at least 1). With `sideways` (Shift held) a vertical-only turn scrolls horizontally.
    Steps Take(const WheelInput& input, int stepsPerNotch, Size pixelsPerStep, bool sideways);
    // Forgets the parts of a step kept so far.
    void Reset() { *this = WheelSteps(); }

private:
    // What is left on each axis: angle units times steps a notch, and pixels.
    Point m_angleRest;
    Point m_pixelRest;
};

// Gives the window's scroll handlers the steps as line codes, one call a step (SB_LINELEFT or SB_LINERIGHT,
// then SB_LINEUP or SB_LINEDOWN), as the scroll bars' arrows would; the bars are passed on to the handlers.
void ScrollLineSteps(Window& window, WheelSteps::Steps steps, ScrollBar* horizontal = nullptr,
                     ScrollBar* vertical = nullptr);
