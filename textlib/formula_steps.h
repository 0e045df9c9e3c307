#pragma once

// The pieces of the formula arithmetic and number writing that the reduction of the text, the reduction on
// numbers (formula_program.h) and the number writer share, so that all apply an operator and round its
// result alike.

#include <cstdint>

// Applies one of the operators "^", "/", "*", "-" and "+"; false when the result is not a finite number.
bool ComputeFormulaOperator(char op, double left, double right, double& result);

// The digit count (as FormatNumberAuto takes it) a difference or sum is written with: one significant digit
// fewer for every decimal place by which the result's leading digit stands below the larger operand's, but
// the first, so that the noise digits that cancellation leaves do not show.
int CancellationDigits(double left, double right, double result);

// The count of fraction digits of the magnitude's exact decimal expansion when the magnitude (finite, below
// 1e15) is a binary fraction, not a whole number, whose expansion has at most `digits` significant digits:
// such a number is written exactly, with that many fraction digits (the last one not 0). 0 otherwise.
int ShortBinaryFractionDigits(double magnitude, int digits);
