#pragma once
// Services of the table tools that document commands call. The table layer installs them at start-up; until
// then a document command goes on without them (the automatic recalculation of a left cell does not happen,
// the statistics are counted but not shown).

#include <functional>
#include <string>

#include "textlib/dbf_field_list.h"

class CZOLTDoc;

// What the record form shows: a caption, the record's fields and values, the current record number, the
// caption of the form's first button and the width of its field-name column in characters.
struct RecordFormRequest {
    std::string caption;
    CDbfFieldList record;
    int currentRecord = 0;
    std::string firstButtonCaption;
    int nameColumnWidth = 8;
};

// The cell a table rule drag starts from: its top and bottom line and its left and right byte column.
struct TableCellExtent {
    int topLine = 0;
    int bottomLine = 0;
    int leftColumn = 0;
    int rightColumn = 0;
};

struct TableServices {
    // Formats the number of the cell last typed into again, and recalculates its calculation block, when the
    // caret at (line, byte position) is about to leave that cell. Edits go through the text primitives inside
    // the caller's undo group.
    std::function<void(CZOLTDoc& doc, int line, int caret)> autoCalcEditedCell;
    // Runs the record form modally on the request.
    std::function<void(CZOLTDoc& doc, const RecordFormRequest& request)> showRecordForm;
    // Draws (style 0 cycles, 1 thin, 2 thick, below 0 erases) the rules of the document's rectangle block, at
    // the caret (line, byte column, in and out), inside the caller's undo group; slash makes a slash line even
    // from a one-line or one-column block, reverse counts slash rows upward. The answer 9 asks the window to
    // show the codes it wrote.
    std::function<int(CZOLTDoc& doc, int& line, int& column, int style, int slash, int reverse)> drawRulesFromBlock;
    // The decimal-places dialog on the value; true after OK, with the value changed to the choice.
    std::function<bool(int& decimals)> chooseDecimals;
    // The cell around (line, byte column) for a rule drag; false when the position is refused.
    std::function<bool(CZOLTDoc& doc, int line, int column, int mode, TableCellExtent& out)> getTableCellExtent;
    // Moves the table rule at (line, byte column) by columns and rows, inside the caller's undo group.
    std::function<void(CZOLTDoc& doc, int line, int column, int columns, int rows)> moveTableRule;
};

// The installed services; empty functions where none is installed.
TableServices& theTableServices();
