/*
 * Rows are walked from left to right by one cell finder that resumes at a byte offset, and both
 * public functions are loops around it. Merging pairs the cells of two rows by order, not by
 * column, rewrites the target's cell in place and resumes behind the new text. Replacement text
 * has as many bytes as the cell had display columns, which keeps the borders aligned. The ending
 * behind the last box character is settled last, when the cells no longer move.
 */
#include "textlib/table_row_cells.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "textlib/byte_walk.h"
#include "textlib/char_class.h"
#include "textlib/chinese_words.h"
#include "textlib/display_width.h"
#include "textlib/formula.h"
#include "textlib/line_limit.h"
#include "textlib/string_transforms.h"

namespace {

// The length can exceed the width, because codes inside a cell take bytes but no columns.
struct Cell {
    int column = 0;          // 1-based display column where the cell was found
    std::size_t start = 0;   // byte offset of its inside
    std::size_t length = 0;  // byte length of its inside
    int width = 0;           // display width of its inside
};

// The next cell wider than one column at or behind byte offset from: tries GetCellAt at the column of every
// character from there on (code characters skipped).
std::optional<Cell> NextCell(std::string_view line, std::size_t from) {
    line = TerminatedText(line);
    int column = GetTextColumns(line, static_cast<int>(from));
    for (std::size_t i = from;;) {
        const std::size_t unit = UnitLengthAt(line, i);
        if (unit == 0) {
            return std::nullopt;
        }
        // A code moves the byte offset only; counting it as columns would shift every later
        // lookup.
        if (unit == 2 && IsCodeChar(ByteAt(line, i), ByteAt(line, i + 1))) {
            i += 2;
            continue;
        }
        int start = 0;
        int length = 0;
        const int width = GetCellAt(line, column + 1, start, length);
        if (width > 1) {
            return Cell{column + 1, static_cast<std::size_t>(start), static_cast<std::size_t>(length), width};
        }
        // The unit's byte length doubles as its column count: two for a double-byte character, one
        // for a single byte.
        column += static_cast<int>(unit);
        i += unit;
    }
}

// Offset behind the right border of a cell.
std::size_t BehindCell(const Cell& cell) {
    // The 2 is the size of the double-byte border character.
    return cell.start + cell.length + 2;
}

bool IsNumericCell(std::string_view inside) {
    std::string text(inside);
    RemoveCodesN(text, -1);
    const std::size_t first = text.find_first_not_of(' ');
    // A cell that an earlier sum filled with "*" therefore no longer counts as numeric in a later
    // merge.
    if (first != std::string::npos && text[first] == '*') {
        return false;
    }
    return !IsDateText(text) && FindNonSpaceWideChar(text) == 0;
}

// The sum as it goes into a cell of the given width.
std::string SumText(double sum, int decimals, int width) {
    std::string text;
    if (decimals >= 0) {
        text = FormatNumberFixed(sum, decimals);
    }
    if (decimals < 0 || static_cast<int>(text.size()) > width) {
        text = FormatNumberAuto(sum, 14);
    }
    if (static_cast<int>(text.size()) > width) {
        return std::string(static_cast<std::size_t>(width), '*');
    }
    // The text is at most width long here, so the subtraction cannot wrap; "12.50" in a width of 6
    // gets one leading blank.
    return std::string(static_cast<std::size_t>(width) - text.size(), ' ') + text;
}

// Gives exactly width bytes: a width of 5 becomes two dashes and one blank.
std::string DashFill(int width) {
    std::string text;
    for (int k = 0; k < width / 2; ++k) {
        text += "\xA1\xAA";
    }
    if (width % 2 == 1) {
        text += ' ';
    }
    return text;
}

}  // namespace

int GetCellText(std::string_view line, int n, int& column, int& start, int& length) {
    std::size_t from = 0;
    // An n below 1 skips the loop and gives 0.
    for (int count = 1; count <= n; ++count) {
        const std::optional<Cell> cell = NextCell(line, from);
        if (!cell) {
            return 0;
        }
        if (count == n) {
            column = cell->column;
            start = static_cast<int>(cell->start);
            length = static_cast<int>(cell->length);
            return cell->width;
        }
        from = BehindCell(*cell);
    }
    return 0;
}

bool CombineTableLines(std::string& target, std::string_view source, int keyColumn, int decimals) {
    target.resize(TerminatedText(target).size());
    source = TerminatedText(source);
    int mismatch = 0;
    std::size_t targetFrom = 0;
    std::size_t sourceFrom = 0;
    for (int number = 1;; ++number) {
        const std::optional<Cell> cell = NextCell(target, targetFrom);
        if (!cell) {
            break;
        }
        const std::optional<Cell> other = NextCell(source, sourceFrom);
        if (!other) {
            if (mismatch == 0) {
                mismatch = number;
            }
            break;
        }
        // Advanced for the key cell as well, or the following cells would pair one off.
        sourceFrom = BehindCell(*other);
        const std::string_view inside = std::string_view(target).substr(cell->start, cell->length);
        std::optional<std::string> replacement;
        if (cell->column == keyColumn) {
            // the key cell stays
        } else if (IsNumericCell(inside)) {
            const std::string_view otherInside = source.substr(other->start, other->length);
            // Only the first mismatch is remembered, and the sum is still written.
            if (!IsNumericCell(otherInside) && mismatch == 0) {
                mismatch = number;
            }
            const double sum = EvaluateExpression(inside) + EvaluateExpression(otherInside);
            replacement = SumText(sum, decimals, cell->width);
        } else if (keyColumn > 0) {
            replacement = DashFill(cell->width);
        }
        // Codes in the old inside are lost: 10 bytes shown in 6 columns become 6 bytes, so the
        // next search must start from the new length.
        std::size_t newLength = cell->length;
        if (replacement) {
            target.replace(cell->start, cell->length, *replacement);
            newLength = replacement->size();
        }
        targetFrom = cell->start + newLength + 2;
    }

    std::size_t tail = std::string::npos;
    for (std::size_t i = 0;;) {
        const std::size_t unit = UnitLengthAt(target, i);
        if (unit == 0) {
            break;
        }
        // Stepping by whole units keeps the second byte of one character from being read as the
        // start of a box character.
        if (unit == 2 && IsBoxChar(ByteAt(target, i), ByteAt(target, i + 1))) {
            tail = i + 2;
        }
        i += unit;
    }
    if (tail == std::string::npos) {
        return true;
    }
    std::string ending;
    // A notice outlasts later merges: its first byte is above 0x7F, so a merge without a mismatch
    // fails the count test below and leaves it standing.
    if (mismatch > 0) {
        ending = "\xB5\xDA" + std::to_string(mismatch) + "\xC1\xD0\xD4\xF8\xD3\xD0\xB2\xBB\xC6\xA5\xC5\xE4";
    } else if (keyColumn > 0 && ByteAt(target, tail) < 0x80) {
        // The count follows any blanks, which stay; the end of the line reads as no count.
        tail = std::min(target.find_first_not_of(' ', tail), target.size());
        // Stays 0 when no digits follow, so a row without a count ends with 2, and one with 3 ends
        // with 4.
        int count = 0;
        std::from_chars(target.data() + tail, target.data() + target.size(), count);
        ending = std::to_string((count == 0 ? 1 : count) + 1);
    } else {
        return true;
    }
    // The merged cells are already in the target at this point and stay there even when the result
    // is false.
    if (tail + ending.size() > kMaxLineText) {
        return false;
    }
    target.resize(tail);
    target += ending;
    return true;
}
