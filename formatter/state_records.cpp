/*
 * Encodes print-state fields in two byte formats and applies them again. Compact records are runs
 * of position, size and value closed by an end mark, and applying one moves the caller's span on
 * to the next. Line records have a fixed length and carry a column, so the state inside a line is
 * rebuilt from the records before that column. Both are applied through the state's raw setters,
 * which refuse a field that does not fit.
 */
#include "formatter/state_records.h"

using F = StateField;

// The order in which BuildCompactRecord writes the groups; one change bit writes all the fields of
// its group.
const std::array<CompactGroup, 17> kCompactOrder = {{
    {CHANGED_CHINESE_FONT, {F::ChineseFont}, 1},
    {CHANGED_WESTERN_FONT, {F::WesternFont}, 1},
    {CHANGED_HEIGHT, {F::Height}, 1},
    {CHANGED_WIDTH, {F::Width}, 1},
    {CHANGED_CHAR_SPACING, {F::CharSpacing}, 1},
    {CHANGED_LINE_SPACING, {F::LineSpacing}, 1},
    {CHANGED_TEXT_COLOR, {F::TextColor}, 1},
    {CHANGED_BOLD_STROKE, {F::BoldStroke}, 1},
    {CHANGED_TEXT_PATTERN, {F::TextPattern}, 1},
    {CHANGED_EFFECT, {F::Effect, F::EffectColor}, 2},
    {CHANGED_ITALIC, {F::Italic}, 1},
    {CHANGED_ROTATION, {F::Rotation}, 1},
    {CHANGED_PARAGRAPH_JUSTIFY, {F::ParagraphJustify}, 1},
    {CHANGED_RULE_COLOR, {F::RuleColor}, 1},
    {CHANGED_TABLE_OPEN, {F::TableOpen}, 1},
    {CHANGED_TABLE_PAGE_BREAK, {F::TablePageBreak}, 1},
    {CHANGED_RULE_CELL, {F::RuleHeight, F::RuleWidth, F::RuleSpacing}, 3},
}};

CompactStateRecord BuildCompactRecord(const PrintState& state, std::uint32_t changedFields) {
    CompactStateRecord record;
    std::size_t at = 0;
    for (const CompactGroup& group : kCompactOrder) {
        if ((changedFields & group.bit) == 0) {
            continue;
        }
        for (std::size_t i = 0; i < group.count; ++i) {
            const auto pos = static_cast<std::size_t>(group.fields[i]);
            const std::size_t size = StateFieldSize(group.fields[i]);
            // A Height of 80 becomes the bytes 2, 2, 80, 0: position, size, then the value from
            // its low byte.
            record.bytes[at++] = static_cast<std::uint8_t>(pos);
            record.bytes[at++] = static_cast<std::uint8_t>(size);
            const std::uint32_t value = state.GetRaw(pos, size);
            for (std::size_t b = 0; b < size; ++b) {
                record.bytes[at++] = static_cast<std::uint8_t>(value >> (8 * b));
            }
        }
    }
    record.bytes[at++] = kStateRecordEnd;
    record.length = at;
    return record;
}

bool ApplyCompactRecord(PrintState& state, std::span<const std::uint8_t>& records) {
    while (!records.empty()) {
        const std::uint8_t field = records[0];
        if (field == kStateRecordEnd) {
            records = records.subspan(1);
            return true;
        }
        // The size byte must be there before it is read, and the value must fit in what follows.
        // Fields applied before a cut-off one stay applied.
        if (records.size() < 2 || records.size() - 2 < records[1]) {
            records = {};
            return false;
        }
        const std::size_t size = records[1];
        // A field the state refuses changes nothing, but its bytes are still stepped over so that
        // the next field is read from its start.
        state.CopyRaw(field, records.subspan(2, size));
        records = records.subspan(2 + size);
    }
    return false;
}

std::size_t CompactRecordLength(std::span<const std::uint8_t> records) {
    std::size_t at = 0;
    while (at < records.size()) {
        if (records[at] == kStateRecordEnd) {
            return at + 1;
        }
        if (records.size() - at < 2) {
            break;
        }
        // A size that runs past the end ends the loop, and the whole span counts as the record.
        at += 2 + std::size_t{records[at + 1]};
    }
    return records.size();
}

void WriteLineRecord(std::span<std::uint8_t, LineStateRecord::kBytes> out, const LineStateRecord& record) {
    out[0] = static_cast<std::uint8_t>(record.column);
    out[1] = static_cast<std::uint8_t>(record.column >> 8);
    out[2] = record.field;
    out[3] = record.size;
    for (std::size_t i = 0; i < 4; ++i) {
        out[4 + i] = static_cast<std::uint8_t>(record.value >> (8 * i));
    }
}

LineStateRecord ReadLineRecord(std::span<const std::uint8_t, LineStateRecord::kBytes> in) {
    LineStateRecord record;
    record.column = static_cast<std::uint16_t>(in[0] | (in[1] << 8));
    record.field = in[2];
    record.size = in[3];
    for (std::size_t i = 0; i < 4; ++i) {
        record.value |= std::uint32_t{in[4 + i]} << (8 * i);
    }
    return record;
}

void AppendLineRecord(std::vector<std::uint8_t>& out, const LineStateRecord& record) {
    std::array<std::uint8_t, LineStateRecord::kBytes> bytes{};
    WriteLineRecord(bytes, record);
    out.insert(out.end(), bytes.begin(), bytes.end());
}

void ApplyLineRecords(std::span<const std::uint8_t> records, int column, ExtendedPrintState& state) {
    for (std::size_t at = 0; records.size() - at >= LineStateRecord::kBytes; at += LineStateRecord::kBytes) {
        const LineStateRecord record = ReadLineRecord(records.subspan(at).first<LineStateRecord::kBytes>());
        // Records must stand in column order, since the first one at or past the column ends the
        // walk: a record at column 5 acts from column 6 on.
        if (record.column >= column) {
            return;
        }
        // SetRaw would also take sizes 0 and 3, which are no field's width, so they are passed
        // over here.
        if (record.size == 1 || record.size == 2 || record.size == 4) {
            state.SetRaw(record.field, record.size, record.value);
        }
    }
}
