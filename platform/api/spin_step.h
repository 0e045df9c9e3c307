#pragma once
// The step that a spin control's last arrow asks of a value that counts up with the up (or right) arrow.

#include "platform/api/dialog.h"

// +1 after the up (or right) arrow, whose delta is positive, -1 after the down (or left) one.
inline int SpinStep(const Dialog& dialog) {
    return dialog.LastSpinDelta() > 0 ? 1 : -1;
}
