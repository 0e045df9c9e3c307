/*
 * Reads and writes the tagged sections that follow a document's text. ReadTrailer looks for the
 * magic and hands over to TrailerReader, which goes from tag to tag, filling TrailerData until an
 * end tag or damage stops it. OLE items are not interpreted: their raw bytes are kept and written
 * back in place, along with everything behind them when no settings can be found there.
 * WriteTrailer puts out the same sequence, and since sections carry no general length, both sides
 * must agree on each one's exact layout.
 */
#include "document/document_trailer.h"

#include <array>
#include <memory>
#include <span>

#include "document/text_box.h"
#include "platform/api/memory_file.h"
#include "textlib/archive_helpers.h"
#include "textlib/settings_records.h"

// Stands in for an empty template name when a template is written.
const char* const kUnnamedTemplate = "\xCE\xDE\xC3\xFB\xC4\xA3\xB0\xE5";

namespace {

// Reads little-endian; the caller must make sure that four bytes are there. Each byte is widened
// before its shift, as shifting a promoted int by 24 could run into the sign bit.
std::uint32_t DwordAt(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[at + 2]) << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

// Searches the magic behind at most kTrailerMarkLimit bytes of 0x1A.
bool FindMagic(Archive& archive) {
    std::array<std::uint8_t, 1> byte{};
    // Runs one time more than the limit, so that the magic is still found behind the full number
    // of marks.
    for (int i = 0; i <= kTrailerMarkLimit; ++i) {
        if (archive.Read(byte) != 1) {
            return false;
        }
        if (byte[0] == 0x1A) {
            continue;
        }
        // 0xC1 has to be the low byte of TRAILER_MAGIC, because the dword is put together with
        // this byte lowest. Any other byte ends the search at once, and the file then counts as
        // plain text.
        if (byte[0] != 0xC1) {
            return false;
        }
        std::array<std::uint8_t, 3> rest{};
        if (archive.Read(rest) != 3) {
            return false;
        }
        const std::array<std::uint8_t, 4> dword = {byte[0], rest[0], rest[1], rest[2]};
        return DwordAt(dword, 0) == TRAILER_MAGIC;
    }
    return false;
}

// Where the page settings section begins inside kept bytes: its tag, 408 bytes, the print settings tag and
// the print settings' own tag word. npos when the pattern is not there.
std::size_t FindSettingsAfterObjects(std::span<const std::uint8_t> bytes) {
    // With a stored size of 408 this is 418 bytes: page tag at 0, print tag at 412, tag word at
    // 416 and 417. The page record between them is scrambled and cannot be checked.
    constexpr std::size_t kPattern = 4 + PageSettings::kStoredSize + 4 + 2;
    // The pattern length is added to i rather than subtracted from the size, which would wrap
    // round for short input.
    for (std::size_t i = 0; i + kPattern <= bytes.size(); ++i) {
        if (DwordAt(bytes, i) == TAG_PAGE_SETTINGS &&
            DwordAt(bytes, i + 4 + PageSettings::kStoredSize) == TAG_PRINT_SETTINGS &&
            bytes[i + 8 + PageSettings::kStoredSize] == (CDocPrintInfo::kTag & 0xFF) &&
            bytes[i + 9 + PageSettings::kStoredSize] == (CDocPrintInfo::kTag >> 8)) {
            return i;
        }
    }
    return std::string::npos;
}

// The farthest a page object may lie from the page's origin (0.1 mm): ten sheets of the longest paper.
constexpr std::int32_t kMaxObjectCoordinate = 10 * kMaxPaperLength;

// True when the object's rectangle (and a text box's margins) lie where a page can hold them, so that the
// layout and drawing of the object cannot overflow.
bool ObjectFitsAPage(const CBaseCom& object) {
    const Rect& r = object.m_rect;
    for (const std::int32_t v : {r.left, r.top, r.right, r.bottom}) {
        if (v < -kMaxObjectCoordinate || v > kMaxObjectCoordinate) {
            return false;
        }
    }
    // The cast depends on IsTextBox being true only for CTextBox objects.
    if (object.IsTextBox()) {
        const Rect& m = static_cast<const CTextBox&>(object).m_margins;
        for (const std::int32_t v : {m.left, m.top, m.right, m.bottom}) {
            if (v < -kMaxPaperLength || v > kMaxPaperLength) {
                return false;
            }
        }
    }
    return true;
}

// Reads one trailer into a TrailerData owned by the caller. Sections read before damage stay in
// it. The key and the seen flags are members because KeepSections calls ReadSections again for the
// settings behind OLE items, and that second round needs them.
class TrailerReader {
public:
    explicit TrailerReader(TrailerData& data) : m_data(data) {}

    TrailerReadResult Read(Archive& archive) {
        m_result.status = ReadSections(archive);
        return m_result;
    }

private:
    TrailerStatus ReadSections(Archive& archive) {
        try {
            for (;;) {
                std::array<std::uint8_t, 4> tagBytes{};
                // Running out of bytes where a tag is due is damage, since a whole trailer closes
                // with an end tag.
                if (archive.Read(tagBytes) != tagBytes.size()) {
                    return TrailerStatus::Damaged;
                }
                switch (const std::uint32_t tag = DwordAt(tagBytes, 0)) {
                    case TAG_KEY:
                        // Must come ahead of the scrambled sections, which ReadScrambled refuses
                        // without it.
                        m_key = archive.Read<std::uint32_t>();
                        m_keySeen = true;
                        m_data.key = m_key;
                        break;
                    case TAG_PAGE_OBJECT: {
                        std::unique_ptr<CBaseCom> object = CreateComObject(archive.Read<std::uint32_t>());
                        // An object of an unknown kind has no known length, so nothing behind it
                        // could be located.
                        if (object == nullptr) {
                            return TrailerStatus::Damaged;
                        }
                        object->Serialize(archive);
                        if (!ObjectFitsAPage(*object)) {
                            return TrailerStatus::Damaged;
                        }
                        // Kept as bytes, which WriteObjects puts straight behind the tag. They
                        // must therefore begin with the kind dword that is read first above.
                        m_data.objects.push_back(StoreComObject(*object));
                        break;
                    }
                    case TAG_OLE_ITEM:
                        // Returns because KeepSections consumes the rest of the archive and
                        // settles the status itself.
                        return KeepSections(archive, tag);
                    case TAG_PAGE_SETTINGS: {
                        PageSettings::Bytes bytes{};
                        if (!ReadScrambled(archive, bytes)) {
                            return TrailerStatus::Damaged;
                        }
                        // A record no page can have gives way to the default page.
                        m_data.pageSettings = PageSettings::FromBytes(bytes);
                        if (!m_data.pageSettings.FitsAPage()) {
                            m_data.pageSettings = PageSettings{};
                        }
                        m_settingsSeen = true;
                        break;
                    }
                    case TAG_PRINT_SETTINGS:
                        m_data.printInfo.Serialize(archive);
                        m_settingsSeen = true;
                        break;
                    case TAG_EDITOR_SETTINGS: {
                        EditorSettings::Bytes bytes{};
                        if (!ReadScrambled(archive, bytes)) {
                            return TrailerStatus::Damaged;
                        }
                        EditorSettings& s = m_data.settings;
                        // Replaces the whole record, so the marks below must be set after it.
                        // fileLoaded takes the value the file held before loaded is forced to 1.
                        s = EditorSettings::FromBytes(bytes);
                        s.fromFile = true;
                        s.fileLoaded = s.loaded;
                        s.loaded = 1;
                        // Picks the caret column of the window kind in the record, moves it to
                        // fileCaretColumn and leaves -1 in its place; the other column stays as
                        // read.
                        std::int32_t& cleared = s.windowKind == 1 ? s.textCaretColumn : s.pageCaretColumn;
                        s.fileCaretColumn = cleared;
                        cleared = -1;
                        m_result.editorSettingsRead = true;
                        m_settingsSeen = true;
                        break;
                    }
                    case TAG_TEMPLATE: {
                        TemplateInfo::Bytes bytes{};
                        archive.ReadExact(bytes);
                        m_data.templateInfo = TemplateInfo::FromBytes(bytes);
                        m_data.templateInfo.fromTemplate = 1;
                        m_data.saveFormat = SAVE_TEMPLATE;
                        // The two summaries are read only to get past them; WriteTrailer makes
                        // them anew from the settings. The length behind the strings is skipped
                        // likewise.
                        std::string summary;
                        SerializeString(summary, archive);
                        SerializeString(summary, archive);
                        SerializeString(m_data.templateName, archive);
                        SerializeString(m_data.templateNote, archive);
                        archive.Read<std::uint32_t>();
                        break;
                    }
                    case TAG_TEMPLATE_END:
                        m_data.saveFormat = SAVE_TEMPLATE;
                        return TrailerStatus::Complete;
                    case TRAILER_MAGIC:
                        return TrailerStatus::Complete;
                    // An unknown tag cannot be skipped, as no length follows it.
                    default:
                        return TrailerStatus::Damaged;
                }
            }
        } catch (const ArchiveError&) {
            // Archive errors thrown by any section, such as a wrong print settings tag or data cut
            // short, end up here as damage.
            return TrailerStatus::Damaged;
        }
    }

    // A scrambled section: only behind the key that unscrambles it.
    bool ReadScrambled(Archive& archive, std::span<std::uint8_t> bytes) {
        if (!m_keySeen) {
            return false;
        }
        archive.ReadExact(bytes);
        // The same call scrambles on writing, so applying it with the same key restores the bytes.
        XorWithKey(bytes, m_key);
        return true;
    }

    // Keeps OLE items from the tag on.
    TrailerStatus KeepSections(Archive& archive, std::uint32_t tag) {
        // Also limits the nesting: the round started at the end of this method cannot keep a
        // second run of items.
        if (!m_data.kept.Empty()) {
            return TrailerStatus::Damaged;  // items after the settings: not a form this writer makes
        }
        // The tag, then the rest of the trailer.
        const std::size_t head = 4;
        std::vector<std::uint8_t> bytes(head + archive.BytesRemaining());
        // The caller has already consumed the tag, so its bytes are rebuilt, lowest first, to let
        // the kept bytes be written back unchanged.
        for (std::size_t i = 0; i < head; ++i) {
            bytes[i] = static_cast<std::uint8_t>(tag >> (8 * i));
        }
        archive.ReadExact(std::span(bytes).subspan(head));
        const std::size_t settings =
            FindSettingsAfterObjects(std::span<const std::uint8_t>(bytes).subspan(head));
        if (settings == std::string::npos) {
            // Kept whole; a trailer that does not end with an end tag was cut short.
            const std::uint32_t last = bytes.size() >= head + 4 ? DwordAt(bytes, bytes.size() - 4) : 0;
            m_data.kept.bytes = std::move(bytes);
            m_data.kept.restOfTrailer = true;
            // Scrambled sections may lie inside the kept bytes, so saving has to reuse this key
            // instead of a new one.
            m_data.kept.fileKey = m_key;
            // Tells WriteTrailer whether settings stood ahead of the items and must be written
            // there again.
            m_data.kept.settingsBefore = m_settingsSeen;
            if (last == TAG_TEMPLATE_END) {
                m_data.saveFormat = SAVE_TEMPLATE;
            }
            return last == TRAILER_MAGIC || last == TAG_TEMPLATE_END ? TrailerStatus::Complete
                                                                     : TrailerStatus::Damaged;
        }
        // Offsets found in the search start behind the tag: a match at 100 keeps 104 bytes and the
        // rest begins at byte 104. The rest must be taken before resize cuts it off.
        MemoryFile rest(std::span<const std::uint8_t>(bytes).subspan(head + settings));
        bytes.resize(head + settings);
        m_data.kept.bytes = std::move(bytes);
        m_data.kept.restOfTrailer = false;
        Archive restArchive(rest, ArchiveMode::Load);
        return ReadSections(restArchive);
    }

    TrailerData& m_data;
    TrailerReadResult m_result;
    std::uint32_t m_key = 0;
    bool m_keySeen = false;
    bool m_settingsSeen = false;
};

// Scrambles the caller's buffer in place, so callers pass a fresh ToBytes copy. The tag stays
// readable because the reader selects the section by it.
void WriteScrambled(Archive& archive, std::uint32_t tag, std::span<std::uint8_t> bytes, std::uint32_t key) {
    XorWithKey(bytes, key);
    archive << tag;
    archive.Write(bytes);
}

// The page, print and editor settings sections.
void WriteSettings(Archive& archive, const TrailerData& data, std::uint32_t key) {
    // The print section must directly follow the page section: FindSettingsAfterObjects recognises
    // the settings by that pair.
    PageSettings::Bytes page = data.pageSettings.ToBytes();
    WriteScrambled(archive, TAG_PAGE_SETTINGS, page, key);
    archive << TAG_PRINT_SETTINGS;
    data.printInfo.Store(archive);
    EditorSettings::Bytes settings = data.settings.ToBytes();
    WriteScrambled(archive, TAG_EDITOR_SETTINGS, settings, key);
}

void WriteObjects(Archive& archive, const TrailerData& data) {
    for (const std::vector<std::uint8_t>& object : data.objects) {
        archive << TAG_PAGE_OBJECT;
        archive.Write(object);
    }
}

}  // namespace

TrailerReadResult ReadTrailer(Archive& archive, TrailerData& data) {
    // Without the magic only the save format is changed, and the default result is returned.
    data.saveFormat = SAVE_PLAIN_TEXT;
    if (!FindMagic(archive)) {
        return {};
    }
    data.saveFormat = SAVE_DOCUMENT;
    return TrailerReader(data).Read(archive);
}

void WriteTrailer(Archive& archive, const TrailerData& data, std::uint32_t key) {
    if (data.saveFormat != SAVE_DOCUMENT && data.saveFormat != SAVE_TEMPLATE) {
        return;
    }
    archive << std::uint8_t{0x1A} << TRAILER_MAGIC << TAG_KEY;
    // The kept bytes run to the end of the trailer as it was read, so no end tag is added and the
    // key passed in is not used.
    if (data.kept.restOfTrailer) {
        archive << data.kept.fileKey;
        WriteObjects(archive, data);
        if (data.kept.settingsBefore) {
            WriteSettings(archive, data, data.kept.fileKey);
        }
        archive.Write(data.kept.bytes);
        return;
    }
    archive << key;
    WriteObjects(archive, data);
    // Items go between objects and settings, where the reader expects them.
    if (!data.kept.Empty()) {
        archive.Write(data.kept.bytes);
    }
    WriteSettings(archive, data, key);
    if (data.saveFormat != SAVE_TEMPLATE) {
        archive << TRAILER_MAGIC;
        return;
    }
    std::string pageSummary;
    data.pageSettings.Describe(pageSummary);
    std::string printSummary;
    data.printInfo.Describe(printSummary);
    // Copies are needed because SerializeString takes its text by non-const reference while data
    // is const.
    std::string name = data.templateName.empty() ? std::string(kUnnamedTemplate) : data.templateName;
    std::string note = data.templateNote;
    archive << TAG_TEMPLATE;
    archive.Write(data.templateInfo.ToBytes());
    // Counts the template tag, the fixed record and what SerializeString returns for the four
    // strings, but neither itself nor the end tag.
    std::uint32_t length = 4 + TemplateInfo::kStoredSize;
    for (std::string* text : {&pageSummary, &printSummary, &name, &note}) {
        length += SerializeString(*text, archive);
    }
    archive << length << TAG_TEMPLATE_END;
}
