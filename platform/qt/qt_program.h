// The program's Qt side as one object: the QApplication (unless the process has one already), the platform
// services, the dialog service, the Shift query, the main window with its document windows, and the hooks by
// which tests drive a running program.
//
// The test hooks (platform/qt/test_hooks/test_hooks.cpp) are linked only into the programs that tests start; the
// shipped program links the ones that do nothing.
#pragma once

#include <QApplication>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/api/document_area.h"
#include "platform/api/graphics.h"
#include "platform/api/printers.h"
#include "platform/api/window.h"
#include "platform/qt/qt_dialog.h"
#include "platform/qt/qt_font_engine.h"
#include "platform/qt/qt_line_list_window.h"
#include "platform/qt/qt_main_window.h"
#include "platform/qt/qt_platform.h"
#include "platform/qt/qt_print_progress.h"
#include "platform/qt/qt_window_host.h"

class QMdiSubWindow;

class QtProgram : public DocumentArea {
public:
    // `title` (GBK) is the caption of message boxes that name none.
    QtProgram(int& argc, char** argv, std::string_view title);
    ~QtProgram() override;
    QtProgram(const QtProgram&) = delete;
    QtProgram& operator=(const QtProgram&) = delete;

    QtPlatform& Platform() { return *m_platform; }
    // The main window, made on the first call.
    QtMainWindow& MainWindow();
    bool HasMainWindow() const { return m_window != nullptr; }
    void DestroyMainWindow();

    // A document window listing the source's lines; one per source.
    void OpenLineListWindow(const LineListSource& source, std::string_view title);
    void CloseLineListWindow(const LineListSource& source);
    // The source of the active document window, or of the last one made when none is active.
    const LineListSource* ActiveSource() const;

    // A document window made of one of the program's own windows (created without a parent through the
    // window factory this object installs).
    void OpenCoreWindow(Window& window, std::string_view title) override;
    void CloseCoreWindow(Window& window) override;
    Window* ActiveCoreWindow() const override;
    void SetCloseHandler(CloseHandler handler) override { m_closeHandler = std::move(handler); }

    // Arms the test hooks and runs the event loop; returns its exit code. `report` gives the report's lines
    // after the menu titles.
    int Run(const std::function<std::vector<std::string>()>& report);

private:
    // The test hooks: the scripted message box answers and the end at the first window shown, armed on
    // construction, and those armed as the event loop starts.
    void ArmAnswerHooks();
    void ArmRunHooks(const std::function<std::vector<std::string>()>& report);
    // To the path, or to the file ZOLT98_TEST_REPORT names when it is empty.
    void WriteReport(const std::function<std::vector<std::string>()>& report, QString path = {}) const;
    // The user's close of a core window's sub-window, handed to the close handler from the event loop.
    void RequestCoreClose(QMdiSubWindow* sub);
    // Runs the ZOLT98_TEST_INPUT script from the line with the index.
    void RunInputScript(std::shared_ptr<std::vector<QString>> script, std::size_t next,
                        const std::function<std::vector<std::string>()>& report);
    // Arms the first-paint exit on the first document window's widget when the test hook asks for it.
    void WatchFirstPaint(QWidget& widget);

    std::unique_ptr<QApplication> m_application;
    std::unique_ptr<QtPlatform> m_platform;
    // Before the graphics, which draw through it.
    QtFontEngine m_fonts;
    std::unique_ptr<Graphics> m_graphics;
    std::unique_ptr<PrinterProvider> m_printers;
    QtPrintProgressService m_printProgress;
    QtDialogService m_dialogs;
    QtWindowFactory m_windowFactory{m_fonts};
    std::unique_ptr<QtMainWindow> m_window;
    std::map<const LineListSource*, QPointer<QMdiSubWindow>> m_windows;
    std::map<Window*, QPointer<QMdiSubWindow>> m_coreWindows;
    CloseHandler m_closeHandler;
    bool m_bQuitAfterPaint = false;
};
