#pragma once
// The text window's display settings that a document frame keeps for its text panes: taken from the saved
// view settings when the frame is made, read and changed by the text windows.

#include <cstdint>

class ViewSettings;

struct TextWindowSettings {
    int minPaneHeight = 100;
    int minPaneWidth = 200;
    int showScrollBars = 1;
    int showStatusColumn = 1;
    int showRulers = 1;
    int showGrid = 0;
    // Asks the text window for a repaint of its panes at its next activation; cleared by its paint.
    int redrawPending = 0;
    std::int8_t colorScheme = 7;  // 1-9 or 15
    std::uint16_t font = 0x0310;  // high byte the font kind, low byte the size

    // The settings of a new frame: the four toggles, the scheme (any value but 1-9 and 15 becomes 7) and
    // the font from the saved view settings; the pane minimums and the flag as at construction.
    static TextWindowSettings FromViewSettings(const ViewSettings& view);
};
