#include "printing/numbered_grid.h"

#include <string>

void AddNumberedGrid(DialogDesc& desc, int first, int count, int columns, Point origin, Size button, Size pitch) {
    for (int i = 0; i < count; ++i) {
        const int row = i / columns;
        const int column = i % columns;
        const std::string caption = "^" + std::to_string(row + 1) + std::to_string(column + 1);
        desc.controls.push_back(MakeControl(ControlKind::OwnerButton, first + i, caption,
                                            origin.x + column * pitch.cx, origin.y + row * pitch.cy, button.cx,
                                            button.cy, kStyleTabStop));
    }
}
