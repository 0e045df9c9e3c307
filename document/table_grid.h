#pragma once
// The grid the table commands work on: rule characters and cells stand on full-width cells of two display
// columns, so a rule's first column is even (0-based). These helpers map grid columns to byte positions and
// find rule characters, always walking a line's text by character from its start, since the second byte of
// a double-byte character can look like a blank, a bracket or a letter.
//
// A text is a line's text without its line-kind byte. Columns are 0-based display columns with codes hidden;
// positions are byte offsets.

#include <string_view>

// The horizontal rule pieces: thin and thick.
inline constexpr char kThinHorizontal[] = "\xA9\xA4";
inline constexpr char kThickHorizontal[] = "\xA9\xA5";

// The column raised to the next even column when it is odd.
inline int EvenColumn(int column) {
    return column + (column & 1);
}

// Byte position of an even column: where that column lies, taken one byte further when the position differs
// from the column by an odd number (a half-width pair or a code character stands before it). Past the end of
// the text every column is one byte.
int GridBytePos(std::string_view text, int column);

// Display width of one unit of a walk (codes hidden): 1 for a single byte, 0 for a code character, else 2.
int UnitColumns(std::string_view unit);

// Display column of the character at the position (the column of its first half).
int ColumnOfPos(std::string_view text, int pos);

// Offset of the first box-drawing character that starts at or after pos and passes the filter (0 every
// box-drawing character, +d those with an arm in direction d, -d those without one); -1 when there is none.
int FirstBoxCharFrom(std::string_view text, int pos, int filter = 0);

// Offset of the last box-drawing character that starts before pos and passes the filter; -1 when none.
int LastBoxCharBefore(std::string_view text, int pos, int filter = 0);

// Offset of the start of the character that holds the byte at pos (pos itself when it starts one, or lies
// at or beyond the end).
int CharStartOf(std::string_view text, int pos);

// Whether the two bytes at pos are a horizontal rule piece (thin or thick).
bool IsHorizontalPiece(std::string_view text, int pos);
