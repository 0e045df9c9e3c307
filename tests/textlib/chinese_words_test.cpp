/*
 * Pins down the exact output of the Chinese number, date and time formatters, mostly through
 * tables whose rows pair an input with the text expected for it. GB2312 results pass through a
 * conversion to UTF-8 before they are compared. The calendar tests rest on one running day count:
 * DateToDays yields it, DaysToDate and DaysToLunar turn it back into dates, and the date styles
 * are checked from both the count and the calendar date. The tests change no shared state, so they
 * can run in any order.
 */
#include "textlib/chinese_words.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/api/gbk_codec.h"
#include "textlib/lunar_calendar.h"

namespace {

// The writers produce GB2312 bytes; the expectations are written readably in UTF-8.
std::string Words(const std::string& gbk) {
    return GbkToUtf8(gbk);
}

std::string Chinese(const char* number, ChineseNumberStyle style) {
    return Words(NumberToChineseWords(number, style));
}

TEST(ChineseNumbers, EveryStyle) {
    const struct {
        const char* number;
        const char* ordinary;
        // Amounts without 分 end in 整. A 零 goes before 角 when the whole part ends in 0 without
        // being zero itself, so 10.5 gives 十元零五角整 but 0.5 gives 零元五角整.
        const char* money;
        const char* capital;
    } cases[] = {
        {"0", "零", "零元零角零分", "零元零角零分"},
        {"10", "十", "十元整", "壹拾元整"},
        {"15", "十五", "十五元整", "壹拾伍元整"},
        {"100", "一百", "一百元整", "壹佰元整"},
        {"101", "一百零一", "一百零一元整", "壹佰零壹元整"},
        {"110", "一百一十", "一百一十元整", "壹佰壹拾元整"},
        {"1001", "一千零一", "一千零一元整", "壹仟零壹元整"},
        {"10010", "一万零一十", "一万零一十元整", "壹万零壹拾元整"},
        {"100000", "十万", "十万元整", "壹拾万元整"},
        {"100000001", "一亿零一", "一亿零一元整", "壹亿零壹元整"},
        {"100000000", "一亿", "一亿元整", "壹亿元整"},
        {"100001000", "一亿零一千", "一亿零一千元整", "壹亿零壹仟元整"},
        {"12.34", "十二点三四", "十二元三角四分", "壹拾贰元叁角肆分"},
        {"10.5", "十点五", "十元零五角整", "壹拾元零伍角整"},
        {"12.05", "十二点零五", "十二元零五分", "壹拾贰元零伍分"},
        {"0.5", "零点五", "零元五角整", "零元伍角整"},
        {"0.29", "零点二九", "零元二角九分", "零元贰角玖分"},
        {"0.005", "零", "零元零角零分", "零元零角零分"},
        {"-0.005", "零", "零元零角零分", "零元零角零分"},
        {"1.999", "一点九九", "一元九角九分", "壹元玖角玖分"},
        {"20000000.1", "二千万点一", "二千万元零一角整", "贰仟万元零壹角整"},
        {"9999999999999.99", "九万九千九百九十九亿九千九百九十九万九千九百九十九点九九",
         "九万九千九百九十九亿九千九百九十九万九千九百九十九元九角九分",
         "玖万玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分"},
        // out of range: the text comes back unchanged
        {"-5", "-5", "-5", "-5"},
        {"-0.01", "-0.01", "-0.01", "-0.01"},
        {"10000000000000", "10000000000000", "10000000000000", "10000000000000"},
        // a 1 in a tens place: bare in modes 0 and 1 where it leads, 一十 behind higher digits, 壹拾 in capital
        // amounts, so it cannot be altered
        {"100100", "十万零一百", "十万零一百元整", "壹拾万零壹佰元整"},
        {"1000000000", "十亿", "十亿元整", "壹拾亿元整"},
        {"110000", "十一万", "十一万元整", "壹拾壹万元整"},
        {"1010", "一千零一十", "一千零一十元整", "壹仟零壹拾元整"},
        {"10100000", "一千零一十万", "一千零一十万元整", "壹仟零壹拾万元整"},
        {"200010.5", "二十万零一十点五", "二十万零一十元零五角整", "贰拾万零壹拾元零伍角整"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Chinese(c.number, ChineseNumberStyle::Ordinary), c.ordinary) << c.number;
        EXPECT_EQ(Chinese(c.number, ChineseNumberStyle::Money), c.money) << c.number;
        EXPECT_EQ(Chinese(c.number, ChineseNumberStyle::CapitalMoney), c.capital) << c.number;
    }
}

// Leading blanks are skipped and reading stops at the first character that cannot continue the
// number. Text without a number counts as 0, so it yields the zero amount and is not handed back
// the way out-of-range numbers are.
TEST(ChineseNumbers, ReadsTheLeadingNumber) {
    EXPECT_EQ(Chinese("  12.5 and more", ChineseNumberStyle::Ordinary), "十二点五");
    EXPECT_EQ(Chinese("abc", ChineseNumberStyle::Money), "零元零角零分");
}

// A year of one or two digits gets a century: 19 becomes 2019 and 20 becomes 1920, so the split
// lies between them. Three digits are taken as they stand, which is why 019 is the year 19. Both
// separators must be the same, years end at 5000, and anything after the day other than blanks
// makes the date invalid.
TEST(DateText, ParsesDatesAndTimes) {
    const struct {
        const char* text;
        bool valid;
        int year, month, day;
    } dates[] = {
        {"98.5.3", true, 1998, 5, 3},       {"15/5/3", true, 2015, 5, 3}, {" 2000.02.29 ", true, 2000, 2, 29},
        {"20.1.1", true, 1920, 1, 1},       {"19.1.1", true, 2019, 1, 1}, {"019.1.1", true, 19, 1, 1},
        {"5000.12.31", true, 5000, 12, 31}, {"1998.5/3", false, 0, 0, 0}, {"5001.1.1", false, 0, 0, 0},
        {"1998.13.1", false, 0, 0, 0},      {"1998.0.1", false, 0, 0, 0}, {"1998.1.32", false, 0, 0, 0},
        {"1998.1.0", false, 0, 0, 0},       {"1998.1", false, 0, 0, 0},   {"1998..1", false, 0, 0, 0},
        {"1998.1.1+2", false, 0, 0, 0},     {"", false, 0, 0, 0},         {"12.5", false, 0, 0, 0},
    };
    for (const auto& c : dates) {
        int year = 0, month = 0, day = 0;
        EXPECT_EQ(ParseDateText(c.text, year, month, day), c.valid) << c.text;
        EXPECT_EQ(IsDateText(c.text), c.valid) << c.text;
        if (c.valid) {
            // Packs the date into one number, 1998-05-03 becoming 19980503, so that a single
            // comparison covers all three parts.
            EXPECT_EQ(year * 10000 + month * 100 + day, c.year * 10000 + c.month * 100 + c.day) << c.text;
            EXPECT_EQ(DateTextToDays(c.text), DateToDays(c.year, c.month, c.day)) << c.text;
        } else {
            // 0 can stand for failure because the count for 1 January of year 0 is already 1.
            EXPECT_EQ(DateTextToDays(c.text), 0) << c.text;
        }
    }
    const struct {
        const char* text;
        // The value -1 marks a text that must be refused. The upper limit of 500000 hours is
        // 1800000000 seconds, which still fits a 32-bit long.
        long seconds;
    } times[] = {
        {"12:30", 45000}, {" 1:02:03", 3723}, {"500000:0", 1800000000},
        {"0:0:0", 0},     {"500001:00", -1},  {"1:60", -1},
        {"1:30:60", -1},  {"1:", -1},         {":30", -1},
        {"1:30:", -1},    {"1.30", -1},       {"1:30+2", -1},
    };
    for (const auto& c : times) {
        long seconds = 0;
        EXPECT_EQ(ParseTimeText(c.text, seconds), c.seconds >= 0) << c.text;
        // Since seconds starts at 0 in each round, this also proves that a refused text sets the
        // result to -1 and does not leave it untouched.
        EXPECT_EQ(seconds, c.seconds) << c.text;
    }
    // The result is a position counted from 1, leaving 0 for nothing found. Here the pair A1 A1 is
    // the full-width blank and is passed over, and the character at offset 4 gives 5.
    EXPECT_EQ(FindNonSpaceWideChar("ab\xA1\xA1\xD6\xD0"), 5u);
    EXPECT_EQ(FindNonSpaceWideChar("ab\xA1\xA1 "), 0u);
    EXPECT_EQ(FindNonSpaceWideChar("ab\xD6"), 0u);  // a lone lead byte at the end is no character
}

// Day 1 is 1 January of year 0, with Gregorian leap rules carried back that far. From year 0 to
// 1999 there are 500 multiples of 4, less 20 centuries, plus 5 multiples of 400, which makes the
// 485 leap days in the first expectation. Weekdays count from Sunday as 0, so the Saturday 1
// January 2000 is 6.
TEST(DayCounts, GregorianArithmetic) {
    EXPECT_EQ(DateToDays(2000, 1, 1), 365 * 2000 + 485 + 1);
    EXPECT_EQ(DaysToDate(DateToDays(2000, 1, 1)).weekday, 6);
    EXPECT_EQ(DateToDays(0, 1, 1), 1);
    EXPECT_EQ(DateToDays(0, 12, 31), 366);  // year 0 is a leap year
    EXPECT_EQ(DateToDays(1, 1, 1), 367);
    EXPECT_EQ(DateToDays(1900, 3, 1) - DateToDays(1900, 2, 28), 1);  // 1900 is no leap year
    EXPECT_EQ(DateToDays(2000, 3, 1) - DateToDays(2000, 2, 28), 2);
    EXPECT_EQ(DateToDays(2023, 3, 0), DateToDays(2023, 2, 28));  // day 0 counts back
    EXPECT_EQ(DateToDays(2023, 1, 32), DateToDays(2023, 2, 1));  // past the end counts on
    EXPECT_EQ(DateToDays(1900, 1, 31), kLunarTableStartDays);
    EXPECT_EQ(MonthLength(2024, 2), 29);
    EXPECT_EQ(MonthLength(2100, 2), 28);
    // The table is indexed from 0 and holds the common-year length of February; the leap day comes
    // from MonthLength.
    EXPECT_EQ(theMonthLengths[1], 28);

    // Every day of two 400-year cycles converts back to itself, with weekdays stepping by one.
    int previousWeekday = DaysToDate(0).weekday;
    // One cycle has 400 * 365 + 97 = 146097 days. The extra 400 days carry the check across the
    // start of a third cycle and through its whole leap year. Assertions that stop the test keep
    // one error from being reported for hundreds of thousands of days.
    for (long count = 1; count <= 2 * 146097 + 400; ++count) {
        const CalendarDate date = DaysToDate(count);
        ASSERT_EQ(DateToDays(date.year, date.month, date.day), count);
        ASSERT_GE(date.day, 1);
        ASSERT_LE(date.day, MonthLength(date.year, date.month));
        ASSERT_EQ(date.weekday, (previousWeekday + 1) % 7);
        previousWeekday = date.weekday;
    }
}

std::string Date(int year, int month, int day, int style) {
    return Words(FormatDateStyle(year, month, day, style));
}

// Style 4 drops leading zeros from the two-digit year as well, so 2000 shrinks to a bare 0. Styles
// 12 and 13 use the lunar year, and style 14 writes the day count itself.
TEST(DateStyles, EveryStyle) {
    // 3 May 1998 is a Sunday, 29 February 2000 a Tuesday, 31 December 2020 a Thursday.
    const struct {
        int style;
        const char* may1998;
        const char* leapDay2000;
        const char* yearEnd2020;
    } cases[] = {
        {0, "98.05.03", "00.02.29", "20.12.31"},
        {1, "1998.05.03", "2000.02.29", "2020.12.31"},
        {2, "1998/05/03", "2000/02/29", "2020/12/31"},
        {3, "05-03-1998", "02-29-2000", "12-31-2020"},
        {4, "98.5.3", "0.2.29", "20.12.31"},
        {5, "1998.5.3", "2000.2.29", "2020.12.31"},
        {6, "1998年5月3日", "2000年2月29日", "2020年12月31日"},
        {7, "一九九八年五月三日", "二○○○年二月二十九日", "二○二○年十二月三十一日"},
        {8, "3 May, 1998", "29 February, 2000", "31 December, 2020"},
        {9, "1998年5月3日(星期日)", "2000年2月29日(星期二)", "2020年12月31日(星期四)"},
        {10, "一九九八年五月三日 星期日", "二○○○年二月二十九日 星期二", "二○二○年十二月三十一日 星期四"},
        {11, "Sunday, May 3, 1998", "Tuesday, February 29, 2000", "Thursday, December 31, 2020"},
        {12, "戊寅(1998虎)年四月初八", "庚辰(2000龙)年正月廿五", "庚子(2020鼠)年冬月十七"},
        {13, "1998年5月3日 礼拜天 虎年四月初八", "2000年2月29日 礼拜二 龙年正月廿五",
         "2020年12月31日 礼拜四 鼠年冬月十七"},
        {14, "729878", "730545", "738156"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Date(1998, 5, 3, c.style), c.may1998) << c.style;
        EXPECT_EQ(Date(2000, 2, 29, c.style), c.leapDay2000) << c.style;
        EXPECT_EQ(Date(2020, 12, 31, c.style), c.yearEnd2020) << c.style;
        // FormatDays starts from the day count and must give the same text as FormatDateStyle does
        // from year, month and day.
        EXPECT_EQ(Words(FormatDays(DateToDays(1998, 5, 3), c.style)), c.may1998) << c.style;
    }
    EXPECT_EQ(Date(2021, 1, 10, 7), "二○二一年元月十日");
    EXPECT_EQ(Date(2021, 9, 20, 8), "20 Septemper, 2021");
    EXPECT_EQ(Date(2021, 11, 1, 7), "二○二一年十一月一日");
    // Formatting clamps, unlike DateToDays, which carries surplus days into the next month: month
    // 13 becomes 12, and day 40 then becomes 31.
    EXPECT_EQ(Date(2021, 13, 40, 6), "2021年12月31日");  // month and day are clamped
    EXPECT_EQ(Date(2021, 1, 1, 15), "");
}

// The year shown is the lunar one, so dates before the Spring Festival carry the previous year: 11
// February 2021 still belongs to 2020. The rows with 闰 are first days of leap months, which repeat
// the number of the month before them.
TEST(DateStyles, LunarDatesAndTheirRange) {
    const struct {
        int year, month, day;
        const char* lunar;  // style 12
    } cases[] = {
        {1901, 1, 1, "庚子(1900鼠)年冬月十一"},  // first day of the data range
        {1901, 2, 19, "辛丑(1901牛)年正月初一"},
        {1903, 6, 25, "癸卯(1903兔)年闰五月初一"},
        {1984, 2, 2, "甲子(1984鼠)年正月初一"},
        {1984, 11, 23, "甲子(1984鼠)年闰十月初一"},
        {2001, 5, 23, "辛巳(2001蛇)年闰四月初一"},
        {2020, 5, 23, "庚子(2020鼠)年闰四月初一"},
        {2021, 2, 11, "庚子(2020鼠)年腊月三十"},
        {2023, 3, 22, "癸卯(2023兔)年闰二月初一"},
        {2033, 12, 22, "癸丑(2033牛)年闰冬月初一"},
        {2057, 9, 28, "丁丑(2057牛)年九月初一"},
        {2100, 2, 9, "庚申(2100猴)年正月初一"},
        {2100, 12, 31, "庚申(2100猴)年腊月初一"},  // last day of the data range
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Date(c.year, c.month, c.day, 12), c.lunar) << c.year << "-" << c.month << "-" << c.day;
    }
    // Outside 1901-2100 every style above 11 writes style 9.
    for (int style : {12, 13, 14}) {
        EXPECT_EQ(Date(1900, 12, 31, style), "1900年12月31日(星期一)") << style;
        EXPECT_EQ(Date(2101, 1, 1, style), "2101年1月1日(星期六)") << style;
    }
    EXPECT_EQ(Date(1901, 1, 1, 14), std::to_string(DateToDays(1901, 1, 1)));
}

// Spring Festival dates as published, each the first day of the first lunar month.
TEST(DateStyles, SpringFestivals) {
    const struct {
        int year, month, day;
    } festivals[] = {
        {1901, 2, 19}, {1912, 2, 18}, {1949, 1, 29}, {1950, 2, 17}, {1976, 1, 31}, {1984, 2, 2},
        {1990, 1, 27}, {2000, 2, 5},  {2001, 1, 24}, {2008, 2, 7},  {2010, 2, 14}, {2012, 1, 23},
        {2015, 2, 19}, {2016, 2, 8},  {2017, 1, 28}, {2018, 2, 16}, {2019, 2, 5},  {2020, 1, 25},
        {2021, 2, 12}, {2022, 2, 1},  {2023, 1, 22}, {2024, 2, 10}, {2025, 1, 29}, {2026, 2, 17},
        {2030, 2, 3},  {2033, 1, 31}, {2050, 1, 23}, {2100, 2, 9},
    };
    for (const auto& f : festivals) {
        const auto lunar = DaysToLunar(DateToDays(f.year, f.month, f.day));
        ASSERT_TRUE(lunar.has_value()) << f.year;
        EXPECT_EQ(lunar->year, f.year);
        EXPECT_EQ(lunar->month * 100 + lunar->day, 101) << f.year;
        EXPECT_FALSE(lunar->leap) << f.year;
        // The eve of the festival must still belong to the old lunar year, which catches a table
        // whose year begins a day early. The result is used without a check, so every festival
        // listed needs a predecessor inside the table.
        EXPECT_EQ(DaysToLunar(DateToDays(f.year, f.month, f.day) - 1)->year, f.year - 1) << f.year;
    }
}

// Walks the table by adding up year lengths from its first day. Each sum must land on the first
// day of the first month, so one wrong length would shift and fail every later year.
TEST(DateStyles, LunarTableIsConsistent) {
    long days = kLunarTableStartDays;
    for (int year = kLunarTableFirstYear; year <= kLunarTableLastYear; ++year) {
        const int leap = LunarLeapMonth(year);
        EXPECT_LE(leap, 12) << year;
        EXPECT_EQ(theLunarYears[static_cast<std::size_t>(year - kLunarTableFirstYear)] >> 17, 0u) << year;
        const int length = LunarYearDays(year);
        // Twelve lunar months of 29 or 30 days make 353 to 355 days; a leap month raises that to
        // 383 to 385.
        EXPECT_TRUE(leap == 0 ? (length >= 353 && length <= 355) : (length >= 383 && length <= 385)) << year;
        const auto first = DaysToLunar(days);
        ASSERT_TRUE(first.has_value());
        EXPECT_EQ(first->year * 10000 + first->month * 100 + first->day, year * 10000 + 101);
        days += length;
    }
    // After the loop, days is the first day past the table, so this and the next check fix both
    // ends. The last check makes sure the table covers all of 2100, the last year the lunar styles
    // accept.
    EXPECT_FALSE(DaysToLunar(days).has_value());
    EXPECT_FALSE(DaysToLunar(kLunarTableStartDays - 1).has_value());
    EXPECT_GT(days, DateToDays(2100, 12, 31));
}

TEST(TimeStyles, ClockTimesAndDurations) {
    const long t = 13 * 3600 + 5 * 60 + 9;  // 13:05:09
    const struct {
        int style;
        const char* text;
    } cases[] = {
        {0, "13:05:09"},        {1, "13:05"},          {2, "13点05分"},        {3, "13点05分09秒"},
        {4, "1:05pm"},          {5, "下午1点5分9秒"},  {6, "下午1点5分"},      {7, "下午一点零五分"},
        {8, "下午1时05分"},     {9, "下午一点零五分"}, {-1, "下午一点零五分"}, {15, "下午一点零五分"},
        {10, "13小时5分钟9秒"}, {11, "13小时5分钟"},   {12, "13.09小时"},      {13, "785.15分钟"},
        {14, "47109秒钟"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Words(FormatTimeWords(t, c.style)), c.text) << c.style;
    }
    const struct {
        long seconds;
        int style;
        const char* text;
    } more[] = {
        {12 * 3600 + 30 * 60, 7, "中午十二点半"},
        {5 * 60, 7, "午夜零点零五分"},
        {4 * 3600, 7, "凌晨四点整"},
        {7 * 3600 + 45 * 60, 7, "早晨七点四十五分"},
        {11 * 3600 + 20 * 60, 7, "上午十一点二十分"},
        {23 * 3600 + 10 * 60, 7, "晚上十一点十分"},
        {12 * 3600, 4, "12:00pm"},
        {0, 4, "0:00am"},
        {25 * 3600 + 60, 0, "01:01:00"},
        {100 * 3600, 10, "100小时0分钟0秒"},
        {-60, 0, "23:59:00"},
    };
    for (const auto& c : more) {
        EXPECT_EQ(Words(FormatTimeWords(c.seconds, c.style)), c.text) << c.seconds << " " << c.style;
    }
}

// A number wider than the field keeps its leading digits, so 12345 in two places is 12.
// CountDigits includes the minus sign. The append functions return the new total length, not the
// number of characters added.
TEST(TextHelpers, PaddingCountingAndAppending) {
    EXPECT_EQ(PadNumber(7, 3), "007");
    EXPECT_EQ(PadNumber(12345, 2), "12");
    EXPECT_EQ(PadNumber(5, 0), "");
    EXPECT_EQ(CountDigits(0), 1);
    EXPECT_EQ(CountDigits(-120), 4);
    std::string buffer = "ab";
    EXPECT_EQ(AppendText(buffer, "cd"), 4u);
    EXPECT_EQ(AppendNumber(buffer, -15), 7u);
    EXPECT_EQ(buffer, "abcd-15");
}

}  // namespace
