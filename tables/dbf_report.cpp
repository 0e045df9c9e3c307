/*
 * Turns a dBASE file into a report in a document of its own. MakeDbfReport first settles on a
 * sample file: an existing one is parsed for its options, a new one is generated from the fields
 * and widths that the dialogs collect in a Choice. Either way the sample is then read from disk,
 * and its lines and the options drive the writer for the report kind. Cancelling the sample, kind,
 * options or field dialog ends the command before the report document is opened, so the previous
 * report's text is still there.
 */
#include "tables/dbf_report.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "document/append_output_line.h"
#include "document/sample_file_chooser.h"
#include "document/zolt_doc.h"
#include "platform/api/file_name_text.h"
#include "platform/api/message_box.h"
#include "tables/dbf_report_writers.h"
#include "tables/record_form_dlg.h"
#include "tables/report_dialogs.h"
#include "textlib/dbf_file.h"
#include "textlib/dbf_report_generator.h"
#include "textlib/path_helpers.h"

namespace {

constexpr const char* kSampleFailed = "\xD1\xF9\xB1\xBE\xB1\xED\xB8\xF1\xCE\xC4\xBC\xFE\xB4\xF2\xBF\xAA\xCA\xA7\xB0\xDC" /* 样本表格文件打开失败 */;
constexpr const char* kTempFailed = "\xC1\xD9\xCA\xB1\xCE\xC4\xBC\xFE\xB4\xF2\xBF\xAA\xCA\xA7\xB0\xDC" /* 临时文件打开失败 */;
constexpr const char* kFieldChoiceTitle = "\xC7\xEB\xBE\xF6\xB6\xA8 \xB1\xA8\xB1\xED\xCA\xE4\xB3\xF6 \xC4\xC7\xD0\xA9\xD7\xD6\xB6\xCE:" /* 请决定 报表输出 那些字段: */;
constexpr const char* kRecordNumberItem = "\xD0\xF2\xBA\xC5(\xBC\xC7\xC2\xBC\xBA\xC5)    6" /* 序号(记录号)    6 */;
constexpr const char* kWrapTitle = "\xC7\xEB\xBE\xF6\xB6\xA8\xC3\xBF\xBC\xC7\xC2\xBC\xD7\xD6\xB7\xFB\xD0\xCD\xD7\xD6\xB6\xCE\xB5\xC4\xD5\xDB\xD0\xD0\xC7\xE9\xBF\xF6:" /* 请决定每记录字符型字段的折行情况: */;
constexpr const char* kOwnWidths = "\xCE\xD2\xD7\xD4\xBC\xBA\xBE\xF6\xB6\xA8\xB8\xF7\xC1\xD0\xB4\xF2\xD3\xA1\xBF\xED\xB6\xC8" /* 我自己决定各列打印宽度 */;
constexpr const char* kNoWrap = "\xB2\xBB\xD5\xDB\xD0\xD0\xB4\xF2\xD3\xA1 \xB1\xED\xBF\xED=%d\xD7\xD6\xB7\xFB" /* 不折行打印 表宽=%d字符 */;
constexpr const char* kWrapLines = "\xD5\xDB%d\xD0\xD0\xB4\xF2\xD3\xA1 \xB1\xED\xBF\xED=%d\xD7\xD6\xB7\xFB" /* 折%d行打印 表宽=%d字符 */;
constexpr const char* kWidthLabelOpen = "\xA1\xB6" /* 《 */;
constexpr const char* kWidthLabelClose = "\xA1\xB7\xC1\xD0\xBF\xED\xD7\xD6\xB7\xFB\xCA\xFD" /* 》列宽字符数 */;
constexpr const char* kWidthTitle = "\xB1\xA8\xB1\xED\xBF\xED\xB6\xC8=" /* 报表宽度= */;
constexpr const char* kWidthTitleEnd = "\xD7\xD6\xBD\xDA \xC7\xEB\xBE\xF6\xB6\xA8\xD2\xD4\xCF\xC2\xD7\xD6\xB6\xCE\xCA\xE4\xB3\xF6\xBF\xED\xB6\xC8:" /* 字节 请决定以下字段输出宽度: */;
constexpr const char* kWidthOk = "\xC8\xB7\xB6\xA8(&O)" /* 确定(&O) */;
constexpr const char* kWidthBack = "\xBB\xD8\xCD\xCB(&B)" /* 回退(&B) */;
constexpr const char* kControlLineEnd = " \xCA\xFD\xBE\xDD\xBF\xE2\xB1\xA8\xB1\xED (\xB4\xCB\xCE\xC4\xBC\xFE\xCE\xAA\xC1\xD9\xCA\xB1\xB5\xC4,\xC8\xE7\xD0\xE8\xB1\xA3\xB4\xE6\xC7\xEB\xB8\xC4\xC3\xFB\xB4\xE6\xC5\xCC)" /*  数据库报表 (此文件为临时的,如需保存请改名存盘) */;
constexpr const char* kUnreadable = "\xB5\xDA%ld\xBA\xC5\xBC\xC7\xC2\xBC\xB6\xC1\xB2\xBB\xB3\xF6,\xB1\xA8\xB1\xED\xD6\xD0\xC8\xB1\xC9\xD9\xCB\xFC\xB5\xC4\xC4\xDA\xC8\xDD." /* 第%ld号记录读不出,报表中缺少它的内容. */;

// Widths of the record-number column, a date and a memo in a new sample; a text field longer than this is
// wide (it may wrap).
constexpr int kRecordNumberWidth = 6;
constexpr int kDateWidth = 10;
constexpr int kMemoWidth = 40;
constexpr int kNarrowText = 3;
// Item 0 stands for own widths, item 1 for no wrapping and items 2 to 5 for that many rows, so an
// item's index is the answer itself.
constexpr int kWrapChoices = 6;
// A width asked in the record form is taken within 2 to the field length + 98.
constexpr int kLowestWidth = 2;
constexpr int kWidestOverLength = 98;
constexpr int kWidthFieldLength = 3;
constexpr int kWidthLabelChars = 26;

// Rounds up to an even number: 7 gives 8, while 8 and 0 stay.
int Even(int n) {
    return (n + 1) / 2 * 2;
}

std::string Format(const char* pattern, long a, long b = 0) {
    char buffer[200];
    std::snprintf(buffer, sizeof buffer, pattern, a, b);
    return buffer;
}

// The sample the database proposes: its file name with the extension "SAM" in its own folder; none for a
// path without a folder.
std::string ProposedSample(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) {
        return {};
    }
    std::string name(path.substr(slash + 1));
    SetExtension(name, "SAM");
    return std::string(path.substr(0, slash + 1)) + name;
}

// Field i of the list, counted from 0, has entry i + 1 in both vectors. ChooseFields gives each
// vector one entry more than there are fields, and the other functions index on that basis without
// a check.
struct Choice {
    std::vector<std::uint8_t> selection;  // entry 0 the record number, entry i field i
    std::vector<std::uint16_t> widths;
    bool filled = false;                  // the field choice ran once: it shows its last checks
};

int BaseWidth(const CDbfFieldList& fields, int field) {
    switch (fields.GetType(field)) {
        case kDbfDate:
            return kDateWidth;
        case kDbfMemo:
            return kMemoWidth;
        default:
            return fields.GetLength(field);
    }
}

// A text field of length 3 is narrow, one of 4 wide. A memo counts as wide and so brings up the
// width questions, but the wrapping code tests for character fields alone and leaves a memo at 40.
bool IsWide(const CDbfFieldList& fields, int field) {
    return (fields.GetType(field) == kDbfCharacter && fields.GetLength(field) > kNarrowText) ||
           fields.GetType(field) == kDbfMemo;
}

// The table width of the chosen columns; with lines above 1, wide text fields take their wrap width.
int TableWidth(const CDbfFieldList& fields, const Choice& choice, int lines) {
    // A column costs its even width plus 2, on top of 2 for the table; the 10 is that 2 plus 2 + 6
    // for the record number. Together with one numeric field of length 7 the result is 10 + 2 + 8
    // = 20.
    int width = choice.selection[0] != 0 ? 10 : 2;
    for (int i = 0; i < fields.GetCount(); ++i) {
        if (choice.selection[static_cast<std::size_t>(i) + 1] == 0) {
            continue;
        }
        int column = Even(BaseWidth(fields, i));
        if (lines > 1 && fields.GetType(i) == kDbfCharacter && fields.GetLength(i) > kNarrowText) {
            column = WrapWidth(fields.GetLength(i), lines);
        }
        width += 2 + column;
    }
    return width;
}

void FillFieldChoice(const CheckListRequest& request, const CDbfFieldList& fields, const Choice& choice) {
    CSingleChoiceListBox& list = *request.list;
    list.AddString(kRecordNumberItem);
    // On the first run the fields are checked and the record number is not; later runs show the
    // last confirmed checks.
    list.SetCheck(0, choice.filled ? choice.selection[0] : 0);
    for (int i = 0; i < fields.GetCount(); ++i) {
        std::string item(fields.GetName(i));
        if (item.size() < 13) {
            item.resize(13, ' ');
        }
        item += fields.GetType(i);
        item += "  " + std::to_string(fields.GetLength(i));
        // ReadChecks goes by position, so the items have to stand in entry order: the record
        // number, then the fields.
        const int index = list.AddString(item);
        list.SetCheck(index, choice.filled ? choice.selection[static_cast<std::size_t>(i) + 1] : 1);
    }
    request.dialog->SetWindowText(kFieldChoiceTitle);
}

void ReadChecks(const CheckListRequest& request, std::span<std::uint8_t> block, std::size_t count) {
    // Item i of the list answers entry i of the block; the second bound keeps the writing inside a
    // block shorter than count.
    for (std::size_t i = 0; i < count && i < block.size(); ++i) {
        block[i] = static_cast<std::uint8_t>(request.list->GetCheck(static_cast<int>(i)) != 0 ? 1 : 0);
    }
}

// The wrapping choice: 0 own widths, 1 no wrapping, k rows; 0 also when the dialog is cancelled.
int AskWrapping(const CDbfFieldList& fields, const Choice& choice) {
    std::vector<std::uint8_t> block = choice.selection;
    // Makes room for the six answers when the database has few fields: three fields give a
    // selection of only 4 entries. The block is a copy, because the selection itself is still
    // needed.
    block.resize(std::max<std::size_t>(block.size(), kWrapChoices));
    CCheckListDlg dialog(
        [&](const CheckListRequest& request) {
            // The same callback fills the list and reads it back, so reading has to return before
            // the items are added.
            if (request.action == kCheckListRead) {
                ReadChecks(request, block, kWrapChoices);
                return;
            }
            request.list->m_bSingleChoice = 1;
            request.list->AddString(kOwnWidths);
            for (int k = 1; k < kWrapChoices; ++k) {
                const int width = TableWidth(fields, choice, k);
                request.list->AddString(k == 1 ? Format(kNoWrap, width) : Format(kWrapLines, k, width));
            }
            request.list->SetCheck(1, 1);
            request.dialog->SetWindowText(kWrapTitle);
        },
        block);
    // Cancelling does not end the command: 0 sends ChooseFields on to AskWidths, just like the
    // choice of own widths.
    if (dialog.DoModal() != IDOK) {
        return 0;
    }
    for (int k = 0; k < kWrapChoices; ++k) {
        if (block[static_cast<std::size_t>(k)] != 0) {
            return k;
        }
    }
    return 0;
}

// The widths of the wide fields asked in the record form; false for "回退(&B)".
bool AskWidths(const CDbfFieldList& fields, Choice& choice) {
    // A field list built here turns the record form into a question sheet, with one number field
    // for each chosen wide column, preset to its present width. The vector beside it maps the n-th
    // question back to its field.
    CDbfFieldList asked;
    std::vector<int> wide;
    for (int i = 0; i < fields.GetCount(); ++i) {
        if (choice.selection[static_cast<std::size_t>(i) + 1] != 0 && IsWide(fields, i)) {
            asked.AddIntField(std::string(kWidthLabelOpen) + std::string(fields.GetName(i)) + kWidthLabelClose,
                              kWidthFieldLength, kDbfNumeric, 0, choice.widths[static_cast<std::size_t>(i) + 1]);
            wide.push_back(i);
        }
    }
    const std::string title = std::string(kWidthTitle) + std::to_string(TableWidth(fields, choice, 1)) +
                              kWidthTitleEnd;
    CRecordFormDlg form(title, asked, 0, nullptr, nullptr);
    form.m_nMinLabelChars = kWidthLabelChars;
    form.m_buttons[0] = FormButton{IDOK, 1, kWidthOk};
    form.m_buttons[1] = FormButton{IDCANCEL, 1, kWidthBack};
    // False makes ChooseFields start over with the field choice.
    if (form.DoModal() != IDOK) {
        return false;
    }
    for (std::size_t n = 0; n < wide.size(); ++n) {
        const int length = fields.GetLength(wide[n]);
        const double entered = asked.GetNumber(static_cast<int>(n));
        // For a field of length 20 the numbers 2 to 118 are taken; 1 or 119 gives 20 instead.
        const int width = entered < kLowestWidth || entered > length + kWidestOverLength
                              ? length
                              : static_cast<int>(entered);
        choice.widths[static_cast<std::size_t>(wide[n]) + 1] = static_cast<std::uint16_t>(width);
    }
    return true;
}

// Steps 5's choice of fields and widths for a new sample; false when the user cancelled.
bool ChooseFields(const CDbfFieldList& fields, const ReportOptions& options, Choice& choice) {
    const auto count = static_cast<std::size_t>(fields.GetCount());
    choice.selection.assign(count + 1, 0);
    choice.widths.assign(count + 1, 0);
    // Goes round again only when AskWidths returns false. Cancelling the field choice is the one
    // way out without a result.
    for (;;) {
        CCheckListDlg dialog(
            [&](const CheckListRequest& request) {
                if (request.action == kCheckListRead) {
                    ReadChecks(request, choice.selection, count + 1);
                } else {
                    FillFieldChoice(request, fields, choice);
                }
            },
            choice.selection);
        if (dialog.DoModal() != IDOK) {
            return false;
        }
        choice.filled = true;
        // Base widths are set first in each round; the steps below replace only those of chosen
        // wide fields.
        choice.widths[0] = kRecordNumberWidth;
        bool anyWide = false;
        for (int i = 0; i < fields.GetCount(); ++i) {
            choice.widths[static_cast<std::size_t>(i) + 1] = static_cast<std::uint16_t>(BaseWidth(fields, i));
            anyWide = anyWide || (choice.selection[static_cast<std::size_t>(i) + 1] != 0 && IsWide(fields, i));
        }
        // With nothing wide chosen, or for a three-dimensional report, the base widths stand and
        // no more is asked.
        if (!anyWide || options.kind == kReportThreeDimensional) {
            return true;
        }
        const int wrap = AskWrapping(fields, choice);
        if (wrap > 0) {
            for (int i = 0; i < fields.GetCount(); ++i) {
                const int length = fields.GetLength(i);
                if (choice.selection[static_cast<std::size_t>(i) + 1] != 0 && fields.GetType(i) == kDbfCharacter &&
                    length > kNarrowText) {
                    // For length 20, choice 1 gives 20 and choice 2 gives 12. Memos, narrow texts
                    // and other types keep their base width.
                    choice.widths[static_cast<std::size_t>(i) + 1] =
                        static_cast<std::uint16_t>(wrap == 1 ? Even(length) : WrapWidth(length, wrap));
                }
            }
            return true;
        }
        if (AskWidths(fields, choice)) {
            return true;
        }
    }
}

int WriteReport(const std::vector<std::string>& lines, int firstLine, CDbfFile& database,
                const ReportOptions& options, ReportOutput& output) {
    switch (options.kind) {
        case kReportThreeDimensional:
            return WriteThreeDimReport(lines, firstLine, database, options, output);
        case kReportPayroll:
            return WritePayStubReport(lines, firstLine, database, options, output);
        default:
            return WriteTwoDimReport(lines, firstLine, database, options, output);
    }
}

}  // namespace

// Starts from the plain share of the length for each row and widens it by 2 until the text fits.
// For length 20 in 2 rows the share is 10, but that needs (19 + 8) / 9 = 3 rows; 12 needs 29 / 11
// = 2 and is returned. The number of lines is a divisor, so it must be at least 1.
int WrapWidth(int length, int lines) {
    const int even = Even(length);
    int width = Even((length + lines - 1) / lines);
    // Length 0 would give width 0; a column is at least 2 wide.
    if (width == 0) {
        width = 2;
    }
    // Counts w - 1 usable columns in a row and rounds up, as if each row could lose one, which
    // happens when a double-byte character does not fit at its end.
    const auto rows = [even](int w) { return w >= even ? 1 : (even - 1 + w - 2) / (w - 1); };
    // Ends at the latest when the width reaches the even length, where one row is enough.
    while (rows(width) > lines) {
        width += 2;
    }
    return width;
}

void MakeDbfReport(CZOLTDoc& doc, std::string_view databasePath, CDbfFile& database) {
    ReportOptions options;
    options.recordCount = static_cast<int>(database.GetRecordCount());
    const std::string proposal = ProposedSample(databasePath);
    // The report's texts name the database in GBK; the files go by its path.
    const std::string databaseName = FileNameToGbk(databasePath);
    std::string sample;
    // A negative answer is a cancel, 1 an existing sample; otherwise the sample is still to be
    // generated under the chosen name.
    const int chosen = ChooseSampleFile(proposal.empty() ? nullptr : &proposal, sample);
    if (chosen < 0) {
        return;
    }
    const bool exists = chosen == 1;
    std::vector<std::string> lines;
    int optionLine = 0;
    if (exists && ParseReportOptions(sample, lines, optionLine, options) == 0) {
        ShowMessageBox(kSampleFailed, MessageBoxIcon::kNone);
        return;
    }
    // A kind within the range is not asked for again. The test relies on payroll being the lowest
    // kind and three-dimensional the highest.
    if (options.kind < kReportPayroll || options.kind > kReportThreeDimensional) {
        CReportTypeDlg kind(kReportTwoDimensional);
        if (kind.DoModal() != IDOK) {
            return;
        }
        options.kind = kind.m_nKind;
    }
    CReportOptionsDlg optionsDialog(&options);
    if (optionsDialog.DoModal() != IDOK) {
        return;
    }
    if (!exists) {
        Choice choice;
        if (!ChooseFields(database, options, choice)) {
            return;
        }
        const auto ask = [](std::string_view question) {
            return ShowMessageBox(std::string(question), MessageBoxIcon::kQuestion, MessageBoxButtons::kYesNo) ==
                   DialogAnswer::kYes;
        };
        const int written =
            options.kind == kReportThreeDimensional
                ? GenerateDbfReport(databaseName, sample, database, choice.selection, choice.widths, options)
                : GenerateDbfReportEx(databaseName, sample, database, choice.selection, choice.widths, options, ask);
        if (written == 0) {
            ShowMessageBox(kSampleFailed, MessageBoxIcon::kNone);
            return;
        }
    }
    // An existing sample has been parsed into these lines once already, so they are emptied before
    // the second reading; a new sample is read back here from the file just generated.
    lines.clear();
    if (ParseReportOptions(sample, lines, optionLine, options) == 0) {
        ShowMessageBox(kSampleFailed, MessageBoxIcon::kNone);
        return;
    }
    CZOLTDoc* report = doc.OpenAuxDocument(kReportDocument, 1);
    if (report == nullptr) {
        doc.PostStatusMessage(kTempFailed);
        return;
    }
    report->SetDocFlags(report->DocFlags() | DOCFLAG_TEMPORARY);
    // Clearing and writing share one undo group, so no return may be added between here and
    // EndUndoGroup.
    report->BeginUndoGroup(0, 0);
    // Goes from the last line down, so that a deletion does not shift the lines still to be
    // deleted.
    for (int i = report->Lines().GetUpperBound(); i >= 0; --i) {
        report->DeleteLine(i, true);
    }
    int line = 0;
    AppendOutputLine(*report, "^@ " + databaseName + kControlLineEnd, line);
    ReportOutput output(*report, line);
    WriteReport(lines, optionLine, database, options, output);
    // Drops the last line after the writer is done, but leaves a document its only line.
    if (report->Lines().GetSize() > 1) {
        report->DeleteLine(report->Lines().GetUpperBound(), false);
    }
    report->EndUndoGroup(0, 0);
    FinishOutputDocument(*report);
    report->RelayoutPageViews(1);
    // An unreadable record does not stop the report; the first one is named in the status message,
    // and 0 means there is none to name.
    if (output.firstUnreadable != 0) {
        report->PostStatusMessage(Format(kUnreadable, output.firstUnreadable));
    }
}
