#pragma once
// Line-Record: the table under the caret as a small database. Every cell of the caret's row is a field
// (names from the header cells, types from the column's contents), every table row of the text that reads
// into those fields is a record, and the record form browses, writes, inserts and searches them. While the
// form is open the current row is the document's temporary block.

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "tables/record_form_dlg.h"
#include "tables/table_record_fields.h"
#include "tables/table_record_window.h"

class CDbfFieldList;
class CZOLTDoc;

// The clock the value list's time limit reads; the event loop's unless a test sets one.
using RecordClock = std::function<std::chrono::milliseconds()>;

// The record callbacks on table rows of one document, with the highlight of the current row.
class TableRecordSession {
public:
    // The value list stops collecting after this long.
    static constexpr std::chrono::milliseconds kValueListLimit{500};

    TableRecordSession(CZOLTDoc& doc, TableRecordWindows windows, CDbfFieldList& fields);

    void SetClock(RecordClock clock) { m_clock = std::move(clock); }

    // The record callback: the five actions on the request's row; returns the new current row.
    int OnRecord(RecordRequest& request);
    // The distinct values of the field's column over the text, sorted by bytes.
    std::vector<std::string> CollectValues(const ValueListRequest& request) const;
    void FillValueList(CRecordFormDlg& dialog, int editId, const ValueListRequest& request) const;

    // Whether the row reads into the fields (the fields then hold it).
    bool ReadRow(int row);
    // The first row from `first` towards `last` (step +1 or -1) whose cells match the search values in the
    // fields for the flagged fields and that reads as a record; -1 when none. Columns are those of the
    // fields' cells in `current`.
    int SearchRows(int current, int first, int last, int step, const std::uint8_t* flags);

    // The temporary block on the row (its whole text), the views refreshed; moved is the change of row, and
    // textChanged tells that a write or an inserted row changed the text, which a page window lays out again.
    void Highlight(int row, int moved, bool textChanged = false);
    // Removes the highlight: with a page window showing, its drawn block becomes the block and it clears it.
    void RemoveHighlight();

private:
    TableRecordWindow* FirstPageWindow() const;
    bool WriteRow(int row);
    int InsertRowAt(int line);

    CZOLTDoc& m_doc;
    TableRecordWindows m_windows;
    CDbfFieldList& m_fields;
    RecordClock m_clock;
};

// The command: refuses with "光标不在表格列中" when the caret is on line 0 or 1, beyond the text or in no
// cell; otherwise runs the record form on the caret's row. line and column come back as the row of the
// record current at the end and the byte position of the caret's field in it (unchanged on a refusal).
// Returns 1 when the form ran, 0 otherwise.
int EditTableRecords(CZOLTDoc& doc, const TableRecordWindows& windows, int& line, int& column);

// The clock the record sessions of Line-Record and Dbf-File take (tests set a manual one); empty: the event
// loop's.
void SetTableRecordClock(RecordClock clock);
RecordClock CurrentRecordClock();
