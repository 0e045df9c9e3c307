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

struct TableServices {
    // Formats the number of the cell last typed into again, and recalculates its calculation block, when the
    // caret at (line, byte position) is about to leave that cell. Edits go through the text primitives inside
    // the caller's undo group.
    std::function<void(CZOLTDoc& doc, int line, int caret)> autoCalcEditedCell;
    // Runs the record form modally on the request.
    std::function<void(CZOLTDoc& doc, const RecordFormRequest& request)> showRecordForm;
    // Blk-Draw: table rules drawn from the rectangle block, at the caret (line, byte position, in and out),
    // inside the caller's undo group; 9 when the window is to show the codes it wrote.
    std::function<int(CZOLTDoc& doc, int& line, int& caret)> drawRulesFromBlock;
    // The decimal-places dialog on the value; true after OK, with the value changed to the choice.
    std::function<bool(int& decimals)> chooseDecimals;
};

// The installed services; empty functions where none is installed.
TableServices& theTableServices();
