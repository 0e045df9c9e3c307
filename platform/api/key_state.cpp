/*
 * Answers whether Shift, Ctrl or Alt is down from the first source available: the innermost
 * KeyEventModifiers scope, then for Shift its own query, then the general query, else not held.
 * Scopes are linked through m_outer from one shared head, so they must end in reverse order of
 * construction, as locals do.
 */
#include "platform/api/key_state.h"

#include <utility>

namespace {

std::function<bool()>& ShiftHeldQuery() {
    static std::function<bool()> query;
    return query;
}

std::function<bool(HeldKey)>& HeldKeyQuery() {
    static std::function<bool(HeldKey)> query;
    return query;
}

KeyEventModifiers*& InnermostScope() {
    static KeyEventModifiers* scope = nullptr;
    return scope;
}

bool Held(HeldKey key) {
    bool held = false;
    if (HeldInScope(key, held)) {
        return held;
    }
    // While the Shift query is empty, Shift falls through to the general query like the other
    // keys.
    if (key == HeldKey::Shift && ShiftHeldQuery()) {
        return ShiftHeldQuery()();
    }
    const auto& query = HeldKeyQuery();
    return query ? query(key) : false;
}

}  // namespace

bool HeldInScope(HeldKey key, bool& held) {
    const KeyEventModifiers* scope = InnermostScope();
    if (scope == nullptr) {
        // Here held keeps its old value, so callers must test the result first.
        return false;
    }
    held = key == HeldKey::Shift ? scope->m_shift : key == HeldKey::Ctrl ? scope->m_ctrl : scope->m_alt;
    return true;
}

// m_outer takes the old head before the body replaces it; the other order would link the scope to
// itself.
KeyEventModifiers::KeyEventModifiers(bool shift, bool ctrl, bool alt)
    : m_shift(shift), m_ctrl(ctrl), m_alt(alt), m_outer(InnermostScope()) {
    InnermostScope() = this;
}

KeyEventModifiers::~KeyEventModifiers() {
    InnermostScope() = m_outer;
}

bool IsShiftHeld() {
    return Held(HeldKey::Shift);
}

bool IsCtrlHeld() {
    return Held(HeldKey::Ctrl);
}

bool IsAltHeld() {
    return Held(HeldKey::Alt);
}

void SetShiftHeldQuery(std::function<bool()> query) {
    ShiftHeldQuery() = std::move(query);
}

void SetHeldKeyQuery(std::function<bool(HeldKey)> query) {
    HeldKeyQuery() = std::move(query);
}
