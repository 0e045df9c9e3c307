#pragma once
// Plain text files that other programs write: GBK, or UTF-8 (the locale's encoding) with or without its byte
// order mark. Such a text is one without the special-text header line and without the end mark 0x1A. It
// opens in the document's GBK form (UTF-8 converted when every character has a GBK form, or its bytes
// unconverted), shown by the display rules (TABs expanded, long lines in pieces, trailing blanks cut), and is
// written back in the form it had: every line not edited with the bytes it was read from and its own line
// end, an edited line in the file's encoding with the line end it had, no header line and no end mark.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "document/line_array.h"
#include "document/read_origins.h"
#include "platform/api/file.h"
#include "platform/api/text_bytes.h"

enum class PlainTextEncoding {
    Gbk,    // GBK: this system's plain text, or another program's GBK text
    Utf8,   // another program's UTF-8 text, converted to GBK in the document
    Bytes,  // another program's UTF-8 text with characters GBK lacks, its bytes unconverted
};

// Where the lines of another program's text came from, for writing it back as it was read.
struct ForeignText {
    PlainTextEncoding encoding = PlainTextEncoding::Gbk;
    bool byteOrderMark = false;  // the file began with EF BB BF (not part of any line)
    // The line end most lines of the file have ("\r\n", "\n" or "\r"), for lines typed anew.
    std::string usualEnd = "\n";
    // The line array's text buffer the lines were read into, and where the file's text lies in it.
    const char* buffer = nullptr;
    std::size_t textBegin = 0;
    std::size_t textEnd = 0;
    // The lines whose bytes as shown are not the file's own bytes followed by their line end: for each,
    // what the file held of it (the text and the line end; a piece of a longer line has none), by the
    // identity of the line as read (CLineArray::OriginOf), in the order of the file for the lines of the
    // buffer. Every other line as read lies in the file's bytes in the buffer with its line end (CR LF, LF,
    // CR, or the text's end) right behind it.
    ReadOrigins origins;
    // The buffer offsets of the lines among them that lie in the file's bytes (shown shorter than they
    // were, their trailing blanks cut), sorted.
    std::vector<std::size_t> shortened;
};

// An origin found while reading, given by line index; TakeOrigins turns them into identities.
struct LineOrigin {
    int line = 0;
    std::uint64_t begin : 44 = 0;
    std::uint64_t length : 20 = 0;
};

// The counts of the line ends of a text.
struct LineEndCounts {
    std::size_t crLf = 0;
    std::size_t lf = 0;
    std::size_t cr = 0;
    void Add(const LineEndCounts& other) {
        crLf += other.crLf;
        lf += other.lf;
        cr += other.cr;
    }
    // The most used, LF when there is none.
    std::string Usual() const;
};

// Keeps the lines as read (CLineArray::KeepLinesAsRead) and gives the form their origins by identity.
void TakeOrigins(CLineArray& lines, std::vector<LineOrigin> origins, ForeignText& form);

// How a plain-text save writes the document's lines.
struct PlainTextForm {
    PlainTextEncoding encoding = PlainTextEncoding::Gbk;
    // The file ended its lines with LF alone (it held no CR).
    bool lfEnds = true;
    // Another program's text: where its lines came from. A plain-text save in the encoding it was read in
    // writes it back in its form (WriteForeignText); without it a plain-text save is this system's.
    std::shared_ptr<const ForeignText> foreign;
    // This system's plain text written with the special-text header line (codes in text order).
    bool withHeader = false;
    bool KeepsForm() const { return foreign != nullptr && foreign->encoding == encoding; }
};

struct Utf8TextFindings {
    std::size_t missing = 0;    // characters without a GBK form
    std::size_t firstLine = 0;  // the file's line (from 1) of the first of them
    // The bytes are no UTF-8 text of another program after all: a broken sequence, or the end mark 0x1A.
    bool notUtf8 = false;
    bool holdsCr = false;  // some line ends in CR (alone or before LF)
};

// Reads the lines of another program's UTF-8 text (IsUtf8PlainText), the file's bytes in text from the
// offset begin on (a byte order mark behind it is skipped), into lines (which take the buffer): each of CR
// LF, LF and CR ends a line; a line longer than the line limit is shown in pieces (soft returns) cut
// between characters; Utf8 converts every character to GBK and expands TABs, Bytes keeps the bytes;
// trailing blanks are not shown. When some character has no GBK form, Utf8 reads nothing, leaves text as it
// was and the findings say so (the file's bytes unchanged; the spare room of no given value); so it does
// when the bytes turn out to be no UTF-8 text of another program (notUtf8), which Utf8 checks while it
// converts, so that a caller may read a text for one before it knows. A line whose
// shown bytes are not the file's own lies in text's spare room (or on its own); the form gets the origins.
// maxLineLength is raised to the longest line. A long text is read in parts on several threads, and the
// pages of a view go back to the file cache behind each part.
Utf8TextFindings ReadUtf8TextFile(TextBytes& text, std::size_t begin, PlainTextEncoding encoding,
                                  CLineArray& lines, int& maxLineLength, ForeignText& form);

// The same over bytes held in a string (a text of their own), for callers without a file.
Utf8TextFindings ReadUtf8TextFile(std::string_view text, PlainTextEncoding encoding, CLineArray& lines,
                                  int& maxLineLength);

// The index of the first line whose text has no UTF-8 form (a print-control code, a broken pair), or -1.
int FirstLineWithoutUtf8Form(const CLineArray& lines);

// The index of the first edited line of another program's text that its form cannot hold (a print-control
// code; in UTF-8 any unit without a UTF-8 form), or -1.
int FirstLineTheFormCannotHold(const CLineArray& lines, const PlainTextForm& form);

// Writes another program's text back in its form (form.KeepsForm()): the byte order mark when it had one,
// every line not edited as the bytes it was read from, every edited line in the encoding with the line end
// it had (a line typed anew: the usual end; a soft-return line typed anew: none, it goes on in the next
// one). A unit without a UTF-8 form is written as U+FFFD; callers check FirstLineTheFormCannotHold first.
// FileError passes to the caller.
void WriteForeignText(File& file, const CLineArray& lines, const PlainTextForm& form);

// Writes every line in the form (Utf8 or Bytes) with its line end, no header line, no end mark: for a
// document that was not read from such a text (Save As UTF-8). FileError passes to the caller.
void WriteForeignTextBody(File& file, const CLineArray& lines, const PlainTextForm& form);
