// Message boxes: a text with an icon and one of the fixed button sets, answered by the button pressed. The
// program shows every failure and question through ShowMessageBox; the service behind it is the Qt one in the
// program and a scripted one in tests, so no test ever waits for a click.
#pragma once

#include <string>
#include <vector>

enum class MessageBoxIcon { kNone, kStop, kExclamation, kQuestion, kInformation };

enum class MessageBoxButtons { kOk, kOkCancel, kAbortRetryIgnore, kYesNoCancel, kYesNo, kRetryCancel };

// The answers, with the traditional result numbers (1 OK ... 7 No).
enum class DialogAnswer { kOk = 1, kCancel = 2, kAbort = 3, kRetry = 4, kIgnore = 5, kYes = 6, kNo = 7 };

struct MessageBoxRequest {
    std::string text;     // GBK
    std::string caption;  // GBK; empty: the program's title
    MessageBoxIcon icon = MessageBoxIcon::kNone;
    MessageBoxButtons buttons = MessageBoxButtons::kOk;
    int defaultButton = 0;  // index into ButtonsOf(buttons); out of range counts as 0
};

// The buttons of a set, left to right.
std::vector<DialogAnswer> ButtonsOf(MessageBoxButtons buttons);
// The answer of the request's default button.
DialogAnswer DefaultAnswer(const MessageBoxRequest& request);

class MessageBoxService {
public:
    virtual ~MessageBoxService() = default;
    // Shows the box modally and returns the button pressed.
    virtual DialogAnswer Show(const MessageBoxRequest& request) = 0;
};

// The service ShowMessageBox uses; null (the start) answers every box with its default button, unseen.
void SetMessageBoxService(MessageBoxService* service);
MessageBoxService* CurrentMessageBoxService();

DialogAnswer ShowMessageBox(const MessageBoxRequest& request);
DialogAnswer ShowMessageBox(std::string text, MessageBoxIcon icon,
                            MessageBoxButtons buttons = MessageBoxButtons::kOk, int defaultButton = 0);
