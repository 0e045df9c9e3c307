#include "textlib/number_text.h"

#include <charconv>
#include <cmath>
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
    std::string copy(text.front() == '+' ? text.substr(1) : text);
    for (char& c : copy) {
        if (c == 'D' || c == 'd') {
            c = 'E';
        }
    }
    double result = 0;
    const auto [end, error] = std::from_chars(copy.data(), copy.data() + copy.size(), result);
    if (error != std::errc() || end != copy.data() + copy.size() || !std::isfinite(result)) {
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
