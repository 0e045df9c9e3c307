#include "textlib/formula_program.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "textlib/formula.h"
#include "textlib/formula_steps.h"
#include "textlib/number_text.h"

namespace {

constexpr std::array<double, 23> kPowersOfTen = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                 1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsOperatorChar(char c) {
    return c == '^' || c == '/' || c == '*' || c == '-' || c == '+';
}

// The magnitude (finite, 1e-7 or more, below 1e15) rounded to `digits` significant digits (2 to 15), a tie
// away from zero, judged on its exact value, and read back as the nearest double; false when the scaling
// does not settle. Scaled by an exact power of ten, the product's rounding error is found exactly with a
// fused multiply-add, which decides the rounding of the exact product; the rounded whole number and the
// power are exact, so their quotient is the nearest double to the decimal, as reading its text gives.
bool RoundScaled(double magnitude, int digits, double& rounded) {
    int binaryExponent = 0;
    std::frexp(magnitude, &binaryExponent);
    int exponent = static_cast<int>(std::floor((binaryExponent - 1) * 0.30102999566398120));
    const double low = kPowersOfTen[static_cast<std::size_t>(digits - 1)];
    const double high = kPowersOfTen[static_cast<std::size_t>(digits)];
    for (int tries = 0; tries < 3; ++tries) {
        const int scale = digits - 1 - exponent;
        if (scale < 0 || scale >= static_cast<int>(kPowersOfTen.size())) {
            return false;
        }
        const double power = kPowersOfTen[static_cast<std::size_t>(scale)];
        const double product = magnitude * power;
        if (product < low) {
            --exponent;
            continue;
        }
        if (product >= high) {
            ++exponent;
            continue;
        }
        const double error = std::fma(magnitude, power, -product);
        const double whole = std::floor(product);
        const double fraction = product - whole;
        const bool up = fraction > 0.5 || (fraction == 0.5 && error >= 0);
        rounded = (up ? whole + 1 : whole) / power;
        return true;
    }
    return false;
}

}  // namespace

bool WrittenNumberValue(double value, int digits, double& written) {
    if (value == 0) {
        written = 0.0;  // written "0", without a sign
        return true;
    }
    if (!std::isfinite(value)) {
        return false;
    }
    const int counted = digits <= 1 ? std::max(digits + 15, 2) : std::min(digits, 17);
    const double magnitude = std::fabs(value);
    if (!ExactNumberWriting::Active() && counted <= 15 && magnitude >= 1e-7 && magnitude < 1e15) {
        if ((magnitude == std::trunc(magnitude) &&
             magnitude < kPowersOfTen[static_cast<std::size_t>(counted)]) ||
            ShortBinaryFractionDigits(magnitude, counted) > 0) {
            written = value;  // written exactly
            return true;
        }
        double rounded = 0;
        if (RoundScaled(magnitude, counted, rounded)) {
            written = value < 0 ? -rounded : rounded;
            return true;
        }
    }
    return ParseNumber(FormatNumberAuto(value, digits), written);
}

void FormulaProgram::AddText(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size() && m_usable) {
        const char c = text[pos];
        if (c == '(' || c == ')') {
            m_depth += c == '(' ? 1 : -1;
            m_items.push_back({c == '(' ? Kind::Open : Kind::Close, c, 0});
            ++pos;
        } else if (IsOperatorChar(c)) {
            m_items.push_back({Kind::Operator, c, 0});
            ++pos;
        } else if (IsDigit(c)) {
            // Digits with at most one point between digits; what follows must not continue the number.
            std::size_t end = pos;
            while (end < text.size() && IsDigit(text[end])) {
                ++end;
            }
            if (end + 1 < text.size() && text[end] == '.' && IsDigit(text[end + 1])) {
                ++end;
                while (end < text.size() && IsDigit(text[end])) {
                    ++end;
                }
            }
            double value = 0;
            if ((end < text.size() && !IsOperatorChar(text[end]) && text[end] != ')') ||
                !ParseNumber(text.substr(pos, end - pos), value)) {
                m_usable = false;
                return;
            }
            m_items.push_back({Kind::Constant, 0, value});
            pos = end;
        } else {
            m_usable = false;
        }
    }
}

void FormulaProgram::AddSlot() {
    m_items.push_back({Kind::Slot, 0, static_cast<double>(m_slots++)});
}

bool FormulaProgram::SlotValue(std::span<const double> slots, std::span<const unsigned char> ownDigits,
                               std::size_t slot, double& written) {
    if (slot < ownDigits.size() && ownDigits[slot] != 0) {
        written = slots[slot];
        return true;
    }
    return WrittenNumberValue(slots[slot], 15, written);
}

bool FormulaProgram::Run(std::span<const double> slots, double& value, std::span<const unsigned char> ownDigits) {
    if (!Usable() || m_depth != 0 || slots.size() != static_cast<std::size_t>(m_slots)) {
        return false;
    }
    if (m_items.size() == 3 && m_items[1].kind == Kind::Operator && IsOperand(m_items[0]) &&
        IsOperand(m_items[2])) {
        return RunOneOperator(slots, ownDigits, value);
    }
    m_tokens.clear();
    std::array<std::size_t, 128> opens{};
    std::size_t depth = 0;
    for (const Item& item : m_items) {
        switch (item.kind) {
            case Kind::Open:
                if (depth == opens.size()) {
                    return false;
                }
                opens[depth++] = m_tokens.size();
                break;
            case Kind::Close: {
                // The innermost bracket's segment reduced, its value written back in brackets.
                double inside = 0;
                if (depth == 0 || !Reduce(opens[--depth], inside) || !WrittenNumberValue(inside, 0, inside)) {
                    return false;
                }
                m_tokens.push_back({0, true, inside});
                break;
            }
            case Kind::Operator:
                m_tokens.push_back({item.op, false, 0});
                break;
            case Kind::Constant:
                m_tokens.push_back({0, false, item.value});
                break;
            case Kind::Slot: {
                // "(" value ")" reduces to the bracketed value written with 15 digits.
                double written = 0;
                if (!SlotValue(slots, ownDigits, static_cast<std::size_t>(item.value), written)) {
                    return false;
                }
                m_tokens.push_back({0, true, written});
                break;
            }
        }
    }
    return depth == 0 && Reduce(0, value) && std::isfinite(value);
}

bool FormulaProgram::IsOperand(const Item& item) {
    return item.kind == Kind::Slot || item.kind == Kind::Constant;
}

// Two operands and one operator between them, as the reduction of the tokens goes: a slot is its value
// written with 15 digits, the operator applied, its result written back rounded, the sign in front.
bool FormulaProgram::RunOneOperator(std::span<const double> slots, std::span<const unsigned char> ownDigits,
                                    double& value) const {
    double operands[2] = {};
    for (int i = 0; i < 2; ++i) {
        const Item& item = m_items[i == 0 ? 0 : 2];
        if (item.kind == Kind::Constant) {
            operands[i] = item.value;
        } else if (!SlotValue(slots, ownDigits, static_cast<std::size_t>(item.value), operands[i])) {
            return false;
        }
    }
    const char sign = m_items[1].op;
    double result = 0;
    if (!ComputeFormulaOperator(sign, operands[0], operands[1], result)) {
        return false;
    }
    const int digits =
        (sign == '-' || sign == '+') ? CancellationDigits(operands[0], operands[1], result) : 0;
    double magnitude = 0;
    if (!WrittenNumberValue(std::fabs(result), digits, magnitude)) {
        return false;
    }
    value = result < 0 ? -magnitude : magnitude;
    return std::isfinite(value);
}

// Reduces the tokens from `begin` to the end, as the reduction of a segment without parentheses does, and
// removes them: the operator to apply next is the first "^", else the first "/", else the first "*", else
// the first "-" and then the first "+" that stands behind a number.
bool FormulaProgram::Reduce(std::size_t begin, double& value) {
    for (std::size_t steps = 4 * (m_tokens.size() - begin) + 4; steps > 0; --steps) {
        std::size_t op = m_tokens.size();
        for (const char wanted : {'^', '/', '*'}) {
            for (std::size_t i = begin; i < m_tokens.size() && op == m_tokens.size(); ++i) {
                if (m_tokens[i].op == wanted) {
                    op = i;
                }
            }
            if (op < m_tokens.size()) {
                break;
            }
        }
        for (const char wanted : {'-', '+'}) {
            for (std::size_t i = begin + 1; i < m_tokens.size() && op == m_tokens.size(); ++i) {
                if (m_tokens[i].op == wanted && m_tokens[i - 1].op == 0) {
                    op = i;
                }
            }
        }
        if (op == m_tokens.size()) {
            // A single value, signed or not.
            const std::size_t count = m_tokens.size() - begin;
            const Token* first = &m_tokens[begin];
            bool negative = false;
            if (count == 2 && (first->op == '-' || first->op == '+')) {
                negative = first->op == '-';
                ++first;
            } else if (count != 1) {
                return false;
            }
            if (first->op != 0) {
                return false;
            }
            value = negative ? -first->value : first->value;
            m_tokens.resize(begin);
            return true;
        }
        if (!ApplyOperator(begin, op)) {
            return false;
        }
    }
    return false;
}

// One operator applied as the reduction of the text applies it: the left operand a bracketed value or a
// plain number (with a "-" in front taken into it, except for "^"), the right operand a bracketed value or
// a plain number, either with a sign in front; a "+" or "-" in front of the left operand goes into the
// replaced text, the "-" negating the result; the result is written back rounded and signed, its sign
// merged with the character in front.
bool FormulaProgram::ApplyOperator(std::size_t begin, std::size_t op) {
    const char sign = m_tokens[op].op;
    if (op == begin || m_tokens[op - 1].op != 0) {
        return false;
    }
    std::size_t leftBegin = op - 1;
    double left = m_tokens[leftBegin].value;
    if (!m_tokens[leftBegin].bracketed && sign != '^' && leftBegin > begin &&
        m_tokens[leftBegin - 1].op == '-') {
        --leftBegin;
        left = -left;
    }
    std::size_t end = op + 1;
    double rightSign = 1;
    if (end < m_tokens.size() && (m_tokens[end].op == '-' || m_tokens[end].op == '+')) {
        rightSign = m_tokens[end].op == '-' ? -1 : 1;
        ++end;
    }
    if (end >= m_tokens.size() || m_tokens[end].op != 0) {
        return false;
    }
    const double right = rightSign * m_tokens[end].value;
    ++end;
    std::size_t replaceBegin = leftBegin;
    bool negate = false;
    if (leftBegin > begin && (m_tokens[leftBegin - 1].op == '+' || m_tokens[leftBegin - 1].op == '-')) {
        negate = m_tokens[leftBegin - 1].op == '-';
        --replaceBegin;
    }
    double result = 0;
    if (!ComputeFormulaOperator(sign, left, right, result)) {
        return false;
    }
    const int digits = (sign == '-' || sign == '+') ? CancellationDigits(left, right, result) : 0;
    if (negate) {
        result = -result;
    }
    const bool negative = result < 0;
    double magnitude = 0;
    if (!WrittenNumberValue(std::fabs(result), digits, magnitude)) {
        return false;
    }
    m_replacement.clear();
    if (replaceBegin > begin) {
        Token& before = m_tokens[replaceBegin - 1];
        if (before.op == '-' && negative) {
            before.op = '+';
        } else if (before.op != '-' && !negative) {
            m_replacement.push_back({'+', false, 0});
        } else if (negative) {
            m_replacement.push_back({'-', false, 0});
        }
    } else if (negative) {
        m_replacement.push_back({'-', false, 0});
    }
    m_replacement.push_back({0, false, magnitude});
    m_tokens.erase(m_tokens.begin() + static_cast<std::ptrdiff_t>(replaceBegin),
                   m_tokens.begin() + static_cast<std::ptrdiff_t>(end));
    m_tokens.insert(m_tokens.begin() + static_cast<std::ptrdiff_t>(replaceBegin), m_replacement.begin(),
                    m_replacement.end());
    return true;
}
