#pragma once
// A mouse gesture of the page window: the Alt-drag rectangle, the table tools, the placing of a new page
// component, the move or resize of a component or an item and the drag of a table rule. A gesture is a state
// machine that the window drives with its own events while it holds the capture: mouse moves, the button's
// release, timer 81 (every 100 ms, scrolling when the cursor stands at or beyond the page frame's edge) and
// the ends that abandon it. No gesture runs an event loop of its own.
//
// While a gesture runs, keys other than Esc run no command and no second gesture starts.

#include "platform/api/geometry.h"
#include "platform/api/message.h"

class DeviceContext;

// The auto-scroll timer that runs only while a gesture runs.
inline constexpr TimerId kGestureTimer = 81;

// How a gesture ended: the left button's release, Esc, the right button, the capture taken away, or the
// window going away (the program quits).
enum class GestureEnd { Release, Escape, RightButton, CaptureLost, Quit };

class PageGesture {
public:
    virtual ~PageGesture() = default;
    // The cursor moved (client pixels; keys as the mouse event gives them).
    virtual void OnMouseMove(Point p, unsigned keys) = 0;
    // Timer 81 with the cursor at or beyond the page frame's edges: codes as CMainView::OnScroll takes them
    // (horizontal in the low byte, vertical in the high byte, 0xFF for none). The gesture scrolls and lets
    // its feedback follow.
    virtual void OnAutoScroll(unsigned codes, Point p) = 0;
    // The end. The window has already let the capture and the timer go.
    virtual void OnEnd(GestureEnd how, Point p, unsigned keys) = 0;
};

// The beep of a press or command whose table or picture service is not installed; nothing changes.
void BeepMissingService();
