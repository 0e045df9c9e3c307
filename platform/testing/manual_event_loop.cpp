#include "platform/testing/manual_event_loop.h"

#include <algorithm>

int ManualEventLoop::Run() {
    m_quit = false;
    while (!m_quit) {
        bool delivered = DeliverPosted() > 0;
        if (m_quit) {
            break;
        }
        bool idled = RunIdle() > 0;
        if (m_quit) {
            break;
        }
        if (!m_queue.empty()) {
            continue;
        }
        const TimerKey* next = NextDue(std::chrono::milliseconds::max());
        if (next != nullptr) {
            AdvanceTime(m_timers.at(*next).due - m_now);
            continue;
        }
        if (!delivered && !idled) {
            return kStalled;
        }
    }
    return m_exitCode;
}

void ManualEventLoop::Quit(int exitCode) {
    m_quit = true;
    m_exitCode = exitCode;
}

void ManualEventLoop::Post(MessageTarget& target, const Message& message) {
    m_queue.push_back(Posted{target.Liveness(), message});
}

void ManualEventLoop::SetTimer(MessageTarget& target, TimerId id, std::chrono::milliseconds interval) {
    interval = std::max(interval, kMinimumTimerInterval);
    m_timers[TimerKey{target.Serial(), id}] =
        Timer{target.Liveness(), interval, m_now + interval, m_timerOrder++};
}

bool ManualEventLoop::KillTimer(MessageTarget& target, TimerId id) {
    return m_timers.erase(TimerKey{target.Serial(), id}) > 0;
}

bool ManualEventLoop::HasTimer(const MessageTarget& target, TimerId id) const {
    auto found = m_timers.find(TimerKey{target.Serial(), id});
    return found != m_timers.end() && !found->second.target.expired();
}

bool ManualEventLoop::InputPending() {
    ++m_pollCount;
    return m_inputAfterPolls > 0 && m_pollCount >= m_inputAfterPolls;
}

int ManualEventLoop::DeliverPosted() {
    int delivered = 0;
    while (m_pollDepth == 0 && !m_queue.empty()) {
        Posted posted = std::move(m_queue.front());
        m_queue.pop_front();
        if (auto alive = posted.target.lock(); alive && *alive != nullptr) {
            (*alive)->HandleMessage(posted.message);
            ++delivered;
        }
    }
    return delivered;
}

int ManualEventLoop::RunIdle() {
    int calls = 0;
    while (m_idleHandler && m_queue.empty() && !m_quit) {
        bool more = m_idleHandler(calls);
        ++calls;
        if (!more) {
            break;
        }
    }
    return calls;
}

const ManualEventLoop::TimerKey* ManualEventLoop::NextDue(std::chrono::milliseconds limit) const {
    const TimerKey* best = nullptr;
    const Timer* bestTimer = nullptr;
    for (const auto& [key, timer] : m_timers) {
        if (timer.due > limit) {
            continue;
        }
        if (bestTimer == nullptr || timer.due < bestTimer->due ||
            (timer.due == bestTimer->due && timer.order < bestTimer->order)) {
            best = &key;
            bestTimer = &timer;
        }
    }
    return best;
}

void ManualEventLoop::AdvanceTime(std::chrono::milliseconds step) {
    const std::chrono::milliseconds end = m_now + step;
    while (const TimerKey* next = NextDue(end)) {
        TimerKey key = *next;
        Timer& timer = m_timers.at(key);
        m_now = timer.due;
        auto alive = timer.target.lock();
        if (!alive || *alive == nullptr) {
            m_timers.erase(key);
            continue;
        }
        timer.due += timer.interval;
        timer.order = m_timerOrder++;
        if (m_pollDepth == 0) {
            (*alive)->HandleMessage(TimerMessage(key.second));
            DeliverPosted();
        }
    }
    m_now = end;
}
