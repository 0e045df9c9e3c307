/*
 * Handles a document file in its fixed order, text body first and trailer second, opening the
 * archive on the file only once the body is done.
 */
#include "document/document_file.h"

#include "platform/api/archive.h"

TrailerReadResult LoadDocumentFile(File& file, const TextFileForm& form, const DocumentFileParts& parts) {
    ReadTextBody(file, form, parts.lines, parts.modes, parts.maxLineLength);
    Archive archive(file, ArchiveMode::Load);
    return ReadTrailer(archive, parts.trailer);
}

void StoreDocumentFile(File& file, const CLineArray& lines, const TrailerData& trailer, std::uint32_t key) {
    WriteTextBody(file, lines);
    Archive archive(file, ArchiveMode::Store);
    WriteTrailer(archive, trailer, key);
    archive.Close();
}
