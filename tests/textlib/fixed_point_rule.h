#pragma once
// The rule of a number written with a fixed count of decimals, written out with strings: the reference
// the number writer and the table formulas are checked against.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <string>

// The shortest fixed digits of the magnitude cut or filled to the decimals (0 to 15), one unit added to the
// last kept digit when the first cut one is 5 or more (a carry through nines making a new leading digit), a
// sign only before a digit other than zero.
inline std::string FixedPointByTheRule(double value, int decimals) {
    decimals = std::clamp(decimals, 0, 15);
    char room[400];
    const auto end = std::to_chars(room, room + sizeof room, std::fabs(value), std::chars_format::fixed).ptr;
    const std::string shortest(room, end);
    const std::size_t point = std::min(shortest.find('.'), shortest.size());
    const std::string fraction = shortest.substr(std::min(point + 1, shortest.size()));
    std::string digits = shortest.substr(0, point) + fraction.substr(0, static_cast<std::size_t>(decimals));
    digits.append(static_cast<std::size_t>(decimals) - std::min<std::size_t>(fraction.size(), decimals), '0');
    if (fraction.size() > static_cast<std::size_t>(decimals) &&
        fraction[static_cast<std::size_t>(decimals)] >= '5') {
        std::size_t i = digits.size();
        while (i > 0 && digits[i - 1] == '9') {
            digits[--i] = '0';
        }
        if (i == 0) {
            digits.insert(0, 1, '1');
        } else {
            ++digits[i - 1];
        }
    }
    const std::size_t whole = digits.size() - static_cast<std::size_t>(decimals);
    std::string text = digits.substr(0, whole);
    if (decimals > 0) {
        text += "." + digits.substr(whole);
    }
    return value < 0 && text.find_first_not_of("0.") != std::string::npos ? "-" + text : text;
}
