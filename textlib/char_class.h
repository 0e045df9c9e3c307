#pragma once
// Character classes of GBK text lines and the two byte orders of code characters.
//
// A string here is a std::string_view (or, for the functions that change a line in place, a std::span<char>)
// that plays the part of a NUL-terminated byte string: the string ends at its first NUL byte or at the end of
// the view, whichever comes first. No function reads or writes outside the view or span it is given.
//
// The walking rule every function of this library follows: a byte below 0x80 is one character; a byte of 0x80
// or above opens a two-byte unit together with the byte after it, whatever that byte is. A byte of 0x80 or
// above whose next byte is the terminator (or the end of the view) is a broken unit; walks stop in front of
// it.
//
// Every byte is compared as unsigned: char arguments are taken as unsigned char, so 0x80-0xFF never turn
// negative.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

// First byte of every document line: only its low nibble is tested.
inline constexpr unsigned char LINE_HARD = 0x0A;  // hard return, written CR LF
inline constexpr unsigned char LINE_SOFT = 0x0D;  // soft return, written CR CR

// Filler byte inserted by justification and blank conversions; counts as a blank everywhere.
inline constexpr unsigned char SOFT_SPACE = 0x7F;

// Command byte of a half-width pair: a code character that holds one ASCII byte 0x1B-0x7E with its top bit
// set as parameter. Text order [byte | 0x80][0x29], catalogue order [0x89][byte | 0x80].
inline constexpr unsigned char CODE_HALF_WIDTH = 0x29;

// Catalogue lead = command + this offset (commands 0x21-0x3F become leads 0x81-0x9F).
inline constexpr unsigned char kCatalogLeadOffset = 0x60;

// Process-wide default tab width used by ExpandTabs when the caller's width is outside 2-16; 8 at start.
extern int theDefaultTabWidth;

// True when the byte is below 0x80 and an ASCII letter or digit.
bool IsAsciiAlnum(unsigned char byte);

// True for the blank 0x20 and for SOFT_SPACE 0x7F.
inline bool IsBlank(unsigned char byte) {
    return byte == 0x20 || byte == SOFT_SPACE;
}

// True when the byte opens a two-byte unit (0x80 or above).
inline bool IsLeadByte(unsigned char byte) {
    return byte >= 0x80;
}

// 1 when position starts a character, 0 when it falls on the second byte of a two-byte unit. A position below
// 1 or at or beyond the string's length gives 1.
int IsCharStart(std::string_view text, std::ptrdiff_t position);

// How many bytes at the start of the string equal its first byte: at least 1 (an empty string counts its
// terminator), at most limit, never more than the view holds.
int CountRepeatedChar(std::string_view text, int limit);

// Box-drawing character: lead 0xA9, trail 0xA4-0xA7 or 0xB0-0xEF (lines, corners, tees, crosses; the dashed
// lines 0xA8-0xAF are not). Looks at the two bytes only.
inline bool IsBoxChar(unsigned char first, unsigned char second) {
    return first == 0xA9 && ((second >= 0xA4 && second <= 0xA7) || (second >= 0xB0 && second <= 0xEF));
}

// Code character in text order: first byte 0x80 or above, second byte 0x21-0x3F. Looks at the two bytes only;
// callers test at unit starts.
inline bool IsCodeChar(unsigned char first, unsigned char second) {
    return first >= 0x80 && second >= 0x21 && second <= 0x3F;
}

// Code character in catalogue order: first byte 0x81-0x9F, second byte 0x80 or above.
inline bool IsCatalogCodeChar(unsigned char first, unsigned char second) {
    return first >= 0x81 && first <= 0x9F && second >= 0x80;
}

// Byte length of the run of same-class characters at the start of the string, decided by the first character:
// single bytes (below 0x80, counted up to the limit and the end of the view, NULs included), box-drawing
// characters, or other two-byte units (code characters included). Two-byte units are counted whole while the
// count is below the limit, so an odd limit can be passed by one; a broken unit ends the run. A string that
// is only a broken unit gives 1, so that callers stepping by the result always move on.
int GetClassRunLength(std::string_view text, int limit);

// Expands TAB bytes of a line's text (without its line-kind byte) into blanks, in place. A tab width outside
// 2-16 means theDefaultTabWidth (or 8 when that is outside 2-16 too). Nothing happens unless the room
// (maxLength - length) is greater than the tab width; expansion stops, leaving the remaining TABs, once the
// room is no longer greater than the tab width, so the line never grows past maxLength - 2. While expanding,
// a lone lead byte at the end is cut off.
void ExpandTabs(std::string& line, int maxLength, int tabWidth);

// Converts one pair to catalogue order: for a text-order code character writes [second + 0x60][first] and
// returns 1; otherwise copies the input unchanged and returns 0. output and input may be the same bytes.
int CodeToCatalogOrder(std::span<char, 2> output, std::span<const char, 2> input);

// Converts one pair to text order: for a catalogue-order code character writes [second][first - 0x60] and
// returns 1; otherwise copies the input unchanged and returns 0. output and input may be the same bytes.
inline int CodeToTextOrder(std::span<char, 2> output, std::span<const char, 2> input) {
    const unsigned char first = static_cast<unsigned char>(input[0]);
    const unsigned char second = static_cast<unsigned char>(input[1]);
    if (IsCatalogCodeChar(first, second)) {
        output[0] = static_cast<char>(second);
        output[1] = static_cast<char>(first - kCatalogLeadOffset);
        return 1;
    }
    output[0] = static_cast<char>(first);
    output[1] = static_cast<char>(second);
    return 0;
}

// True when a two-byte unit of the string is a catalogue-order code character (walk stops at a broken unit).
bool HasCatalogOrderCodes(std::string_view text);

// Turn every catalogue-order code character of the line into text order, in place. Returns the number of
// bytes walked: the line's length, less one when it ends in a broken unit.
int LineToTextOrder(std::span<char> line);

// Turn every text-order code character of the line into catalogue order, in place; result as LineToTextOrder.
int LineToCatalogOrder(std::span<char> line);

// Shape mode of files with the old 1024-byte header: set when the header's first byte is 1 or 2.
enum class OldShapeMode { Clear, Set };

// Converts the code characters of a catalogue-order line from a file of an older version, in place. With the
// shape mode set, shape codes (lead 0x92) with parameter 0x80-0x97 become 0x80 + 2 x (parameter - 0x80) and
// those with 0x98-0x9F become parameter + 0x18; with it clear, leads 0x9A-0x9E move up by one.
void ConvertOldVersionCodes(std::span<char> line, OldShapeMode shapeMode);
