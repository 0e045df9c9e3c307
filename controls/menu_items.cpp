/*
 * Owns the menu entries through one heap object per entry, so references handed out by AddItem
 * stay valid while the vector grows.
 */
#include "controls/menu_items.h"

MenuItem& CMenuItemArray::AddItem() {
    m_items.push_back(std::make_unique<MenuItem>());
    return *m_items.back();
}

const MenuItem* CMenuItemArray::GetAt(int index) const {
    if (index < 0 || index > GetUpperBound()) {
        return nullptr;
    }
    return m_items[static_cast<std::size_t>(index)].get();
}

MenuItem* CMenuItemArray::GetAt(int index) {
    // Shares the range check of the const overload; the cast only restores access to non-const
    // items.
    return const_cast<MenuItem*>(static_cast<const CMenuItemArray*>(this)->GetAt(index));
}

void CMenuItemArray::RemoveAll() {
    while (!m_items.empty()) {
        m_items.pop_back();
    }
}

CMenuItemArray& theMenuItems() {
    static CMenuItemArray items;
    return items;
}
