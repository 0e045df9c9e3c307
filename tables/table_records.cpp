/*
 * Runs a record form over the rows of a text table, with one shared field list as the meeting
 * point between form and document. EditTableRecords checks the caret, builds the fields from its
 * row and opens the form, whose callbacks come back to TableRecordSession. OnRecord takes the
 * highlight off, writes, inserts or finds a row, leaves the fields holding the row it settles on
 * and highlights that row. Searches and failed reads overwrite the fields, so the current row has
 * to be read again after them. CollectValues gathers a column's values without touching the
 * fields.
 */
#include "tables/table_records.h"

#include <algorithm>
#include <set>

#include "document/table_cell.h"
#include "document/zolt_doc.h"
#include "platform/api/application.h"
#include "platform/api/message_box.h"
#include "textlib/dbf_field_list.h"
#include "textlib/string_transforms.h"

namespace {

// "表格格式录入对话框"
constexpr const char* kFormCaption = "\xB1\xED\xB8\xF1\xB8\xF1\xCA\xBD\xC2\xBC\xC8\xEB\xB6\xD4\xBB\xB0\xBF\xF2";
// "光标不在表格列中"
constexpr const char* kNotInTable = "\xB9\xE2\xB1\xEA\xB2\xBB\xD4\xDA\xB1\xED\xB8\xF1\xC1\xD0\xD6\xD0";
// "向上搜索:未找到", "向下搜索:未找到", "全文中未找到"
constexpr const char* kNotFoundAbove = "\xCF\xF2\xC9\xCF\xCB\xD1\xCB\xF7:\xCE\xB4\xD5\xD2\xB5\xBD";
constexpr const char* kNotFoundBelow = "\xCF\xF2\xCF\xC2\xCB\xD1\xCB\xF7:\xCE\xB4\xD5\xD2\xB5\xBD";
constexpr const char* kNotFoundAnywhere = "\xC8\xAB\xCE\xC4\xD6\xD0\xCE\xB4\xD5\xD2\xB5\xBD";
// "表格行已放不下这些栏值，未写入。"
constexpr const char* kRowTooNarrow =
    "\xB1\xED\xB8\xF1\xD0\xD0\xD2\xD1\xB7\xC5\xB2\xBB\xCF\xC2\xD5\xE2\xD0\xA9\xC0\xB8\xD6\xB5\xA3\xAC\xCE\xB4\xD0"
    "\xB4\xC8\xEB\xA1\xA3";

// The most bytes of a row the write works on.
constexpr std::size_t kWriteCopyLimit = 2014;

// Holds the clock set by SetTableRecordClock, empty until then. It is returned by reference so
// that the setter can assign to it.
RecordClock& TestClock() {
    static RecordClock clock;
    return clock;
}

// Without an event loop the steady clock stands in. The two count from unrelated starting points,
// so only differences between readings of one clock mean anything.
std::chrono::milliseconds EventLoopNow() {
    if (EventLoop* loop = CurrentEventLoop()) {
        return loop->Now();
    }
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
}

std::string DisplayOf(const CDbfFieldList& fields, int i) {
    std::string text;
    fields.GetDisplayText(i, text);
    return text;
}

}  // namespace

void SetTableRecordClock(RecordClock clock) {
    TestClock() = std::move(clock);
}

// Falls back to EventLoopNow while no clock is set, so the result can be called without a check
// for empty.
RecordClock CurrentRecordClock() {
    return TestClock() ? TestClock() : RecordClock(EventLoopNow);
}

// The clock is taken once, here: a later SetTableRecordClock does not reach a session that already
// exists. The document and the field list are held by reference and must outlive the session.
TableRecordSession::TableRecordSession(CZOLTDoc& doc, TableRecordWindows windows, CDbfFieldList& fields)
    : m_doc(doc), m_windows(std::move(windows)), m_fields(fields), m_clock(CurrentRecordClock()) {}

TableRecordWindow* TableRecordSession::FirstPageWindow() const {
    for (TableRecordWindow* window : m_windows) {
        if (window->IsPageWindow() && window->HasClientArea()) {
            return window;
        }
    }
    return nullptr;
}

// Works on a copy of the line and leaves the document alone. When it returns false the fields
// can't be relied on to hold the earlier row, so OnRecord reads the current row again after a
// failed move.
bool TableRecordSession::ReadRow(int row) {
    if (row < 0 || row >= m_doc.Lines().GetSize()) {
        return false;
    }
    std::string text(TableLineText(m_doc, row));
    return m_fields.SetFromTableRow(text, TableRowDirection::CellsToRecord) == 0;
}

// The block last drawn is put back as the document's block first, so that ClearBlock works on what
// is on the screen even if the block has changed since. Without a page window nothing happens, and
// the block stays until the next Highlight or the caller replaces it.
void TableRecordSession::RemoveHighlight() {
    if (TableRecordWindow* page = FirstPageWindow()) {
        m_doc.SetBlock(m_doc.DrawnBlock());
        page->ClearBlock();
    }
}

// Serves page windows until it meets the first text window with a client area, and stops after
// that one. Windows with an empty client area are passed over.
void TableRecordSession::Highlight(int row, int moved, bool textChanged) {
    BlockState block;
    block.type = BLOCK_TEMP;
    block.startLine = row;
    block.lineCount = 1;
    block.startColumn = 0;
    block.endColumn = row < m_doc.Lines().GetSize() ? static_cast<int>(TableLineText(m_doc, row).size()) : 0;
    m_doc.SetBlock(block);
    for (TableRecordWindow* window : m_windows) {
        if (!window->HasClientArea()) {
            continue;
        }
        if (window->IsPageWindow()) {
            if (moved != 0 || textChanged) {
                window->RefreshLinesAndFollow(row, 0);
            }
            window->RedrawBlockLines();
            // Remembers what was painted, since RemoveHighlight goes by the drawn block to take it
            // off again.
            m_doc.SetDrawnBlock(m_doc.Block());
            window->PlaceCaret(row, 0);
            continue;
        }
        if (moved != 0) {
            // The panes are first repainted with no block, which wipes the highlight from the old
            // row. The block is then put back before the scroll and the final repaint, which shows
            // it on the new row.
            const BlockState shown = m_doc.Block();
            m_doc.SetBlock(BlockState{});
            window->RepaintPanes();
            m_doc.SetBlock(shown);
            window->ScrollBy(moved);
        }
        window->RepaintPanes();
        break;
    }
}

// The new row text is built in a copy, so a refusal returns before the document or its undo
// history is touched.
bool TableRecordSession::WriteRow(int row) {
    std::string copy(TableLineText(m_doc, row).substr(0, kWriteCopyLimit));
    if (m_fields.SetFromTableRow(copy, TableRowDirection::RecordToCells) != 0) {
        return false;
    }
    const int oldLength = static_cast<int>(TableLineText(m_doc, row).size());
    const BlockState block = m_doc.Block();
    // The temporary block is set aside while the bytes are replaced and put back afterwards, so
    // the edit runs without a block.
    m_doc.SetBlock(BlockState{});
    m_doc.BeginUndoGroup(row, 0);
    // The replacement starts at 1 because byte 0 of a stored line is its kind byte, which
    // TableLineText leaves out of oldLength as well.
    m_doc.ReplaceBytes(row, 1, oldLength, copy, static_cast<int>(copy.size()));
    m_doc.EndUndoGroup(row, 0);
    m_doc.SetBlock(block);
    return true;
}

int TableRecordSession::InsertRowAt(int line) {
    m_doc.BeginUndoGroup(line, 0);
    m_doc.InsertTableRow(line, 0, 0);
    m_doc.EndUndoGroup(line, 0);
    return line;
}

// Turns the flagged fields into criteria first, then tests each row cell by cell and reads the
// whole row only once all criteria hold. With no flags or only blank search values there are no
// criteria, and the first row that reads as a record is taken.
int TableRecordSession::SearchRows(int current, int first, int last, int step, const std::uint8_t* flags) {
    struct Criterion {
        int field = 0;
        int startColumn = 0;
        std::string value;
    };
    const std::vector<TableFieldColumn> columns = TableRowColumns(TableLineText(m_doc, current));
    std::vector<Criterion> criteria;
    for (int i = 0; i < m_fields.GetCount() && i < static_cast<int>(columns.size()); ++i) {
        if (flags == nullptr || flags[i] == 0) {
            continue;
        }
        // The wanted value is copied out now because the loop below loads cells of other rows into
        // the same fields and would overwrite it.
        std::string value = WithoutCodesAndBlanks(DisplayOf(m_fields, i));
        if (!value.empty()) {
            criteria.push_back(Criterion{i, columns[static_cast<std::size_t>(i)].startColumn, std::move(value)});
        }
    }
    const int lines = m_doc.Lines().GetSize();
    // The sign of step decides which way last bounds the walk. From row 7 of a text ending at row
    // 9, Next visits 8 and 9, and Previous visits 6 down to 0.
    for (int row = first; row >= 0 && row < lines && (step > 0 ? row <= last : row >= last); row += step) {
        const std::string_view text = TableLineText(m_doc, row);
        bool matches = true;
        for (const Criterion& criterion : criteria) {
            const TableCell cell = CellAtColumn(text, criterion.startColumn);
            // Loads just this one cell into its field, so the comparison uses the field's display
            // form on both sides. A cell narrower than 2 columns rules the row out.
            if (cell.width < 2 || m_fields.SetFromCell(text, criterion.startColumn + 1, criterion.field) != 0) {
                matches = false;
                break;
            }
            const std::string value = WithoutCodesAndBlanks(DisplayOf(m_fields, criterion.field));
            if (!MeetsSearchValue(value, criterion.value)) {
                matches = false;
                break;
            }
        }
        if (matches && ReadRow(row)) {
            return row;
        }
    }
    return -1;
}

// Each action ends with next as a row to highlight, falling back to current when nothing was
// found. A row number outside the text is returned as it came, with the highlight untouched.
int TableRecordSession::OnRecord(RecordRequest& request) {
    const int current = request.recordNumber;
    const int last = m_doc.Lines().GetUpperBound();
    if (current < 0 || current > last) {
        return current;
    }
    RemoveHighlight();
    int next = current;
    bool changed = false;
    const bool searching = request.searching != 0;
    switch (request.action) {
        case kRecordWrite:
            changed = WriteRow(current);
            if (!changed) {
                // The typed values stay in the form, which stays modified.
                request.writeFailed = true;
                ShowMessageBox(kRowTooNarrow, MessageBoxIcon::kExclamation);
            }
            break;
        case kRecordPrevious:
            if (searching) {
                next = current > 0 ? SearchRows(current, current - 1, 0, -1, request.searchFlags) : -1;
                if (next < 0) {
                    ShowMessageBox(kNotFoundAbove, MessageBoxIcon::kExclamation);
                }
            } else {
                next = -1;
                // Lines that don't read as a record, such as rules between rows, are stepped over
                // until one does or the top is reached.
                for (int row = current - 1; row >= 0 && next < 0; --row) {
                    next = ReadRow(row) ? row : -1;
                }
            }
            if (next < 0) {
                next = current;
                ReadRow(current);
            }
            break;
        case kRecordNext:
            if (searching) {
                next = SearchRows(current, current + 1, last, 1, request.searchFlags);
                if (next < 0) {
                    ShowMessageBox(kNotFoundBelow, MessageBoxIcon::kExclamation);
                }
            } else {
                next = -1;
                for (int row = current + 1; row <= last && next < 0; ++row) {
                    next = ReadRow(row) ? row : -1;
                }
                if (next < 0) {
                    // Next past the last record adds one: with current at 10 and no readable row
                    // below, a row is inserted at 11 and becomes current if it reads. A search
                    // never inserts.
                    const int inserted = InsertRowAt(current + 1);
                    changed = true;
                    next = ReadRow(inserted) ? inserted : -1;
                }
            }
            if (next < 0) {
                next = current;
                ReadRow(current);
            }
            break;
        case kRecordButton8:
            InsertRowAt(current);
            changed = true;
            // The insertion pushes the old current row down to current + 1. The new row keeps the
            // number current if it reads; otherwise the form follows the old row to its new place.
            next = ReadRow(current) ? current : current + 1;
            if (next != current) {
                ReadRow(next);
            }
            break;
        case kRecordSearch:
            // Starts at row 0 whatever the current row is, so a match above it, or the current row
            // itself, can be the result.
            next = SearchRows(current, 0, last, 1, request.searchFlags);
            if (next < 0) {
                ShowMessageBox(kNotFoundAnywhere, MessageBoxIcon::kExclamation);
                if (request.dialog != nullptr) {
                    request.dialog->m_bNotFound = 1;
                }
                next = current;
                ReadRow(current);
            }
            break;
        default:
            break;
    }
    Highlight(next, next - current, changed);
    return next;
}

// Scans the whole text, not just the caret's table: a cell counts wherever its start column and
// width equal those of the field. The set removes duplicates and gives the order. A row or field
// index out of range gives an empty list.
std::vector<std::string> TableRecordSession::CollectValues(const ValueListRequest& request) const {
    const std::chrono::milliseconds start = m_clock();
    std::vector<std::string> values;
    if (request.recordNumber < 0 || request.recordNumber >= m_doc.Lines().GetSize()) {
        return values;
    }
    const std::vector<TableFieldColumn> columns = TableRowColumns(TableLineText(m_doc, request.recordNumber));
    if (request.fieldIndex < 0 || request.fieldIndex >= static_cast<int>(columns.size())) {
        return values;
    }
    const TableFieldColumn column = columns[static_cast<std::size_t>(request.fieldIndex)];
    std::set<std::string> found;
    int skip = 0;
    const int lines = m_doc.Lines().GetSize();
    for (int line = 0; line < lines; ++line) {
        // Checked before each line; when time runs out, the values found so far are returned as
        // the list.
        if (m_clock() - start >= kValueListLimit) {
            break;
        }
        const std::string_view text = TableLineText(m_doc, line);
        int count = 0;
        const int kind = ClassifyRuleLine(text, count);
        if (kind == kTopRule) {
            skip = 3;
            continue;
        }
        if (skip > 0) {
            if (kind == kMiddleRule) {
                skip = 0;
            } else {
                --skip;
            }
            continue;
        }
        const TableCell cell = CellAtColumn(text, column.startColumn);
        if (cell.width != column.width || cell.startColumn != column.startColumn) {
            continue;
        }
        std::string inside(text.substr(static_cast<std::size_t>(cell.start), static_cast<std::size_t>(cell.length)));
        RemoveCodesN(inside, static_cast<int>(inside.size()));
        if (!inside.empty()) {
            found.insert(std::move(inside));
        }
    }
    values.assign(found.begin(), found.end());
    return values;
}

void TableRecordSession::FillValueList(CRecordFormDlg& dialog, int editId, const ValueListRequest& request) const {
    for (const std::string& value : CollectValues(request)) {
        dialog.AddString(editId, value);
    }
}

// The caret's cell is remembered by display column, not byte position, because the row current at
// the end can hold different bytes before that column.
int EditTableRecords(CZOLTDoc& doc, const TableRecordWindows& windows, int& line, int& column) {
    const int last = doc.Lines().GetUpperBound();
    if (line < 2 || line > last) {
        doc.PostStatusMessage(kNotInTable);
        return 0;
    }
    const std::string_view text = TableLineText(doc, line);
    if (column < 0 || column >= static_cast<int>(text.size())) {
        doc.PostStatusMessage(kNotInTable);
        return 0;
    }
    const TableCell caretCell = CellAtPosition(text, column);
    if (caretCell.width < 2) {
        doc.PostStatusMessage(kNotInTable);
        return 0;
    }
    const TableRegion region = FindTableRegion(doc, line);
    CDbfFieldList fields;
    BuildTableFields(doc, line, region, fields);

    TableRecordSession session(doc, windows, fields);
    for (TableRecordWindow* window : windows) {
        if (window->IsPageWindow() && window->HasClientArea()) {
            window->EraseDragRect();
            window->ClearBlock();
            break;
        }
    }
    // Saved before Highlight replaces the block with the temporary one, and after the page window
    // has cleared its own.
    const BlockState saved = doc.Block();
    session.Highlight(line, 0);

    int result = line;
    int ran = 0;
    // If the caret's row doesn't read into its own fields, the form is not opened and 0 is
    // returned, but the cleanup below still runs.
    if (session.ReadRow(line)) {
        CRecordFormDlg dialog(
            kFormCaption, fields, line,
            [&session](CRecordFormDlg& form, int editId, const ValueListRequest& request) {
                session.FillValueList(form, editId, request);
            },
            [&session](RecordRequest& request) { return session.OnRecord(request); });
        for (int k = 2; k < 6; ++k) {
            dialog.m_buttons[k].visible = 1;
        }
        dialog.m_bCloseAfterWrite = 0;
        dialog.DoModal();
        result = dialog.m_nCurrentRecord;
        ran = 1;
    }

    session.RemoveHighlight();
    // Must follow RemoveHighlight, which sets the document's block itself.
    doc.SetBlock(saved);
    if (result >= 0 && result <= doc.Lines().GetUpperBound()) {
        // The line is fetched anew because the form may have rewritten or inserted rows, so views
        // taken before it ran must not be used here.
        const std::string_view row = TableLineText(doc, result);
        const TableCell cell = CellAtColumn(row, caretCell.startColumn);
        // Where the row has no cell at that column, the column is converted to a byte position
        // instead; if that comes out negative, the display column itself is used.
        column = cell.width != 0 ? cell.start : ColumnToBytePos(row, caretCell.startColumn + 1) - 1;
        if (column < 0) {
            column = caretCell.startColumn;
        }
    } else {
        column = caretCell.startColumn;
    }
    line = result;
    return ran;
}
