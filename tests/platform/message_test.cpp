/*
 * Checks that message names map to stable ids in the registered range, whatever their case, and
 * that a timer id survives being packed into a message.
 */
#include "platform/api/message.h"

#include <gtest/gtest.h>

TEST(RegisterMessageName, SameNameSameIdAcrossCase) {
    MessageId open = RegisterMessageName("OpenZOLT98Doc");
    EXPECT_GE(open, kFirstRegisteredMessage);
    EXPECT_LE(open, kLastRegisteredMessage);
    EXPECT_EQ(RegisterMessageName("OpenZOLT98Doc"), open);
    EXPECT_EQ(RegisterMessageName("openzolt98doc"), open);
    MessageId changed = RegisterMessageName("LineChanged");
    EXPECT_NE(changed, open);
    EXPECT_GE(changed, kFirstRegisteredMessage);
    EXPECT_EQ(RegisterMessageName(""), 0u);
}

TEST(TimerMessage, CarriesNegativeIds) {
    // A negative id shows up a conversion that would lose the sign.
    Message close = TimerMessage(-2);
    EXPECT_EQ(close.id, kMsgTimer);
    EXPECT_EQ(TimerIdOf(close), -2);
    EXPECT_EQ(TimerIdOf(TimerMessage(86)), 86);
}
