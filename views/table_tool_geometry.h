#pragma once
// The arithmetic of the page window's table tools and rule drags, apart from the window so that it can be
// checked by itself. Lengths are 1/600 inch unless said otherwise.

#include <vector>

#include "platform/api/geometry.h"

// Modifier sampled at a table tool's press.
enum class TableToolModifier { None = 0, Shift = 1, Ctrl = 2 };

// The new table a drag of (dx, dy) from the start point gives: rows (0 when the drag builds nothing) and the
// column widths in full-width characters. rows2 and cells are the drag in half rows and in cells.
struct NewTableShape {
    int rows2 = 0;
    int cells = 0;
    int rows = 0;
    std::vector<int> widths;
};
NewTableShape ComputeNewTable(int dx, int dy, int cell, int rowAdvance, TableToolModifier modifier);
// The display column a new table starts at: the start x in half cells, raised to even.
int NewTableStartColumn(int startX, int halfCell);
// With Shift a rule drawn with the tools runs horizontally or vertically from the start, whichever way the
// drag went further.
Point ConstrainRuleDrag(Point start, Point current);
// Steps of a rule drag: the offset divided by the unit, halves rounded away from zero.
int RoundRuleSteps(int offset, int unit);
