#pragma once
// Display widths of line text, conversions between byte positions and display columns, the arms of
// box-drawing characters and the table cell around a column.
//
// A line here is a line's text (without its line-kind byte) as a std::string_view that ends at its first NUL
// or at the end of the view. Widths: a single byte is one column, a double-byte character two, a code
// character none while codes are hidden and the byte length of its display name while they are shown. Past
// the end of a line every missing byte counts one column, so columns right of the end still map to byte
// positions. Columns are 0-based and positions are byte offsets unless a function says 1-based.

#include <array>
#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

// Whether code characters count by the width of their display names or not at all.
enum class CodeDisplay { Hidden, Shown };

// Directions of box-drawing arms. Direction 0 asks only whether a character is a box-drawing character.
inline constexpr int kDirectionAny = 0;
inline constexpr int kDirectionRight = 1;
inline constexpr int kDirectionUp = 2;
inline constexpr int kDirectionLeft = 3;
inline constexpr int kDirectionDown = 4;

// Arm strengths.
inline constexpr int kArmNone = 0;
inline constexpr int kArmThin = 1;
inline constexpr int kArmThick = 2;

// The arm byte of every GB2312 character 0xA9 0xA4 to 0xA9 0xEF, indexed by trail byte - 0xA4: right in bits
// 0-1, up in bits 2-3, left in bits 4-5, down in bits 6-7. The dashed lines 0xA8-0xAF have no arms.
inline constexpr std::size_t kBoxArmCount = 0xEF - 0xA4 + 1;
extern const std::array<unsigned char, kBoxArmCount> theBoxArms;

// Width of the first byteCount bytes of the line (below 0: the whole line) with codes hidden; the width with
// codes shown is written back through byteCount. Bytes asked for beyond the line count one column each; a
// lone lead byte at the end ends the walk (and, for the whole line, is not counted).
int MeasureTextWidth(std::string_view line, int& byteCount);

// Width of the first byteCount bytes (below 0: the whole line) with codes hidden.
int GetTextColumns(std::string_view line, int byteCount);

// The place of a column counted with codes shown, as a column with codes hidden.
int ShownToHiddenColumn(std::string_view line, int column);

// First column (codes hidden) of the character at position; its last column is written back through position
// (one more than the first for a double-byte character). A position inside a code character moves on to the
// next character; past the end, one column per byte.
int ByteToColumn(std::string_view line, int& position);

// Byte position of a column, code characters counted by name width when shown, as zero width when hidden. A
// column inside a double-byte character or a code name gives the position of that unit's second byte.
int ColumnToByte(std::string_view line, int column, CodeDisplay codes);

// 1-based byte position of the character at a 1-based column, codes hidden. A negative column asks for the
// exact form: a column on the second half of a double-byte character then gives the character after it
// rather than the position of the second byte.
int ColumnToBytePos(std::string_view line, int column);

// Byte length of the blanks, control bytes, fillers and code characters before the first visible character
// (a double-byte character or a byte 0x21-0x7E); 0 when the line has no visible character.
int LeadingBlankLength(std::string_view text);

// Offset of the first character that is neither a blank or filler nor a code character; the text's length
// when there is none (a lone lead byte at the end is stepped over).
std::size_t SkipBlanksAndCodes(std::string_view text);

// 0 when (first, second) is no box-drawing character; else 1 for direction 0, or the arm (0-2) in the
// direction.
int GetBoxArms(unsigned char first, unsigned char second, int direction);

// GetBoxArms for the character at position; 0 when the position is negative, at or beyond the end of the
// line, or not the start of a character.
int GetBoxArmsAt(std::string_view line, std::ptrdiff_t position, int direction);

// Whether ComposeBoxChar turns a lone arm into a straight line through the character.
enum class BoxExtend { None, Straight };

// Writes the box-drawing character with the given arms (0-2 each) into output and returns its trail byte, or
// returns 0 and writes nothing when no character fits. A lone arm is mirrored into a straight line with
// BoxExtend::Straight and gives nothing otherwise; a straight line never mixes thin and thick (of two
// opposite arms the left, or the down, arm decides). No arms at all give nothing.
int ComposeBoxChar(std::span<char, 2> output, int right, int up, int left, int down, BoxExtend extend);

// Searches box-drawing characters accepted by filter: 0 accepts all, +d those with an arm in direction d, -d
// those without. count > 0: forward over the count bytes from position; the result is the offset of the first
// accepted character from position. count < 0: over the |count| bytes that end at position (from a character
// start); the result is the distance from the last accepted character back to position. -1 when none. The
// search is bounded by the view, not by a NUL.
int FindBoxChar(std::string_view line, std::size_t position, int count, int filter);

// 1-based position of value within the first count bytes; 0 when absent.
int FindByteInRange(std::string_view bytes, unsigned char value, int count);

// 1-based position of the single-byte character c within the first count bytes, stepping over double-byte
// units whole; 0 when absent.
int FindAsciiInRange(std::string_view text, unsigned char c, int count);

// Display width (codes hidden) of the table cell around the 1-based column, with the byte offset and byte
// length of its inside written to start and length; 0 when the column is in no cell (length is then 0 and
// start unchanged). A cell lies between a box-drawing character without a right arm and one without a left
// arm, with no other box-drawing character between.
int GetCellAt(std::string_view line, int column, int& start, int& length);

// A cell of a line as GetCellAt finds it: the display column (codes hidden) where its inside begins, the byte
// offset and byte length of the inside and its display width, always above 0.
struct LineCell {
    int column = 0;
    int start = 0;
    int length = 0;
    int width = 0;
};

// Every cell of the line in one walk, left to right, into cells (its earlier content replaced): for each
// display column c, GetCellAt at the 1-based column c + 1 finds a cell whose inside begins at c exactly when
// one of these begins at c, and it is that one.
void ListLineCells(std::string_view line, std::vector<LineCell>& cells);

// 1-based number of the cell at the 1-based column among the cells of the line wider than one column; 0 when
// the column is in no such cell.
int CountCells(std::string_view line, int column);
