/*
 * IsShiftHeld asks the installed query anew on each call, and answers false before one is set or
 * after it is emptied.
 */
#include "platform/api/key_state.h"

#include <gtest/gtest.h>

namespace {

TEST(KeyStateTest, ShiftIsNotHeldWithoutAQueryAndFollowsAnInstalledOne) {
    EXPECT_FALSE(IsShiftHeld());
    bool held = true;
    SetShiftHeldQuery([&held] { return held; });
    EXPECT_TRUE(IsShiftHeld());
    held = false;
    EXPECT_FALSE(IsShiftHeld());
    SetShiftHeldQuery({});
    EXPECT_FALSE(IsShiftHeld());
}

}  // namespace
