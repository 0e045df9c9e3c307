#pragma once
// Moving a dialog out of the way of a band of the screen (the find dialog uncovers the text it found).

// A vertical extent on the screen in pixels: bottom lies outside it.
struct ScreenSpan {
    int top = 0;
    int bottom = 0;
};

// The new top of a window that must not cover the band from bandTop to bandTop + bandHeight. A window that
// does not overlap the band stays (its own top is returned). Otherwise it keeps its height and moves to the
// top of the work area (its top at workArea.top + 1) when the band starts more than its height + 1 below the
// work area's top, else to the bottom of the work area (its bottom at workArea.bottom - 1).
int MoveWindowClear(ScreenSpan window, ScreenSpan workArea, int bandTop, int bandHeight);
