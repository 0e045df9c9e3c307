#pragma once
// The block of a document: which kind of marked text it is and where it lies.

#include <cstdint>

class CZOLTDoc;

// Kinds of block. Kinds 1 to 3 are the permanent block; a temporary block is a character block made by
// Shift-selection or a mouse drag, which typing and pasting replace and any edit drops.
inline constexpr std::int8_t BLOCK_NONE = 0;
inline constexpr std::int8_t BLOCK_LINE = 1;
inline constexpr std::int8_t BLOCK_RECT = 2;
inline constexpr std::int8_t BLOCK_CHAR = 3;
inline constexpr std::int8_t BLOCK_TEMP = 4;

// The five numbers of a block, in this order. A line count of 0 or less means no block, whatever the kind.
//
// Character, temporary and line blocks: startColumn is the first byte of the block on its first line and
// endColumn the first byte after it on its last line (line blocks keep them so that the kind can be cycled
// back). On a one-line block the two may be stored in either order; the smaller is the start.
// Rectangle blocks: each column names a character inside the block (inclusive). On one line the rectangle
// runs from the smaller to the end of the character at the larger; on several lines it spans the display
// columns from the first covered by either character to the last covered by either.
struct BlockState {
    std::int8_t type = BLOCK_NONE;
    std::int32_t endColumn = 0;
    std::int32_t lineCount = 0;
    std::int32_t startLine = 0;
    std::int32_t startColumn = 0;

    bool HasBlock() const { return type != BLOCK_NONE && lineCount > 0; }
    int LastLine() const { return startLine + lineCount - 1; }
    bool operator==(const BlockState&) const = default;
};

// The document that has the block now; only one document has one at a time. Null at start; a document
// clears it when it is destroyed while it is the owner.
extern CZOLTDoc* theBlockOwner;
