// The system caret: one per program, owned by the window that created it. It is created hidden; Hide and
// Show are counted, so the caret shows only once every Hide has been matched by a Show. While shown it blinks
// through a timer on the event loop; each change of what is drawn asks the owner to repaint the caret's
// rectangle, and the owner's painting draws the caret inverted there while IsDrawn says so. Moving the caret
// or showing it starts a blink phase with the caret drawn.
#pragma once

#include <chrono>

#include "platform/api/application.h"
#include "platform/api/geometry.h"

class CaretOwner {
public:
    virtual ~CaretOwner() = default;
    virtual void InvalidateCaret(const Rect& rect) = 0;
};

class SystemCaret : public MessageTarget {
public:
    static constexpr TimerId kBlinkTimer = 1;

    SystemCaret(EventLoop& loop, std::chrono::milliseconds blinkInterval);
    ~SystemCaret() override;

    // Replaces the caret of any window by a hidden caret of this size at (0, 0).
    void Create(CaretOwner& owner, Size size);
    // Removes the caret (it is erased when it was drawn); a call by a window that owns no caret does nothing.
    void Destroy(CaretOwner& owner);
    void Show();
    void Hide();
    void SetPosition(Point position);

    bool Exists() const { return m_owner != nullptr; }
    CaretOwner* Owner() const { return m_owner; }
    Rect Bounds() const;
    Point Position() const { return m_position; }
    // Shown: every Hide matched by a Show.
    bool IsShown() const { return m_owner != nullptr && m_hideCount == 0; }
    // Shown and in the drawn half of its blink.
    bool IsDrawn() const { return IsShown() && m_blinkOn; }

    std::intptr_t HandleMessage(const Message& message) override;

private:
    void SetDrawn(bool on);
    void RestartBlink();

    EventLoop& m_loop;
    std::chrono::milliseconds m_blinkInterval;
    CaretOwner* m_owner = nullptr;
    Size m_size;
    Point m_position;
    int m_hideCount = 0;
    bool m_blinkOn = false;
};

// The program's caret, installed by start-up; null before.
SystemCaret* CurrentCaret();
void SetCurrentCaret(SystemCaret* caret);
