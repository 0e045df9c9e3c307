// The platform services of the program on Qt, made and installed as one: the event loop, the caret, message
// boxes, file dialogs, context menus, the clipboard, beeps, the desktop launcher, the wait cursor, the
// system metrics and the relay of every input event to its watchers.
// The program's start-up makes one after its QApplication and keeps it until the loop has ended; destroying
// it uninstalls everything again.
#pragma once

#include <QString>

#include <memory>

#include "platform/api/caret.h"
#include "platform/qt/qt_clipboard.h"
#include "platform/qt/qt_desktop_services.h"
#include "platform/qt/qt_event_loop.h"
#include "platform/qt/qt_file_dialog.h"
#include "platform/qt/qt_input_relay.h"
#include "platform/qt/qt_message_box.h"
#include "platform/qt/qt_popup_menu.h"

class QtPlatform {
public:
    // `title` is the caption of message boxes whose request names none.
    explicit QtPlatform(const QString& title);
    ~QtPlatform();
    QtPlatform(const QtPlatform&) = delete;
    QtPlatform& operator=(const QtPlatform&) = delete;

    QtEventLoop& EventLoop() { return m_loop; }
    QtMessageBoxService& MessageBoxes() { return m_messageBoxes; }
    QtFileDialogService& FileDialogs() { return m_fileDialogs; }
    QtDesktopLauncher& Launcher() { return m_launcher; }
    QtPopupMenuService& PopupMenus() { return m_popupMenus; }

private:
    QtEventLoop m_loop;
    QtSystemMetrics m_metrics;
    std::unique_ptr<SystemCaret> m_caret;
    QtMessageBoxService m_messageBoxes;
    QtFileDialogService m_fileDialogs;
    QtPopupMenuService m_popupMenus;
    QtClipboard m_clipboard;
    QtBeepService m_beeps;
    QtDesktopLauncher m_launcher;
    QtCursorService m_cursor;
    QtInputRelay m_inputRelay;
};
