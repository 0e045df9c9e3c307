// Mouse cursor shapes the windows ask for, and the wait cursor that long operations show over the whole
// program. Wait cursors nest: the cursor comes back once every BeginWait has been ended.
#pragma once

enum class CursorShape {
    kArrow,
    kIBeam,
    kWait,
    kCross,
    kSizeWestEast,
    kSizeNorthSouth,
    kSizeNorthWestSouthEast,
    kSizeNorthEastSouthWest,
    kSizeAll,  // the move cursor
    kHand,
    kNo,
    // The program's own cursors, drawn by the platform layer: a horizontal table rule dragged up or down, a
    // vertical one dragged sideways, the thin and thick rule pens, the rule eraser, and the record form's field
    // grid dragged inside its pane.
    kRuleRowDrag,
    kRuleColumnDrag,
    kTableThinPen,
    kTableThickPen,
    kTableEraser,
    kGridDrag,
};

class CursorService {
public:
    virtual ~CursorService() = default;
    virtual void BeginWait() = 0;
    virtual void EndWait() = 0;
};

// The service the wait cursor uses; null (the start) shows nothing.
void SetCursorService(CursorService* service);
CursorService* CurrentCursorService();

// Shows the wait cursor while it lives.
class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    CursorService* m_service;
};
