// What modeless popups (captionless dialogs that drop down under a button of their owner dialog) need of the
// window system: the screen position of a point of a dialog's client area, to place the popup under the
// button, and the news that the popup lost the activation, which closes it.
#pragma once

#include <functional>
#include <optional>

#include "platform/api/dialog.h"

// Sent to a dialog when its window gains (wParam 1) or loses (wParam 0) the activation. Dialogs that care
// answer it with an OnMessage handler; a dialog's views send it.
inline constexpr MessageId kMsgActivate = 0x0006;
void SendActivation(Dialog& dialog, bool active);

// A point of the dialog's client area (pixels) on the screen. The window system's view answers where it has
// one; otherwise the client area is taken to start at the window's corner (a view without a frame).
Point DialogClientToScreen(const Dialog& dialog, Point p);

// The window system's answer: the client area's corner on the screen, nothing for a dialog it does not show.
using DialogClientOrigin = std::function<std::optional<Point>(const Dialog&)>;
void SetDialogClientOrigin(DialogClientOrigin origin);
