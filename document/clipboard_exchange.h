#pragma once
// The private clipboard formats of the program, the kinds its marker names, and what a paste may ask for.

#include "platform/api/clipboard.h"

// "ZOLT98 MARK": four bytes, a 32-bit kind (little-endian) meaningful only to the process that put it there.
// Registered when the first document is made.
ClipboardFormat TheMarkFormat();
// "ZOLT98 OLE RECTITEM": the serial form of one OLE item, for the page window.
ClipboardFormat TheRectItemFormat();

// The marker's kinds: a text block stands in theBlockBuffer, or a page object in theClipboardObject.
inline constexpr int kMarkTextBlock = 2;
inline constexpr int kMarkPageObject = 4;

// What CanPaste is asked about, as bits.
inline constexpr int kPastePlainText = 1;
inline constexpr int kPasteTextBlock = 2;
inline constexpr int kPastePageObject = 4;
