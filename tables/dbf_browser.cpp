/*
 * Lets the user page through, edit and search a dBASE file in the record form. The command loop
 * opens a file, reads record 0 and runs a form whose callbacks end in one session object. Form and
 * session share the file's value buffer: a move reads a record into it, a write stores it, and a
 * search takes its criteria from it. The number a callback returns becomes the form's current
 * record, so buffer and number must change together; a negative one makes the command start the
 * report once the form has closed.
 */
#include "tables/dbf_browser.h"

#include <algorithm>
#include <charconv>
#include <memory>
#include <set>

#include "controls/my_file_dialog.h"
#include "platform/api/beep.h"
#include "platform/api/dialog_desc.h"
#include "platform/api/file.h"
#include "platform/api/message_box.h"
#include "tables/dbf_report_hook.h"
#include "tables/table_export.h"
#include "tables/table_record_fields.h"
#include "textlib/byte_walk.h"
#include "textlib/dbf_file.h"

namespace {

// "向上搜索:未找到", "向下搜索:未找到", "数据库中未找到"
constexpr const char* kNotFoundAbove = "\xCF\xF2\xC9\xCF\xCB\xD1\xCB\xF7:\xCE\xB4\xD5\xD2\xB5\xBD";
constexpr const char* kNotFoundBelow = "\xCF\xF2\xCF\xC2\xCB\xD1\xCB\xF7:\xCE\xB4\xD5\xD2\xB5\xBD";
constexpr const char* kNotFoundInFile = "\xCA\xFD\xBE\xDD\xBF\xE2\xD6\xD0\xCE\xB4\xD5\xD2\xB5\xBD";
// "报表(&T)"
constexpr const char* kReportButton = "\xB1\xA8\xB1\xED(&T)";
constexpr std::string_view kNewMark = "New!";

// The beep of a step past the last record, and of the report button while no report is installed.
constexpr unsigned kBeepFrequency = 2000;
constexpr std::chrono::milliseconds kBeepDuration{200};

// How much of the title a new title keeps: the title as read, and its text from the first blank on.
constexpr std::size_t kTitleRead = 180;
// Retitle's array has room for just this much kept text, so the text must be cut before it is
// copied.
constexpr std::size_t kTitleKept = 150;
constexpr int kMinLabelChars = 10;

// The first bytes of the text, at most limit, without splitting a double-byte character.
std::string_view CutWhole(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) {
        return text;
    }
    // Walks whole characters: with limit 3 and a two-byte character at bytes 2 and 3, next becomes
    // 4 and the cut falls at 2.
    std::size_t end = 0;
    while (end < text.size()) {
        const std::size_t next = end + UnitLengthAt(text, end);
        if (next > limit) {
            break;
        }
        end = next;
    }
    return text.substr(0, end);
}

void SayNotFound(const char* text) {
    ShowMessageBox(text, MessageBoxIcon::kExclamation);
}

// The longest number part of a title: "New!", two numbers and "/".
constexpr std::size_t kNumbersRoom = 48;

// Writes the number part of a title, "New!" for the new record past the last, the 1-based number, "/" and the
// count, at the start of the room; returns where it ends.
char* WriteRecordNumbers(char* room, long record, long count) {
    // Record 4 of 10 gives 5/10, and record 10, one past the last, gives New!11/10. No terminating
    // zero is written, so callers need the returned end.
    char* at = record >= count ? std::copy(kNewMark.begin(), kNewMark.end(), room) : room;
    at = std::to_chars(at, room + kNumbersRoom, record + 1).ptr;
    *at++ = '/';
    return std::to_chars(at, room + kNumbersRoom, count).ptr;
}

}  // namespace

std::string DbfBrowseTitle(long record, long count, std::string_view path) {
    char numbers[kNumbersRoom];
    std::string title(numbers, WriteRecordNumbers(numbers, record, count));
    title += "  ";
    title += path;
    return title;
}

DbfBrowseSession::DbfBrowseSession(CDbfFile& file) : m_file(file), m_clock(CurrentRecordClock()) {}

// Brings the buffer back in step with the record that stays current, replacing search values left
// in it. With no records the buffer stays as it is.
void DbfBrowseSession::ReadAgain(long record) {
    const long count = m_file.GetRecordCount();
    if (record < count) {
        m_file.ReadRecord(record);
    } else if (count > 0) {
        m_file.ReadRecord(count - 1);
    }
}

void DbfBrowseSession::Retitle(CRecordFormDlg* dialog, long record) {
    if (dialog == nullptr) {
        return;
    }
    const long count = m_file.GetRecordCount();
    const std::string& shown = dialog->GetWindowText();
    // A title this session set (never empty), no longer than what is read of a title, keeps all of its text
    // from the first blank on: only its number changes.
    if (!m_title.empty() && count == m_titleCount && (record < count) == (m_titleRecord < count) &&
        m_title.size() <= kTitleRead && shown == m_title) {
        // Mark and count are unchanged here. A step from record 9 to 10 of 10 does not get this
        // far, as it needs the mark added.
        RenumberTitle(record);
        dialog->SetWindowText(m_title);
        return;
    }
    const std::string_view read = CutWhole(shown, kTitleRead);
    // The first blank comes right after the count, so the old numbers drop out and blanks inside
    // the path do no harm.
    const std::size_t blank = read.find(' ');
    const std::string_view kept =
        blank == std::string_view::npos ? std::string_view() : CutWhole(read.substr(blank), kTitleKept);
    char title[kNumbersRoom + kTitleKept];
    char* end = WriteRecordNumbers(title, record, count);
    // The kept text is only a view of the window's text, so it is copied out before SetWindowText
    // is called.
    end = std::copy(kept.begin(), kept.end(), end);
    m_title.assign(title, end);
    m_numberStart = record >= count ? kNewMark.size() : 0;
    m_numberEnd = m_title.find('/', m_numberStart);
    m_titleRecord = record;
    m_titleCount = count;
    dialog->SetWindowText(m_title);
}

void DbfBrowseSession::RenumberTitle(long record) {
    if (record == m_titleRecord + 1) {
        // One on: the decimal digits count up in place, growing by a digit past the last nine.
        std::size_t at = m_numberEnd;
        // From 199 the two nines turn to 0 and the 1 to 2, giving 200 at the same length.
        while (at > m_numberStart && m_title[at - 1] == '9') {
            m_title[--at] = '0';
        }
        if (at > m_numberStart) {
            ++m_title[at - 1];
        } else {
            // There were only nines: 99 has become 00, and the 1 in front makes it 100.
            m_title.insert(m_numberStart, 1, '1');
            ++m_numberEnd;
        }
    } else if (record != m_titleRecord) {
        // A jump or a step back writes the number anew. Its length can change, as from 100 to 99,
        // so the end is set again to keep marking the slash.
        char digits[kNumbersRoom];
        const char* end = std::to_chars(digits, digits + kNumbersRoom, record + 1).ptr;
        const std::size_t length = static_cast<std::size_t>(end - digits);
        m_title.replace(m_numberStart, m_numberEnd - m_numberStart, digits, length);
        m_numberEnd = m_numberStart + length;
    }
    m_titleRecord = record;
}

long DbfBrowseSession::SearchRecords(long first, long last, int step, const std::uint8_t* flags) {
    struct Criterion {
        int field = 0;
        std::string value;
    };
    // The search values are copied out first, because the record found is read over them. Blank or
    // unflagged fields set no condition; without any condition the first readable record in the
    // range is the result.
    std::vector<Criterion> criteria;
    for (int i = 0; flags != nullptr && i < m_file.GetCount(); ++i) {
        if (flags[i] == 0) {
            continue;
        }
        std::string value = WithoutCodesAndBlanks(m_file.GetValue(i));
        if (!value.empty()) {
            criteria.push_back(Criterion{i, std::move(value)});
        }
    }
    const long count = m_file.GetRecordCount();
    std::string stored;
    // Both ends are included. A start past the end, as when Next searches from the last record,
    // gives no turn and so -1.
    for (long record = first; record >= 0 && record < count && (step > 0 ? record <= last : record >= last);
         record += step) {
        bool meets = true;
        for (const Criterion& criterion : criteria) {
            if (m_file.ReadFieldValue(stored, record, criterion.field) != kDbfOk ||
                !MeetsSearchValue(WithoutCodesAndBlanks(stored), criterion.value)) {
                meets = false;
                break;
            }
        }
        // Only a full match is loaded into the buffer; if that fails, the search goes on.
        if (meets && m_file.ReadRecord(record) == kDbfOk) {
            return record;
        }
    }
    return -1;
}

int DbfBrowseSession::OnRecord(RecordRequest& request) {
    const long current = request.recordNumber;
    const long countBefore = m_file.GetRecordCount();
    const bool searching = request.searching != 0;
    long next = current;
    switch (request.action) {
        case kRecordWrite:
            // For the new record, current equals the count and the write appends. The record
            // number stays, yet the count grows, so the test at the end turns New!11/10 into
            // 11/11.
            if (const int result = m_file.WriteRecord(current, DbfWriteMode::Reopen); result != kDbfOk) {
                // The typed values stay in the form, which stays modified.
                request.writeFailed = true;
                ShowMessageBox(std::string(DbfErrorText(result)), MessageBoxIcon::kExclamation);
            }
            break;
        case kRecordPrevious:
            if (searching) {
                next = current > 0 ? SearchRecords(current - 1, 0, -1, request.searchFlags) : -1;
                if (next < 0) {
                    SayNotFound(kNotFoundAbove);
                }
            } else if (current > 0 && current <= countBefore) {
                // From the new record this steps back to the last stored one. A plain step at
                // record 0 changes neither number nor buffer.
                next = m_file.ReadRecord(current - 1) == kDbfOk ? current - 1 : -1;
            }
            if (next < 0) {
                next = current;
                ReadAgain(current);
            }
            break;
        case kRecordNext:
            if (searching) {
                next = SearchRecords(current + 1, countBefore - 1, 1, request.searchFlags);
                if (next < 0) {
                    SayNotFound(kNotFoundBelow);
                    next = current;
                    ReadAgain(current);
                }
            } else if (current + 1 < countBefore) {
                if (m_file.ReadRecord(current + 1) == kDbfOk) {
                    next = current + 1;
                } else {
                    ReadAgain(current);
                }
            } else if (current + 1 == countBefore) {
                // Past the last record: a new record, starting as a copy of the last one.
                Beep(kBeepFrequency, kBeepDuration);
                // Fetches the stored record, so the copy holds what the file has. Stepping on from
                // the new record itself matches no branch and does nothing.
                m_file.ReadRecord(current);
                next = countBefore;
            }
            break;
        case kRecordButton8:
            // Leaves at once, without a new title; BrowseDbfFile looks for the negative number
            // after the form has closed.
            return -1;
        case kRecordSearch:
            next = countBefore > 0 ? SearchRecords(0, countBefore - 1, 1, request.searchFlags) : -1;
            if (next < 0) {
                SayNotFound(kNotFoundInFile);
                if (request.dialog != nullptr) {
                    request.dialog->m_bNotFound = 1;
                }
                next = current;
                ReadAgain(current);
            }
            break;
        default:
            break;
    }
    if (next != current || m_file.GetRecordCount() != countBefore) {
        Retitle(request.dialog, next);
    }
    return static_cast<int>(next);
}

std::vector<std::string> DbfBrowseSession::CollectValues(int field) {
    std::vector<std::string> values;
    if (field < 0 || field >= m_file.GetCount() || m_file.GetType(field) == kDbfMemo) {
        return values;
    }
    const std::chrono::milliseconds start = m_clock();
    std::set<std::string> found;
    std::string value;
    const long count = m_file.GetRecordCount();
    for (long record = 0; record < count; ++record) {
        // Unlike a search, which skips such records, the collection ends at the first unreadable
        // value and returns what it has.
        if (m_file.ReadFieldValue(value, record, field) != kDbfOk) {
            break;
        }
        // Trailing blanks are cut, so padded and unpadded forms count as one value; a value of
        // blanks alone is left out.
        const std::size_t end = value.find_last_not_of(' ');
        if (end != std::string::npos) {
            value.resize(end + 1);
            found.insert(value);
        }
        // Checked after the value is stored, so even a slow file yields its first record's value.
        if (m_clock() - start > TableRecordSession::kValueListLimit) {
            break;
        }
    }
    values.assign(found.begin(), found.end());
    return values;
}

void DbfBrowseSession::FillValueList(CRecordFormDlg& dialog, int editId, const ValueListRequest& request) {
    for (const std::string& value : CollectValues(request.fieldIndex)) {
        dialog.AddString(editId, value);
    }
}

std::unique_ptr<CRecordFormDlg> MakeDbfBrowseForm(DbfBrowseSession& session, CDbfFile& file) {
    // The callbacks hold the session by reference and the form works on the file's buffer, so both
    // must outlive the form.
    auto form = std::make_unique<CRecordFormDlg>(
        DbfBrowseTitle(0, file.GetRecordCount(), file.GetPath()), file, 0,
        [&session](CRecordFormDlg& dialog, int editId, const ValueListRequest& request) {
            session.FillValueList(dialog, editId, request);
        },
        [&session](RecordRequest& request) { return session.OnRecord(request); });
    for (int k = 2; k < 6; ++k) {
        form->m_buttons[k].visible = 1;
    }
    form->m_buttons[5].text = kReportButton;
    form->m_bCloseAfterWrite = 0;
    form->m_nMinLabelChars = kMinLabelChars;
    return form;
}

void BrowseDbfFile(CZOLTDoc& doc) {
    for (;;) {
        CMyFileDialog chooser(true, nullptr, nullptr, kFileDialogHideReadOnly, kDbfFileFilter);
        if (chooser.DoModal() != IDOK) {
            return;
        }
        const std::string path = chooser.GetPathName();
        std::unique_ptr<DiskFile> file;
        try {
            file = std::make_unique<DiskFile>(path, FileMode::Read);
        } catch (const FileError&) {
            ShowMessageBox(kDbfCannotOpenText, MessageBoxIcon::kExclamation);
            continue;
        }
        CDbfFile table(path);
        int result = table.ReadHeader(*file);
        if (result == kDbfOk && table.GetRecordCount() == 0) {
            continue;  // nothing to browse
        }
        if (result == kDbfOk) {
            // The form opens on record 0 and shows the buffer, so it must be filled before the
            // form is made.
            result = table.ReadRecord(0);
        }
        if (result != kDbfOk) {
            ShowMessageBox(std::string(DbfErrorText(result)), MessageBoxIcon::kExclamation);
            continue;
        }

        DbfBrowseSession session(table);
        // Declared after the session, so it is destroyed first and its callbacks cannot outlive
        // what they refer to.
        const std::unique_ptr<CRecordFormDlg> form = MakeDbfBrowseForm(session, table);
        form->DoModal();
        // The command ends here even when no report ran, which the beep tells; after any other
        // close the file dialog comes up again.
        if (form->m_nCurrentRecord < 0) {
            if (!RunDbfReport(doc, path, table)) {
                Beep(kBeepFrequency, kBeepDuration);
            }
            return;
        }
    }
}
