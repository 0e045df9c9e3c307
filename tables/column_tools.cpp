/*
 * Works on the table column under the caret: it finds the next row with an equal or different
 * cell, lists the column's values, equal rows or categories, and inserts total and subtotal rows;
 * labelled lines are listed too. A column is known by its start and width in display columns. The
 * list commands hand a fill function and its parameters to RunList, which shows a dialog and, when
 * saving is chosen, runs the fill to append to the list document. The dialog items carry line
 * numbers, by which a command moves the caret or copies a cell.
 */
#include "tables/column_tools.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <set>
#include <vector>

#include "controls/input_dlg.h"
#include "document/table_cell.h"
#include "document/table_grid.h"
#include "document/zolt_doc.h"
#include "platform/api/application.h"
#include "platform/api/system_clock.h"
#include "tables/table_formulas.h"
#include "tables/table_rules.h"
#include "textlib/char_class.h"
#include "textlib/display_width.h"
#include "textlib/line_break.h"
#include "textlib/string_transforms.h"
#include "textlib/table_row_cells.h"

namespace {

// 光标不在表格列中
constexpr std::string_view kNotInColumn = "\xB9\xE2\xB1\xEA\xB2\xBB\xD4\xDA\xB1\xED\xB8\xF1\xC1\xD0\xD6\xD0";
constexpr std::string_view kNotFound = "\xCE\xB4\xD5\xD2\xB5\xBD";  // 未找到
// 不可在临时文件中操作此功能
constexpr std::string_view kInListDocument =
    "\xB2\xBB\xBF\xC9\xD4\xDA\xC1\xD9\xCA\xB1\xCE\xC4\xBC\xFE\xD6\xD0\xB2\xD9\xD7\xF7\xB4\xCB\xB9\xA6\xC4\xDC";
// 本列已有内容如下,供选择来代替光标所在单元
constexpr const char* kPickTitle =
    "\xB1\xBE\xC1\xD0\xD2\xD1\xD3\xD0\xC4\xDA\xC8\xDD\xC8\xE7\xCF\xC2,\xB9\xA9\xD1\xA1\xD4\xF1\xC0\xB4\xB4\xFA"
    "\xCC\xE6\xB9\xE2\xB1\xEA\xCB\xF9\xD4\xDA\xB5\xA5\xD4\xAA";
// 请输入标签字符串
constexpr const char* kLabelPrompt = "\xC7\xEB\xCA\xE4\xC8\xEB\xB1\xEA\xC7\xA9\xD7\xD6\xB7\xFB\xB4\xAE";
// 找到含指定标签的行如下,请选择以便移动光标
constexpr const char* kLabelTitle =
    "\xD5\xD2\xB5\xBD\xBA\xAC\xD6\xB8\xB6\xA8\xB1\xEA\xC7\xA9\xB5\xC4\xD0\xD0\xC8\xE7\xCF\xC2,\xC7\xEB\xD1\xA1"
    "\xD4\xF1\xD2\xD4\xB1\xE3\xD2\xC6\xB6\xAF\xB9\xE2\xB1\xEA";
// 本列中与本单元相同的行如下,请选择以便移动光标
constexpr const char* kSameDataTitle =
    "\xB1\xBE\xC1\xD0\xD6\xD0\xD3\xEB\xB1\xBE\xB5\xA5\xD4\xAA\xCF\xE0\xCD\xAC\xB5\xC4\xD0\xD0\xC8\xE7\xCF\xC2,"
    "\xC7\xEB\xD1\xA1\xD4\xF1\xD2\xD4\xB1\xE3\xD2\xC6\xB6\xAF\xB9\xE2\xB1\xEA";
constexpr std::string_view kBlockRange = "\xD0\xD0\xBF\xE9";  // 行块
constexpr std::string_view kWholeText = "\xC8\xAB\xCE\xC4";   // 全文
// 范围内分类统计结果如下
constexpr std::string_view kCategoryTitle =
    "\xB7\xB6\xCE\xA7\xC4\xDA\xB7\xD6\xC0\xE0\xCD\xB3\xBC\xC6\xBD\xE1\xB9\xFB\xC8\xE7\xCF\xC2";
// 没有将计算范围定义成块
constexpr std::string_view kNoRange =
    "\xC3\xBB\xD3\xD0\xBD\xAB\xBC\xC6\xCB\xE3\xB7\xB6\xCE\xA7\xB6\xA8\xD2\xE5\xB3\xC9\xBF\xE9";
// The style of Short-| that erases the vertical rule at the caret.
constexpr int kShortRuleErase = 2;
constexpr std::string_view kTotalLabel = "\xBA\xCF\xBC\xC6";     // 合计
constexpr std::string_view kSubtotalLabel = "\xD0\xA1\xBC\xC6";  // 小计
// The list document's header: "从" + title + kind + "如下(此文件为临时的,如需保存请改名存盘)^@Label".
constexpr std::string_view kHeaderFrom = "\xB4\xD3";
// The "^@Label" at the end makes this header one of the lines that FillLabelList lists when no
// search text is given.
constexpr std::string_view kHeaderTail =
    "\xC8\xE7\xCF\xC2(\xB4\xCB\xCE\xC4\xBC\xFE\xCE\xAA\xC1\xD9\xCA\xB1\xB5\xC4,\xC8\xE7\xD0\xE8\xB1\xA3\xB4\xE6"
    "\xC7\xEB\xB8\xC4\xC3\xFB\xB4\xE6\xC5\xCC)^@Label";
// 中提取的表格列文字, 中包含指定字符串的行, 中提取的同类数据项, 中分类统计的结果
constexpr std::string_view kColumnValuesKind = "\xD6\xD0\xCC\xE1\xC8\xA1\xB5\xC4\xB1\xED\xB8\xF1\xC1\xD0\xCE\xC4\xD7\xD6";
constexpr std::string_view kLabelKind = "\xD6\xD0\xB0\xFC\xBA\xAC\xD6\xB8\xB6\xA8\xD7\xD6\xB7\xFB\xB4\xAE\xB5\xC4\xD0\xD0";
constexpr std::string_view kSameDataKind = "\xD6\xD0\xCC\xE1\xC8\xA1\xB5\xC4\xCD\xAC\xC0\xE0\xCA\xFD\xBE\xDD\xCF\xEE";
constexpr std::string_view kCategoryKind = "\xD6\xD0\xB7\xD6\xC0\xE0\xCD\xB3\xBC\xC6\xB5\xC4\xBD\xE1\xB9\xFB";

constexpr int kHeaderDashes = 78;

// Offsets found in this text are one less than those in the stored line, whose first byte is cut
// here; ReplaceBytes is given the stored offset, hence the + 1 in PickColumnValue.
std::string_view TextOf(const CZOLTDoc& doc, int line) {
    return doc.Lines().GetAt(line).substr(1);
}

bool HasLine(const CZOLTDoc& doc, int line) {
    return line >= 0 && line <= doc.Lines().GetUpperBound();
}

// The cell of the line in the column, or no cell (width 0) when the line's cell there has another shape.
TableCell ColumnCell(std::string_view text, const TableColumn& column) {
    // A column starting at 10 and 8 wide does not match a cell starting at 10 and 18 wide, as in a
    // heading joined over two columns; callers then skip the row by its width 0.
    const TableCell cell = CellAtColumn(text, column.column);
    return cell.width == column.width && cell.startColumn == column.column ? cell : TableCell{};
}

std::string Inside(std::string_view text, const TableCell& cell) {
    return std::string(text.substr(static_cast<std::size_t>(cell.start), static_cast<std::size_t>(cell.length)));
}

// The cell's value as the comparisons read it: code characters, fillers and blanks not between two ASCII
// letters removed.
std::string StrippedValue(std::string_view text, const TableCell& cell) {
    std::string value = Inside(text, cell);
    value.resize(static_cast<std::size_t>(std::max(0, StripCodesAndBlanks(value))));
    return value;
}

// The cell's text with code characters removed, fillers as blanks and trailing blanks cut.
std::string ListedValue(std::string_view text, const TableCell& cell) {
    std::string value = Inside(text, cell);
    value.resize(static_cast<std::size_t>(std::max(0, RemoveCodesN(value, static_cast<int>(value.size())))));
    return value;
}

// The line without code characters, fillers as blanks.
std::string WithoutCodes(std::string_view text) {
    return ToPlainText(text, HalfWidthPairs::Drop);
}

// The text up to and including its last box-drawing character.
std::string CutBehindLastRule(std::string_view text) {
    std::size_t end = 0;
    // The walk goes by whole characters, because the second byte of one and the first of the next
    // could look like a box character together. Text without such a character gives an empty
    // string.
    for (std::size_t i = 0; i + 1 < text.size();) {
        const auto first = static_cast<unsigned char>(text[i]);
        if (IsLeadByte(first)) {
            if (IsBoxChar(first, static_cast<unsigned char>(text[i + 1]))) {
                end = i + 2;
            }
            i += 2;
        } else {
            ++i;
        }
    }
    return std::string(text.substr(0, end));
}

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
               return lower(x) == lower(y);
           });
}

std::string LowerAscii(std::string_view text) {
    std::string out(text);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const auto byte = static_cast<unsigned char>(out[i]);
        // The second byte of a two-byte character can have the value of an ASCII capital; it is
        // skipped so that the character is not changed into another.
        if (IsLeadByte(byte)) {
            ++i;
        } else if (byte >= 'A' && byte <= 'Z') {
            out[i] = static_cast<char>(byte - 'A' + 'a');
        }
    }
    return out;
}

// The first and last line a block of type 1 to 4 covers when it has at least minLines lines and holds the
// line (the block then becomes a line block); else the whole text. True for a block range.
bool BlockOrWholeText(CZOLTDoc& doc, int line, int minLines, int& first, int& last) {
    BlockState block = doc.Block();
    first = 0;
    last = doc.Lines().GetUpperBound();
    if (block.type >= BLOCK_LINE && block.type <= BLOCK_TEMP && block.lineCount >= minLines &&
        line >= block.startLine && line <= block.LastLine()) {
        block.type = BLOCK_LINE;
        // This changes the document's own block, so a caller that only wants the range has to save
        // and restore it, as SumByCategory does.
        doc.SetBlock(block);
        first = std::max(0, block.startLine);
        last = std::min(last, block.LastLine());
        return true;
    }
    return false;
}

// The milliseconds of the event loop's clock, or of the system's without a loop.
std::int64_t NowMs() {
    if (const EventLoop* loop = CurrentEventLoop()) {
        return loop->Now().count();
    }
    return static_cast<std::int64_t>(GetTickCount());
}

void PostNotInColumn(CZOLTDoc& doc) {
    doc.PostStatusMessage(kNotInColumn);
}

// The list written into the list document instead of the dialog: its header, then the fill's lines, as one
// undo group of the list document.
void WriteListDocument(CZOLTDoc& source, const ListFill& fill, ListParams params, std::string_view kind) {
    CZOLTDoc* list = source.OpenAuxDocument(kListDocumentName, 1);
    if (list == nullptr) {
        return;
    }
    // When the command runs in the list document itself, appending would lengthen the very lines
    // the fill walks through, so only the message is posted.
    if (list == &source) {
        source.PostStatusMessage(kInListDocument);
        source.SetDocFlags(DOCFLAG_TEMPORARY);
        return;
    }
    list->SetDocFlags(DOCFLAG_TEMPORARY);
    const int last = list->Lines().GetUpperBound();
    const bool fresh = list->Lines().GetSize() <= 1;
    const int firstWritten = fresh && (last < 0 || TextOf(*list, 0).empty()) ? 0 : last + 1;
    list->BeginUndoGroup(std::max(0, last), 0);
    const std::string dashes(kHeaderDashes, '-');
    AppendListLine(*list, dashes);
    AppendListLine(*list, std::string(kHeaderFrom) + source.GetTitle() + std::string(kind) + std::string(kHeaderTail));
    AppendListLine(*list, dashes);
    params.flags = kListToDocument;
    params.listDoc = list;
    // The list box reference is empty here, so a fill must not touch the box once kListToDocument
    // is set and listDoc is given.
    fill(ListBoxRef{}, params);
    list->EndUndoGroup(std::max(0, last) + 1, 0);
    if (fresh) {
        list->SetModifiedFlag(false);
    }
    list->SetSharedCaretLine(firstWritten);
    list->SetSharedCaretColumn(0);
    list->SetTakeSharedCaret(1);
}

// Runs the list dialog on the fill; the list document is written when its save button was chosen. The
// chosen index (0 or more), -1 for none, kListSaveChosen after writing; data gets the item's data.
int RunList(CZOLTDoc& doc, std::string title, const ListFill& fill, ListParams params, std::string_view kind,
            std::intptr_t& data) {
    // WriteListDocument sets DOCFLAG_TEMPORARY on the list document, so a list run from there has
    // no save button.
    params.flags = (doc.DocFlags() & DOCFLAG_TEMPORARY) != 0 ? 0 : kListSaveButton;
    CListDlg dialog(std::move(title));
    dialog.m_fill = fill;
    dialog.m_params = params;
    dialog.DoModal();
    if (dialog.m_nResult == kListSaveChosen) {
        WriteListDocument(doc, fill, params, kind);
    }
    data = dialog.m_nItemData;
    return dialog.m_nResult;
}

}  // namespace

TableColumn CaretColumn(const CZOLTDoc& doc, int line, int caret) {
    if (!HasLine(doc, line)) {
        return {};
    }
    const TableCell cell = CellAtPosition(TextOf(doc, line), caret);
    // A cell narrower than 2 columns counts as none; the returned width 0 is what the callers test
    // before they post the message.
    if (cell.width < 2) {
        return {};
    }
    return {cell.startColumn, cell.width};
}

void AppendListLine(CZOLTDoc& list, std::string_view text) {
    // Either way the new text becomes the last line, which is why the fills read its number from
    // GetUpperBound right after the call.
    int line = list.Lines().GetSize();
    if (line == 1 && TextOf(list, 0).empty()) {
        line = 0;
    } else {
        list.InsertEmptyLines(line);
    }
    list.InsertBytes(line, 0, text, static_cast<int>(text.size()));
}

int FindNextRowInColumn(CZOLTDoc& doc, int& line, int& column, bool different) {
    const TableColumn where = CaretColumn(doc, line, column);
    if (where.width == 0) {
        PostNotInColumn(doc);
        return 0;
    }
    const TableCell caretCell = ColumnCell(TextOf(doc, line), where);
    const std::string value = StrippedValue(TextOf(doc, line), caretCell);
    // The caret goes to the start of its cell even when no further row is found.
    column = caretCell.start;
    for (int next = line + 1; next <= doc.Lines().GetUpperBound(); ++next) {
        const std::string_view text = TextOf(doc, next);
        const TableCell cell = CellAtColumn(text, where.column);
        bool found = false;
        // A cell of another shape can only be a different one, never an equal one: with a column
        // 12 wide, a joined cell 26 wide stops the search for a different row, and one under 3
        // wide is passed over.
        if (cell.width != where.width || cell.startColumn != where.column) {
            found = different && cell.width >= 3;
        } else {
            found = EqualIgnoringAsciiCase(StrippedValue(text, cell), value) != different;
        }
        if (found) {
            line = next;
            column = cell.start;
            return CountCells(text, cell.startColumn + 1);
        }
    }
    doc.PostStatusMessage(kNotFound);
    return 0;
}

void FillColumnValueList(const CZOLTDoc& doc, ListBoxRef box, const ListParams& params) {
    const TableColumn column{params.column, params.width};
    const bool toDocument = (params.flags & kListToDocument) != 0 && params.listDoc != nullptr;
    const std::int64_t started = NowMs();
    std::set<std::string> written;
    int headingLines = 0;
    for (int line = 0; line <= doc.Lines().GetUpperBound(); ++line) {
        // Only the dialog has a time limit, so its list may lack the values of the later lines,
        // while the document list covers the whole text.
        if (!toDocument && NowMs() - started >= kColumnScanLimitMs) {
            break;
        }
        const std::string_view text = TextOf(doc, line);
        int columns = 0;
        const int kind = ClassifyRuleLine(text, columns);
        if (kind == kTopRule) {
            headingLines = 3;
            continue;
        }
        if (kind == kMiddleRule) {
            headingLines = 0;
        }
        if (headingLines > 0) {
            --headingLines;
            continue;
        }
        const TableCell cell = ColumnCell(text, column);
        if (cell.width == 0) {
            continue;
        }
        const std::string value = ListedValue(text, cell);
        if (value.empty()) {
            continue;
        }
        if (toDocument) {
            if (written.insert(value).second) {
                AppendListLine(*params.listDoc, value);
            }
            continue;
        }
        // Distinct values in ascending byte order, found by binary search among the items.
        Dialog& dialog = *box.dialog;
        // The search ends with lo at the place that keeps the items sorted, on which the next
        // search relies. For "b" among "a" and "c", mid 1 is greater and sets hi to 1, mid 0 is
        // smaller and sets lo to 1, so "b" goes in at 1.
        int lo = 0;
        int hi = dialog.GetCount(box.id);
        bool known = false;
        while (lo < hi) {
            const int mid = (lo + hi) / 2;
            const std::string item = dialog.GetItemString(box.id, mid);
            const int order = std::string_view(item).compare(value);
            if (order == 0) {
                known = true;
                break;
            }
            if (order < 0) {
                lo = mid + 1;
            } else {
                hi = mid;
            }
        }
        if (!known) {
            const int index = dialog.InsertString(box.id, lo, value);
            // The item holds the first line with this value, from which PickColumnValue copies the
            // cell with its codes, not the cleaned text shown.
            dialog.SetItemData(box.id, index, line);
        }
    }
}

void PickColumnValue(CZOLTDoc& doc, int line, int& column) {
    const TableColumn where = CaretColumn(doc, line, column);
    if (where.width == 0) {
        PostNotInColumn(doc);
        return;
    }
    ListParams params;
    params.column = where.column;
    params.width = where.width;
    std::intptr_t data = 0;
    const ListFill fill = [&doc](ListBoxRef box, const ListParams& p) { FillColumnValueList(doc, box, p); };
    if (RunList(doc, kPickTitle, fill, params, kColumnValuesKind, data) < 0) {
        return;
    }
    const int source = static_cast<int>(data);
    if (!HasLine(doc, source)) {
        return;
    }
    const TableCell from = ColumnCell(TextOf(doc, source), where);
    const TableCell to = ColumnCell(TextOf(doc, line), where);
    if (from.width == 0 || to.width == 0) {
        return;
    }
    // The bytes are copied out before the replacement, which may change the line they come from.
    // Source and target have the same display width, though their byte lengths can differ.
    const std::string inside = Inside(TextOf(doc, source), from);
    doc.ReplaceBytes(line, to.start + 1, to.length, inside, static_cast<int>(inside.size()));
    column = to.start;
}

void FillLabelList(const CZOLTDoc& doc, ListBoxRef box, const ListParams& params) {
    const bool toDocument = (params.flags & kListToDocument) != 0 && params.listDoc != nullptr;
    const std::string wanted = LowerAscii(params.text);
    for (int line = 0; line <= doc.Lines().GetUpperBound(); ++line) {
        const std::string_view text = TextOf(doc, line);
        std::string plain = ToPlainText(text, HalfWidthPairs::ToAscii);
        const std::string lower = LowerAscii(plain);
        bool match = false;
        // Mode 0 looks for the text anywhere in the line; the other mode takes lines that start
        // with "!label" or hold "^@label", in any letter case.
        if (params.searchMode == 0) {
            match = lower.find(wanted) != std::string::npos;
        } else if (lower.rfind("!label", 0) == 0) {
            // The six characters of "!label" are cut from what is listed; lowering kept each
            // character in its place, so the length found in one string fits the other.
            plain.erase(0, 6);
            match = true;
        } else {
            match = lower.find("^@label") != std::string::npos;
        }
        if (!match) {
            continue;
        }
        // Everything from the first "^@" on is hidden: "  Total ^@Label" is listed as "Total". A
        // line with nothing left is skipped, for the document too, which otherwise gets the line
        // uncut.
        const std::size_t marker = plain.find("^@");
        if (marker != std::string::npos) {
            plain.resize(marker);
        }
        const std::size_t from = plain.find_first_not_of(' ');
        const std::size_t to = plain.find_last_not_of(' ');
        if (from == std::string::npos) {
            continue;
        }
        if (toDocument) {
            AppendListLine(*params.listDoc, text);
        } else {
            const int index = box.dialog->AddString(box.id, plain.substr(from, to - from + 1));
            box.dialog->SetItemData(box.id, index, line);
        }
    }
}

int ListLabelLines(CZOLTDoc& doc, int& line, int& column) {
    if (doc.Lines().GetSize() < 6) {
        return 0;
    }
    std::string answer;
    CInputDlg input;
    if (!input.Ask(kLabelPrompt, &answer, 0)) {
        return 0;
    }
    ListParams params;
    // An empty answer asks for the marked lines, not for a search that would match every line.
    params.searchMode = answer.empty() ? 1 : 0;
    params.text = answer;
    std::intptr_t data = 0;
    const ListFill fill = [&doc](ListBoxRef box, const ListParams& p) { FillLabelList(doc, box, p); };
    if (RunList(doc, kLabelTitle, fill, params, kLabelKind, data) < 0 || !HasLine(doc, static_cast<int>(data))) {
        return 0;
    }
    line = static_cast<int>(data);
    column = 0;
    return 1;
}

void FillSameDataList(CZOLTDoc& doc, ListBoxRef box, const ListParams& params) {
    const TableColumn column{params.column, params.width};
    const bool toDocument = (params.flags & kListToDocument) != 0 && params.listDoc != nullptr;
    int first = 0;
    int last = 0;
    BlockOrWholeText(doc, params.caretLine, 3, first, last);
    int firstRow = -1;
    int lastRow = -1;
    for (int line = first; line <= last; ++line) {
        const std::string_view text = TextOf(doc, line);
        const TableCell cell = ColumnCell(text, column);
        // Letter case counts in this comparison, unlike in FindNextRowInColumn.
        if (cell.width == 0 || StrippedValue(text, cell) != params.value) {
            continue;
        }
        if (!toDocument) {
            const int index = box.dialog->AddString(box.id, WithoutCodes(text));
            box.dialog->SetItemData(box.id, index, line);
            continue;
        }
        AppendListLine(*params.listDoc, CutBehindLastRule(text));
        lastRow = params.listDoc->Lines().GetUpperBound();
        if (firstRow < 0) {
            firstRow = lastRow;
        }
    }
    if (!toDocument || firstRow < 0) {
        return;
    }
    CZOLTDoc& list = *params.listDoc;
    list.InsertTableRow(lastRow + 1, 2, 1);
    list.InsertTableRow(firstRow, 2, 1);
    // The total row above the lower rule, summed over the rows as a line block.
    BlockState rows;
    rows.type = BLOCK_LINE;
    rows.startLine = firstRow + 1;
    rows.lineCount = lastRow - firstRow + 1;
    rows.endColumn = static_cast<int>(TextOf(list, lastRow + 1).size());
    list.SetBlock(rows);
    int line = lastRow + 2;
    int caret = ColumnToByte(TextOf(list, line), column.column, CodeDisplay::Hidden);
    // The caret stands on the lower rule, so the new row goes in above it, and the line block just
    // set is the range it sums.
    InsertSubtotalRow(list, line, caret);
    {
        BlockState changedBlock = list.Block();
        changedBlock.type = BLOCK_NONE;
        list.SetBlock(changedBlock);
    }
}

int ExtractSameData(CZOLTDoc& doc, int& line, int& column) {
    const TableColumn where = CaretColumn(doc, line, column);
    if (where.width == 0) {
        PostNotInColumn(doc);
        return 0;
    }
    ListParams params;
    params.column = where.column;
    params.width = where.width;
    params.value = StrippedValue(TextOf(doc, line), ColumnCell(TextOf(doc, line), where));
    params.caretLine = line;
    std::intptr_t data = 0;
    const ListFill fill = [&doc](ListBoxRef box, const ListParams& p) { FillSameDataList(doc, box, p); };
    if (RunList(doc, kSameDataTitle, fill, params, kSameDataKind, data) < 0 ||
        !HasLine(doc, static_cast<int>(data))) {
        return 0;
    }
    line = static_cast<int>(data);
    const TableCell cell = ColumnCell(TextOf(doc, line), where);
    column = cell.width != 0 ? cell.start : 0;
    return 1;
}

int InsertSubtotalRow(CZOLTDoc& doc, int& line, int& column) {
    if (line < 2 || !HasLine(doc, line) || column < 0 || column >= GetTrimmedLength(TextOf(doc, line))) {
        PostNotInColumn(doc);
        return 0;
    }
    // The caret's column: its cell, or on a rule line the cell above it.
    int inside = column;
    int length = 0;
    int cellColumn = 0;
    // A width below 2 is taken as standing on a rule line; the column then comes from the cell one
    // line up.
    const bool onRule = doc.GetCellAtColumn(line, inside, length) < 2;
    if (onRule) {
        const TableCell above = CellAtColumn(TextOf(doc, line - 1), ColumnOfPos(TextOf(doc, line), column));
        if (above.width < 2) {
            PostNotInColumn(doc);
            return 0;
        }
        cellColumn = above.startColumn;
    } else {
        cellColumn = GetTextColumns(TextOf(doc, line), inside);
    }
    int cells = 0;
    const int aboveKind = ClassifyRuleLine(TextOf(doc, line - 1), cells);
    // The line above has to belong to the table the row goes into; a bottom rule there means that
    // table has already ended.
    if (aboveKind < kTopRule || aboveKind == kBottomRule) {
        PostNotInColumn(doc);
        return 0;
    }

    // The new blank row between rule lines.
    if (onRule) {
        doc.InsertTableRow(line, 0, 0);
        doc.InsertTableRow(line, 1, 0);
        ++line;
    } else {
        doc.InsertTableRow(line, 1, 0);
        doc.InsertTableRow(line, 0, 0);
        if (aboveKind != kTopRule && aboveKind != kMiddleRule) {
            doc.InsertTableRow(line, 1, 0);
            ++line;
        }
    }
    const int row = line;
    const TableCell caretCell = CellAtColumn(TextOf(doc, row), cellColumn);
    if (!HasLine(doc, row + 1) || caretCell.width < 2 || caretCell.startColumn != cellColumn) {
        return 0;
    }

    // The cells left of the caret's column join its cell: the rules between them go, the left border stays.
    {
        // The positions are collected before the first erasure, because the view reads the row
        // that is then edited. With rules at columns 0, 10 and 20 and the caret's cell starting at
        // 22, those at 10 and 20 go and the joined cell starts at 2.
        std::vector<int> rules;
        const std::string_view text = TextOf(doc, row);
        for (int pos = FirstBoxCharFrom(text, 0); pos >= 0 && ColumnOfPos(text, pos) < cellColumn;
             pos = FirstBoxCharFrom(text, pos + 2)) {
            rules.push_back(pos);
        }
        // The new row is blanks and rules, so erasing a rule moves no byte.
        for (std::size_t k = 1; k < rules.size(); ++k) {
            int at = rules[k];
            ToggleShortVerticalRule(doc, row, at, kShortRuleErase);
        }
    }

    // The label, spread over its cell; a subtotal row carries the marker that keeps it out of later sums.
    const TableCell label = CellAtColumn(TextOf(doc, row), cellColumn);
    // A row right above the bottom rule is the total; one further up is a subtotal.
    const bool total = ClassifyRuleLine(TextOf(doc, row + 1), cells) == kBottomRule;
    const std::string_view name = total ? kTotalLabel : kSubtotalLabel;
    // A cell narrower than 4 columns has room for one two-byte character: the first of the total
    // label or the second of the subtotal label.
    doc.ReplaceBytesInPlace(row, label.start, label.width >= 4 ? name : name.substr(total ? 0 : 2, 2));
    if (!total) {
        doc.InsertBytes(row, static_cast<int>(TextOf(doc, row).size()), kSubtotalRowMarker);
    }
    {
        // The block is switched off only while the label is aligned; its type has to be back
        // before the range step, which tests it.
        const BlockState saved = doc.Block();
        {
            BlockState changedBlock = doc.Block();
            changedBlock.type = BLOCK_NONE;
            doc.SetBlock(changedBlock);
        }
        doc.AlignBlockData(row, label.start, 3);
        doc.SetBlock(saved);
    }
    line = row;
    column = label.start;

    // The range: a line block, else the rows above up to a line that is no table row or rule (the top rule,
    // text), a bottom rule or, for a subtotal, the last subtotal row.
    const bool given = doc.Block().type == BLOCK_LINE && doc.Block().lineCount > 0;
    if (!given) {
        // Line row - 1 is the rule above the new row, so the range starts at row - 2. For a
        // subtotal at row 11 with an earlier one at 6, first goes from 9 to 7 and the scan stops
        // at 6, which gives three lines; a total passes over subtotal rows.
        const int last = row - 2;
        int first = last + 1;
        for (int l = last; l >= 0; --l) {
            const std::string_view text = TextOf(doc, l);
            const int kind = ClassifyRuleLine(text, cells);
            if (kind < kRowThroughRule || kind == kBottomRule ||
                (!total && FindText(text, kSubtotalRowMarker, CaseSensitivity::Exact).has_value())) {
                break;
            }
            first = l;
        }
        if (first > last) {
            doc.PostStatusMessage(kNoRange);
            return 0;
        }
        doc.TakeBlockOwnership();
        BlockState block;
        block.type = BLOCK_LINE;
        block.startLine = first;
        block.lineCount = last - first + 1;
        block.startColumn = 0;
        block.endColumn = static_cast<int>(TextOf(doc, last).size());
        doc.SetBlock(block);
    }

    // Each cell right of the label gets its column's sum, from the rightmost leftwards, so that a column
    // widened for its sum moves none of the cells still to be summed.
    std::vector<int> sums;
    {
        const std::string_view text = TextOf(doc, row);
        for (int pos = FirstBoxCharFrom(text, 0); pos >= 0; pos = FirstBoxCharFrom(text, pos + 2)) {
            // Two columns past a rule lies the next cell; the test of its start drops the right
            // border, which has no cell behind it.
            const TableCell cell = CellAtColumn(text, ColumnOfPos(text, pos) + 2);
            if (cell.width >= 2 && cell.start == pos + 2 && cell.startColumn > label.startColumn) {
                sums.push_back(cell.start);
            }
        }
    }
    for (auto it = sums.rbegin(); it != sums.rend(); ++it) {
        SumColumn(doc, row, *it);
    }
    // A range found by the scan is not left as a line block, because the next call would take that
    // as a given range.
    if (!given) {
        BlockState block = doc.Block();
        block.type = BLOCK_CHAR;
        doc.SetBlock(block);
    }
    return 1;
}

void FillCategoryList(CZOLTDoc& doc, ListBoxRef box, const ListParams& params) {
    const TableColumn column{params.column, params.width};
    const bool toDocument = (params.flags & kListToDocument) != 0 && params.listDoc != nullptr;
    int first = 0;
    int last = 0;
    BlockOrWholeText(doc, params.caretLine, 3, first, last);
    // Each category's line: the item listed, or the line written into the list document.
    std::map<std::string, int> known;
    int firstWritten = -1;
    int lastWritten = -1;
    for (int line = first; line <= last; ++line) {
        const std::string_view text = TextOf(doc, line);
        const TableCell cell = ColumnCell(text, column);
        if (cell.width == 0) {
            continue;
        }
        const std::string category = StrippedValue(text, cell);
        const auto found = known.find(category);
        // The dialog gets the first row of each category and no sums; those are made only for the
        // list document.
        if (!toDocument) {
            if (found == known.end()) {
                known.emplace(category, line);
                const int index = box.dialog->AddString(box.id, WithoutCodes(text));
                box.dialog->SetItemData(box.id, index, line);
            }
            continue;
        }
        CZOLTDoc& list = *params.listDoc;
        const std::string row = CutBehindLastRule(WithoutCodes(text));
        if (found == known.end()) {
            AppendListLine(list, row + "1");
            lastWritten = list.Lines().GetUpperBound();
            known.emplace(category, lastWritten);
            if (firstWritten < 0) {
                firstWritten = lastWritten;
            }
            continue;
        }
        // The line number kept for a category stays valid because new lines are only appended
        // until the loop ends.
        std::string combined(TextOf(list, found->second));
        CombineTableLines(combined, row, column.column + 1, doc.Decimals());
        // The text is replaced whole, from offset 1 on, so the first stored byte stays.
        const std::string_view old = TextOf(list, found->second);
        list.ReplaceBytes(found->second, 1, static_cast<int>(old.size()), combined, static_cast<int>(combined.size()));
    }
    // The rules go in after the loop, the lower one first; put in earlier, they would shift the
    // line numbers kept in known.
    if (toDocument && firstWritten >= 0) {
        params.listDoc->InsertTableRow(lastWritten + 1, 2, 1);
        params.listDoc->InsertTableRow(firstWritten, 2, 1);
    }
}

int SumByCategory(CZOLTDoc& doc, int line, int column) {
    const TableColumn where = CaretColumn(doc, line, column);
    if (where.width == 0) {
        PostNotInColumn(doc);
        return 0;
    }
    int first = 0;
    int last = 0;
    // The range is worked out here only to name it in the title; the block is put back unchanged,
    // and the fill works the range out again from caretLine.
    const BlockState saved = doc.Block();
    const bool block = BlockOrWholeText(doc, line, 3, first, last);
    doc.SetBlock(saved);
    ListParams params;
    params.column = where.column;
    params.width = where.width;
    params.caretLine = line;
    std::intptr_t data = 0;
    const ListFill fill = [&doc](ListBoxRef box, const ListParams& p) { FillCategoryList(doc, box, p); };
    const std::string title = std::string(block ? kBlockRange : kWholeText) + std::string(kCategoryTitle);
    return RunList(doc, title, fill, params, kCategoryKind, data) >= 0 ? 1 : 0;
}
