/*
 * Passes a message box request to the installed service, or answers it from the request alone when
 * there is none. The service is held as a plain pointer, so whoever installs it keeps ownership
 * and must set null or another service before destroying it. The form with separate arguments
 * builds a request and goes the same way.
 */
#include "platform/api/message_box.h"

#include <utility>

namespace {
MessageBoxService* theMessageBoxService = nullptr;
}

std::vector<DialogAnswer> ButtonsOf(MessageBoxButtons buttons) {
    using A = DialogAnswer;
    switch (buttons) {
        case MessageBoxButtons::kOk:
            return {A::kOk};
        case MessageBoxButtons::kOkCancel:
            return {A::kOk, A::kCancel};
        case MessageBoxButtons::kAbortRetryIgnore:
            return {A::kAbort, A::kRetry, A::kIgnore};
        case MessageBoxButtons::kYesNoCancel:
            return {A::kYes, A::kNo, A::kCancel};
        case MessageBoxButtons::kYesNo:
            return {A::kYes, A::kNo};
        case MessageBoxButtons::kRetryCancel:
            return {A::kRetry, A::kCancel};
    }
    // Reached only by a value outside the enumeration; the list is thus never empty, which
    // DefaultAnswer needs for front().
    return {A::kOk};
}

DialogAnswer DefaultAnswer(const MessageBoxRequest& request) {
    std::vector<DialogAnswer> buttons = ButtonsOf(request.buttons);
    // For kYesNoCancel, index 1 gives kNo, while -1 or 3 falls back to kYes.
    if (request.defaultButton < 0 || request.defaultButton >= static_cast<int>(buttons.size())) {
        return buttons.front();
    }
    return buttons[static_cast<std::size_t>(request.defaultButton)];
}

void SetMessageBoxService(MessageBoxService* service) {
    theMessageBoxService = service;
}

MessageBoxService* CurrentMessageBoxService() {
    return theMessageBoxService;
}

DialogAnswer ShowMessageBox(const MessageBoxRequest& request) {
    if (theMessageBoxService == nullptr) {
        return DefaultAnswer(request);
    }
    return theMessageBoxService->Show(request);
}

DialogAnswer ShowMessageBox(std::string text, MessageBoxIcon icon, MessageBoxButtons buttons,
                            int defaultButton) {
    MessageBoxRequest request;
    request.text = std::move(text);
    request.icon = icon;
    request.buttons = buttons;
    request.defaultButton = defaultButton;
    return ShowMessageBox(request);
}
