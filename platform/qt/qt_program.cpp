/*
 * Brings up the Qt side of the program in dependency order, keeps its document windows and takes
 * everything down again. The constructor makes the application, then the platform services, then
 * graphics and printers, and installs them for the rest of the program. Document windows sit in
 * the main window's MDI area, with two maps leading from a source or a core window to its
 * sub-window. A user's close of a core window is refused, then passed to the close handler from
 * the event loop, and CloseCoreWindow removes the sub-window.
 */
#include "platform/qt/qt_program.h"

#include <QAbstractButton>
#include <QFile>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <deque>

#include "platform/api/key_state.h"
#include "platform/qt/qt_graphics.h"
#include "platform/qt/qt_printers.h"
#include "platform/qt/qt_gbk_text.h"
#include "platform/qt/qt_translations.h"

namespace {

// Refuses a close event of the watched sub-window and reports it instead.
class CloseRequestFilter : public QObject {
public:
    CloseRequestFilter(std::function<void()> request, QObject* parent)
        : QObject(parent), m_request(std::move(request)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Close) {
            // Ignoring the event tells Qt that the close was refused; returning true keeps the
            // sub-window from handling it itself.
            event->ignore();
            m_request();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_request;
};

}  // namespace

// QApplication keeps a reference to argc and uses argv, so both must outlive this object.
QtProgram::QtProgram(int& argc, char** argv, std::string_view title) {
    // A test that runs the program in its own process keeps the application it made.
    if (qApp == nullptr) {
        m_application = std::make_unique<QApplication>(argc, argv);
    }
    qApp->setApplicationName(QStringLiteral("ZOLT98"));
    InstallChineseQtTranslations(*qApp);
    m_platform = std::make_unique<QtPlatform>(GbkToQString(title));
    // The documents' measures and pictures and the windows' paints share one font engine: a face is made once.
    m_graphics = CreateQtGraphics(m_fonts);
    SetGraphics(m_graphics.get());
    m_printers = CreateQtPrinters();
    SetPrinterProvider(m_printers.get());
    SetPrintProgressService(&m_printProgress);
    SetDialogService(&m_dialogs);
    SetWindowFactory(&m_windowFactory);
    // Asks the system for the keys held now, not those of the last event delivered.
    SetShiftHeldQuery([] { return (QApplication::queryKeyboardModifiers() & Qt::ShiftModifier) != 0; });
    SetHeldKeyQuery([](HeldKey key) {
        const Qt::KeyboardModifiers held = QApplication::queryKeyboardModifiers();
        return (held & (key == HeldKey::Ctrl    ? Qt::ControlModifier
                        : key == HeldKey::Alt ? Qt::AltModifier
                                              : Qt::ShiftModifier)) != 0;
    });
    ArmAnswerHooks();
}

QtProgram::~QtProgram() {
    // Windows go first, while the services are still installed. After that a service is
    // uninstalled before its object is destroyed. m_application is declared first, so it is
    // destroyed after the other members.
    DestroyMainWindow();
    SetShiftHeldQuery(nullptr);
    SetHeldKeyQuery(nullptr);
    SetWindowFactory(nullptr);
    SetDialogService(nullptr);
    SetPrintProgressService(nullptr);
    SetPrinterProvider(nullptr);
    m_printers.reset();
    SetGraphics(nullptr);
    m_graphics.reset();
    m_platform.reset();
}

QtMainWindow& QtProgram::MainWindow() {
    if (!m_window) {
        m_window = std::make_unique<QtMainWindow>();
    }
    return *m_window;
}

void QtProgram::DestroyMainWindow() {
    // Forgetting these is enough, as the main window takes its sub-windows with it. Core windows
    // need CloseCoreWindow, which frees their widgets from the sub-windows first.
    m_windows.clear();
    while (!m_coreWindows.empty()) {
        CloseCoreWindow(*m_coreWindows.begin()->first);
    }
    m_window.reset();
}

void QtProgram::OpenLineListWindow(const LineListSource& source, std::string_view title) {
    auto* list = new QtLineListWindow(source);
    list->setWindowTitle(GbkToQString(title));
    WatchFirstPaint(*list->viewport());
    // The source's address is the key, so closing needs the same object.
    m_windows[&source] = MainWindow().AddDocumentWindow(list);
}

void QtProgram::CloseLineListWindow(const LineListSource& source) {
    const auto at = m_windows.find(&source);
    if (at == m_windows.end()) {
        return;
    }
    // Copied before the entry is erased. It is null when the sub-window has already been
    // destroyed, and then there is nothing to remove.
    QPointer<QMdiSubWindow> window = at->second;
    m_windows.erase(at);
    if (!window.isNull()) {
        MainWindow().RemoveDocumentWindow(window.data());
    }
}

const LineListSource* QtProgram::ActiveSource() const {
    if (!m_window) {
        return nullptr;
    }
    QMdiSubWindow* active = m_window->MdiArea()->activeSubWindow();
    if (active == nullptr) {
        const QList<QMdiSubWindow*> all = m_window->MdiArea()->subWindowList();
        active = all.isEmpty() ? nullptr : all.last();
    }
    // Null when the window in front is not a line list, such as a core window.
    const auto* list = active != nullptr ? qobject_cast<QtLineListWindow*>(active->widget()) : nullptr;
    return list != nullptr ? &list->Source() : nullptr;
}

void QtProgram::OpenCoreWindow(Window& window, std::string_view title) {
    QtWindowWidget* widget = QtWindowFactory::WidgetOf(window);
    if (widget == nullptr) {
        return;
    }
    widget->setWindowTitle(GbkToQString(title));
    WatchFirstPaint(*widget);
    QMdiSubWindow* sub = MainWindow().AddDocumentWindow(widget);
    // Kept off the desktop until now (see the host's maximized show), it shows inside the area from here on.
    widget->setAttribute(Qt::WA_DontShowOnScreen, false);
    // The widget belongs to the window's host, so the sub-window never goes with a close of its own.
    sub->setAttribute(Qt::WA_DeleteOnClose, false);
    // The filter is a child of the sub-window and goes with it, so the captured pointer does not
    // outlive its target.
    sub->installEventFilter(new CloseRequestFilter([this, sub] { RequestCoreClose(sub); }, sub));
    m_coreWindows[&window] = sub;
}

void QtProgram::RequestCoreClose(QMdiSubWindow* sub) {
    QPointer<QMdiSubWindow> guarded(sub);
    // Runs after the close event has been handled, since the handler may destroy the sub-window
    // that is still handling it. The guarded pointer covers a sub-window gone by then, and with
    // the main window as context the call is dropped if that window goes.
    QTimer::singleShot(0, m_window.get(), [this, guarded] {
        if (guarded.isNull() || !m_closeHandler) {
            return;
        }
        for (const auto& [window, sub] : m_coreWindows) {
            if (sub == guarded) {
                m_closeHandler(*window);
                // Must leave the loop at once: the handler may have closed the window and erased
                // this map entry.
                return;
            }
        }
    });
}

void QtProgram::CloseCoreWindow(Window& window) {
    const auto at = m_coreWindows.find(&window);
    if (at == m_coreWindows.end()) {
        return;
    }
    QPointer<QMdiSubWindow> sub = at->second;
    // Erased before the removal, so a second close of the same window finds nothing.
    m_coreWindows.erase(at);
    if (!sub.isNull()) {
        // The widget belongs to the window's host: it leaves the sub-window before that goes.
        if (QWidget* widget = sub->widget()) {
            widget->setParent(nullptr);
        }
        MainWindow().RemoveDocumentWindow(sub.data());
    }
}

Window* QtProgram::ActiveCoreWindow() const {
    if (!m_window) {
        return nullptr;
    }
    QMdiSubWindow* active = m_window->MdiArea()->activeSubWindow();
    if (active == nullptr) {
        const QList<QMdiSubWindow*> all = m_window->MdiArea()->subWindowList();
        active = all.isEmpty() ? nullptr : all.last();
    }
    auto* widget = active != nullptr ? dynamic_cast<QtWindowWidget*>(active->widget()) : nullptr;
    return widget != nullptr ? &widget->CoreWindow() : nullptr;
}

int QtProgram::Run(const std::function<std::vector<std::string>()>& report) {
    // Without a main window the run hooks are not armed, and just the event loop runs.
    if (m_window) {
        ArmRunHooks(report);
    }
    return m_platform->EventLoop().Run();
}
