#pragma once
// The 188-byte record of a document's editor settings (typesetting bounds and modes, decimals, tab stops and
// the saved caret and scroll positions of both windows) and the 48-byte template record. Both are stored in
// the document trailer; the editor settings XOR-scrambled with the file's key.

#include <array>
#include <cstdint>
#include <span>

struct EditorSettings {
    static constexpr std::size_t kStoredSize = 188;
    using Bytes = std::array<std::uint8_t, kStoredSize>;

    std::int32_t loaded = 0;      // 1 once read from a file: the views then restore their positions from it
    std::int32_t windowKind = 0;  // the window-kind option at the time of saving
    std::int32_t viewMode = 0;
    std::int32_t pageFitMode = 0;
    std::int32_t pageCaretColumn = 0;  // -1: none
    std::int32_t pageCaretLine = 0;
    std::int32_t textCaretColumn = 0;  // -1: none
    std::int32_t textCaretLine = 0;
    std::int32_t textFirstColumn = 0;
    std::int32_t textFirstLine = 0;
    std::int32_t rightBound = 0;
    std::int32_t leftBound = 0;
    std::int32_t ruleProtect = 0;
    std::uint8_t typesetMode = 0;  // followed by 3 bytes of padding, written as 0
    std::int32_t insertMode = 0;
    std::int32_t showCodes = 0;
    std::int32_t autoReform = 0;
    std::int32_t decimals = 0;
    std::int32_t autoWiden = 0;
    std::array<std::int16_t, 30> tabStops{};
    // 12 reserved bytes at 136 are written as 0 and ignored; these 40 at 148 are kept as read.
    std::array<std::uint8_t, 40> reserved{};

    // Not stored: what reading the record replaced, so that a document saved again without the window that
    // would have given the value writes the bytes it was read from. fromFile is set by reading; fileLoaded is
    // the loaded field as the file held it; fileCaretColumn the caret column that reading set to -1 (the
    // page window's when windowKind is not 1, else the text window's).
    bool fromFile = false;
    std::int32_t fileLoaded = 0;
    std::int32_t fileCaretColumn = -1;

    Bytes ToBytes() const;
    static EditorSettings FromBytes(std::span<const std::uint8_t, kStoredSize> bytes);
};

struct TemplateInfo {
    static constexpr std::size_t kStoredSize = 48;
    using Bytes = std::array<std::uint8_t, kStoredSize>;

    std::int32_t fromTemplate = 0;  // 1 once read from a template trailer
    std::int32_t category = 0;      // 0-6
    std::array<std::uint8_t, 40> reserved{};

    Bytes ToBytes() const;
    static TemplateInfo FromBytes(std::span<const std::uint8_t, kStoredSize> bytes);
};
