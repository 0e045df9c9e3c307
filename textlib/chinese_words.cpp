/*
 * Turns numbers, dates and times of day into Chinese words in GB2312, and parses typed dates and
 * times back into numbers. Dates pass through one day count in which day 1 is 1 January of year 0:
 * the parser's year, month and day become a count, and the formatter takes its weekday, and for
 * two styles its lunar date, from that count. Words are picked by index from fixed two-byte
 * tables, so the order of a table is part of the logic. The parsers report failure by their return
 * value, while the formatters clamp or replace odd dates and styles and still return text.
 */
#include "textlib/chinese_words.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "textlib/formula.h"
#include "textlib/lunar_calendar.h"
#include "textlib/number_text.h"

// February is held as 28; MonthLength adds the leap day, so date arithmetic goes through it rather
// than reading this table.
const std::array<int, 12> theMonthLengths = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

namespace {

// Word tables, GB2312, two bytes a character.
constexpr std::string_view kDateDigits =  // ○一二三四五六七八九十冬腊
    "\xA1\xF0\xD2\xBB\xB6\xFE\xC8\xFD\xCB\xC4\xCE\xE5\xC1\xF9\xC6\xDF\xB0\xCB\xBE\xC5\xCA\xAE\xB6\xAC\xC0"
    "\xB0";
// Differs from kDateDigits at index 0: numbers and clock times write 零, while years in dates write
// ○.
constexpr std::string_view kDigits =  // 零一二三四五六七八九
    "\xC1\xE3\xD2\xBB\xB6\xFE\xC8\xFD\xCB\xC4\xCE\xE5\xC1\xF9\xC6\xDF\xB0\xCB\xBE\xC5";
constexpr std::string_view kCapitalDigits =  // 零壹贰叁肆伍陆柒捌玖
    "\xC1\xE3\xD2\xBC\xB7\xA1\xC8\xFE\xCB\xC1\xCE\xE9\xC2\xBD\xC6\xE2\xB0\xC6\xBE\xC1";
// Indexed by decimal position, starting at the hundredths: 0 is 分, 2 is 元, 6 is 万, 10 is 亿. The 15
// entries match the 15 positions that NumberToChineseWords walks, so the table, the loop bound and
// the value limit must change together.
constexpr std::string_view kUnits =  // 分角元十百千万十百千亿十百千万
    "\xB7\xD6\xBD\xC7\xD4\xAA\xCA\xAE\xB0\xD9\xC7\xA7\xCD\xF2\xCA\xAE\xB0\xD9\xC7\xA7\xD2\xDA\xCA\xAE\xB0\xD9"
    "\xC7\xA7\xCD\xF2";
constexpr std::string_view kCapitalUnits =  // 分角元拾佰仟万拾佰仟亿拾佰仟万
    "\xB7\xD6\xBD\xC7\xD4\xAA\xCA\xB0\xB0\xDB\xC7\xAA\xCD\xF2\xCA\xB0\xB0\xDB\xC7\xAA\xD2\xDA\xCA\xB0\xB0\xDB"
    "\xC7\xAA\xCD\xF2";
constexpr std::string_view kStems =  // 甲乙丙丁戊己庚辛壬癸
    "\xBC\xD7\xD2\xD2\xB1\xFB\xB6\xA1\xCE\xEC\xBC\xBA\xB8\xFD\xD0\xC1\xC8\xC9\xB9\xEF";
constexpr std::string_view kBranches =  // 子丑寅卯辰巳午未申酉戌亥
    "\xD7\xD3\xB3\xF3\xD2\xFA\xC3\xAE\xB3\xBD\xCB\xC8\xCE\xE7\xCE\xB4\xC9\xEA\xD3\xCF\xD0\xE7\xBA\xA5";
constexpr std::string_view kZodiac =  // 鼠牛虎兔龙蛇马羊猴鸡狗猪
    "\xCA\xF3\xC5\xA3\xBB\xA2\xCD\xC3\xC1\xFA\xC9\xDF\xC2\xED\xD1\xF2\xBA\xEF\xBC\xA6\xB9\xB7\xD6\xED";
// Four bytes an entry, unlike the other tables, so DayPart cuts it itself instead of using Word.
constexpr std::string_view kDayParts =  // 凌晨早晨上午中午下午晚上午夜
    "\xC1\xE8\xB3\xBF\xD4\xE7\xB3\xBF\xC9\xCF\xCE\xE7\xD6\xD0\xCE\xE7\xCF\xC2\xCE\xE7\xCD\xED\xC9\xCF\xCE\xE7"
    "\xD2\xB9";

constexpr std::string_view kPoint = "\xB5\xE3";                // 点
constexpr std::string_view kWhole = "\xD5\xFB";                // 整
constexpr std::string_view kYear = "\xC4\xEA";                 // 年
constexpr std::string_view kMonth = "\xD4\xC2";                // 月
constexpr std::string_view kDay = "\xC8\xD5";                  // 日
constexpr std::string_view kFirstMonth = "\xD4\xAA";           // 元
constexpr std::string_view kWeek = "\xD0\xC7\xC6\xDA";         // 星期
constexpr std::string_view kWorship = "\x20\xC0\xF1\xB0\xDD";  // " 礼拜"
// Style 13 names Sunday 天 after 礼拜, while styles 9 and 10 write 日 after 星期.
constexpr std::string_view kSundaySky = "\xCC\xEC";            // 天
constexpr std::string_view kLeap = "\xC8\xF2";                 // 闰
constexpr std::string_view kLunarFirstMonth = "\xD5\xFD";      // 正
constexpr std::string_view kEarly = "\xB3\xF5";                // 初
constexpr std::string_view kTwenty = "\xD8\xA5";               // 廿
constexpr std::string_view kHours = "\xD0\xA1\xCA\xB1";        // 小时
constexpr std::string_view kMinutes = "\xB7\xD6\xD6\xD3";      // 分钟
constexpr std::string_view kSecond = "\xC3\xEB";               // 秒
constexpr std::string_view kSeconds = "\xC3\xEB\xD6\xD3";      // 秒钟
constexpr std::string_view kMinute = "\xB7\xD6";               // 分
constexpr std::string_view kHourMark = "\xCA\xB1";             // 时
constexpr std::string_view kHalf = "\xB0\xEB";                 // 半
constexpr std::string_view kFullWidthBlank = "\xA1\xA1";

// Index 0 is Sunday, the same numbering that (dayCount + 5) % 7 yields.
constexpr std::array<std::string_view, 7> kWeekdayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                           "Thursday", "Friday", "Saturday"};
// The ninth month is stored as "Septemper", the spelling the date words write.
constexpr std::array<std::string_view, 12> kMonthNames = {"January",   "February", "March",    "April",
                                                          "May",       "June",     "July",     "August",
                                                          "Septemper", "October",  "November", "December"};

// Counts in characters, not bytes: index 3 reads bytes 6 and 7. The index must be inside the
// table; substr throws std::out_of_range once the offset lies past its end.
std::string_view Word(std::string_view table, long index) {
    return table.substr(static_cast<std::size_t>(index) * 2, 2);
}

std::string Decimal(long n) {
    return std::to_string(n);
}

// Year 0 counts as a leap year here, and DateToDays depends on that with its extra day for year 0.
bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int YearLength(int year) {
    return IsLeapYear(year) ? 366 : 365;
}

// The words of one position of NumberToChineseWords, to be written in front of the lower positions.
struct NumberWalk {
    // True for both money styles: 分, 角 and 元 are written out. When false, the two lowest positions
    // become decimals behind 点.
    bool money;
    // Both views point into the constant tables above, so the struct owns no text.
    std::string_view digits;
    std::string_view units;
    bool zero;              // the whole value is 0
    bool whole = false;     // "整" has been written
    bool fraction = false;  // mode 0 wrote a decimal point

    // Must be called for p = 0, 1, 2 and so on in that order: position 0 sets whole for position
    // 1, and position 1 sets fraction for position 2. d is the digit at p, previous the digit just
    // below it, and v the value with the lower positions cut off, so v < 10 means that d is the
    // leading digit.
    std::string Piece(int p, int d, int previous, double v) {
        const std::string digit(Word(digits, d));
        const std::string unit(Word(units, p));
        const std::string zeroWord(Word(digits, 0));
        if (!money && p <= 2) {
            if (p == 1) {
                // The point is needed when either decimal is non-zero. 3.05 gives 点零 here in front
                // of 五, making 三点零五; for 3 both digits are 0 and nothing is written.
                fraction = d != 0 || previous != 0;
                return fraction ? std::string(kPoint) + digit : "";
            }
            // A fraction below 1 reads 零点五, not 点五, and 0 itself reads 零.
            return d != 0 || (p == 2 && v < 10 && (fraction || zero)) ? digit : "";
        }
        if (d == 0) {
            // No 分 to write closes the amount with 整, even when 角 follows: 12.50 ends in 五角整.
            if (money && p == 0 && !zero) {
                whole = true;
                return std::string(kWhole);
            }
            // Without this, 12.00 would read 十二元零整 instead of 十二元整.
            if (p == 1 && whole) {
                return "";
            }
            // 角 is zero but 分 is not: 零 alone fills the gap, as in 三元零五分 for 3.05.
            if (money && p == 1 && !zero) {
                return digit;
            }
            // A zero 万 group writes no unit; the general zero rule below joins it to what follows.
            const bool groupUnit = (p == 2 && v >= 10) || p == 10 || (p == 6 && std::fmod(v, 10000) != 0);
            // 元, 万 and 亿 name a whole group, so they are written even when their own digit is 0.
            // The 零 is added if the next lower digit is not 0: 100.50 in money reads 一百元零五角整.
            if (groupUnit) {
                return previous == 0 ? unit : unit + zeroWord;
            }
            // A run of zeros yields one 零, written at its lowest position and only if a non-zero
            // digit lies below: 1005 reads 一千零五, while 1000 gets no 零.
            if (p > 2) {
                return previous == 0 ? "" : zeroWord;
            }
        }
        // A ten that leads the number reads 十 (十五, 十万); behind higher digits it reads 一十 (一千零一十).
        // Capital amounts write 壹拾 everywhere, never a bare 拾, which could be altered.
        if (d == 1 && (p == 3 || p == 7 || p == 11) && v < 10 && units != kCapitalUnits) {
            return unit;
        }
        // Zeros of money amounts below one 元 also end up here: 0.05 gives 零元零五分, and 0 gives
        // 零元零角零分.
        return digit + unit;
    }
};

// Reads decimal digits from pos and leaves pos behind the last one, on failure too. The value
// sticks at maximum + 1, so a very long digit string cannot overflow and still fails the final
// check. digits counts leading zeros as well, which lets ParseDateText tell 05 from 0005.
bool ReadBoundedNumber(std::string_view text, std::size_t& pos, long maximum, long& value, int& digits) {
    const std::size_t begin = pos;
    value = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
        value = std::min(value * 10 + (text[pos] - '0'), maximum + 1);
        ++pos;
    }
    digits = static_cast<int>(pos - begin);
    return digits > 0 && value <= maximum;
}

std::size_t SkipBlanks(std::string_view text, std::size_t pos) {
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) {
        ++pos;
    }
    return pos;
}

// A NUL ends the text just as the end of the view does, so bytes behind it are not looked at.
bool OnlyBlanksFrom(std::string_view text, std::size_t pos) {
    pos = SkipBlanks(text, pos);
    return pos == text.size() || text[pos] == '\0';
}

// 1-31 in words of the date digits: the tens digit when above 1, 十, the units digit.
std::string DayWords(int day) {
    std::string text;
    if (day >= 20) {
        text += Word(kDateDigits, day / 10);
    }
    if (day >= 10) {
        text += Word(kDateDigits, 10);
    }
    // The test day < 10 makes a bare 0 produce a character. 20 gives 二十, 25 gives 二十五 and 12 gives
    // 十二.
    if (day % 10 != 0 || day < 10) {
        text += Word(kDateDigits, day % 10);
    }
    return text;
}

// Months 11 and 12 come out as 冬 and 腊, because those characters sit at indexes 11 and 12 of the
// date digits.
std::string LunarMonthAndDay(const LunarDate& lunar) {
    std::string text;
    if (lunar.leap) {
        text += kLeap;
    }
    text += lunar.month == 1 ? kLunarFirstMonth : Word(kDateDigits, lunar.month);
    text += kMonth;
    const int day = lunar.day;
    // The first character gives the ten and the second the unit: 5 is 初五, 10 is 初十, 15 is 十五, 25
    // is 廿五. Exact tens above 10 use 二 or 三 in front of 十, so 20 is 二十 and not 廿十.
    text += day <= 10   ? kEarly
            : day < 20  ? Word(kDateDigits, 10)
            : day == 20 ? Word(kDateDigits, 2)
            : day < 30  ? kTwenty
                        : Word(kDateDigits, 3);
    text += day % 10 == 0 ? Word(kDateDigits, 10) : Word(kDateDigits, day % 10);
    return text;
}

// 0-59 in ordinary words: the tens digit when above 1, 十, the units digit; 零 alone for 0.
std::string ClockNumberWords(long n) {
    if (n < 10) {
        return std::string(Word(kDigits, n));
    }
    std::string text;
    if (n >= 20) {
        text += Word(kDigits, n / 10);
    }
    // 十 is taken from the date digits because kDigits stops at 九.
    text += Word(kDateDigits, 10);
    if (n % 10 != 0) {
        text += Word(kDigits, n % 10);
    }
    return text;
}

// Minutes in words: 零 and the digit below 10.
std::string MinuteWords(long n) {
    return n < 10 ? std::string(Word(kDigits, 0)) + std::string(Word(kDigits, n)) : ClockNumberWords(n);
}

// Expects 0-23. Midnight and noon have words of their own for the one hour 0 and the one hour 12;
// the other words cover ranges, such as 下午 for 13-17.
std::string_view DayPart(long hour) {
    const int index = hour == 0    ? 6
                      : hour <= 4  ? 0
                      : hour <= 7  ? 1
                      : hour <= 11 ? 2
                      : hour == 12 ? 3
                      : hour <= 17 ? 4
                                   : 5;
    return kDayParts.substr(static_cast<std::size_t>(index) * 4, 4);
}

}  // namespace

// Splits the value into decimal digits from the hundredths upward and puts the words of each
// position in front of those already built. Digits beyond the second decimal are dropped, not
// rounded.
std::string NumberToChineseWords(std::string_view number, ChineseNumberStyle style) {
    const double value = ReadLeadingNumber(number);
    // The upper limit is 13 integer digits and two decimals, exactly 15 positions. Values outside
    // the range come back as the caller's own text; those between -0.01 and 0.01 are treated as 0.
    if (value > 9999999999999.99 || value <= -0.01) {
        return std::string(number);
    }
    const bool capital = style == ChineseNumberStyle::CapitalMoney;
    // The 0.05 makes up for binary fractions: 0.29 * 100 is slightly below 29 and would otherwise
    // lose a hundredth. It is too small to round up a third decimal: 1.239 gives 123.
    double v = value < 0.01 ? 0 : std::floor(value * 100 + 0.05);
    NumberWalk walk{style != ChineseNumberStyle::Ordinary, capital ? kCapitalDigits : kDigits,
                    capital ? kCapitalUnits : kUnits, v == 0};
    std::string words;
    int previous = 0;
    // At least three positions are walked, so a value below 1 still gets its integer part: 0.5
    // reads 零点五.
    for (int p = 0; (v >= 1 || p < 3) && p < 15; ++p) {
        const int d = static_cast<int>(std::fmod(v, 10));
        const double next = std::floor(v / 10 + 0.05);
        words.insert(0, walk.Piece(p, d, previous, v));
        previous = d;
        v = next;
    }
    return words;
}

// Accepts hours:minutes with optional :seconds, blanks allowed only around the whole: "1:30" gives
// 5400. seconds is set to -1 first and stays so on failure.
bool ParseTimeText(std::string_view text, long& seconds) {
    seconds = -1;
    std::size_t pos = SkipBlanks(text, 0);
    long hours = 0, minutes = 0, secs = 0;
    int digits = 0;
    // With at most 500000 hours the total stays below 1800004000, which fits a 32-bit long.
    if (!ReadBoundedNumber(text, pos, 500000, hours, digits) || pos >= text.size() || text[pos] != ':') {
        return false;
    }
    ++pos;
    if (!ReadBoundedNumber(text, pos, 59, minutes, digits)) {
        return false;
    }
    if (pos < text.size() && text[pos] == ':') {
        ++pos;
        if (!ReadBoundedNumber(text, pos, 59, secs, digits)) {
            return false;
        }
    }
    if (!OnlyBlanksFrom(text, pos)) {
        return false;
    }
    seconds = hours * 3600 + minutes * 60 + secs;
    return true;
}

// Accepts year, month and day separated by '.' or '/', the same one both times. The three outputs
// are written only on success, so callers keep their old values when false is returned.
bool ParseDateText(std::string_view text, int& year, int& month, int& day) {
    std::size_t pos = SkipBlanks(text, 0);
    long y = 0, m = 0, d = 0;
    int yearDigits = 0, digits = 0;
    if (!ReadBoundedNumber(text, pos, 5000, y, yearDigits) || pos >= text.size() ||
        (text[pos] != '.' && text[pos] != '/')) {
        return false;
    }
    const char separator = text[pos++];
    if (!ReadBoundedNumber(text, pos, 12, m, digits) || m < 1 || pos >= text.size() ||
        text[pos] != separator) {
        return false;
    }
    ++pos;
    if (!ReadBoundedNumber(text, pos, 31, d, digits) || d < 1 || !OnlyBlanksFrom(text, pos)) {
        return false;
    }
    // Decided by the digits typed, not by the value: "20.1.2" means 1920 and "19.1.2" means 2019,
    // while "0019.1.2" stays year 19.
    if (yearDigits <= 2) {
        y += y >= 20 ? 1900 : 2000;
    }
    year = static_cast<int>(y);
    month = static_cast<int>(m);
    day = static_cast<int>(d);
    return true;
}

bool IsDateText(std::string_view text) {
    int year = 0, month = 0, day = 0;
    return ParseDateText(text, year, month, day);
}

// Returns the 1-based byte position of the first two-byte unit that is not a full-width blank, or
// 0 if there is none. Single bytes are skipped whatever they are, and a lead byte without a
// partner ends the search with 0.
std::size_t FindNonSpaceWideChar(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size() && text[pos] != '\0'; ++pos) {
        if (static_cast<unsigned char>(text[pos]) >= 0x80) {
            if (pos + 1 >= text.size() || text[pos + 1] == '\0') {
                return 0;
            }
            if (text.substr(pos, 2) != kFullWidthBlank) {
                return pos + 1;
            }
            // Together with the loop's own step this passes both bytes, so a trail byte is not
            // taken for a lead byte.
            ++pos;
        }
    }
    return 0;
}

// 0 can stand for unreadable text because the earliest date that parses, 1 January of year 0, is
// day 1.
long DateTextToDays(std::string_view text) {
    int year = 0, month = 0, day = 0;
    return ParseDateText(text, year, month, day) ? DateToDays(year, month, day) : 0;
}

int MonthLength(int year, int month) {
    if (month < 1 || month > 12) {
        return 0;
    }
    return month == 2 && IsLeapYear(year) ? 29 : theMonthLengths[static_cast<std::size_t>(month - 1)];
}

// Gives 730486 for 1 January 2000: 730000 + 1 + 499 - 19 + 4 for the years before it, plus the
// day. The day is added unchecked, so a day past the month's end counts on into the next month.
long DateToDays(int year, int month, int day) {
    long count = 365L * year;
    if (year > 0) {
        // Adds the leap days of the years before this one; the leading 1 is that of year 0, which
        // the three quotients leave out.
        count += 1 + (year - 1) / 4 - (year - 1) / 100 + (year - 1) / 400;
    }
    for (int m = 1; m < month && m <= 12; ++m) {
        count += MonthLength(year, m);
    }
    return count + day;
}

// Inverse of DateToDays for counts from 1 up. For 0 and below none of the loops run: year and
// month keep their defaults and day takes the count itself.
CalendarDate DaysToDate(long dayCount) {
    constexpr long kDaysPer400Years = 146097;
    CalendarDate date;
    long rest = dayCount;
    if (rest > kDaysPer400Years) {
        // Whole 400-year cycles are removed first so that the loop below stays short. The minus 1
        // keeps day 146097, the last of year 399, in its own cycle rather than leaving a rest of
        // 0.
        const long cycles = (rest - 1) / kDaysPer400Years;
        date.year = static_cast<int>(cycles * 400);
        rest -= cycles * kDaysPer400Years;
    }
    while (rest > YearLength(date.year)) {
        rest -= YearLength(date.year);
        ++date.year;
    }
    while (date.month < 12 && rest > MonthLength(date.year, date.month)) {
        rest -= MonthLength(date.year, date.month);
        ++date.month;
    }
    date.day = static_cast<int>(rest);
    // The second modulo keeps the result in 0-6 for negative counts too. Day 730486 gives 6, a
    // Saturday.
    date.weekday = static_cast<int>(((dayCount + 5) % 7 + 7) % 7);
    return date;
}

std::string FormatDays(long dayCount, int style) {
    const CalendarDate date = DaysToDate(dayCount);
    return FormatDateStyle(date.year, date.month, date.day, style, date.weekday, dayCount);
}

std::string FormatDateStyle(int year, int month, int day, int style, int weekday, long dayCount) {
    // The clamps keep the table lookups in range: month - 1 indexes the names, and a year of at
    // most 9999 fills the four digits of wordsDate exactly.
    const int y = std::clamp(year, 0, 9999);
    const int m = std::clamp(month, 1, 12);
    const int d = std::clamp(day, 1, 31);
    // Applies to style 14 as well as to the lunar styles: outside the lunar calendar's years all
    // of them fall back to the Chinese date with its weekday.
    if (style > 11 && (y < kLunarFirstGregorianYear || y > kLunarLastGregorianYear)) {
        style = 9;
    }
    // A 0 in either argument means not given, and both are then worked out from the clamped date.
    // Sunday is also 0, so it takes this path each time. Otherwise the caller's pair is used
    // without comparing it with the date.
    if (weekday == 0 || dayCount == 0) {
        dayCount = DateToDays(y, m, d);
        weekday = static_cast<int>(((dayCount + 5) % 7 + 7) % 7);
    }
    weekday = ((weekday % 7) + 7) % 7;
    std::optional<LunarDate> lunar;
    // Must come before the switch: cases 12 and 13 dereference lunar, and the fallback to style 9
    // is what ensures it holds a date there.
    if (style == 12 || style == 13) {
        lunar = DaysToLunar(dayCount);
        if (!lunar) {
            style = 9;
        }
    }
    const std::string chineseDate =
        Decimal(y) + std::string(kYear) + Decimal(m) + std::string(kMonth) + Decimal(d) + std::string(kDay);
    // Reads the year digit by digit and month and day as numbers, with 元 for January: 2005, 1, 12
    // gives 二○○五年元月十二日.
    auto wordsDate = [&] {
        std::string text;
        for (char c : PadNumber(y, 4)) {
            text += Word(kDateDigits, c - '0');
        }
        text += kYear;
        text += m == 1 ? std::string(kFirstMonth) : DayWords(m);
        text += kMonth;
        text += DayWords(d);
        text += kDay;
        return text;
    };
    const std::string_view weekdayChar = weekday == 0 ? kDay : Word(kDateDigits, weekday);
    switch (style) {
        case 0:
            return PadNumber(y % 100, 2) + "." + PadNumber(m, 2) + "." + PadNumber(d, 2);
        case 1:
            return PadNumber(y, 4) + "." + PadNumber(m, 2) + "." + PadNumber(d, 2);
        case 2:
            return PadNumber(y, 4) + "/" + PadNumber(m, 2) + "/" + PadNumber(d, 2);
        case 3:
            return PadNumber(m, 2) + "-" + PadNumber(d, 2) + "-" + PadNumber(y, 4);
        case 4:
            return Decimal(y % 100) + "." + Decimal(m) + "." + Decimal(d);
        case 5:
            return Decimal(y) + "." + Decimal(m) + "." + Decimal(d);
        case 6:
            return chineseDate;
        case 7:
            return wordsDate();
        case 8:
            return Decimal(d) + " " + std::string(kMonthNames[m - 1]) + ", " + Decimal(y);
        case 9:
            return chineseDate + "(" + std::string(kWeek) + std::string(weekdayChar) + ")";
        case 10:
            return wordsDate() + " " + std::string(kWeek) + std::string(weekdayChar);
        case 11:
            return std::string(kWeekdayNames[weekday]) + ", " + std::string(kMonthNames[m - 1]) + " " +
                   Decimal(d) + ", " + Decimal(y);
        case 12:
            // The offsets line the year up with the start of the 10-stem and 12-branch cycles: for
            // 2024, 2030 % 10 = 0 is 甲 and 2032 % 12 = 4 is 辰, with 龙 at the same index of the
            // zodiac, giving 甲辰(2024龙)年.
            return std::string(Word(kStems, (lunar->year + 6) % 10)) +
                   std::string(Word(kBranches, (lunar->year + 8) % 12)) + "(" + Decimal(lunar->year) +
                   std::string(Word(kZodiac, (lunar->year + 8) % 12)) + ")" + std::string(kYear) +
                   LunarMonthAndDay(*lunar);
        case 13:
            return chineseDate + std::string(kWorship) +
                   std::string(weekday == 0 ? kSundaySky : Word(kDateDigits, weekday)) + " " +
                   std::string(Word(kZodiac, (lunar->year + 8) % 12)) + std::string(kYear) +
                   LunarMonthAndDay(*lunar);
        case 14:
            return Decimal(dayCount);
        default:
            return "";
    }
}

// Styles 0-8 treat seconds as a time of day, styles 10-14 as a duration. Style 9 and numbers
// outside the range use style 7, the time in words.
std::string FormatTimeWords(long seconds, int style) {
    if (style < 0 || style > 14 || style == 9) {
        style = 7;
    }
    // Durations are not wrapped at a day: 90000 seconds is 25 hours here, but 1:00 in style 1.
    if (style >= 10) {
        const long h = seconds / 3600;
        const long m = seconds % 3600 / 60;
        const long s = seconds % 60;
        switch (style) {
            case 10:
                return Decimal(h) + std::string(kHours) + Decimal(m) + std::string(kMinutes) + Decimal(s) +
                       std::string(kSecond);
            case 11:
                return Decimal(h) + std::string(kHours) + Decimal(m) + std::string(kMinutes);
            case 12:
                return FormatNumberFixed(seconds / 3600.0, 2) + std::string(kHours);
            case 13:
                return FormatNumberFixed(seconds / 60.0, 2) + std::string(kMinutes);
            default:
                return Decimal(seconds) + std::string(kSeconds);
        }
    }
    // Wraps into one day, negative values included: -60 becomes 86340, which is 23:59.
    const long clock = (seconds % 86400 + 86400) % 86400;
    const long h = clock / 3600;
    const long m = clock % 3600 / 60;
    const long s = clock % 60;
    // Only hours from 13 on are reduced, so midnight stays 0 and noon stays 12: style 4 writes
    // 0:05am and 12:05pm.
    const long hour12 = h >= 13 ? h - 12 : h;
    const std::string dayPart(DayPart(h));
    switch (style) {
        case 0:
            return PadNumber(h, 2) + ":" + PadNumber(m, 2) + ":" + PadNumber(s, 2);
        case 1:
            return Decimal(h) + ":" + PadNumber(m, 2);
        case 2:
            return Decimal(h) + std::string(kPoint) + PadNumber(m, 2) + std::string(kMinute);
        case 3:
            return Decimal(h) + std::string(kPoint) + PadNumber(m, 2) + std::string(kMinute) +
                   PadNumber(s, 2) + std::string(kSecond);
        case 4:
            return Decimal(hour12) + ":" + PadNumber(m, 2) + (h >= 12 ? "pm" : "am");
        case 5:
            return dayPart + Decimal(hour12) + std::string(kPoint) + Decimal(m) + std::string(kMinute) +
                   Decimal(s) + std::string(kSecond);
        case 6:
            return dayPart + Decimal(hour12) + std::string(kPoint) + Decimal(m) + std::string(kMinute);
        case 8:
            return dayPart + Decimal(hour12) + std::string(kHourMark) + PadNumber(m, 2) +
                   std::string(kMinute);
        // Style 7. Full and half hours have their own endings: 13:00 is 下午一点整, 13:30 is 下午一点半 and
        // 13:05 is 下午一点零五分.
        default: {
            std::string text = dayPart + ClockNumberWords(hour12) + std::string(kPoint);
            if (m == 0) {
                return text + std::string(kWhole);
            }
            if (m == 30) {
                return text + std::string(kHalf);
            }
            return text + MinuteWords(m) + std::string(kMinute);
        }
    }
}

// The result has exactly width characters: shorter numbers get zeros in front, longer ones keep
// their first characters, so 12345 at width 4 gives 1234. A width of 0 or less gives an empty
// string.
std::string PadNumber(long n, int width) {
    const std::string digits = Decimal(n);
    const std::size_t w = static_cast<std::size_t>(std::max(width, 0));
    if (digits.size() >= w) {
        return digits.substr(0, w);
    }
    return std::string(w - digits.size(), '0') + digits;
}

// Length of the decimal text, so 0 counts as 1 and a minus sign is included.
int CountDigits(long n) {
    return static_cast<int>(Decimal(n).size());
}

// Returns the length of the whole buffer after appending, not the number of bytes added;
// AppendNumber does the same.
std::size_t AppendText(std::string& buffer, std::string_view text) {
    buffer += text;
    return buffer.size();
}

std::size_t AppendNumber(std::string& buffer, long n) {
    buffer += Decimal(n);
    return buffer.size();
}
