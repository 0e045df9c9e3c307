#pragma once
// Fields from a text table: the table region around a row, a column's field name from the header cells
// above, its field type from the cells' contents, and the field list of a row (one field per cell). The
// record command and the export of table rows share this derivation.
//
// A column is identified by the display column (0-based, codes hidden) where a cell's inside starts together
// with the cell's width.

#include <string>
#include <string_view>
#include <vector>

class CDbfFieldList;
class CZOLTDoc;

// The text of a line without its kind byte; empty for a line that does not exist.
std::string_view TableLineText(const CZOLTDoc& doc, int line);

// The text without code characters and blanks, as header names and search values are compared.
std::string WithoutCodesAndBlanks(std::string_view text);
// Whether a value meets a search value, both without codes and blanks: equal ignoring the case of ASCII letters
// at equal length, containing it so when longer; a shorter value fails.
bool MeetsSearchValue(std::string_view value, std::string_view wanted);

struct TableRegion {
    int top = 0;        // the first table line below the top rule
    int headerEnd = 0;  // the line below the header lines (top .. headerEnd - 1)
};

// The region of the table whose row is `line` (the walk starts at the line above it).
TableRegion FindTableRegion(const CZOLTDoc& doc, int line);

// What one cell's content reads as.
enum class CellKind { Empty, Text, Number, Date };
// Classifies the cell's inside byte by byte; decimals receives a number's decimals.
CellKind ClassifyCellText(std::string_view inside, int& decimals);

// The header text above the column: the header cells from the line above headerEnd up to top, code
// characters and blanks removed, joined top first, at most 32 bytes without splitting a character.
std::string TableFieldName(const CZOLTDoc& doc, int startColumn, int top, int headerEnd);
// 'C', 'N' or 'D' from up to 32 cells of the column from the row upwards, not above headerEnd.
char TableFieldType(const CZOLTDoc& doc, int row, int startColumn, int width, int headerEnd, int& decimals);

struct TableFieldColumn {
    int startColumn = 0;
    int width = 0;
};

// The cells of the row's text wider than one column, left to right.
std::vector<TableFieldColumn> TableRowColumns(std::string_view text);

// Adds one field per cell of the row to the list (name, type, decimals, the cell's width as length);
// returns the cells' columns.
std::vector<TableFieldColumn> BuildTableFields(const CZOLTDoc& doc, int row, const TableRegion& region,
                                               CDbfFieldList& fields);
