/*
 * Finds a window's new top by comparing half-open spans: a window whose bottom is 100 stays beside
 * a band starting at 100.
 */
#include "textlib/window_placement.h"

int MoveWindowClear(ScreenSpan window, ScreenSpan workArea, int bandTop, int bandHeight) {
    const bool overlaps = window.top < bandTop + bandHeight && window.bottom > bandTop;
    if (!overlaps) {
        return window.top;
    }
    const int height = window.bottom - window.top;
    if (bandTop > workArea.top + height + 1) {
        return workArea.top + 1;
    }
    return workArea.bottom - 1 - height;
}
