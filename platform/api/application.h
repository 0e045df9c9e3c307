// The application's event loop: posted and sent messages, timers by id on a target, idle processing and
// input polling. The program runs on one thread; everything here is called from it.
//
// Delivery order: a posted message is delivered after the message being handled and after every message
// posted before it; timers tick at their interval (never faster than kMinimumTimerInterval) as timer
// messages; the idle handler runs when nothing is waiting, first with count 0 and then with 1, 2, ... for as
// long as it returns true and nothing new arrives; any delivered message, timer tick or user input starts the
// counting again at 0.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

#include "platform/api/message.h"

inline constexpr std::chrono::milliseconds kMinimumTimerInterval{10};

class EventLoop {
public:
    using IdleHandler = std::function<bool(int count)>;

    virtual ~EventLoop() = default;

    // Runs the loop until Quit; returns the code given to Quit.
    virtual int Run() = 0;
    // Makes Run return with the code once the current message has been handled.
    virtual void Quit(int exitCode) = 0;

    // Queues a message for the target (see the delivery order above). A message whose target is destroyed
    // before delivery is dropped.
    virtual void Post(MessageTarget& target, const Message& message) = 0;
    // Delivers a message at once and returns the target's result.
    std::intptr_t Send(MessageTarget& target, const Message& message) {
        return target.HandleMessage(message);
    }

    // Starts, or restarts with a new interval, the timer `id` of the target: every interval the target gets
    // TimerMessage(id). Intervals below kMinimumTimerInterval count as that minimum.
    virtual void SetTimer(MessageTarget& target, TimerId id, std::chrono::milliseconds interval) = 0;
    // Stops the timer; false when the target had no timer with that id.
    virtual bool KillTimer(MessageTarget& target, TimerId id) = 0;

    // The handler run when the queue is empty (see above); returns true when it wants to be called again.
    virtual void SetIdleHandler(IdleHandler handler) = 0;

    // For long operations that stop as soon as the user presses a key or a mouse button: true when such input
    // waits. The input is not lost: inside an InputPollScope it is held back and delivered, in the order it
    // came, when the outermost scope ends; outside a scope it is delivered when control returns to the loop.
    // Neither posted messages nor timer ticks are delivered while a scope is open.
    virtual bool InputPending() = 0;

    // The loop's clock: time since an arbitrary start, never going back.
    virtual std::chrono::milliseconds Now() const;

protected:
    friend class InputPollScope;
    virtual void BeginInputPoll() = 0;
    virtual void EndInputPoll() = 0;
};

// Marks a polled loop: while it lives, key and mouse-button input is held back (see InputPending).
class InputPollScope {
public:
    explicit InputPollScope(EventLoop& loop) : m_loop(loop) { m_loop.BeginInputPoll(); }
    ~InputPollScope() { m_loop.EndInputPoll(); }
    InputPollScope(const InputPollScope&) = delete;
    InputPollScope& operator=(const InputPollScope&) = delete;

private:
    EventLoop& m_loop;
};

// The process's event loop, installed by the program's start-up (or a test) before anything posts or sets
// timers; null before that.
EventLoop* CurrentEventLoop();
void SetCurrentEventLoop(EventLoop* loop);
