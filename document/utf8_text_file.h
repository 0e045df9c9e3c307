#pragma once
// Plain text files that other programs on this system write: UTF-8, the locale's encoding. Such a text opens
// converted to GBK when every character has a GBK form, and is written back in UTF-8 with the line ends the
// file had; a text with characters that GBK lacks can be opened as its bytes, nothing converted, and is
// written back so. Files of this system (the special-text header line, the end mark 0x1A, a trailer) and
// GBK text are never such a text.

#include <cstddef>
#include <string_view>

#include "document/line_array.h"
#include "platform/api/file.h"

enum class PlainTextEncoding {
    Gbk,    // this system's plain text: GBK, codes in catalogue order, the end mark
    Utf8,   // another program's UTF-8 text, converted to GBK in the document
    Bytes,  // another program's UTF-8 text with characters GBK lacks, its bytes unconverted
};

// How a plain-text save writes the document's lines.
struct PlainTextForm {
    PlainTextEncoding encoding = PlainTextEncoding::Gbk;
    // The file ended its lines with LF alone (it held no CR): every line is written with LF. Otherwise a
    // hard return is written CR LF and a soft return CR CR.
    bool lfEnds = true;
};

struct Utf8TextFindings {
    std::size_t missing = 0;    // characters without a GBK form
    std::size_t firstLine = 0;  // the file's line (from 1) of the first of them
};

// Reads the lines of a UTF-8 text file (IsUtf8PlainText) into lines (empty), each as a plain text line: ended by LF where the
// file holds no CR, else by the CR rules of this system's text files; cut into soft-return pieces of at most
// kMaxLineText bytes between characters; trailing blanks cut. Utf8 converts every character to GBK and, with
// TABs, expands them; when some character has no GBK form, nothing is read and the findings say so. Bytes
// keeps the bytes of every line as they are (TABs too). maxLineLength is raised to the longest line.
Utf8TextFindings ReadUtf8TextFile(std::string_view text, PlainTextEncoding encoding, CLineArray& lines,
                                  int& maxLineLength);

// The index of the first line whose text has no UTF-8 form (a print-control code, a broken pair), or -1.
int FirstLineWithoutUtf8Form(const CLineArray& lines);

// Writes every line in the form (Utf8 or Bytes) with its line end: no header line, no end mark. A unit without
// a UTF-8 form is written as U+FFFD; callers check FirstLineWithoutUtf8Form first. FileError passes to the
// caller.
void WriteForeignTextBody(File& file, const CLineArray& lines, const PlainTextForm& form);
