/*
 * Keeps the installed maker in a function-local static, so it is constructed on first use,
 * whichever function comes first.
 */
#include "platform/api/help_window.h"

namespace {

HelpWindowMaker& Maker() {
    static HelpWindowMaker maker;
    return maker;
}

}  // namespace

void SetHelpWindowMaker(HelpWindowMaker maker) {
    Maker() = std::move(maker);
}

std::unique_ptr<HelpWindow> MakeHelpWindow() {
    return Maker() ? Maker()() : nullptr;
}
