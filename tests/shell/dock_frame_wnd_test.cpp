#include "shell/dock_frame_wnd.h"

#include <gtest/gtest.h>

#include "platform/api/floating_bars.h"
#include "platform/testing/recording_services.h"

namespace {

// The screen is 1024 x 768; a floating bar keeps 50 pixels of it there.
TEST(DockFrameWnd, AFloatingBarKeepsFiftyPixelsOnItsScreen) {
    FixedSystemMetrics metrics;
    CDockFrameWnd::Repositioning() = 0;
    struct Case {
        Rect window;
        bool moved;
        Point to;
    };
    const Case cases[] = {
        {{100, 100, 300, 130}, false, {}},  {{1000, 100, 1200, 130}, true, {974, 100}},
        {{974, 718, 1174, 748}, false, {}}, {{-30, 800, 170, 830}, true, {0, 718}},
        {{-1, -1, 199, 29}, true, {0, 0}},  {{0, 0, 200, 30}, false, {}},
    };
    for (const Case& c : cases) {
        const std::optional<Point> to = CDockFrameWnd::OnWindowPosChanged(c.window);
        ASSERT_EQ(to.has_value(), c.moved) << c.window.left << "," << c.window.top;
        if (c.moved) {
            EXPECT_EQ(*to, c.to);
            EXPECT_EQ(CDockFrameWnd::Repositioning(), 1);
            // The move the clamp causes is not clamped again.
            EXPECT_FALSE(CDockFrameWnd::OnWindowPosChanged({5000, 5000, 5100, 5030}).has_value());
            EXPECT_EQ(CDockFrameWnd::Repositioning(), 0);
        }
    }
    // A desktop that does not let programs place windows: nothing is pulled back.
    metrics.SetCanPlaceWindows(false);
    EXPECT_FALSE(CDockFrameWnd::OnWindowPosChanged({2000, 100, 2200, 130}).has_value());
    CDockFrameWnd::Install();
    EXPECT_EQ(CurrentFloatingBarClamp(), &CDockFrameWnd::OnWindowPosChanged);
    SetFloatingBarClamp(nullptr);
}

}  // namespace
