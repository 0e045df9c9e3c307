/*
 * Appends the data rows of tables in the block, or in the whole text, to a dBASE file.
 * ExportTableToDbf has FindTableDataRows locate the rows, derives the fields from the last row
 * found, asks for the file through ChooseDbfTarget and then opens or creates it. The header is
 * read or written before the first record goes in. LineClass decides in both passes which lines
 * count as data. Rows that could not be stored whole are gathered and reported together at the
 * end.
 */
#include "tables/table_export.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <string_view>

#include "controls/my_file_dialog.h"
#include "document/zolt_doc.h"
#include "platform/api/file_operations.h"
#include "platform/api/dialog_desc.h"
#include "platform/api/message_box.h"
#include "tables/table_record_fields.h"
#include "textlib/dbf_file.h"
#include "textlib/string_transforms.h"

namespace {

// "所定义的范围或全文范围内没有找到表格数据行!"
constexpr const char* kNoDataRow =
    "\xCB\xF9\xB6\xA8\xD2\xE5\xB5\xC4\xB7\xB6\xCE\xA7\xBB\xF2\xC8\xAB\xCE\xC4\xB7\xB6\xCE\xA7\xC4\xDA\xC3\xBB\xD3"
    "\xD0\xD5\xD2\xB5\xBD\xB1\xED\xB8\xF1\xCA\xFD\xBE\xDD\xD0\xD0!";
// "请选择  目 标 数 据 库  文件:"
constexpr const char* kTargetTitle = "\xC7\xEB\xD1\xA1\xD4\xF1  \xC4\xBF \xB1\xEA \xCA\xFD \xBE\xDD \xBF\xE2  \xCE\xC4\xBC\xFE:";
// "数据库头读错", "数据库数据库没有写权限"
constexpr const char* kBadHeader = "\xCA\xFD\xBE\xDD\xBF\xE2\xCD\xB7\xB6\xC1\xB4\xED";
constexpr const char* kNotWritable =
    "\xCA\xFD\xBE\xDD\xBF\xE2\xCA\xFD\xBE\xDD\xBF\xE2\xC3\xBB\xD3\xD0\xD0\xB4\xC8\xA8\xCF\xDE";
// "数据库与表格的字段数目不等", "数据库与表格的字段类型与长度差距太大"
constexpr const char* kCountDiffers =
    "\xCA\xFD\xBE\xDD\xBF\xE2\xD3\xEB\xB1\xED\xB8\xF1\xB5\xC4\xD7\xD6\xB6\xCE\xCA\xFD\xC4\xBF\xB2\xBB\xB5\xC8";
constexpr const char* kTypesDiffer = "\xCA\xFD\xBE\xDD\xBF\xE2\xD3\xEB\xB1\xED\xB8\xF1\xB5\xC4\xD7\xD6\xB6\xCE\xC0\xE0"
                                     "\xD0\xCD\xD3\xEB\xB3\xA4\xB6\xC8\xB2\xEE\xBE\xE0\xCC\xAB\xB4\xF3";
// "创建文件时出错", "写数据库头时出错"
constexpr const char* kCannotCreate = "\xB4\xB4\xBD\xA8\xCE\xC4\xBC\xFE\xCA\xB1\xB3\xF6\xB4\xED";
constexpr const char* kHeaderNotWritten = "\xD0\xB4\xCA\xFD\xBE\xDD\xBF\xE2\xCD\xB7\xCA\xB1\xB3\xF6\xB4\xED";
// "从文件第 %d 行开始追加了 %d 条记录,数据库中共有 %d 条记录!"
constexpr const char* kAppendedFormat =
    "\xB4\xD3\xCE\xC4\xBC\xFE\xB5\xDA %d \xD0\xD0\xBF\xAA\xCA\xBC\xD7\xB7\xBC\xD3\xC1\xCB %d \xCC\xF5\xBC\xC7\xC2\xBC,"
    "\xCA\xFD\xBE\xDD\xBF\xE2\xD6\xD0\xB9\xB2\xD3\xD0 %d \xCC\xF5\xBC\xC7\xC2\xBC!";

// "有 %d 个数据行与数据库字段不符,没有写入,第一个是文件第 %d 行!"
constexpr const char* kRowsLeftOutFormat =
    "\xD3\xD0 %d \xB8\xF6\xCA\xFD\xBE\xDD\xD0\xD0\xD3\xEB\xCA\xFD\xBE\xDD\xBF\xE2\xD7\xD6\xB6\xCE\xB2\xBB\xB7\xFB,"
    "\xC3\xBB\xD3\xD0\xD0\xB4\xC8\xEB,\xB5\xDA\xD2\xBB\xB8\xF6\xCA\xC7\xCE\xC4\xBC\xFE\xB5\xDA %d \xD0\xD0!";
// "有 %d 个数据行的内容超出数据库字段,写入时被截断,第一个是文件第 %d 行!"
constexpr const char* kRowsCutFormat =
    "\xD3\xD0 %d \xB8\xF6\xCA\xFD\xBE\xDD\xD0\xD0\xB5\xC4\xC4\xDA\xC8\xDD\xB3\xAC\xB3\xF6\xCA\xFD\xBE\xDD\xBF\xE2"
    "\xD7\xD6\xB6\xCE,\xD0\xB4\xC8\xEB\xCA\xB1\xB1\xBB\xBD\xD8\xB6\xCF,\xB5\xDA\xD2\xBB\xB8\xF6\xCA\xC7\xCE\xC4\xBC\xFE"
    "\xB5\xDA %d \xD0\xD0!";

// How far below the table's top the data rows are looked for.
constexpr int kDataRowReach = 300;

int LineClass(const CZOLTDoc& doc, int line) {
    int columns = 0;
    return ClassifyRuleLine(TableLineText(doc, line), columns);
}

// The table rows a command could not write whole: how many, and the first (a line index).
struct RowsLeftOut {
    int count = 0;
    int first = -1;
    void Add(int line) {
        if (count++ == 0) {
            first = line;
        }
    }
    // The report made from a format of the count and the first row's 1-based line number, appended to the
    // text on a line of its own; nothing when every row was written.
    void AppendTo(std::string& report, const char* format) const {
        if (count == 0) {
            return;
        }
        std::array<char, 200> text{};
        std::snprintf(text.data(), text.size(), format, count, first + 1);
        if (!report.empty()) {
            report += '\n';
        }
        report += text.data();
    }
};

// Whether the file's field i holds the whole of the table's value stored into it: a text field the text
// itself, a number, date or logical field a value without double-byte characters (but full-width blanks),
// which it cannot hold.
bool HoldsWhole(const CDbfFile& target, int i, std::string_view value) {
    // The value has already been stored with SetText, so reading the field back shows whether
    // something was cut off.
    if (target.GetType(i) == kDbfCharacter) {
        std::string stored;
        target.GetDisplayText(i, stored);
        return stored == value;
    }
    // Walks the bytes by character: a byte from 0x80 up starts a pair, and of these only A1 A1,
    // the full-width blank, passes. The second byte is skipped so that it is not taken for a new
    // start. A lone lead byte at the end fails the comparison.
    for (std::size_t at = 0; at < value.size(); ++at) {
        if (static_cast<unsigned char>(value[at]) >= 0x80) {
            if (value.substr(at, 2) != "\xA1\xA1") {
                return false;
            }
            ++at;
        }
    }
    return true;
}

void Say(const char* text) {
    ShowMessageBox(text, MessageBoxIcon::kNone);
}

}  // namespace

bool FindTableDataRows(const CZOLTDoc& doc, int first, int last, int& firstRow, int& lastRow) {
    int top = -1;
    bool header = false;
    int found = -1;
    for (int line = first; line <= last && found < 0; ++line) {
        const int kind = LineClass(doc, line);
        if (kind == kTopRule) {
            if (top < 0) {
                top = line;
            }
            header = true;
        } else if (kind == kMiddleRule) {
            header = false;
        } else if (kind == kTextRow && !header) {
            found = line;
        }
    }
    if (found < 0) {
        return false;
    }
    const int reachFrom = top >= 0 ? top : first;
    int end = found;
    for (int line = found + 1; line <= last && line < reachFrom + kDataRowReach; ++line) {
        const int kind = LineClass(doc, line);
        if (kind == kTextRow) {
            // Middle rules and empty rows let the search go on, but a text row alone moves the
            // end, so trailing ones are not included.
            end = line;
        } else if (kind != kMiddleRule && kind != kEmptyRow) {
            break;
        }
    }
    firstRow = found;
    lastRow = end;
    return true;
}

// The flags ask for an existing path, not an existing file, so a new name can be given; what
// stands at the chosen path decides between 1 and 2. Cancelling leaves path unchanged.
int ChooseDbfTarget(const std::string& proposal, const std::string& folder, std::string& path) {
    CMyFileDialog dialog(true, "DBF", proposal.c_str(), kFileDialogHideReadOnly | kFileDialogPathMustExist,
                         kDbfFileFilter);
    dialog.m_ofn.title = kTargetTitle;
    if (!folder.empty()) {
        dialog.m_ofn.initialPath = proposal.empty() ? folder : folder + "/" + proposal;
    }
    if (dialog.DoModal() != IDOK) {
        return -1;
    }
    path = dialog.GetPathName();
    return KindOfPath(path) != PathKind::kNothing ? 1 : 2;
}

int ExportTableToDbf(CZOLTDoc& doc) {
    const int lastLine = doc.Lines().GetUpperBound();
    int first = 0;
    int last = lastLine;
    // A block is cut to the lines of the text. One that lies wholly outside leaves first > last,
    // and the function then returns without a message.
    if (doc.Block().type != BLOCK_NONE && doc.Block().lineCount > 0) {
        first = std::max(0, doc.Block().startLine);
        last = std::min(lastLine, doc.Block().LastLine());
    }
    if (first > last) {
        return kExportNoDataRow;
    }
    int firstRow = 0;
    int lastRow = 0;
    if (!FindTableDataRows(doc, first, last, firstRow, lastRow)) {
        Say(kNoDataRow);
        return kExportNoDataRow;
    }
    CDbfFieldList fields;
    // The fields come from the last row found. Their names are made valid here, before they can go
    // into a new file's header.
    BuildTableFields(doc, lastRow, FindTableRegion(doc, lastRow), fields);
    fields.MakeValidFieldNames();

    const std::string& documentPath = doc.GetPathName();
    const std::size_t slash = documentPath.rfind('/');
    // For work/list.txt the folder is work and the proposal list.DBF. A path without a slash
    // leaves both empty.
    std::string proposal;
    std::string folder;
    if (slash != std::string::npos) {
        folder = documentPath.substr(0, slash);
        std::string name = documentPath.substr(slash + 1);
        const std::size_t dot = name.rfind('.');
        proposal = (dot == std::string::npos ? name : name.substr(0, dot)) + ".DBF";
    }
    std::string path;
    const int choice = ChooseDbfTarget(proposal, folder, path);
    if (choice < 0) {
        return kExportCancelled;
    }

    CDbfFile target(path);
    std::unique_ptr<DiskFile> file;
    if (choice == 1) {
        // The header is first read through a read-only file, so a bad header is reported before
        // write access is asked for.
        try {
            DiskFile reading(path, FileMode::Read);
            if (target.ReadHeader(reading) != kDbfOk) {
                Say(kBadHeader);
                return kExportBadHeader;
            }
            reading.Close();
        } catch (const FileError&) {
            Say(kDbfCannotOpenText);
            return kExportCannotOpen;
        }
        try {
            file = std::make_unique<DiskFile>(path, FileMode::ReadWrite);
        } catch (const FileError&) {
            Say(kNotWritable);
            // Lack of write access returns the same code as a bad header; the message alone tells
            // them apart.
            return kExportBadHeader;
        }
        // Cells go into the file's fields by position, so the counts must agree. Names, types and
        // lengths are not compared, apart from refusing memo fields, whose text dBASE keeps
        // outside the record.
        if (target.GetCount() != fields.GetCount()) {
            Say(kCountDiffers);
            return kExportFieldsDiffer;
        }
        for (int i = 0; i < target.GetCount(); ++i) {
            if (target.GetType(i) == kDbfMemo) {
                Say(kTypesDiffer);
                return kExportFieldsDiffer;
            }
        }
        // The reading file is closed by now; the header is read again through the file that stays
        // open for the records.
        if (target.ReadHeader(*file) != kDbfOk) {
            Say(kBadHeader);
            return kExportBadHeader;
        }
    } else {
        try {
            file = std::make_unique<DiskFile>(path, FileMode::Create);
        } catch (const FileError&) {
            Say(kCannotCreate);
            return kExportCannotCreate;
        }
        for (int i = 0; i < fields.GetCount(); ++i) {
            target.AddField(fields.GetName(i), fields.GetLength(i), fields.GetType(i), fields.GetDecimals(i));
        }
        if (target.WriteHeader(*file) != kDbfOk) {
            Say(kHeaderNotWritten);
            return kExportHeaderNotWritten;
        }
    }

    int appended = 0;
    RowsLeftOut leftOut;
    RowsLeftOut cut;
    bool taking = true;
    // Runs to the end of the range, not to lastRow, so rows of later tables are taken too. A top
    // rule stops the taking and the next middle rule resumes it, which keeps headings out. The
    // flag starts true because firstRow is already a data row.
    for (int line = firstRow; line <= last; ++line) {
        const int kind = LineClass(doc, line);
        if (kind == kTopRule) {
            taking = false;
            continue;
        }
        if (kind == kMiddleRule) {
            taking = true;
            continue;
        }
        if (kind != kTextRow || !taking) {
            continue;
        }
        std::string text(TableLineText(doc, line));
        if (fields.SetFromTableRow(text, TableRowDirection::CellsToRecord) != 0) {
            leftOut.Add(line);
            continue;
        }
        bool whole = true;
        for (int i = 0; i < fields.GetCount(); ++i) {
            std::string value;
            fields.GetDisplayText(i, value);
            // The file's number and date fields keep their types: a text they cannot hold is stored as their
            // empty value.
            target.SetText(i, value);
            // SetText runs for every field even after one was cut; once whole is false, just the
            // check is skipped.
            whole = whole && HoldsWhole(target, i, value);
        }
        if (!whole) {
            cut.Add(line);
        }
        // Writing at the current record count appends: with 5 records present the next goes in as
        // number 5, counted from 0. A cut row is written and counted like the others.
        const int result = target.WriteRecord(target.GetRecordCount(), DbfWriteMode::KeepOpen);
        // A failed write ends the loop, but the function goes on: the status line gives the number
        // appended so far, and the result is still kExportDone.
        if (result != kDbfOk) {
            ShowMessageBox(std::string(DbfErrorText(result)), MessageBoxIcon::kExclamation);
            break;
        }
        ++appended;
    }
    try {
        file->Close();
    } catch (const FileError&) {
        ShowMessageBox(std::string(DbfErrorText(kDbfFailed)), MessageBoxIcon::kExclamation);
    }
    std::array<char, 160> status{};
    std::snprintf(status.data(), status.size(), kAppendedFormat, firstRow + 1, appended,
                  static_cast<int>(target.GetRecordCount()));
    doc.PostStatusMessage(status.data());
    std::string report;
    leftOut.AppendTo(report, kRowsLeftOutFormat);
    cut.AppendTo(report, kRowsCutFormat);
    if (!report.empty()) {
        ShowMessageBox(report, MessageBoxIcon::kExclamation);
    }
    return kExportDone;
}
