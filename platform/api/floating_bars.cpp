/*
 * Keeps one process-wide clamp pointer, null until SetFloatingBarClamp installs one.
 */
#include "platform/api/floating_bars.h"

namespace {
FloatingBarClamp theClamp = nullptr;
}

void SetFloatingBarClamp(FloatingBarClamp clamp) {
    theClamp = clamp;
}

FloatingBarClamp CurrentFloatingBarClamp() {
    return theClamp;
}
