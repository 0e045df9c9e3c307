#include "textlib/window_placement.h"

#include <gtest/gtest.h>

namespace {

TEST(MoveWindowClear, MovesAboveOrBelowTheBand) {
    const ScreenSpan workArea{0, 1000};
    struct Case {
        ScreenSpan window;
        int bandTop;
        int bandHeight;
        int expectedTop;
    } cases[] = {
        {{100, 300}, 400, 20, 100},  // no overlap: stays
        {{100, 300}, 300, 20, 100},  // the band starts where the window ends
        {{100, 300}, 80, 20, 100},   // the band ends where the window starts
        {{100, 300}, 250, 20, 1},    // room above: to the top of the work area
        {{100, 300}, 202, 20, 1},    // band more than height + 1 below the work area's top
        {{100, 300}, 201, 20, 799},  // not more: to the bottom
        {{400, 600}, 150, 300, 799},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MoveWindowClear(c.window, workArea, c.bandTop, c.bandHeight), c.expectedTop)
            << c.window.top << " band " << c.bandTop;
    }
}

}  // namespace
