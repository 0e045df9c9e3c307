/*
 * Forwards a menu request to the installed service and checks its answer against the entries; the
 * service is borrowed and not deleted here.
 */
#include "platform/api/popup_menu.h"

#include <algorithm>

namespace {
PopupMenuService* thePopupMenuService = nullptr;
}

void SetPopupMenuService(PopupMenuService* service) {
    thePopupMenuService = service;
}

PopupMenuService* CurrentPopupMenuService() {
    return thePopupMenuService;
}

int TrackPopupMenu(const std::vector<PopupMenuEntry>& entries, Point screen) {
    if (thePopupMenuService == nullptr) {
        return 0;
    }
    const int chosen = thePopupMenuService->Track(entries, screen);
    // Zero is ruled out first, since an enabled separator with id 0 would otherwise match.
    const bool choosable =
        chosen != 0 && std::any_of(entries.begin(), entries.end(),
                                   [chosen](const auto& e) { return e.commandId == chosen && e.enabled; });
    return choosable ? chosen : 0;
}
