/*
 * Turns the drags of the table tools into whole rows, columns and rule steps; nothing here keeps
 * state, and a cell, advance or unit below 1 counts as 1, which rules out division by zero.
 */
#include "views/table_tool_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "textlib/units.h"

namespace {

constexpr int kNewTableColumnWidth = 4;
constexpr int kNewTableCellsPerColumn = 5;
constexpr int kNewTableMaxColumns = 30;

}  // namespace

NewTableShape ComputeNewTable(int dx, int dy, int cell, int rowAdvance, TableToolModifier modifier) {
    NewTableShape shape;
    shape.rows2 = RoundHalfUp(static_cast<double>(dy) / std::max(rowAdvance, 1));
    shape.cells = RoundHalfUp(static_cast<double>(dx) / std::max(cell, 1));
    if (shape.rows2 <= 0 || shape.cells <= 0) {
        return shape;
    }
    shape.rows = std::max(RoundHalfUp(shape.rows2 / 2.0), 1);
    if (modifier == TableToolModifier::Shift) {
        shape.widths.push_back(std::max(shape.cells - 1, 1));
    } else {
        const int columns = std::clamp(
            RoundHalfUp(static_cast<double>(shape.cells) / kNewTableCellsPerColumn), 1, kNewTableMaxColumns);
        // A dx of 300 with cell 20 gives 15 cells and so 3 columns; 7 cells give 1.4, rounded to 1
        // column.
        shape.widths.assign(static_cast<std::size_t>(columns), kNewTableColumnWidth);
    }
    return shape;
}

int NewTableStartColumn(int startX, int halfCell) {
    const int column = startX / std::max(halfCell, 1);
    // Column 7 becomes 8, while 6 stays.
    return column % 2 != 0 ? column + 1 : column;
}

Point ConstrainRuleDrag(Point start, Point current) {
    if (std::abs(current.x - start.x) < std::abs(current.y - start.y)) {
        current.x = start.x;
    } else {
        current.y = start.y;
    }
    return current;
}

int RoundRuleSteps(int offset, int unit) {
    const double steps = static_cast<double>(offset) / std::max(unit, 1);
    // Negative steps are rounded by magnitude: -1.5 gives -2, where a plain floor(steps + 0.5)
    // would give -1.
    return static_cast<int>(steps < 0 ? -std::floor(-steps + 0.5) : std::floor(steps + 0.5));
}
