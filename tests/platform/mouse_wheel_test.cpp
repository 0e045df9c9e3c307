/*
 * Feeds wheel input to WheelSteps and compares the whole scroll steps that come out. One
 * WheelSteps takes the inputs of a case in order, since the part of a step left by one input
 * counts towards the next. Turning the wheel down (negative) gives positive y steps.
 */
#include "platform/api/mouse_wheel.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct WheelCase {
    const char* name;
    int stepsPerNotch;
    Size pixelsPerStep;
    bool sideways;
    std::vector<WheelInput> inputs;
    // The steps each input gives, in order.
    std::vector<WheelSteps::Steps> expected;
};

TEST(WheelSteps, NotchesPartsOfNotchesAndPixelsAddUpToWholeSteps) {
    const WheelInput down{{0, -kWheelNotch}, {}};
    const WheelInput up{{0, kWheelNotch}, {}};
    // Three turns of -60, half a notch each, at one line a notch make 0.5, 1.0 and again 0.5,
    // hence 0, 1, 0. Where pixels come along, they decide: 7 each time at 10 a step make 7, 14 and
    // 4 + 7 = 11, hence 0, 1, 1. After -100, the turn of +100 starts from nothing, so a further
    // +40 completes a notch upwards.
    const std::vector<WheelCase> cases = {
        {"a notch down and two up", 3, {16, 16}, false, {down, up, up}, {{0, 3}, {0, -3}, {0, -3}}},
        {"half notches at one line a notch",
         1,
         {16, 16},
         false,
         {{{0, -60}, {}}, {{0, -60}, {}}, {{0, -60}, {}}},
         {{0, 0}, {0, 1}, {0, 0}}},
        {"a fine wheel at seven lines a notch",
         7,
         {16, 16},
         false,
         {{{0, -20}, {}}, {{0, -20}, {}}, {{0, -20}, {}}},
         {{0, 1}, {0, 1}, {0, 1}}},
        {"touchpad pixels keep the remainder",
         3,
         {16, 10},
         false,
         {{{0, -24}, {0, -7}}, {{0, -24}, {0, -7}}, {{0, -24}, {0, -7}}},
         {{0, 0}, {0, 1}, {0, 1}}},
        {"a turn back drops what was left",
         1,
         {16, 16},
         false,
         {{{0, -100}, {}}, {{0, 100}, {}}, {{0, 40}, {}}},
         {{0, 0}, {0, 0}, {0, -1}}},
        {"a sideways wheel and pixels right",
         3,
         {16, 16},
         false,
         {{{-kWheelNotch, 0}, {}}, {{0, 0}, {-40, 0}}},
         {{3, 0}, {2, 0}}},
        {"shift turns the wheel sideways", 3, {16, 16}, true, {down, up}, {{3, 0}, {-3, 0}}},
        {"shift leaves a sideways turn alone",
         3,
         {16, 16},
         true,
         {{{kWheelNotch, -kWheelNotch}, {}}},
         {{-3, 3}}},
        {"no step size counts as one", 0, {0, 0}, false, {down, {{0, 0}, {0, -2}}}, {{0, 1}, {0, 2}}},
    };
    for (const WheelCase& c : cases) {
        WheelSteps steps;
        ASSERT_EQ(c.inputs.size(), c.expected.size()) << c.name;
        for (std::size_t i = 0; i < c.inputs.size(); ++i) {
            const WheelSteps::Steps got =
                steps.Take(c.inputs[i], c.stepsPerNotch, c.pixelsPerStep, c.sideways);
            EXPECT_EQ(got.x, c.expected[i].x) << c.name << " input " << i;
            EXPECT_EQ(got.y, c.expected[i].y) << c.name << " input " << i;
        }
    }
}

TEST(WheelSteps, ResetForgetsTheRemainder) {
    WheelSteps steps;
    EXPECT_EQ(steps.Take({{0, -100}, {}}, 1, {16, 16}, false).y, 0);
    steps.Reset();
    // Without the reset the two turns of -100 would already make a step here, as they do on the
    // next line.
    EXPECT_EQ(steps.Take({{0, -100}, {}}, 1, {16, 16}, false).y, 0);
    EXPECT_EQ(steps.Take({{0, -100}, {}}, 1, {16, 16}, false).y, 1);
}

TEST(WheelSteps, LinesPerNotchDefaultToThreeWithoutMetrics) {
    EXPECT_EQ(WheelScrollLines(), 3);
}

}  // namespace
