// The document's page objects, its registry of object ids and its store of object copies.
#include <algorithm>

#include "document/status_bar_service.h"
#include "document/text_box.h"
#include "document/zolt_doc.h"
#include "platform/api/memory_file.h"

namespace {

// Store ids of the copies kept beside the store: the store's own ids stay far below this bit.
constexpr std::uint32_t kOutsideStoreId = 0x80000000u;

// Yields null when the reference holds another alternative, the empty one included, so an id
// registered for an item but asked for as a component gives null instead of a wrong cast.
template <typename T>
T* As(const CZOLTDoc::ObjectRef& ref) {
    const auto* p = std::get_if<T*>(&ref);
    return p != nullptr ? *p : nullptr;
}

// Puts the word in front of the bytes, low byte first: 0x1234 becomes 34 12. RestoreObject and
// RestoreItem read it back in that order.
void PutWord(std::vector<std::uint8_t>& bytes, std::uint16_t value) {
    bytes.insert(bytes.begin(), {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8)});
}

}  // namespace

// With visibleOnly 0 a hidden view counts too; redo of a deletion asks that way, while the code
// that selects and scrolls asks for a shown one. Null when no view qualifies, which callers must
// check.
PageObjectView* CZOLTDoc::GetFirstPageView(int visibleOnly) const {
    for (CDocumentView* view : GetViews()) {
        if (auto* pageView = dynamic_cast<PageObjectView*>(view)) {
            if (visibleOnly == 0 || pageView->IsShownWithArea()) {
                return pageView;
            }
        }
    }
    return nullptr;
}

void CZOLTDoc::LayoutTextBox(CTextBox& box) {
    box.ResetLayout();
    LayOutBoxLines(box.m_lines, box.m_layout, box.States(), box.m_attrNodes.get());
}

// The list takes ownership. The reference stays good while the list grows, since only the owning
// pointers move, until the object is removed.
CBaseCom& CZOLTDoc::AddObject(std::unique_ptr<CBaseCom> object) {
    m_objects.push_back(std::move(object));
    return *m_objects.back();
}

// Hands ownership back to the caller, or null when the object is not in the list; a caller that
// drops the result destroys the object. The registry row is left alone.
std::unique_ptr<CBaseCom> CZOLTDoc::RemoveObject(const CBaseCom* object) {
    const auto it = std::ranges::find_if(m_objects, [object](const auto& o) { return o.get() == object; });
    if (it == m_objects.end()) {
        return nullptr;
    }
    std::unique_ptr<CBaseCom> taken = std::move(*it);
    m_objects.erase(it);
    return taken;
}

// Editors of a text box are closed while the box still exists. The registry keeps a bare pointer,
// so an object with an id has to be detached first, as RedoObjectRecord does.
void CZOLTDoc::DeleteObject(const CBaseCom* object) {
    if (object != nullptr && object->IsTextBox()) {
        CloseObjectEditors(const_cast<CTextBox*>(static_cast<const CTextBox*>(object)));
    }
    RemoveObject(object);
}

CRectItem& CZOLTDoc::AddItem(std::unique_ptr<CRectItem> item) {
    m_items.push_back(std::move(item));
    return *m_items.back();
}

void CZOLTDoc::DeleteItem(const CRectItem* item) {
    const auto it = std::ranges::find_if(m_items, [item](const auto& i) { return i.get() == item; });
    if (it != m_items.end()) {
        m_items.erase(it);
    }
}

// ---- Registry

int CZOLTDoc::FindObjectRow(ObjectRef object) const {
    // Detached rows hold an empty reference and would compare equal to an empty argument, so
    // without this test a search for nothing would find one of them.
    if (std::holds_alternative<std::monostate>(object)) {
        return -1;
    }
    for (std::size_t i = 0; i < m_objectIds.size(); ++i) {
        if (m_objectIds[i].object == object) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int CZOLTDoc::FindIdRow(std::uint16_t id) const {
    // 0 stands for no id, as in a skipped undo record, and matches no row.
    if (id == 0) {
        return -1;
    }
    for (std::size_t i = 0; i < m_objectIds.size(); ++i) {
        if (m_objectIds[i].id == id) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Takes the id below the lowest, else the one above the highest, else the first gap: ids 5 and 9
// give 4, ids 1 and 9 give 10. Sorting is needed only once both ends are taken.
std::uint16_t CZOLTDoc::NewObjectId(std::span<const ObjectIdRow> rows) {
    if (rows.empty()) {
        return 1;
    }
    const auto [lo, hi] = std::ranges::minmax(rows, {}, &ObjectIdRow::id);
    if (lo.id > 1) {
        return static_cast<std::uint16_t>(lo.id - 1);
    }
    if (hi.id < 0xFFFF) {
        return static_cast<std::uint16_t>(hi.id + 1);
    }
    std::vector<std::uint16_t> used;
    used.reserve(rows.size());
    for (const ObjectIdRow& row : rows) {
        used.push_back(row.id);
    }
    std::ranges::sort(used);
    // Climbs past each used id until one is missing: with 1, 2, 4 and 65535 the candidate goes 1,
    // 2, 3 and the loop stops at 4, giving 3.
    std::uint16_t id = 1;
    for (const std::uint16_t u : used) {
        if (u == id) {
            ++id;
        } else if (u > id) {
            break;
        }
    }
    return id;
}

// Every call takes one reference, also when the object already has a row, and needs one
// ReleaseObjectId in return. An object whose row was detached is no longer found and gets a new
// id.
std::uint16_t CZOLTDoc::GetObjectId(ObjectRef object) {
    if (const int row = FindObjectRow(object); row >= 0) {
        ++m_objectIds[static_cast<std::size_t>(row)].references;
        return m_objectIds[static_cast<std::size_t>(row)].id;
    }
    const std::uint16_t id = NewObjectId(m_objectIds);
    m_objectIds.push_back(ObjectIdRow{id, 1, object});
    return id;
}

// The row goes with its last reference, after which the id may be given out again. The object
// itself is not touched, and an unknown id is ignored.
void CZOLTDoc::ReleaseObjectId(std::uint16_t id) {
    const int row = FindIdRow(id);
    if (row < 0) {
        return;
    }
    ObjectIdRow& entry = m_objectIds[static_cast<std::size_t>(row)];
    if (entry.references > 0) {
        --entry.references;
    }
    if (entry.references == 0) {
        m_objectIds.erase(m_objectIds.begin() + row);
    }
}

CZOLTDoc::ObjectRef CZOLTDoc::GetObjectById(std::uint16_t id) const {
    const int row = FindIdRow(id);
    return row < 0 ? ObjectRef{} : m_objectIds[static_cast<std::size_t>(row)].object;
}

// Only the pointer is cleared: the row, its id and its references stay, so the undo records keep a
// valid id and a restored object can be attached to it again.
void CZOLTDoc::DetachObjectId(std::uint16_t id) {
    if (const int row = FindIdRow(id); row >= 0) {
        m_objectIds[static_cast<std::size_t>(row)].object = ObjectRef{};
    }
}

CBaseCom* CZOLTDoc::ObjectOfId(std::uint16_t id) const {
    return As<CBaseCom>(GetObjectById(id));
}

CRectItem* CZOLTDoc::ItemOfId(std::uint16_t id) const {
    return As<CRectItem>(GetObjectById(id));
}

// ---- Store

std::uint32_t CZOLTDoc::AddStoredCopy(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) {
        return 0;
    }
    if (const std::uint32_t stored = m_store.AddBlock(bytes); stored != 0) {
        return stored;
    }
    // Larger than the whole store (or no store to be had): kept beside it, so the undo it serves still works.
    const std::uint32_t id = kOutsideStoreId | ++m_nLastLargeCopy;
    m_largeCopies.emplace(id, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    return id;
}

// The top bit of the id decides where to look, here as in GetStoredCopy and RemoveStoredCopy. A
// block of length 0 counts as missing.
bool CZOLTDoc::HasStoredCopy(std::uint32_t storeId) const {
    if ((storeId & kOutsideStoreId) != 0) {
        return m_largeCopies.contains(storeId);
    }
    return m_store.GetBlockLength(storeId) > 0;
}

// Returns its own copy of the bytes, empty when the id is unknown, so the result outlasts the
// Unmap below.
std::vector<std::uint8_t> CZOLTDoc::GetStoredCopy(std::uint32_t storeId) {
    if ((storeId & kOutsideStoreId) != 0) {
        const auto it = m_largeCopies.find(storeId);
        return it != m_largeCopies.end() ? it->second : std::vector<std::uint8_t>{};
    }
    const std::int64_t length = m_store.GetBlockLength(storeId);
    const std::uint8_t* block = length > 0 ? m_store.GetBlock(storeId) : nullptr;
    std::vector<std::uint8_t> copy;
    if (block != nullptr) {
        copy.assign(block, block + length);
    }
    // Comes after the bytes are copied, as the block pointer is not to be used once the store is
    // unmapped.
    m_store.Unmap();
    return copy;
}

void CZOLTDoc::RemoveStoredCopy(std::uint32_t storeId) {
    if ((storeId & kOutsideStoreId) != 0) {
        m_largeCopies.erase(storeId);
        return;
    }
    m_store.RemoveBlock(storeId);
    m_store.Unmap();
}

// Stores the object with its id in front, so that RestoreObject can find the registry row from the
// copy alone. The object stays in the document; 0 means that no copy was made.
std::uint32_t CZOLTDoc::StoreObject(std::uint16_t id) {
    CBaseCom* object = ObjectOfId(id);
    if (object == nullptr) {
        return 0;
    }
    // Archive and file errors become 0, which the undo code treats as a lost copy; other
    // exceptions pass through.
    try {
        std::vector<std::uint8_t> bytes = StoreComObject(*object);
        PutWord(bytes, id);
        return AddStoredCopy(bytes);
    } catch (const ArchiveError&) {
        return 0;
    } catch (const FileError&) {
        return 0;
    }
}

std::uint32_t CZOLTDoc::StoreItem(std::uint16_t id) {
    CRectItem* item = ItemOfId(id);
    if (item == nullptr) {
        return 0;
    }
    std::vector<std::uint8_t> bytes = item->StoredBytes();
    PutWord(bytes, id);
    return AddStoredCopy(bytes);
}

// Rebuilds the object from its copy, points its registry row at the new instance and shows it. The
// copy stays in the store, so the same record can be undone again after a redo.
std::uint16_t CZOLTDoc::RestoreObject(std::uint32_t storeId) {
    const std::vector<std::uint8_t> entry = GetStoredCopy(storeId);
    // Anything shorter than the id word, including the empty result for a missing copy, counts as
    // lost.
    if (entry.size() < 2) {
        return 0;
    }
    const auto id = static_cast<std::uint16_t>(entry[0] | entry[1] << 8);
    std::unique_ptr<CBaseCom> object = LoadComObject(std::span(entry).subspan(2));
    if (object != nullptr && object->IsTextBox()) {
        LayoutTextBox(static_cast<CTextBox&>(*object));
    }
    // The row is set before ownership moves to the list, which would empty the local pointer; the
    // object's address does not change by the move.
    if (const int row = FindIdRow(id); row >= 0) {
        m_objectIds[static_cast<std::size_t>(row)].object =
            object != nullptr ? ObjectRef{object.get()} : ObjectRef{};
    }
    if (object != nullptr) {
        CBaseCom& added = AddObject(std::move(object));
        if (PageObjectView* view = GetFirstPageView(1)) {
            view->InvalidateComponent(added);
            view->SelectComponent(&added);
            view->ScrollRectIntoView(added.m_nPage, added.m_rect);
        }
    }
    return id;
}

// Works as RestoreObject does, but bytes that give no item return 0 before the row is touched, so
// the row keeps its empty reference.
std::uint16_t CZOLTDoc::RestoreItem(std::uint32_t storeId) {
    const std::vector<std::uint8_t> entry = GetStoredCopy(storeId);
    if (entry.size() < 2) {
        return 0;
    }
    const auto id = static_cast<std::uint16_t>(entry[0] | entry[1] << 8);
    std::unique_ptr<CRectItem> item = CRectItem::FromStoredBytes(std::span(entry).subspan(2));
    if (item == nullptr) {
        return 0;
    }
    if (const int row = FindIdRow(id); row >= 0) {
        m_objectIds[static_cast<std::size_t>(row)].object = ObjectRef{item.get()};
    }
    m_items.push_back(std::move(item));
    CRectItem& added = *m_items.back();
    if (PageObjectView* view = GetFirstPageView(1)) {
        view->InvalidateItem(added);
        view->SelectItem(&added, 1);
        view->ScrollRectIntoView(added.GetPage(), added.GetItemRect());
    }
    return id;
}
