/*
 * Builds the print codes for character sizes and colours. A choice that has a row in the code text
 * table becomes a two-byte code, and a colour without one is written out as a "^#" text command.
 * The flags of the result tell the two forms apart, and a length left at its initial value means
 * that no code was built.
 */
#include "printing/print_code_builders.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "printing/code_text_table.h"
#include "textlib/char_class.h"
#include "textlib/units.h"

namespace {

constexpr std::array<std::uint8_t, kPrintShapeCount> kNumberedShapeAdd = {0x00, 0x10, 0x20, 0x40, 0x50};
// Shapes 0 and 4 share the base 0xE0 and are told apart by the lead byte: their first millimetre
// sizes are 0x82 0xE0 and 0x83 0xE0.
constexpr std::array<std::uint8_t, kPrintShapeCount> kMillimetreShapeBase = {0xE0, 0x80, 0xA0, 0xC0, 0xE0};

struct ColorGroup {
    const char* prefix;
    int base;
};
constexpr std::array<ColorGroup, kColorKindCount> kColorGroups = {{{"fc(", 0}, {"bc(", 32}, {"fo(", 384}, {"tc(", 416}}};
constexpr int kGroupRows = 32;
constexpr const char* kTextColourOff = "^#-fc()";

// Text longer than the buffer is cut to fit; length counts the bytes copied and no terminator is
// written.
void StoreText(PrintCodeResult& result, std::string_view text) {
    const std::size_t length = std::min(text.size(), result.bytes.size());
    std::memcpy(result.bytes.data(), text.data(), length);
    result.flags = kPrintCodeText;
    result.length = static_cast<std::int32_t>(length);
}

}  // namespace

std::string CodeInTextOrder(std::array<std::uint8_t, 2> code) {
    std::string text(2, '\0');
    const std::array<char, 2> input = {static_cast<char>(code[0]), static_cast<char>(code[1])};
    CodeToTextOrder(std::span<char, 2>(text.data(), 2), input);
    return text;
}

std::array<std::uint8_t, 2> PrintSizeCode(int shape, int size) {
    if (shape < 0 || shape >= kPrintShapeCount || size < 0 || size >= kPrintSizeCount) {
        return {0, 0};
    }
    const auto s = static_cast<std::size_t>(shape);
    if (size < kFirstMillimetreSize) {
        return {0x92, static_cast<std::uint8_t>(0x80 + size + kNumberedShapeAdd[s])};
    }
    const int i = size - kFirstMillimetreSize;
    return {static_cast<std::uint8_t>(shape == 0 ? 0x82 : 0x83), static_cast<std::uint8_t>(kMillimetreShapeBase[s] + i)};
}

PrintCodeResult ColorCommandResult(int kind, int index, ColorRef colour) {
    PrintCodeResult result;
    if (kind < 0 || kind >= kColorKindCount) {
        return result;
    }
    const ColorGroup& group = kColorGroups[static_cast<std::size_t>(kind)];
    const int last = group.base + kGroupRows - 1;
    std::string text = group.prefix;
    int row = -1;
    if (index == kColorByComponents) {
        FormatColorTriple(colour, text);
        text += ")";
        // A colour matching a command in its own group takes that row's short code; otherwise row
        // stays -1 and the text form is stored.
        for (int r = group.base; r <= last; ++r) {
            if (!CodeTextCommand(r).empty() && CodeTextCommand(r) == text) {
                row = r;
                break;
            }
        }
    } else if (index == kColorNone) {
        // Text colour is switched off by a text command, while the other kinds use the last row of
        // their group, such as 63 for kind 1.
        if (kind == 0) {
            StoreText(result, kTextColourOff);
            return result;
        }
        row = last;
    } else if (index >= 0 && index < kGroupRows) {
        row = group.base + index;
    } else {
        return result;  // no choice the dialog makes
    }
    if (row < 0) {
        StoreText(result, "^#" + text);
        return result;
    }
    result.flags = kPrintCodeChar;
    result.length = 2;
    // Both row ranges map to second bytes 0x80-0xBF: row 33 gives 0x81 0xA1, and row 384 gives
    // 0x84 0x80.
    if (kind < 2) {
        result.bytes[0] = static_cast<char>(0x81);
        result.bytes[1] = static_cast<char>(0x80 + row);
    } else {
        result.bytes[0] = static_cast<char>(0x84);
        result.bytes[1] = static_cast<char>(row - 256);
    }
    return result;
}
