/*
 * Passes input events to the registered watchers and remembers the last cursor position for
 * CursorScreenPos. The list holds plain pointers without duplicates, so one RemoveInputWatcher
 * call clears a watcher before it is destroyed.
 */
#include "platform/api/input_relay.h"

#include <algorithm>
#include <vector>

namespace {

std::vector<InputWatcher*>& Watchers() {
    static std::vector<InputWatcher*> watchers;
    return watchers;
}

Point theLastCursor;
CursorPosProvider theCursorProvider = nullptr;

}  // namespace

void AddInputWatcher(InputWatcher& watcher) {
    auto& watchers = Watchers();
    if (std::find(watchers.begin(), watchers.end(), &watcher) == watchers.end()) {
        watchers.push_back(&watcher);
    }
}

void RemoveInputWatcher(InputWatcher& watcher) {
    std::erase(Watchers(), &watcher);
}

void RelayInput(const InputEvent& event) {
    theLastCursor = event.screen;
    // A watcher may remove itself (the splash hides on a key): walk a copy, skipping removed ones.
    const std::vector<InputWatcher*> watchers = Watchers();
    for (InputWatcher* watcher : watchers) {
        const auto& now = Watchers();
        // The live list is searched again for each watcher, so one removed by an earlier OnInput
        // is not called; one added meanwhile first hears the next event.
        if (std::find(now.begin(), now.end(), watcher) != now.end()) {
            watcher->OnInput(event);
        }
    }
}

Point CursorScreenPos() {
    return theCursorProvider ? theCursorProvider() : theLastCursor;
}

void SetCursorPosProvider(CursorPosProvider provider) {
    theCursorProvider = provider;
}
