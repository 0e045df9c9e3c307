#pragma once
// The column tools: the table column under the caret searched for the next row with the same or another
// value (Next-SL, Next-DL), a value of the column picked into the caret's cell (Caculate inside a cell), the
// rows with the caret cell's value (Same-Data), lines found by a string or a label (Label), subtotal and total
// rows (Make-Total), and classified statistics (Sort-Total). Results are offered in the list dialog, whose
// save button writes them into the list document ZOLTLIST.TMP instead.
//
// A table column is the display column where a cell's inside starts together with the cell's width; a cell
// of another line belongs to it when the cell at that display column has the same width and start. Lines are
// 0-based; caret columns are byte offsets into a line's text. Each command edits only through the document's
// text primitives, inside the undo group of the calling window.

#include <string>
#include <string_view>

#include "tables/list_dlg.h"

class CZOLTDoc;

// The fixed name of the list document in the private temp folder.
inline constexpr std::string_view kListDocumentName = "ZOLTLIST.TMP";

// The scan for Caculate's value list stops after this many milliseconds of the event loop's clock.
inline constexpr int kColumnScanLimitMs = 500;

// The table column of the caret: the display column where the caret cell's inside starts and its width; 0
// width when the caret is in no cell at least 2 columns wide.
struct TableColumn {
    int column = 0;
    int width = 0;
};
TableColumn CaretColumn(const CZOLTDoc& doc, int line, int caret);

// Next-SL (different false) and Next-DL: the caret moves to the start of the next row's cell in the column
// with the same value (or another value, or another cell layout at least 3 columns wide); the cell's number
// counted from the left, 0 with "光标不在表格列中" or "未找到".
int FindNextRowInColumn(CZOLTDoc& doc, int& line, int& column, bool different);

// Caculate inside a cell: the column's values offered; the one chosen replaces the caret cell's inside.
void PickColumnValue(CZOLTDoc& doc, int line, int& column);

// Label: lines holding a string, or labels ("^@LABEL" in them or "!LABEL" in front) for an empty answer;
// 1 when the caret moved to the start of the line chosen.
int ListLabelLines(CZOLTDoc& doc, int& line, int& column);

// Same-Data: the rows whose cell in the column holds the caret cell's value; 1 when the caret moved to the
// one chosen.
int ExtractSameData(CZOLTDoc& doc, int& line, int& column);

// Make-Total: a subtotal row ("小计", marked as one) above the caret's row, or a total row ("合计") when the
// caret is on the row above the table's bottom rule or on that rule, framed by rule lines; the cells left of
// the caret's column and its own become the label cell, and every cell right of it gets its column's sum
// over the range: a line block, else the rows above up to the table's top, its heading or the last subtotal
// row. A range found so is left as a character block. The caret goes to the new row's label cell. 1 done; 0
// with "光标不在表格列中", or "没有将计算范围定义成块" (the rows inserted stay).
int InsertSubtotalRow(CZOLTDoc& doc, int& line, int& column);

// Sort-Total: the first row of each value of the column; 1 when one was chosen.
int SumByCategory(CZOLTDoc& doc, int line, int column);

// The fill routines, reading the document: in dialog mode they add items (item data: the line) to the list
// box; in list-document mode (kListToDocument) they append lines to params.listDoc.
void FillColumnValueList(const CZOLTDoc& doc, ListBoxRef box, const ListParams& params);
void FillLabelList(const CZOLTDoc& doc, ListBoxRef box, const ListParams& params);
void FillSameDataList(CZOLTDoc& doc, ListBoxRef box, const ListParams& params);
void FillCategoryList(CZOLTDoc& doc, ListBoxRef box, const ListParams& params);

// Appends a line to the end of the list document (a fresh document's only, empty line takes the first).
void AppendListLine(CZOLTDoc& list, std::string_view text);
