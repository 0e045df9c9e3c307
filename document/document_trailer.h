#pragma once
// The tagged trailer behind the text part of a document file: after 0x1A and the magic, the scramble key, the
// page objects, the OLE items, the page settings, the print settings, the editor settings and, for templates,
// the template block. All numbers are little-endian DWORDs unless stated.
//
// Page objects are read as objects (each section: the tag, the DWORD class id, the object's own form) and
// written back from the document's objects in their place. OLE items are kept as their stored bytes: sections
// whose end can be found again are written back unchanged in their place; when it cannot be found,
// everything from the first item to the end of the trailer is kept and written back unchanged behind the
// file's own key (with the objects and the settings read before it), and the settings stored inside it are
// not read.

#include <cstdint>
#include <string>
#include <vector>

#include "document/doc_print_info.h"
#include "document/editor_settings.h"
#include "document/page_object.h"
#include "document/page_settings.h"
#include "platform/api/archive.h"

inline constexpr std::uint32_t TRAILER_MAGIC = 0x5A4CD0C1;
inline constexpr std::uint32_t TAG_KEY = 0x005A4CE0;
inline constexpr std::uint32_t TAG_PAGE_OBJECT = 0x0005A4C1;
inline constexpr std::uint32_t TAG_OLE_ITEM = 0x005A4C31;
inline constexpr std::uint32_t TAG_PAGE_SETTINGS = 0x005A4C61;
inline constexpr std::uint32_t TAG_PRINT_SETTINGS = 0x005A4C91;
inline constexpr std::uint32_t TAG_EDITOR_SETTINGS = 0x005A4CA0;
inline constexpr std::uint32_t TAG_TEMPLATE = 0x005A4CC2;
inline constexpr std::uint32_t TAG_TEMPLATE_END = 0x005A4CC1;

// Bytes of 0x1A the reader skips before the magic, after the text's own end mark (which the text part
// consumes): a trailer behind 20 of them is found, one behind 21 is not.
inline constexpr int kTrailerMarkLimit = 20;
// The class ids of page objects (the only ones a file may name).
inline constexpr std::uint32_t kFirstPageObjectClass = 1;
inline constexpr std::uint32_t kLastPageObjectClass = 6;

// What a save writes.
inline constexpr int SAVE_DOCUMENT = 0;
inline constexpr int SAVE_PLAIN_TEXT = 1;  // the text part only
inline constexpr int SAVE_TEMPLATE = 2;

// The name written for a template without one (GBK).
extern const char* const kUnnamedTemplate;

// Stored OLE items that this build keeps without reading them.
struct KeptSections {
    // The sections' bytes from the first tag on.
    std::vector<std::uint8_t> bytes;
    // False: the bytes end where the page settings begin and are written back in their place. True: they run
    // to the end of the trailer and are written back whole behind fileKey, in place of everything that would
    // follow the key.
    bool restOfTrailer = false;
    std::uint32_t fileKey = 0;
    // With restOfTrailer: page, print or editor settings stood before the kept bytes and were read. They are
    // written back in front of the kept bytes, with the document's current values, scrambled with fileKey.
    bool settingsBefore = false;

    bool Empty() const { return bytes.empty(); }
};

// The records of a document that its trailer holds.
struct TrailerData {
    int saveFormat = SAVE_PLAIN_TEXT;
    std::uint32_t key = 0;  // the scramble key read from the file
    PageSettings pageSettings;
    CDocPrintInfo printInfo;
    EditorSettings settings;
    TemplateInfo templateInfo;
    std::string templateName;
    std::string templateNote;
    KeptSections kept;
    // The page objects in their order, each as its store form (DWORD class id, then the object's own form).
    std::vector<std::vector<std::uint8_t>> objects;
};

enum class TrailerStatus {
    Absent,    // no trailer: plain text (save format 1)
    Complete,  // read to its end tag
    Damaged,   // cut short or holding an unknown tag: what was read before stays
};

struct TrailerReadResult {
    TrailerStatus status = TrailerStatus::Absent;
    bool editorSettingsRead = false;
};

// Reads a trailer at the archive's position into data. The magic must follow at most kTrailerMarkLimit bytes
// of 0x1A; without it nothing else is read and the save format is plain text. A scrambled section before the key
// section, a page object of a class id outside 1-6 or whose data does not read, a section cut short and every
// length beyond the data mark the trailer damaged (the objects read before stay). FileError passes to the
// caller.
TrailerReadResult ReadTrailer(Archive& archive, TrailerData& data);

// Writes the trailer for data's save format (nothing for plain text), scrambling with the key.
void WriteTrailer(Archive& archive, const TrailerData& data, std::uint32_t key);
