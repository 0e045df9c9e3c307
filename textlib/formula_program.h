#pragma once

// An expression of the table formulas read once and then reduced on numbers for each row or column, with
// the result the step-by-step reduction of its written text gives (EvaluateArithmetic): the same order of
// operators, the same rounding of every intermediate value as it is written back, the same signs.
//
// The expression is made of unsigned decimal constants, the operators "^", "/", "*", "-" and "+" (also as
// signs), brackets, and slots. A slot stands for a value that the text holds as "(" value ")", the value
// written with 15 significant digits, as a formula writes the value of a reference. Any other character
// (function calls, exponents, blanks, commas) leaves the program unusable, and the caller reduces the text.

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

class FormulaProgram {
public:
    // Appends expression text; a character the program does not take makes it unusable.
    void AddText(std::string_view text);
    // Appends a slot; slots are numbered from 0 in the order they are added.
    void AddSlot();
    // True while everything added could be taken and the brackets so far are balanced.
    bool Usable() const { return m_usable && m_depth >= 0; }

    // The value the reduction of the written text gives for these slot values (one per slot). False when
    // the reduction would fail or the numbers leave the range this reduction covers: the caller then reduces
    // the text itself, which decides. A slot whose ownDigits entry is not 0 holds a value that is its own
    // 15-digit form (WrittenNumberValue(value, 15) gives it back), taken as it is.
    bool Run(std::span<const double> slots, double& value, std::span<const unsigned char> ownDigits = {});

private:
    enum class Kind : unsigned char { Open, Close, Operator, Constant, Slot };
    struct Item {
        Kind kind;
        char op;
        double value;  // a constant's value, a slot's number
    };
    // A token of a segment being reduced: an operator or sign character, or a number, which is bracketed
    // ("[" value "]", signed) or plain (its magnitude; a sign stands before it as an operator token).
    struct Token {
        char op;  // 0 for a number
        bool bracketed;
        double value;
    };

    static bool IsOperand(const Item& item);
    bool RunOneOperator(std::span<const double> slots, std::span<const unsigned char> ownDigits,
                        double& value) const;
    // A slot's value as "(" value ")" with 15 digits reads.
    static bool SlotValue(std::span<const double> slots, std::span<const unsigned char> ownDigits,
                          std::size_t slot, double& written);
    bool Reduce(std::size_t begin, double& value);
    bool ApplyOperator(std::size_t begin, std::size_t op);

    std::vector<Item> m_items;
    int m_slots = 0;
    int m_depth = 0;
    bool m_usable = true;
    std::vector<Token> m_tokens;
    std::vector<Token> m_replacement;
};

// The value FormatNumberAuto(value, digits) reads back as (ParseNumber); false when that text is no finite
// number. Found without writing the text when the value lies in the range where that is exact.
bool WrittenNumberValue(double value, int digits, double& written);
