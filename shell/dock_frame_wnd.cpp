/*
 * Pulls a moved floating bar back onto its screen. Install hands OnWindowPosChanged to the
 * platform; it answers with a corrected origin, or nothing, and raises a shared flag that makes
 * the next call clear it and do nothing else.
 */
#include "shell/dock_frame_wnd.h"

#include <algorithm>

#include "platform/api/floating_bars.h"
#include "platform/api/system_metrics.h"

int& CDockFrameWnd::Repositioning() {
    static int repositioning = 0;
    return repositioning;
}

std::optional<Point> CDockFrameWnd::OnWindowPosChanged(const Rect& windowRect) {
    if (Repositioning()) {
        Repositioning() = 0;
        return std::nullopt;
    }
    SystemMetrics* metrics = CurrentSystemMetrics();
    if (metrics == nullptr || !metrics->CanPlaceWindows()) {
        return std::nullopt;
    }
    const Rect screen = metrics->ScreenRectAt({windowRect.left, windowRect.top});
    // With a right edge of 1920, left 1900 becomes 1870. The inner max keeps the upper bound from
    // falling below the lower, which std::clamp forbids.
    const int x =
        std::clamp(windowRect.left, screen.left, std::max(screen.left, screen.right - kDockKeepVisible));
    const int y =
        std::clamp(windowRect.top, screen.top, std::max(screen.top, screen.bottom - kDockKeepVisible));
    if (x == windowRect.left && y == windowRect.top) {
        return std::nullopt;
    }
    Repositioning() = 1;
    return Point{x, y};
}

void CDockFrameWnd::Install() {
    SetFloatingBarClamp(&CDockFrameWnd::OnWindowPosChanged);
}
