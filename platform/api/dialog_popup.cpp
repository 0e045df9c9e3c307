/*
 * Delivers activation messages to dialogs and maps client points to the screen through one
 * program-wide callback.
 */
#include "platform/api/dialog_popup.h"

namespace {

DialogClientOrigin& TheClientOrigin() {
    static DialogClientOrigin origin;
    return origin;
}

}  // namespace

void SendActivation(Dialog& dialog, bool active) {
    dialog.HandleMessage(Message{kMsgActivate, active ? 1u : 0u, 0});
}

Point DialogClientToScreen(const Dialog& dialog, Point p) {
    std::optional<Point> origin;
    if (const DialogClientOrigin& ask = TheClientOrigin()) {
        origin = ask(dialog);
    }
    // Covers both an unset callback and one that answers nothing. With the window's corner at
    // (100, 50), p = (5, 20) becomes (105, 70).
    if (!origin) {
        const Rect window = dialog.GetWindowRect();
        origin = Point{window.left, window.top};
    }
    return {origin->x + p.x, origin->y + p.y};
}

void SetDialogClientOrigin(DialogClientOrigin origin) {
    TheClientOrigin() = std::move(origin);
}
