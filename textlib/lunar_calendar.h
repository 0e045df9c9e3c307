#pragma once

// The Chinese lunar calendar for the Gregorian years 1901 to 2100, from the published calendar data. One
// encoded entry per lunar year 1900-2100 (lunar 1900 is needed for January and February 1901):
//   bits 0-3    the month that is followed by a leap month, 0 for none;
//   bits 4-15   the lengths of months 12 (bit 4) up to 1 (bit 15): a set bit means 30 days, else 29;
//   bit 16      the length of the leap month: set for 30 days, else 29.

#include <array>
#include <cstdint>
#include <optional>

inline constexpr int kLunarTableFirstYear = 1900;
inline constexpr int kLunarTableLastYear = 2100;
extern const std::array<std::uint32_t, kLunarTableLastYear - kLunarTableFirstYear + 1> theLunarYears;

// The Gregorian years whose every day has a lunar date.
inline constexpr int kLunarFirstGregorianYear = 1901;
inline constexpr int kLunarLastGregorianYear = 2100;

// Day count (day 1 is 1 January of year 0) of the first day of lunar 1900, 31 January 1900.
inline constexpr long kLunarTableStartDays = 693992;

struct LunarDate {
    int year = 0;   // the lunar year, named after the Gregorian year in which it begins
    int month = 0;  // 1-12
    int day = 0;    // 1-30
    bool leap = false;
};

// Month number followed by a leap month in the lunar year, 0 for none.
int LunarLeapMonth(int lunarYear);
// Days of a month (29 or 30) of a lunar year of the table.
int LunarMonthDays(int lunarYear, int month, bool leap);
// Days of a lunar year of the table.
int LunarYearDays(int lunarYear);

// The lunar date of a day count, or nothing outside the table.
std::optional<LunarDate> DaysToLunar(long dayCount);
