// Context menus: entries shown at a screen point and answered by the command chosen. The program shows every
// context menu through TrackPopupMenu; the service behind it is the Qt one in the program and a scripted one
// in tests, so no test ever waits for a click.
#pragma once

#include <string>
#include <vector>

#include "platform/api/geometry.h"

// One entry of a context menu: its text (GBK, "&" before the hot letter), its command id (0: a separator)
// and whether it can be chosen.
struct PopupMenuEntry {
    std::string text;
    int commandId = 0;
    bool enabled = true;
};

class PopupMenuService {
public:
    virtual ~PopupMenuService() = default;
    // Shows the menu at the screen point until an entry is chosen or the menu is dismissed; the chosen
    // entry's command id, 0 for none.
    virtual int Track(const std::vector<PopupMenuEntry>& entries, Point screen) = 0;
};

// The service TrackPopupMenu uses; null (the start) shows nothing.
void SetPopupMenuService(PopupMenuService* service);
PopupMenuService* CurrentPopupMenuService();

// The chosen command id; 0 when nothing was chosen, without a service, and for a disabled entry or a
// separator (whatever the service answers).
int TrackPopupMenu(const std::vector<PopupMenuEntry>& entries, Point screen);
