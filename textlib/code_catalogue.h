#pragma once
// The catalogue of print-control codes: 43 numbered kinds of code characters and caret commands, the display
// names of code characters and the named-code table of colours, gradients, pictures, shadows and sizes.
// All data here is constant; the texts are GBK bytes.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

// A run of code characters of one kind, in catalogue order: lead byte 0x81-0x9F and an inclusive parameter
// range.
struct CodeRange {
    int kind;
    unsigned char lead;
    unsigned char lowest;
    unsigned char highest;
};

// One catalogue record. name begins with the kind number in two digits, ": " and the kind's Chinese name.
// ranges and prefixes keep the catalogue's order: lookups take the first match, so a longer caret prefix
// stands before every shorter prefix that begins it, and of two kinds that claim the same codes the earlier
// one wins.
// A caret-command prefix of one kind, beginning with "^".
struct CodePrefix {
    int kind;
    std::string_view text;
};

struct CodeKind {
    std::string_view name;
    std::span<const CodeRange> ranges;
    std::span<const CodePrefix> prefixes;
};

// Entry 0: the special-text header line (its name: two TABs and the warning text); entries 1-43: kinds 1-43;
// entry 44: empty, ending every scan.
inline constexpr int kCodeKindCount = 43;
extern const std::array<CodeKind, kCodeKindCount + 2> theCodeCatalogue;

// One row of the named-code table: the display name GetCodeName shows and the caret-command text (without
// its "^#") that the line formatter applies. Both are empty for rows without a name.
struct NamedCode {
    std::string_view name;
    std::string_view command;
};

// Rows indexed by (catalogue lead - 0x81) x 128 + (parameter - 0x80), for leads 0x81-0x83 with parameters
// 0x80-0xFF and lead 0x84 with parameters 0x80-0xBF.
inline constexpr std::size_t kNamedCodeCount = 448;
extern const std::array<NamedCode, kNamedCodeCount> theNamedCodes;

// One colour of the 32-colour palette of the colour rows.
struct PaletteColour {
    std::string_view name;
    unsigned char red;
    unsigned char green;
    unsigned char blue;
};
extern const std::array<PaletteColour, 32> thePalette;

// Results of GetCodeKind besides a kind 1-43 (code character) or kind + kCaretKindOffset (caret command).
inline constexpr int kCaretKindOffset = 128;
inline constexpr int kCodeKindNone = 0;       // a code character of no kind, a half-width pair other than "^"
inline constexpr int kCodeKindBadCaret = -1;  // a caret that starts no known command
inline constexpr int kCodeKindText = -2;      // anything else: a single byte or a double-byte character

// Kind and byte length of the item at position of a text-order line (the line ends at its first NUL or at the
// end of the view). Kind 1-43 for a code character (length 2); kind + 128 for a caret command, plain or as
// half-width pairs (length its bytes); kCodeKindNone (length 2); kCodeKindBadCaret (length 1, or 2 for a
// half-width caret); kCodeKindText (length 1 for a single byte, 2 for a double-byte character). A lone lead
// byte at the end of the line is text of length 1. A position at or past the end gives kCodeKindText, 0.
int GetCodeKind(std::string_view line, std::size_t position, int& length);
// GetCodeKind for a line already cut at its first NUL (TerminatedText), so that a walk over a line item by
// item looks for the NUL once.
int GetTerminatedCodeKind(std::string_view line, std::size_t position, int& length);

// Longest display name of a code character, in bytes.
inline constexpr int kCodeNameMax = 12;

// Writes the display name of the text-order code character (first, second) into output, followed by a NUL
// when there is room, and returns its byte length (0 to 12). A name that does not fit output less its
// terminator is cut at a character boundary; a buffer of kCodeNameMax + 1 bytes always holds the whole name.
// A code character without a name gives 0 (and an empty, terminated output). A pair that is no code character
// names itself: the single byte when first is below 0x80, both bytes when first is 0xA1 or above.
int GetCodeName(std::span<char> output, unsigned char first, unsigned char second);

// The text-order code character whose display name equals name (ASCII letters compared without case), as a
// 16-bit value with the first byte in the low half; 0 when there is none, or when name is shorter than 2 or
// longer than 16 bytes or begins with a byte below 0x80. Of codes with equal names, the lowest catalogue lead
// and under it the highest parameter wins.
std::uint16_t CodeFromName(std::string_view name);
