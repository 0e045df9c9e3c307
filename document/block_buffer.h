#pragma once
// The process-wide block buffer through which the copy, cut and paste commands of every document and window
// go, and the slot of the page object that the page window put on the clipboard.
//
// The buffer holds lines in document line form (a line-kind byte, then the text). Only the main thread
// touches them.

#include <string>
#include <vector>

class CBaseCom;

// What theBlockBuffer holds.
inline constexpr int kBufferEmpty = 0;
inline constexpr int kBufferLines = 1;
// Rectangle rows, each padded with blanks to the rectangle's width, kind byte LINE_HARD.
inline constexpr int kBufferRectangle = 2;
inline constexpr int kBufferCharacters = 3;
// The text of a character block that lay inside one table column, with rebuilt paragraph ends.
inline constexpr int kBufferCellText = 4;

extern std::vector<std::string> theBlockBuffer;
extern int theBlockBufferType;
// The page window's copy of a page object; null while it has put none on the clipboard. Owned by the page
// window.
extern CBaseCom* theClipboardObject;
