// A print started from the command line runs with nobody to answer: while an UnattendedPrompts lives, every
// message box is written to standard error (in UTF-8) and answered at once with its refusing button (No,
// else Cancel, else its only one), and every modal dialog ends unseen as cancelled, so that the program
// never waits for a click and the job's status tells what happened.
#pragma once

#include "platform/api/dialog.h"
#include "platform/api/message_box.h"

class UnattendedPrompts : public MessageBoxService, public DialogService {
public:
    UnattendedPrompts();
    ~UnattendedPrompts() override;
    UnattendedPrompts(const UnattendedPrompts&) = delete;
    UnattendedPrompts& operator=(const UnattendedPrompts&) = delete;

    DialogAnswer Show(const MessageBoxRequest& request) override;
    int RunModal(Dialog& dialog) override;
    // Windows that only show (the progress window) still open through the service before.
    bool CreateModeless(Dialog& dialog) override;

private:
    MessageBoxService* m_previousBoxes;
    DialogService* m_previousDialogs;
};
