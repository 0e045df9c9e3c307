#pragma once
// Blank handling, line breaking by the rules of Chinese typesetting, and justification with fillers.
//
// The functions work on one text-order line's text (without its line-kind byte). Views end at their first NUL
// or at the end of the view; functions that change a line take a std::string (or a span for changes that keep
// the length), whose text likewise ends at its first NUL; a std::string is cut at that NUL first. "Blank"
// means a byte for which IsBlank holds (0x20 or the filler 0x7F). Widths are display columns with codes
// hidden.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// A set of punctuation marks: full-width marks (two-byte GBK characters) and ASCII marks.
struct MarkSet {
    std::string_view fullWidth;
    std::string_view ascii;

    // 1-based index of c among the ASCII marks, 0 when it is none of them.
    int AsciiIndex(unsigned char c) const;
    // Whether (first, second) is one of the full-width marks.
    bool HasFullWidth(unsigned char first, unsigned char second) const;
};

// Marks that may not begin a line ("." is ASCII index 1, "," 2, ":" 3, ...), and marks that may not end one.
extern const MarkSet theLineStartForbidden;
extern const MarkSet theLineEndForbidden;

// Byte length of the code characters at the start of the text.
std::size_t SkipCodeChars(std::string_view text);

// Cuts trailing blanks off the text (and a lone lead byte at its end) and returns the offset of its first
// character that is not a blank.
std::size_t TrimBlanks(std::string& text);

// Cuts trailing blanks off the text, and a lone lead byte at its end.
void TrimTrailingBlanks(std::string& text);
// The length of what TrimTrailingBlanks leaves of the text (what a document line keeps once stored).
std::size_t StoredTextLength(std::string_view text);

// Walks byteCount bytes (below 0: the whole line). When they end in a run of blanks, writes back the length
// up to that run and returns the bytes of the run that stand before its final run of true blanks (0x20), or
// the whole run's length when it ends with a filler. Otherwise writes back the bytes walked and returns 0. A
// double-byte character ends any run.
int FindBlankRuns(std::string_view line, int& byteCount);

// Byte length without trailing blanks; a lone lead byte at the end is counted.
int GetTrimmedLength(std::string_view text);

// The same within the first count bytes (a lead byte that is the last of them is counted).
int GetTrimmedLengthN(std::string_view text, int count);

// Alignment modes of GetAlignOffset; any other value aligns left.
inline constexpr int kAlignCentre = 0;
inline constexpr int kAlignRight = 2;

// Columns by which to shift the first byteCount bytes of the line (below 0: the whole line; 0: nothing to do)
// so that its text, without leading and trailing blanks, stands centred or right-aligned in width columns;
// the trimmed byte length is written back. 0 when there is no text; minus the leading blanks when the text is
// at least as wide as width or the mode aligns left.
int GetAlignOffset(std::string_view line, int width, int mode, int& byteCount);

// 1-based byte position of the first unit whose first byte is c, 0 when there is none.
int FindCharPos(std::string_view text, unsigned char c);

// 1-based byte position of the first occurrence of pattern (exact case), 0 when absent.
int FindTextPos(std::string_view text, std::string_view pattern);

// Deletes every filler byte 0x7F; a lone lead byte at the end is cut off.
void RemoveFillers(std::string& text);

// Offset within range of its last character that is not a code character, with the distance from it to the
// end of the range written to distance; -1 (distance 0) when there is none. The range starts at a character.
int FindLastVisibleChar(std::string_view range, int& distance);

// NormalizeLine flag: only take the blanks out from between codes and text at the line's ends, leaving the
// blanks around punctuation.
inline constexpr int kNormalizeKeepPunctuationBlanks = 1;

// Prepares a line for re-flowing: full-width spaces become two blanks, the text is trimmed and moved to the
// start, fillers become blanks between ASCII letters or digits and vanish elsewhere, and blanks that
// typesetting does not want are deleted. Returns the new byte length.
int NormalizeLine(std::string& line, int flags);

// True when a break between a and b would split a word or a number: both are ASCII letters, digits or "'", or
// one is "." and the other a digit.
bool IsNoBreakPair(unsigned char a, unsigned char b);

// Whether FindLineBreak lets closing punctuation hang past the width instead of carrying a character along.
enum class HangingPunctuation { Off, On };

// Byte position at which the line is to be broken to fit width columns, or 0 when it fits. Marks that may not
// start a line hang on it or take the character before them along, marks that may not end a line go with the
// next, and words and numbers are not split while the line keeps more than half the width. One blank at the
// break is deleted from the line.
int FindLineBreak(std::string& line, int width, HangingPunctuation hanging);

// Number of characters other than blanks in the first count bytes; a double-byte character (code characters
// included) counts one and ends the count when it does not fit.
int CountChars(std::string_view text, int count);

// Stretches the line of length bytes to width with fillers (0x7F): after ASCII punctuation, before ASCII
// opening brackets, after full-width closing marks, before full-width opening marks, then at blanks from the
// end; blanks pad the end when nothing else can take them. The line grows to at least width bytes.
void JustifyLine(std::string& line, int length, int width);

// Offset of the first box-drawing character in the first count bytes that is not a horizontal line, or -1.
int FindRuleColumn(std::string_view line, int count);

// Turns each pair of thin horizontal lines that is not directly followed by a byte 0xA9 into two dashes
// (0xA1 0xAA); a pair followed by 0xA9 is stepped over whole.
void MakeRuleChars(std::span<char> line);

// The character at position (the ASCII byte of a half-width pair, otherwise the byte itself; 0 at the end),
// advancing position by 2 for a half-width pair and by 1 otherwise.
int ReadCharUnwrapped(std::string_view text, int& position);

// Without other: the number of leading blanks (0x20) of the text, at most |count| and length. With other and
// a negative count: the number of leading fillers (0x7F), at most -count and length. Otherwise the length of
// the common beginning of text and other, at most count and length, double-byte characters compared whole.
int CompareTextBlank(std::string_view text, int length, std::optional<std::string_view> other, int count);

// When the line starts with a run of blanks holding at least 4 true blanks that is directly followed by code
// characters, moves those code characters in front of the run.
void CollapseBlanks(std::span<char> line);
