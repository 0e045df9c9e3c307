/*
 * Holds the installed drawing services as a plain pointer that is never deleted here, so the
 * installer must keep the object alive.
 */
#include "platform/api/graphics.h"

#include <cassert>

namespace {
Graphics*& Installed() {
    static Graphics* graphics = nullptr;
    return graphics;
}
}  // namespace

void SetGraphics(Graphics* graphics) {
    Installed() = graphics;
}

Graphics& GetGraphics() {
    assert(Installed() != nullptr);
    return *Installed();
}

bool HasGraphics() {
    return Installed() != nullptr;
}
