#pragma once
// What a box-drawing character under the mouse offers to drag, by the arms it has.

#include <string_view>

inline constexpr int GRIDHIT_NONE = 0;
inline constexpr int GRIDHIT_HRULE = 1;        // left and right (not all four)
inline constexpr int GRIDHIT_VRULE = 2;        // up and down (not all four, not left and right)
inline constexpr int GRIDHIT_CROSS = 3;        // all four
inline constexpr int GRIDHIT_TOPLEFT = 4;      // right and down
inline constexpr int GRIDHIT_TOPRIGHT = 5;     // left and down
inline constexpr int GRIDHIT_BOTTOMRIGHT = 6;  // left and up
inline constexpr int GRIDHIT_BOTTOMLEFT = 7;   // right and up
// The character is double-byte but no box-drawing character, or a single byte.
inline constexpr int kGridHitOtherDoubleByte = 8;
inline constexpr int kGridHitSingleByte = 9;

// The kind of an arm byte (right bits 0-1, up 2-3, left 4-5, down 6-7), the cases tried in the order cross,
// horizontal, vertical, top-left, bottom-right, top-right, bottom-left.
int GridHitKindOfArms(unsigned arms);
// The kind of the character at the byte column of a line's text; GRIDHIT_NONE past the text.
int GridHitKindOfChar(std::string_view text, int column);
