#pragma once
// The character at a byte position of a line's text, for the document's editing commands: how long it is and
// whether it is a code or a box-drawing character. Positions outside the text hold no character.

#include <algorithm>
#include <string_view>

#include "textlib/byte_walk.h"
#include "textlib/char_class.h"

// 1 or 2; 1 at or beyond the end and for a lone lead byte, so that walks always move on.
inline int UnitLengthAtPos(std::string_view text, int pos) {
    return static_cast<int>(std::max<std::size_t>(UnitLengthAt(text, static_cast<std::size_t>(pos)), 1));
}

inline bool IsCodeCharAt(std::string_view text, int pos) {
    return pos >= 0 && pos + 1 < static_cast<int>(text.size()) &&
           IsCodeChar(ByteAt(text, static_cast<std::size_t>(pos)), ByteAt(text, static_cast<std::size_t>(pos) + 1));
}

inline bool IsBoxCharAt(std::string_view text, int pos) {
    return pos >= 0 && pos + 1 < static_cast<int>(text.size()) &&
           IsBoxChar(ByteAt(text, static_cast<std::size_t>(pos)), ByteAt(text, static_cast<std::size_t>(pos) + 1));
}
