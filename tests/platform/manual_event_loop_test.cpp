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
        m_log.push_back(m_name + ":" + std::to_string(message.id) + "/" +
                        std::to_string(static_cast<std::intptr_t>(message.wParam)));
        if (onMessage) {
            onMessage(message);
        }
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
    loop.AdvanceTime(std::chrono::milliseconds(30));
    // At 30 ms three timers fall due together: the one armed longest ago ticks first.
    EXPECT_EQ(log, (std::vector<std::string>{"b:275/86", "a:275/2", "b:275/86", "a:275/2", "a:275/1",
                                             "b:275/86", "a:275/2"}));
    log.clear();
    EXPECT_TRUE(loop.KillTimer(b, 86));
    EXPECT_FALSE(loop.KillTimer(b, 86));
    loop.SetTimer(a, 2, std::chrono::milliseconds(100));  // restarting replaces the old interval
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
    EXPECT_EQ(loop.Send(frame, Message{kMsgUser, 1, 0}), 7);
    EXPECT_EQ(loop.DeliverPosted(), 2);
    EXPECT_EQ(log, (std::vector<std::string>{"frame:1024/1", "frame:273/32831", "command handled",
                                             "frame:275/-2"}));
    loop.AdvanceTime(std::chrono::milliseconds(50));
    EXPECT_EQ(log.size(), 4u);
}

TEST(ManualEventLoop, RunIdlesWhenTheQueueIsEmptyAndQuits) {
    ManualEventLoop loop;
    std::vector<std::string> log;
    LogTarget app("app", log);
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
    EXPECT_EQ(loop.DeliverPosted(), 1);
}
