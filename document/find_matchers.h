#pragma once
// What the find matchers (CZOLTDoc::FindString and the others) share with the search and its dialog: the
// special items' names and the search text of one line.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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
