/*
 * Drives a ManualEventLoop by hand and compares what it delivers with an exact log. Time moves
 * only when a test advances or pauses the loop, so timer order and scripted input come out the
 * same on each run. Targets append to a log shared by reference, which makes the order across
 * several targets visible. The tests cover timers, posted and sent messages, idle calls, input
 * polls, looks at waiting input, and pauses.
 */
#include "platform/testing/manual_event_loop.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Logs every message as "name:id/wParam" and can post one follow-up message when it handles a given id.
class LogTarget : public MessageTarget {
public:
    LogTarget(std::string name, std::vector<std::string>& log) : m_name(std::move(name)), m_log(log) {}
    std::intptr_t HandleMessage(const Message& message) override {
        // The signed cast keeps a negative timer id readable: -2 is logged as "275/-2", not as a
        // huge unsigned number.
        m_log.push_back(m_name + ":" + std::to_string(message.id) + "/" +
                        std::to_string(static_cast<std::intptr_t>(message.wParam)));
        // Runs after the entry is logged, so whatever the callback logs follows its message.
        // Calling an empty std::function would throw, hence the test.
        if (onMessage) {
            onMessage(message);
        }
        // A fixed result that a test can recognise when Send hands it back.
        return 7;
    }
    std::function<void(const Message&)> onMessage;

private:
    std::string m_name;
    std::vector<std::string>& m_log;
};

}  // namespace

TEST(ManualEventLoop, TimersTickInDueOrderAndStopWhenKilled) {
    ManualEventLoop loop;
    std::vector<std::string> log;
    LogTarget a("a", log);
    LogTarget b("b", log);
    loop.SetTimer(a, 1, std::chrono::milliseconds(30));
    loop.SetTimer(b, 86, std::chrono::milliseconds(10));
    loop.SetTimer(a, 2, std::chrono::milliseconds(3));  // below the minimum: ticks every 10 ms
    // Timers b and a/2 tick at 10, 20 and 30 ms, a/1 only at 30. There a/1 goes first because it
    // was armed at 0, while the other two were rearmed at 20.
    loop.AdvanceTime(std::chrono::milliseconds(30));
    // At 30 ms three timers fall due together: the one armed longest ago ticks first.
    EXPECT_EQ(log, (std::vector<std::string>{"b:275/86", "a:275/2", "b:275/86", "a:275/2", "a:275/1",
                                             "b:275/86", "a:275/2"}));
    log.clear();
    EXPECT_TRUE(loop.KillTimer(b, 86));
    EXPECT_FALSE(loop.KillTimer(b, 86));
    loop.SetTimer(a, 2, std::chrono::milliseconds(100));  // restarting replaces the old interval
    // The clock goes from 30 to 60 ms: a/1 is due at 60, the restarted a/2 not before 130, and b
    // is gone.
    loop.AdvanceTime(std::chrono::milliseconds(30));
    EXPECT_EQ(log, (std::vector<std::string>{"a:275/1"}));
}

TEST(ManualEventLoop, PostedMessagesWaitForTheCurrentOneAndDieWithTheirTarget) {
    ManualEventLoop loop;
    std::vector<std::string> log;
    LogTarget frame("frame", log);
    auto doomed = std::make_unique<LogTarget>("doomed", log);
    frame.onMessage = [&](const Message& m) {
        if (m.id == kMsgCommand) {
            loop.Post(frame, TimerMessage(-2));
            log.push_back("command handled");
        }
    };
    loop.Post(frame, Message{kMsgCommand, 32831, 0});
    loop.Post(*doomed, Message{kMsgClose, 0, 0});
    loop.SetTimer(*doomed, 5, std::chrono::milliseconds(10));
    doomed.reset();
    // Send handles its message at once, ahead of the two already posted, and returns the target's
    // result.
    EXPECT_EQ(loop.Send(frame, Message{kMsgUser, 1, 0}), 7);
    // The count is the command plus the timer message posted while handling it; the message to the
    // destroyed target is not counted.
    EXPECT_EQ(loop.DeliverPosted(), 2);
    EXPECT_EQ(log, (std::vector<std::string>{"frame:1024/1", "frame:273/32831", "command handled",
                                             "frame:275/-2"}));
    // The destroyed target's 10 ms timer would have come due five times by now.
    loop.AdvanceTime(std::chrono::milliseconds(50));
    EXPECT_EQ(log.size(), 4u);
}

TEST(ManualEventLoop, RunIdlesWhenTheQueueIsEmptyAndQuits) {
    ManualEventLoop loop;
    std::vector<std::string> log;
    LogTarget app("app", log);
    // The count starts at 0 once both posted messages are handled, and the value given to Quit
    // becomes the result of Run.
    loop.SetIdleHandler([&](int count) {
        log.push_back("idle " + std::to_string(count));
        if (count == 1) {
            loop.Quit(3);
        }
        return true;
    });
    loop.Post(app, Message{kMsgUser, 1, 0});
    loop.Post(app, Message{kMsgUser, 2, 0});
    EXPECT_EQ(loop.Run(), 3);
    EXPECT_EQ(log, (std::vector<std::string>{"app:1024/1", "app:1024/2", "idle 0", "idle 1"}));
}

TEST(ManualEventLoop, InputPollHoldsPostedMessagesAndAnswersFromTheScript) {
    ManualEventLoop loop;
    std::vector<std::string> log;
    LogTarget view("view", log);
    // The first two polls answer false and the third true, so the loop body runs twice.
    loop.SetInputAfterPolls(3);
    int steps = 0;
    {
        InputPollScope poll(loop);
        loop.Post(view, Message{kMsgUser, 9, 0});
        while (!loop.InputPending()) {
            ++steps;
            EXPECT_EQ(loop.DeliverPosted(), 0);
        }
    }
    EXPECT_EQ(steps, 2);
    // The message held back during the poll is delivered once the scope has closed.
    EXPECT_EQ(loop.DeliverPosted(), 1);
}

TEST(ManualEventLoop, LooksSeeArrivedInputInOrderAndWhatTheyKeepIsDeliveredLater) {
    using std::chrono::milliseconds;
    ManualEventLoop loop;
    const WaitingInput move{WaitingInputKind::MouseMove, 0, Point{10, 20}};
    const WaitingInput up{WaitingInputKind::KeyRelease, 0x1E41, Point{}};
    const WaitingInput key{WaitingInputKind::KeyPress, 0x3042, Point{}};
    const WaitingInput button{WaitingInputKind::ButtonPress, 0, Point{7, 8}};
    // Scripted out of time order on purpose: input is seen by arrival time, and the two at 10 ms
    // in the order they were scripted.
    loop.ScriptInput(milliseconds(30), key);
    loop.ScriptInput(milliseconds(10), move);
    loop.ScriptInput(milliseconds(10), up);
    loop.ScriptInput(milliseconds(50), button);

    std::vector<WaitingInput> seen;
    const auto lookAll = [&](InputVerdict verdict) {
        seen.clear();
        loop.LookAtInput([&](const WaitingInput& input) {
            seen.push_back(input);
            // A key press stays and ends the look whatever verdict the caller passed, so input
            // behind it is neither seen nor removed.
            return input.kind == WaitingInputKind::KeyPress ? InputVerdict::KeepAndStop : verdict;
        });
    };
    lookAll(InputVerdict::KeepAndGoOn);
    EXPECT_TRUE(seen.empty());
    EXPECT_FALSE(loop.InputPending());

    loop.AdvanceTime(milliseconds(10));
    EXPECT_TRUE(loop.InputPending());  // the release waits
    lookAll(InputVerdict::RemoveAndGoOn);
    EXPECT_EQ(seen, (std::vector<WaitingInput>{move, up}));
    EXPECT_FALSE(loop.InputPending());

    loop.AdvanceTime(milliseconds(40));
    lookAll(InputVerdict::RemoveAndGoOn);
    EXPECT_EQ(seen, (std::vector<WaitingInput>{key}));  // the look stopped at the key
    EXPECT_EQ(loop.TakeArrivedInput(), (std::vector<WaitingInput>{key, button}));
    EXPECT_TRUE(loop.TakeArrivedInput().empty());
}

TEST(ManualEventLoop, APauseEndsWhenAKeyOrButtonPressArrivesAndTimersWait) {
    using std::chrono::milliseconds;
    ManualEventLoop loop;
    std::vector<std::string> log;
    LogTarget view("view", log);
    loop.SetTimer(view, 86, milliseconds(10));
    loop.ScriptInput(milliseconds(20), WaitingInput{WaitingInputKind::MouseMove, 0, Point{1, 1}});
    loop.ScriptInput(milliseconds(30), WaitingInput{WaitingInputKind::KeyRelease, 1, Point{}});
    loop.ScriptInput(milliseconds(170), WaitingInput{WaitingInputKind::KeyPress, 1, Point{}});
    EXPECT_FALSE(loop.PauseUnlessInput(milliseconds(100)));  // moves and releases do not end it
    // Starts at 100 ms and is cut short by the press at 170, so it waits 70 of its 100 ms.
    EXPECT_TRUE(loop.PauseUnlessInput(milliseconds(100)));
    EXPECT_TRUE(loop.PauseUnlessInput(milliseconds(100)));  // the press still waits: at once
    EXPECT_EQ(loop.Now(), milliseconds(170));
    ASSERT_EQ(loop.Pauses().size(), 3u);
    EXPECT_EQ(loop.Pauses()[0].waited, milliseconds(100));
    EXPECT_EQ(loop.Pauses()[1].waited, milliseconds(70));
    EXPECT_EQ(loop.Pauses()[2].waited, milliseconds(0));
    // The 10 ms timer was due many times in these 170 ms, yet a pause moves the clock without
    // delivering ticks.
    EXPECT_TRUE(log.empty());
}
