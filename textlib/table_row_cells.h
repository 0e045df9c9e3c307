#pragma once
// Table rows read cell by cell: the n-th cell of a row, and the cell-by-cell addition of one row into another
// that classified statistics use.
//
// A cell is what GetCellAt finds: the inside between a box-drawing character without a right arm and one
// without a left arm, counted only when it is wider than one display column. Rule lines have no such cells.
// Columns are 1-based display columns with codes hidden; offsets are byte offsets into the line's text.

#include <string>
#include <string_view>

// Display width of the n-th (1-based) cell of the line, with the column where it starts and the byte offset
// and length of its inside; 0 (outputs unchanged) when the line has fewer cells.
int GetCellText(std::string_view line, int n, int& column, int& start, int& length);

// Adds the numbers of the source row into the target row, cell by cell, in place. The target cell that
// starts at keyColumn stays as it is. A numeric target cell (its text, codes removed, neither begins with "*"
// nor is a date nor holds a double-byte character other than the full-width blank) gets the sum of both
// cells, written with `decimals` decimals (or up to 14 significant digits when decimals is negative or that
// is wider than the cell), right-aligned, or "*" across the cell when even that does not fit. With keyColumn
// above 0 every other target cell is filled with the dash 0xA1 0xAA (a blank for an odd last column).
// Behind the target's last box-drawing character, "第N列曾有不匹配" is written when cell N had no numeric
// counterpart (or the source had no cell N); otherwise, with keyColumn above 0 and a single byte there, the
// row count written there (nothing or 0 counting as 1) is increased by one.
// Cells never grow, so only that closing text can lengthen the line: when it would take the line past
// kMaxLineText bytes it is not written, the line keeps its old ending and the result is false.
bool CombineTableLines(std::string& target, std::string_view source, int keyColumn, int decimals);
