/*
 * Converts between two-byte codes and row numbers of one table, and reads a row's label, command
 * or colour. A lead byte covers 128 rows, with the parameter counted from 0x80. The text lookups
 * check the row themselves, so the -1 of a failed CodeTextRow may be passed straight to them.
 */
#include "printing/code_text_table.h"

#include "textlib/units.h"

namespace {

constexpr int kRowsPerLead = 128;

}  // namespace

int CodeTextRow(std::uint8_t first, std::uint8_t parameter) {
    if (first < 0x81 || first > 0x84 || parameter < 0x80) {
        return -1;
    }
    // For example 0x82 0x85 gives 1 * 128 + 5 = row 133. The last lead byte has fewer rows, so the
    // result is checked against the table size as well.
    const int row = (first - 0x81) * kRowsPerLead + (parameter - 0x80);
    return row < static_cast<int>(kNamedCodeCount) ? row : -1;
}

std::array<std::uint8_t, 2> CodeTextCode(int row) {
    // The reverse of CodeTextRow, so row 133 gives 0x82 0x85. The row is not checked here; the
    // caller keeps it within the table.
    return {static_cast<std::uint8_t>(0x81 + row / kRowsPerLead), static_cast<std::uint8_t>(0x80 + row % kRowsPerLead)};
}

std::string_view CodeTextLabel(int row) {
    return row >= 0 && row < static_cast<int>(kNamedCodeCount) ? theCodeTextTable[static_cast<std::size_t>(row)].name
                                                               : std::string_view();
}

std::string_view CodeTextCommand(int row) {
    return row >= 0 && row < static_cast<int>(kNamedCodeCount)
               ? theCodeTextTable[static_cast<std::size_t>(row)].command
               : std::string_view();
}

std::optional<ColorRef> CodeTextColor(int row) {
    const std::string_view command = CodeTextCommand(row);
    // The size test makes substr(3) valid and non-empty; a leading '-' marks a row that gives no
    // colour.
    if (command.size() <= 3 || command[0] == '-') {
        return std::nullopt;
    }
    ColorRef colour = kNoColor;
    if (!ParseColorTriple(command.substr(3), colour) || colour == kNoColor) {
        return std::nullopt;
    }
    return colour;
}
