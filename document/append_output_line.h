#pragma once
// Filling an output document (manuscript pages, database reports) line by line.

#include <string_view>

class CZOLTDoc;

// Inserts an empty line at the running index of the output document, puts the text (without a line-kind
// byte; the line ends hard) into it and advances the index. The caller's undo group records the insertion;
// a text past the line limit is cut as every stored line is.
void AppendOutputLine(CZOLTDoc& output, std::string_view text, int& line);

// Adds the text to the end of a line already written (a page break put on the line that ends a page).
void AppendToOutputLine(CZOLTDoc& output, int line, std::string_view text);

// Leaves a written output document as it is shown: its stored carets at the start, code characters hidden and
// the document unmodified.
void FinishOutputDocument(CZOLTDoc& output);
