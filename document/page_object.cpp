/*
 * Makes, loads and stores page objects through a registry that maps class ids to class records,
 * each with a factory. Loading takes the id from the start of the blob, finds the record, makes an
 * empty object and lets its Serialize read the rest; storing writes the same layout. The registry
 * fills itself on the first lookup. The numbers it deals out must equal the CLASSID constants,
 * because a stored blob carries the constant while the lookup compares the number.
 */
#include "document/page_object.h"

#include <array>
#include <vector>

#include "document/graph_com.h"
#include "document/picture_box.h"
#include "document/rect_com.h"
#include "document/text_box.h"
#include "platform/api/memory_file.h"

namespace {

template <typename T>
std::unique_ptr<Serializable> Make() {
    return std::make_unique<T>();
}

struct ComClassEntry {
    const SerializableClass* record;
    std::uint16_t id;
};

// Newest first, as registered; the counter gives the next class id.
struct ComClassList {
    std::vector<ComClassEntry> entries;
    std::uint16_t counter = 1;
};

// Registration uses this list directly: going through theComClassList would enter its static
// initialiser again while it is still running.
ComClassList& RawComClassList() {
    static ComClassList list;
    return list;
}

ComClassList& theComClassList() {
    static const bool registered = [] {
        // The order gives the ids: the counter starts at 1, so CBaseCom gets 1 and CPCXPictureBox
        // 6, as in their CLASSID constants. Another order would make stored blobs load as the
        // wrong class.
        for (const SerializableClass* record :
             {&CBaseCom::theClass, &CRectCom::theClass, &CTextBox::theClass, &CGraphCom::theClass,
              &CPictureBox::theClass, &CPCXPictureBox::theClass}) {
            RegisterComClass(*record);
            RegisterSerializableClass(*record);
        }
        return true;
    }();
    static_cast<void>(registered);
    return RawComClassList();
}

}  // namespace

const SerializableClass CBaseCom::theClass{"CBaseCom", CLASSID_BASECOM, &Make<CBaseCom>};
const SerializableClass CRectCom::theClass{"CRectCom", CLASSID_RECTCOM, &Make<CRectCom>};
const SerializableClass CTextBox::theClass{"CTextBox", CLASSID_TEXTBOX, &Make<CTextBox>};
const SerializableClass CGraphCom::theClass{"CGraphCom", CLASSID_GRAPHCOM, &Make<CGraphCom>};
const SerializableClass CPictureBox::theClass{"CPictureBox", CLASSID_PICTUREBOX, &Make<CPictureBox>};
const SerializableClass CPCXPictureBox::theClass{"CPCXPictureBox", CLASSID_PCXPICTUREBOX,
                                                 &Make<CPCXPictureBox>};

void RegisterComClass(const SerializableClass& record) {
    ComClassList& list = RawComClassList();
    list.entries.insert(list.entries.begin(), ComClassEntry{&record, list.counter});
    ++list.counter;
}

void RegisterComClasses() {
    theComClassList();
}

const SerializableClass* FindComClass(std::uint32_t id) {
    for (const ComClassEntry& entry : theComClassList().entries) {
        // The high word is ignored, so 0x00010003 also finds the record of class id 3.
        if (entry.id == (id & 0xFFFF)) {
            return entry.record;
        }
    }
    return nullptr;
}

std::unique_ptr<CBaseCom> CreateComObject(std::uint32_t classId) {
    const SerializableClass* record = FindComClass(classId);
    if (record == nullptr || record->create == nullptr) {
        return nullptr;
    }
    std::unique_ptr<Serializable> made = record->create();
    // The cast comes before the release, so an object that is no page object is still freed by
    // made.
    if (auto* object = dynamic_cast<CBaseCom*>(made.get())) {
        made.release();
        return std::unique_ptr<CBaseCom>(object);
    }
    return nullptr;
}

std::unique_ptr<CBaseCom> LoadComObject(std::span<const std::uint8_t> blob) {
    if (blob.size() < 4) {
        return nullptr;
    }
    // Little-endian, and the low two bytes suffice because ids have 16 bits: the bytes 03 00 give
    // 3.
    const std::uint32_t classId = static_cast<std::uint32_t>(blob[0]) | static_cast<std::uint32_t>(blob[1])
                                                                            << 8;
    std::unique_ptr<CBaseCom> object = CreateComObject(classId);
    if (object == nullptr) {
        return nullptr;
    }
    // A read that fails halfway frees the partly filled object, so the caller gets a whole object
    // or null.
    try {
        MemoryFile file(blob.subspan(4));
        Archive archive(file, ArchiveMode::Load);
        object->Serialize(archive);
        archive.Close();
    } catch (const ArchiveError&) {
        return nullptr;
    } catch (const FileError&) {
        return nullptr;
    }
    return object;
}

std::vector<std::uint8_t> StoreComObject(CBaseCom& object) {
    MemoryFile file;
    Archive archive(file, ArchiveMode::Store);
    archive << static_cast<std::uint32_t>(object.GetClassId());
    object.Serialize(archive);
    archive.Close();
    const std::span<const std::uint8_t> bytes = file.Bytes();
    // Copied out, since the span points into the local file.
    return {bytes.begin(), bytes.end()};
}

void CBaseCom::Serialize(Archive& archive) {
    if (archive.IsStoring()) {
        archive << static_cast<std::uint32_t>(GetClassId()) << m_dwFlags << m_nPage;
        archive << m_rect.left << m_rect.top << m_rect.right << m_rect.bottom;
        return;
    }
    // The id must be consumed all the same, or each later field would be read four bytes too
    // early.
    archive.Read<std::uint32_t>();
    archive >> m_dwFlags >> m_nPage;
    std::array<std::int32_t, 4> sides{};
    for (std::int32_t& side : sides) {
        archive >> side;
    }
    m_rect = Rect{sides[0], sides[1], sides[2], sides[3]};
}

std::uint32_t CBaseCom::HandleAction(std::uint32_t, ComParams*, ComOut*) {
    return COM_NOT_HANDLED;
}
