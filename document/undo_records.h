#pragma once
// Byte layout of the undo journal: group headers, record heads, the record kinds and the packing of texts.
//
// The journal is one byte area; groups lie back to back from offset 0, oldest first, each a 28-byte header
// followed by its records. All numbers are little-endian and read and written field by field.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// The size of a document's journal area.
inline constexpr std::uint32_t kUndoAreaSize = 0x80000;
// A record needs this many bytes of room beyond its reserved payload.
inline constexpr std::uint32_t kUndoRecordMargin = 20;
// Dropping old groups for room frees at least this many bytes at a time.
inline constexpr std::uint32_t kUndoDropStep = 0x8000;
// Typed characters join into one group of at most this many bytes.
inline constexpr int kTypingMergeLimit = 16;

enum UndoKind : std::uint8_t {
    UNDO_MOVE_TEXT = 1,
    UNDO_DELETE_BYTES = 2,
    UNDO_INSERT_BYTES = 3,
    UNDO_REPLACE_BYTES = 4,
    UNDO_INSERT_LINE = 5,
    UNDO_APPEND_LINES = 6,
    UNDO_REPLACE_WIDTH = 7,
    UNDO_LINE_END_KIND = 8,
    UNDO_DELETE_EMPTY_LINE = 9,
    UNDO_DELETE_LINE = 10,
    UNDO_MOVE_LINE = 11,
    UNDO_COPY_LINE = 12,
    UNDO_OBJECT_DELETED = 13,
    UNDO_OBJECT_INSERTED = 14,
    UNDO_OBJECT_MOVED = 15,
    UNDO_ITEM_DELETED = 16,
    UNDO_ITEM_INSERTED = 17,
    UNDO_ITEM_MOVED = 18,
    // 19 is not written: a record of that kind is damaged.
    // DWORD count, then count DWORD line indexes, distinct: a cycle of lines. Redo gives the line at each index
    // the line that stood at the next (the last takes the first's); undo turns the cycle back.
    UNDO_LINE_CYCLE = 20,
};

inline bool IsUndoKind(unsigned kind) {
    return kind >= UNDO_MOVE_TEXT && kind <= UNDO_LINE_CYCLE && kind != 19;
}

// The most line indexes one cycle record holds: a record with its head stays within the 16-bit distance back
// from the record after it.
inline constexpr std::uint32_t kMaxCycleRecordLines = 16000;

// Fixed payload size of the kinds whose payload holds no text (0 for the text kinds).
std::uint32_t FixedUndoPayloadSize(unsigned kind);

// UndoGroupHeader, 28 bytes: field offsets.
namespace undo_header {
inline constexpr std::uint32_t kBackOffset = 0;    // 32: distance from the header of the group before
inline constexpr std::uint32_t kCaretLine = 4;     // 32
inline constexpr std::uint32_t kStartLine = 8;     // 32: block start line
inline constexpr std::uint32_t kLineCount = 12;    // 32: block line count
inline constexpr std::uint32_t kStartColumn = 16;  // 16
inline constexpr std::uint32_t kEndColumn = 18;    // 16
inline constexpr std::uint32_t kBlockType = 20;    // 16
inline constexpr std::uint32_t kCaretColumn = 22;  // 16
inline constexpr std::uint32_t kSize = 24;         // 32: header included; 0 while the group is open
inline constexpr std::uint32_t kLength = 28;
}  // namespace undo_header

// UndoRecord head, 4 bytes: kind, an unused byte, the 16-bit distance back to the record written before.
namespace undo_record {
inline constexpr std::uint32_t kKind = 0;
inline constexpr std::uint32_t kBackDistance = 2;
inline constexpr std::uint32_t kHeadLength = 4;
}  // namespace undo_record

// Little-endian access to the journal area; every offset is checked by the caller to lie inside it.
inline std::uint32_t ReadU32(std::span<const std::uint8_t> area, std::uint32_t offset) {
    return static_cast<std::uint32_t>(area[offset]) | static_cast<std::uint32_t>(area[offset + 1]) << 8 |
           static_cast<std::uint32_t>(area[offset + 2]) << 16 |
           static_cast<std::uint32_t>(area[offset + 3]) << 24;
}
inline std::int32_t ReadI32(std::span<const std::uint8_t> area, std::uint32_t offset) {
    return static_cast<std::int32_t>(ReadU32(area, offset));
}
inline std::uint16_t ReadU16(std::span<const std::uint8_t> area, std::uint32_t offset) {
    return static_cast<std::uint16_t>(area[offset] | area[offset + 1] << 8);
}
inline std::int16_t ReadI16(std::span<const std::uint8_t> area, std::uint32_t offset) {
    return static_cast<std::int16_t>(ReadU16(area, offset));
}
inline void WriteU32(std::span<std::uint8_t> area, std::uint32_t offset, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        area[offset + static_cast<std::uint32_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}
inline void WriteU16(std::span<std::uint8_t> area, std::uint32_t offset, std::uint32_t value) {
    area[offset] = static_cast<std::uint8_t>(value);
    area[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

// Packs n bytes of text at out: runs of soft spaces (0x7F) and blanks at the start cost one byte each.
// Returns the number of bytes written, and sets coded to whether the text was run-coded (its count is then
// stored negated). out must have room for n + 2 bytes. A count of 0 writes nothing.
std::uint32_t PackUndoText(std::span<std::uint8_t> out, std::string_view text, bool& coded);

// Expands a packed text of the signed count (negative: coded) into out when out is given; returns the number
// of journal bytes the packed text occupies (0 for count 0). in holds at least those bytes.
std::uint32_t UnpackUndoText(std::string* out, std::span<const std::uint8_t> in, int count);
