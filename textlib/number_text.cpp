#include "textlib/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

std::size_t SkipDigits(std::string_view text, std::size_t position) {
    while (position < text.size() && IsDigit(text[position])) {
        ++position;
    }
    return position;
}

constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// A number of at most 15 digits with an optional "-" and an optional point and no exponent, read as the
// conversion reads it: its digits as a whole number and a power of ten are both exact doubles, so their
// quotient is the double nearest to the number. False for any other text.
bool ReadShortDecimal(std::string_view text, double& value) {
    std::size_t pos = 0;
    const bool negative = !text.empty() && text.front() == '-';
    if (negative) {
        ++pos;
    }
    std::uint64_t whole = 0;
    int digits = 0;
    int decimals = -1;
    for (; pos < text.size(); ++pos) {
        const char c = text[pos];
        if (IsDigit(c)) {
            whole = whole * 10 + static_cast<std::uint64_t>(c - '0');
            ++digits;
            if (decimals >= 0) {
                ++decimals;
            }
        } else if (c == '.' && decimals < 0) {
            decimals = 0;
        } else {
            return false;
        }
    }
    if (digits == 0 || digits > 15) {
        return false;
    }
    const double magnitude =
        static_cast<double>(whole) / kPowersOfTen[static_cast<std::size_t>(decimals < 0 ? 0 : decimals)];
    value = negative ? -magnitude : magnitude;
    return true;
}

}  // namespace

std::size_t ScanNumber(std::string_view text, std::size_t position) {
    std::size_t pos = position;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        ++pos;
    }
    const std::size_t wholeEnd = SkipDigits(text, pos);
    bool anyDigit = wholeEnd > pos;
    pos = wholeEnd;
    if (pos < text.size() && text[pos] == '.') {
        const std::size_t fractionEnd = SkipDigits(text, pos + 1);
        anyDigit = anyDigit || fractionEnd > pos + 1;
        pos = fractionEnd;
    }
    if (!anyDigit) {
        return position;
    }
    if (pos < text.size() && (text[pos] == 'E' || text[pos] == 'e' || text[pos] == 'D' || text[pos] == 'd')) {
        std::size_t exponent = pos + 1;
        if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) {
            ++exponent;
        }
        const std::size_t exponentEnd = SkipDigits(text, exponent);
        if (exponentEnd > exponent) {
            pos = exponentEnd;
        }
    }
    return pos;
}

bool ParseNumber(std::string_view text, double& value) {
    if (text.empty() || ScanNumber(text, 0) != text.size()) {
        return false;
    }
    if (text.front() == '+') {
        text.remove_prefix(1);
    }
    if (ReadShortDecimal(text, value)) {
        return true;
    }
    // The conversion knows only "E" for the exponent: a "D" is read from a copy with "E" in its place.
    std::string copy;
    if (std::any_of(text.begin(), text.end(), [](char c) { return c == 'D' || c == 'd'; })) {
        copy.assign(text);
        for (char& c : copy) {
            if (c == 'D' || c == 'd') {
                c = 'E';
            }
        }
        text = copy;
    }
    double result = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), result);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(result)) {
        return false;
    }
    value = result;
    return true;
}

double ReadLeadingNumber(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) {
        ++pos;
    }
    double value = 0;
    if (!ParseNumber(text.substr(pos, ScanNumber(text, pos) - pos), value)) {
        return 0;
    }
    return value;
}
