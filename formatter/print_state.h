#pragma once
// The running print state: how the text prints from a place on (fonts, sizes, spacing, colours, effects).
//
// The state is held as its exact bytes because state-change records address its fields by byte position and
// size; the named fields below are those positions. Multi-byte fields are little-endian. PrintState is the
// 40 bytes that carry from line to line and that page records snapshot; ExtendedPrintState adds the three
// line-local fields that the formatter resets at every line start (positions 40-43), used when a state inside
// a line is rebuilt. Every access stays inside the bytes: a field and size that do not fit are refused.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/api/geometry.h"

// Byte positions of the fields. Positions 11 and 29 hold nothing.
enum class StateField : std::uint8_t {
    WesternFont = 0,       // BYTE, 0-20; 10-20 are the fixed-width fonts
    ParagraphJustify = 1,  // BYTE, 1 = paragraphs justified to both margins
    Height = 2,            // WORD, 1/600 inch
    Width = 4,             // WORD, full-width character, 1/600 inch
    CharSpacing = 6,       // signed WORD, after every half-width unit, 1/600 inch
    LineSpacing = 8,       // signed WORD, below the line, 1/600 inch
    ChineseFont = 10,      // BYTE, 0-51
    TextColor = 12,        // DWORD COLORREF
    RuleColor = 16,        // DWORD COLORREF of box-drawing rules and slanted lines
    BoldStroke = 20,       // BYTE
    TextPattern = 21,      // BYTE, 1-7 fill pattern, 8 thinned, 0 none
    Effect = 22,           // WORD, 0 none, 1 hollow, or direction << 8 | (kind + 1)
    EffectColor = 24,      // DWORD, INT_MAX = default
    Italic = 28,           // BYTE, 0 upright, 1 left, 2 right
    Rotation = 30,         // WORD, degrees 0/90/180/270
    TableOpen = 32,        // BYTE
    TablePageBreak = 33,   // BYTE, 1 = a table cut by a page break gets closing rules
    RuleHeight = 34,       // WORD, box cell height, 0 = none yet
    RuleWidth = 36,        // WORD
    RuleSpacing = 38,      // WORD
    // Line-local, only in ExtendedPrintState.
    VerticalTop = 40,  // BYTE, 1 = characters align at the line top
    SuperSub = 41,     // BYTE, 1 superscript, 2 subscript
    Raise = 42,        // signed WORD, 1/600 inch
};

// Width in bytes of the field at a position, and whether it reads signed.
constexpr std::size_t StateFieldSize(StateField field) {
    switch (field) {
        case StateField::Height:
        case StateField::Width:
        case StateField::CharSpacing:
        case StateField::LineSpacing:
        case StateField::Effect:
        case StateField::Rotation:
        case StateField::RuleHeight:
        case StateField::RuleWidth:
        case StateField::RuleSpacing:
        case StateField::Raise:
            return 2;
        case StateField::TextColor:
        case StateField::RuleColor:
        case StateField::EffectColor:
            return 4;
        default:
            return 1;
    }
}
constexpr bool IsSignedStateField(StateField field) {
    return field == StateField::CharSpacing || field == StateField::LineSpacing || field == StateField::Raise;
}

// A colour field holding kNoColor (INT_MAX) has no colour.

template <std::size_t N>
class StateBytes {
public:
    static constexpr std::size_t kSize = N;

    // The field's value: unsigned fields zero-extended, signed WORDs sign-extended, DWORDs as their bits.
    std::int32_t Get(StateField field) const;
    // Writes the low bytes of value that the field holds.
    void Set(StateField field, std::int32_t value);

    // Writes the low size bytes of value at pos; false (nothing written) when they do not fit.
    bool SetRaw(std::size_t pos, std::size_t size, std::uint32_t value);
    // Copies bytes to pos; false (nothing written) when they do not fit.
    bool CopyRaw(std::size_t pos, std::span<const std::uint8_t> bytes);
    std::uint32_t GetRaw(std::size_t pos, std::size_t size) const;

    std::span<const std::uint8_t, N> Bytes() const { return m_bytes; }
    std::span<std::uint8_t, N> Bytes() { return m_bytes; }

    bool operator==(const StateBytes&) const = default;

protected:
    std::array<std::uint8_t, N> m_bytes{};
};

// Get is read for every character laid out, so it is defined here to be inlined.
template <std::size_t N>
inline std::int32_t StateBytes<N>::Get(StateField field) const {
    const auto pos = static_cast<std::size_t>(field);
    const std::size_t size = StateFieldSize(field);
    if (pos + size > N) {
        return 0;
    }
    const std::uint8_t* b = m_bytes.data() + pos;
    if (size == 1) {
        return b[0];
    }
    if (size == 2) {
        const auto raw = static_cast<std::uint16_t>(b[0] | b[1] << 8);
        return IsSignedStateField(field) ? static_cast<std::int16_t>(raw) : static_cast<std::int32_t>(raw);
    }
    return static_cast<std::int32_t>(std::uint32_t{b[0]} | std::uint32_t{b[1]} << 8 |
                                     std::uint32_t{b[2]} << 16 | std::uint32_t{b[3]} << 24);
}

extern template class StateBytes<40>;
extern template class StateBytes<44>;

class PrintState : public StateBytes<40> {
public:
    PrintState() { SetDefaults(); }
    // Writes the defaults: height and width 80, line spacing 20, paragraph justification on, text and rule
    // colour black, effect colour none, table page-break rules on, everything else 0. The box cell's width
    // and spacing (36, 38) keep what they held.
    void SetDefaults();
};
static_assert(sizeof(PrintState) == 40);

class ExtendedPrintState : public StateBytes<44> {
public:
    // A default state with the line-local fields 0.
    ExtendedPrintState();
    explicit ExtendedPrintState(const PrintState& state);

    PrintState Base() const;
    void SetBase(const PrintState& state);
    // Clears the three line-local fields.
    void ResetLineLocal();
};
static_assert(sizeof(ExtendedPrintState) == 44);
