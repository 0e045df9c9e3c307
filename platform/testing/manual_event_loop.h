// An event loop for tests: nothing happens until the test says so. Posted messages wait until
// DeliverPosted, timers tick only when AdvanceTime moves the manual clock, and InputPending, the looks at
// the queue and the pauses answer from a script of input at given times of that clock, so code that posts,
// sets timers, polls for input or pauses is tested without sleeping.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <utility>
#include <vector>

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
    // Counts the call; true from the call numbered by SetInputAfterPolls on, and whenever a scripted key
    // press, key release or button press has arrived and was not removed.
    bool InputPending() override;
    // Shows the scripted input that has arrived (its time at or before Now()) and was not removed.
    void LookAtInput(const std::function<InputVerdict(const WaitingInput&)>& look) override;
    // Moves the clock on by the delay, or only up to the arrival of the first scripted key or button press
    // within it (true then; at once when one is already waiting). Timers do not tick meanwhile.
    bool PauseUnlessInput(std::chrono::milliseconds delay) override;

    // The user's input at a time of the manual clock, in the order given for equal times.
    void ScriptInput(std::chrono::milliseconds at, WaitingInput input);
    // The arrived input that nobody removed, oldest first, as the program gets it after the loop; taking it
    // removes it.
    std::vector<WaitingInput> TakeArrivedInput();
    // Every pause asked for: the delay, how long it waited and whether input ended it.
    struct PauseRecord {
        std::chrono::milliseconds delay{0};
        std::chrono::milliseconds waited{0};
        bool endedByInput = false;
    };
    const std::vector<PauseRecord>& Pauses() const { return m_pauses; }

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
    struct ScriptedInput {
        std::chrono::milliseconds at{0};
        WaitingInput input;
    };

    // The key of the timer that falls due first at or before `limit`, if any.
    const TimerKey* NextDue(std::chrono::milliseconds limit) const;

    std::deque<Posted> m_queue;
    std::map<TimerKey, Timer> m_timers;
    std::uint64_t m_timerOrder = 0;
    std::chrono::milliseconds m_now{0};
    IdleHandler m_idleHandler;
    // Ordered by arrival time.
    std::deque<ScriptedInput> m_script;
    std::vector<PauseRecord> m_pauses;
    int m_inputAfterPolls = 0;
    int m_pollCount = 0;
    int m_pollDepth = 0;
    bool m_quit = false;
    int m_exitCode = 0;
};
