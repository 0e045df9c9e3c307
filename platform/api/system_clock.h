#pragma once

#include <cstdint>
#include <optional>

// Milliseconds on a monotonic clock from an arbitrary start, wrapping around modulo 2^32; the elapsed time
// between two readings is their unsigned difference.
std::uint32_t GetTickCount();

// A moment of the local calendar: the year in full (2026), month 1-12, day 1-31, hour 0-23, minute and second
// 0-59 and the weekday 0-6 counted from Sunday.
struct LocalDateTime {
    int year = 1970;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int weekday = 4;

    friend bool operator==(const LocalDateTime&, const LocalDateTime&) = default;
};

// The local date and time now: what the date and time dialogs, new database headers and reports read.
LocalDateTime GetLocalDateTime();

// Fixes what GetLocalDateTime returns until called again; std::nullopt goes back to the system clock.
void SetLocalDateTimeForTests(std::optional<LocalDateTime> fixed);
