/*
 * Asks the installed metrics for a colour and falls back to a fixed table without them. The
 * pointer is read on each call, so newly installed metrics take effect at the next one.
 */
#include "platform/api/system_colors.h"

ColorRef GetSysColor(SystemColor color) {
    if (SystemMetrics* metrics = CurrentSystemMetrics()) {
        return metrics->Color(color);
    }
    switch (color) {
        case SystemColor::kButtonFace:
        case SystemColor::kLight:
            return MakeRgb(192, 192, 192);
        case SystemColor::kButtonShadow:
        case SystemColor::kGrayText:
        case SystemColor::kAppWorkspace:
            return MakeRgb(128, 128, 128);
        case SystemColor::kButtonHighlight:
        case SystemColor::kWindow:
        case SystemColor::kHighlightText:
            return MakeRgb(255, 255, 255);
        case SystemColor::kHighlight:
            return MakeRgb(0, 0, 128);
        case SystemColor::kInfoBackground:
            return MakeRgb(255, 255, 225);
        case SystemColor::kWindowText:
        case SystemColor::kButtonText:
        case SystemColor::kDarkShadow:
        case SystemColor::kInfoText:
            return MakeRgb(0, 0, 0);
    }
    // The switch names every enumerator, so only a value cast from outside the enumeration gets
    // here.
    return 0;
}
