#pragma once
// The two forms of state-change record, which carry the changes of the print state inside the text.
//
// Compact form, one per line, stored one after another in a document's state block (there only for the lines
// that change something): entries {field position BYTE, size BYTE, value of size bytes, little-endian}, ended
// by the byte 255. Entries come in the fixed order of kCompactOrder, each only when its field changed in the
// line; a line that changed nothing gives the single byte 255.
//
// Line form, written while a line is parsed, 8 bytes each: column WORD (byte position of the code in the line
// text), field BYTE (position in the extended state, 0-43), size BYTE (1, 2 or 4), value DWORD (its low size
// bytes count).
//
// Applying either form never writes outside the state: an entry whose field and size do not fit is skipped.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "formatter/print_state.h"

// Bits of a line's changed-fields word, one per group of the compact order.
enum ChangedField : std::uint32_t {
    CHANGED_CHINESE_FONT = 1u << 0,
    CHANGED_WESTERN_FONT = 1u << 1,
    CHANGED_HEIGHT = 1u << 2,
    CHANGED_WIDTH = 1u << 3,
    CHANGED_CHAR_SPACING = 1u << 4,
    CHANGED_LINE_SPACING = 1u << 5,
    CHANGED_TEXT_COLOR = 1u << 6,
    CHANGED_BOLD_STROKE = 1u << 7,
    CHANGED_TEXT_PATTERN = 1u << 8,
    CHANGED_EFFECT = 1u << 9,  // effect with its colour
    CHANGED_ITALIC = 1u << 10,
    CHANGED_ROTATION = 1u << 11,
    CHANGED_PARAGRAPH_JUSTIFY = 1u << 12,
    CHANGED_RULE_COLOR = 1u << 13,
    CHANGED_TABLE_OPEN = 1u << 14,
    CHANGED_TABLE_PAGE_BREAK = 1u << 15,
    CHANGED_RULE_CELL = 1u << 16,  // rule height with rule width and spacing
};

inline constexpr std::uint8_t kStateRecordEnd = 255;

// The fields each changed-fields bit writes, in writing order.
struct CompactGroup {
    std::uint32_t bit;
    std::array<StateField, 3> fields;
    std::size_t count;
};
extern const std::array<CompactGroup, 17> kCompactOrder;

// Longest compact record: every group changed.
inline constexpr std::size_t kMaxCompactRecord = 79;

// One line's compact record, built without allocating.
struct CompactStateRecord {
    std::array<std::uint8_t, kMaxCompactRecord> bytes{};
    std::size_t length = 0;

    std::span<const std::uint8_t> View() const { return std::span<const std::uint8_t>(bytes).first(length); }
};

// The compact record of the fields marked in changedFields, with their values in state.
CompactStateRecord BuildCompactRecord(const PrintState& state, std::uint32_t changedFields);

// Applies one line's compact record from the front of records and moves records past its 255. Returns false
// when the records ended before a 255 (records is then empty); entries cut off by the end are not applied.
// A size other than 1, 2 and 4 copies that many bytes.
bool ApplyCompactRecord(PrintState& state, std::span<const std::uint8_t>& records);

// Whether a line's compact record changes nothing: the single 255 (or no bytes at all).
inline bool IsPlainCompactRecord(std::span<const std::uint8_t> record) {
    return record.empty() || (record.size() == 1 && record[0] == kStateRecordEnd);
}

// The byte length of the compact record at the front of records, its 255 included (all of records when it
// holds no 255).
std::size_t CompactRecordLength(std::span<const std::uint8_t> records);

struct LineStateRecord {
    static constexpr std::size_t kBytes = 8;

    std::uint16_t column = 0;
    std::uint8_t field = 0;
    std::uint8_t size = 0;
    std::uint32_t value = 0;

    bool operator==(const LineStateRecord&) const = default;
};

void WriteLineRecord(std::span<std::uint8_t, LineStateRecord::kBytes> out, const LineStateRecord& record);
LineStateRecord ReadLineRecord(std::span<const std::uint8_t, LineStateRecord::kBytes> in);
// Appends the record's 8 bytes.
void AppendLineRecord(std::vector<std::uint8_t>& out, const LineStateRecord& record);

// Applies the line-form records in order while their column is below column; sizes other than 1, 2 and 4 are
// skipped, and so is a trailing part shorter than a record.
void ApplyLineRecords(std::span<const std::uint8_t> records, int column, ExtendedPrintState& state);
