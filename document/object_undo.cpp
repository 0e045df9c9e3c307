// Undo records of page objects and OLE items: the six recorders and the undo, redo and skip of kinds 13-18.
#include "document/status_bar_service.h"
#include "document/zolt_doc.h"

namespace {

// "^6由于Undo数据过多,现行Undo对象的Undo信息已被抛弃."
constexpr std::string_view kCopyLostText =
    "^6\xD3\xC9\xD3\xDA"
    "Undo\xCA\xFD\xBE\xDD\xB9\xFD\xB6\xE0,\xCF\xD6\xD0\xD0"
    "Undo\xB6\xD4\xCF\xF3\xB5\xC4"
    "Undo\xD0\xC5\xCF\xA2\xD2\xD1\xB1\xBB\xC5\xD7\xC6\xFA.";

// Payload fields: WORD id, WORD unused, then DWORD store id (kinds 13, 14, 16, 17) or the old page and
// rectangle followed by the new ones (kinds 15, 18).
constexpr std::uint32_t kIdField = 0;
// Shares its offset with kOldPlace: a record holds either a store id or two places, so the kind
// must be known before this field is read.
constexpr std::uint32_t kStoreField = 4;
constexpr std::uint32_t kOldPlace = 4;
// A place takes five 32-bit fields, 20 bytes, so the new one starts at 4 + 20 = 24 and ends at 44.
constexpr std::uint32_t kNewPlace = 24;

void ShowCopyLost() {
    if (StatusBarService* bar = theStatusBar()) {
        bar->SetStatusText(kCopyLostText);
    }
}

using Place = CZOLTDoc::ObjectPlace;

// Writes page, left, top, right and bottom, four bytes each. Negative values go through the
// unsigned cast and come back unchanged in ReadPlace: -1 is kept as 0xFFFFFFFF.
void WritePlace(std::span<std::uint8_t> payload, std::uint32_t at, const Place& place) {
    WriteU32(payload, at, static_cast<std::uint32_t>(place.page));
    WriteU32(payload, at + 4, static_cast<std::uint32_t>(place.rect.left));
    WriteU32(payload, at + 8, static_cast<std::uint32_t>(place.rect.top));
    WriteU32(payload, at + 12, static_cast<std::uint32_t>(place.rect.right));
    WriteU32(payload, at + 16, static_cast<std::uint32_t>(place.rect.bottom));
}

Place ReadPlace(std::span<const std::uint8_t> payload, std::uint32_t at) {
    return {ReadI32(payload, at), Rect{ReadI32(payload, at + 4), ReadI32(payload, at + 8),
                                       ReadI32(payload, at + 12), ReadI32(payload, at + 16)}};
}

}  // namespace

// ---- Recorders

bool CZOLTDoc::WriteObjectRecord(unsigned kind, ObjectRef object,
                                 std::uint32_t (CZOLTDoc::*store)(std::uint16_t), const Place* from,
                                 const Place* to) {
    // When no room can be reserved, the method leaves before an id is taken, so no reference
    // remains without a record to give it back.
    const std::uint32_t size = FixedUndoPayloadSize(kind);
    if (!ReserveUndoRecord(kind, size)) {
        return false;
    }
    const std::span<std::uint8_t> payload = Area().subspan(m_nUndoWrite, size);
    m_nUndoWrite += size;
    // The record now owns one reference to the id, which SkipObjectRecord gives back when the
    // record is dropped.
    const std::uint16_t id = GetObjectId(object);
    WriteU16(payload, kIdField, id);
    WriteU16(payload, 2, 0);
    // A move ends here: the store field written below would overwrite the page of the old place.
    if (from != nullptr && to != nullptr) {
        WritePlace(payload, kOldPlace, *from);
        WritePlace(payload, kNewPlace, *to);
        return true;
    }
    // A deletion makes its copy now, while the object still exists. An insertion passes no store
    // function and keeps 0 until its undo needs a copy.
    WriteU32(payload, kStoreField, store != nullptr ? (this->*store)(id) : 0);
    // Must follow the store call, which finds the object through this id. Afterwards the registry
    // no longer points at an object that is to be deleted.
    if (store != nullptr) {
        DetachObjectId(id);
    }
    return true;
}

// Call it while the object is still whole and in the document, since its bytes are taken here. The
// deletion itself is left to the caller.
void CZOLTDoc::RecordObjectDeleted(CBaseCom& object) {
    WriteObjectRecord(UNDO_OBJECT_DELETED, &object, &CZOLTDoc::StoreObject, nullptr, nullptr);
}

void CZOLTDoc::RecordItemDeleted(CRectItem& item) {
    WriteObjectRecord(UNDO_ITEM_DELETED, &item, &CZOLTDoc::StoreItem, nullptr, nullptr);
}

void CZOLTDoc::RecordObjectInserted(CBaseCom& object) {
    WriteObjectRecord(UNDO_OBJECT_INSERTED, &object, nullptr, nullptr, nullptr);
}

void CZOLTDoc::RecordItemInserted(CRectItem& item) {
    WriteObjectRecord(UNDO_ITEM_INSERTED, &item, nullptr, nullptr, nullptr);
}

// Call it before the object is moved: the old place is read from the object, the new one from the
// arguments.
void CZOLTDoc::RecordObjectMoved(CBaseCom& object, int page, const Rect& rect) {
    const Place from{object.m_nPage, object.m_rect};
    const Place to{page, rect};
    WriteObjectRecord(UNDO_OBJECT_MOVED, &object, nullptr, &from, &to);
}

void CZOLTDoc::RecordItemMoved(CRectItem& item, int page, const Rect& rect) {
    const Place from{item.GetPage(), item.GetItemRect()};
    const Place to{page, rect};
    WriteObjectRecord(UNDO_ITEM_MOVED, &item, nullptr, &from, &to);
}

// ---- Handlers

void CZOLTDoc::OnObjectRecord(ObjectRecordAction action, unsigned kind, std::span<std::uint8_t> payload) {
    // The handlers read fields at fixed offsets, so a payload of any other length is ignored here,
    // before the first read.
    if (payload.size() != FixedUndoPayloadSize(kind)) {
        return;
    }
    switch (action) {
        case ObjectRecordAction::Undo:
            UndoObjectRecord(kind, payload);
            break;
        case ObjectRecordAction::Redo:
            RedoObjectRecord(kind, payload);
            break;
        case ObjectRecordAction::Skip:
            SkipObjectRecord(kind, payload);
            break;
    }
}

// Serves redo as well: RedoObjectRecord calls it with a deletion kind to redo an insertion, and
// with swapped places to redo a move.
void CZOLTDoc::UndoObjectRecord(unsigned kind, std::span<std::uint8_t> payload) {
    const std::uint16_t id = ReadU16(payload, kIdField);
    switch (kind) {
        case UNDO_OBJECT_DELETED:
        case UNDO_ITEM_DELETED: {
            const std::uint32_t store = ReadU32(payload, kStoreField);
            const std::uint16_t restored =
                kind == UNDO_OBJECT_DELETED ? RestoreObject(store) : RestoreItem(store);
            // A failed restore leaves 0 as the record's id, which matches no row, so a later redo
            // finds nothing to delete.
            WriteU16(payload, kIdField, restored);
            if (restored == 0) {
                ShowCopyLost();
            }
            break;
        }
        case UNDO_OBJECT_INSERTED:
        case UNDO_ITEM_INSERTED: {
            const bool object = kind == UNDO_OBJECT_INSERTED;
            if (object ? ObjectOfId(id) == nullptr : ItemOfId(id) == nullptr) {
                break;
            }
            std::uint32_t store = ReadU32(payload, kStoreField);
            // The first undo of an insertion makes the copy that its redo will restore from; later
            // undos use it again as long as the store still holds it.
            if (store == 0 || !HasStoredCopy(store)) {
                store = object ? StoreObject(id) : StoreItem(id);
                WriteU32(payload, kStoreField, store);
            }
            if (store == 0) {
                // Without a copy the deletion could never be taken back: the object stays.
                ShowCopyLost();
                break;
            }
            // Undoing an insertion is the same work as redoing a deletion, and both kinds have the
            // id and store id at the same offsets, so the payload can be passed on as it is.
            RedoObjectRecord(object ? UNDO_OBJECT_DELETED : UNDO_ITEM_DELETED, payload);
            break;
        }
        case UNDO_OBJECT_MOVED:
        case UNDO_ITEM_MOVED: {
            const Place old = ReadPlace(payload, kOldPlace);
            if (kind == UNDO_OBJECT_MOVED) {
                if (CBaseCom* object = ObjectOfId(id)) {
                    // The component is invalidated at its old place and again after the move, so
                    // that both areas are repainted.
                    PageObjectView* view = GetFirstPageView(1);
                    if (view != nullptr) {
                        view->InvalidateComponent(*object);
                    }
                    object->m_nPage = old.page;
                    object->m_rect = old.rect;
                    if (view != nullptr) {
                        view->InvalidateComponent(*object);
                        view->SelectComponent(object);
                        view->ScrollRectIntoView(old.page, old.rect);
                    }
                }
            } else if (CRectItem* item = ItemOfId(id)) {
                item->MoveToPage(old.page, old.rect);
                if (PageObjectView* view = GetFirstPageView(1)) {
                    view->InvalidateItem(*item);
                    view->SelectItem(item, 0);
                    view->ScrollRectIntoView(old.page, old.rect);
                }
            }
            break;
        }
        default:
            break;
    }
}

// Redo of a deletion removes the object again and relies on the copy already in the record; the
// other kinds are handed to UndoObjectRecord.
void CZOLTDoc::RedoObjectRecord(unsigned kind, std::span<std::uint8_t> payload) {
    const std::uint16_t id = ReadU16(payload, kIdField);
    switch (kind) {
        case UNDO_OBJECT_DELETED:
            if (CBaseCom* object = ObjectOfId(id)) {
                // A hidden view is accepted too, and it is told before the object is destroyed,
                // while the reference passed to it is still good.
                if (PageObjectView* view = GetFirstPageView(0)) {
                    view->DeleteComponent(*object);
                }
                // Clears the row's pointer before the object goes; the row itself remains for the
                // undo that restores the object under the same id.
                DetachObjectId(id);
                DeleteObject(object);
            }
            break;
        case UNDO_ITEM_DELETED:
            if (CRectItem* item = ItemOfId(id)) {
                if (PageObjectView* view = GetFirstPageView(0)) {
                    view->DeleteItem(*item, 1);
                }
                DetachObjectId(id);
                DeleteItem(item);
            }
            break;
        // The copy made when the insertion was undone is restored as for a deletion, and the
        // result is written into this record's id field.
        case UNDO_OBJECT_INSERTED:
            UndoObjectRecord(UNDO_OBJECT_DELETED, payload);
            break;
        case UNDO_ITEM_INSERTED:
            UndoObjectRecord(UNDO_ITEM_DELETED, payload);
            break;
        case UNDO_OBJECT_MOVED:
        case UNDO_ITEM_MOVED: {
            // The move's redo is its undo with the places swapped.
            std::array<std::uint8_t, 44> swapped{};
            // Carries over the id and the unused word. Bytes 24 to 43 then go to 4 and bytes 4 to
            // 23 to 24, in a local copy, so the record keeps its own order for the next undo.
            std::copy(payload.begin(), payload.begin() + 4, swapped.begin());
            std::copy(payload.begin() + kNewPlace, payload.begin() + 44, swapped.begin() + kOldPlace);
            std::copy(payload.begin() + kOldPlace, payload.begin() + kNewPlace, swapped.begin() + kNewPlace);
            UndoObjectRecord(kind, swapped);
            break;
        }
        default:
            break;
    }
}

// Gives up what the record holds, its id reference and its stored copy, without changing the page.
// The zeroed id keeps a second call from releasing another reference.
void CZOLTDoc::SkipObjectRecord(unsigned kind, std::span<std::uint8_t> payload) {
    ReleaseObjectId(ReadU16(payload, kIdField));
    WriteU16(payload, kIdField, 0);
    // In a move these bytes are the old page number, which must not be taken for a store id.
    if (kind != UNDO_OBJECT_MOVED && kind != UNDO_ITEM_MOVED) {
        RemoveStoredCopy(ReadU32(payload, kStoreField));
        WriteU32(payload, kStoreField, 0);
    }
}
