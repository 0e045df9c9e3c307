#pragma once
// What the find matchers (CZOLTDoc::FindString and the others) share with the search and its dialog: the
// special items' names and the search text of one line.

#include <array>
#include <optional>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "textlib/string_transforms.h"

// The names of special items 1-12 as the special-item list shows them (GBK), in item order.
inline constexpr int kSpecialItemCount = 12;
extern const std::array<std::string_view, kSpecialItemCount> kSpecialItemNames;

// A line's search text from a byte offset on: code characters removed, fillers as blanks, trailing blanks and
// a lone lead byte at the end cut; raw[i] is the offset in the line of byte i. With a limit the text stops at
// the first character boundary at or past that many bytes (complete then says whether the line's end was
// reached, and only then are trailing blanks cut).
struct SearchText {
    std::string text;
    std::vector<std::uint32_t> raw;
    bool complete = true;
};
SearchText PrepareSearchText(std::string_view line, std::size_t from, std::size_t limit = std::string_view::npos);

// Offset of the first code character (at a character start) or filler at or after from; npos when the text
// holds neither, so that its search text is the text itself without its trailing blanks.
std::size_t FindCodeOrFiller(std::string_view line, std::size_t from);

// Whether a stored line (its kind byte first) ends soft, so that the string search reads on into the next.
bool IsSoftLineKind(std::string_view whole);

// A match of the string search as byte offsets of one line's text, the end exclusive.
struct LineMatch {
    std::size_t start = 0;
    std::size_t end = 0;
};
// The first match the string search finds that starts at or after `from` (a character start) and ends within
// the line's text (a NUL-free text without its kind byte), as CZOLTDoc::FindString gives it before it looks
// past the line's end.
std::optional<LineMatch> FindInLineText(std::string_view text, std::size_t from, std::string_view pattern,
                                        CaseSensitivity sensitivity);
// The matches FindInLineText gives one behind the other, each search starting at the end of the match
// before, at most limit of them, into matches (emptied first).
void FindMatchesInLineText(std::string_view text, std::size_t from, std::string_view pattern,
                           CaseSensitivity sensitivity, std::size_t limit, std::vector<LineMatch>& matches);
