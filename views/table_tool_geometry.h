#pragma once
// The arithmetic of the page window's table tools and rule drags, apart from the window so that it can be
// checked by itself. Lengths are 1/600 inch unless said otherwise.

#include <climits>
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
// What the feedback of a table tool's drag shows: the tool (1 new table, 2 thin, 3 thick, 4 erase), the
// start and current points in the page body (0.1 mm), the drag in 1/600 inch and, for a new table, the cell
// width, the row advance and the modifier.
struct TableFeedback {
    int tool = 0;
    Point start;
    Point current;
    Size drag600;
    int cell = 1;
    int rowAdvance = 1;
    TableToolModifier modifier = TableToolModifier::None;
};

// The lines a rule drag shows, in the window's text-mode units: INT_MAX takes the client area's edge; cross
// is the cross point a cross drag moves.
struct RuleFeedback {
    int x1 = INT_MAX;
    int x2 = INT_MAX;
    int y1 = INT_MAX;
    int y2 = INT_MAX;
    Point cross;
};

// The display column a new table starts at: the start x in half cells, raised to even.
int NewTableStartColumn(int startX, int halfCell);
// With Shift a rule drawn with the tools runs horizontally or vertically from the start, whichever way the
// drag went further.
Point ConstrainRuleDrag(Point start, Point current);
// Steps of a rule drag: the offset divided by the unit, halves rounded away from zero.
int RoundRuleSteps(int offset, int unit);
