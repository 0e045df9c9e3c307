#pragma once
// A document file as a whole: the text part followed by the trailer, over a file positioned at its start.

#include <cstdint>

#include "document/document_trailer.h"
#include "document/line_array.h"
#include "document/text_body.h"
#include "platform/api/file.h"

// The parts of a document that its file holds.
struct DocumentFileParts {
    CLineArray& lines;
    TextBodyModes& modes;
    int& maxLineLength;
    TrailerData& trailer;
};

// Reads the text part into the (empty) lines and then the trailer. FileError passes to the caller.
TrailerReadResult LoadDocumentFile(File& file, const TextFileForm& form, const DocumentFileParts& parts);

// Writes the text part and, unless the save format is plain text, the trailer scrambled with the key.
// FileError passes to the caller.
void StoreDocumentFile(File& file, const CLineArray& lines, const TrailerData& trailer, std::uint32_t key);
