#pragma once
// The codes the print-code pickers store: the shape-and-size code of the size dialog and the colour code or
// text of the colour builder, as pure functions of the choice.

#include <array>
#include <cstdint>
#include <string>

#include "document/print_code_result.h"
#include "platform/api/geometry.h"

// A catalogue-order code character as the two bytes a line holds (text order).
std::string CodeInTextOrder(std::array<std::uint8_t, 2> code);

// The character shapes of the size dialog: 0 standard, 1 tall, 2 flat, 3 lengthened, 4 widened.
inline constexpr int kPrintShapeCount = 5;
// The sizes: 0-15 the numbered sizes in the order 0号, 小0号, 1号, 小1号 ... 小7号; 16-31 the millimetre
// sizes 14, 16, 18, 20, 23, 26, 30, 35, 40, 46, 53, 62, 71, 80, 90, 100 mm.
inline constexpr int kPrintSizeCount = 32;
inline constexpr int kFirstMillimetreSize = 16;

// The catalogue-order code character of a size in a shape; {0, 0} outside the ranges.
std::array<std::uint8_t, 2> PrintSizeCode(int shape, int size);

// The colour kinds of the colour builder: 0 text colour, 1 background, 2 hollow outline, 3 table lines.
inline constexpr int kColorKindCount = 4;
// What the colour dialog reports: a colour row 0-30, -1 a colour by its components, -2 no colour.
inline constexpr int kColorByComponents = -1;
inline constexpr int kColorNone = -2;

// The result the colour builder stores for a choice of the colour dialog: the group's code character when a
// row holds the colour (the exact text for -1), else the caret text "^#" + prefix + "(r,g,b))". "No colour"
// takes the group's cancel row; the text colour group has none, so it stores the caret text "^#-fc()",
// which sets the text colour back to black.
PrintCodeResult ColorCommandResult(int kind, int index, ColorRef colour);
