/*
 * Runs the blinking caret as a small state machine over an owner, a hide count and a blink phase.
 * Changes of phase go through SetDrawn, which asks the owner to repaint only while the caret is
 * shown, so callers must change the phase before they touch the owner, the count or the position.
 */
#include "platform/api/caret.h"

namespace {
SystemCaret* theCaret = nullptr;
}

SystemCaret* CurrentCaret() {
    return theCaret;
}

void SetCurrentCaret(SystemCaret* caret) {
    theCaret = caret;
}

SystemCaret::SystemCaret(EventLoop& loop, std::chrono::milliseconds blinkInterval)
    : m_loop(loop), m_blinkInterval(blinkInterval) {}

SystemCaret::~SystemCaret() {
    m_loop.KillTimer(*this, kBlinkTimer);
}

Rect SystemCaret::Bounds() const {
    return {m_position.x, m_position.y, m_position.x + m_size.cx, m_position.y + m_size.cy};
}

void SystemCaret::Create(CaretOwner& owner, Size size) {
    if (m_owner != nullptr) {
        Destroy(*m_owner);
    }
    m_owner = &owner;
    m_size = size;
    m_position = {};
    // One hide is outstanding from the start, so the first Show brings the count to 0 and starts
    // the blinking.
    m_hideCount = 1;
    m_blinkOn = false;
}

void SystemCaret::Destroy(CaretOwner& owner) {
    if (m_owner != &owner) {
        return;
    }
    // Must come before the owner and count are reset, or SetDrawn would no longer ask for the
    // repaint that erases the caret.
    SetDrawn(false);
    m_loop.KillTimer(*this, kBlinkTimer);
    m_owner = nullptr;
    m_hideCount = 0;
}

void SystemCaret::Show() {
    if (m_owner == nullptr || m_hideCount == 0) {
        return;
    }
    if (--m_hideCount == 0) {
        RestartBlink();
    }
}

void SystemCaret::Hide() {
    if (m_owner == nullptr) {
        return;
    }
    if (m_hideCount == 0) {
        SetDrawn(false);
        m_loop.KillTimer(*this, kBlinkTimer);
    }
    ++m_hideCount;
}

void SystemCaret::SetPosition(Point position) {
    if (m_owner == nullptr || position == m_position) {
        return;
    }
    // Erases at the old place, since Bounds still uses the old position here.
    SetDrawn(false);
    m_position = position;
    if (m_hideCount == 0) {
        RestartBlink();
    }
}

void SystemCaret::RestartBlink() {
    SetDrawn(true);
    // With an interval of 0 or less no timer is set, and the caret stays drawn.
    if (m_blinkInterval.count() > 0) {
        m_loop.SetTimer(*this, kBlinkTimer, m_blinkInterval);
    }
}

void SystemCaret::SetDrawn(bool on) {
    if (m_blinkOn == on) {
        return;
    }
    m_blinkOn = on;
    if (m_owner != nullptr && m_hideCount == 0) {
        m_owner->InvalidateCaret(Bounds());
    }
}

std::intptr_t SystemCaret::HandleMessage(const Message& message) {
    if (message.id == kMsgTimer && TimerIdOf(message) == kBlinkTimer && IsShown()) {
        SetDrawn(!m_blinkOn);
    }
    return 0;
}
