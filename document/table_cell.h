#pragma once
// The table cell around a column or byte position of a line's text, as the document's table-aware commands
// see it: the byte start and length of its inside, its display width and the display column where it begins.

#include <string_view>

#include "textlib/char_class.h"
#include "textlib/display_width.h"
#include "textlib/line_break.h"

// width 0 means no cell; the other fields are then 0.
struct TableCell {
    int start = 0;
    int length = 0;
    int width = 0;
    int startColumn = 0;

    int End() const { return start + length; }
    bool IsSame(const TableCell& other) const {
        return width != 0 && width == other.width && startColumn == other.startColumn;
    }
};

// The cell around the 0-based display column (codes hidden).
inline TableCell CellAtColumn(std::string_view text, int column) {
    TableCell cell;
    cell.width = GetCellAt(text, column + 1, cell.start, cell.length);
    if (cell.width != 0) {
        cell.startColumn = GetTextColumns(text, cell.start);
    } else {
        cell.start = 0;
        cell.length = 0;
    }
    return cell;
}

inline TableCell CellAtPosition(std::string_view text, int pos) {
    int position = pos;
    return CellAtColumn(text, ByteToColumn(text, position));
}

// The byte offset just after the cell's text without its trailing blanks.
inline int CellTextEnd(std::string_view text, const TableCell& cell) {
    return cell.start + GetTrimmedLengthN(text.substr(static_cast<std::size_t>(cell.start)), cell.length);
}

// The position moved back to the start of its character when it lies inside the text.
inline int CharStartAt(std::string_view text, int pos) {
    if (pos > 0 && pos < static_cast<int>(text.size()) && IsCharStart(text, pos) == 0) {
        return pos - 1;
    }
    return pos;
}
