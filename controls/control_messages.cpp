/*
 * Turns the controls' message names into ids at run time and answers the tooltip's query. The ids
 * are not compile-time constants, so they can be compared but not used as case labels.
 */
#include "controls/control_messages.h"

MessageId FlatStateChangedMessage() {
    static const MessageId id = RegisterMessageName("FlatStateChanged");
    return id;
}

MessageId ArrowMoveMessage() {
    static const MessageId id = RegisterMessageName("ArrowMove");
    return id;
}

MessageId FlatAllButtonMessage() {
    static const MessageId id = RegisterMessageName("FlatAllButton");
    return id;
}

MessageId DrawButtonMessage() {
    static const MessageId id = RegisterMessageName("DrawButton");
    return id;
}

MessageId CharChangeSelMessage() {
    static const MessageId id = RegisterMessageName("CharChangeSel");
    return id;
}

MessageId NeedTipTextMessage() {
    static const MessageId id = RegisterMessageName("NeedTipText");
    return id;
}

MessageId PressReturnKeyMessage() {
    static const MessageId id = RegisterMessageName("PressReturnKey");
    return id;
}

// Only the pointer is stored, so the tip must stay valid while the asker reads it. The id is
// tested first because wParam is an address only for this message.
std::intptr_t AnswerTipText(const Message& message, const char* tip) {
    if (message.id != NeedTipTextMessage() || message.wParam == 0) {
        return 0;
    }
    *reinterpret_cast<const char**>(message.wParam) = tip;
    return 1;
}
