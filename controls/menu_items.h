#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "controls/code_sequence.h"

// One entry of the menu bar of the document windows as the definition file declares it: a top-level menu
// title, an item or submenu title inside a menu, an item of a submenu, or a separator.
struct MenuItem {
    enum Level : std::uint8_t {
        TOP_MENU = 0,   // a top-level menu title
        MENU_ITEM = 1,  // an item of a top menu, or a submenu title
        SUBMENU_ITEM = 2,
    };

    std::uint8_t level = TOP_MENU;
    // CMD_TEXT_WINDOW and CMD_PAGE_WINDOW: the item is allowed in that window; CMD_TOGGLE: the item is one
    // toggle command.
    std::uint16_t flags = 3;
    // Status-bar prompt (GBK), or none.
    std::optional<std::string> help;
    // Item text (GBK; "&" before the hot letter; a TAB and the shortcut may follow); none for a separator.
    std::optional<std::string> text;
    // The item's code sequence in theCodeSequences; null for titles and separators.
    const CodeSequence* codes = nullptr;
    // Assigned by the menu builder: 40000 + index, a framework id, or -1.
    int commandId = -1;

    bool IsSeparator() const { return !text.has_value() && codes == nullptr && level != TOP_MENU; }
};

// Menu items are numbered from this id on (40000 + index in theMenuItems).
inline constexpr int kFirstMenuItemId = 40000;
// Only items 0 .. kMenuItemLimit - 1 take part in the menu bar and its command dispatch.
inline constexpr int kMenuItemLimit = 2000;

// The menu items in file order (theMenuItems). Items keep their address until RemoveAll or destruction, which
// free them last to first.
class CMenuItemArray {
public:
    CMenuItemArray() = default;
    CMenuItemArray(const CMenuItemArray&) = delete;
    CMenuItemArray& operator=(const CMenuItemArray&) = delete;
    ~CMenuItemArray() { RemoveAll(); }

    // Appends an empty item and returns it.
    MenuItem& AddItem();
    // The last index, -1 when empty.
    int GetUpperBound() const { return static_cast<int>(m_items.size()) - 1; }
    int GetCount() const { return static_cast<int>(m_items.size()); }
    // Null outside 0 .. GetUpperBound().
    const MenuItem* GetAt(int index) const;
    MenuItem* GetAt(int index);
    void RemoveAll();

private:
    std::vector<std::unique_ptr<MenuItem>> m_items;
};

// The process-wide list read by the menu builder and the command dispatch, built on first use.
CMenuItemArray& theMenuItems();
