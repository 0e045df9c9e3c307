#pragma once
// What drawing a line asks of the document the line belongs to. The document implements it; a line drawn
// without a document (a code preview, a text box of its own) passes none.

#include <cstdint>
#include <string_view>

#include "platform/api/geometry.h"

class CLineFormatter;
class CPic;

class LineDocument {
public:
    virtual ~LineDocument() = default;

    // The colour of the paper under the text for the current render mode.
    virtual ColorRef GetPageColor() const = 0;
    // The line's role in drawing its table: 0 none, 1 a middle rule, 2 a row (first and last get the byte
    // offsets of its first and last rule characters reaching down when below is set, else up), 3 the top
    // rule seen from below or the bottom rule seen from above.
    virtual int GetTableRowSpan(int line, bool below, int& first, int& last) const = 0;
    // The index of the character of the formatter's current line that a byte column falls on; columns behind
    // the text count one character each.
    virtual int ColumnToCharIndex(const CLineFormatter& formatter, int column) const = 0;
    // The flag bits of the document's print settings.
    virtual std::uint32_t GetPrintFlags() const = 0;
    // The decoded picture a line names (GBK bytes), read once per document and kept; null when it cannot be
    // loaded.
    virtual const CPic* FindLinePicture(std::string_view gbkName) const = 0;
};

// Print-settings flags that drawing reads: every character drawn from its own glyph, and coloured text
// drawn from its own glyph.
inline constexpr std::uint32_t kPrintOwnGlyphs = 0x10;
inline constexpr std::uint32_t kPrintColouredGlyphs = 0x8;
