/*
 * Drops a button grid under a button of a dialog and closes its window on a second press, on
 * cancel or when the activation leaves. OpenUnder remembers the dialog and button, and
 * OnDeactivate consults them to decide whether the button's own click will do the closing. Choices
 * leave through Report, which passes the value and request code to the owner.
 */
#include "printing/popup_grid_dlg.h"

#include "platform/api/dialog_popup.h"
#include "textlib/units.h"

MessageId LineChangedMessage() {
    // The function-local static registers on the first call, so an initialiser in another file may
    // call this early.
    static const MessageId id = RegisterMessageName("LineChanged");
    return id;
}

MessageId ColorChangedMessage() {
    static const MessageId id = RegisterMessageName("ColorChanged");
    return id;
}

namespace {

// Registered when the program starts, as the program's other control messages are.
[[maybe_unused]] const MessageId theLineChanged = LineChangedMessage();
[[maybe_unused]] const MessageId theColorChanged = ColorChangedMessage();

}  // namespace

CPopupGridDlg::CPopupGridDlg(DialogDesc desc, std::vector<CFlatButton*> buttons, MessageTarget* parent)
    : CButtonGridDlg(std::move(desc), std::move(buttons), parent) {
    OnMessage(kMsgActivate, [this](const Message& m) {
        if (m.wParam == 0) {
            OnDeactivate();
        }
        return 0;
    });
}

bool CPopupGridDlg::OpenUnder(Dialog& owner, int buttonId) {
    if (IsOpen()) {
        DestroyWindow();
        return false;
    }
    if (!Create()) {
        return false;
    }
    m_openedFrom = &owner;
    m_openedButton = buttonId;
    const Rect button = owner.GetItemRect(buttonId);
    const Point below = DialogClientToScreen(owner, {button.left, button.bottom});
    MoveWindowTo(below);
    // Read after the first move, so the correction starts from the spot under the button. With a
    // work area starting at x = 60, a window at 40 is tested as -20, and 60 is added back before
    // the second move.
    Rect window = GetWindowRect();
    const Rect area = GetWorkArea();
    if (!area.IsEmpty()) {
        // KeepWindowOnScreen measures from the screen's corner; the work area may start elsewhere.
        window = window.Offset(-area.left, -area.top);
        if (KeepWindowOnScreen(window, Size{area.Width(), area.Height()})) {
            MoveWindowTo({window.left + area.left, window.top + area.top});
        }
    }
    return true;
}

void CPopupGridDlg::OnDeactivate() {
    if (m_bBusy || !IsOpen()) {
        return;
    }
    if (m_openedFrom != nullptr && m_openedFrom->IsOpen()) {
        const Dialog::Item* item = m_openedFrom->FindItem(m_openedButton);
        if (item != nullptr && item->pressed) {
            return;
        }
    }
    DestroyWindow();
}

void CPopupGridDlg::OnCancel() {
    DestroyWindow();
}

void CPopupGridDlg::Report(MessageId message, std::uintptr_t value) {
    if (m_pOwner != nullptr) {
        m_pOwner->HandleMessage(Message{message, value, m_nRequest});
    }
}
