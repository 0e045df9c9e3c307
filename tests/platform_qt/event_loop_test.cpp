/*
 * Checks the Qt event loop against Qt's real event queue: timers, posted messages, idle work, and
 * input that waits while long work polls for it. Message targets and small widgets append what
 * reaches them to one shared list of strings, and a test compares that list with the expected
 * order. Tests of timers and idle work run the loop until a handler quits it; tests of polling
 * pump Qt's events themselves, so that they decide when held input may arrive. Declaration order
 * matters: the loop and the log come before the targets and widgets that refer to them.
 */
#include "platform/qt/qt_event_loop.h"

#include <gtest/gtest.h>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Logs each message as "timer <id>" or "msg <wParam>" and then runs the test's callback, so
// whatever the callback logs stands after the message's own entry. The log is held by reference
// and must outlive the target.
class LogTarget : public MessageTarget {
public:
    explicit LogTarget(std::vector<std::string>& log) : m_log(log) {}
    std::intptr_t HandleMessage(const Message& message) override {
        // The message's id decides, not where it came from: a TimerMessage(-2) put in the queue by
        // Post is logged as "timer -2", just like a real tick.
        std::string entry = message.id == kMsgTimer ? "timer " + std::to_string(TimerIdOf(message))
                                                    : "msg " + std::to_string(message.wParam);
        m_log.push_back(entry);
        if (onMessage) {
            onMessage(message);
        }
        return 0;
    }
    // May stay empty, in which case messages are just logged.
    std::function<void(const Message&)> onMessage;

private:
    std::vector<std::string>& m_log;
};

// Records the keys it receives as "key A" (press) and "up A" (release).
class KeyWidget : public QWidget {
public:
    explicit KeyWidget(std::vector<std::string>& log) : m_log(log) {}

protected:
    // The entry is built from the event's text, not its key code, so a posted event needs its text
    // for a release as well.
    void keyPressEvent(QKeyEvent* e) override { m_log.push_back("key " + e->text().toStdString()); }
    void keyReleaseEvent(QKeyEvent* e) override { m_log.push_back("up " + e->text().toStdString()); }

private:
    std::vector<std::string>& m_log;
};

// KeyWidget that also records mouse presses and moves as "press x,y" and "move x,y" (screen positions).
class InputWidget : public KeyWidget {
public:
    // KeyWidget's reference is private, so a second one to the same log is kept here; keys and
    // mouse events then form one sequence whose order can be compared.
    explicit InputWidget(std::vector<std::string>& log) : KeyWidget(log), m_mouseLog(log) {}

protected:
    void mousePressEvent(QMouseEvent* e) override { m_mouseLog.push_back("press " + Where(*e)); }
    void mouseMoveEvent(QMouseEvent* e) override { m_mouseLog.push_back("move " + Where(*e)); }

private:
    static std::string Where(const QMouseEvent& e) {
        const QPoint p = e.globalPosition().toPoint();
        return std::to_string(p.x()) + "," + std::to_string(p.y());
    }
    std::vector<std::string>& m_mouseLog;
};

// Queues a left-button event, or a move with no button held. The local position is always (1, 1);
// tests tell events apart by the global one. Qt's queue takes ownership of the event, which is
// delivered when events are next processed.
void PostMouse(QObject* to, QEvent::Type type, QPoint global) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QCoreApplication::postEvent(
        to, new QMouseEvent(type, QPointF(1, 1), QPointF(global), button,
                            button == Qt::NoButton ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier));
}

void PostKey(QObject* to, QEvent::Type type, Qt::Key key, const char* text) {
    QCoreApplication::postEvent(to, new QKeyEvent(type, key, Qt::NoModifier, QString::fromLatin1(text)));
}

// Runs the loop with a guard timer so a broken loop fails the test instead of hanging it.
int RunBounded(QtEventLoop& loop, MessageTarget& guard, int guardMs = 3000) {
    // The caller must first give the guard a callback that quits with -1. Run returns the value
    // passed to Quit, so a run that hangs comes back as -1 and fails the caller's check on the
    // result.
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
        // The count goes up for id 86 alone, since the id is compared first. The timer is killed
        // from inside its own third tick, and no fourth may follow.
        if (id == 86 && ++ticks86 == 3) {
            loop.KillTimer(view, 86);
        }
        if (id == 7) {
            loop.KillTimer(view, 7);
            loop.Quit(0);
        }
    };
    // Set with the longest interval first, so the expected order can come from the intervals and
    // not from the order of these calls.
    loop.SetTimer(view, 7, std::chrono::milliseconds(900));
    loop.SetTimer(view, -5, std::chrono::milliseconds(600));
    loop.SetTimer(view, 86, std::chrono::milliseconds(40));
    ASSERT_EQ(RunBounded(loop, guard), 0);
    // 86 ticks three times (40, 80, 120 ms) and stops; -5 ticks at 600 ms; 7 at 900 ms ends the run. The gaps
    // are wide so that a loaded machine cannot reorder them.
    EXPECT_EQ(log, (std::vector<std::string>{"timer 86", "timer 86", "timer 86", "timer -5", "timer 7"}));
    // Killing reports whether the timer was still there: 86 was killed in its third tick, while -5
    // repeats, next due at 1200 ms, and was still running when the loop quit at 900 ms.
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
            // Both are posted while the command is still being handled. "end of command" must be
            // logged ahead of them, which shows that Post queues a message and does not call the
            // target directly.
            loop.Post(frame, TimerMessage(-2));
            loop.Post(frame, Message{kMsgUser, 2, 0});
            log.push_back("end of command");
        }
    };
    // Asks for more idle time every time, so the run ends by Quit(5) at count 2; no "idle 3" may
    // follow although the handler returned true.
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
        // calls runs on over the whole test while count starts again. Call 2 (count 1) posts the
        // message, call 3 comes with count 0 again, and call 4 (count 1) quits.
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
    // The target goes while it has one message queued and one timer running; neither may reach it
    // afterwards.
    doomed.reset();
    loop.Post(app, Message{kMsgUser, 2, 0});
    // A live target's timer, due after the destroyed one's: once it has fired, the other would have too.
    loop.SetTimer(app, 4, std::chrono::milliseconds(30));
    QElapsedTimer clock;
    clock.start();
    // Events are pumped by hand instead of through Run, with 10 seconds as the limit should the
    // live timer never fire.
    while (std::find(log.begin(), log.end(), "timer 4") == log.end() && clock.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    loop.KillTimer(app, 4);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "msg 2");
    EXPECT_EQ(std::count(log.begin(), log.end(), "timer 4"), 1) << "the live timer fired";
    EXPECT_EQ(std::count(log.begin(), log.end(), "timer 3"), 0) << "the destroyed target's timer did not";
}

TEST(QtEventLoop, InputPendingHoldsKeysDuringAPolledLoopAndDeliversThemInOrder) {
    QtEventLoop loop;
    std::vector<std::string> log;
    KeyWidget widget(log);
    LogTarget view(log);
    // Outside a poll a key goes straight through to the widget; this is the behaviour the poll
    // below must suspend.
    PostKey(&widget, QEvent::KeyPress, Qt::Key_Q, "q");
    QCoreApplication::processEvents();
    ASSERT_EQ(log, (std::vector<std::string>{"key q"}));
    log.clear();

    int steps = 0;
    {
        InputPollScope poll(loop);
        // Posted before any of the keys, yet expected after them: the message waits out the poll,
        // and the held keys go first.
        loop.Post(view, Message{kMsgUser, 1, 0});
        // The first two asks find nothing, giving two steps. The second step queues three key
        // events, so the third ask ends the loop.
        while (!loop.InputPending()) {
            log.push_back("step");
            if (++steps == 2) {
                PostKey(&widget, QEvent::KeyPress, Qt::Key_A, "a");
                PostKey(&widget, QEvent::KeyRelease, Qt::Key_A, "a");
                PostKey(&widget, QEvent::KeyPress, Qt::Key_B, "b");
            }
            // Keeps the test from spinning forever if the keys are never noticed.
            ASSERT_LT(steps, 50);
        }
        log.push_back("loop stopped");
        // Asking does not use the input up, so a second ask gives the same answer.
        EXPECT_TRUE(loop.InputPending());
    }
    // Queued after the poll has ended, so it must come behind the keys held during it.
    PostKey(&widget, QEvent::KeyPress, Qt::Key_C, "c");
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(log, (std::vector<std::string>{"step", "step", "loop stopped", "key a", "up a", "key b",
                                             "msg 1", "key c"}));
}

// The sampled ask, made between small steps of long work: an ask that found nothing holds for at most the
// sample interval, a key that waits is found by the first ask after it, and one that found input asks again.
TEST(QtEventLoop, ASampledAskFindsAWaitingKeyOnceTheIntervalIsOverAndHoldsOnlyNothing) {
    QtEventLoop loop;
    std::vector<std::string> log;
    KeyWidget widget(log);
    {
        InputPollScope poll(loop);
        EXPECT_FALSE(loop.InputPendingSampled());
        PostKey(&widget, QEvent::KeyPress, Qt::Key_A, "a");
        QElapsedTimer clock;
        clock.start();
        // Spins without processing events. Three intervals leave no doubt that the earlier
        // "nothing" has expired.
        while (!clock.hasExpired(3 * EventLoop::kInputSampleInterval.count())) {
        }
        EXPECT_TRUE(loop.InputPendingSampled());
        EXPECT_TRUE(loop.InputPendingSampled()) << "an answer that found input is not held";
        EXPECT_TRUE(log.empty());
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(log, (std::vector<std::string>{"key a"}));
}

// Idle work that wants more runs on in a slice, without Qt's events between its calls; the slice ends when
// the work wants no more, and Qt's events come then.
TEST(QtEventLoop, IdleWorkRunsOnInASliceBeforeQtsEventsTakeTheirTurn) {
    QtEventLoop loop;
    std::vector<std::string> log;
    LogTarget guard(log);
    guard.onMessage = [&](const Message&) { loop.Quit(-1); };
    loop.SetIdleHandler([&](int count) {
        log.push_back("idle " + std::to_string(count));
        if (count == 0) {
            // Due at once, but it needs Qt's events to run. The handler wants more at counts 0 and
            // 1 and no more at 2, so the timer's entry comes after "idle 2".
            QTimer::singleShot(0, [&] {
                log.push_back("qt event");
                loop.Quit(0);
            });
        }
        return count < 2;
    });
    ASSERT_EQ(RunBounded(loop, guard), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"idle 0", "idle 1", "idle 2", "qt event"}));
}

// Records its close requests.
class ClosingWidget : public QWidget {
public:
    explicit ClosingWidget(std::vector<std::string>& log) : m_log(log) {}

protected:
    void closeEvent(QCloseEvent* e) override {
        m_log.push_back("close");
        // Refuses the close, so the widget stays open.
        e->ignore();
    }

private:
    std::vector<std::string>& m_log;
};

TEST(QtEventLoop, ACloseDuringAPollWaitsUntilThePollEnds) {
    QtEventLoop loop;
    std::vector<std::string> log;
    ClosingWidget widget(log);
    {
        InputPollScope poll(loop);
        EXPECT_FALSE(loop.InputPending());
        // QWidget::close sends its event at once instead of queueing it, so the empty log below
        // shows that the poll held it back. The held close then counts as pending input.
        widget.close();
        EXPECT_TRUE(log.empty());
        EXPECT_TRUE(loop.InputPending());
        log.push_back("poll ends");
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(log, (std::vector<std::string>{"poll ends", "close"}));
}

TEST(QtEventLoop, InputPendingOutsideAPollLosesNothing) {
    QtEventLoop loop;
    std::vector<std::string> log;
    KeyWidget widget(log);
    // No poll scope here: the ask must still leave the key undelivered, and the next round of
    // events must bring it.
    EXPECT_FALSE(loop.InputPending());
    PostKey(&widget, QEvent::KeyPress, Qt::Key_X, "x");
    EXPECT_TRUE(loop.InputPending());
    EXPECT_TRUE(log.empty());
    QCoreApplication::processEvents();
    EXPECT_EQ(log, (std::vector<std::string>{"key x"}));
}

TEST(QtEventLoop, ALookSeesKeysButtonsAndMovesAndWhatItKeepsArrivesAfterThePoll) {
    QtEventLoop loop;
    std::vector<std::string> log;
    InputWidget widget(log);
    // Qt drops moves made with no button down for a widget without mouse tracking. Without this
    // line, a missing "move" in the final log would prove nothing about the look having removed
    // it.
    widget.setMouseTracking(true);
    std::vector<std::string> seen;
    {
        InputPollScope poll(loop);
        PostKey(&widget, QEvent::KeyPress, Qt::Key_A, "a");
        PostMouse(&widget, QEvent::MouseMove, QPoint(100, 200));
        // Qt keeps one point per pointing device: a pointer event is read before the next one is made, as
        // real input arrives.
        EXPECT_TRUE(loop.InputPending());
        PostKey(&widget, QEvent::KeyRelease, Qt::Key_A, "a");
        PostMouse(&widget, QEvent::MouseButtonPress, QPoint(110, 210));
        // The look meets events from before and after the ask above, in order of arrival. The
        // press of A and the button press are kept; the move and the key release are removed. That
        // leaves "key a" and "press 110,210" for the widget.
        loop.LookAtInput([&](const WaitingInput& input) {
            switch (input.kind) {
                case WaitingInputKind::KeyPress:
                    seen.push_back("key");
                    return InputVerdict::KeepAndGoOn;
                case WaitingInputKind::KeyRelease:
                    seen.push_back("up");
                    return InputVerdict::RemoveAndGoOn;
                case WaitingInputKind::MouseMove:
                    seen.push_back("move " + std::to_string(input.screen.x) + "," +
                                   std::to_string(input.screen.y));
                    return InputVerdict::RemoveAndGoOn;
                case WaitingInputKind::ButtonPress:
                    seen.push_back("press " + std::to_string(input.screen.x) + "," +
                                   std::to_string(input.screen.y));
                    return InputVerdict::KeepAndStop;
            }
            return InputVerdict::KeepAndGoOn;
        });
        EXPECT_TRUE(log.empty());
    }
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(seen, (std::vector<std::string>{"key", "move 100,200", "up", "press 110,210"}));
    EXPECT_EQ(log, (std::vector<std::string>{"key a", "press 110,210"}));
}

TEST(QtEventLoop, APauseEndsEarlyWhenAKeyArrivesAndTheKeyIsDeliveredAfterIt) {
    QtEventLoop loop;
    std::vector<std::string> log;
    KeyWidget widget(log);
    QElapsedTimer clock;
    clock.start();
    // With no input the pause lasts its full time and answers false.
    EXPECT_FALSE(loop.PauseUnlessInput(std::chrono::milliseconds(30)));
    EXPECT_GE(clock.elapsed(), 30);

    // Fires inside the pause, so the pause has to let Qt's timers run. The key comes after about
    // 20 ms, and the 4000 ms limit leaves a slow machine ample room while still telling an early
    // end from the full 5000.
    QTimer::singleShot(20, [&] { PostKey(&widget, QEvent::KeyPress, Qt::Key_K, "k"); });
    clock.restart();
    EXPECT_TRUE(loop.PauseUnlessInput(std::chrono::milliseconds(5000)));
    EXPECT_LT(clock.elapsed(), 4000);
    EXPECT_TRUE(log.empty());
    QCoreApplication::processEvents();
    EXPECT_EQ(log, (std::vector<std::string>{"key k"}));
}
