// An event loop for tests: nothing happens until the test says so. Posted messages wait until
// DeliverPosted, timers tick only when AdvanceTime moves the manual clock, and InputPending answers from a
// script, so code that posts, sets timers or polls for input is tested without sleeping.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <utility>

#include "platform/api/application.h"

class ManualEventLoop : public EventLoop {
public:
    // Run's result when nothing is left to do and Quit was never called.
    static constexpr int kStalled = -1;

    // Delivers posted messages, runs the idle handler and moves the clock to the next timer until Quit;
    // returns kStalled when there is no message, no wanted idle call and no timer left.
    int Run() override;
    void Quit(int exitCode) override;
    void Post(MessageTarget& target, const Message& message) override;
    void SetTimer(MessageTarget& target, TimerId id, std::chrono::milliseconds interval) override;
    bool KillTimer(MessageTarget& target, TimerId id) override;
    void SetIdleHandler(IdleHandler handler) override { m_idleHandler = std::move(handler); }
    // Counts the call; true from the call numbered by SetInputAfterPolls on.
    bool InputPending() override;

    // Delivers queued messages in order, also those posted meanwhile, and returns how many were delivered.
    // Does nothing while an input poll is open.
    int DeliverPosted();
    // Calls the idle handler with 0, 1, ... until it returns false or a message is posted; returns the calls.
    int RunIdle();
    // Moves the clock on; each timer that falls due ticks (in the order they fall due, ties in the order the
    // timers were set), and the messages posted by a tick are delivered before the next tick.
    void AdvanceTime(std::chrono::milliseconds step);
    std::chrono::milliseconds Now() const override { return m_now; }

    // InputPending answers true from the n-th call on (1 = the first call); 0 means never.
    void SetInputAfterPolls(int n) { m_inputAfterPolls = n; }
    int PollCount() const { return m_pollCount; }
    int PollDepth() const { return m_pollDepth; }

    bool HasTimer(const MessageTarget& target, TimerId id) const;
    std::size_t PendingCount() const { return m_queue.size(); }
    bool QuitRequested() const { return m_quit; }
    int ExitCode() const { return m_exitCode; }

protected:
    void BeginInputPoll() override { ++m_pollDepth; }
    void EndInputPoll() override { --m_pollDepth; }

private:
    struct Posted {
        std::weak_ptr<MessageTarget*> target;
        Message message;
    };
    struct Timer {
        std::weak_ptr<MessageTarget*> target;
        std::chrono::milliseconds interval{0};
        std::chrono::milliseconds due{0};
        std::uint64_t order = 0;
    };
    using TimerKey = std::pair<std::uint64_t, TimerId>;

    // The key of the timer that falls due first at or before `limit`, if any.
    const TimerKey* NextDue(std::chrono::milliseconds limit) const;

    std::deque<Posted> m_queue;
    std::map<TimerKey, Timer> m_timers;
    std::uint64_t m_timerOrder = 0;
    std::chrono::milliseconds m_now{0};
    IdleHandler m_idleHandler;
    int m_inputAfterPolls = 0;
    int m_pollCount = 0;
    int m_pollDepth = 0;
    bool m_quit = false;
    int m_exitCode = 0;
};
