/*
 * Derives database field definitions from a table drawn as text lines. BuildTableFields takes one
 * row, measures its cells, then names each field from the header lines above it and types it from
 * the cells stacked in the same column. FindTableRegion has to run first, because its top and
 * headerEnd separate the lines that give names from those that give types. Cells are matched
 * between lines by display column, not by byte offset, and all text is read through TableLineText,
 * so offsets are relative to what it returns.
 */
#include "tables/table_record_fields.h"

#include <algorithm>

#include "document/table_cell.h"
#include "document/zolt_doc.h"
#include "textlib/char_class.h"
#include "textlib/dbf_field_list.h"
#include "textlib/string_transforms.h"
#include "textlib/table_row_cells.h"

namespace {

// In bytes, so a name holds at most 16 double-byte characters.
constexpr std::size_t kNameLimit = 32;
// Counts lines looked at, including those skipped for a different layout or an empty cell.
constexpr int kTypeRows = 32;
constexpr int kHeaderLines = 3;

int LineClass(const CZOLTDoc& doc, int line) {
    int columns = 0;
    return ClassifyRuleLine(TableLineText(doc, line), columns);
}

bool IsDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}

// The longest start of the piece within room bytes that does not split a double-byte character.
std::size_t CutWithoutSplit(std::string_view piece, std::size_t room) {
    std::size_t at = 0;
    while (at < piece.size()) {
        // A high byte that ends the piece has no partner and counts as one byte. With room 3, two
        // double-byte characters give 2, not 3.
        const std::size_t unit = static_cast<unsigned char>(piece[at]) >= 0x80 && at + 1 < piece.size() ? 2 : 1;
        if (at + unit > room) {
            break;
        }
        at += unit;
    }
    return at;
}

}  // namespace

// Double-byte characters are stepped over as pairs, so a second byte is never tested as a blank or
// control byte. Code pairs, spaces and bytes below 0x20 are dropped.
std::string WithoutCodesAndBlanks(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80 && i + 1 < text.size()) {
            if (!IsCodeChar(c, static_cast<unsigned char>(text[i + 1]))) {
                out.append(text.substr(i, 2));
            }
            i += 2;
        } else {
            if (c != ' ' && c >= 0x20) {
                out.push_back(static_cast<char>(c));
            }
            ++i;
        }
    }
    return out;
}

bool MeetsSearchValue(std::string_view value, std::string_view wanted) {
    return value.size() >= wanted.size() && FindText(value, wanted, CaseSensitivity::IgnoreAsciiCase);
}

// The first byte of a stored line is not part of the text and is cut off here. A line number
// outside the document gives an empty text, so callers can probe without checking.
std::string_view TableLineText(const CZOLTDoc& doc, int line) {
    if (line < 0 || line >= doc.Lines().GetSize()) {
        return {};
    }
    const std::string_view whole = doc.Lines().GetAt(line);
    return whole.empty() ? whole : whole.substr(1);
}

// Walks up from the line above the row until something that is not part of this table. headerEnd
// is exclusive for names, while the type scan still includes it.
TableRegion FindTableRegion(const CZOLTDoc& doc, int line) {
    TableRegion region;
    int separator = -1;
    for (int l = line - 1; l >= 0; --l) {
        const int kind = LineClass(doc, l);
        // Relies on the numeric order of the line classes: those below kRowThroughRule end the
        // table. A bottom rule closes another table standing directly above.
        if (kind < kRowThroughRule || kind == kBottomRule) {
            region.top = l + 1;
            break;
        }
        if (kind == kMiddleRule) {
            // Overwritten on the way up, so the topmost middle rule wins.
            separator = l;
        }
    }
    // With top 10, a middle rule at 12 gives headerEnd 12; one at 14, or none, gives 13.
    region.headerEnd = separator < 0 || separator > region.top + kHeaderLines ? region.top + kHeaderLines : separator;
    // Keeps the row itself out of the header. When the table starts at the row, no header lines
    // remain and names come out empty.
    if (region.headerEnd >= line) {
        region.headerEnd = line - 1;
    }
    return region;
}

// One pass that returns Text at the first character that fits neither a number nor a date. Blanks
// may lead or trail but not stand between digits, and code pairs are ignored. "1,234.50" is a
// Number with 2 decimals, "2024.5.6" and "2024/5/6" are Dates, "2024/5" is Text.
CellKind ClassifyCellText(std::string_view inside, int& decimals) {
    decimals = 0;
    bool content = false;
    bool blank = false;  // a blank after content
    bool sign = false;
    bool comma = false;
    int digits = 0;
    int points = 0;
    int slashes = 0;
    int afterPoint = 0;      // digits after the first point
    int blanksAfterPoint = 0;
    int afterSeparator = 0;  // digits after a date's latest separator
    bool lastWasPoint = false;
    bool date = false;
    for (std::size_t i = 0; i < inside.size();) {
        const unsigned char c = static_cast<unsigned char>(inside[i]);
        if (c >= 0x80 && i + 1 < inside.size()) {
            if (IsCodeChar(c, static_cast<unsigned char>(inside[i + 1]))) {
                i += 2;
                continue;
            }
            return CellKind::Text;
        }
        ++i;
        const bool wasPoint = lastWasPoint;
        lastWasPoint = false;
        if (c == ' ') {
            if (content) {
                blank = true;
                if (points > 0) {
                    ++blanksAfterPoint;
                }
            }
            continue;
        }
        if (IsDigit(c)) {
            if (blank) {
                return CellKind::Text;
            }
            ++digits;
            ++afterSeparator;
            if (points == 1 && !date) {
                ++afterPoint;
            }
        } else if (c == '+' || c == '-') {
            if (content) {
                return CellKind::Text;
            }
            sign = true;
        } else if (c == '.') {
            if (blank || wasPoint || slashes > 0 || (date && points >= 2)) {
                return CellKind::Text;
            }
            // A second point turns the number read so far into a date, which a sign or comma rules
            // out.
            if (points == 1) {
                if (sign || comma) {
                    return CellKind::Text;
                }
                date = true;
            }
            ++points;
            afterSeparator = 0;
            lastWasPoint = true;
        } else if (c == '/') {
            if (blank || sign || comma || points > 0 || digits == 0 || afterSeparator == 0 || slashes >= 2) {
                return CellKind::Text;
            }
            ++slashes;
            date = true;
            afterSeparator = 0;
        } else if (c == ',') {
            if (!content || blank || date) {
                return CellKind::Text;
            }
            comma = true;
        } else {
            return CellKind::Text;
        }
        content = true;
    }
    if (!content) {
        return CellKind::Empty;
    }
    if (date) {
        const bool complete = slashes == 2 || points == 2;
        // The last part must have one or two digits, so "5/6/2024" is Text.
        return complete && digits > 0 && afterSeparator > 0 && afterSeparator <= 2 ? CellKind::Date : CellKind::Text;
    }
    if (digits == 0) {
        // A lone point acts as a number template: the blanks after it give the decimals, so a
        // point and two blanks mean 2.
        if (points == 1 && !sign && !comma) {
            decimals = blanksAfterPoint;
            return CellKind::Number;
        }
        return CellKind::Text;
    }
    decimals = points == 1 ? afterPoint : 0;
    return CellKind::Number;
}

// Reads the header from the bottom up and puts each piece in front, so the name reads top to
// bottom. When space runs out, the lines nearest the data are kept whole and the upper piece loses
// its end.
std::string TableFieldName(const CZOLTDoc& doc, int startColumn, int top, int headerEnd) {
    std::string name;
    for (int l = headerEnd - 1; l >= top && l >= 0; --l) {
        const std::string_view text = TableLineText(doc, l);
        const TableCell cell = CellAtColumn(text, startColumn);
        if (cell.width == 0) {
            continue;
        }
        const std::string piece =
            WithoutCodesAndBlanks(text.substr(static_cast<std::size_t>(cell.start), static_cast<std::size_t>(cell.length)));
        const std::size_t room = kNameLimit - name.size();
        if (piece.size() <= room) {
            name.insert(0, piece);
            if (name.size() == kNameLimit) {
                break;
            }
            continue;
        }
        name.insert(0, piece.substr(0, CutWithoutSplit(piece, room)));
        break;
    }
    return name;
}

char TableFieldType(const CZOLTDoc& doc, int row, int startColumn, int width, int headerEnd, int& decimals) {
    decimals = 0;
    CellKind kind = CellKind::Empty;
    int kindDecimals = 0;
    int examined = 0;
    for (int l = row; l >= 0 && l >= headerEnd && examined < kTypeRows; --l, ++examined) {
        const std::string_view text = TableLineText(doc, l);
        const TableCell cell = CellAtColumn(text, startColumn);
        // Lines divided differently, such as merged cells, say nothing about this column.
        if (cell.width != width || cell.startColumn != startColumn) {
            continue;
        }
        int cellDecimals = 0;
        const CellKind cellKind = ClassifyCellText(
            text.substr(static_cast<std::size_t>(cell.start), static_cast<std::size_t>(cell.length)), cellDecimals);
        if (cellKind == CellKind::Empty) {
            continue;
        }
        if (cellKind == CellKind::Text) {
            return kDbfCharacter;
        }
        if (kind == CellKind::Empty) {
            kind = cellKind;
            kindDecimals = cellDecimals;
        } else if (kind != cellKind || (kind == CellKind::Number && kindDecimals != cellDecimals)) {
            return kDbfCharacter;
        }
    }
    if (kind == CellKind::Number) {
        decimals = kindDecimals;
        return kDbfNumeric;
    }
    return kind == CellKind::Date ? kDbfDate : kDbfCharacter;
}

// Cells are numbered from 1, and the first width below 2 ends the row. Byte offsets become display
// columns because double-byte text shifts offsets from line to line.
std::vector<TableFieldColumn> TableRowColumns(std::string_view text) {
    std::vector<TableFieldColumn> columns;
    int column = 0;
    int start = 0;
    int length = 0;
    for (int n = 1;; ++n) {
        const int width = GetCellText(text, n, column, start, length);
        if (width < 2) {
            break;
        }
        columns.push_back(TableFieldColumn{GetTextColumns(text, start), width});
    }
    return columns;
}

// The returned columns are in the order the fields are added, so a caller can pair them by
// position.
std::vector<TableFieldColumn> BuildTableFields(const CZOLTDoc& doc, int row, const TableRegion& region,
                                               CDbfFieldList& fields) {
    std::vector<TableFieldColumn> columns = TableRowColumns(TableLineText(doc, row));
    for (const TableFieldColumn& column : columns) {
        int decimals = 0;
        const char type = TableFieldType(doc, row, column.startColumn, column.width, region.headerEnd, decimals);
        fields.AddField(TableFieldName(doc, column.startColumn, region.top, region.headerEnd), column.width, type,
                        decimals);
    }
    return columns;
}
