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

#include "platform/api/geometry.h"
#include "platform/api/key_numbers.h"
#include "platform/api/message.h"

inline constexpr std::chrono::milliseconds kMinimumTimerInterval{10};

// One piece of user input waiting to be delivered, as a loop that looks at the queue sees it.
enum class WaitingInputKind { KeyPress, KeyRelease, ButtonPress, MouseMove };
struct WaitingInput {
    WaitingInputKind kind = WaitingInputKind::KeyPress;
    // Keys: the key number (0 for a key without one).
    KeyNumber key = 0;
    // Button presses and mouse moves: the pointer's position on the screen.
    Point screen;
    friend bool operator==(const WaitingInput&, const WaitingInput&) = default;
};

// What a look at the queue does with the input it was shown: keep it for later delivery or remove it, and
// look on at the next piece or stop looking.
enum class InputVerdict { KeepAndGoOn, RemoveAndGoOn, KeepAndStop, RemoveAndStop };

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
    // The same for checks made between small steps of long work, many times a millisecond: a loop whose
    // asking is costly may answer no from an ask made less than kInputSampleInterval before, when that one
    // found nothing. The default asks every time.
    virtual bool InputPendingSampled() { return InputPending(); }
    static constexpr std::chrono::milliseconds kInputSampleInterval{1};

    // Shows the waiting key presses, key releases, mouse-button presses and mouse moves to look, oldest
    // first, without waiting, until it answers a Stop or nothing more waits. What it removes is gone; the
    // rest stays queued and is delivered later, in its order, as InputPending says. The default sees nothing.
    virtual void LookAtInput(const std::function<InputVerdict(const WaitingInput&)>& look);
    // Waits for the delay, letting windows paint meanwhile, and ends early as soon as a key press or a
    // mouse-button press waits; true when it ended early. Nothing else is delivered while it waits (as in an
    // input poll), and the input that ended it stays queued. The default only asks InputPending.
    virtual bool PauseUnlessInput(std::chrono::milliseconds delay);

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
