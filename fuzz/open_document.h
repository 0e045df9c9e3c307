#pragma once
// What the document fuzz targets share: a document read from bytes as a file open reads it.

#include <cstdint>
#include <span>
#include <string_view>

#include "document/zolt_doc.h"
#include "platform/api/archive.h"
#include "platform/api/memory_file.h"

namespace fuzz {

inline std::span<const std::uint8_t> Bytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Reads the bytes into the document; false when a page object is cut short (the open reports it).
inline bool OpenDocument(CZOLTDoc& doc, std::string_view bytes) {
    MemoryFile file(Bytes(bytes));
    Archive archive(file, ArchiveMode::Load);
    try {
        doc.Serialize(archive);
    } catch (const ArchiveError&) {
        return false;
    }
    return true;
}

}  // namespace fuzz
