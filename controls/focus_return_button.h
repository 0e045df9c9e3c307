// The Cancel button of dialogs that check each field when it loses the focus: holding it down suspends the
// parent's check (its validation switch), so the field losing the focus to the button is not checked; when
// the press does not end in a click (released outside), the focus goes back to the control that had it.
#pragma once

#include "platform/api/dialog.h"

class CFocusReturnButton : public DialogControl {
public:
    void OnSetFocus(int from) override;
    void OnLButtonDown(Point p) override;
    void OnLButtonUp(Point p) override;

private:
    int m_previousFocus = 0;  // the control that had the focus before the button took it (0: none)
};

// A push button with a tooltip text, answered for "NeedTipText".
class CTipButton : public DialogControl {
public:
    std::intptr_t HandleMessage(const Message& message) override;
    const char* m_tipText = "";
};
