#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "textlib/formula.h"
#include "textlib/formula_steps.h"

namespace {

// Room for any double with 75 decimals (309 whole digits, sign, point, decimals).
constexpr std::size_t kNumberRoom = 400;

// Digits beyond the rounding place that are generated exactly before rounding. A double that is not a
// decimal tie at the 15th decimal or digit lies more than 1e-50 (relative) away from it, so these digits
// decide the rounding as the exact value would.
constexpr int kGuardDigits = 60;

// The decimal exponent and the first 17 significant digits of the largest double, 1.7976931348623157E+308.
constexpr int kLargestExponent = 308;
constexpr std::string_view kLargestMantissa = "17976931348623157";

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Adds one unit in the last place of a digit string; returns true when it carried out of the first digit.
bool IncrementDigits(std::string& digits) {
    for (std::size_t i = digits.size(); i > 0; --i) {
        if (digits[i - 1] != '9') {
            ++digits[i - 1];
            return false;
        }
        digits[i - 1] = '0';
    }
    digits.insert(0, 1, '1');
    return true;
}

std::string NonFiniteText(double value) {
    if (std::isnan(value)) {
        return "NAN";
    }
    return value < 0 ? "-INF" : "INF";
}

// Digits beyond the rounding place that the fast way generates; when they lie next to the rounding
// threshold ("49...9" or "50...0"), the exact value could lie on either side and the slow way decides.
constexpr int kFewGuardDigits = 3;

// The digits of a number printed in scientific form ("1.25e+03") and its decimal exponent.
void SplitScientific(std::string_view printed, std::string& mantissa, int& exponent) {
    const std::size_t e = printed.find('e');
    mantissa.clear();
    for (char c : printed.substr(0, e)) {
        if (c != '.') {
            mantissa += c;
        }
    }
    exponent = 0;
    std::from_chars(printed.data() + e + (printed[e + 1] == '+' ? 2 : 1), printed.data() + printed.size(),
                    exponent);
}

// The first `digits` significant digits of the magnitude (finite, above 0), rounded as FormatNumberAuto
// rounds, and the decimal exponent of the first; false when `guard` digits do not decide the rounding.
bool RoundedDigits(double magnitude, int digits, int guard, std::string& mantissa, int& exponent) {
    std::array<char, kNumberRoom> room{};
    const auto result = std::to_chars(room.data(), room.data() + room.size(), magnitude,
                                      std::chars_format::scientific, digits - 1 + guard);
    SplitScientific(std::string_view(room.data(), static_cast<std::size_t>(result.ptr - room.data())),
                    mantissa, exponent);
    if (guard < kGuardDigits) {
        // The printed digits are the exact ones rounded at the last guard digit, so the exact tail lies
        // within half a unit there of the printed one: only these two printed tails leave it undecided.
        const std::string_view tail = std::string_view(mantissa).substr(static_cast<std::size_t>(digits));
        const bool belowHalf = tail.front() == '4' && tail.find_first_not_of('9', 1) == std::string_view::npos;
        const bool atHalf = tail.front() == '5' && tail.find_first_not_of('0', 1) == std::string_view::npos;
        if (belowHalf || atHalf || exponent >= kLargestExponent - 1) {
            return false;
        }
    }
    const bool up = mantissa[static_cast<std::size_t>(digits)] >= '5';
    mantissa.resize(static_cast<std::size_t>(digits));
    if (up && exponent < kLargestExponent) {
        if (IncrementDigits(mantissa)) {
            mantissa.pop_back();
            ++exponent;
        }
    } else if (up) {
        std::string rounded = mantissa;
        IncrementDigits(rounded);
        if (rounded.size() == mantissa.size() && rounded <= kLargestMantissa.substr(0, rounded.size())) {
            mantissa = std::move(rounded);
        }
    }
    return true;
}

// The digits and decimal exponent of the shortest decimal form that reads back as the magnitude (finite,
// above 0), padded with zeros to `digits` digits; false when it has more than `digits` digits. For digits
// up to 15 the form lies nearer to the exact value than half a unit of the last digit asked for, since a
// normal double's spacing is below 2.3e-16 of its value, so it is that value rounded, and never a tie.
bool ShortestDigits(double magnitude, int digits, std::string& mantissa, int& exponent) {
    std::array<char, 32> room{};
    const auto result =
        std::to_chars(room.data(), room.data() + room.size(), magnitude, std::chars_format::scientific);
    SplitScientific(std::string_view(room.data(), static_cast<std::size_t>(result.ptr - room.data())),
                    mantissa, exponent);
    if (mantissa.size() > static_cast<std::size_t>(digits)) {
        return false;
    }
    mantissa.resize(static_cast<std::size_t>(digits), '0');
    return exponent < kLargestExponent - 1;
}

constexpr std::array<double, 16> kPowersOfTen = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// Room for a sign, up to 15 whole digits, a point and up to 15 fraction digits.
constexpr std::size_t kShortRoom = 40;

// The value (0 to below 2^52) rounded to a whole number as nearbyint rounds it: added to 2^52, where the
// doubles are whole numbers one apart, it is rounded in the current rounding mode, and taking 2^52 away
// again is exact.
double RoundToWhole(double value) {
    constexpr double kTwoTo52 = 4503599627370496.0;
    return (value + kTwoTo52) - kTwoTo52;
}

// A binary fraction of few digits (see ShortBinaryFractionDigits) written out at `out`: its whole digits,
// the point and its fraction digits, each part an exact whole number below 2^53. Gives back the end.
char* WriteBinaryFraction(char* out, char* end, double magnitude, int fractionDigits) {
    const double whole = std::trunc(magnitude);
    const double fraction = (magnitude - whole) * kPowersOfTen[static_cast<std::size_t>(fractionDigits)];
    out = std::to_chars(out, end, static_cast<std::uint64_t>(whole)).ptr;
    // The room holds the point and the fraction's digits behind at most 15 whole digits.
    if (end - out < 17) {
        return out;
    }
    *out++ = '.';
    // The fraction's digits, zeros in front of a number of fewer digits.
    char* const digits = out;
    out = std::to_chars(out, end, static_cast<std::uint64_t>(fraction)).ptr;
    const auto length = static_cast<std::size_t>(out - digits);
    const auto wanted = static_cast<std::size_t>(fractionDigits);
    if (length < wanted) {
        std::memmove(digits + (wanted - length), digits, length);
        std::memset(digits, '0', wanted - length);
        out = digits + wanted;
    }
    return out;
}

// The text of a whole number of units (below 1e16) of the last of `decimals` decimals: at least one whole
// digit, the point and the decimals, a sign in front when asked for.
void WriteUnits(std::uint64_t units, int decimals, bool negative, std::string& text) {
    std::array<char, 64> room;
    char* const digits = room.data() + 24;
    const auto length =
        static_cast<std::size_t>(std::to_chars(digits, room.data() + room.size(), units).ptr - digits);
    const auto wanted = static_cast<std::size_t>(decimals);
    // Zeros in front of a number of fewer digits than the decimals.
    const std::size_t count = std::max(length, wanted + 1);
    char* first = digits - (count - length);
    std::memset(first, '0', count - length);
    if (wanted > 0) {
        // The point goes in front of the last `wanted` digits, the whole digits one place to the left.
        std::memmove(first - 1, first, count - wanted);
        first[count - wanted - 1] = '.';
        --first;
    }
    if (negative) {
        *--first = '-';
    }
    text.assign(first, digits + length);
}

// The fixed-point text of a value that is the nearest double to a whole number of units of the last of
// `decimals` decimals (below 1e15 units), which the shortest fixed digits write as that decimal: no other
// decimal of as many decimals reads back as the same double, since the doubles there lie closer together
// than a quarter of the unit. False for any other value, which the digits have to be found for.
bool FixedUnitsText(double value, int decimals, std::string& text) {
    const double power = kPowersOfTen[static_cast<std::size_t>(decimals)];
    const double magnitude = std::fabs(value);
    const double scaled = magnitude * power;
    if (!(scaled < 1e15)) {
        return false;
    }
    const double units = RoundToWhole(scaled);
    if (units / power != magnitude) {
        return false;
    }
    WriteUnits(static_cast<std::uint64_t>(units), decimals, value < 0 && units != 0, text);
    return true;
}

// The fixed-point text of a value (1e-7 or more, below 1e15) whose shortest decimal form has at most 15
// significant digits, found as a whole number: a whole number below 1e15 over a power of ten that reads
// back as the value is that form (two decimals of at most 15 significant digits lie further apart than
// the doubles here, so no other one reads back as the value), and it is cut at the decimals and rounded up
// when the first digit cut is 5 or more, as whole numbers. False when the form is not found this way.
bool ShortFormFixedText(double value, int decimals, std::string& text) {
    static constexpr std::array<double, 23> kScales = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                       1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                       1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    static constexpr std::array<std::uint64_t, 17> kWholePowers = {
        1u,          10u,          100u,          1000u,          10000u,          100000u,
        1000000u,    10000000u,    100000000u,    1000000000u,    10000000000u,    100000000000u,
        1000000000000u, 10000000000000u, 100000000000000u, 1000000000000000u, 10000000000000000u};
    const double magnitude = std::fabs(value);
    if (!(magnitude >= 1e-7 && magnitude < 1e15)) {
        return false;
    }
    // The power of ten that brings the magnitude to 15 whole digits, from an estimate of its decimal
    // exponent at most one below it.
    const int binaryExponent = static_cast<int>(std::bit_cast<std::uint64_t>(magnitude) >> 52) - 1023;
    int scale = 14 - static_cast<int>(std::floor(binaryExponent * 0.30102999566398120));
    if (scale < 1 || scale >= static_cast<int>(kScales.size())) {
        return false;
    }
    double scaled = magnitude * kScales[static_cast<std::size_t>(scale)];
    if (scaled >= 1e15) {
        --scale;
        scaled = magnitude * kScales[static_cast<std::size_t>(scale)];
    }
    const double whole = RoundToWhole(scaled);
    const int cut = scale - decimals;
    if (!(whole < 1e15) || whole / kScales[static_cast<std::size_t>(scale)] != magnitude || cut <= 0) {
        return false;
    }
    const auto digits = static_cast<std::uint64_t>(whole);
    std::uint64_t units = 0;
    if (cut < static_cast<int>(kWholePowers.size())) {
        const std::uint64_t power = kWholePowers[static_cast<std::size_t>(cut)];
        units = digits / power + (digits % power >= 5 * kWholePowers[static_cast<std::size_t>(cut - 1)] ? 1 : 0);
    }
    WriteUnits(units, decimals, value < 0 && units != 0, text);
    return true;
}

}  // namespace

int ShortBinaryFractionDigits(double magnitude, int digits) {
    const auto bits = std::bit_cast<std::uint64_t>(magnitude);
    const int biased = static_cast<int>(bits >> 52);
    if (biased == 0 || biased == 0x7FF || magnitude >= 1e15) {
        return 0;
    }
    constexpr std::uint64_t kHidden = std::uint64_t{1} << 52;
    const std::uint64_t mantissa = (bits & (kHidden - 1)) | kHidden;
    // The value is mantissa x 2^(biased - 1075); an odd multiple of 2^-n has exactly n fraction digits.
    const int fractionDigits = 1075 - biased - std::countr_zero(mantissa);
    if (fractionDigits <= 0 || fractionDigits > digits) {
        return 0;
    }
    // Room for the whole digits: the magnitude (below 1e15) has at most `room` of them below 10^room.
    const int room = digits - fractionDigits;
    return room >= 15 || magnitude < kPowersOfTen[static_cast<std::size_t>(room)] ? fractionDigits : 0;
}

bool FormulaResultReadsBackAsItself(double value, int decimals) {
    if (value == 0) {
        return true;
    }
    const double magnitude = std::fabs(value);
    if (!(magnitude < 1e14) || decimals > 13) {
        return false;
    }
    // The text holds at most 14 digits (a zero in front of the point counted), which reading takes as they
    // are; a longer one would be read to 14 significant digits.
    if (decimals < 0) {
        // Fourteen digits write such a value as it is, in fixed form.
        return magnitude == std::trunc(magnitude) ||
               (magnitude >= 1e-4 && ShortBinaryFractionDigits(magnitude, magnitude < 1 ? 13 : 14) > 0);
    }
    // The fixed digits of such a value are its whole number of units (see FixedUnitsText).
    const double power = kPowersOfTen[static_cast<std::size_t>(decimals)];
    const double scaled = magnitude * power;
    return scaled < 1e14 && RoundToWhole(scaled) / power == magnitude;
}

// Rounds a decimal tie away from zero (2.5 gives 3, 0.125 gives 0.13) and every other value to the nearest,
// from its exact binary value. Next to the largest double a value is cut instead of rounded up, so that what
// is written always reads back as a finite number.
std::string FormatNumberAuto(double value, int digits) {
    if (digits <= 1) {
        digits = std::max(digits + 15, 2);
    }
    digits = std::min(digits, 17);
    if (!std::isfinite(value)) {
        return NonFiniteText(value);
    }
    if (value == 0) {
        return "0";
    }
    const bool exact = ExactNumberWriting::Active();
    const double magnitude = std::fabs(value);
    if (!exact && magnitude < 1e15 && magnitude == std::trunc(magnitude)) {
        // A whole number of no more digits than asked for is written as it is.
        std::array<char, kShortRoom> room;
        char* const digitsAt = room.data() + 1;
        const auto result =
            std::to_chars(digitsAt, room.data() + room.size(), static_cast<std::uint64_t>(magnitude));
        const auto length = static_cast<std::size_t>(result.ptr - digitsAt);
        if (length <= static_cast<std::size_t>(digits)) {
            room[0] = '-';
            return std::string(value < 0 ? room.data() : digitsAt, result.ptr);
        }
    }
    if (!exact && digits <= 15 && magnitude >= 1e-4) {
        // A binary fraction of no more digits than asked for is written as it is.
        if (const int fractionDigits = ShortBinaryFractionDigits(magnitude, digits); fractionDigits > 0) {
            std::array<char, kShortRoom> room;
            room[0] = '-';
            char* const end =
                WriteBinaryFraction(room.data() + 1, room.data() + room.size(), magnitude, fractionDigits);
            return std::string(value < 0 ? room.data() : room.data() + 1, end);
        }
    }
    std::string mantissa;
    int exponent = 0;
    if (!exact && digits <= 15 && magnitude >= std::numeric_limits<double>::min() &&
        ShortestDigits(magnitude, digits, mantissa, exponent)) {
        // The shortest form has no more digits than asked for: it is the rounded value.
    } else if (exact || !RoundedDigits(magnitude, digits, kFewGuardDigits, mantissa, exponent)) {
        RoundedDigits(magnitude, digits, kGuardDigits, mantissa, exponent);
    }
    std::string text;
    text.reserve(32);
    if (value < 0) {
        text += '-';
    }
    // The whole digits, then the fraction's digits without trailing zeros behind a point when any are left.
    auto append = [&text](std::string_view whole, std::string_view zeros, std::string_view fraction) {
        while (!fraction.empty() && fraction.back() == '0') {
            fraction.remove_suffix(1);
        }
        text += whole;
        if (!fraction.empty()) {
            text += '.';
            text += zeros;
            text += fraction;
        }
    };
    const std::string_view digitsView = mantissa;
    if (exponent < -4 || exponent >= digits) {
        append(digitsView.substr(0, 1), {}, digitsView.substr(1));
        const int power = exponent < 0 ? -exponent : exponent;
        text += exponent < 0 ? "E-" : "E+";
        if (power < 10) {
            text += '0';
        }
        std::array<char, 8> room{};
        text.append(room.data(), std::to_chars(room.data(), room.data() + room.size(), power).ptr);
    } else if (exponent >= 0) {
        const auto wholeDigits = static_cast<std::size_t>(exponent) + 1;
        append(digitsView.substr(0, wholeDigits), {}, digitsView.substr(wholeDigits));
    } else {
        static constexpr std::string_view kZeros = "0000";
        append("0", kZeros.substr(0, static_cast<std::size_t>(-exponent - 1)), digitsView);
    }
    return text;
}

// Rounds the value as its shortest decimal form reads (the form that reads back as the same double), a tie
// away from zero: 2.675 gives 2.68 and 1.005 gives 1.01, as people rounding amounts expect, although the
// doubles nearest to them lie just below.
std::string FormatNumberFixed(double value, int decimals) {
    decimals = std::clamp(decimals, 0, 15);
    if (!std::isfinite(value)) {
        return NonFiniteText(value);
    }
    if (std::string text; !ExactNumberWriting::Active() &&
                          (FixedUnitsText(value, decimals, text) || ShortFormFixedText(value, decimals, text))) {
        return text;
    }
    // The shortest fixed digits of the magnitude, written one place in so that a carry can go before them,
    // cut or filled with zeros to the decimals and rounded up when the first digit cut is 5 or more.
    std::array<char, kNumberRoom + 20> room;
    char* begin = room.data() + 1;
    const auto result =
        std::to_chars(begin, room.data() + kNumberRoom, std::fabs(value), std::chars_format::fixed);
    const auto length = static_cast<std::size_t>(result.ptr - begin);
    const std::size_t point = std::min(std::string_view(begin, length).find('.'), length);
    const std::size_t fraction = point < length ? length - point - 1 : 0;
    const auto wanted = static_cast<std::size_t>(decimals);
    const bool up = fraction > wanted && begin[point + 1 + wanted] >= '5';
    const std::size_t kept = std::min(fraction, wanted);
    std::memmove(begin + point, begin + point + 1, kept);
    std::memset(begin + point + kept, '0', wanted - kept);
    std::size_t count = point + wanted;
    if (up) {
        std::size_t i = count;
        while (i > 0 && begin[i - 1] == '9') {
            begin[--i] = '0';
        }
        if (i > 0) {
            ++begin[i - 1];
        } else {
            *--begin = '1';
            ++count;
        }
    }
    const std::size_t whole = count - wanted;
    const bool negative = value < 0 && std::any_of(begin, begin + count, [](char c) { return c != '0'; });
    std::string text;
    text.reserve(count + 2);
    if (negative) {
        text += '-';
    }
    text.append(begin, whole);
    if (wanted > 0) {
        text += '.';
        text.append(begin + whole, wanted);
    }
    return text;
}

void TrimFraction(std::string& text) {
    if (text.size() < 4) {
        return;
    }
    const std::size_t wholeStart = (text.front() == '-' || text.front() == '+') ? 1 : 0;
    std::size_t wholeEnd = wholeStart;
    while (wholeEnd < text.size() && IsDigit(text[wholeEnd])) {
        ++wholeEnd;
    }
    std::string grouped = text.substr(0, wholeStart);
    for (std::size_t i = wholeStart; i < wholeEnd; ++i) {
        if (i > wholeStart && (wholeEnd - i) % 3 == 0) {
            grouped += ',';
        }
        grouped += text[i];
    }
    std::size_t rest = wholeEnd;
    if (rest < text.size() && text[rest] == '.') {
        grouped += '.';
        ++rest;
        std::size_t count = 0;
        while (rest < text.size() && IsDigit(text[rest])) {
            if (count > 0 && count % 3 == 0) {
                grouped += ',';
            }
            grouped += text[rest++];
            ++count;
        }
    }
    grouped.append(text, rest, std::string::npos);
    text = std::move(grouped);
}
