#pragma once
// The grid of the swatch pickers (colours, greys, rule styles): buttons numbered from one id on, in rows,
// whose captions are their grid tags alone, so that the arrow keys walk them and their faces show no text.

#include "platform/api/dialog_desc.h"

// Adds `count` owner-drawn tab-stop buttons with the ids first, first + 1, ... in rows of `columns`: button i
// is tagged "^" (i / columns + 1) (i % columns + 1) and placed at origin + (column x pitch.cx, row x
// pitch.cy) with the button's size, in dialog units.
void AddNumberedGrid(DialogDesc& desc, int first, int count, int columns, Point origin, Size button, Size pitch);
