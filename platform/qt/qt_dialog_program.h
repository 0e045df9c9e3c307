// A program whose main window is one dialog (the installer): the QApplication, the platform services
// (message boxes, file dialogs, beeps, the wait cursor), the graphics that owner-drawn items paint through,
// and the dialog service, installed on construction and removed again on destruction.
#pragma once

#include <QApplication>

#include <memory>
#include <string_view>

#include "platform/api/graphics.h"
#include "platform/qt/qt_dialog.h"
#include "platform/qt/qt_platform.h"

class QtDialogProgram {
public:
    // `title` (GBK) is the caption of message boxes that name none.
    QtDialogProgram(int& argc, char** argv, std::string_view title);
    ~QtDialogProgram();
    QtDialogProgram(const QtDialogProgram&) = delete;
    QtDialogProgram& operator=(const QtDialogProgram&) = delete;

    QtPlatform& Platform() { return *m_platform; }
    QtDialogService& Dialogs() { return m_dialogs; }

private:
    // The test hook of platform/qt/test_hooks/test_hooks.cpp; nothing in the shipped program.
    void ArmTestHooks();

    std::unique_ptr<QApplication> m_application;
    std::unique_ptr<QtPlatform> m_platform;
    std::unique_ptr<Graphics> m_graphics;
    QtDialogService m_dialogs;
};
