#pragma once
// The keys of the date, time, symbol and sort commands, whose layers the editing-window fixtures do not install:
// in either window each beeps once and changes nothing.

#include <gtest/gtest.h>

#include <Qt>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/testing/recording_services.h"

// Presses each command's keys through `press` in a window showing the lines "12" and "34" (read back through
// `line`) and expects one beep and both lines as they were.
inline void ExpectUninstalledLayerKeysToBeep(const std::function<void(int, Qt::KeyboardModifiers)>& press,
                                             const std::function<std::string(int)>& line) {
    const struct {
        const char* name;
        std::vector<std::pair<int, Qt::KeyboardModifiers>> keys;
    } cases[] = {
        {"F11 Date", {{Qt::Key_F11, Qt::NoModifier}}},
        {"F12 Time", {{Qt::Key_F12, Qt::NoModifier}}},
        {"F8 Insert-Symbol", {{Qt::Key_F8, Qt::NoModifier}}},
        {"Ctrl+Q Ctrl+O Sort", {{Qt::Key_Q, Qt::ControlModifier}, {Qt::Key_O, Qt::ControlModifier}}},
    };
    for (const auto& c : cases) {
        RecordingBeeps beeps;
        for (const auto& [key, modifiers] : c.keys) {
            press(key, modifiers);
        }
        EXPECT_EQ(beeps.Beeps().size(), 1u) << c.name;
        EXPECT_EQ(line(0), "12") << c.name;
        EXPECT_EQ(line(1), "34") << c.name;
    }
}
