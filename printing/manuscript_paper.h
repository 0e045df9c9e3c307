#pragma once
// Manuscript paper: the text of a document, or of its block, laid out on squared paper, one character a
// square, a fixed number of squares a row and rows a page, framed with box-drawing characters and captioned
// on every page. Two passes over the layout file ZOLTGZXY.TMP of the private temp folder: the first cuts the
// text into grid lines of one row each, the second reads them back and builds the pages into the temporary
// document ZOLTGZ.TMP.

#include <string_view>

#include "textlib/text_file_stream.h"

class CZOLTDoc;
class GridSpec;

// The names of the layout file and the output document in the private temp folder.
inline constexpr std::string_view kManuscriptLayoutFile = "ZOLTGZXY.TMP";
inline constexpr std::string_view kManuscriptDocument = "ZOLTGZ.TMP";

// The whole command on the document (code 6D of both windows): the dialog, both passes and the output
// document, centred on its page. 1 when the pages were made, else 0 (the reason is posted or shown).
int MakeManuscriptPaper(CZOLTDoc& doc);

// First pass over the lines first to last, both included: grid lines of at most grid.m_cols squares, header
// and footer command lines as they stand. Sets the grid's header or footer found, caption text and the count
// of grid lines written. 1, or 0 when a write failed.
int WriteManuscriptLayout(CZOLTDoc& doc, GridSpec& grid, int first, int last, TextFileStream& writer);

// Second pass: the pages from the layout file, appended to the output document from its running line index
// on (advanced past the last line appended).
void BuildManuscriptPages(GridSpec& grid, TextFileStream& reader, CZOLTDoc& output, int& line);

// Writes one grid line to the layout file: every "——" on a character boundary becomes "----", so that each
// square holds half of the dash, and a line is kept within the reader's line limit by dropping code
// characters from its end first (the squares' text stays whole). 1, or 0 when the write failed.
int WriteLayoutLine(std::string_view text, TextFileStream& writer, WriteKind kind);
