// OLE items on the page window. Items cannot be activated here: they are kept as the data their programs
// stored and drawn from their stored picture. The window selects one item and draws its tracker, moves and
// resizes it (one undo group each), copies, cuts and pastes it in the program's own clipboard format, drags
// it inside the window (moved, or copied with Ctrl; never to or from other programs), resets its size from
// its stored extent and offers its context menu. What would need the item's program beeps.

#include <algorithm>
#include <cstdlib>

#include "controls/application_services.h"
#include "controls/command_ids.h"
#include "document/page_object.h"
#include "document/rect_item.h"
#include "document/zolt_doc.h"
#include "platform/api/clipboard.h"
#include "platform/api/command_target.h"
#include "platform/api/message_box.h"
#include "platform/api/rect_tracker.h"
#include "textlib/units.h"
#include "views/main_view.h"
#include "views/page_item_commands.h"

namespace {

// In pixels, as it limits a tracker that works on window rectangles; it applies to width and
// height alike.
constexpr int kItemMinTracking = 8;
// Drops within this distance (0.1 mm) of the item's place on the same page leave it where it was.
constexpr int kDropThreshold = 5;

// The format is registered on the first call and kept, so copying, pasting and the enabling of
// commands all use the same value.
ClipboardFormat ItemFormat() {
    static const ClipboardFormat format = RegisterClipboardFormat(kItemClipboardFormatName);
    return format;
}

// Menu 132's texts (GBK): 剪切(&t), 拷贝(&C), 删除(&D), 重置至初始尺寸(&R), 属性..., 改变源...
constexpr char kMenuCut[] = "\xBC\xF4\xC7\xD0(&t)";
constexpr char kMenuCopy[] = "\xBF\xBD\xB1\xB4(&C)";
constexpr char kMenuDelete[] = "\xC9\xBE\xB3\xFD(&D)";
constexpr char kMenuReset[] = "\xD6\xD8\xD6\xC3\xD6\xC1\xB3\xF5\xCA\xBC\xB3\xDF\xB4\xE7(&R)";
constexpr char kMenuProperties[] = "\xCA\xF4\xD0\xD4...";
constexpr char kMenuChangeSource[] = "\xB8\xC4\xB1\xE4\xD4\xB4...";
// The verbs entry of an item whose program is not here: "对象" (object).
constexpr char kMenuObject[] = "\xB6\xD4\xCF\xF3";
// "拷贝到剪辑板出错." and "从剪辑板拷贝出错."
constexpr char kCopyFailed[] = "\xBF\xBD\xB1\xB4\xB5\xBD\xBC\xF4\xBC\xAD\xB0\xE5\xB3\xF6\xB4\xED.";
constexpr char kPasteFailed[] = "\xB4\xD3\xBC\xF4\xBC\xAD\xB0\xE5\xBF\xBD\xB1\xB4\xB3\xF6\xB4\xED.";

}  // namespace

// Returns false when the item's page has no place in the view; the tracker is then left unset and
// must not be used.
bool CMainView::GetItemTracker(CRectTracker& tracker, CRectItem& item, Rect* trueRect) {
    Rect window;
    if (!PageRectToView(item.GetPage(), item.GetItemRect(), window, nullptr, nullptr)) {
        return false;
    }
    SetupTracker(tracker, item, window, trueRect);
    return true;
}

void CMainView::SetupTracker(CRectTracker& tracker, CRectItem& item, const Rect& window, Rect* trueRect) {
    tracker.m_rect = window.Normalized();
    tracker.m_sizeMin = Size{kItemMinTracking, kItemMinTracking};
    // Only the selected item gets resize handles. Hit tests go through this as well, so what
    // counts as a hit depends on the selection.
    tracker.m_nStyle = &item == m_pSelItem ? kTrackResizeInside : 0;
    if (trueRect != nullptr) {
        *trueRect = tracker.m_rect.Inflated(1, 1);
    }
}

CRectItem* CMainView::HitTestItems(Point p) {
    CRectItem* hit = nullptr;
    for (const auto& item : m_doc.Items()) {
        CRectTracker tracker;
        if (GetItemTracker(tracker, *item, nullptr) && tracker.HitTest(p) != TrackHit::Nothing) {
            // The loop does not stop at the first hit, so where items overlap the last one in the
            // document's list wins.
            hit = item.get();
        }
    }
    return hit;
}

void CMainView::DeleteSelectedItem() {
    CRectItem* item = m_pSelItem;
    if (item == nullptr) {
        return;
    }
    // Recorded before anything is removed, since the record is made from the live item. The view
    // then drops it, and the document deletes it last.
    m_doc.BeginUndoGroup(m_nCaretLine, m_nCaretColumn);
    m_doc.RecordItemDeleted(*item);
    m_doc.EndUndoGroup(m_nCaretLine, m_nCaretColumn);
    DeleteItem(*item, 1);
    m_doc.DeleteItem(item);
    m_doc.SetModifiedFlag();
}

// Used for the clipboard and for Ctrl-drags alike. The position is the new top-left corner in the
// item coordinates of the given slot.
CRectItem* CMainView::PasteItem(std::string_view data, Point position, int page) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(data.data());
    std::unique_ptr<CRectItem> made = CRectItem::FromStoredBytes({bytes, data.size()});
    // Bytes that do not make an item end here, before the document, the undo list or the selection
    // has changed.
    if (!made) {
        return nullptr;
    }
    // The size comes from the stored item; only the place is new.
    const Size size = made->GetItemSize();
    made->MoveToPage(page, Rect{position.x, position.y, position.x + size.cx, position.y + size.cy});
    // The reverse of deletion: the item joins the document first, and the undo record is made from
    // the one the document now holds.
    CRectItem* item = &m_doc.AddItem(std::move(made));
    m_doc.BeginUndoGroup(m_nCaretLine, m_nCaretColumn);
    m_doc.RecordItemInserted(*item);
    m_doc.EndUndoGroup(m_nCaretLine, m_nCaretColumn);
    m_doc.SetModifiedFlag();
    SelectItem(item, 1);
    InvalidateItem(*item);
    return item;
}

int CMainView::CopySelectedItem() {
    Clipboard* clipboard = CurrentClipboard();
    if (m_pSelItem == nullptr || clipboard == nullptr) {
        return 0;
    }
    const std::vector<std::uint8_t> bytes = m_pSelItem->StoredBytes();
    ClipboardContents contents;
    // The stored bytes travel in a std::string built from a range, so zero bytes among them are
    // kept.
    contents.privateData.emplace_back(ItemFormat(), std::string(bytes.begin(), bytes.end()));
    return clipboard->Set(contents) ? 1 : 0;
}

int CMainView::PasteItemFromClipboard() {
    Clipboard* clipboard = CurrentClipboard();
    if (clipboard == nullptr || !clipboard->HasPrivate(ItemFormat())) {
        return 0;
    }
    // Asked again although HasPrivate said yes, as the data itself may still fail to arrive.
    const std::optional<std::string> data = clipboard->Private(ItemFormat());
    if (!data) {
        return 0;
    }
    return PasteItem(*data, GetCaretItemPosition(), GetCaretItemPage()) != nullptr ? 1 : 0;
}

bool CanPasteItem() {
    Clipboard* clipboard = CurrentClipboard();
    return clipboard != nullptr && clipboard->HasPrivate(ItemFormat());
}

// Cut, copy and delete go through the window's general command path, the rest through
// OnItemCommand. An id that neither knows gives 0.
int CMainView::RunItemCommand(int command) {
    switch (command) {
        case ID_EDIT_CUT:
        case ID_EDIT_COPY:
        case ID_EDIT_CLEAR:
            return OnCommand(command) ? 1 : 0;
        case ID_OLE_VERB_FIRST:
            BeepMissingService();
            return 1;
        default:
            return OnItemCommand(command) ? 1 : 0;
    }
}

void CMainView::CopyOrCutSelectedItem(int cut) {
    // The copy comes first, and its failure ends the command, so a cut never removes an item that
    // did not reach the clipboard.
    if (CopySelectedItem() == 0) {
        ShowMessageBox(kCopyFailed, MessageBoxIcon::kStop);
        return;
    }
    if (cut != 0) {
        DeleteSelectedItem();
    }
}

// The result tells whether the clipboard held an item, not whether the paste worked: a failed
// paste shows its message and still returns 1.
int CMainView::PasteClipItem() {
    if (!CanPasteItem()) {
        return 0;
    }
    if (PasteItemFromClipboard() == 0) {
        ShowMessageBox(kPasteFailed, MessageBoxIcon::kStop);
    }
    return 1;
}

// True means the id belongs to the items, whatever the command then achieved.
bool CMainView::OnItemCommand(int id) {
    switch (id) {
        // This id carries the menu's entry for resetting the size.
        case ID_OLE_EDIT_SELECTION:
            OnResetItemSize();
            return true;
        case ID_EDIT_PASTE_SPECIAL:
            OnPasteSpecial();
            return true;
        case kEditPasteLink:
            OnPasteLink();
            return true;
        case kInsertObject:
            OnInsertObject();
            return true;
        case kItemCommandProperties:
        case kItemCommandChangeSource:
            BeepMissingService();
            return true;
        default:
            return false;
    }
}

// True means that the state has been decided here. The reset command is not in the list, so its
// state is left to the caller.
bool CMainView::OnUpdateItemCommand(int id, CommandUpdate& update) {
    switch (id) {
        case ID_EDIT_PASTE_SPECIAL:
            update.enabled = CanPasteItem();
            return true;
        case kEditPasteLink:
        case kInsertObject:
        case kItemCommandProperties:
        case kItemCommandChangeSource:
            update.enabled = false;
            return true;
        default:
            return false;
    }
}

void CMainView::OnResetItemSize() {
    CRectItem* item = m_pSelItem;
    if (item == nullptr) {
        return;
    }
    const Rect before = item->GetItemRect();
    // A result of 0 ends the command with no undo group and no modified flag.
    if (item->ResetExtent() == 0) {
        return;
    }
    const Rect after = item->GetItemRect();
    // ResetExtent changes the item directly. The old rectangle is put back so that
    // MoveItemUndoable starts from it and the undo record covers the whole change.
    item->SetItemRect(before);
    MoveItemUndoable(*item, after);
}

void CMainView::MoveItemUndoable(CRectItem& item, const Rect& rect) {
    // Invalidated before and after the move, so that both the old and the new place are repainted.
    InvalidateItem(item);
    m_doc.BeginUndoGroup(m_nCaretLine, m_nCaretColumn);
    // The record receives the target while the item still stands at its old place, so it must come
    // before MoveToPage.
    m_doc.RecordItemMoved(item, item.GetPage(), rect);
    m_doc.EndUndoGroup(m_nCaretLine, m_nCaretColumn);
    item.MoveToPage(item.GetPage(), rect);
    m_doc.SetModifiedFlag();
    InvalidateItem(item);
}

void CMainView::ActivateSelectedItem() {
    if (m_pSelItem != nullptr) {
        BeepMissingService();
    }
}

void CMainView::OnRButtonDown(unsigned keys, Point p) {
    // While a gesture runs, the right button only abandons it: the selection stays and no menu
    // opens.
    if (m_gesture != nullptr) {
        EndGesture(GestureEnd::RightButton, p, keys);
        return;
    }
    // A press beside all items passes null and so clears the selection; no menu follows.
    SelectItem(HitTestItems(p), 0);
    // Paints the new selection before the menu comes up over the window.
    UpdateWindow();
    if (m_pSelItem == nullptr) {
        return;
    }
    const std::vector<ContextMenuEntry> entries = {
        {kMenuCut, ID_EDIT_CUT, true},
        {kMenuCopy, ID_EDIT_COPY, true},
        {kMenuDelete, ID_EDIT_CLEAR, true},
        {kMenuReset, ID_OLE_EDIT_SELECTION, m_pSelItem->GetExtent().has_value()},
        {"", 0, true},
        {kMenuObject, ID_OLE_VERB_FIRST, false},
        {"", 0, true},
        {kMenuProperties, kItemCommandProperties, false},
        {kMenuChangeSource, kItemCommandChangeSource, false},
    };
    RunItemCommand(theApplication().TrackContextMenu(entries, ClientToScreen(p)));
}

// ---- Drag and drop inside the window

namespace {

void DrawFocusFrame(CMainView& view, Point topLeft, Size size) {
    if (!view.IsCreated()) {
        return;
    }
    std::unique_ptr<DeviceContext> dc = view.GetDC();
    dc->SetMapMode(MapMode::Text);
    // Rop2::Not inverts the pixels, so the same call at the same place removes the frame again;
    // the null brush leaves the inside alone.
    dc->SetROP2(Rop2::Not);
    dc->SelectPen(Pen{PenStyle::Dot, 0, 0});
    dc->SelectBrush(Brush::MakeNull());
    dc->Rectangle(topLeft.x, topLeft.y, topLeft.x + size.cx, topLeft.y + size.cy);
}

}  // namespace

void CMainView::OnDragOver(Point p, unsigned keys, int& effect) {
    int page = 0;
    int slot = 0;
    HitTestPage(p, page, slot, 0);
    // Tests slot and not page, because over a margin HitTestPage sets only the slot.
    const int next = slot == INT_MAX            ? kDropEffectNone
                     : (keys & MK_CONTROL) != 0 ? kDropEffectCopy
                                                : kDropEffectMove;
    // m_dragOffset is the distance from the item's corner to the cursor, so the frame keeps its
    // place under the cursor.
    const Point topLeft{p.x - m_dragOffset.cx, p.y - m_dragOffset.cy};
    effect = next;
    // With nothing changed the frame must be left alone: one more drawing would remove it.
    if (topLeft == m_dragPoint && next == m_prevDropEffect) {
        return;
    }
    // The old frame is erased before m_dragPoint is overwritten. A previous effect other than none
    // also means that a frame is on screen.
    if (m_prevDropEffect != kDropEffectNone) {
        DrawFocusFrame(*this, m_dragPoint, m_dragSize);
    }
    m_prevDropEffect = next;
    if (next != kDropEffectNone) {
        m_dragPoint = topLeft;
        DrawFocusFrame(*this, m_dragPoint, m_dragSize);
    }
}

void CMainView::OnDragLeave() {
    if (m_prevDropEffect != kDropEffectNone) {
        DrawFocusFrame(*this, m_dragPoint, m_dragSize);
    }
    // Reset so that the next call finds no frame to erase and does not draw one instead.
    m_prevDropEffect = kDropEffectNone;
}

bool CMainView::OnDrop(Point p, int effect) {
    // Takes the frame off before any return, so it goes even when the drop is refused.
    OnDragLeave();
    int page = 0;
    int slot = 0;
    HitTestPage(p, page, slot, 0);
    const PagePlacement* placement =
        slot == INT_MAX ? nullptr : FindPlacement(FoldsPages() ? slot * 2 : slot);
    // Only a drag of the selected item begun in this window is accepted; m_bInDrag is cleared
    // below once the drop is taken.
    if (placement == nullptr || m_pSelItem == nullptr || m_bInDrag == 0) {
        return false;
    }
    const Point origin = placement->Origin();
    const Point offset = ViewToItemOffset();
    // From the cursor to the item's corner in pixels, then to the paper, then to item coordinates.
    // No snapping to the object grid takes place here.
    const Point at{PixelsToPageX(p.x - m_dragOffset.cx - origin.x) + offset.x,
                   PixelsToPageY(p.y - m_dragOffset.cy - origin.y) + offset.y};
    CRectItem& item = *m_pSelItem;
    // Move is tested first, so an effect with both bits set moves the item.
    if ((effect & kDropEffectMove) != 0) {
        m_bInDrag = 0;
        const Rect old = item.GetItemRect();
        // The slot is compared with the item's page because items, too, are kept by slot. A shift
        // of 4 across and 5 down changes nothing; 6 down is a move.
        if (std::abs(at.x - old.left) > kDropThreshold || std::abs(at.y - old.top) > kDropThreshold ||
            slot != item.GetPage()) {
            const Rect moved{at.x, at.y, at.x + old.Width(), at.y + old.Height()};
            InvalidateItem(item);
            m_doc.BeginUndoGroup(m_nCaretLine, m_nCaretColumn);
            m_doc.RecordItemMoved(item, slot, moved);
            m_doc.EndUndoGroup(m_nCaretLine, m_nCaretColumn);
            item.MoveToPage(slot, moved);
            m_doc.SetModifiedFlag();
            InvalidateItem(item);
        }
        // A move returns false even when it was carried out; true is kept for a copy that
        // succeeded.
        return false;
    }
    if ((effect & kDropEffectCopy) == 0) {
        return false;
    }
    m_bInDrag = 0;
    // The copy goes through the same stored bytes as the clipboard. The original stays where it
    // is, and PasteItem selects the copy and gives it its own undo group.
    const std::vector<std::uint8_t> bytes = item.StoredBytes();
    return PasteItem(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), at, slot) !=
           nullptr;
}

// ---- What the paint adds

void CMainView::DrawGestureLayer(DeviceContext& dc, const Rect& clip) {
    // Painting wipes the inversion inside the clip, so it is put back there and only there.
    // Otherwise EraseDragRect would later invert freshly painted pixels instead of restoring them.
    const Region drag = GetDragRectRegion(m_rcDrag).Combined(Region(clip), RegionOp::And);
    if (!drag.IsEmpty()) {
        const int saved = dc.SaveDC();
        // The region is in window pixels, so the mapping used for the pages is switched off for
        // the inversion and restored afterwards.
        dc.SetMapMode(MapMode::Text);
        dc.InvertRgn(drag);
        dc.RestoreDC(saved);
    }
}
