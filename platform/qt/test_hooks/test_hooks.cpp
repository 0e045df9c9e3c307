// The test hooks of the two programs, read from the environment. Only the programs that the tests start link
// this file; the shipped programs link no_test_hooks.cpp, whose hooks do nothing and read no variable.
//
// The editor: ZOLT98_TEST_ANSWERS names a file of lines "<answer> <text>" (answer yes, no, ok or cancel; text
// a message box's text in UTF-8) that answer the message boxes in order, each only when its text is the box's
// (any other box is closed with Esc and named on stderr); ZOLT98_SCREENSHOT names a PNG file the main window
// is written to once it has been shown, after which the program closes its window when
// ZOLT98_QUIT_AFTER_SCREENSHOT is set; ZOLT98_TEST_QUIT_AFTER_MS closes the main window after that many
// milliseconds, ZOLT98_TEST_QUIT_WHEN_EXISTS as soon as the file it names exists; ZOLT98_TEST_REPORT names a
// text file that receives, just before such a close, the menu bar's titles ("menu <title>") and the lines the
// report function gives, in UTF-8; ZOLT98_TEST_QUIT_AFTER_PAINT ends the process at once when the first
// document window has been painted, ZOLT98_TEST_QUIT_AFTER_SHOW when the first window is on the screen.
// ZOLT98_TEST_INPUT names a UTF-8 file of lines run in order once the main window shows, as a user's input:
// "windows <n>" waits until n document windows are open, "type <text>" presses and releases a key for each
// character with that text, "key <keys>" presses the keys named as a key sequence ("Ctrl+S", "Return"),
// "next" activates the next document window, "close" closes the active one as its close box does, "restore"
// shows the active one not maximized, over three quarters of the document area, so that its title bar shows,
// "shot <path>" writes the main window to a PNG file, "wait <ms>" pauses, and "report [path]" writes the
// report file (or the file named) without closing, and "mark <path>" writes an empty file there (nothing of
// the documents is read for it). The report also holds the main window's title ("title <text>"), each
// document window's ("window <text>") and the recent-file list's entries as the menu shows them ("recent
// <text>").
//
// The installer: ZOLT98_SCREENSHOT names a PNG file that each dialog shown is written to once it is on the
// screen, after which the dialog is cancelled.
#include <QAbstractButton>
#include <QFile>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QSaveFile>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <deque>

#include "platform/qt/qt_dialog_program.h"
#include "platform/qt/qt_program.h"

namespace {

constexpr int kScreenshotDelayMs = 700;
constexpr int kQuitPollMs = 50;
constexpr int kSettlePasses = 8;

// Delivers what is already on its way (a file handed over, the close request that follows it), so that a test
// that asks for the report after such an event sees its outcome.
void SettlePostedEvents() {
    for (int pass = 0; pass < kSettlePasses; ++pass) {
        QCoreApplication::sendPostedEvents();
    }
}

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

// Ends the process as soon as the window system puts a first window of the program on the screen, so that a
// measured start ends when the user sees a window come up.
class FirstShowExit : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const auto* window = qobject_cast<QWindow*>(watched);
        if (event->type() == QEvent::Expose && window != nullptr && window->isExposed()) {
            std::_Exit(0);
        }
        return false;
    }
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

void QtProgram::ArmAnswerHooks() {
    if (std::getenv("ZOLT98_TEST_QUIT_AFTER_SHOW") != nullptr) {
        qApp->installEventFilter(new FirstShowExit);
    }
    if (const char* answers = std::getenv("ZOLT98_TEST_ANSWERS")) {
        InstallScriptedAnswers(m_platform->MessageBoxes(), ReadScriptedAnswers(answers));
    }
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
    lines << QStringLiteral("title ") + m_window->windowTitle();
    for (const QMdiSubWindow* sub : m_window->MdiArea()->subWindowList()) {
        lines << QStringLiteral("window ") + sub->windowTitle();
    }
    for (const QString& recent : m_window->RecentFileTexts()) {
        lines << QStringLiteral("recent ") + recent;
    }
    for (const std::string& line : report()) {
        lines << QString::fromStdString(line);
    }
    // Written whole under another name and renamed into place, so that a test waiting for the report never
    // reads one only begun.
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write((lines.join('\n') + '\n').toUtf8());
        file.commit();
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
        } else if (verb == "restore") {
            if (QMdiSubWindow* active = m_window->MdiArea()->activeSubWindow()) {
                active->showNormal();
                const QSize area = m_window->MdiArea()->viewport()->size();
                active->setGeometry(0, 0, area.width() * 3 / 4, area.height() * 3 / 4);
            }
        } else if (verb == "shot") {
            SettlePostedEvents();
            m_window->grab().save(rest);
        } else if (verb == "close") {
            if (QMdiSubWindow* active = m_window->MdiArea()->activeSubWindow()) {
                active->close();
            }
        } else if (verb == "report") {
            SettlePostedEvents();
            WriteReport(report, line == verb ? QString() : rest);
        } else if (verb == "mark") {
            SettlePostedEvents();
            QFile mark(rest);
            (void)mark.open(QIODevice::WriteOnly | QIODevice::Truncate);
        }
        ++next;
        SettlePostedEvents();
    }
}

void QtProgram::ArmRunHooks(const std::function<std::vector<std::string>()>& report) {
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

void QtDialogProgram::ArmTestHooks() {
    if (const char* shot = std::getenv("ZOLT98_SCREENSHOT")) {
        const QString path = QString::fromLocal8Bit(shot);
        m_dialogs.SetTestHook([path](QtDialogWindow& window) { window.grab().save(path); });
    }
}
