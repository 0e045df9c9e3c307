#pragma once

#include <functional>

// Whether a Shift key is held down at this moment. The windowing layer installs the query when a display is
// present; without one (tests, runs without a screen) Shift counts as not held.
bool IsShiftHeld();

// Installs the query IsShiftHeld asks; an empty function restores the default (never held).
void SetShiftHeldQuery(std::function<bool()> query);
