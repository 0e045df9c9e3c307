#pragma once
// The base of the small popups (rule style, colour): a modeless captionless flat-button grid that drops down
// under a button of its owner dialog, kept on the screen, and closes itself after a choice, on OK or Cancel,
// or when another window takes the activation. The choice goes to the owner as a registered message whose
// lParam is the request code the owner chose. The popup object lives as long as its owner; only its window
// comes and goes.

#include <vector>

#include "controls/button_grid_dlg.h"

// Sent to a line-style popup's owner: wParam the rule kind 1-14, or 0 for no rule; lParam the request code.
MessageId LineChangedMessage();
// Sent to a colour popup's owner: wParam the chosen colour (ColorRef); lParam the request code.
MessageId ColorChangedMessage();

class CPopupGridDlg : public CButtonGridDlg {
public:
    CPopupGridDlg(DialogDesc desc, std::vector<CFlatButton*> buttons, MessageTarget* parent);

    void SetRequest(int code) { m_nRequest = code; }
    int Request() const { return m_nRequest; }

    // The owner's button `buttonId` was pressed: while the popup is open this closes it (false); else the
    // popup opens under that button, moved only as far as it must to stay on the screen (true when shown).
    bool OpenUnder(Dialog& owner, int buttonId);

    void OnCancel() override;

    // The window that receives the popup's message; none sends nothing.
    MessageTarget* m_pOwner = nullptr;

protected:
    // Sends the popup's message to the owner, when there is one.
    void Report(MessageId message, std::uintptr_t value);
    // True while a choice is being handled (a colour dialog of the popup's own holds the activation).
    bool m_bBusy = false;

private:
    // The loss of the activation closes the popup, unless a choice is being handled.
    void OnDeactivate();

    int m_nRequest = -1;
    // The owner and button the popup dropped from: a press on that button that takes the activation leaves
    // the closing to the button's click, so that the press closes the popup rather than opening it again.
    Dialog* m_openedFrom = nullptr;
    int m_openedButton = 0;
};
