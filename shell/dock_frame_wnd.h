#pragma once
// The frame of a floating bar keeps at least 50 pixels of it on the screen that holds it: after every move
// it is pulled back inside (x up to the screen's width less 50, y likewise, neither before the screen's
// origin). Where the desktop does not let programs place their windows nothing is pulled back.

#include <optional>

#include "platform/api/geometry.h"

inline constexpr int kDockKeepVisible = 50;

class CDockFrameWnd {
public:
    // Set while the frame moves itself, so that the move it causes is not looked at again.
    static int& Repositioning();
    // After the frame at `windowRect` (screen pixels) moved: where it must go, or nothing.
    static std::optional<Point> OnWindowPosChanged(const Rect& windowRect);
    // Installs OnWindowPosChanged as the platform's floating-bar clamp.
    static void Install();
};
