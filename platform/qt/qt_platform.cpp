/*
 * Installs the Qt services through the platform interface's Set functions on construction and
 * takes them out in reverse order on destruction. The destructor's body runs before the members
 * are destroyed, so the services are uninstalled while they still exist.
 */
#include "platform/qt/qt_platform.h"

#include "platform/qt/qt_help_window.h"

QtPlatform::QtPlatform(const QString& title) : m_messageBoxes(title) {
    // Needs the loop and the metrics, which are members and so already built here.
    m_caret = std::make_unique<SystemCaret>(m_loop, m_metrics.CaretBlinkTime());
    SetCurrentEventLoop(&m_loop);
    SetSystemMetrics(&m_metrics);
    SetCurrentCaret(m_caret.get());
    SetMessageBoxService(&m_messageBoxes);
    SetFileDialogService(&m_fileDialogs);
    SetPopupMenuService(&m_popupMenus);
    SetCurrentClipboard(&m_clipboard);
    SetBeepService(&m_beeps);
    SetDesktopLauncher(&m_launcher);
    SetCursorService(&m_cursor);
    SetHelpWindowMaker([] { return std::make_unique<QtHelpWindow>(); });
}

QtPlatform::~QtPlatform() {
    SetHelpWindowMaker(nullptr);
    SetCursorService(nullptr);
    SetDesktopLauncher(nullptr);
    SetBeepService(nullptr);
    SetCurrentClipboard(nullptr);
    SetPopupMenuService(nullptr);
    SetFileDialogService(nullptr);
    SetMessageBoxService(nullptr);
    SetCurrentCaret(nullptr);
    SetSystemMetrics(nullptr);
    SetCurrentEventLoop(nullptr);
}
