#pragma once
// Line filters: document lines turned into other forms. Three serve block text handed to other programs (the
// visible text of a line, a table row as TAB-separated fields, the first visible character); four serve the
// conversion of a document into manuscript paper, which keeps only some print codes, cleans the text and
// fits it into a grid of two-column cells.
//
// A line is the text of a document line (text order, without its line-kind byte); it ends at its first NUL or
// at the end of the view, and every walk stops in front of a lone lead byte at its end.

#include <optional>
#include <string>
#include <string_view>

// The visible text of a line: code characters and single bytes other than 0x20-0x7E (control bytes,
// fillers) are skipped, double-byte characters and printable single bytes copied. last receives the last
// printable single byte copied, or a blank when a double-byte character came after it or nothing was copied.
std::string CopyVisibleText(std::string_view line, char& last);

// A table row as TAB-separated text: code characters are skipped, every run of box-drawing characters becomes
// one TAB (a run in front of all text is dropped, a TAB at the very end removed again), double-byte
// characters and single bytes 0x20-0x7E (blanks in cells included) are copied, other single bytes dropped.
// nullopt for a rule line: one whose first box-drawing character has an arm to the right.
std::optional<std::string> TableRowToTabText(std::string_view line);

// The first printable single byte of the line (0x20-0x7E, so a blank gives a blank), skipping code
// characters, control bytes and fillers; a blank when a double-byte character or the end comes first.
char FirstVisibleChar(std::string_view line);

// In place: the full-width space and the pairs 0xA9 0xA0-0xA3 become two blanks, 0x1E becomes "-", single
// bytes below 0x1B and fillers are deleted, a lone lead byte at the end is cut off; the rest stays.
void BlankOutRules(std::string& line);

// Flags of FilterLineCodes.
enum FilterFlags : int {
    kFilterSkipLine = 1,      // alone: a table rule line, or a line-level command that is not printed
    kFilterCentred = 2,       // the line held a centring code
    kFilterRightAligned = 4,  // the line held a right-alignment code
    kFilterPageBreak = 8,     // the line held a hard page break
    kFilterHeader = 16,       // the line is a page header (its text in plain form)
    kFilterFooter = 32,       // the line is a page footer
    kFilterUserChar = 64,     // the line is a user-defined-character command
};

struct FilteredLine {
    int flags = 0;
    std::string text;
};

// Keeps the text and the character-level print codes that manuscript paper can show and reports line-level
// codes as flags. A table rule line gives exactly kFilterSkipLine and no text.
FilteredLine FilterLineCodes(std::string_view line);
// The same into result, whose text buffer serves again.
void FilterLineCodes(std::string_view line, FilteredLine& result);

// Whether AlignToGridCells keeps the blanks in front of the first text.
enum class LeadingBlanks { Keep, Drop };

struct GridCells {
    std::string text;
    int cells = 0;
};

// Lays a line out for the manuscript grid, where a double-byte character fills one two-column cell and two
// single bytes one cell: every odd run of single bytes in front of a double-byte character gets one more
// blank, trailing blanks are left out. Code characters are copied and take no cell. Returns the text and the
// number of cells it fills.
GridCells AlignToGridCells(std::string_view line, LeadingBlanks leading);
// The same into result, whose text buffer serves again; line is not result's text.
void AlignToGridCells(std::string_view line, LeadingBlanks leading, GridCells& result);

// Byte length of the first cells cells of a line laid out by AlignToGridCells: a code character 2 bytes and
// no cell, another double-byte character 2 bytes and a cell, single bytes one byte each and a cell for every
// second of them. Stops as soon as the cells are used up, or at the end of the line.
int ColumnsToBytes(std::string_view line, int cells);
