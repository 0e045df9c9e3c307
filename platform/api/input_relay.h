// Every key and mouse event of the program, seen once before the window it is meant for handles it: the
// tooltip and the splash watch them (they never consume one). The platform reports each event through
// RelayInput; watchers register themselves for as long as they live.
#pragma once

#include "platform/api/geometry.h"

enum class InputKind {
    kMouseMove,
    // A left, right or middle button pressed, over a client area or a window frame.
    kButtonDown,
    kKeyDown,
    kKeyUp,
};

struct InputEvent {
    InputKind kind = InputKind::kMouseMove;
    // The cursor in screen pixels.
    Point screen;
    // The mouse buttons held after the event (MK_LBUTTON, MK_RBUTTON, MK_MBUTTON of window.h).
    unsigned buttons = 0;
};

class InputWatcher {
public:
    virtual ~InputWatcher() = default;
    virtual void OnInput(const InputEvent& event) = 0;
};

// Registration; a watcher removes itself before it is destroyed.
void AddInputWatcher(InputWatcher& watcher);
void RemoveInputWatcher(InputWatcher& watcher);
// Called by the platform for each event, before the window sees it; every watcher is told, in the order they
// were added.
void RelayInput(const InputEvent& event);

// The cursor's screen position: the platform's answer when it installs one, else where the last relayed event
// left it.
Point CursorScreenPos();
using CursorPosProvider = Point (*)();
void SetCursorPosProvider(CursorPosProvider provider);
