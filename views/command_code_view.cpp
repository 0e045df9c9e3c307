/*
 * Holds the process-wide frame-code hook in a function-local static, so it is constructed before
 * its first use from anywhere.
 */
#include "views/command_code_view.h"

namespace {
FrameCodeHook& TheFrameCodeHook() {
    static FrameCodeHook hook;
    return hook;
}
}  // namespace

void SetFrameCodeHook(FrameCodeHook hook) {
    TheFrameCodeHook() = std::move(hook);
}

bool ExecuteFrameCode(CommandCode code) {
    if (!TheFrameCodeHook()) {
        return false;
    }
    TheFrameCodeHook()(code);
    return true;
}
