#pragma once
// What a caller hands the line formatter for one line: the line, the node lists it reads and extends, the
// widths, the state in force at its start and its text. The request only borrows: the text view and the
// pointers must stay valid until the line has been laid out, and no longer.

#include <climits>
#include <cstdint>
#include <string_view>

#include "textlib/char_class.h"

class AttrNodeList;
class LineSettingList;
class PrintState;

// Alignment a caller imposes on a line; any non-zero value also switches justification off for it.
enum class LineAlignment : std::uint8_t { None = 0, Centre = 1, Right = 2 };

struct LineRequest {
    // Line index in the document, INT_MAX when the text is no document line.
    std::int32_t line = INT_MAX;
    LineSettingList* settingNodes = nullptr;
    AttrNodeList* attrNodes = nullptr;
    LineAlignment alignment = LineAlignment::None;
    // Full line width, 1/600 inch.
    std::int32_t width = 0;
    // Width the line is justified to, 1/600 inch; 0 or less means the full width.
    std::int32_t justifyWidth = 0;
    // The state at the line start; the formatter copies it in and writes the end state back on request.
    PrintState* state = nullptr;
    // The first line of a paragraph that goes on in the next line: laid out at the full width.
    bool paragraphHead = false;
    // For a paragraph's first line, the laid-out width of the previous paragraph's first line (0 none).
    std::int32_t carriedWidth = 0;
    // A kind byte (LINE_SOFT or LINE_HARD of textlib/char_class.h; any other first byte means there is none),
    // then the text.
    std::string_view text;
    // The caller reads only the line's width, height, spacing, page break, state records, nodes, page values
    // and end state, to the same values: the characters are not placed vertically, and a line of plain
    // characters and full-width punctuation alone places none (Chars() stays empty).
    bool sizesOnly = false;

    std::int32_t EffectiveJustifyWidth() const { return justifyWidth > 0 ? justifyWidth : width; }
};

// Steps y to the next line: adds height + spacing when the height is not 0 and the sum is positive.
inline void AddLineAdvance(std::int32_t& y, std::int32_t height, std::int16_t spacing) {
    if (height != 0 && height + spacing > 0) {
        y += height + spacing;
    }
}
