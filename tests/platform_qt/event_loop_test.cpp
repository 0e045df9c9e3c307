#include "platform/qt/qt_event_loop.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QWidget>

#include <string>
#include <vector>

namespace {

class LogTarget : public MessageTarget {
public:
    explicit LogTarget(std::vector<std::string>& log) : m_log(log) {}
    std::intptr_t HandleMessage(const Message& message) override {
        std::string entry = message.id == kMsgTimer ? "timer " + std::to_string(TimerIdOf(message))
                                                    : "msg " + std::to_string(message.wParam);
        m_log.push_back(entry);
        if (onMessage) {
            onMessage(message);
        }
        return 0;
    }
    std::function<void(const Message&)> onMessage;

private:
    std::vector<std::string>& m_log;
};

// Records the keys it receives as "key A" (press) and "up A" (release).
class KeyWidget : public QWidget {
public:
    explicit KeyWidget(std::vector<std::string>& log) : m_log(log) {}

protected:
    void keyPressEvent(QKeyEvent* e) override { m_log.push_back("key " + e->text().toStdString()); }
    void keyReleaseEvent(QKeyEvent* e) override { m_log.push_back("up " + e->text().toStdString()); }

private:
    std::vector<std::string>& m_log;
};

void PostKey(QObject* to, QEvent::Type type, Qt::Key key, const char* text) {
    QCoreApplication::postEvent(to, new QKeyEvent(type, key, Qt::NoModifier, QString::fromLatin1(text)));
}

// Runs the loop with a guard timer so a broken loop fails the test instead of hanging it.
int RunBounded(QtEventLoop& loop, MessageTarget& guard, int guardMs = 3000) {
    loop.SetTimer(guard, 999, std::chrono::milliseconds(guardMs));
    return loop.Run();
}

}  // namespace

TEST(QtEventLoop, TimersFireByIdInOrderOfTheirIntervals) {
    QtEventLoop loop;
    std::vector<std::string> log;
    LogTarget view(log);
    LogTarget guard(log);
    guard.onMessage = [&](const Message&) { loop.Quit(-1); };
    int ticks86 = 0;
    view.onMessage = [&](const Message& m) {
        TimerId id = TimerIdOf(m);
        if (id == 86 && ++ticks86 == 3) {
            loop.KillTimer(view, 86);
        }
        if (id == 7) {
            loop.KillTimer(view, 7);
            loop.Quit(0);
        }
    };
    loop.SetTimer(view, 7, std::chrono::milliseconds(900));
    loop.SetTimer(view, -5, std::chrono::milliseconds(600));
    loop.SetTimer(view, 86, std::chrono::milliseconds(40));
    ASSERT_EQ(RunBounded(loop, guard), 0);
    // 86 ticks three times (40, 80, 120 ms) and stops; -5 ticks at 600 ms; 7 at 900 ms ends the run. The gaps are
    // wide so that a loaded machine cannot reorder them.
    EXPECT_EQ(log, (std::vector<std::string>{"timer 86", "timer 86", "timer 86", "timer -5", "timer 7"}));
    EXPECT_FALSE(loop.KillTimer(view, 86));
    EXPECT_TRUE(loop.KillTimer(view, -5));
}

TEST(QtEventLoop, PostedMessagesArriveAfterTheCurrentOneThenIdleRuns) {
    QtEventLoop loop;
    std::vector<std::string> log;
    LogTarget frame(log);
    LogTarget guard(log);
    guard.onMessage = [&](const Message&) { loop.Quit(-1); };
    frame.onMessage = [&](const Message& m) {
        if (m.id == kMsgCommand) {
            loop.Post(frame, TimerMessage(-2));
            loop.Post(frame, Message{kMsgUser, 2, 0});
            log.push_back("end of command");
        }
    };
    loop.SetIdleHandler([&](int count) {
        log.push_back("idle " + std::to_string(count));
        if (count == 2) {
            loop.Quit(5);
        }
        return true;
    });
    loop.Post(frame, Message{kMsgCommand, 1, 0});
    ASSERT_EQ(RunBounded(loop, guard), 5);
    EXPECT_EQ(log, (std::vector<std::string>{"msg 1", "end of command", "timer -2", "msg 2", "idle 0",
                                             "idle 1", "idle 2"}));
}

TEST(QtEventLoop, IdleCountStartsAgainAfterAMessage) {
    QtEventLoop loop;
    std::vector<std::string> log;
    LogTarget app(log);
    LogTarget guard(log);
    guard.onMessage = [&](const Message&) { loop.Quit(-1); };
    int calls = 0;
    loop.SetIdleHandler([&](int count) {
        log.push_back("idle " + std::to_string(count));
        ++calls;
        if (calls == 2) {
            loop.Post(app, Message{kMsgUser, 3, 0});
        }
        if (calls == 4) {
            loop.Quit(0);
        }
        return count < 5;
    });
    ASSERT_EQ(RunBounded(loop, guard), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"idle 0", "idle 1", "msg 3", "idle 0", "idle 1"}));
}

TEST(QtEventLoop, MessagesAndTimersOfADestroyedTargetAreDropped) {
    QtEventLoop loop;
    std::vector<std::string> log;
    auto doomed = std::make_unique<LogTarget>(log);
    LogTarget app(log);
    loop.Post(*doomed, Message{kMsgUser, 1, 0});
    loop.SetTimer(*doomed, 3, std::chrono::milliseconds(10));
    doomed.reset();
    loop.Post(app, Message{kMsgUser, 2, 0});
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 60) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    EXPECT_EQ(log, (std::vector<std::string>{"msg 2"}));
}

TEST(QtEventLoop, InputPendingHoldsKeysDuringAPolledLoopAndDeliversThemInOrder) {
    QtEventLoop loop;
    std::vector<std::string> log;
    KeyWidget widget(log);
    LogTarget view(log);
    PostKey(&widget, QEvent::KeyPress, Qt::Key_Q, "q");
    QCoreApplication::processEvents();
    ASSERT_EQ(log, (std::vector<std::string>{"key q"}));
    log.clear();

    int steps = 0;
    {
        InputPollScope poll(loop);
        loop.Post(view, Message{kMsgUser, 1, 0});
        while (!loop.InputPending()) {
            log.push_back("step");
            if (++steps == 2) {
                PostKey(&widget, QEvent::KeyPress, Qt::Key_A, "a");
                PostKey(&widget, QEvent::KeyRelease, Qt::Key_A, "a");
                PostKey(&widget, QEvent::KeyPress, Qt::Key_B, "b");
            }
            ASSERT_LT(steps, 50);
        }
        log.push_back("loop stopped");
        EXPECT_TRUE(loop.InputPending());
    }
    PostKey(&widget, QEvent::KeyPress, Qt::Key_C, "c");
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(log, (std::vector<std::string>{"step", "step", "loop stopped", "key a", "up a", "key b",
                                             "msg 1", "key c"}));
}

TEST(QtEventLoop, InputPendingOutsideAPollLosesNothing) {
    QtEventLoop loop;
    std::vector<std::string> log;
    KeyWidget widget(log);
    EXPECT_FALSE(loop.InputPending());
    PostKey(&widget, QEvent::KeyPress, Qt::Key_X, "x");
    EXPECT_TRUE(loop.InputPending());
    EXPECT_TRUE(log.empty());
    QCoreApplication::processEvents();
    EXPECT_EQ(log, (std::vector<std::string>{"key x"}));
}
