/*
 * Turns a count of buttons into rows of `columns` by integer division and remainder, and appends
 * each one to the dialog description.
 */
#include "printing/numbered_grid.h"

#include <string>

#include "controls/button_grid_dlg.h"

void AddNumberedGrid(DialogDesc& desc, int first, int count, int columns, Point origin, Size button, Size pitch) {
    for (int i = 0; i < count; ++i) {
        // Columns must not be 0; with 5 columns, button 7 lands in row 1, column 2.
        const int row = i / columns;
        const int column = i % columns;
        const std::string caption = GridTagCaption(row + 1, column + 1);
        desc.controls.push_back(MakeControl(ControlKind::OwnerButton, first + i, caption,
                                            origin.x + column * pitch.cx, origin.y + row * pitch.cy, button.cx,
                                            button.cy, kStyleTabStop));
    }
}
