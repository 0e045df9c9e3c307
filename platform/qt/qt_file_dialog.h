// File open and save dialogs on Qt. Show builds the Qt dialog from the request and runs it modally; a test
// hook, when set, gets the built dialog instead and chooses for the user, so the real dialog (title, filters,
// default extension, modes) is what the tests look at.
#pragma once

#include <QFileDialog>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

#include "platform/api/file_dialog.h"

class QtFileDialogService : public FileDialogService {
public:
    // Returns the files chosen (OK) or nothing (Cancel).
    using TestHook = std::function<std::optional<QStringList>(QFileDialog& dialog)>;

    std::unique_ptr<QFileDialog> Build(const FileDialogRequest& request) const;
    FileDialogResult Show(const FileDialogRequest& request) override;
    void SetTestHook(TestHook hook) { m_hook = std::move(hook); }

    // The Qt name filter of one filter: its description (trimmed) without a trailing "(...)" part, then the patterns
    // in brackets, "*.*" written as "*" (which is what it means).
    static QString NameFilterOf(const FileFilter& filter);

private:
    TestHook m_hook;
};
