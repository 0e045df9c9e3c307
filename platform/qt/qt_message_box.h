// Message boxes on Qt. Show builds the Qt box from the request and runs it modally; a test hook, when set,
// gets the built box instead and presses a button for the user, so the real box (texts, icon, buttons,
// default) is what the tests look at.
#pragma once

#include <QAbstractButton>
#include <QMessageBox>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include "platform/api/message_box.h"

class QtMessageBoxService : public MessageBoxService {
public:
    // Returns the button to press, or null to close the box with Esc.
    using TestHook = std::function<QAbstractButton*(QMessageBox& box)>;

    // The caption of boxes whose request has none.
    explicit QtMessageBoxService(QString defaultCaption);

    std::unique_ptr<QMessageBox> Build(const MessageBoxRequest& request) const;
    DialogAnswer Show(const MessageBoxRequest& request) override;
    void SetTestHook(TestHook hook) { m_hook = std::move(hook); }

    // The answer a button of a built box stands for.
    static std::optional<DialogAnswer> AnswerOf(const QAbstractButton* button);

private:
    QString m_defaultCaption;
    TestHook m_hook;
};
