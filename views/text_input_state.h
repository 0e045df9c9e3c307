#pragma once
// The process-wide input state of the text windows: one mouse drag at a time (it belongs to the window under
// capture), the Def-blk marking with its anchor, and the lines remembered by Lt-Up and Lt-Dn.

#include "platform/api/geometry.h"

class Window;

// Drag states: none, pressed in the text, dragging a block; ruler drags of the left and the right bound.
inline constexpr int kDragNone = 0;
inline constexpr int kDragPressed = 1;
inline constexpr int kDragMoving = 3;
inline constexpr int kRulerDragLeft = 4;
inline constexpr int kRulerDragRight = 5;

struct TextInputState {
    int dragState = kDragNone;
    int rulerDrag = kDragNone;
    Point pressPoint;  // screen
    Rect textArea;     // screen, at the press
    unsigned pressKeys = 0;
    Window* captureWindow = nullptr;
    bool altAtPress = false;
    // The last pointer position of the drag (client), which the drag timer moves to again.
    Point lastPoint;
    // The mouse anchor: a line and a display column, -1 when none.
    int anchorLine = -1;
    int anchorColumn = -1;
    // The anchor of Shift selection and Def-blk: a line and a byte column.
    int markLine = -1;
    int markColumn = -1;
    // Def-blk: 0 none, 1 a line marked, 2 stretched.
    int markingState = 0;
    // The caret lines a first press of Lt-Up and Lt-Dn remembered, -1 when none.
    int upLine = -1;
    int downLine = -1;
};

TextInputState& theTextInput();
