// The page window's side of page objects and OLE items: their areas invalidated, one of them selected, the
// window letting go of one the document takes away, and finding the object under a point.

#include <algorithm>

#include "document/page_object.h"
#include "document/rect_item.h"
#include "document/zolt_doc.h"
#include "views/main_view.h"

bool CMainView::SlotRectToClient(int slot, const Rect& rect, Rect& out) {
    Rect window;
    if (!PageRectToView(slot, rect, window, nullptr, nullptr)) {
        return false;
    }
    out = window.Normalized();
    return !out.IsEmpty();
}

void CMainView::InvalidateComponent(CBaseCom& object) {
    Rect r;
    if (!m_bInitialUpdateDone || !SlotRectToClient(object.m_nPage, object.m_rect, r)) {
        return;
    }
    r.right += 1;
    r.bottom += 1;
    r = Intersect(r, GetClientRect());
    if (!r.IsEmpty()) {
        InvalidateRect(r, false);
    }
}

void CMainView::InvalidateItem(CRectItem& item) {
    Rect r;
    if (!m_bInitialUpdateDone || !SlotRectToClient(item.GetPage(), item.GetItemRect(), r)) {
        return;
    }
    InvalidateRect(Intersect(r, GetClientRect()), false);
}

void CMainView::DeselectComponent() {
    if (m_pSelComponent != nullptr) {
        InvalidateComponent(*m_pSelComponent);
        m_pSelComponent = nullptr;
    }
    UpdateCaret();
}

void CMainView::SelectComponent(CBaseCom* object) {
    if (object == m_pSelComponent) {
        return;
    }
    DeselectComponent();
    SelectItem(nullptr, 0);
    m_pSelComponent = object;
    UpdateCaret();
    if (object != nullptr) {
        InvalidateComponent(*object);
    }
}

void CMainView::SelectItem(CRectItem* item, int keepActive) {
    static_cast<void>(keepActive);  // no item is ever active in place here, so nothing is kept or closed
    if (m_pSelComponent != nullptr) {
        DeselectComponent();
    }
    if (item != nullptr && item == m_pSelItem) {
        return;
    }
    if (m_pSelItem != nullptr) {
        InvalidateItem(*m_pSelItem);
    }
    m_pSelItem = item;
    if (item != nullptr) {
        InvalidateItem(*item);
    }
    UpdateCaret();
}

void CMainView::DeleteComponent(CBaseCom& object) {
    InvalidateComponent(object);
    if (m_pSelComponent == &object) {
        m_pSelComponent = nullptr;
        UpdateCaret();
    }
}

void CMainView::DeleteItem(CRectItem& item, int closeFirst) {
    static_cast<void>(closeFirst);  // an item is never open in place here
    InvalidateItem(item);
    if (m_pSelItem == &item) {
        m_pSelItem = nullptr;
        UpdateCaret();
    }
}

CBaseCom* CMainView::HitTestComponent(int x, int y, Rect* out) {
    for (const std::unique_ptr<CBaseCom>& object : m_doc.m_objects) {
        Rect r;
        if (SlotRectToClient(object->m_nPage, object->m_rect, r) && r.Contains({x, y})) {
            if (out != nullptr) {
                *out = r;
            }
            return object.get();
        }
    }
    return nullptr;
}
