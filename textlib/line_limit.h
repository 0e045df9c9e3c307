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
bool AppendWithinLimit(std::string& line, std::string_view text, std::size_t limit = kMaxLineText);

// Brings a line's text to the form every stored line keeps: trailing blanks and fillers cut; longer than
// kMaxLineText, cut at kMaxLineText, or one byte before when a double-byte character would straddle the
// limit (it goes whole), and trailing blanks cut again. Returns the text cut off (after the first trim),
// empty when nothing was lost.
std::string FitLineText(std::string& text);
