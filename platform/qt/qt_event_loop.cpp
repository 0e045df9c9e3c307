#include "platform/qt/qt_event_loop.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QTimerEvent>

#include <algorithm>

#include "platform/qt/qt_key_numbers.h"

namespace {
const QEvent::Type kDrainEvent = static_cast<QEvent::Type>(QEvent::registerEventType());
// The longest run of idle work between two turns of Qt's events.
constexpr std::chrono::milliseconds kIdleSlice{8};
}  // namespace

QtEventLoop::QtEventLoop() {
    QCoreApplication::instance()->installEventFilter(this);
}

QtEventLoop::~QtEventLoop() {
    if (QCoreApplication::instance() != nullptr) {
        QCoreApplication::instance()->removeEventFilter(this);
    }
}

int QtEventLoop::Run() {
    m_quit = false;
    bool idle = true;
    int idleCount = 0;
    while (!m_quit) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (m_quit) {
            break;
        }
        if (m_activity) {
            m_activity = false;
            idle = true;
            idleCount = 0;
        }
        if (!m_queue.empty()) {
            continue;
        }
        if (idle && m_idleHandler) {
            // Idle work that wants more runs on for a slice of a few milliseconds while nothing is posted,
            // with no turn of Qt's events between: paints (a scroll bar that grows with each page laid out in
            // the background, say) then come once a slice rather than after every small step. Work that
            // yields to input stops wanting more when input waits, which ends the slice.
            const auto sliceEnd = std::chrono::steady_clock::now() + kIdleSlice;
            do {
                idle = m_idleHandler(idleCount++);
            } while (idle && !m_quit && !m_activity && m_queue.empty() &&
                     std::chrono::steady_clock::now() < sliceEnd);
            continue;
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return m_exitCode;
}

void QtEventLoop::Quit(int exitCode) {
    m_quit = true;
    m_exitCode = exitCode;
    if (auto* dispatcher = QAbstractEventDispatcher::instance()) {
        dispatcher->wakeUp();
    }
}

void QtEventLoop::Post(MessageTarget& target, const Message& message) {
    m_queue.push_back(Posted{target.Liveness(), message});
    ScheduleDrain();
}

void QtEventLoop::ScheduleDrain() {
    if (!m_drainScheduled && m_pollDepth == 0 && !m_queue.empty()) {
        m_drainScheduled = true;
        QCoreApplication::postEvent(this, new QEvent(kDrainEvent));
    }
}

// Delivers the messages queued when the drain began; those they post wait for the next drain, so Qt's own
// events (input, paint, timers) keep their turn between batches.
void QtEventLoop::DrainPosted() {
    m_drainScheduled = false;
    std::size_t batch = m_queue.size();
    while (batch-- > 0 && m_pollDepth == 0 && !m_queue.empty()) {
        Posted posted = std::move(m_queue.front());
        m_queue.pop_front();
        if (auto alive = posted.target.lock(); alive && *alive != nullptr) {
            m_activity = true;
            (*alive)->HandleMessage(posted.message);
        }
    }
    ScheduleDrain();
}

void QtEventLoop::SetTimer(MessageTarget& target, TimerId id, std::chrono::milliseconds interval) {
    KillTimer(target, id);
    interval = std::max(interval, kMinimumTimerInterval);
    int qtId = startTimer(interval, Qt::PreciseTimer);
    if (qtId == 0) {
        return;
    }
    m_timers[qtId] = Timer{target.Liveness(), target.Serial(), id};
    m_timerIds[{target.Serial(), id}] = qtId;
}

bool QtEventLoop::KillTimer(MessageTarget& target, TimerId id) {
    auto found = m_timerIds.find({target.Serial(), id});
    if (found == m_timerIds.end()) {
        return false;
    }
    killTimer(found->second);
    m_timers.erase(found->second);
    m_timerIds.erase(found);
    return true;
}

void QtEventLoop::timerEvent(QTimerEvent* event) {
    auto found = m_timers.find(event->timerId());
    if (found == m_timers.end()) {
        QObject::timerEvent(event);
        return;
    }
    Timer timer = found->second;
    auto alive = timer.target.lock();
    if (!alive || *alive == nullptr) {
        killTimer(found->first);
        m_timerIds.erase({timer.serial, timer.id});
        m_timers.erase(found);
        return;
    }
    // Ticks that fall inside an input poll are skipped, as timer messages coalesce while nobody takes them.
    if (m_pollDepth > 0) {
        return;
    }
    m_activity = true;
    (*alive)->HandleMessage(TimerMessage(timer.id));
}

bool QtEventLoop::event(QEvent* event) {
    if (event->type() == kDrainEvent) {
        DrainPosted();
        return true;
    }
    return QObject::event(event);
}

bool QtEventLoop::IsHeldInputType(QEvent::Type type) {
    switch (type) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::InputMethod:
        // A window's close (the user's close box, or a close asked for by code) waits like the user's other
        // input: closing documents under a long operation that polls would pull them from under it.
        case QEvent::Close:
            return true;
        default:
            return false;
    }
}

bool QtEventLoop::IsUserActivity(QEvent::Type type) {
    return IsHeldInputType(type) || type == QEvent::MouseMove || type == QEvent::Wheel;
}

bool QtEventLoop::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (m_pollDepth > 0) {
        // An accelerator must not fire while the loop polls: taking the override makes Qt deliver the key as
        // a key press, which is held like any other.
        if (type == QEvent::ShortcutOverride) {
            event->accept();
            return true;
        }
        // Mouse moves after held input are held too, so that they are not seen before the press they follow.
        if (IsHeldInputType(type) || (type == QEvent::MouseMove && (!m_held.empty() || m_watchMoves > 0))) {
            HeldInput held;
            held.receiver = QPointer<QObject>(watched);
            held.event.reset(event->clone());
            held.seen = DescribeInput(*event, held.input);
            m_held.push_back(std::move(held));
            return true;
        }
    } else if (IsUserActivity(type)) {
        m_activity = true;
    }
    return QObject::eventFilter(watched, event);
}

bool QtEventLoop::InputPending() {
    InputPollScope poll(*this);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    for (const HeldInput& held : m_held) {
        if (held.event->type() != QEvent::MouseMove) {
            return true;
        }
    }
    return false;
}

// Qt's whole event dispatch runs for each ask: an ask that found nothing holds for a millisecond.
bool QtEventLoop::InputPendingSampled() {
    const auto now = std::chrono::steady_clock::now();
    if (m_sampledNothing && now - m_sampledAt < kInputSampleInterval) {
        return false;
    }
    const bool pending = InputPending();
    m_sampledNothing = !pending;
    m_sampledAt = now;
    return pending;
}

bool QtEventLoop::DescribeInput(const QEvent& event, WaitingInput& input) {
    switch (event.type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            const auto& key = static_cast<const QKeyEvent&>(event);
            input.kind =
                event.type() == QEvent::KeyPress ? WaitingInputKind::KeyPress : WaitingInputKind::KeyRelease;
            input.key = KeyNumberFromEvent(key).value_or(0);
            return true;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove: {
            const auto& mouse = static_cast<const QMouseEvent&>(event);
            input.kind = event.type() == QEvent::MouseMove ? WaitingInputKind::MouseMove
                                                           : WaitingInputKind::ButtonPress;
            const QPoint global = mouse.globalPosition().toPoint();
            input.screen = Point{global.x(), global.y()};
            return true;
        }
        default:
            return false;
    }
}

bool QtEventLoop::PressHeld() const {
    return std::any_of(m_held.begin(), m_held.end(), [](const HeldInput& held) {
        const QEvent::Type type = held.event->type();
        return type == QEvent::KeyPress || type == QEvent::MouseButtonPress ||
               type == QEvent::MouseButtonDblClick;
    });
}

void QtEventLoop::LookAtInput(const std::function<InputVerdict(const WaitingInput&)>& look) {
    InputPollScope poll(*this);
    ++m_watchMoves;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    --m_watchMoves;
    for (auto it = m_held.begin(); it != m_held.end();) {
        if (!it->seen) {
            ++it;
            continue;
        }
        const InputVerdict verdict = look(it->input);
        const bool remove = verdict == InputVerdict::RemoveAndGoOn || verdict == InputVerdict::RemoveAndStop;
        it = remove ? m_held.erase(it) : it + 1;
        if (verdict == InputVerdict::KeepAndStop || verdict == InputVerdict::RemoveAndStop) {
            break;
        }
    }
}

// Paint events and Qt's own timers run while it waits; held input ends the wait, and the single-shot timer
// wakes the wait when the delay is over.
bool QtEventLoop::PauseUnlessInput(std::chrono::milliseconds delay) {
    InputPollScope poll(*this);
    ++m_watchMoves;
    QElapsedTimer clock;
    clock.start();
    QTimer wake;
    wake.setSingleShot(true);
    bool ended = false;
    for (;;) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (PressHeld()) {
            ended = true;
            break;
        }
        const qint64 left = static_cast<qint64>(delay.count()) - clock.elapsed();
        if (left <= 0) {
            break;
        }
        wake.start(static_cast<int>(std::min<qint64>(left, 1 << 30)));
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    --m_watchMoves;
    return ended;
}

void QtEventLoop::BeginInputPoll() {
    ++m_pollDepth;
}

void QtEventLoop::EndInputPoll() {
    if (--m_pollDepth == 0) {
        ReleaseHeldInput();
        ScheduleDrain();
    }
}

// Posts the held events back to their receivers in their order; they reach them when control returns to the
// event loop, before anything that arrives later.
void QtEventLoop::ReleaseHeldInput() {
    std::vector<HeldInput> held = std::move(m_held);
    m_held.clear();
    for (HeldInput& input : held) {
        if (input.receiver) {
            QCoreApplication::postEvent(input.receiver, input.event.release());
        }
    }
}
