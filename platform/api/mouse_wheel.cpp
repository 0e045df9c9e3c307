#include "platform/api/mouse_wheel.h"

#include <algorithm>
#include <cstdlib>

#include "platform/api/system_metrics.h"
#include "platform/api/window.h"

int WheelScrollLines() {
    SystemMetrics* metrics = CurrentSystemMetrics();
    return metrics != nullptr ? std::max(1, metrics->WheelScrollLines()) : 3;
}

namespace {

// Adds `delta` to `rest` and takes the whole multiples of `unit` out of it, towards zero; the sign turns
// the wheel's "towards the top" into steps "towards the bottom". A turn in the other direction first drops
// what was left of the old one.
int TakeWhole(int& rest, long long delta, int unit) {
    if ((delta > 0 && rest < 0) || (delta < 0 && rest > 0)) {
        rest = 0;
    }
    const long long sum = rest + delta;
    const long long whole = sum / unit;
    rest = static_cast<int>(sum - whole * unit);
    return static_cast<int>(-whole);
}

}  // namespace

WheelSteps::Steps WheelSteps::Take(const WheelInput& input, int stepsPerNotch, Size pixelsPerStep,
                                   bool sideways) {
    Point angle = input.angle;
    Point pixels = input.pixels;
    if (sideways && angle.x == 0 && pixels.x == 0) {
        angle = {angle.y, 0};
        pixels = {pixels.y, 0};
    }
    stepsPerNotch = std::max(1, stepsPerNotch);
    Steps steps;
    // A device that reports pixels reports angles too; the pixels are the finer measure.
    if (pixels.x != 0 || pixels.y != 0) {
        steps.x = TakeWhole(m_pixelRest.x, pixels.x, std::max(1, pixelsPerStep.cx));
        steps.y = TakeWhole(m_pixelRest.y, pixels.y, std::max(1, pixelsPerStep.cy));
    } else {
        steps.x = TakeWhole(m_angleRest.x, static_cast<long long>(angle.x) * stepsPerNotch, kWheelNotch);
        steps.y = TakeWhole(m_angleRest.y, static_cast<long long>(angle.y) * stepsPerNotch, kWheelNotch);
    }
    return steps;
}

void ScrollLineSteps(Window& window, WheelSteps::Steps steps, ScrollBar* horizontal, ScrollBar* vertical) {
    for (int i = 0; i < std::abs(steps.x); ++i) {
        window.OnHScroll(steps.x > 0 ? SB_LINERIGHT : SB_LINELEFT, 0, horizontal);
    }
    for (int i = 0; i < std::abs(steps.y); ++i) {
        window.OnVScroll(steps.y > 0 ? SB_LINEDOWN : SB_LINEUP, 0, vertical);
    }
}
