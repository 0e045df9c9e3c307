#pragma once
// The longest text a document line may hold, and appending that keeps it.

#include <cstddef>
#include <string>
#include <string_view>

// A stored document line holds at most this many text bytes (its line-kind byte not counted).
inline constexpr std::size_t kMaxLineText = 2010;

// Appends the whole units of text (two-byte-unit rule) that fit while line stays within limit bytes; the
// first unit that would pass the limit and everything after it are not written. A lone lead byte at the end
// of text is not written either. Returns true when all of text was appended.
inline bool AppendWithinLimit(std::string& line, std::string_view text, std::size_t limit = kMaxLineText);
// The unit-by-unit walk of AppendWithinLimit; the inline part takes the short pieces that fit whole.
bool AppendUnitsWithinLimit(std::string& line, std::string_view text, std::size_t limit);

inline bool AppendWithinLimit(std::string& line, std::string_view text, std::size_t limit) {
    // One character or a double-byte one, which fits: the pieces that rows of text are built from.
    if (line.size() + text.size() <= limit &&
        ((text.size() == 1 && static_cast<unsigned char>(text[0]) < 0x80) ||
         (text.size() == 2 &&
          (static_cast<unsigned char>(text[0]) >= 0x80 || static_cast<unsigned char>(text[1]) < 0x80)))) {
        line.append(text);
        return true;
    }
    return AppendUnitsWithinLimit(line, text, limit);
}

// Brings a line's text to the form every stored line keeps: trailing blanks and fillers cut; longer than
// kMaxLineText, cut at kMaxLineText, or one byte before when a double-byte character would straddle the
// limit (it goes whole), and trailing blanks cut again. Returns the text cut off (after the first trim),
// empty when nothing was lost.
std::string FitLineText(std::string& text);
