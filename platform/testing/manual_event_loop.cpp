/*
 * Runs an event loop on a clock that moves only when told to, so timers, pauses and input happen
 * at exact, repeatable times. Run delivers posted messages, then idles, and when the queue is
 * empty jumps the clock to the next timer. Scripted input sits in a separate list sorted by time;
 * Run does not deliver it, and it counts as arrived once the clock reaches it. While m_pollDepth
 * is not zero, posted messages stay queued and due timers pass without a message.
 */
#include "platform/testing/manual_event_loop.h"

#include <algorithm>

int ManualEventLoop::Run() {
    // A Quit made before Run is forgotten here.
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
        // Idle work may have posted messages, and these go before any timer.
        if (!m_queue.empty()) {
            continue;
        }
        const TimerKey* next = NextDue(std::chrono::milliseconds::max());
        if (next != nullptr) {
            AdvanceTime(m_timers.at(*next).due - m_now);
            continue;
        }
        // Reached with no timer and no message left. If this pass also did nothing, the loop gives
        // up with kStalled instead of spinning.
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
    // Keeps the target's liveness handle, so DeliverPosted can drop a message whose target has
    // died.
    m_queue.push_back(Posted{target.Liveness(), message});
}

void ManualEventLoop::SetTimer(MessageTarget& target, TimerId id, std::chrono::milliseconds interval) {
    interval = std::max(interval, kMinimumTimerInterval);
    // Setting the same id again for a target replaces its timer and starts the interval afresh
    // from now.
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

namespace {
bool StopsAPoll(const WaitingInput& input) {
    return input.kind != WaitingInputKind::MouseMove;
}

bool EndsAPause(const WaitingInput& input) {
    return input.kind == WaitingInputKind::KeyPress || input.kind == WaitingInputKind::ButtonPress;
}
}  // namespace

bool ManualEventLoop::InputPending() {
    ++m_pollCount;
    // With m_inputAfterPolls at 3, the third poll and all later ones report input; 0 turns this
    // off.
    if (m_inputAfterPolls > 0 && m_pollCount >= m_inputAfterPolls) {
        return true;
    }
    return std::any_of(m_script.begin(), m_script.end(),
                       [&](const ScriptedInput& s) { return s.at <= m_now && StopsAPoll(s.input); });
}

void ManualEventLoop::LookAtInput(const std::function<InputVerdict(const WaitingInput&)>& look) {
    // Stops at the first input still in the future, which is enough because the script is sorted
    // by time.
    for (auto it = m_script.begin(); it != m_script.end() && it->at <= m_now;) {
        const InputVerdict verdict = look(it->input);
        const bool remove = verdict == InputVerdict::RemoveAndGoOn || verdict == InputVerdict::RemoveAndStop;
        it = remove ? m_script.erase(it) : it + 1;
        if (verdict == InputVerdict::KeepAndStop || verdict == InputVerdict::RemoveAndStop) {
            break;
        }
    }
}

bool ManualEventLoop::PauseUnlessInput(std::chrono::milliseconds delay) {
    const std::chrono::milliseconds start = m_now;
    std::chrono::milliseconds wait = std::max(delay, std::chrono::milliseconds(0));
    bool ended = false;
    for (const ScriptedInput& s : m_script) {
        if (s.at > start + wait) {
            break;
        }
        if (EndsAPause(s.input)) {
            // The pause shrinks to the moment of the input. Starting at 100 with a delay of 50, a
            // key press at 120 gives a wait of 20; one that arrived at 80 gives 0. The input
            // itself stays in the script.
            wait = std::max(s.at - start, std::chrono::milliseconds(0));
            ended = true;
            break;
        }
    }
    {
        InputPollScope poll(*this);
        AdvanceTime(wait);
    }
    m_pauses.push_back(PauseRecord{delay, m_now - start, ended});
    return ended;
}

void ManualEventLoop::ScriptInput(std::chrono::milliseconds at, WaitingInput input) {
    // Inserting after equal times keeps inputs for the same moment in the order they were
    // scripted.
    auto after = std::upper_bound(m_script.begin(), m_script.end(), at,
                                  [](std::chrono::milliseconds t, const ScriptedInput& s) { return t < s.at; });
    m_script.insert(after, ScriptedInput{at, input});
}

std::vector<WaitingInput> ManualEventLoop::TakeArrivedInput() {
    std::vector<WaitingInput> arrived;
    while (!m_script.empty() && m_script.front().at <= m_now) {
        arrived.push_back(m_script.front().input);
        m_script.pop_front();
    }
    return arrived;
}

int ManualEventLoop::DeliverPosted() {
    int delivered = 0;
    // Messages posted by a handler are delivered in this same loop.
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
    // The handler gets the number of calls already made, starting at 0, and goes on until it
    // returns false, a message is posted or Quit is called.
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
        // Timers due at the same moment fire in the order they were last set or fired, so none can
        // starve another.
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
        // Copied because the entry it points into may be erased below.
        TimerKey key = *next;
        Timer& timer = m_timers.at(key);
        // The clock stands at each timer's due time while it fires. A timer due at 50 with
        // interval 50 and a step of 120 from 0 fires at 50 and 100, and the clock ends at 120.
        m_now = timer.due;
        auto alive = timer.target.lock();
        if (!alive || *alive == nullptr) {
            m_timers.erase(key);
            continue;
        }
        // Rescheduled before the handler runs, since the handler may kill this timer and leave the
        // reference dangling.
        timer.due += timer.interval;
        timer.order = m_timerOrder++;
        if (m_pollDepth == 0) {
            (*alive)->HandleMessage(TimerMessage(key.second));
            DeliverPosted();
        }
    }
    m_now = end;
}
