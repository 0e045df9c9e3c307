// The formula evaluator on one line of up to 2010 bytes: finding a formula in the line (at its start and
// ending at any offset), evaluating the expression, and the function calls in a prepared buffer. A located
// formula lies inside the line; an evaluation gives "=Error" or "=" and a number that reads back, the same
// text and value as the exact number writing gives.

#include <cmath>
#include <cstring>
#include <string>

#include "fuzz/fuzz_check.h"
#include "textlib/formula.h"
#include "textlib/line_limit.h"
#include "textlib/number_text.h"

namespace {

void CheckResult(const std::string& buffer, bool ok) {
    if (!ok) {
        FUZZ_CHECK(buffer == kFormulaErrorText);
        return;
    }
    FUZZ_CHECK(!buffer.empty() && buffer[0] == '=');
    double value = 0;
    FUZZ_CHECK(ParseNumber(std::string_view(buffer).substr(1), value));
    FUZZ_CHECK(std::isfinite(value));
}

void Locate(const std::string& line, std::size_t end) {
    std::string copy = line;
    FormulaLocation location;
    const FormulaKind kind = LocateFormula(copy, end, location);
    FUZZ_CHECK(copy.size() == line.size());
    if (kind == FormulaKind::None) {
        return;
    }
    FUZZ_CHECK(location.start + location.length <= line.size());
    FUZZ_CHECK(location.expressionOffset >= location.start);
    FUZZ_CHECK(location.expressionOffset + location.expressionLength <= location.start + location.length);
    FUZZ_CHECK(location.decimals >= -1 && location.decimals <= 22);
    std::string expression = copy.substr(location.expressionOffset, location.expressionLength);
    CheckResult(expression, EvaluateFunctions(expression, location.decimals > 15 ? -1 : location.decimals));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input = fuzz::Text(data, size);
    const std::uint8_t choice = fuzz::TakeByte(input);
    const std::string line(input.substr(0, kMaxLineText));

    const double value = EvaluateExpression(line);
    FUZZ_CHECK(std::isfinite(value));

    std::string buffer = line;
    RewriteFunctions(buffer, buffer.size());
    FUZZ_CHECK(buffer.size() == line.size());
    const int decimals = choice % 20 - 2;
    std::string exact = buffer;
    CheckResult(buffer, EvaluateFunctions(buffer, decimals));
    {
        // The short ways of writing and valuing numbers give what the exact way gives, bit for bit.
        const ExactNumberWriting slow;
        EvaluateFunctions(exact, decimals);
        FUZZ_CHECK(exact == buffer);
        const double exactValue = EvaluateExpression(line);
        FUZZ_CHECK(std::memcmp(&exactValue, &value, sizeof value) == 0);
    }

    Locate(line, 0);
    Locate(line, line.size());
    if (!line.empty()) {
        Locate(line, choice % line.size() + 1);
    }
    return 0;
}
