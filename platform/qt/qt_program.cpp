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

constexpr int kScreenshotDelayMs = 700;
constexpr int kQuitPollMs = 50;
constexpr int kSettlePasses = 8;

struct ScriptedAnswer {
    QString answer;
    QString text;
};

std::deque<ScriptedAnswer> ReadScriptedAnswers(const char* path) {
    std::deque<ScriptedAnswer> answers;
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::ReadOnly)) {
        return answers;
    }
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        const qsizetype blank = line.indexOf(' ');
        if (blank > 0) {
            answers.push_back({line.left(blank).toLower(), line.mid(blank + 1)});
        }
    }
    return answers;
}

void InstallScriptedAnswers(QtMessageBoxService& boxes, std::deque<ScriptedAnswer> answers) {
    auto queue = std::make_shared<std::deque<ScriptedAnswer>>(std::move(answers));
    boxes.SetTestHook([queue](QMessageBox& box) -> QAbstractButton* {
        if (queue->empty() || queue->front().text != box.text()) {
            std::fprintf(stderr, "message box not expected: %s\n", box.text().toUtf8().constData());
            return nullptr;
        }
        const QString answer = queue->front().answer;
        queue->pop_front();
        for (QAbstractButton* button : box.buttons()) {
            const std::optional<DialogAnswer> meaning = QtMessageBoxService::AnswerOf(button);
            if ((answer == "yes" && meaning == DialogAnswer::kYes) ||
                (answer == "no" && meaning == DialogAnswer::kNo) ||
                (answer == "ok" && meaning == DialogAnswer::kOk) ||
                (answer == "cancel" && meaning == DialogAnswer::kCancel)) {
                return button;
            }
        }
        return nullptr;
    });
}

// Ends the process as soon as the document window it watches and each innermost one of its own windows that
// shows have been painted the first time (the panes paint in the same pass as their frame), so that a
// measured start ends when the document is on the screen in every pane.
class FirstPaintExit : public QObject {
public:
    explicit FirstPaintExit(QWidget& frame) : QObject(&frame) {
        m_pending.push_back(&frame);
        for (QtWindowWidget* pane : frame.findChildren<QtWindowWidget*>()) {
            if (pane->findChildren<QtWindowWidget*>().isEmpty()) {
                m_pending.push_back(pane);
            }
        }
        for (const QPointer<QWidget>& widget : m_pending) {
            widget->installEventFilter(this);
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint) {
            return false;
        }
        watched->removeEventFilter(this);
        std::erase_if(m_pending, [watched](const QPointer<QWidget>& widget) {
            return widget.isNull() || widget == watched || !widget->isVisible() || widget->visibleRegion().isEmpty();
        });
        if (m_pending.empty()) {
            QTimer::singleShot(0, [] { std::_Exit(0); });
        }
        return false;
    }

private:
    std::vector<QPointer<QWidget>> m_pending;
};

// Delivers what is already on its way (a file handed over, the close request that follows it), so that a test
// that asks for the report after such an event sees its outcome.
void SettlePostedEvents() {
    for (int pass = 0; pass < kSettlePasses; ++pass) {
        QCoreApplication::sendPostedEvents();
    }
}

// Refuses a close event of the watched sub-window and reports it instead.
class CloseRequestFilter : public QObject {
public:
    CloseRequestFilter(std::function<void()> request, QObject* parent)
        : QObject(parent), m_request(std::move(request)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Close) {
            event->ignore();
            m_request();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_request;
};

// The events of one key press and release with the text, delivered to the focused widget as the system
// delivers them. Without an active window (the offscreen platform can leave none active after a popup went)
// they go where the main window's focus last was, as a user's keys to that window would.
void SendKey(QWidget& main, int key, Qt::KeyboardModifiers modifiers, const QString& text) {
    QWidget* target = QApplication::focusWidget();
    if (target == nullptr) {
        target = main.focusWidget() != nullptr ? main.focusWidget() : &main;
    }
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(target, &press);
    if (QWidget* now = QApplication::focusWidget()) {
        target = now;
    }
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(target, &release);
}

}  // namespace

QtProgram::QtProgram(int& argc, char** argv, std::string_view title) {
    // A test that runs the program in its own process keeps the application it made.
    if (qApp == nullptr) {
        m_application = std::make_unique<QApplication>(argc, argv);
    }
    qApp->setApplicationName(QStringLiteral("ZOLT98"));
    InstallChineseQtTranslations(*qApp);
    m_platform = std::make_unique<QtPlatform>(GbkToQString(title));
    m_graphics = CreateQtGraphics();
    SetGraphics(m_graphics.get());
    m_printers = CreateQtPrinters();
    SetPrinterProvider(m_printers.get());
    SetPrintProgressService(&m_printProgress);
    SetDialogService(&m_dialogs);
    SetWindowFactory(&m_windowFactory);
    SetShiftHeldQuery([] { return (QApplication::queryKeyboardModifiers() & Qt::ShiftModifier) != 0; });
    SetHeldKeyQuery([](HeldKey key) {
        const Qt::KeyboardModifiers held = QApplication::queryKeyboardModifiers();
        return (held & (key == HeldKey::Ctrl    ? Qt::ControlModifier
                        : key == HeldKey::Alt ? Qt::AltModifier
                                              : Qt::ShiftModifier)) != 0;
    });
    if (const char* answers = std::getenv("ZOLT98_TEST_ANSWERS")) {
        InstallScriptedAnswers(m_platform->MessageBoxes(), ReadScriptedAnswers(answers));
    }
}

QtProgram::~QtProgram() {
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
    m_windows[&source] = MainWindow().AddDocumentWindow(list);
}

void QtProgram::CloseLineListWindow(const LineListSource& source) {
    const auto at = m_windows.find(&source);
    if (at == m_windows.end()) {
        return;
    }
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
    // The widget belongs to the window's host, so the sub-window never goes with a close of its own.
    sub->setAttribute(Qt::WA_DeleteOnClose, false);
    sub->installEventFilter(new CloseRequestFilter([this, sub] { RequestCoreClose(sub); }, sub));
    m_coreWindows[&window] = sub;
}

void QtProgram::RequestCoreClose(QMdiSubWindow* sub) {
    QPointer<QMdiSubWindow> guarded(sub);
    QTimer::singleShot(0, m_window.get(), [this, guarded] {
        if (guarded.isNull() || !m_closeHandler) {
            return;
        }
        for (const auto& [window, sub] : m_coreWindows) {
            if (sub == guarded) {
                m_closeHandler(*window);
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

void QtProgram::WatchFirstPaint(QWidget& widget) {
    if (std::getenv("ZOLT98_TEST_QUIT_AFTER_PAINT") != nullptr && !m_bQuitAfterPaint) {
        m_bQuitAfterPaint = true;
        new FirstPaintExit(widget);
    }
}

void QtProgram::WriteReport(const std::function<std::vector<std::string>()>& report, QString path) const {
    if (path.isEmpty()) {
        const char* named = std::getenv("ZOLT98_TEST_REPORT");
        path = named != nullptr ? QString::fromLocal8Bit(named) : QString();
    }
    if (path.isEmpty() || !m_window) {
        return;
    }
    QStringList lines;
    for (const QString& title : m_window->MenuTitles()) {
        lines << QStringLiteral("menu ") + title;
    }
    for (const std::string& line : report()) {
        lines << QString::fromStdString(line);
    }
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        file.write((lines.join('\n') + '\n').toUtf8());
    }
}

void QtProgram::RunInputScript(std::shared_ptr<std::vector<QString>> script, std::size_t next,
                               const std::function<std::vector<std::string>()>& report) {
    while (next < script->size()) {
        const QString line = (*script)[next];
        const QString verb = line.section(' ', 0, 0);
        const QString rest = line.section(' ', 1);
        if (verb == "windows") {
            if (static_cast<int>(m_coreWindows.size()) < rest.toInt()) {
                QTimer::singleShot(kQuitPollMs, m_window.get(),
                                   [this, script, next, report] { RunInputScript(script, next, report); });
                return;
            }
        } else if (verb == "wait") {
            QTimer::singleShot(rest.toInt(), m_window.get(),
                               [this, script, next, report] { RunInputScript(script, next + 1, report); });
            return;
        } else if (verb == "type") {
            for (const QChar character : rest) {
                const int key = character.unicode() < 0x80 ? static_cast<int>(character.toUpper().unicode())
                                                           : static_cast<int>(Qt::Key_unknown);
                SendKey(*m_window, key, Qt::NoModifier, QString(character));
            }
        } else if (verb == "key") {
            const QKeySequence keys = QKeySequence::fromString(rest);
            for (int i = 0; i < keys.count(); ++i) {
                SendKey(*m_window, keys[i].key(), keys[i].keyboardModifiers(), QString());
            }
        } else if (verb == "next") {
            m_window->ActivateNextChild();
        } else if (verb == "close") {
            if (QMdiSubWindow* active = m_window->MdiArea()->activeSubWindow()) {
                active->close();
            }
        } else if (verb == "report") {
            SettlePostedEvents();
            WriteReport(report, line == verb ? QString() : rest);
        }
        ++next;
        SettlePostedEvents();
    }
}

int QtProgram::Run(const std::function<std::vector<std::string>()>& report) {
    if (m_window) {
        QtMainWindow* window = m_window.get();
        if (const char* input = std::getenv("ZOLT98_TEST_INPUT")) {
            auto script = std::make_shared<std::vector<QString>>();
            QFile file(QString::fromLocal8Bit(input));
            if (file.open(QIODevice::ReadOnly)) {
                for (const QByteArray& line : file.readAll().split('\n')) {
                    if (!line.trimmed().isEmpty()) {
                        script->push_back(QString::fromUtf8(line).trimmed());
                    }
                }
            }
            QTimer::singleShot(kScreenshotDelayMs, window,
                               [this, script, report] { RunInputScript(script, 0, report); });
        }
        if (const char* shot = std::getenv("ZOLT98_SCREENSHOT")) {
            const QString path = QString::fromLocal8Bit(shot);
            QTimer::singleShot(kScreenshotDelayMs, window, [this, window, path, report] {
                window->grab().save(path);
                if (std::getenv("ZOLT98_QUIT_AFTER_SCREENSHOT") != nullptr) {
                    WriteReport(report);
                    window->RequestClose();
                }
            });
        }
        if (const char* signal = std::getenv("ZOLT98_TEST_QUIT_WHEN_EXISTS")) {
            auto* poll = new QTimer(window);
            const QString path = QString::fromLocal8Bit(signal);
            QObject::connect(poll, &QTimer::timeout, window, [this, window, poll, path, report] {
                if (QFile::exists(path)) {
                    poll->stop();
                    SettlePostedEvents();
                    WriteReport(report);
                    window->RequestClose();
                }
            });
            poll->start(kQuitPollMs);
        }
        if (const char* quit = std::getenv("ZOLT98_TEST_QUIT_AFTER_MS")) {
            QTimer::singleShot(std::atoi(quit), window, [this, window, report] {
                SettlePostedEvents();
                WriteReport(report);
                window->RequestClose();
            });
        }
    }
    return m_platform->EventLoop().Run();
}
