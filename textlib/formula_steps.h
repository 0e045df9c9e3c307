#pragma once

// The pieces of one reduction step of the formula arithmetic that the reduction of the text and the
// reduction on numbers (formula_program.h) share, so that both apply an operator and round its result alike.

// Applies one of the operators "^", "/", "*", "-" and "+"; false when the result is not a finite number.
bool ComputeFormulaOperator(char op, double left, double right, double& result);

// The digit count (as FormatNumberAuto takes it) a difference or sum is written with: one significant digit
// fewer for every decimal place by which the result's leading digit stands below the larger operand's, but
// the first, so that the noise digits that cancellation leaves do not show.
int CancellationDigits(double left, double right, double result);
