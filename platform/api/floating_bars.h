// Where a floating bar's window may stand: after the platform moved one, it asks the installed clamp, which
// answers the position to move it to (screen pixels) or nothing to leave it. The shell installs the clamp.
#pragma once

#include <optional>

#include "platform/api/geometry.h"

using FloatingBarClamp = std::optional<Point> (*)(const Rect& windowRect);
void SetFloatingBarClamp(FloatingBarClamp clamp);
FloatingBarClamp CurrentFloatingBarClamp();
