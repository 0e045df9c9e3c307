// Context menus on Qt. Track builds the Qt menu from the entries and runs it at the screen point; a test
// hook, when set, gets the built menu instead and picks an action for the user, so the real menu (texts,
// separators, disabled entries) is what the tests look at.
#pragma once

#include <QAction>
#include <QMenu>

#include <functional>
#include <memory>
#include <vector>

#include "platform/api/popup_menu.h"

class QtPopupMenuService : public PopupMenuService {
public:
    // Returns the action to choose, or null to dismiss the menu.
    using TestHook = std::function<QAction*(QMenu& menu)>;

    // Each entry as an action whose data is its command id; an id of 0 as a separator.
    static std::unique_ptr<QMenu> Build(const std::vector<PopupMenuEntry>& entries);
    int Track(const std::vector<PopupMenuEntry>& entries, Point screen) override;
    void SetTestHook(TestHook hook) { m_hook = std::move(hook); }

private:
    TestHook m_hook;
};
