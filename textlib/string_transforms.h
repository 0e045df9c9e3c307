#pragma once
// Plain transforms of text-order lines used by many commands: spreading Chinese characters over a width,
// stepping and case-changing one character, cleaning imported text, removing codes, rules, blanks and
// fillers, plain-text and half-width conversions, the classification of table lines and small searches.
//
// A line here is the text of a document line without its line-kind byte. Read-only arguments are
// std::string_view and end at their first NUL or at the end of the view; in-place functions take the line as
// a std::string and leave it holding the result (anything from a NUL on is dropped). Every walk follows the
// two-byte-unit rule (textlib/byte_walk.h). Positions called 1-based are byte positions counted from 1;
// offsets are 0-based.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// SpreadWideChars mode that packs the characters at the start and puts all free columns behind them; every
// other mode spreads them evenly over the width.
inline constexpr int kSpreadPackLeft = 4;

// Spreads the double-byte characters of a line over width display columns, in place. The line qualifies only
// when it holds nothing but double-byte units (characters and code characters), blanks and fillers, with b
// characters that are not code characters, b > 0 and width > 2b. Blanks and fillers are dropped and the
// width - 2b free columns laid out by the mode; the new line never passes kMaxLineText bytes. Returns 1 when
// the line was rewritten, 0 (line unchanged) when it does not qualify.
int SpreadWideChars(std::string& line, int width, int mode);

// 1-based position of the lead byte of the first (last) character with lead 0xA9 whose trail byte lies in
// lowest..highest; 0 when there is none.
int FindBoxRangeChar(std::string_view text, unsigned char lowest, unsigned char highest);
int FindLastBoxRangeChar(std::string_view text, unsigned char lowest, unsigned char highest);

// Kinds of line that ClassifyRuleLine tells apart.
enum RuleLineKind : int {
    kNoRuleChars = 0,     // no box-drawing character
    kNotRuleOrRow = 1,    // box-drawing characters, but no rule and no row
    kTopRule = 2,         // ┌─┬─┐ and the like
    kRowThroughRule = 3,  // a row with rules through it, or a tee row with blanks
    kMiddleRule = 4,      // ├─┼─┤
    kBottomRule = 5,      // └─┴─┘
    kEmptyRow = 6,        // │  │  │
    kTextRow = 7,         // │ab│cd│
    kTeeRowWithText = 8,  // ├ab│cd┤
};

// Classifies a table line by its first and last box-drawing characters and what lies between them; columns
// receives the number of columns (cells) for kinds 2 and above, else 1.
int ClassifyRuleLine(std::string_view line, int& columns);

// Turns every ASCII byte 0x1B-0x7E of the text into its half-width pair in text order, [byte | 0x80][0x29],
// in place; other single bytes are dropped, double-byte characters are kept, a lone lead byte at the end is
// dropped. Returns the new byte length.
int ToHalfWidthPairs(std::string& text);

// Reads the text two bytes at a time from its start (first byte in the low half of the value, a last single
// byte paired with the terminator) and returns the 1-based byte position of the first pair equal to value;
// 0 when absent. The walk ends at a pair whose first byte is the terminator.
int FindWord(std::string_view text, std::uint16_t value);

// Index of the first element equal to value, or nullopt.
std::optional<std::size_t> FindWordN(std::span<const std::uint16_t> values, std::uint16_t value);

// ConvertCharStep modes (the low five bits of the mode); kStepCodesAsChars may be added to any of them.
inline constexpr int kStepLowerCase = 2;
inline constexpr int kStepUpperCase = 3;
inline constexpr int kStepNext = 6;
inline constexpr int kStepPrevious = 7;
inline constexpr int kStepCodesAsChars = 0x20;  // treat code characters as ordinary double-byte characters

// Converts the first character (unit) of character by the mode: case changes of ASCII and full-width letters,
// or a step to the next or previous ASCII character, code character or GBK code. output receives the result
// (a copy of the unit when nothing changes). Returns 1 when the output differs from the input, else 0.
int ConvertCharStep(std::string_view character, std::string& output, int mode);

// Cleans a line of imported text in place: the full-width space becomes two blanks, 0x1E becomes "-", other
// bytes below 0x1B are deleted, a lone lead byte at the end is cut off; fillers stay.
void CleanImportedText(std::string& line);

// Number of non-blank characters of the line when they are all the same character, ignoring blanks, fillers
// and code characters; 0 otherwise. A lone lead byte ends the walk.
int CountUniformChars(std::string_view line);

// Deletes code characters, fillers and every blank that does not stand between two ASCII letters, in place;
// a lone lead byte at the end is cut off. Returns the new byte length.
int StripCodesAndBlanks(std::string& text);

// What RemoveCodesAndRules does with blanks and fillers.
enum class BlankHandling {
    Keep,
    Remove,  // also deleted, and full-width ASCII becomes ASCII
};

// Deletes code characters, box-drawing characters and single bytes below 0x20, in place; with
// BlankHandling::Remove also blanks and fillers, and full-width ASCII (0xA3 0xA1-0xFE) becomes the ASCII
// byte. A lone lead byte at the end is cut off. Returns the new byte length.
int RemoveCodesAndRules(std::string& text, BlankHandling blanks);

// Deletes code characters and turns fillers into blanks, in place; a lone lead byte at the end is cut off.
// With length of 0 or more only the first length bytes are the text, and the result is cut after its last
// non-blank character; with length below 0 the whole text is taken and nothing is cut. Returns the new
// length.
int RemoveCodesN(std::string& text, int length);

// What ToPlainText does with half-width pairs.
enum class HalfWidthPairs {
    Drop,     // dropped like every other code character
    ToAscii,  // turned back into their ASCII byte
};

// The text without code characters, fillers turned into blanks; a lone lead byte at the end is dropped.
std::string ToPlainText(std::string_view text, HalfWidthPairs halfWidth);

// How FindText compares letters.
enum class CaseSensitivity { Exact, IgnoreAsciiCase };

// Offset of the first occurrence of pattern in text, trying each character start; an empty pattern matches at
// 0, a pattern longer than the text never. With IgnoreAsciiCase single-byte letters match either case; the
// bytes of double-byte characters always compare exactly.
std::optional<std::size_t> FindText(std::string_view text, std::string_view pattern,
                                    CaseSensitivity sensitivity);

// Every box-drawing character becomes the dash 0xA1 0xAA, in place; a lone lead byte at the end is cut off.
// Returns the byte length.
int BoxCharsToDashes(std::string& line);

// Offset of the last (first) single-byte unit equal to byte; double-byte units are stepped over whole and
// never match. FindLastByte looks at the first count bytes (below 0: the whole text); a lead byte that is the
// last of them ends the search.
std::optional<std::size_t> FindLastByte(std::string_view text, char byte, int count = -1);
std::optional<std::size_t> FindFirstByte(std::string_view text, char byte);
