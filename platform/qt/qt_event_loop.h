// The event loop on Qt: posted messages travel through one internal Qt event, timers are Qt timers, idle
// processing runs when Qt has nothing pending, and input polling holds back key, mouse-button and
// input-method events through an application-wide event filter, then posts them again in their order.
#pragma once

#include <QEvent>
#include <QObject>
#include <QPointer>

#include <chrono>
#include <deque>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "platform/api/application.h"

class QtEventLoop : public QObject, public EventLoop {
    Q_OBJECT

public:
    // Needs a QCoreApplication (or QApplication); installs its event filter on it.
    QtEventLoop();
    ~QtEventLoop() override;

    int Run() override;
    void Quit(int exitCode) override;
    void Post(MessageTarget& target, const Message& message) override;
    void SetTimer(MessageTarget& target, TimerId id, std::chrono::milliseconds interval) override;
    bool KillTimer(MessageTarget& target, TimerId id) override;
    void SetIdleHandler(IdleHandler handler) override { m_idleHandler = std::move(handler); }
    bool InputPending() override;
    bool InputPendingSampled() override;
    void LookAtInput(const std::function<InputVerdict(const WaitingInput&)>& look) override;
    bool PauseUnlessInput(std::chrono::milliseconds delay) override;

protected:
    void BeginInputPoll() override;
    void EndInputPoll() override;

    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    struct Posted {
        std::weak_ptr<MessageTarget*> target;
        Message message;
    };
    struct Timer {
        std::weak_ptr<MessageTarget*> target;
        std::uint64_t serial = 0;
        TimerId id = 0;
    };
    struct HeldInput {
        QPointer<QObject> receiver;
        std::unique_ptr<QEvent> event;
        // What a look shows of it, read when it was held: Qt shares the points of pointer events between
        // events, so a held copy's position can change with later input.
        bool seen = false;
        WaitingInput input;
    };

    void ScheduleDrain();
    void DrainPosted();
    void ReleaseHeldInput();
    static bool IsHeldInputType(QEvent::Type type);
    static bool IsUserActivity(QEvent::Type type);
    // The input as a look shows it; false for held input that looks do not see (button releases, double
    // clicks' second press excepted, input-method text).
    static bool DescribeInput(const QEvent& event, WaitingInput& input);
    bool PressHeld() const;

    std::deque<Posted> m_queue;
    bool m_drainScheduled = false;
    std::map<int, Timer> m_timers;                                // by Qt timer id
    std::map<std::pair<std::uint64_t, TimerId>, int> m_timerIds;  // (target serial, id) -> Qt timer id
    IdleHandler m_idleHandler;
    bool m_activity = false;
    bool m_quit = false;
    int m_exitCode = 0;
    int m_pollDepth = 0;
    // While above 0 (inside a look or a pause) mouse moves are held as well, so that the look sees them.
    int m_watchMoves = 0;
    std::vector<HeldInput> m_held;
    // The last ask of InputPendingSampled: when it came and whether it found nothing.
    std::chrono::steady_clock::time_point m_sampledAt{};
    bool m_sampledNothing = false;
};
