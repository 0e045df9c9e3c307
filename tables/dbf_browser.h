#pragma once
// Dbf-File: a dBASE file browsed in the record form. The form edits the file's own value buffer (the record
// read last); its buttons write the record, step to the previous or next record, go on past the last one
// into a new record that a write appends, search by example and start the database report.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tables/record_form_dlg.h"
#include "tables/table_records.h"

class CDbfFile;
class CZOLTDoc;

// The form's title for a record: its 1-based number ("New!" before it for the new record past the last),
// "/", the record count, two blanks and the path.
std::string DbfBrowseTitle(long record, long count, std::string_view path);

// The record callbacks on one open dBASE file.
class DbfBrowseSession {
public:
    explicit DbfBrowseSession(CDbfFile& file);

    void SetClock(RecordClock clock) { m_clock = std::move(clock); }

    // The record callback: the five actions on the request's record; returns the new current record (the
    // record count for the new record), or -1 for the report button.
    int OnRecord(RecordRequest& request);
    // The distinct values of a field over the records from the first on (not for a memo field), sorted by
    // bytes; the collection stops after the record in whose turn the time limit passed.
    std::vector<std::string> CollectValues(int field);
    void FillValueList(CRecordFormDlg& dialog, int editId, const ValueListRequest& request);

    // The first record from `first` towards `last` (step +1 or -1) whose flagged fields meet the search
    // values in the buffer, read into the buffer; -1 when none. The fields' values are read from the file.
    long SearchRecords(long first, long last, int step, const std::uint8_t* flags);

private:
    // Reads the record again after a move that went nowhere; the new record keeps a copy of the last one.
    void ReadAgain(long record);
    void Retitle(CRecordFormDlg* dialog, long record);
    // Writes the title's record number (without "New!") for the record into the kept title in place.
    void RenumberTitle(long record);

    CDbfFile& m_file;
    RecordClock m_clock;
    // The title last set and what it was made of: while the window still shows it, the record count stays and
    // the record stays on the same side of the count, the next title only renumbers it (what a title
    // keeps depends on its text alone).
    std::string m_title;
    std::size_t m_numberStart = 0;  // the record number in m_title, after "New!" for the new record
    std::size_t m_numberEnd = 0;
    long m_titleRecord = 0;
    long m_titleCount = 0;
};

// The record form on the session's file as the command shows it: its current record (read already) as record
// 0, the title for it, the buttons for previous, next, search and the report, no close after a write.
std::unique_ptr<CRecordFormDlg> MakeDbfBrowseForm(DbfBrowseSession& session, CDbfFile& file);

// The command: asks for a dBASE file, browses it, and again until the file dialog is cancelled; the report
// button ends it with the database report of the file.
void BrowseDbfFile(CZOLTDoc& doc);
