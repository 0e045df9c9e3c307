/*
 * Holds one process-wide pointer, null until SetStatusBar stores one; nothing here deletes it.
 */
#include "document/status_bar_service.h"

namespace {
StatusBarService* theInstalledStatusBar = nullptr;
}

StatusBarService* theStatusBar() {
    return theInstalledStatusBar;
}

void SetStatusBar(StatusBarService* statusBar) {
    theInstalledStatusBar = statusBar;
}
