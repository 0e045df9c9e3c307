#pragma once

#include <functional>

// Whether a Shift, Ctrl or Alt key is held down at this moment. The windowing layer installs the query when a
// display is present; without one (tests, runs without a screen) no key counts as held. While a key event is
// handled, a KeyEventModifiers scope answers with the state that came with that event.
bool IsShiftHeld();
bool IsCtrlHeld();
bool IsAltHeld();

// The keys a query is asked about.
enum class HeldKey { Shift, Ctrl, Alt };

// Installs the query IsShiftHeld asks; an empty function restores the default (never held).
void SetShiftHeldQuery(std::function<bool()> query);
// Installs the query for any of the three keys; an empty function restores the default.
void SetHeldKeyQuery(std::function<bool(HeldKey)> query);

// The modifier state of the key event being handled, answered by the three questions while the scope
// lives; scopes nest, the innermost wins.
class KeyEventModifiers {
public:
    KeyEventModifiers(bool shift, bool ctrl, bool alt);
    ~KeyEventModifiers();
    KeyEventModifiers(const KeyEventModifiers&) = delete;
    KeyEventModifiers& operator=(const KeyEventModifiers&) = delete;

private:
    bool m_shift;
    bool m_ctrl;
    bool m_alt;
    KeyEventModifiers* m_outer;
    friend bool HeldInScope(HeldKey key, bool& held);
};

// The innermost scope's answer for the key: false when no scope is open.
bool HeldInScope(HeldKey key, bool& held);
