#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

#include "textlib/formula.h"
#include "textlib/formula_steps.h"
#include "textlib/number_text.h"

namespace {

// A binary operator found in a segment, with the text it covers and its operands.
struct Step {
    char op = 0;
    std::size_t replaceBegin = 0;  // left operand, with the sign in front that joins it
    std::size_t replaceEnd = 0;    // one past the right operand
    double left = 0;
    double right = 0;
    bool negate = false;
};

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string Enclosed(char open, std::string_view text, char close) {
    std::string result;
    result.reserve(text.size() + 2);
    result += open;
    result += text;
    result += close;
    return result;
}

bool IsExponentLetter(char c) {
    return c == 'E' || c == 'D';
}

// A value written as "[" number "]" between `open` and `close` (both included).
bool ReadBracketed(const std::string& text, std::size_t open, std::size_t close, double& value) {
    return ParseNumber(std::string_view(text).substr(open + 1, close - open - 1), value);
}

// Position of the operator to apply next: "^", then "/", then "*", then a subtracting "-", then an adding
// "+". A sign counts as an operator only behind a digit, a point or a bracketed value, so unary signs and
// exponent signs are passed over.
std::size_t FindOperator(const std::string& segment) {
    for (char op : {'^', '/', '*'}) {
        const std::size_t pos = segment.find(op);
        if (pos != std::string::npos) {
            return pos;
        }
    }
    for (char op : {'-', '+'}) {
        for (std::size_t pos = 1; pos < segment.size(); ++pos) {
            const char before = segment[pos - 1];
            if (segment[pos] == op && (IsDigit(before) || before == '.' || before == ']')) {
                return pos;
            }
        }
    }
    return std::string::npos;
}

// The right operand: a number, or a bracketed value with an optional sign in front ("2*-(3)").
bool ReadRightOperand(const std::string& segment, std::size_t pos, std::size_t& end, double& value) {
    const bool signedBracket =
        pos + 1 < segment.size() && (segment[pos] == '-' || segment[pos] == '+') && segment[pos + 1] == '[';
    const std::size_t open = signedBracket ? pos + 1 : pos;
    if (open < segment.size() && segment[open] == '[') {
        const std::size_t close = segment.find(']', open);
        if (close == std::string::npos || !ReadBracketed(segment, open, close, value)) {
            return false;
        }
        if (signedBracket && segment[pos] == '-') {
            value = -value;
        }
        end = close + 1;
        return true;
    }
    end = ScanNumber(segment, pos);
    return end > pos && ParseNumber(std::string_view(segment).substr(pos, end - pos), value);
}

bool ReadLeftOperand(const std::string& segment, std::size_t op, std::size_t& begin, double& value,
                     bool& bracketed) {
    bracketed = op > 0 && segment[op - 1] == ']';
    if (bracketed) {
        const std::size_t open = segment.rfind('[', op - 1);
        if (open == std::string::npos || !ReadBracketed(segment, open, op - 1, value)) {
            return false;
        }
        begin = open;
        return true;
    }
    std::size_t pos = op;
    while (pos > 0) {
        const char c = segment[pos - 1];
        const bool exponentSign = (c == '+' || c == '-') && pos >= 2 && IsExponentLetter(segment[pos - 2]);
        if (!(IsDigit(c) || c == '.' || IsExponentLetter(c) || exponentSign)) {
            break;
        }
        --pos;
    }
    if (segment[op] != '^' && pos > 0 && segment[pos - 1] == '-') {
        --pos;
    }
    begin = pos;
    return pos < op && ParseNumber(std::string_view(segment).substr(pos, op - pos), value);
}

// Applies one operator; false on a syntax error or a non-finite result.
bool ApplyOperator(std::string& segment, std::size_t op) {
    Step step;
    step.op = segment[op];
    std::size_t leftBegin = 0;
    bool bracketed = false;
    if (!ReadLeftOperand(segment, op, leftBegin, step.left, bracketed) ||
        !ReadRightOperand(segment, op + 1, step.replaceEnd, step.right)) {
        return false;
    }
    step.replaceBegin = leftBegin;
    if (leftBegin > 0 && segment[leftBegin - 1] == '+') {
        --step.replaceBegin;
    } else if (leftBegin > 0 && segment[leftBegin - 1] == '-') {
        --step.replaceBegin;
        step.negate = true;
    }
    double result = 0;
    if (!ComputeFormulaOperator(step.op, step.left, step.right, result)) {
        return false;
    }
    const int digits =
        (step.op == '-' || step.op == '+') ? CancellationDigits(step.left, step.right, result) : 0;
    if (step.negate) {
        result = -result;
    }
    std::string text = FormatNumberAuto(result, digits);
    if (step.replaceBegin > 0) {
        char& before = segment[step.replaceBegin - 1];
        if (before == '-' && result < 0) {
            text.erase(0, 1);
            before = '+';
        } else if (before != '-' && !(result < 0)) {
            text.insert(0, 1, '+');
        }
    }
    segment.replace(step.replaceBegin, step.replaceEnd - step.replaceBegin, text);
    return true;
}

// The value of a fully reduced segment: a signed number or a signed bracketed value, nothing else.
bool ReadSingleValue(const std::string& segment, double& value) {
    std::size_t pos = 0;
    bool negative = false;
    if (pos < segment.size() && (segment[pos] == '+' || segment[pos] == '-')) {
        negative = segment[pos] == '-';
        ++pos;
    }
    if (pos < segment.size() && segment[pos] == '[') {
        if (segment.back() != ']' || segment.find(']', pos) != segment.size() - 1 ||
            !ReadBracketed(segment, pos, segment.size() - 1, value)) {
            return false;
        }
        if (negative) {
            value = -value;
        }
        return true;
    }
    return ParseNumber(segment, value);
}

// Reduces a segment without parentheses to one value.
bool ReduceSegment(std::string& segment, double& value) {
    std::erase_if(segment, [](char c) { return c == ' ' || c == '\t' || c == '\x7F'; });
    // Every step removes one binary operator; the bound only guards against a step that would not.
    for (std::size_t steps = segment.size() + 1; steps > 0; --steps) {
        const std::size_t op = FindOperator(segment);
        if (op == std::string::npos) {
            return ReadSingleValue(segment, value);
        }
        if (!ApplyOperator(segment, op)) {
            return false;
        }
    }
    return false;
}

bool HasBalancedParens(const std::string& text) {
    int depth = 0;
    for (char c : text) {
        if (c == '(') {
            ++depth;
        } else if (c == ')' && --depth < 0) {
            return false;
        }
    }
    return depth == 0;
}

// A plain decimal operand: an optional "-", then digits with at most one point between them, 15 digits at
// most, so that its value written with 15 digits reads back as the same number.
bool IsPlainOperand(std::string_view text) {
    if (!text.empty() && text.front() == '-') {
        text.remove_prefix(1);
    }
    int digits = 0;
    bool point = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (IsDigit(text[i])) {
            ++digits;
        } else if (text[i] == '.' && !point && i > 0 && i + 1 < text.size()) {
            point = true;
        } else {
            return false;
        }
    }
    return digits >= 1 && digits <= 15;
}

// One operand of a single-operator expression: "(" plain ")" or a plain number without a sign; the end of
// the operand in the text, its value in value. False for anything else.
bool ReadSimpleOperand(std::string_view text, std::size_t begin, std::size_t end, double& value) {
    std::string_view operand = text.substr(begin, end - begin);
    if (operand.size() >= 3 && operand.front() == '(' && operand.back() == ')') {
        operand = operand.substr(1, operand.size() - 2);
    } else if (operand.empty() || operand.front() == '-') {
        return false;
    }
    return IsPlainOperand(operand) && ParseNumber(operand, value);
}

// "(" a ")", "(" a ")" and a plain number without a sign, or such a number and "(" a ")" on either side of
// one operator, with plain operands, as the table formulas write a row's references and constants: the text
// and value the step-by-step reduction leaves (each bracket's value written back unchanged, then the one
// operator applied and its result written), found without rewriting the text. False for any other text and
// for a result the reduction would not accept, which the reduction then handles itself.
bool ReduceOneOperator(std::string& text, double& value) {
    if (text.size() < 5 || (text.front() != '(' && text.back() != ')')) {
        return false;
    }
    // The operator: behind the first ")" when the text starts with a bracket, else the first byte that is
    // no digit or point.
    std::size_t op = 0;
    if (text.front() == '(') {
        op = text.find(')') + 1;
    } else {
        op = text.find_first_not_of("0123456789.");
    }
    if (op == 0 || op == std::string::npos || op + 1 >= text.size()) {
        return false;
    }
    const char sign = text[op];
    if (sign != '^' && sign != '/' && sign != '*' && sign != '-' && sign != '+') {
        return false;
    }
    double a = 0;
    double b = 0;
    double result = 0;
    if (!ReadSimpleOperand(text, 0, op, a) || !ReadSimpleOperand(text, op + 1, text.size(), b) ||
        !ComputeFormulaOperator(sign, a, b, result)) {
        return false;
    }
    const int digits = (sign == '-' || sign == '+') ? CancellationDigits(a, b, result) : 0;
    std::string reduced = FormatNumberAuto(result, digits);
    double back = 0;
    if (!ParseNumber(reduced, back) || !std::isfinite(back)) {
        return false;
    }
    text = std::move(reduced);
    value = back;
    return true;
}

}  // namespace

namespace {

// floor(log10(x)) as the library's logarithm gives it for a positive x. Away from the powers of ten (further
// than a relative 1e-12, where the logarithm's few units of error cannot reach a whole number) it is the
// power of ten at or below x, found in a table; near them and outside 1e-15..1e22 the logarithm is taken.
double FloorLog10(double x) {
    static constexpr std::array<double, 38> kPowers = {
        1e-15, 1e-14, 1e-13, 1e-12, 1e-11, 1e-10, 1e-9, 1e-8, 1e-7, 1e-6, 1e-5, 1e-4, 1e-3,
        1e-2,  1e-1,  1e0,   1e1,   1e2,   1e3,   1e4,   1e5,  1e6,  1e7,  1e8,  1e9,  1e10,
        1e11,  1e12,  1e13,  1e14,  1e15,  1e16,  1e17,  1e18,  1e19, 1e20, 1e21, 1e22};
    constexpr int kLowest = -15;
    if (!ExactNumberWriting::Active() && x >= kPowers.front() * (1 + 1e-12) && x < kPowers.back()) {
        // From the binary exponent an estimate at most one below the decimal exponent, then the table's step
        // up (x is a normal number here).
        const int binaryExponent = static_cast<int>(std::bit_cast<std::uint64_t>(x) >> 52) - 1023;
        int power = std::clamp(static_cast<int>(std::floor(binaryExponent * 0.30102999566398120)), kLowest,
                               kLowest + static_cast<int>(kPowers.size()) - 2);
        while (power + 1 - kLowest < static_cast<int>(kPowers.size()) &&
               x >= kPowers[static_cast<std::size_t>(power + 1 - kLowest)]) {
            ++power;
        }
        const auto index = static_cast<std::size_t>(power - kLowest);
        if (index + 1 < kPowers.size() && x >= kPowers[index] * (1 + 1e-12) &&
            x <= kPowers[index + 1] * (1 - 1e-12)) {
            return power;
        }
    }
    return std::floor(std::log10(x));
}

}  // namespace

int CancellationDigits(double left, double right, double result) {
    const double larger = std::max(std::fabs(left), std::fabs(right));
    const double magnitude = std::fabs(result);
    int lost = 15;
    if (magnitude > 0) {
        lost = static_cast<int>(FloorLog10(larger) - FloorLog10(magnitude));
        lost = std::clamp(lost, 0, 15);
    }
    return lost > 0 ? 1 - lost : 0;
}

bool ComputeFormulaOperator(char op, double left, double right, double& result) {
    switch (op) {
        case '^':
            result = std::pow(left, right);
            break;
        case '/':
            result = left / right;
            break;
        case '*':
            result = left * right;
            break;
        case '-':
            result = left - right;
            break;
        default:
            result = left + right;
            break;
    }
    return std::isfinite(result);
}

bool EvaluateArithmetic(std::string& text, double& value) {
    if (!ExactNumberWriting::Active() && ReduceOneOperator(text, value)) {
        return true;
    }
    for (char& c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return false;
        }
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    if (!HasBalancedParens(text)) {
        return false;
    }
    for (;;) {
        const std::size_t close = text.find(')');
        if (close == std::string::npos) {
            return ReduceSegment(text, value) && std::isfinite(value);
        }
        const std::size_t open = text.rfind('(', close);
        std::string segment = text.substr(open + 1, close - open - 1);
        double segmentValue = 0;
        if (!ReduceSegment(segment, segmentValue)) {
            return false;
        }
        text.replace(open, close - open + 1, Enclosed('[', FormatNumberAuto(segmentValue, 0), ']'));
    }
}
