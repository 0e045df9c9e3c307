/*
 * Keeps the process's one event-loop pointer and supplies the clock and input defaults for loops
 * that do not override them.
 */
#include "platform/api/application.h"

namespace {
EventLoop* theCurrentEventLoop = nullptr;
}

EventLoop* CurrentEventLoop() {
    return theCurrentEventLoop;
}

void SetCurrentEventLoop(EventLoop* loop) {
    theCurrentEventLoop = loop;
}

std::chrono::milliseconds EventLoop::Now() const {
    // The steady clock is not moved by changes to the system time.
    return std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
}

void EventLoop::LookAtInput(const std::function<InputVerdict(const WaitingInput&)>& look) {
    static_cast<void>(look);
}

bool EventLoop::PauseUnlessInput(std::chrono::milliseconds delay) {
    static_cast<void>(delay);
    return InputPending();
}
