#pragma once
// The text part of document files: the lines as readable text, each ended CR LF (hard return) or CR CR
// (soft return), then the end byte 0x1A. Code characters stand in catalogue order, unless the file starts
// with the special-text header line, behind which they keep text order. Reading also takes plain text, the
// older protected forms (after the pre-open check has given their kind and key), files with the old
// 1024-byte header and files with the old 128-byte trailer and its attribute records.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "document/line_array.h"
#include "document/utf8_text_file.h"
#include "platform/api/file.h"

// The header line that keeps code characters in text order (GBK), written with a CR LF end.
extern const std::string_view kSpecialTextHeader;

// File kinds the pre-open check gives.
inline constexpr std::uint32_t kFileKindProtected = 5;  // first line "WARN"
inline constexpr std::uint32_t kFileKindPacked = 6;     // first line "ZOLT", then packed scrambled records

// How the file was found by the pre-open check.
struct TextFileForm {
    std::uint32_t fileKind = 0;
    std::uint8_t fileKey = 0;
    bool hasPassword = false;
    // Asked when another program's UTF-8 text holds characters without a GBK form: true opens it as its
    // bytes, false not at all. Without it such a text opens as its bytes.
    std::function<bool(const Utf8TextFindings&)> openUtf8AsBytes{};
};

// The document modes an old 128-byte trailer sets. The reader changes only the fields it applies.
struct TextBodyModes {
    int showCodes = 0;
    int insertMode = 1;
    int ruleProtect = 1;
    std::uint8_t typesetMode = 0;
    int leftBound = 1;
    int rightBound = 70;
    // Set when an attribute record pushed a line past the 2010-byte limit and text was cut off.
    bool lineCut = false;
    // Set when a packed record held bytes behind the text's end mark, which are not read.
    bool packedRestLost = false;
    // How the text was found: this system's GBK, or another program's UTF-8 text (converted or as bytes),
    // with its line ends; a plain-text save writes it back so.
    PlainTextForm plainText{};
    // Set when the reader was told not to open a UTF-8 text with characters GBK lacks: no line was read.
    bool openRefused = false;
};

// Reads the text part from the file's start into lines (which the caller has emptied) and returns the file
// offset where what follows the text begins: the byte after the text's own end mark 0x1A when there is one,
// the file's end when there is none, or the byte after the old trailer when a valid one follows the text. The
// file is left positioned there. maxLineLength is raised to the longest line read. Damaged or unknown headers
// read as plain text. FileError passes to the caller.
std::uint64_t ReadTextBody(File& file, const TextFileForm& form, CLineArray& lines, TextBodyModes& modes,
                           int& maxLineLength);

// Writes the text part at the file's position: the header line when NeedsTextHeader, then every line (at most
// kMaxLineText bytes of its text) with its end, then 0x1A. FileError passes to the caller.
void WriteTextBody(File& file, const CLineArray& lines);

// Writes the text part with the header line, every line in text order (the stored bytes as they are).
void WriteSpecialTextBody(File& file, const CLineArray& lines);

// How the text part is written: the lines are put into batches of about batchBytes stored bytes, by threads
// of their own when there are several (the file is still written by the calling thread, batch after batch).
struct TextBodyWriting {
    int threads = 1;
    std::size_t batchBytes = 0;
    // A thread for each processor the program may use (at most 4), batches of 1 MiB.
    static TextBodyWriting Usual();
};
// The same with the writing given; the file's bytes are the same for any.
void WriteTextBody(File& file, const CLineArray& lines, const TextBodyWriting& writing);

// True when some line's text holds catalogue-order code characters, so that converting would make them
// ambiguous, or any other bytes that would read back differently without the header line (a code whose
// catalogue form is a line end, a lead byte before a control byte).
bool NeedsTextHeader(const CLineArray& lines);

// A file name proposed from the first words of the document: letters, digits and Chinese characters, word
// gaps and table rules as "_". Returns 1 with the name in out, or 0 when fewer than 2 bytes were found.
int MakeDefaultFileName(const CLineArray& lines, std::string& out);
