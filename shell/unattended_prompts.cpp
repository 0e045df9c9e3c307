/*
 * Puts itself in place of the message box and dialog services for its lifetime and answers in the
 * user's stead.
 */
#include "shell/unattended_prompts.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/api/gbk_codec.h"

// The services before are read in the initialisers, ahead of the replacement, so nested objects
// must end in reverse order.
UnattendedPrompts::UnattendedPrompts()
    : m_previousBoxes(CurrentMessageBoxService()), m_previousDialogs(CurrentDialogService()) {
    SetMessageBoxService(this);
    SetDialogService(this);
}

UnattendedPrompts::~UnattendedPrompts() {
    SetMessageBoxService(m_previousBoxes);
    SetDialogService(m_previousDialogs);
}

DialogAnswer UnattendedPrompts::Show(const MessageBoxRequest& request) {
    const std::string line = GbkToUtf8(request.text) + "\n";
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
    const std::vector<DialogAnswer> buttons = ButtonsOf(request.buttons);
    // No is tried before Cancel; a box with neither gets its default answer.
    for (const DialogAnswer refusal : {DialogAnswer::kNo, DialogAnswer::kCancel}) {
        if (std::find(buttons.begin(), buttons.end(), refusal) != buttons.end()) {
            return refusal;
        }
    }
    return DefaultAnswer(request);
}

int UnattendedPrompts::RunModal(Dialog& dialog) {
    // The dialog is never started, so its own code does not run.
    static_cast<void>(dialog);
    return IDCANCEL;
}

bool UnattendedPrompts::CreateModeless(Dialog& dialog) {
    return m_previousDialogs != nullptr && m_previousDialogs->CreateModeless(dialog);
}
