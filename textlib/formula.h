#pragma once

// The formula evaluator of table lines.
//
// A formula is evaluated by rewriting its text until one number remains: function calls are first rewritten
// into braces holding the function's code ("SIN(30)" becomes "{20,30}"), the innermost calls are replaced by
// their values, then the arithmetic is reduced one operator at a time with every intermediate result written
// back as text (the table formulas reduce the common shapes on numbers instead, with the same results:
// formula_program.h). All numbers are doubles, written and read in the C locale. Every buffer is a growing
// std::string, so no formula, however long, can overrun it; a result that is not a finite number is an error.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// One row of the function table: the name with its opening parenthesis, the argument count and the internal
// code that the rewritten call carries.
struct FormulaFunction {
    std::string_view name;
    std::uint16_t argCount;
    std::uint16_t code;
};

// The 25 functions in their search order: a longer name stands before a shorter one that it ends with, so
// that "ASIN(" is rewritten before "SIN(" could match inside it.
extern const std::array<FormulaFunction, 25> theFormulaFunctions;

// The text a failed evaluation leaves behind.
inline constexpr std::string_view kFormulaErrorText = "=Error";
// The characters that may make up a formula (besides "="), and those of a row or column reference.
inline constexpr std::string_view kFormulaChars = "^:*+/-{}()0987654321.,DECL";
inline constexpr std::string_view kReferenceChars = "LC0987654321.()";

// Value of a cell or expression text: leading blanks skipped, code characters skipped, "$" dropped, commas
// dropped up to the first "(" (thousands separators) and kept after it; the first double-byte character
// that is no code character ends the text. Gives 0 for text that cannot be evaluated.
double EvaluateExpression(std::string_view text);

// Evaluates a prepared (upper-cased, rewritten) expression. On success returns true and sets the buffer to
// "=" and the value: up to 14 significant digits when decimals is below 0, else fixed point with decimals
// clamped to 0-15. On failure returns false and sets the buffer to "=Error".
bool EvaluateFunctions(std::string& buffer, int decimals);

// The text of an evaluated value as EvaluateFunctions writes it behind its "=".
std::string FormulaResultText(double value, int decimals);

// Whether FormulaResultText(value, decimals) is a decimal of at most 14 digits whose nearest double is the
// value itself, so that reading the text back gives the value (a zero reads as 0 without sign): a zero; for
// automatic digits a whole number or a binary fraction written with at most 14 digits, at least 1e-4; for
// fixed decimals (0-13) a value that is the nearest double to a whole number of units of the last decimal,
// below 1e14 units.
bool FormulaResultReadsBackAsItself(double value, int decimals);

// Rewrites every call of a table function that starts within the first `length` bytes of the buffer into
// the internal call form: the name's first character becomes "{", the code follows in decimal, the rest of
// the name up to its "(" is filled with "D", the "(" becomes "," and the matching ")" becomes "}". The text
// keeps its length. A name without a matching ")" is left alone.
void RewriteFunctions(std::string& buffer, std::size_t length);

// Reduces an expression without function calls (upper-cased in place, reduced step by step) to its value.
// Returns false for any syntax error, a byte of 0x80 or above, unbalanced parentheses or a result that is
// not a finite number.
bool EvaluateArithmetic(std::string& text, double& value);

// Position of the closing character that matches the opening one at `position`, stepping whole double-byte
// characters; std::string_view::npos when there is none.
std::size_t FindMatchingParen(std::string_view text, std::size_t position, char open, char close);

// True when, within the first `length` bytes, all parentheses and braces are balanced and nested properly.
bool CheckFormulaParens(std::string_view text, std::size_t length);

// First position whose character is not in the set (a NUL byte ends the walk).
std::size_t SkipCharSet(std::string_view text, std::string_view set);

enum class FormulaKind { None = -1, Plain = 0, Row = 1, Column = 2 };

// What LocateFormula found. Offsets are byte offsets into the line it was given.
struct FormulaLocation {
    std::size_t start = 0;             // the formula (for row and column formulas its reference letter)
    std::size_t length = 0;            // up to its end, the decimals suffix included
    std::size_t expressionOffset = 0;  // the expression behind the "="
    std::size_t expressionLength = 0;  // without the decimals suffix
    int decimals = -1;                 // -1 automatic, 0-15 fixed, 20-22 Chinese words
    bool thousands = false;            // a doubled comma before the decimals, or decimals 20-22
    int reference = 0;                 // the row (kind 1) or column (kind 2) assigned to
    int rangeFirst = 0;                // the written range, 0 when absent
    int rangeSecond = 0;
};

// Finds and checks a formula in a line, which is upper-cased and whose function calls are rewritten in
// place. With `end` above 0 the formula ends at that byte offset, as typed (trailing "=" and blanks before
// it are not part of it); with `end` 0 it is the formula at the line start, which must be a row or column
// assignment. Returns FormulaKind::None for anything that is not a formula.
FormulaKind LocateFormula(std::string& line, std::size_t end, FormulaLocation& location);

// Both number writers round a decimal tie away from zero (2.5 gives 3, 0.125 gives 0.13) and every other
// value to the nearest, judged on its exact binary value (2.675 is below 2.675 and gives 2.67).

// The value in general format with `digits` significant digits (1 or less means 15 plus it, at least 2):
// fixed point, or an exponent ("1E+20", "1.5E-05") when the exponent is below -4 or not below the digits;
// no trailing zeros in the fraction, no trailing point; a negative zero is written as 0.
std::string FormatNumberAuto(double value, int digits);

// While an object of this class lives, FormatNumberAuto on its thread finds every text the slow way, from the
// exact digits, EvaluateExpression evaluates every text and EvaluateArithmetic reduces every text step by
// step, with no short cut: the reference the tests compare the usual way with.
class ExactNumberWriting {
public:
    ExactNumberWriting() : m_previous(theActive) { theActive = true; }
    ~ExactNumberWriting() { theActive = m_previous; }
    // Asked for at every number written and read: read where it is asked for.
    static bool Active() { return theActive; }
    ExactNumberWriting(const ExactNumberWriting&) = delete;
    ExactNumberWriting& operator=(const ExactNumberWriting&) = delete;

private:
    static inline thread_local bool theActive = false;
    bool m_previous;
};

// The value with exactly `decimals` decimals (clamped to 0-15); a result that is only zeros has no sign.
std::string FormatNumberFixed(double value, int decimals);

// Inserts thousands separators into a number text of 4 or more bytes: before every third digit of the whole
// part counting back from the point, and after every third digit of the fraction counting from the point;
// never directly after a leading "-". An exponent is left alone.
void TrimFraction(std::string& text);
