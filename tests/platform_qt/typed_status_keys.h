#pragma once
// What a typed character shows on the status line, alike in both editing windows: a message the command of
// the key before left (Ctrl+Z with nothing to undo: "没有可供撤销的操作了") does not stand for the character
// typed next; the status line shows the ready text again.

#include <gtest/gtest.h>

#include <QString>
#include <Qt>

#include <functional>
#include <string>

#include "controls/application_services.h"
#include "platform/api/gbk_codec.h"

// Presses Ctrl+Z and then types "x" through `press` in a window showing the line "abc" with the caret at its
// start (read back through `line`).
inline void ExpectATypedCharacterToShowTheReadyText(
    const std::function<void(int, Qt::KeyboardModifiers, const QString&)>& press,
    const std::function<std::string(int)>& line) {
    press(Qt::Key_Z, Qt::ControlModifier, {});
    EXPECT_EQ(theApplication().GetStatusText(), Utf8ToGbk("没有可供撤销的操作了"));
    press(Qt::Key_X, Qt::NoModifier, "x");
    EXPECT_EQ(line(0), "xabc");
    EXPECT_EQ(theApplication().GetStatusText(), kReadyText);
}
