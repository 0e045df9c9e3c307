#pragma once

// Numbers in Chinese words (ordinary, or money with ordinary or capital digits), the day-count arithmetic
// of the Gregorian calendar, the parsers of date and time texts, and the date, lunar date and time writers.
// Every writer returns its text as GB2312 bytes in a std::string.
//
// Day counts: day 1 is 1 January of year 0; year y is a leap year when divisible by 4 and not by 100, or
// divisible by 400; the weekday of a day count is (count + 5) mod 7, 0 being Sunday.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

enum class ChineseNumberStyle {
    Ordinary = 0,      // digits with a decimal point: 十二点三四
    Money = 1,         // ordinary digits with money units: 十二元三角四分
    CapitalMoney = 2,  // capital digits and units: 拾贰元叁角肆分
};

// The number at the start of the text in Chinese words. Numbers above 9999999999999.99 or not above -0.01
// give the text back unchanged; values below 0.01 count as 0; the value is taken in whole hundredths.
std::string NumberToChineseWords(std::string_view number, ChineseNumberStyle style);

// Hours (0-500000) ":" minutes (0-59) [":" seconds (0-59)] after leading blanks, nothing but blanks behind.
// Returns true and the seconds, or false and -1.
bool ParseTimeText(std::string_view text, long& seconds);

// Year (0-5000) "." or "/" month (1-12), the same separator, day (1-31) after leading blanks, nothing but
// blanks behind. A year of one or two digits means 1920-2019 (20-99 in the 1900s, 0-19 in the 2000s).
bool ParseDateText(std::string_view text, int& year, int& month, int& day);
bool IsDateText(std::string_view text);

// 1-based position of the first double-byte character that is not the full-width blank, 0 when none.
std::size_t FindNonSpaceWideChar(std::string_view text);

// The day count of a date text, 0 when the text is no date.
long DateTextToDays(std::string_view text);

// Month lengths of a common year; MonthLength gives February of a leap year its 29 days.
extern const std::array<int, 12> theMonthLengths;
int MonthLength(int year, int month);

// The day count of a date. The day is not checked against the month's length, so day 0 or a day past the
// month's end counts back or on.
long DateToDays(int year, int month, int day);

struct CalendarDate {
    int year = 0;
    int month = 1;
    int day = 0;
    int weekday = 0;  // 0 Sunday to 6 Saturday
};
CalendarDate DaysToDate(long dayCount);

// Date styles 0-14 (see FormatDateStyle); lunar styles 12 and 13 serve the years kLunarFirstGregorianYear to
// kLunarLastGregorianYear, and every style above 11 writes style 9 outside them.
std::string FormatDays(long dayCount, int style);

// Writes a date in a style: 0 yy.mm.dd, 1 yyyy.mm.dd, 2 yyyy/mm/dd, 3 mm-dd-yyyy, 4 yy.m.d, 5 y.m.d,
// 6 y年m月d日, 7 in Chinese digits, 8 English "d Month, y", 9 style 6 with the weekday, 10 style 7 with the
// weekday, 11 English with the weekday, 12 lunar year with stem, branch and zodiac and the lunar month and
// day, 13 style 6 with the weekday, zodiac and lunar month and day, 14 the day count. The year is clamped
// to 0-9999, the month to 1-12, the day to 1-31. A weekday or day count of 0 means not given: it is then
// computed from the date. Unknown styles write nothing.
std::string FormatDateStyle(int year, int month, int day, int style, int weekday = 0, long dayCount = 0);

// Writes seconds as a clock time (styles 0-8) or a duration (styles 10-14); styles below 0, above 14, or 9
// become 7.
std::string FormatTimeWords(long seconds, int style);

// The decimal text of n right-aligned over `width` zeros; a longer text is cut to its first `width` bytes.
std::string PadNumber(long n, int width);

// Characters of the decimal text of n, its "-" included.
int CountDigits(long n);

// Append to the buffer and return its new length.
std::size_t AppendText(std::string& buffer, std::string_view text);
std::size_t AppendNumber(std::string& buffer, long n);
