// The registered window messages of the program's own controls. Each is registered on first use (a
// function-local static), so every caller gets the same id whatever the order of start-up.
#pragma once

#include "platform/api/message.h"

// Posted to the parent: wParam the button's window, lParam 1 hot, 0 no longer hot.
MessageId FlatStateChangedMessage();
// Sent to the parent: wParam the virtual key, lParam the grid tag (row x 10 + column).
MessageId ArrowMoveMessage();
// Sent to the parent: wParam the button's window that just became hot; the parent clears the others.
MessageId FlatAllButtonMessage();
// Sent to the parent: wParam points to a FlatButtonFace; the parent draws the face.
MessageId DrawButtonMessage();
// Sent to the parent by a type-ahead list after it selected an item by its key letter: wParam the index.
MessageId CharChangeSelMessage();
// Sent to a control by the tooltip window: wParam points to a const char* the control fills; result 1.
MessageId NeedTipTextMessage();
// Sent to the parent by a number edit on Enter: wParam the edit's window.
MessageId PressReturnKeyMessage();

// Answers "NeedTipText" with the tip (writes it where wParam points and returns 1); 0 for any other message.
std::intptr_t AnswerTipText(const Message& message, const char* tip);
