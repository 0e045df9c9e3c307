#pragma once
// The code text table of the print-code pickers: one row {label, command text} for each code character of
// the colour, gradient, shadow, picture and millimetre-size groups (catalogue-order first byte 0x81-0x84).
// It is the named-code table of the code catalogue, under the name the pickers use, with their lookups.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/api/geometry.h"
#include "textlib/code_catalogue.h"

inline constexpr const std::array<NamedCode, kNamedCodeCount>& theCodeTextTable = theNamedCodes;

// The row of a code character in catalogue order (first 0x81-0x83 with parameter 0x80-0xFF, 0x84 with
// 0x80-0xBF); -1 for any other pair.
int CodeTextRow(std::uint8_t first, std::uint8_t parameter);
// The catalogue-order code character of a row 0-447.
std::array<std::uint8_t, 2> CodeTextCode(int row);
// A row's label and command text (the caret command without "^#"); empty for a free row or a row outside
// the table.
std::string_view CodeTextLabel(int row);
std::string_view CodeTextCommand(int row);
// The colour a colour row's command gives: the triple after its three-character prefix ("fc(", "bc(",
// "fo(", "tc("); nothing for rows without one (cancel rows, free rows, other groups).
std::optional<ColorRef> CodeTextColor(int row);
