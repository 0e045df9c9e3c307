#include "textlib/formula.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "textlib/formula_program.h"
#include "textlib/formula_steps.h"
#include "textlib/number_text.h"
#include "tests/textlib/fixed_point_rule.h"

namespace {

std::string Evaluate(std::string expression, int decimals = -1) {
    RewriteFunctions(expression, expression.size());
    EvaluateFunctions(expression, decimals);
    return expression;
}

struct ExpressionCase {
    const char* text;
    const char* result;  // what EvaluateFunctions leaves in the buffer
};

// Precedence "^" > "/" > "*" > "-" > "+", each applied left to right, with the signs written back.
TEST(FormulaArithmetic, PrecedenceAndAssociativity) {
    const ExpressionCase cases[] = {
        {"2^3^2", "=64"},   {"8-2-1", "=5"},         {"-2^2", "=-4"},    {"(-2)^2", "=4"},
        {"2*3^2", "=18"},   {"1+2*3", "=7"},         {"1-2*3", "=-5"},   {"1-2*-3", "=7"},
        {"5--3", "=8"},     {"5-(2)^2", "=1"},       {"5--2^2", "=9"},   {"8/2*4", "=16"},
        {"2*8/4", "=4"},    {"1-2+3", "=2"},         {"1+2-3", "=0"},    {"-1-2-3", "=-6"},
        {"2^-1", "=0.5"},   {"(1+2)*(3+4)", "=21"},  {"((3))", "=3"},    {"-(2+3)*2", "=-10"},
        {"1E+2*3", "=300"}, {"1.5D1+1", "=16"},      {" 1 + 2 ", "=3"},  {"2-(3-(4-5))", "=-2"},
        {"10/4", "=2.5"},   {"2*-(3)", "=-6"},       {"2^-(1)", "=0.5"}, {"1/3*3", "=1"},
        {".5+1.", "=1.5"},  {"-1E-5+1", "=0.99999"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Evaluate(c.text), c.result) << c.text;
    }
}

// The cancellation rule drops the noise digits that a difference or sum of decimal operands leaves.
TEST(FormulaArithmetic, CancellationDropsNoiseDigits) {
    std::string text = "0.3-0.1";
    double value = 0;
    ASSERT_TRUE(EvaluateArithmetic(text, value));
    EXPECT_EQ(text, "0.2");
    text = "100.1-100";
    ASSERT_TRUE(EvaluateArithmetic(text, value));
    EXPECT_EQ(text, "0.1");
    EXPECT_DOUBLE_EQ(value, 0.1);
}

TEST(FormulaArithmetic, SyntaxErrorsAndNonFiniteResultsFail) {
    const char* failing[] = {
        "1/0", "-1/0", "0/0",  "1E308*10", "(-8)^(1/3)", "0^-1", "1+",  "*2",    "(1+2",     "1+2)",
        ")(",  "2(3)", "1..2", "",         "()",         "1,2",  "A+1", "1 2 +", "\xB0\xA1", "1+\x80",
    };
    for (const char* text : failing) {
        std::string buffer = text;
        double value = 0;
        EXPECT_FALSE(EvaluateArithmetic(buffer, value)) << text;
        EXPECT_EQ(Evaluate(text), "=Error") << text;
    }
}

TEST(FormulaFunctions, RewritingKeepsTheLength) {
    const ExpressionCase cases[] = {
        {"SIN(30)", "{20,30}"},       {"ROUND(X,2)", "{5DDD,X,2}"},       {"ASIN(SINH(1))", "{10D,{15D,1}}"},
        {"PAI()", "{99,}"},           {"LOG10(LOG(2))", "{65DD,{70,2}}"}, {"SIN(1", "SIN(1"},
        {"\xB0SIN(1)", "\xB0SIN(1)"},  // the name's first byte is the second byte of a double-byte unit
    };
    for (const auto& c : cases) {
        std::string buffer = c.text;
        RewriteFunctions(buffer, buffer.size());
        EXPECT_EQ(buffer, c.result) << c.text;
    }
    std::string limited = "SIN(1)+COS(1)";
    RewriteFunctions(limited, 6);
    EXPECT_EQ(limited, "{20,1}+COS(1)");
}

// Each function with its argument count and its domain; results are those EvaluateExpression returns.
TEST(FormulaFunctions, ValuesArgumentCountsAndDomains) {
    const ExpressionCase cases[] = {
        {"ROUND(2.675,2)", "=2.68"},
        {"ROUND(1.005,2)", "=1.01"},
        {"ROUND(-2.5,0)", "=-3"},
        {"ROUND(2.5,0)", "=3"},
        {"ROUND(0.125,2)", "=0.13"},
        {"ROUND(1.23456,20)", "=1.23456"},
        {"ROUND(1.5,-1)", "=2"},
        {"ASIN(1)", "=1.5707963267949"},
        {"SINH(1)", "=1.1752011936438"},
        {"SIND(30)", "=0.5"},
        {"SIN(0)", "=0"},
        {"ACOS(1)", "=0"},
        {"COSH(0)", "=1"},
        {"COSD(60)", "=0.5"},
        {"COS(0)", "=1"},
        {"ATAN2(1,1)", "=0.78539816339745"},
        {"ATAN2(-1,-1)", "=-2.3561944901923"},
        {"ATAN(1)", "=0.78539816339745"},
        {"TANH(0)", "=0"},
        {"TAND(45)", "=1"},
        {"TAND(90)", "=Error"},
        {"TAND(-90)", "=Error"},
        {"TAND(270)", "=Error"},
        {"TAND(450)", "=Error"},
        {"TAN(0)", "=0"},
        {"SQRT(16)", "=4"},
        {"PN0(-1E-16)", "=1"},
        {"PN0(-0.1)", "=0"},
        {"LOG10(1000)", "=3"},
        {"LOG(EXP(2))", "=2"},
        {"FABS(-3)", "=3"},
        {"FMOD(7,3)", "=1"},
        {"FMOD(-7,3)", "=-1"},
        {"CABS(3,4)", "=5"},
        {"CUT(1E-16)", "=0"},
        {"CUT(2.5)", "=2.5"},
        {"INT(2.996)", "=2"},
        {"INT(2.994)", "=2"},
        {"INT(-2.5)", "=-3"},
        {"INT(-0.001)", "=-1"},
        {"INT(3)", "=3"},
        {"INT(-3)", "=-3"},
        {"INT(2.9999999999999996)", "=2"},  // prints as 3 at 15 digits, lies below it
        {"INT(-2.9999999999999996)", "=-3"},
        {"INT(0.1*3*10)", "=3"},  // the product is written back as 3 before INT sees it
        {"EXP(0)", "=1"},
        {"PAI()", "=3.1415926535898"},
        {"2*PAI()", "=6.2831853071796"},
        {"SQRT(SQRT(16))+1", "=3"},
        {"ROUND(1.25,1)", "=1.3"},
        {"ROUND(-1.25,1)", "=-1.3"},
        // argument counts
        {"SIN(1,2)", "=Error"},
        {"ROUND(1)", "=Error"},
        {"ROUND(1,2,3)", "=Error"},
        {"ATAN2(1)", "=Error"},
        {"PAI(5)", "=Error"},
        {"SQRT()", "=Error"},
        // domains: every non-finite value is an error
        {"SQRT(-1)", "=Error"},
        {"LOG(0)", "=Error"},
        {"LOG(-1)", "=Error"},
        {"LOG10(0)", "=Error"},
        {"ASIN(2)", "=Error"},
        {"ACOS(-2)", "=Error"},
        {"FMOD(1,0)", "=Error"},
        {"EXP(1000)", "=Error"},
        {"SINH(1000)", "=Error"},
        {"SIN(1E400)", "=Error"},
        {"XSIN(1)", "=Error"},
        {"{20,1", "=Error"},
        {"20,1}", "=Error"},
        {"{98,1}", "=Error"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Evaluate(c.text), c.result) << c.text;
    }
}

TEST(FormulaFunctions, ResultFormats) {
    EXPECT_EQ(Evaluate("1/3"), "=0.33333333333333");
    EXPECT_EQ(Evaluate("1/3", 2), "=0.33");
    EXPECT_EQ(Evaluate("2/3", 0), "=1");
    EXPECT_EQ(Evaluate("2/3", 40), "=0.666666666666667");
    EXPECT_EQ(Evaluate("-0.0001", 2), "=0.00");
    EXPECT_EQ(Evaluate("1E20*3"), "=3E+20");
    EXPECT_EQ(Evaluate("1/3E7"), "=3.3333333333333E-08");
    EXPECT_EQ(Evaluate("0*-5"), "=0");
}

TEST(FormulaExpression, CellTexts) {
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"1,234+1", 1235},
        {"  $1,234.50  ", 1234.5},
        {"ROUND(1234.5678,2)", 1234.57},
        {"ATAN2(0,1)", 0},
        {"12\xD4\xAA", 12},  // 元 ends the number
        {"1\x81\x21"
         "2",
         12},                // a code character is skipped
        {"1\xB2\x29+1", 2},  // so is a half-width pair
        {"sqrt(16)", 4},
        {"abc", 0},
        {"1/0", 0},
        {"SIN(1,2)", 0},
        {"", 0},
        {"7\xB0", 7},  // a lone lead byte at the end
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(EvaluateExpression(c.text), c.value) << c.text;
    }
}

// A long formula only grows its strings: nothing is cut or overrun.
TEST(FormulaExpression, LongFormulas) {
    std::string text = "0";
    for (int i = 0; i < 2000; ++i) {
        text += "+SQRT(4)";
    }
    EXPECT_DOUBLE_EQ(EvaluateExpression(text), 4000);
    std::string nested = "1";
    for (int i = 0; i < 300; ++i) {
        nested = "FABS(" + nested + ")";
    }
    EXPECT_DOUBLE_EQ(EvaluateExpression(nested), 1);
}

TEST(FormulaText, ParenthesesAndSkipping) {
    EXPECT_EQ(FindMatchingParen("(a(b)c)d", 0, '(', ')'), 6u);
    EXPECT_EQ(FindMatchingParen("(a(b)c", 0, '(', ')'), std::string_view::npos);
    EXPECT_EQ(FindMatchingParen("(\xB0)x)", 0, '(', ')'), 4u);  // ")" as a second byte does not count
    EXPECT_TRUE(CheckFormulaParens("({1,2}+(3))", 11));
    EXPECT_TRUE(CheckFormulaParens("{20,30}", 7));
    EXPECT_FALSE(CheckFormulaParens("({1,2)}", 7));
    EXPECT_FALSE(CheckFormulaParens("(1+2", 4));
    EXPECT_FALSE(CheckFormulaParens("1)", 2));
    EXPECT_FALSE(CheckFormulaParens("(1+2)", 4));
    EXPECT_EQ(SkipCharSet("123abc", "0123456789"), 3u);
    EXPECT_EQ(SkipCharSet(std::string_view("12\0"
                                           "3",
                                           4),
                          "0123456789"),
              2u);
}

std::string Dump(FormulaKind kind, const FormulaLocation& l) {
    if (kind == FormulaKind::None) {
        return "none";
    }
    return "kind " + std::to_string(static_cast<int>(kind)) + " start " + std::to_string(l.start) +
           " length " + std::to_string(l.length) + " expr " + std::to_string(l.expressionOffset) + "+" +
           std::to_string(l.expressionLength) + " dec " + std::to_string(l.decimals) +
           (l.thousands ? " thousands" : "") + " ref " + std::to_string(l.reference) + " range " +
           std::to_string(l.rangeFirst) + "." + std::to_string(l.rangeSecond);
}

std::string Locate(std::string line, std::size_t end) {
    FormulaLocation location;
    const FormulaKind kind = LocateFormula(line, end, location);
    return Dump(kind, location);
}

TEST(FormulaLocate, AtTheLineStart) {
    const struct {
        const char* line;
        const char* found;
    } cases[] = {
        {"L3=L1+L2,2", "kind 1 start 0 length 10 expr 3+5 dec 2 ref 3 range 0.0"},
        {"C2(1.5)=C1+C3", "kind 2 start 0 length 13 expr 8+5 dec -1 ref 2 range 1.5"},
        {"  c4(7)=c1*2 rest", "kind 2 start 2 length 10 expr 8+4 dec -1 ref 4 range 7.7"},
        {"C3=C1,,2", "kind 2 start 0 length 8 expr 3+2 dec 2 thousands ref 3 range 0.0"},
        {"C3=C1,21", "kind 2 start 0 length 8 expr 3+2 dec 21 thousands ref 3 range 0.0"},
        {"C3=C1,17", "kind 2 start 0 length 8 expr 3+2 dec 15 ref 3 range 0.0"},
        {"C3=C1,-4", "kind 2 start 0 length 8 expr 3+2 dec 0 ref 3 range 0.0"},
        {"C3=ROUND(C1,2)", "kind 2 start 0 length 14 expr 3+11 dec -1 ref 3 range 0.0"},
        {"C3=C1+C2=99", "kind 2 start 0 length 8 expr 3+5 dec -1 ref 3 range 0.0"},
        {"L3=C1+1", "none"},
        {"C3=L1+1", "none"},
        {"C0=C1", "none"},
        {"C3(0)=C1", "none"},
        {"C3(2.)=C1", "none"},
        {"C3(2=C1", "none"},
        {"C=C1", "none"},
        {"12+4=", "none"},
        {"C3=(C1", "none"},
        {"BEGIN", "none"},
        {"L1", "none"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Locate(c.line, 0), c.found) << c.line;
    }
}

TEST(FormulaLocate, EndingAtTheCaret) {
    const struct {
        const char* line;
        const char* found;
    } cases[] = {
        {"12+4=", "kind 0 start 0 length 4 expr 0+4 dec -1 ref 0 range 0.0"},
        {"total 12+4 = ", "kind 0 start 6 length 4 expr 6+4 dec -1 ref 0 range 0.0"},
        {"x 2*3,2", "kind 0 start 2 length 5 expr 2+3 dec 2 ref 0 range 0.0"},
        {"\xBA\xCF\xBC\xC6"
         "12+4",
         "kind 0 start 4 length 4 expr 4+4 dec -1 ref 0 range 0.0"},
        {"^@L3=L1+L2", "kind 1 start 2 length 8 expr 5+5 dec -1 ref 3 range 0.0"},
        {"^@_C3(1.5)=C1+C2", "kind 2 start 3 length 13 expr 11+5 dec -1 ref 3 range 1.5"},
        {" sin(30)", "kind 0 start 1 length 7 expr 1+7 dec -1 ref 0 range 0.0"},
        {"E12+4", "kind 0 start 1 length 4 expr 1+4 dec -1 ref 0 range 0.0"},
        {"12=4+1", "kind 0 start 3 length 3 expr 3+3 dec -1 ref 0 range 0.0"},
        {"a12+4", "none"},
        {"C1+4", "none"},
        {"1+", "none"},
        {"==", "none"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Locate(c.line, std::string_view(c.line).size()), c.found) << c.line;
    }
    std::string line = "x sin(30)+1 tail";
    FormulaLocation location;
    ASSERT_EQ(LocateFormula(line, 11, location), FormulaKind::Plain);
    EXPECT_EQ(line, "X {20,30}+1 TAIL");
}

// Number text is pinned byte for byte, whatever locale the process runs in.
TEST(FormulaNumbers, FormatsInTheCLocale) {
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = previous != nullptr ? previous : "C";
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");  // a decimal comma, when the locale is installed
    EXPECT_EQ(FormatNumberAuto(1234.5, 0), "1234.5");
    EXPECT_EQ(FormatNumberFixed(1234.5, 2), "1234.50");
    EXPECT_DOUBLE_EQ(EvaluateExpression("1.5+1"), 2.5);
    std::setlocale(LC_NUMERIC, saved.c_str());

    const struct {
        double value;
        int digits;
        const char* text;
    } autoCases[] = {
        {0.1 + 0.2, 0, "0.3"},
        {0.1 + 0.2, 17, "0.30000000000000004"},
        {1.0 / 3, 14, "0.33333333333333"},
        {1e15, 0, "1E+15"},
        {123456789012345.0, 0, "123456789012345"},
        {1e-5, 0, "1E-05"},
        {-2.5, 0, "-2.5"},
        {100, 0, "100"},
        {2.0 / 3, -13, "0.67"},
        {2.0 / 3, -20, "0.67"},
        {2.0 / 3, 1, "0.6666666666666666"},
        {2.0 / 3, 3, "0.667"},
        {-0.0, 0, "0"},
        {0.5, 2, "0.5"},
        {0.125, 2, "0.13"},
        {1234567890123455.0, 0, "1.23456789012346E+15"},
        {999999999999999.5, 0, "1E+15"},
        {99999.5, 5, "1E+05"},
        {0.0001, 0, "0.0001"},
        {0.00001234, 3, "1.23E-05"},
        {1e300, 0, "1E+300"},
        {-1.5e-300, 0, "-1.5E-300"},
        // next to the largest double the last digit is cut, so that the text reads back as a number
        {1.7976931348623157e308, 0, "1.79769313486231E+308"},
        {-1.7976931348623157e308, 0, "-1.79769313486231E+308"},
        {1.7976931348623157e308, 17, "1.7976931348623157E+308"},
        {1.7976931348623155e308, 16, "1.797693134862315E+308"},
        {9.9999999999999999e307, 0, "1E+308"},
    };
    for (const auto& c : autoCases) {
        EXPECT_EQ(FormatNumberAuto(c.value, c.digits), c.text) << c.value << " " << c.digits;
    }
    const struct {
        double value;
        int decimals;
        const char* text;
    } fixedCases[] = {
        {-0.0001, 2, "0.00"},
        {2.675, 2, "2.68"},
        {2.5, 0, "3"},
        {3.5, 0, "4"},
        {0.125, 2, "0.13"},
        {-0.125, 2, "-0.13"},
        {-2.5, 0, "-3"},
        {9.995, 2, "10.00"},
        {1.255, 2, "1.26"},
        {2.665, 2, "2.67"},
        {1e15 + 0.5, 0, "1000000000000001"},
        {5e-324, 15, "0.000000000000000"},
        {9.9999, 2, "10.00"},
        {0.5, 0, "1"},
        {1e-20, 15, "0.000000000000000"},
        {1.005, 2, "1.01"},
        {-1.5, 0, "-2"},
        {1, -3, "1"},
        {1, 20, "1.000000000000000"},
        {1e20, 1, "100000000000000000000.0"},
        {-0.004, 2, "0.00"},
        {-0.006, 2, "-0.01"},
    };
    for (const auto& c : fixedCases) {
        EXPECT_EQ(FormatNumberFixed(c.value, c.decimals), c.text) << c.value << " " << c.decimals;
    }
    double largest = 0;
    EXPECT_TRUE(ParseNumber(FormatNumberFixed(1.7976931348623157e308, 1), largest));
    EXPECT_EQ(largest, 1.7976931348623157e308);
    // Every automatic text reads back as a finite number, at the edges of the range too.
    for (const double value :
         {1.7976931348623157e308, 1.7976931348623155e308, 4.9e-324, 2.2250738585072014e-308}) {
        for (int digits = 2; digits <= 17; ++digits) {
            double back = 0;
            const std::string text = FormatNumberAuto(value, digits);
            EXPECT_TRUE(ParseNumber(text, back) && std::isfinite(back)) << text;
        }
    }
}

// The fixed-point writer against its rule written out with strings (FixedPointByTheRule).
TEST(FormulaNumbers, FixedPointIsTheShortestDigitsCutAndRounded) {
    auto rule = FixedPointByTheRule;
    std::uint64_t state = 2718;
    auto next = [&state] {
        state = state * 6364136223846793005u + 1442695040888963407u;
        return state >> 11;
    };
    std::vector<double> values = {0.0,  -0.0,     9.5,   99.95,  999.9995, -9.9999,
                                  0.05, 0.004999, 1e300, 5e-324, -1e-7};
    for (int i = 0; i < 2000; ++i) {
        const double mantissa = static_cast<double>(next() % 100000000) / 1000;
        const double scale = std::pow(10.0, static_cast<int>(next() % 24) - 12);
        values.push_back((next() % 3 == 0 ? -mantissa : mantissa) * scale);
        values.push_back(std::bit_cast<double>(((next() << 22) ^ next()) & 0xFFEFFFFFFFFFFFFFu));
    }
    // Whole numbers of units of a decimal place, as rounded results are (up to and past 1e15 units), and
    // their neighbours.
    for (int i = 0; i < 3000; ++i) {
        const int places = static_cast<int>(next() % 16);
        const auto units = static_cast<double>(next() % (std::uint64_t{1} << (1 + next() % 53)));
        const double value = (i % 4 == 0 ? -units : units) / std::pow(10.0, places);
        values.insert(values.end(), {value, std::nextafter(value, 0.0), std::nextafter(value, 1e300)});
    }
    // Values of at most 15 significant digits, as results written back with 15 digits are: products of
    // decimals rounded so, and decimals ending in a 5 one place behind each count of decimals.
    for (int i = 0; i < 3000; ++i) {
        const double a = static_cast<double>(next() % 100000000) / static_cast<double>(1u << (next() % 8));
        double written = 0;
        ASSERT_TRUE(WrittenNumberValue(a * (1 + static_cast<double>(next() % 1000) / 1000), 15, written));
        values.push_back(i % 3 == 0 ? -written : written);
        const std::string tie = std::to_string(next() % 100000) + "." +
                                std::to_string(next() % 1000000).substr(0, 1 + next() % 5) + "5";
        double read = 0;
        ASSERT_TRUE(ParseNumber(tie, read));
        values.push_back(i % 4 == 0 ? -read : read);
    }
    for (const double value : values) {
        for (int decimals = -1; decimals <= 16; ++decimals) {
            ASSERT_EQ(FormatNumberFixed(value, decimals), rule(value, decimals)) << value << " " << decimals;
        }
    }
}

TEST(FormulaNumbers, ThousandsSeparators) {
    const ExpressionCase cases[] = {
        {"1234567.1234", "1,234,567.123,4"},
        {"1234", "1,234"},
        {"-1234", "-1,234"},
        {"-123", "-123"},
        {"123", "123"},
        {"123456", "123,456"},
        {"0.1234567", "0.123,456,7"},
        {"-123456.5", "-123,456.5"},
        {"1234E+20", "1,234E+20"},
        {"1000.00", "1,000.00"},
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        TrimFraction(text);
        EXPECT_EQ(text, c.result) << c.text;
    }
}

// The fast way of writing numbers against the exact one (ExactNumberWriting), on a generated corpus: the
// texts of cell-like numbers, of results of the arithmetic on them (ties, cancellation, tiny and huge
// magnitudes) at every digit count, and whole expressions with every decimals suffix evaluated both ways.
class CorpusRandom {
public:
    explicit CorpusRandom(std::uint64_t seed) : m_state(seed) {}
    std::uint32_t Next(std::uint32_t bound) {
        m_state = m_state * 6364136223846793005u + 1442695040888963407u;
        return static_cast<std::uint32_t>(m_state >> 33) % bound;
    }

private:
    std::uint64_t m_state;
};

// A number as a cell holds it: whole, with 1 to 15 decimals (often ending in 5, a tie when rounded one
// place shorter), in exponent form, or a long run of digits.
std::string CorpusNumber(CorpusRandom& random) {
    std::string text = random.Next(5) == 0 ? "-" : "";
    const std::uint32_t whole = random.Next(4);
    const std::uint32_t wholeDigits = whole == 0 ? 1 : whole == 1 ? 1 + random.Next(4) : 1 + random.Next(17);
    for (std::uint32_t i = 0; i < wholeDigits; ++i) {
        text += static_cast<char>('0' + (i == 0 && wholeDigits > 1 ? 1 + random.Next(9) : random.Next(10)));
    }
    if (random.Next(3) != 0) {
        text += '.';
        const std::uint32_t decimals = 1 + random.Next(15);
        for (std::uint32_t i = 0; i < decimals; ++i) {
            text += static_cast<char>('0' + (i + 1 == decimals && random.Next(2) == 0 ? 5 : random.Next(10)));
        }
    }
    if (random.Next(12) == 0) {
        text += random.Next(2) == 0 ? "E-" : "E+";
        text += std::to_string(1 + random.Next(random.Next(4) == 0 ? 300 : 20));
    }
    return text;
}

TEST(FormulaNumbers, TheFastWayWritesWhatTheExactWayWrites) {
    CorpusRandom random(20261217);
    std::vector<double> values = {
        0.5, 1.5, 2.5, 0.125, 0.05, 999999999999999.5, 99999.5, 1e15, 1e15 - 1, 123456789012345.0,
        1.7976931348623157e308, 4.9e-324, 2.2250738585072014e-308, 1e300, 0.1 + 0.2, 1.0 / 3, 2.0 / 3,
        // Binary fractions written out as they are, up to the digits asked for.
        0.25, 0.0625, 12345.0625, 999999999999.75, 99999999999999.5, 0.0001220703125, 0.00006103515625,
        1.0 / 1024, 3.0 / 65536, 0.1 * 4, 123.375};
    for (int i = 0; i < 400; ++i) {
        values.push_back(static_cast<double>(random.Next(4000000)) / (1u << random.Next(24)) *
                         (i % 5 == 0 ? -1 : 1));
    }
    for (int i = 0; i < 1500; ++i) {
        double a = 0;
        double b = 0;
        ASSERT_TRUE(ParseNumber(CorpusNumber(random), a));
        ASSERT_TRUE(ParseNumber(CorpusNumber(random), b));
        values.insert(values.end(), {a, a * b, a + b, a - b, a / (b == 0 ? 3 : b), std::sqrt(std::fabs(a)),
                                     a - a * (1 + 1e-12), std::nextafter(a, 0.0), std::nextafter(a, 1e300)});
    }
    int compared = 0;
    for (const double value : values) {
        // Each digit count from 2 to 17, as 1 and below name them (0 is 15, the cancellation's 1 - lost below).
        for (int digits = -13; digits <= 2; ++digits) {
            const int asked = digits == 2 ? 17 : digits;
            const std::string fast = FormatNumberAuto(value, asked);
            std::string exact;
            {
                const ExactNumberWriting slow;
                exact = FormatNumberAuto(value, asked);
            }
            ASSERT_EQ(fast, exact) << std::hexfloat << value << " digits " << asked;
            // The value the text reads back as, found without the text.
            double back = 0;
            const bool readable = ParseNumber(exact, back);
            double written = 0;
            ASSERT_EQ(WrittenNumberValue(value, asked, written), readable) << std::hexfloat << value;
            if (readable) {
                ASSERT_EQ(std::memcmp(&written, &back, sizeof back), 0)
                    << std::hexfloat << value << " digits " << asked << " " << exact;
            }
            ++compared;
        }
    }
    EXPECT_GT(compared, 200000);

    // Whole expressions: numbers, the five operators, brackets and function calls, with every decimals
    // suffix the table formulas pass on.
    const char* const operators[] = {"+", "-", "*", "/", "^", "*-", "+-"};
    const char* const calls[] = {"SQRT(", "ROUND(", "INT(", "FABS(", "LOG10(", "SIN("};
    for (int i = 0; i < 2000; ++i) {
        std::string expression;
        const std::uint32_t terms = 1 + random.Next(6);
        int open = 0;
        for (std::uint32_t t = 0; t < terms; ++t) {
            if (t > 0) {
                expression += operators[random.Next(t + 1 < terms ? 4 : 7) % 7];
            }
            if (random.Next(6) == 0) {
                const char* call = calls[random.Next(6)];
                expression += call;
                expression += CorpusNumber(random);
                if (std::string_view(call) == "ROUND(") {
                    expression += "," + std::to_string(random.Next(6));
                }
                expression += ")";
            } else if (random.Next(4) == 0) {
                expression += "(";
                ++open;
                expression += CorpusNumber(random);
            } else {
                expression += "(" + CorpusNumber(random) + ")";
            }
        }
        expression.append(static_cast<std::size_t>(open), ')');
        for (const int decimals : {-1, 0, 1, 2, 3, 5, 8, 14, 15}) {
            const std::string fast = Evaluate(expression, decimals);
            std::string exact;
            {
                const ExactNumberWriting slow;
                exact = Evaluate(expression, decimals);
            }
            ASSERT_EQ(fast, exact) << expression << " decimals " << decimals;
        }
        const std::string cellFast = FormatNumberAuto(EvaluateExpression(expression), 15);
        const ExactNumberWriting slow;
        ASSERT_EQ(cellFast, FormatNumberAuto(EvaluateExpression(expression), 15)) << expression;
    }

    // Two bracketed values and an operator, or a bracketed value and a constant on either side, as a table
    // formula's row writes its references (values with 15 digits, also in exponent form) and the constants
    // typed into it (without a sign, some too long or no number at all), both ways.
    const char* const constants[] = {"1.13",  "2",  "0.5", "100", "3.", ".5", "1234567890123456",
                                     "1.2.3", "1E2"};
    for (int i = 0; i < 9000; ++i) {
        double a = 0;
        double b = 0;
        ASSERT_TRUE(ParseNumber(CorpusNumber(random), a));
        ASSERT_TRUE(ParseNumber(CorpusNumber(random), b));
        const std::string left = "(" + FormatNumberAuto(a, 15) + ")";
        std::string right = "(" + FormatNumberAuto(random.Next(4) == 0 ? a : b, 15) + ")";
        if (random.Next(3) == 0) {
            right = random.Next(2) == 0
                        ? constants[random.Next(std::size(constants))]
                        : FormatNumberAuto(std::fabs(b), static_cast<int>(random.Next(15)) - 13);
        }
        const char op = "^/*-+"[random.Next(5)];
        const std::string expression = random.Next(2) == 0 ? left + op + right : right + op + left;
        const int decimals = static_cast<int>(random.Next(17)) - 1;
        std::string fast = expression;
        std::string exact = expression;
        double fastValue = 0;
        double exactValue = 0;
        const bool fastOk = EvaluateArithmetic(fast, fastValue);
        bool exactOk = false;
        {
            const ExactNumberWriting slow;
            exactOk = EvaluateArithmetic(exact, exactValue);
        }
        ASSERT_EQ(fastOk, exactOk) << expression;
        ASSERT_EQ(fast, exact) << expression;
        if (fastOk) {
            ASSERT_EQ(std::memcmp(&fastValue, &exactValue, sizeof fastValue), 0) << expression;
        }
        std::string exactResult;
        {
            const ExactNumberWriting slow;
            exactResult = Evaluate(expression, decimals);
        }
        ASSERT_EQ(Evaluate(expression, decimals), exactResult) << expression << " decimals " << decimals;
    }

    // Cell texts valued both ways, bit for bit: numbers with blanks, signs, thousands commas, "$", leading
    // zeros, lone points, long digit runs, and text that is no number.
    const char* const wrappers[][2] = {{"", ""}, {"  ", "  "}, {"$", ""}, {"-", ""}, {"--", ""}, {"0", ""},
                                       {"", "."},  {".", ""},   {"", "x"}, {"1,", ""}, {"", ",5"}, {"+", ""}};
    // And cells with nothing to value: empty, blanks and fillers only, a Chinese character first, "$" or a
    // comma alone.
    for (const std::string cell : {"", "   ", "\x7F\x7F",
                                   "\xD6\xD0"
                                   "12",
                                   " \xD6\xD0", "$", ",", "$ ,"}) {
        const double fast = EvaluateExpression(cell);
        const ExactNumberWriting slow;
        const double exact = EvaluateExpression(cell);
        ASSERT_EQ(std::memcmp(&fast, &exact, sizeof fast), 0) << testing::PrintToString(cell);
    }
    for (int i = 0; i < 10000; ++i) {
        const auto& wrap = wrappers[random.Next(std::size(wrappers))];
        std::string cell = std::string(wrap[0]) + CorpusNumber(random) + wrap[1];
        if (random.Next(8) == 0) {
            cell.insert(random.Next(static_cast<std::uint32_t>(cell.size()) + 1), random.Next(2) == 0 ? "," : ".");
        }
        const double fast = EvaluateExpression(cell);
        double exact = 0;
        {
            const ExactNumberWriting slow;
            exact = EvaluateExpression(cell);
        }
        ASSERT_EQ(std::memcmp(&fast, &exact, sizeof fast), 0) << cell << " " << fast << " " << exact;
    }
}

// The digits a sum or difference loses, against the decimal exponents the logarithm gives: at and next to
// the powers of ten, far below and above them, and for generated operands.
TEST(FormulaNumbers, CancellationDigitsFollowTheLogarithm) {
    auto rule = [](double left, double right, double result) {
        const double larger = std::max(std::fabs(left), std::fabs(right));
        const double magnitude = std::fabs(result);
        int lost = 15;
        if (magnitude > 0) {
            lost = std::clamp(static_cast<int>(std::floor(std::log10(larger)) - std::floor(std::log10(magnitude))),
                              0, 15);
        }
        return lost > 0 ? 1 - lost : 0;
    };
    std::vector<double> magnitudes = {0.0, 5e-324, 1e-300, 1e-16, 1e300, 1.7976931348623157e308};
    for (int k = -18; k <= 24; ++k) {
        const double power = std::pow(10.0, k);
        double below = power;
        double above = power;
        for (int step = 0; step < 40; ++step) {
            below = std::nextafter(below, 0.0);
            above = std::nextafter(above, 1e308);
            magnitudes.insert(magnitudes.end(), {below, above});
        }
        magnitudes.insert(magnitudes.end(), {power, power * (1 + 1e-12), power * (1 - 1e-12), 3 * power});
    }
    CorpusRandom random(1013);
    for (int i = 0; i < 4000; ++i) {
        double a = 0;
        ASSERT_TRUE(ParseNumber(CorpusNumber(random), a));
        magnitudes.push_back(std::fabs(a));
    }
    for (std::size_t i = 0; i < magnitudes.size(); ++i) {
        const double larger = magnitudes[i];
        for (const double smaller : {magnitudes[(i * 7919) % magnitudes.size()], magnitudes[(i + 1) % magnitudes.size()]}) {
            for (const double sign : {1.0, -1.0}) {
                const double result = larger + sign * smaller;
                if (!std::isfinite(result)) {
                    continue;  // a sum too large is refused before its digits are looked at
                }
                ASSERT_EQ(CancellationDigits(larger, sign * smaller, result), rule(larger, sign * smaller, result))
                    << std::hexfloat << larger << " " << smaller;
            }
        }
    }
}

// A result said to read back as itself does: its text, with trailing zeros dropped too, evaluates to the
// value bit for bit (a zero to 0). The values are those a table's cells hold and its formulas give:
// whole numbers, binary fractions, products of decimals, sums that cancel, values next to the limits.
TEST(FormulaNumbers, ResultsSaidToReadBackAsThemselvesDo) {
    const struct {
        double value;
        int decimals;
        bool itself;
    } cases[] = {
        {0.0, -1, true},           {-0.0, 2, true},           {99999999999999.0, -1, true},
        {1e14, -1, false},         {-12345.25, -1, true},     {0.0001220703125, -1, true},
        {0.00006103515625, -1, false}, {0.1 + 0.2, -1, false}, {1.13, 2, true},
        {1.135, 2, false},         {2.675, 2, false},         {-7.5, 0, false},
        {-7.0, 0, true},           {9999999999999.9, 1, true}, {99999999999999.9, 1, false},
        {51368649108534.5, 1, false}, {0.5, 13, true},        {1e14, 2, false},
        {0.1, 15, false},          {5.0, 20, false},          {std::numeric_limits<double>::infinity(), 2, false},
        {std::nan(""), -1, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormulaResultReadsBackAsItself(c.value, c.decimals), c.itself) << c.value << " " << c.decimals;
    }
    CorpusRandom random(20261218);
    std::vector<double> values;
    for (int i = 0; i < 3000; ++i) {
        values.push_back(static_cast<double>(random.Next(4000000)) / (1u << random.Next(24)) *
                         (i % 5 == 0 ? -1 : 1));
        double a = 0;
        double b = 0;
        ASSERT_TRUE(ParseNumber(CorpusNumber(random), a));
        ASSERT_TRUE(ParseNumber(CorpusNumber(random), b));
        values.insert(values.end(), {a, a * b, a * 1.13, a + b, a - b, std::round(a * 100) / 100,
                                     std::nextafter(a, 0.0)});
    }
    int itself = 0;
    for (const double value : values) {
        for (const int decimals : {-1, 0, 1, 2, 3, 7, 15}) {
            if (!FormulaResultReadsBackAsItself(value, decimals)) {
                continue;
            }
            ++itself;
            const double expected = value == 0 ? 0.0 : value;
            const std::string text = FormulaResultText(value, decimals);
            std::string trimmed = text;
            if (trimmed.find('.') != std::string::npos) {
                trimmed.erase(trimmed.find_last_not_of('0') + 1);
                if (trimmed.back() == '.') {
                    trimmed.pop_back();
                }
            }
            for (const std::string& written : {text, trimmed}) {
                const double read = EvaluateExpression(written);
                ASSERT_EQ(std::memcmp(&read, &expected, sizeof read), 0)
                    << std::hexfloat << value << " decimals " << decimals << " " << written;
            }
        }
    }
    EXPECT_GT(itself, 20000);
}

// Short decimals are read without the general conversion: they must read as it reads them.
TEST(FormulaNumbers, ShortDecimalsReadAsTheConversionReadsThem) {
    CorpusRandom random(74);
    for (int i = 0; i < 40000; ++i) {
        std::string text = CorpusNumber(random);
        if (random.Next(10) == 0 && text.front() != '-') {
            text.insert(0, "+");
        } else if (random.Next(10) == 0) {
            text = random.Next(2) == 0 ? "." + text.substr(text.front() == '-' ? 1 : 0) : text + ".";
        }
        double read = 0;
        const bool ok = ParseNumber(text, read);
        std::string plain = text.front() == '+' ? text.substr(1) : text;
        double expected = 0;
        const auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), expected);
        const bool expectedOk =
            error == std::errc() && end == plain.data() + plain.size() && std::isfinite(expected);
        ASSERT_EQ(ok, expectedOk) << text;
        if (ok) {
            ASSERT_EQ(std::memcmp(&read, &expected, sizeof read), 0) << text;
        }
    }
    for (const char* text : {"-0", "0.", ".0", "000000000000001", "999999999999999", "0.000000000000001",
                             "99999999999999.9", "1234567890123456", "-.5", "5.5.", "--1", "1-", ""}) {
        double read = 0;
        double expected = 0;
        const std::string_view view(text);
        const bool ok = ParseNumber(view, read);
        const auto [end, error] = std::from_chars(view.data(), view.data() + view.size(), expected);
        ASSERT_EQ(ok, error == std::errc() && end == view.data() + view.size()) << text;
        if (ok) {
            ASSERT_EQ(std::memcmp(&read, &expected, sizeof read), 0) << text;
        }
    }
}

// The program of an expression whose "#" are slots, and the text the step-by-step reduction is given for
// the slot values: each slot written as "(" value ")" with 15 digits.
struct ProgramCase {
    FormulaProgram program;
    std::vector<std::string> texts;  // the text around the slots
};

ProgramCase MakeProgram(std::string_view shape) {
    ProgramCase made;
    std::size_t from = 0;
    for (std::size_t at = shape.find('#');; at = shape.find('#', from)) {
        const std::string_view text = shape.substr(from, std::min(at, shape.size()) - from);
        made.texts.emplace_back(text);
        made.program.AddText(text);
        if (at == std::string_view::npos) {
            break;
        }
        made.program.AddSlot();
        from = at + 1;
    }
    return made;
}

std::string WrittenExpression(const ProgramCase& made, const std::vector<double>& slots) {
    std::string text = made.texts[0];
    for (std::size_t i = 0; i < slots.size(); ++i) {
        text += "(" + FormatNumberAuto(slots[i], 15) + ")" + made.texts[i + 1];
    }
    return text;
}

// The reduction on numbers against the exact step-by-step reduction of the written text, bit for bit, for a
// table of formula shapes (references, constants, the five operators, signs, brackets) over generated
// values: whole numbers, quarters, decimals of every length, negatives, zeros, tiny and huge magnitudes, and
// values that cancel. Where the numbers leave its range the program says so and the text decides; the
// common shapes must take the short way nearly always, and a shape it does not take must say so.
TEST(FormulaProgram, ReducesAsTheWrittenTextReduces) {
    const char* const shapes[] = {
        "#*#",           "#+#",     "#-#",         "#/#",       "#^#",         "#*1.13",
        "1.13*#",        "#-#-#",   "#+#-#",       "#+#-#-#",   "#-#+#-#",     "#*#/#",
        "#/#*#",         "#-#*#+#", "(#+#)*1.13",  "#-(#-#)",   "((#))",       "#",
        "2*#+0.5/#",     "-#+#",    "#*-#",        "#*-(#+#)",  "#^2-#",       "-#^2",
        "#/(#-#)",       "100-#/4", "(#*#)/(#+#)", "#+#+#+#+#", "#-#/#*#^#+#", "(#-#)*(#-#)-(#+#)",
        "#*0.05+#*0.95", "#--#",    "#+-#",        "0.1+0.2-#"};
    CorpusRandom random(7474);
    auto value = [&]() -> double {
        switch (random.Next(8)) {
            case 0:
                return static_cast<double>(random.Next(100000)) * (random.Next(4) == 0 ? -1 : 1);
            case 1:
                return static_cast<double>(random.Next(400)) / 4 * (random.Next(4) == 0 ? -1 : 1);
            case 2:
                return 0.0;
            case 3: {
                double tiny = 0;
                ParseNumber(std::to_string(1 + random.Next(999)) + "E-" + std::to_string(1 + random.Next(12)),
                            tiny);
                return tiny;
            }
            case 4: {
                double huge = 0;
                ParseNumber(
                    std::to_string(1 + random.Next(999)) + "E+" + std::to_string(10 + random.Next(300)),
                    huge);
                return random.Next(2) == 0 ? huge : -huge;
            }
            default: {
                double number = 0;
                ParseNumber(CorpusNumber(random), number);
                return number;
            }
        }
    };
    int shortWay = 0;
    int runs = 0;
    for (const char* shape : shapes) {
        ProgramCase made = MakeProgram(shape);
        ASSERT_TRUE(made.program.Usable()) << shape;
        const std::size_t slotCount = made.texts.size() - 1;
        for (int i = 0; i < 300; ++i) {
            std::vector<double> slots(slotCount);
            for (double& slot : slots) {
                slot = value();
            }
            if (slotCount >= 2 && random.Next(5) == 0) {
                // Values that cancel, or nearly.
                slots[1] = random.Next(2) == 0 ? slots[0] : slots[0] * (1 + 1e-12);
            }
            std::string text = WrittenExpression(made, slots);
            double exact = 0;
            bool exactOk = false;
            {
                const ExactNumberWriting slow;
                exactOk = EvaluateArithmetic(text, exact);
            }
            double fast = 0;
            ++runs;
            if (!made.program.Run(slots, fast)) {
                continue;
            }
            ++shortWay;
            ASSERT_TRUE(exactOk) << WrittenExpression(made, slots);
            ASSERT_EQ(std::memcmp(&fast, &exact, sizeof fast), 0)
                << WrittenExpression(made, slots) << ": " << std::hexfloat << fast << " " << exact;
            // Slots marked as their own 15-digit forms, where they are, give the same value.
            std::vector<unsigned char> own(slotCount);
            for (std::size_t k = 0; k < slotCount; ++k) {
                double written = 0;
                own[k] = WrittenNumberValue(slots[k], 15, written) &&
                                 std::memcmp(&written, &slots[k], sizeof written) == 0
                             ? 1
                             : 0;
            }
            double marked = 0;
            ASSERT_TRUE(made.program.Run(slots, marked, own)) << WrittenExpression(made, slots);
            ASSERT_EQ(std::memcmp(&marked, &exact, sizeof marked), 0) << WrittenExpression(made, slots);
            const int decimals = std::array{-1, 0, 2, 5, 15}[random.Next(5)];
            std::string written = WrittenExpression(made, slots);
            {
                const ExactNumberWriting slow;
                ASSERT_TRUE(EvaluateFunctions(written, decimals));
            }
            ASSERT_EQ("=" + FormulaResultText(fast, decimals), written)
                << WrittenExpression(made, slots) << " decimals " << decimals;
        }
    }
    EXPECT_GT(shortWay, runs * 3 / 4);

    // Texts the program does not take: function calls, exponents, blanks, commas, points without digits.
    for (const char* shape :
         {"{60,#}", "#E2", "# + #", "#,2", "#*.5", "#*5.", "#*1.2.3", "#(#)", "2(#)", "(#", "#)"}) {
        ProgramCase made = MakeProgram(shape);
        const std::vector<double> slots(made.texts.size() - 1, 2.0);
        double result = 0;
        EXPECT_FALSE(made.program.Usable() && made.program.Run(slots, result)) << shape;
    }
    // What the reduction fails on (a division by zero, an overflow) fails the short way too, and the text
    // decides.
    for (const auto& [shape, slots] : {std::pair<const char*, std::vector<double>>{"#/#", {1.0, 0.0}},
                                       {"#^#", {1e300, 1e300}},
                                       {"#*#", {1e300, 1e300}},
                                       {"#-#", {-1e308, 1e308}}}) {
        ProgramCase made = MakeProgram(shape);
        double result = 0;
        EXPECT_FALSE(made.program.Run(slots, result)) << shape;
        std::string text = WrittenExpression(made, slots);
        EXPECT_FALSE(EvaluateArithmetic(text, result)) << shape;
    }
}

}  // namespace
