// The page window's side of page objects and OLE items: painting them, their areas invalidated, one of them
// selected, the window letting go of one the document takes away, and finding the object under a point.

#include <algorithm>

#include "document/page_object.h"
#include "document/rect_com.h"
#include "document/rect_item.h"
#include "document/text_box.h"
#include "document/zolt_doc.h"
#include "platform/api/render_mode.h"
#include "textlib/units.h"
#include "views/main_view.h"

// Converts the rectangles of components and OLE items to window coordinates and uses them to
// repaint, select, hit-test and draw. SlotRectToClient returns false when an object has no visible
// place, and its callers then skip the object. The view holds at most one selection, either
// m_pSelComponent or m_pSelItem, as plain pointers that own nothing; choosing one kind lets go of
// the other. The document must therefore report a removal while the object still exists, so that
// its area can be marked and the pointer cleared.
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
    // One pixel is added on the right and bottom before clipping, so a width from 10 to 50 is
    // repainted to 51.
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
        // The area is marked before the pointer is cleared, as the object is reached through that
        // pointer. The caret is updated even if nothing was selected.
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
    // Both old selections are dropped before the new pointer is stored. SelectItem deselects
    // whatever component is set, so calling it after the assignment would undo the selection.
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
    // Null is not caught by this shortcut, so SelectItem(nullptr, 0) clears the selection. A
    // component has already been let go by then, even if the item stays the same.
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

// Destroys nothing: it marks the area for repainting and clears the selection if it points to this
// object, which would otherwise dangle once the object is gone.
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

// Where components overlap, the first one in the document's order wins. The rectangle is handed
// out only on a hit and is left alone otherwise.
CBaseCom* CMainView::HitTestComponent(int x, int y, Rect* out) {
    for (const std::unique_ptr<CBaseCom>& object : m_doc.Objects()) {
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

// ---- Painting

void CMainView::DrawComponents(DeviceContext& dc, const Rect& clip, int layer) {
    // Placements are looked up below, so they have to be current first.
    UpdatePagePlacement();
    for (const std::unique_ptr<CBaseCom>& object : m_doc.Objects()) {
        const bool beneath = (object->m_dwFlags & COMFLAG_BENEATH_TEXT) != 0;
        // Layer 1 draws only the components beneath the text and layer 2 only the others; another
        // value draws both.
        if ((layer == 1 && !beneath) || (layer == 2 && beneath)) {
            continue;
        }
        // On folded pages the object's number counts sheets, and the lookup takes the sheet's
        // first page: 3 is looked up as 6.
        const PagePlacement* placement = FindPlacement(FoldsPages() ? object->m_nPage * 2 : object->m_nPage);
        Rect px;
        if (placement == nullptr || !SlotRectToClient(object->m_nPage, object->m_rect, px)) {
            continue;
        }
        const Rect visible = Intersect(placement->window, clip);
        if (Intersect(visible, px).IsEmpty()) {
            continue;
        }
        // The skips above all come before this call, so each SaveDC is matched by the RestoreDC at
        // the end of the pass.
        const int saved = dc.SaveDC();
        OnPrepareDC(dc, placement);
        dc.SelectClipRgn(nullptr);
        dc.ExtSelectClipRgn(Region(visible), RegionOp::Copy);
        Rect logical = object->m_rect;
        m_doc.OffsetRectByMargins(logical);
        // The margins and the mirror shift are applied to a copy; the shift is worked out from the
        // object's own unshifted rectangle.
        logical = logical.Offset(SlotMirrorShift(object->m_nPage, object->m_rect), 0);
        ComParams params;
        params.dc = &dc;
        params.renderMode = theRenderMode;
        // Points to a local, so it is valid only while HandleAction runs.
        params.rect = &logical;
        params.drawFlags = object.get() == m_pSelComponent ? COMDRAW_SELECTED : 0;
        params.scaleX = m_nZoomX;
        params.scaleY = m_nZoomY;
        params.background = m_doc.GetPageColor();
        // The visible part is made relative to the page's origin before conversion: a left edge of
        // 120 with an origin of 20 converts 100 pixels.
        params.clip = DeviceToPage(visible.Offset(-placement->Origin().x, -placement->Origin().y));
        // In the window a text box's text goes beneath its frame and tracker.
        if (object->IsTextBox()) {
            m_doc.DrawTextBoxText(static_cast<CTextBox&>(*object), dc, logical, params.clip, m_nZoomX,
                                  m_nZoomY);
        }
        object->HandleAction(COM_DRAW, &params, nullptr);
        dc.RestoreDC(saved);
    }
}

void CMainView::DrawOleItems(DeviceContext& dc, const Rect& clip) {
    if (m_doc.Items().empty()) {
        return;
    }
    UpdatePagePlacement();
    const PageSettings& s = m_doc.GetPageSettings();
    const FoldSettings fold{s.folding, s.foldKind, s.width, s.height};
    Rect margins;
    // Moving an empty rectangle by the margins leaves the margin offsets in its left and top.
    m_doc.OffsetRectByMargins(margins);
    for (const PagePlacement& placement : m_placements) {
        const Rect visible = Intersect(placement.window, clip);
        if (visible.IsEmpty()) {
            continue;
        }
        const int saved = dc.SaveDC();
        OnPrepareDC(dc, &placement);
        dc.SelectClipRgn(nullptr);
        dc.ExtSelectClipRgn(Region(visible), RegionOp::Copy);
        const Rect units = DeviceToPage(visible.Offset(-placement.Origin().x, -placement.Origin().y));
        const int slot = placement.slot;
        if (IsSplitFold(fold)) {
            // Each half of a split sheet mirrors by its own page's number.
            m_doc.DrawPageItems(dc, margins.left, margins.top, slot, -1, PageMirrorShift(slot * 2), units);
            m_doc.DrawPageItems(dc, margins.left + s.width / 2, margins.top, slot, 1,
                                PageMirrorShift(slot * 2 + 1), units);
        } else {
            m_doc.DrawPageItems(dc, margins.left, margins.top, slot, 0,
                                PageMirrorShift(slot * PagesPerSlot()), units);
        }
        // The tracker belongs to the screen alone, so other render modes leave it out, and it is
        // drawn only with the placement that shows the item's slot.
        if (m_pSelItem != nullptr && m_pSelItem->GetPage() == slot && theRenderMode == RENDER_WINDOW) {
            Rect r = m_pSelItem->GetItemRect();
            m_doc.OffsetRectByMargins(r);
            DrawObjectTracker(dc, r.Offset(SlotMirrorShift(slot, m_pSelItem->GetItemRect()), 0));
        }
        dc.RestoreDC(saved);
    }
}
