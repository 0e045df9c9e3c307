// Context menus: what the service answers passes only for an entry that can be chosen, and no service shows
// nothing.
#include <gtest/gtest.h>

#include <vector>

#include "platform/api/popup_menu.h"
#include "platform/testing/scripted_dialogs.h"

namespace {

TEST(PopupMenu, OnlyAnEnabledEntryIsAnswered) {
    const std::vector<PopupMenuEntry> entries = {
        {"&Cut", 57635, true}, {"", 0, true}, {"&Properties", 57860, false}};
    EXPECT_EQ(TrackPopupMenu(entries, {5, 6}), 0);
    ScriptedPopupMenus menus;
    for (const int answer : {57635, 57860, 0, 4711}) {
        menus.Choose(answer);
    }
    EXPECT_EQ(TrackPopupMenu(entries, {5, 6}), 57635);
    EXPECT_EQ(TrackPopupMenu(entries, {5, 6}), 0);
    EXPECT_EQ(TrackPopupMenu(entries, {5, 6}), 0);
    EXPECT_EQ(TrackPopupMenu(entries, {5, 6}), 0);
    ASSERT_EQ(menus.Shown().size(), 4u);
    EXPECT_EQ(menus.Shown()[0].screen, (Point{5, 6}));
    EXPECT_EQ(menus.Shown()[0].entries.size(), 3u);
    EXPECT_EQ(menus.Unexpected(), 0);
}

}  // namespace
