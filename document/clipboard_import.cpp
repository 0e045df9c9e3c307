// Text from other programs' clipboard data: pasted as a character block into the block buffer, or turned
// from TAB-separated rows into table rows.

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "document/block_buffer.h"
#include "document/zolt_doc.h"
#include "textlib/byte_walk.h"
#include "textlib/char_class.h"
#include "textlib/dbf_report_sample.h"
#include "textlib/display_width.h"
#include "textlib/line_break.h"
#include "textlib/line_limit.h"
#include "textlib/string_transforms.h"
#include "textlib/text_file_stream.h"

namespace {

// Pasted lines are read in pieces of at most this many bytes; a longer line goes on in the next piece.
constexpr std::size_t kPasteLineLimit = 200;
// Room for expanding the TABs of a pasted piece.
constexpr int kPasteTabRoom = 300;
// The fields of a row beyond this many are ignored.
constexpr std::size_t kMaxFields = 512;
// A field wider than this stops the table import.
constexpr int kMaxFieldWidth = 254;

constexpr char kHeavyBar[] = "\xA9\xA7";  // ┃
constexpr char kThinBar[] = "\xA9\xA6";   // │

bool IsFullWidthBlank(std::string_view unit) {
    return unit.size() == 2 && static_cast<unsigned char>(unit[0]) == 0xA0 &&
           static_cast<unsigned char>(unit[1]) == 0xA0;
}

bool IsVerticalRule(std::string_view unit) {
    if (unit.size() != 2) {
        return false;
    }
    const auto first = static_cast<unsigned char>(unit[0]);
    const auto second = static_cast<unsigned char>(unit[1]);
    return GetBoxArms(first, second, kDirectionUp) != 0 || GetBoxArms(first, second, kDirectionDown) != 0;
}

// One field of a row: its text as it goes into a cell (characters without the blanks around them, inner
// blanks as blanks), its width, and whether it began with a blank.
struct Field {
    std::string text;
    int width = 0;
    bool leadingBlank = false;
};

// The fields of a line, split at TABs and at rule characters with a vertical arm.
std::vector<Field> SplitFields(std::string_view line) {
    std::vector<Field> fields(1);
    std::string pendingBlanks;
    bool started = false;
    bool first = true;
    ForEachUnit(line, [&](std::size_t, std::string_view unit) {
        if ((unit.size() == 1 && unit[0] == '\t') || IsVerticalRule(unit)) {
            if (fields.size() >= kMaxFields) {
                return false;
            }
            fields.emplace_back();
            pendingBlanks.clear();
            started = false;
            first = true;
            return true;
        }
        Field& field = fields.back();
        const auto byte = static_cast<unsigned char>(unit[0]);
        const bool blank = (unit.size() == 1 && byte == ' ') || IsFullWidthBlank(unit);
        if (first && blank) {
            field.leadingBlank = true;
        }
        first = false;
        if (blank) {
            if (started) {
                pendingBlanks.append(unit.size(), ' ');
            }
            return true;
        }
        const bool counts = unit.size() == 2 ? !IsCodeChar(byte, static_cast<unsigned char>(unit[1])) &&
                                                   !IsBoxChar(byte, static_cast<unsigned char>(unit[1]))
                                             : byte > 0x20 && byte < 0x7F;
        if (!counts) {
            return true;
        }
        field.text += pendingBlanks;
        field.text += unit;
        field.width += static_cast<int>(pendingBlanks.size() + unit.size());
        pendingBlanks.clear();
        started = true;
        return true;
    });
    return fields;
}

std::vector<std::string> ReadLines(std::string_view text, std::size_t limit) {
    std::vector<std::string> lines;
    std::size_t cursor = 0;
    std::string line;
    while (ReadBufferLine(line, limit, text, cursor, SoftReturnPairs::Text) != LineEnd::EndOfText) {
        lines.push_back(line);
    }
    return lines;
}

// The field's text placed into width blanks: numbers right, fields that began with a blank centred, the rest
// left.
std::string PlaceField(const Field& field, int width) {
    std::string cell(static_cast<std::size_t>(width), ' ');
    const int length = std::min(static_cast<int>(field.text.size()), width);
    int at = 0;
    if (IsNumberText(field.text, -1) >= 0) {
        at = width - length;
    } else if (field.leadingBlank) {
        at = (width - length) / 2;
    }
    cell.replace(static_cast<std::size_t>(at), static_cast<std::size_t>(length), field.text, 0,
                 static_cast<std::size_t>(length));
    return cell;
}

}  // namespace

ClipboardImport CZOLTDoc::ImportClipboardText(std::string_view text, int target) {
    ClipboardImport result;
    if (target < 0) {
        ClearBlockBuffer();
        std::size_t cursor = 0;
        std::string line;
        LineEnd end;
        while ((end = ReadBufferLine(line, kPasteLineLimit, text, cursor, SoftReturnPairs::Text)) !=
               LineEnd::EndOfText) {
            ExpandTabs(line, kPasteTabRoom, 0);
            CleanImportedText(line);
            RemoveCodesN(line, -1);
            TrimTrailingBlanks(line);
            theBlockBuffer.push_back(
                std::string(1, static_cast<char>(end == LineEnd::Soft ? LINE_SOFT : LINE_HARD)) + line);
            ++result.rows;
        }
        theBlockBufferType = kBufferCharacters;
        return result;
    }
    std::vector<std::vector<Field>> rows;
    std::array<int, kMaxFields> widths{};
    for (const std::string& line : ReadLines(text, kMaxLineText)) {
        rows.push_back(SplitFields(line));
        for (std::size_t i = 0; i < rows.back().size(); ++i) {
            const int width = rows.back()[i].width;
            if (width > kMaxFieldWidth) {
                result.fieldTooWide = true;
                return result;
            }
            widths[i] = std::max(widths[i], width);
        }
    }
    std::size_t columns = 0;
    for (std::size_t i = 0; i < widths.size(); ++i) {
        if (widths[i] != 0) {
            columns = i + 1;
            widths[i] += widths[i] & 1;
        }
    }
    if (columns == 0) {
        return result;
    }
    for (const std::vector<Field>& fields : rows) {
        if (std::all_of(fields.begin(), fields.end(), [](const Field& f) { return f.text.empty(); })) {
            continue;
        }
        std::string row = kHeavyBar;
        for (std::size_t i = 0; i < columns; ++i) {
            const int width = widths[i];
            if (width == 0 || row.size() + static_cast<std::size_t>(width) + 2 >= kMaxLineText) {
                continue;
            }
            row += i < fields.size() ? PlaceField(fields[i], width)
                                     : std::string(static_cast<std::size_t>(width), ' ');
            row += kThinBar;
        }
        row.replace(row.size() - 2, 2, kHeavyBar);
        InsertEmptyLines(target);
        InsertBytes(target, 0, row, static_cast<int>(row.size()));
        ++target;
        ++result.rows;
    }
    return result;
}
