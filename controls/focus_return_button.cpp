/*
 * Brackets a mouse press with the parent's validation switch, 0 from button down to button up, and
 * afterwards reads the switch to tell a click from an abandoned press.
 */
#include "controls/focus_return_button.h"

#include "controls/control_messages.h"

void CFocusReturnButton::OnSetFocus(int from) {
    m_previousFocus = from;
}

void CFocusReturnButton::OnLButtonDown(Point p) {
    if (Dialog* parent = GetParent()) {
        parent->ValidationSwitch() = 0;
    }
    DefaultLButtonDown(p);
}

void CFocusReturnButton::OnLButtonUp(Point p) {
    Dialog* parent = GetParent();
    if (!parent) {
        DefaultLButtonUp(p);
        return;
    }
    // Has to be set before the default handling: a value set afterwards would hide whether the
    // Cancel handler had cleared it.
    parent->ValidationSwitch() = 1;
    DefaultLButtonUp(p);
    // A click reached the parent's Cancel handler, which clears the switch; still 1 means no click.
    if (GetParent() && parent->ValidationSwitch() == 1 && m_previousFocus != 0) {
        parent->GotoDlgCtrl(m_previousFocus);
    }
}

std::intptr_t CTipButton::HandleMessage(const Message& message) {
    return AnswerTipText(message, m_tipText);
}
