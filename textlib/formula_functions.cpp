/*
 * Evaluates formula text that may contain function calls. RewriteFunctions turns each closed call
 * into a braced form of the same length, EvaluateFunctions replaces the calls from the inside
 * outwards by their values in parentheses, and EvaluateArithmetic reduces the rest. "2*INT(2.5)"
 * becomes "2*{90,2.5}", then "2*(2)", then "=" and the result. The rewriting has to come first,
 * since EvaluateFunctions knows calls only by their braces and codes. EvaluateExpression runs this
 * chain for one text, with shorter ways for plain numbers.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "textlib/char_class.h"
#include "textlib/formula.h"
#include "textlib/number_text.h"

// Order matters: RewriteFunctions searches the names in this order, so a name that ends with
// another has to stand before it, as "ASIN(" before "SIN(", or the shorter one would match inside
// the longer. The code is written between the first letter and the "(", so a three-letter name has
// room for two digits. Argument counts must stay within 2, the size of the value array in
// ReplaceInnermostCall.
const std::array<FormulaFunction, 25> theFormulaFunctions = {{
    {"ROUND(", 2, 5}, {"ASIN(", 1, 10},  {"SINH(", 1, 15}, {"SIND(", 1, 18}, {"SIN(", 1, 20},
    {"ACOS(", 1, 25}, {"COSH(", 1, 30},  {"COSD(", 1, 32}, {"COS(", 1, 35},  {"ATAN2(", 2, 40},
    {"ATAN(", 1, 45}, {"TANH(", 1, 50},  {"TAND(", 1, 52}, {"TAN(", 1, 55},  {"SQRT(", 1, 60},
    {"PN0(", 1, 62},  {"LOG10(", 1, 65}, {"LOG(", 1, 70},  {"FABS(", 1, 75}, {"FMOD(", 2, 80},
    {"CABS(", 2, 85}, {"CUT(", 1, 87},   {"INT(", 1, 90},  {"EXP(", 1, 95},  {"PAI(", 0, 99},
}};

namespace {

// The program's value of pi, also used for the degree functions.
constexpr double kFormulaPi = 3.1415926535898;

// Takes degrees and gives radians: 90 becomes half of kFormulaPi, 1.5707963267949.
double Degrees(double x) {
    return x / 180 * kFormulaPi;
}

const FormulaFunction* FindFunction(int code) {
    for (const FormulaFunction& function : theFormulaFunctions) {
        if (function.code == code) {
            return &function;
        }
    }
    return nullptr;
}

// Arguments a function does not take arrive as 0. A root of -1 or a logarithm of 0 comes back as
// NaN or infinity, which the caller rejects by testing for a finite value.
double Compute(int code, double x, double y) {
    switch (code) {
        case 10:
            return std::asin(x);
        case 15:
            return std::sinh(x);
        case 18:
            return std::sin(Degrees(x));
        case 20:
            return std::sin(x);
        case 25:
            return std::acos(x);
        case 30:
            return std::cosh(x);
        case 32:
            return std::cos(Degrees(x));
        case 35:
            return std::cos(x);
        case 40:
            return std::atan2(x, y);
        case 45:
            return std::atan(x);
        case 50:
            return std::tanh(x);
        case 52:
            // An odd multiple of 90 degrees has no tangent; the rounded pi would give a huge finite value.
            return std::fabs(std::fmod(x, 180.0)) == 90.0 ? std::nan("") : std::tan(Degrees(x));
        case 55:
            return std::tan(x);
        case 60:
            return std::sqrt(x);
        case 62:
            // A tiny negative remainder such as -1e-16 still counts as zero and gives 1.
            return x >= -1e-15 ? 1 : 0;
        case 65:
            return std::log10(x);
        case 70:
            return std::log(x);
        case 75:
            return std::fabs(x);
        case 80:
            return std::fmod(x, y);
        case 85:
            return std::hypot(x, y);
        case 87:
            return x >= 1e-15 ? x : 0;
        case 95:
            return std::exp(x);
        case 99:
            return kFormulaPi;
        case 90:
            // Rounds downwards, so INT(-2.5) is -3.
            return std::floor(x);
        default:
            return x;  // ROUND keeps the value and writes it with its decimals
    }
}

// Text that replaces one call, without the parentheses around it.
std::string CallResultText(int code, double value, double second) {
    if (code == 90) {
        return FormatNumberFixed(value, 0);
    }
    if (code == 5) {
        // Clamping before the cast keeps a huge count from overflowing the int: 2.9 gives 2
        // decimals, -1 gives 0, 1e20 gives 15.
        return FormatNumberFixed(value, static_cast<int>(std::clamp(std::trunc(second), 0.0, 15.0)));
    }
    return FormatNumberAuto(value, 0);
}

// Replaces the innermost call that closes at `close` by its value in parentheses.
bool ReplaceInnermostCall(std::string& buffer, std::size_t close) {
    const std::size_t open = buffer.rfind('{', close);
    if (open == std::string::npos) {
        return false;
    }
    std::size_t pos = open + 1;
    int code = 0;
    for (; pos < close && buffer[pos] >= '0' && buffer[pos] <= '9' && code < 1000; ++pos) {
        code = code * 10 + (buffer[pos] - '0');
    }
    const FormulaFunction* function = pos > open + 1 ? FindFunction(code) : nullptr;
    if (function == nullptr) {
        return false;
    }
    // Only filler letters "D" may stand between the code and its comma, as in "{5DDD,1.234,2}".
    const std::size_t firstComma = buffer.find(',', pos);
    if (firstComma == std::string::npos || firstComma > close ||
        buffer.find_first_not_of('D', pos) != firstComma) {
        return false;
    }
    std::vector<std::string> args;
    std::size_t argBegin = firstComma + 1;
    // Inner calls are already single values in parentheses, so the commas up to `close` separate
    // this call's arguments. npos is greater than `close`, which ends the last one.
    for (;;) {
        const std::size_t comma = buffer.find(',', argBegin);
        const std::size_t argEnd = comma < close ? comma : close;
        args.push_back(buffer.substr(argBegin, argEnd - argBegin));
        if (argEnd == close) {
            break;
        }
        argBegin = argEnd + 1;
    }
    // The split yields at least one piece, so PAI() arrives as "{99,}" with one empty argument,
    // the only form accepted for a function without arguments.
    if (function->argCount == 0 ? !(args.size() == 1 && args[0].empty())
                                : args.size() != function->argCount) {
        return false;
    }
    double values[2] = {0, 0};
    for (std::size_t i = 0; i < function->argCount; ++i) {
        if (!EvaluateArithmetic(args[i], values[i])) {
            return false;
        }
    }
    const double value = Compute(function->code, values[0], values[1]);
    if (!std::isfinite(value)) {
        return false;
    }
    const std::string result = CallResultText(function->code, value, values[1]);
    std::string call;
    call.reserve(result.size() + 2);
    call += '(';
    call += result;
    call += ')';
    // The parentheses keep a negative result together as one operand: "5-{90,-2.5}" becomes
    // "5-(-3)". The length can change, so positions taken before this call no longer hold.
    buffer.replace(open, close - open + 1, call);
    return true;
}

// A number as cells mostly hold it: an optional "-", then digits and points only, at most 14 digits.
bool IsShortPlainNumber(std::string_view text) {
    if (!text.empty() && text.front() == '-') {
        text.remove_prefix(1);
    }
    int digits = 0;
    for (const char c : text) {
        if (c >= '0' && c <= '9') {
            ++digits;
        } else if (c != '.') {
            return false;
        }
    }
    return digits >= 1 && digits <= 14;
}

// A text of IsShortPlainNumber that ParseNumber reads, read in one pass: an optional "-", then digits with
// at most one point among them, 1 to 14 digits in all; the whole number over the power of ten of its
// decimals, both exact, is the nearest double, as ParseNumber gives it.
bool ReadShortPlainNumber(std::string_view text, double& value) {
    static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6, 1e7,
                                         1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14};
    std::size_t pos = !text.empty() && text.front() == '-' ? 1 : 0;
    const bool negative = pos == 1;
    std::uint64_t whole = 0;
    int digits = 0;
    int decimals = -1;
    for (; pos < text.size(); ++pos) {
        const char c = text[pos];
        if (c >= '0' && c <= '9') {
            if (++digits > 14) {
                return false;
            }
            whole = whole * 10 + static_cast<std::uint64_t>(c - '0');
            decimals += decimals >= 0 ? 1 : 0;
        } else if (c == '.' && decimals < 0) {
            decimals = 0;
        } else {
            return false;
        }
    }
    if (digits == 0) {
        return false;
    }
    // "-12.50" gives whole 1250 and decimals 2, so 1250 / 100 = 12.5, then -12.5. Fourteen digits
    // stay below 2^53, so converting whole to double loses nothing.
    const double magnitude = static_cast<double>(whole) / kPowers[decimals < 0 ? 0 : decimals];
    value = negative ? -magnitude : magnitude;
    return true;
}

}  // namespace

// Counting starts at depth 1 behind `position`, which is taken to be the opening character without
// a test. Two-byte characters are stepped over whole, so a second byte that equals a bracket does
// not count.
std::size_t FindMatchingParen(std::string_view text, std::size_t position, char open, char close) {
    if (position >= text.size()) {
        return std::string_view::npos;
    }
    int depth = 1;
    std::size_t pos = position + (IsLeadByte(text[position]) ? 2 : 1);
    while (pos < text.size() && text[pos] != '\0') {
        if (IsLeadByte(text[pos])) {
            pos += 2;
            continue;
        }
        if (text[pos] == open) {
            ++depth;
        } else if (text[pos] == close && --depth == 0) {
            return pos;
        }
        ++pos;
    }
    return std::string_view::npos;
}

// Keeps a stack of open brackets instead of a depth, so crossed pairs such as "({)}" fail. A NUL
// ends the check early, and empty text passes.
bool CheckFormulaParens(std::string_view text, std::size_t length) {
    length = std::min(length, text.size());
    std::string open;
    for (std::size_t pos = 0; pos < length && text[pos] != '\0'; ++pos) {
        const char c = text[pos];
        if (IsLeadByte(c)) {
            ++pos;
        } else if (c == '(' || c == '{') {
            open += c;
        } else if (c == ')' || c == '}') {
            if (open.empty() || open.back() != (c == ')' ? '(' : '{')) {
                return false;
            }
            open.pop_back();
        }
    }
    return open.empty();
}

std::size_t SkipCharSet(std::string_view text, std::string_view set) {
    std::size_t pos = 0;
    while (pos < text.size() && text[pos] != '\0' && set.find(text[pos]) != std::string_view::npos) {
        ++pos;
    }
    return pos;
}

// Overwrites calls in place without changing the length: "ROUND(1.5,0)" becomes "{5DDD,1.5,0}".
// The formula search relies on this to keep its positions in the line. A call without its closing
// parenthesis is left as it was.
void RewriteFunctions(std::string& buffer, std::size_t length) {
    length = std::min(length, buffer.size());
    // Every name ends with its "(": a text without one (a cell's number) holds no call.
    if (std::string_view(buffer).substr(0, length).find('(') == std::string_view::npos) {
        return;
    }
    for (const FormulaFunction& function : theFormulaFunctions) {
        const std::string_view name = function.name;
        std::size_t pos = 0;
        while ((pos = std::string_view(buffer).substr(0, length).find(name, pos)) != std::string_view::npos) {
            if (!IsCharStart(buffer, pos)) {
                ++pos;
                continue;
            }
            const std::size_t paren = pos + name.size() - 1;
            // Calls rewritten earlier lost both their parentheses together, so the remaining ones
            // still pair up.
            const std::size_t close = FindMatchingParen(buffer, paren, '(', ')');
            if (close == std::string_view::npos) {
                pos += name.size();
                continue;
            }
            const std::string code = std::to_string(function.code);
            buffer[pos] = '{';
            for (std::size_t i = pos + 1; i < paren; ++i) {
                const std::size_t digit = i - pos - 1;
                buffer[i] = digit < code.size() ? code[digit] : 'D';
            }
            buffer[paren] = ',';
            buffer[close] = '}';
            // Goes on behind the comma, not behind the call, so a nested call of the same function
            // is found too: "INT(INT(2.5))" becomes "{90,{90,2.5}}".
            pos = paren + 1;
        }
    }
}

bool EvaluateFunctions(std::string& buffer, int decimals) {
    double value = 0;
    bool ok = true;
    // The first "}" closes a call with no other call inside it, so inner values are ready before
    // the outer call needs them. Each success removes one "}", so the loop ends.
    for (std::size_t close = buffer.find('}'); ok && close != std::string::npos; close = buffer.find('}')) {
        ok = ReplaceInnermostCall(buffer, close);
    }
    ok = ok && EvaluateArithmetic(buffer, value);
    if (!ok) {
        buffer = kFormulaErrorText;
        return false;
    }
    buffer.assign(1, '=');
    buffer += FormulaResultText(value, decimals);
    return true;
}

std::string FormulaResultText(double value, int decimals) {
    return decimals < 0 ? FormatNumberAuto(value, 14) : FormatNumberFixed(value, decimals);
}

// Returns 0 for empty or faulty text too, so a caller cannot tell an error from a true zero.
double EvaluateExpression(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size() && (text[begin] == ' ' || text[begin] == '\x7F')) {
        ++begin;
    }
    std::size_t end = text.size();
    while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\x7F' || text[end - 1] == '\0')) {
        --end;
    }
    const std::string_view trimmed = text.substr(begin, end - begin);
    double value = 0;
    if (!ExactNumberWriting::Active() && ReadShortPlainNumber(trimmed, value)) {
        // A number as cells mostly hold it is its own evaluation text; the evaluation writes it with 14
        // digits, which give the same number back (a zero without sign).
        return value == 0 ? 0.0 : value;
    }
    std::string buffer;
    // Set at the first "(" and kept to the end: commas before it are dropped as digit grouping, so
    // "1,234" reads as 1234, while later ones stay as argument separators.
    bool inCall = false;
    for (std::size_t pos = begin; pos < end && text[pos] != '\0'; ++pos) {
        const char c = text[pos];
        if (IsLeadByte(c)) {
            // A two-byte code character is skipped; any other two-byte character, or one cut off
            // by the end, closes the expression here.
            if (pos + 1 >= end || !IsCodeChar(c, text[pos + 1])) {
                break;
            }
            ++pos;
            continue;
        }
        if (c == '$' || (c == ',' && !inCall)) {
            continue;
        }
        inCall = inCall || c == '(';
        buffer += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    if (!ExactNumberWriting::Active() && IsShortPlainNumber(buffer) && ParseNumber(buffer, value)) {
        return value == 0 ? 0.0 : value;
    }
    if (!ExactNumberWriting::Active() && buffer.empty()) {
        return 0;  // nothing to evaluate, which the evaluation finds no number
    }
    RewriteFunctions(buffer, buffer.size());
    if (!EvaluateFunctions(buffer, -1)) {
        return 0;
    }
    // Skips the "=" that EvaluateFunctions puts in front. The number is read back from the written
    // text, so it has that text's precision.
    return ParseNumber(std::string_view(buffer).substr(1), value) ? value : 0;
}
