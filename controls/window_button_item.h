// The owner-draw item of a button drawn as one of the program's own windows (outside a dialog): its whole
// client area, its id, and the disabled and pressed states.
#pragma once

#include "platform/api/dialog.h"
#include "platform/api/window.h"

DrawItemInfo WindowButtonItem(const Window& window, DeviceContext& dc, bool pressed);
