/*
 * Finds a formula in a line and reports its kind and where its parts lie. LocateFormula puts the
 * line into upper case, then searches backwards from a typed position or looks at the line start.
 * Both ways rewrite function calls into their braced form, narrow a run of formula characters and
 * leave the verdict to Classify. The rewriting keeps the length, so reported positions fit the
 * changed line. The location is written only when a formula is found.
 */
#include <algorithm>
#include <climits>
#include <vector>

#include "textlib/char_class.h"
#include "textlib/formula.h"

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsIn(std::string_view set, char c) {
    return c != '\0' && set.find(c) != std::string_view::npos;
}

bool IsFormulaChar(char c) {
    return c == '=' || IsIn(kFormulaChars, c);
}

void UpperCase(std::string& line) {
    // The second byte of a two-byte character can equal a small letter, so it is stepped over
    // unchanged.
    for (std::size_t pos = 0; pos < line.size(); ++pos) {
        if (IsLeadByte(line[pos])) {
            ++pos;
        } else if (line[pos] >= 'a' && line[pos] <= 'z') {
            line[pos] = static_cast<char>(line[pos] - 'a' + 'A');
        }
    }
}

// Rewrites the calls of the region [from, to) as RewriteFunctions does, matching parentheses only inside it.
void RewriteRegion(std::string& line, std::size_t from, std::size_t to) {
    std::string region = line.substr(from, to - from);
    RewriteFunctions(region, region.size());
    line.replace(from, to - from, region);
}

// Reads a decimal number of at least one digit at `pos`; false when there is none.
bool ReadNumber(std::string_view text, std::size_t& pos, int& value) {
    const std::size_t begin = pos;
    long long number = 0;
    while (pos < text.size() && IsDigit(text[pos])) {
        // Capping at every digit keeps long input from overflowing; the value then stays at
        // INT_MAX.
        number = std::min<long long>(number * 10 + (text[pos] - '0'), INT_MAX);
        ++pos;
    }
    value = static_cast<int>(number);
    return pos > begin;
}

// The leading-number reading of the standard conversion: an optional sign and digits, 0 when none.
int ReadInteger(std::string_view text) {
    std::size_t pos = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
        ++pos;
    }
    int value = 0;
    ReadNumber(text, pos, value);
    return negative ? -value : value;
}

// Reads "L" or "C", a number of at least 1, optionally "(" a ["." b] ")", up to `equals`.
bool ReadReference(std::string_view text, std::size_t letter, std::size_t equals, FormulaLocation& location) {
    // "L12(3.5)" gives reference 12 and the range 3 to 5, "L12(3)" gives 3 for both ends. The
    // final comparison refuses text left over before the "=".
    std::size_t pos = letter + 1;
    if (!ReadNumber(text, pos, location.reference) || location.reference < 1) {
        return false;
    }
    if (pos < equals && text[pos] == '(') {
        ++pos;
        if (!ReadNumber(text, pos, location.rangeFirst) || location.rangeFirst < 1) {
            return false;
        }
        location.rangeSecond = location.rangeFirst;
        if (pos < equals && text[pos] == '.') {
            ++pos;
            if (!ReadNumber(text, pos, location.rangeSecond) || location.rangeSecond < 1) {
                return false;
            }
        }
        if (pos >= equals || text[pos] != ')') {
            return false;
        }
        ++pos;
    }
    return pos == equals;
}

// Takes a decimals suffix off the expression [begin, end): "," d or ",," d behind the last comma when no
// ")" or "}" follows it. Returns the end of the expression.
std::size_t ReadDecimals(std::string_view line, std::size_t begin, std::size_t end,
                         FormulaLocation& location) {
    // In "L3=1/3,2" the suffix is 2 and the expression "1/3". The last comma of a rewritten call
    // such as "{5DDD,1,2}" has a "}" behind it, so it starts no suffix and decimals stays -1.
    const std::size_t comma = line.substr(0, end).rfind(',');
    location.decimals = -1;
    if (comma == std::string_view::npos || comma < begin) {
        return end;
    }
    const std::string_view suffix = line.substr(comma + 1, end - comma - 1);
    if (suffix.find_first_of(")}") != std::string_view::npos) {
        return end;
    }
    const int decimals = ReadInteger(suffix);
    std::size_t expressionEnd = comma;
    if (comma > begin && line[comma - 1] == ',') {
        --expressionEnd;
        location.thousands = true;
    }
    // A suffix without digits was read as 0. Negative counts become 0, 20 to 22 are kept and
    // switch on thousands, and others are held to 15 at most.
    if (decimals < 0) {
        location.decimals = 0;
    } else if (decimals >= 20 && decimals <= 22) {
        location.decimals = decimals;
        location.thousands = true;
    } else {
        location.decimals = std::min(decimals, 15);
    }
    return expressionEnd;
}

// Classifies the formula [begin, end) of the line by its last "=", fills the location and returns the kind.
FormulaKind Classify(const std::string& line, std::size_t begin, std::size_t end, bool plainAllowed,
                     FormulaLocation& location) {
    const std::string_view text(line);
    const std::size_t equals = text.substr(0, end).rfind('=');
    FormulaKind kind = FormulaKind::Plain;
    std::size_t expressionBegin = begin;
    std::size_t start = begin;
    if (equals != std::string_view::npos && equals >= begin) {
        expressionBegin = equals + 1;
        start = expressionBegin;
        // Walks back from the "=" to the nearest "L" or "C". If none is reached, the text up to
        // and including the "=" is left out of the formula.
        for (std::size_t pos = equals; pos > begin && IsIn(kReferenceChars, text[pos - 1]); --pos) {
            if (text[pos - 1] == 'L' || text[pos - 1] == 'C') {
                kind = text[pos - 1] == 'L' ? FormulaKind::Row : FormulaKind::Column;
                start = pos - 1;
                break;
            }
        }
        if (kind != FormulaKind::Plain && equals - start < 2) {
            return FormulaKind::None;
        }
    }
    if (kind == FormulaKind::Plain && !plainAllowed) {
        return FormulaKind::None;
    }
    FormulaLocation found;
    const std::size_t expressionEnd = ReadDecimals(text, expressionBegin, end, found);
    const std::string_view expression = text.substr(expressionBegin, expressionEnd - expressionBegin);
    const std::string_view forbidden = kind == FormulaKind::Row      ? "C"
                                       : kind == FormulaKind::Column ? "L"
                                                                     : "CL";
    // The rewriting has already removed the names of closed calls, so "COS(" or "LOG(" does not
    // trip the test for "C" and "L".
    if (expression.find_first_of(forbidden) != std::string_view::npos ||
        !CheckFormulaParens(expression, expression.size())) {
        return FormulaKind::None;
    }
    if (kind != FormulaKind::Plain && !ReadReference(text, start, equals, found)) {
        return FormulaKind::None;
    }
    // For "L3=1/3,2" at the line start this gives start 0, length 8 with the suffix,
    // expressionOffset 3 and expressionLength 3. Both offsets count from the beginning of the
    // line.
    found.start = start;
    found.length = end - start;
    found.expressionOffset = expressionBegin;
    found.expressionLength = expressionEnd - expressionBegin;
    location = found;
    return kind;
}

// The last "{" before `end` that no "}" closes; 0 when there is none.
std::size_t AfterLastOpenBrace(std::string_view line, std::size_t end) {
    // The result is the position just behind that brace, so 0 is free to mean none.
    std::vector<std::size_t> open;
    for (std::size_t pos = 0; pos < end; ++pos) {
        if (IsLeadByte(line[pos])) {
            ++pos;
        } else if (line[pos] == '{') {
            open.push_back(pos);
        } else if (line[pos] == '}' && !open.empty()) {
            open.pop_back();
        }
    }
    return open.empty() ? 0 : open.back() + 1;
}

FormulaKind LocateTyped(std::string& line, std::size_t end, FormulaLocation& location) {
    end = std::min(end, line.size());
    // Without this, the last "=" of "1+2=" would be taken as the start of an empty expression.
    while (end > 0 && (line[end - 1] == '=' || line[end - 1] == ' ')) {
        --end;
    }
    if (end < 3) {
        return FormulaKind::None;
    }
    // Starts behind an unclosed "{" so that only the text inside that brace is rewritten. `end`
    // stays valid because the length does not change.
    RewriteRegion(line, AfterLastOpenBrace(line, end), end);
    std::size_t begin = end;
    while (begin > 0 && IsFormulaChar(line[begin - 1])) {
        --begin;
    }
    // The walk back goes byte by byte and may have stopped inside a two-byte character, so this
    // moves on to the next character start.
    while (!IsCharStart(line, begin)) {
        ++begin;
    }
    // The formula must stand apart: only a space, "_", "@" or a two-byte character may come
    // directly before it.
    if (begin > 0) {
        const char before = line[begin - 1];
        const bool wideBefore = !IsCharStart(line, begin - 1) || IsLeadByte(before);
        if (!(before == ' ' || before == '_' || before == '@' || wideBefore)) {
            return FormulaKind::None;
        }
    }
    // An exponent letter cannot begin a number, so leading ones are passed over and the minimum
    // length is tested again.
    while (begin < end && (line[begin] == 'D' || line[begin] == 'E')) {
        ++begin;
    }
    if (begin >= end || end - begin < 3) {
        return FormulaKind::None;
    }
    return Classify(line, begin, end, true, location);
}

FormulaKind LocateAtLineStart(std::string& line, FormulaLocation& location) {
    const std::size_t brace = line.find_first_of("{}");
    RewriteRegion(line, 0, brace == std::string::npos ? line.size() : brace);
    std::size_t begin = 0;
    while (begin < line.size() && line[begin] == ' ') {
        ++begin;
    }
    std::size_t end = begin;
    while (end < line.size() && IsFormulaChar(line[end])) {
        ++end;
    }
    const std::size_t firstEquals = line.find('=', begin);
    if (end - begin < 3 || (line[begin] != 'L' && line[begin] != 'C') || firstEquals >= end) {
        return FormulaKind::None;
    }
    // A second "=" ends the formula, so "L3=1+2=3" is read as "L3=1+2"; Classify goes by the last
    // "=" in its range and would otherwise pick the wrong one.
    const std::size_t secondEquals = line.find('=', firstEquals + 1);
    if (secondEquals < end) {
        end = secondEquals;
    }
    return Classify(line, begin, end, false, location);
}

}  // namespace

// Changes the line even when the answer is None. An `end` of 0 selects the search at the line
// start.
FormulaKind LocateFormula(std::string& line, std::size_t end, FormulaLocation& location) {
    UpperCase(line);
    return end > 0 ? LocateTyped(line, end, location) : LocateAtLineStart(line, location);
}
