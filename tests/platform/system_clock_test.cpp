#include "platform/api/system_clock.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

TEST(SystemClockTest, FixedDateReadsBackUntilReleased) {
    const LocalDateTime fixed{2000, 2, 29, 23, 59, 58, 2};
    SetLocalDateTimeForTests(fixed);
    EXPECT_EQ(GetLocalDateTime(), fixed);
    EXPECT_EQ(GetLocalDateTime(), fixed);  // a fixed clock does not run on

    SetLocalDateTimeForTests(std::nullopt);
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const LocalDateTime live = GetLocalDateTime();
    // The live reading is the system's local calendar (a test at midnight may see the next day).
    EXPECT_EQ(live.year, local.tm_year + 1900);
    EXPECT_GE(live.month, 1);
    EXPECT_LE(live.month, 12);
    EXPECT_GE(live.day, 1);
    EXPECT_LE(live.day, 31);
    EXPECT_GE(live.weekday, 0);
    EXPECT_LE(live.weekday, 6);
    EXPECT_LE(live.second, 59);
}

}  // namespace
