#pragma once
// The split of a document file's text, held in memory, into the lines of a line array: the lines stay in the
// buffer read from the file, cleaned there where the line rules leave them no longer than they came, and the
// split of a large text runs in several threads, in chunks cut at line ends that every reading agrees on.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "document/line_array.h"
#include "document/utf8_text_file.h"
#include "textlib/text_file_stream.h"

// How the lines of a text part are cleaned as they are read.
struct ReadLineRules {
    int version = 9;  // below 6: the old-version code conversion of that version
    bool convertOrder =
        true;  // catalogue-order codes turned to text order (and read by the double-byte rule)
    // A text that holds no end mark 0x1A is read as another program's GBK text (foreign).
    bool detectForeign = false;
    // Another program's GBK text: each of CR LF, LF and CR ends a line and nothing else does, pairs stay
    // the characters they are, a line longer than the line limit is shown in pieces (soft returns) cut
    // between units, and the lines are cleaned by CleanReadLine without code conversion. The file's bytes
    // are never written: a line whose shown bytes are not the file's own goes to the spare room (or its
    // own storage), and TextSplitResult::origins gives what the file held of it.
    bool foreign = false;
};

// Turns a line as read into its stored text: tabs expanded, imported text cleaned, old codes converted,
// catalogue order turned to text order (convertOrder), trailing blanks cut. Returns the length before the
// cut, which is what counts toward the longest line.
int CleanReadLine(std::string& line, bool convertOrder, int version);

// At most how many threads split a text (0: one per processor the program may run on) and about how many bytes each chunk takes.
// The lines are the same for every choice.
struct TextSplitOptions {
    int threads = 0;
    std::size_t chunkBytes = std::size_t{1} << 20;
    // Whether the text is scanned with the processor's 32-byte vectors where it has them (16-byte ones
    // otherwise).
    bool wideVectors = true;
};

// Whether this processor has the 32-byte vectors that TextSplitOptions::wideVectors asks for.
bool SplitHasWideVectors();

struct TextSplitResult {
    std::size_t textEnd =
        0;                  // offset in the buffer of the end mark that ended the text, or the buffer's size
    int maxLineLength = 0;  // the longest line, as CleanReadLine counts it
    // Read as another program's text (ReadLineRules::foreign, or detectForeign found no end mark): the
    // lines whose shown bytes are not the file's own followed by their line end, and the line ends counted.
    bool foreign = false;
    std::vector<LineOrigin> origins;
    LineEndCounts ends;
};

// Empties lines and fills it with the lines of the text read from the buffer's start offset on, as
// TextFileStream::ReadLine reads them up to kMaxLineText bytes with the rules' double-byte rule and the given
// line-end rule (a unit stored whole past the limit going on at the start of the next line), each cleaned by
// CleanReadLine; the array keeps the buffer. The byte before start must be one the text does not
// need (the reader places a line's kind byte before its text). Only bytes that the rules change are
// written, so that a view of a file stays the file's own pages where its lines need no change.
TextSplitResult SplitTextIntoLines(TextBytes text, std::size_t start, LineEndRule ends,
                                   const ReadLineRules& rules, CLineArray& lines,
                                   const TextSplitOptions& options = {});
