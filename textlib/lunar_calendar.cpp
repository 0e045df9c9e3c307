/*
 * Converts a day count to a lunar date by taking whole lunar years, then whole months, off the
 * distance from the table's first day. Every length comes from the bits of one entry per year, so
 * the year sum and the month walk agree by construction. Only DaysToLunar checks its range; the
 * other functions index the table directly and need a year from 1900 to 2100.
 */
#include "textlib/lunar_calendar.h"

// Checked month by month against an astronomical computation of new moons and principal solar terms
// (Beijing time) for 1900-2100; the one difference, the fourth month of 1906 that began within minutes of
// midnight in the local time of that era, follows the published calendar.
const std::array<std::uint32_t, kLunarTableLastYear - kLunarTableFirstYear + 1> theLunarYears = {
    0x04BD8, 0x04AE0, 0x0A570, 0x054D5, 0x0D260, 0x0D950, 0x16554, 0x056A0, 0x09AD0, 0x055D2,  // 1900
    0x04AE0, 0x0A5B6, 0x0A4D0, 0x0D250, 0x1D255, 0x0B540, 0x0D6A0, 0x0ADA2, 0x095B0, 0x14977,  // 1910
    0x04970, 0x0A4B0, 0x0B4B5, 0x06A50, 0x06D40, 0x1AB54, 0x02B60, 0x09570, 0x052F2, 0x04970,  // 1920
    0x06566, 0x0D4A0, 0x0EA50, 0x16A95, 0x05AD0, 0x02B60, 0x186E3, 0x092E0, 0x1C8D7, 0x0C950,  // 1930
    0x0D4A0, 0x1D8A6, 0x0B550, 0x056A0, 0x1A5B4, 0x025D0, 0x092D0, 0x0D2B2, 0x0A950, 0x0B557,  // 1940
    0x06CA0, 0x0B550, 0x15355, 0x04DA0, 0x0A5B0, 0x14573, 0x052B0, 0x0A9A8, 0x0E950, 0x06AA0,  // 1950
    0x0AEA6, 0x0AB50, 0x04B60, 0x0AAE4, 0x0A570, 0x05260, 0x0F263, 0x0D950, 0x05B57, 0x056A0,  // 1960
    0x096D0, 0x04DD5, 0x04AD0, 0x0A4D0, 0x0D4D4, 0x0D250, 0x0D558, 0x0B540, 0x0B6A0, 0x195A6,  // 1970
    0x095B0, 0x049B0, 0x0A974, 0x0A4B0, 0x0B27A, 0x06A50, 0x06D40, 0x0AF46, 0x0AB60, 0x09570,  // 1980
    0x04AF5, 0x04970, 0x064B0, 0x074A3, 0x0EA50, 0x06B58, 0x05AC0, 0x0AB60, 0x096D5, 0x092E0,  // 1990
    0x0C960, 0x0D954, 0x0D4A0, 0x0DA50, 0x07552, 0x056A0, 0x0ABB7, 0x025D0, 0x092D0, 0x0CAB5,  // 2000
    0x0A950, 0x0B4A0, 0x0BAA4, 0x0AD50, 0x055D9, 0x04BA0, 0x0A5B0, 0x15176, 0x052B0, 0x0A930,  // 2010
    0x07954, 0x06AA0, 0x0AD50, 0x05B52, 0x04B60, 0x0A6E6, 0x0A4E0, 0x0D260, 0x0EA65, 0x0D530,  // 2020
    0x05AA0, 0x076A3, 0x096D0, 0x04AFB, 0x04AD0, 0x0A4D0, 0x1D0B6, 0x0D250, 0x0D520, 0x0DD45,  // 2030
    0x0B5A0, 0x056D0, 0x055B2, 0x049B0, 0x0A577, 0x0A4B0, 0x0AA50, 0x1B255, 0x06D20, 0x0ADA0,  // 2040
    0x14B63, 0x09370, 0x049F8, 0x04970, 0x064B0, 0x168A6, 0x0EA50, 0x06AA0, 0x1A6C4, 0x0AAE0,  // 2050
    0x092E0, 0x0D2E3, 0x0C960, 0x0D557, 0x0D4A0, 0x0DA50, 0x05D55, 0x056A0, 0x0A6D0, 0x055D4,  // 2060
    0x052D0, 0x0A9B8, 0x0A950, 0x0B4A0, 0x0B6A6, 0x0AD50, 0x055A0, 0x0ABA4, 0x0A5B0, 0x052B0,  // 2070
    0x0B273, 0x06930, 0x07337, 0x06AA0, 0x0AD50, 0x14B55, 0x04B60, 0x0A570, 0x054E4, 0x0D160,  // 2080
    0x0E968, 0x0D520, 0x0DAA0, 0x16AA6, 0x056D0, 0x04AE0, 0x0A9D4, 0x0A2D0, 0x0D150, 0x0F252,  // 2090
    0x0D520,                                                                                   // 2100
};

namespace {

std::uint32_t Entry(int lunarYear) {
    return theLunarYears[static_cast<std::size_t>(lunarYear - kLunarTableFirstYear)];
}

}  // namespace

int LunarLeapMonth(int lunarYear) {
    return static_cast<int>(Entry(lunarYear) & 0xF);
}

int LunarMonthDays(int lunarYear, int month, bool leap) {
    const std::uint32_t entry = Entry(lunarYear);
    // Month 1 gives 0x8000 (bit 15) and month 12 gives 0x10 (bit 4). For a leap month the month
    // number is ignored, since a year has at most one.
    const std::uint32_t bit = leap ? 0x10000u : (0x10000u >> month);
    return (entry & bit) != 0 ? 30 : 29;
}

// For 1900 (0x04BD8) seven of the twelve month bits are set, giving 12 * 29 + 7 = 355 days; leap
// month 8 has bit 16 clear and adds 29, making 384.
int LunarYearDays(int lunarYear) {
    int days = 0;
    for (int month = 1; month <= 12; ++month) {
        days += LunarMonthDays(lunarYear, month, false);
    }
    if (LunarLeapMonth(lunarYear) != 0) {
        days += LunarMonthDays(lunarYear, 0, true);
    }
    return days;
}

std::optional<LunarDate> DaysToLunar(long dayCount) {
    // Zero-based: 0 is the first day of lunar 1900.
    long rest = dayCount - kLunarTableStartDays;
    if (rest < 0) {
        return std::nullopt;
    }
    int year = kLunarTableFirstYear;
    // The year bound is tested first, so LunarYearDays never reads behind the table. A rest equal
    // to the year's length moves on: 384 becomes day 0 of 1901.
    for (; year <= kLunarTableLastYear && rest >= LunarYearDays(year); ++year) {
        rest -= LunarYearDays(year);
    }
    if (year > kLunarTableLastYear) {
        return std::nullopt;
    }
    const int leapMonth = LunarLeapMonth(year);
    for (int month = 1; month <= 12; ++month) {
        // The leap month follows the regular month of the same number. In 1900 months 1 to 8 take
        // 236 days, so a rest of 236 gives day 1 of leap month 8.
        for (bool leap : {false, true}) {
            if (leap && month != leapMonth) {
                continue;
            }
            const int days = LunarMonthDays(year, month, leap);
            if (rest < days) {
                return LunarDate{year, month, static_cast<int>(rest) + 1, leap};
            }
            rest -= days;
        }
    }
    // Not reached for a year found above, because its months add up to LunarYearDays and rest is
    // smaller.
    return std::nullopt;
}
