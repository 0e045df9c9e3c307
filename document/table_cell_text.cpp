// The text of the n-th cell of a table row, read or written in place.

#include <algorithm>
#include <cstdlib>
#include <string>

#include "document/table_grid.h"
#include "document/zolt_doc.h"
#include "textlib/byte_walk.h"
#include "textlib/char_class.h"
#include "textlib/display_width.h"

namespace {

// Shortest model line that can hold a cell between two rules.
constexpr int kMinModelLength = 6;

// Display column just after the n-th rule character with a down arm; a later one counts only when bytes lie
// between it and the one before. -1 when the line has fewer.
int ColumnAfterNthRule(std::string_view text, int n) {
    int counted = 0;
    int column = 0;
    int previousEnd = -1;
    int found = -1;
    ForEachUnit(text, [&](std::size_t offset, std::string_view unit) {
        const int width = UnitColumns(unit);
        if (unit.size() == 2 && GetBoxArms(static_cast<unsigned char>(unit[0]),
                                           static_cast<unsigned char>(unit[1]), kDirectionDown) != 0) {
            if (previousEnd < 0 || static_cast<int>(offset) > previousEnd) {
                ++counted;
            }
            previousEnd = static_cast<int>(offset) + 2;
            if (counted == n) {
                found = column + width;
                return false;
            }
        }
        column += width;
        return true;
    });
    return found;
}

}  // namespace

int CZOLTDoc::ExchangeCellText(std::string& buffer, int length, int n, int modelLine, int targetLine) {
    if (!LineExists(modelLine) || !LineExists(targetLine) || n == 0) {
        return 0;
    }
    const std::string_view model = TextOf(modelLine);
    if (static_cast<int>(model.size()) < kMinModelLength) {
        return 0;
    }
    const int column = ColumnAfterNthRule(model, std::abs(n));
    if (column < 0) {
        return 0;
    }
    const std::string_view target = TextOf(targetLine);
    int start = 0;
    int bytes = 0;
    const int width = GetCellAt(target, column + 1, start, bytes);
    if (width == 0 || GetTextColumns(target, start) != column) {
        return 0;
    }
    if (length >= 1) {
        int take = std::min(bytes, length - 1);
        if (take > 0 && take < bytes && IsCharStart(target, start + take) == 0) {
            --take;
        }
        buffer.assign(target.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(take)));
        return 1;
    }
    const std::string_view text = TerminatedText(buffer);
    const int textWidth = GetTextColumns(text, static_cast<int>(text.size()));
    std::string cell;
    if (textWidth > width) {
        cell.assign(static_cast<std::size_t>(width), '*');
    } else if (n > 0) {
        cell.assign(text);
        cell.append(static_cast<std::size_t>(width - textWidth), ' ');
    } else {
        cell.assign(static_cast<std::size_t>(width - textWidth), ' ');
        cell.append(text);
    }
    ReplaceBytes(targetLine, start + 1, bytes, cell, static_cast<int>(cell.size()));
    return 1;
}
