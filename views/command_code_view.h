#pragma once
// What the document frame asks of either editing window: to run a two-character command code in its own
// executor. Codes a window does not handle go on to the frame-code hook, which the application installs at
// start-up (codes that become commands of the main frame); until then they do nothing.

#include <functional>

#include "controls/command_table.h"

class CommandCodeView {
public:
    virtual ~CommandCodeView() = default;
    virtual void ExecuteCommandCode(CommandCode code) = 0;
    // The document frame's active view changes: the view that loses it is told first (activate false),
    // then the one that gains it (true); either view may be null. A frame that is itself activated or
    // deactivated tells its active view with that view as both.
    virtual void OnActivateView(bool activate, CommandCodeView* activated, CommandCodeView* deactivated) {
        static_cast<void>(activate);
        static_cast<void>(activated);
        static_cast<void>(deactivated);
    }
};

using FrameCodeHook = std::function<void(CommandCode code)>;
void SetFrameCodeHook(FrameCodeHook hook);
// Runs the code through the hook; false when none is installed.
bool ExecuteFrameCode(CommandCode code);
