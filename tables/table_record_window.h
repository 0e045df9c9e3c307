#pragma once
// What the record command asks of the windows that show the document: a page window redraws the record's
// highlight and places its caret, a text window repaints its panes. The windows implement this in views/;
// tests record the calls.

#include <vector>

class TableRecordWindow {
public:
    virtual ~TableRecordWindow() = default;
    virtual bool IsPageWindow() const = 0;
    // Whether the window has a non-empty client area.
    virtual bool HasClientArea() const = 0;

    // Page window: removes the drag rectangle, clears the block (and repaints at once), redraws the block's
    // highlight, places the caret, and refreshes the changed lines following the caret.
    virtual void EraseDragRect() = 0;
    virtual void ClearBlock() = 0;
    virtual void RedrawBlockLines() = 0;
    virtual void PlaceCaret(int line, int column) = 0;
    virtual void RefreshLinesAndFollow(int line, int column) = 0;

    // Text window: repaints its panes, and scrolls by a number of lines.
    virtual void RepaintPanes() = 0;
    virtual void ScrollBy(int lines) = 0;
};

// The windows of a document in the order they were added to it.
using TableRecordWindows = std::vector<TableRecordWindow*>;
