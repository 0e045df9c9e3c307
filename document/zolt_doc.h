#pragma once
// The editor's document: its lines, its block, its undo journal, the pending status message and the code the
// print-control picker last built, with the byte-level text primitives through which every change to the
// text goes. Its state is private: the layers above read it through the const accessors named for each
// concept and change it through the commands, the primitives and the named operations.
//
// Every change a command makes runs between BeginUndoGroup and EndUndoGroup; each primitive writes one undo
// record of a fixed kind while recording is on, lets the block follow the edit and marks the changed lines in
// the line array, from which the views repaint. Line indexes are 0-based indexes into m_lines; positions are
// byte offsets into a line's text (the line-kind byte not counted) unless a function says otherwise.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "document/block_state.h"
#include "document/document_trailer.h"
#include "document/line_array.h"
#include "document/line_layout.h"
#include "document/line_measurer.h"
#include "document/page_object.h"
#include "document/page_object_view.h"
#include "document/page_record.h"
#include "document/page_text.h"
#include "document/page_view_listener.h"
#include "document/print_code_result.h"
#include "document/print_sheets.h"
#include "document/state_record_block.h"
#include "document/rect_item.h"
#include "document/undo_records.h"
#include "document/utf8_text_file.h"
#include "formatter/attr_node_list.h"
#include "formatter/line_document.h"
#include "formatter/picture_cache.h"
#include "formatter/line_setting_list.h"
#include "formatter/picture.h"
#include "formatter/print_state.h"
#include "platform/api/archive.h"
#include "platform/api/document_base.h"
#include "platform/api/geometry.h"
#include "textlib/block_store.h"
#include "textlib/display_width.h"
#include "textlib/mapped_block_buffer.h"
#include "textlib/string_transforms.h"

class CLineFormatter;
class CTextBox;
struct SearchRequest;
struct TableCell;

// KillLine modes: Kill-line, Del-- (table rule rows) and Del-empty.
inline constexpr int kKillLine = 0;
inline constexpr int kKillRuleRow = 1;
inline constexpr int kKillEmptyRow = 2;

// 1 for the first line of a wrapped paragraph: the line ends with a soft return, holds something other than
// blanks and fillers, and is line 0 or follows a line that ends with a hard return.
int IsParagraphHeadLine(const CLineArray& lines, int line);

// The update hint a document's views get when another document took the block away.
inline constexpr int kHintBlockLost = 5;
// The update hints by which the page views lay every line out again: with the second each view keeps its own
// change flags.
inline constexpr int kHintRelayoutPages = 6;
inline constexpr int kHintRelayoutPagesKeepFlags = 7;

// m_nDocFlags: the document is a result list, report or manuscript output in the temp folder.
inline constexpr std::uint16_t DOCFLAG_TEMPORARY = 8;

// Table cell editing: which way a column changes, whether narrowing asks before it drops text, and the
// question's state while one command runs.
enum class ColumnChange { Widen, Narrow };
enum class TextLossQuestion { Skip, Ask };
enum class NarrowAsk { DoNotAsk = 0, Ask = 1, Cancelled = 2 };
// Which rule rows of a new table are thin separators: every one, or only the one under the first row.
enum class TableSeparators { Every, HeaderOnly };

// Whether Next-Word keeps punctuation inside a number or a Chinese phrase in the word.
enum class WordJoin { Off, On };

// Whether a find matcher may give a match that starts at its start position.
enum class MatchAtStart { Excluded, Included };

// Where the block commands take their text from: the document's own block or the block buffer.
enum class BlockSource { Own, Buffer };

// What an import of clipboard text gave: the lines or table rows that went in, and whether a field too wide
// for a table column stopped a table import.
struct ClipboardImport {
    int rows = 0;
    bool fieldTooWide = false;
};

// The state after a group: where the caret stood and what the block was.
struct UndoState {
    std::int32_t caretLine = 0;
    std::int32_t caretColumn = 0;
    std::int32_t blockStartLine = 0;
    std::int32_t blockLineCount = 1;
    std::int16_t blockStartColumn = 0;
    std::int16_t blockEndColumn = 1;
    std::int16_t blockType = 0;
};

// The message that a document file could not be read or written: the path (file-system bytes) and the
// system's reason.
void ReportFileFailure(const std::string& path, const std::string& reason);

// What the undo journal passes to the page-object side for the object and OLE-item record kinds (13-18).
enum class ObjectRecordAction { Undo, Redo, Skip };

// A table cell's inside on a line, as CZOLTDoc::LocateCellInside finds it; width 0 means no cell.
struct CellInside {
    int start = 0;
    int bytes = 0;
    int width = 0;
    int column = 0;
};

class CZOLTDoc : public CDocumentBase, public LineDocument {
    // The tests' way to states no operation makes (tests/document/document_test_access.h).
    friend struct DocumentTestAccess;

public:
    CZOLTDoc();
    ~CZOLTDoc() override;

    // ---- Document
    // ------------------------------------------------------------------------------------------- TRUE also
    // marks the document as changed since the last crash backup.
    void SetModifiedFlag(bool modified = true) override;
    // For changes that have no undo record: undoing every group no longer gives the saved text.
    void SetModifiedNoUndo();
    // Whatever the caller asks, the recent-file list is skipped for documents with m_bAddToRecent cleared.
    void SetPathName(const std::string& path, bool addToRecent = true) override;
    // A successful save also makes the present text the save point.
    bool OnSaveDocument(const std::string& path) override;
    // The text now equals the file's: called after the document was loaded or saved.
    void MarkSavePoint();
    // In a child document remembers whether it was modified and clears the flag, so that it never asks. A
    // parent first takes the edits of the children that edit its text boxes, so its question covers them.
    bool SaveModified() override;

    // The first status message of a command wins; every call beeps (without waiting).
    void PostStatusMessage(std::string_view text);

    // ---- Lifecycle (zolt_doc_lifecycle.cpp)
    // --------------------------------------------------------------- The close command: the document is
    // flagged and the main frame closes it later, so that it is never destroyed inside the command.
    void OnFileClose();
    // When another document opened or was made beside the untouched start-up document, that document is
    // flagged for closing; nothing while an auxiliary document opens.
    void CloseInitialDocument();
    // Writes an edited text box back, closes the child documents that edit this document's text boxes, then
    // closes the document through the application (which destroys it).
    virtual void OnCloseDocument();
    // In a child document that was modified: the text box takes this document's lines.
    void SyncTextBoxLines();
    // Closes every other document that edits the text box (before the box is deleted).
    void CloseObjectEditors(CTextBox* box);
    // Opens the fixed name in the private temp folder (inTemp 1) or the program folder as a document that
    // takes this document's page settings. A missing file is created exclusively with CR LF; the name is
    // never followed through a link. Null when the file cannot be made or opened.
    CZOLTDoc* OpenAuxDocument(std::string_view name, int inTemp);
    // Copies the other document's page settings without its folding, then its background picture.
    void CopyPageSettings(const CZOLTDoc& other);
    // Marks every line changed and lays the page views out again (keepFlags: each view keeps its flags).
    void RelayoutPageViews(int keepFlags);
    // The print-control command: runs the picker for the caret and inserts what it chose; a page-level
    // command goes on a new empty line of the caret's page outside the table around the caret; a block
    // command goes at the start of the block, where the picker moved the caret. The caret follows the
    // insertion.
    void InsertPrintControl(int& line, int& column);
    // Runs the picker and returns the bytes to insert (empty: nothing); the picker may move the caret.
    std::string RunPrintCodePicker(int& line, int& column);

    // ---- Text primitives
    // ------------------------------------------------------------------------------------ Replaces the line
    // by the built line (kind byte, then text): trailing blanks cut, the text cut at 2010 bytes (a straddling
    // double-byte character goes whole) with the cut-off tail recorded as a deleted line below and a warning
    // unless the document is temporary.
    void StoreLine(int line, std::string built);
    // The warning that an edit cut text off a line at the 2010-byte limit; not shown in temporary documents.
    void WarnLineCut() const;
    // Inserts n bytes (n < 0: all of bytes) at pos, appending empty lines up to the line and padding with
    // blanks up to pos first.
    void InsertBytes(int line, int pos, std::string_view bytes, int n = -1);
    // Inserts one empty line at index, or appends empty lines until the index exists.
    void InsertEmptyLines(int index);
    // Inserts n blanks (n > 0) or -n soft spaces (n < 0) at pos.
    void InsertFill(int line, int pos, int n);
    void DeleteBytes(int line, int pos, int n);
    // pos1 counts from 1 (negative: fill with soft spaces); newCount < 0 fills with |newCount| blanks.
    // Returns -1 for a negative line index, else 0.
    int ReplaceBytes(int line, int pos1, int oldCount, std::string_view bytes, int newCount);
    // Writes the bytes over as many bytes of the line from pos on (all within the line's text), recorded for
    // undo; the line keeps its length and its storage, a block other than a temporary one its place. The
    // caller keeps a blank off the line's end (stored lines end without one).
    void ReplaceBytesInPlace(int line, int pos, std::string_view bytes);
    // Moves the run [pos, pos + len) by shift bytes in place (positive right); 1 done, 0 refused.
    int ShiftBytes(int line, int pos, int len, int shift);
    void MoveText(int srcLine, int srcPos, int n, int dstLine, int dstPos);
    int DisplayToByteColumn(int line, int column, bool codesShown) const;
    int GetArmsAt(int line, int column, int direction) const;

    // Line operations that the undo journal replays.
    // Kind 0x0D or 0x0A sets that kind; anything else toggles.
    void SetLineEndKind(int line, int kind);
    // 1 done, 0 for a missing line. The only line is emptied instead of removed.
    int DeleteLine(int line, bool keepText);
    // Moves line a to before line b.
    int MoveLine(int a, int b);
    // Inserts a copy of line a before line b.
    int CopyLine(int a, int b);
    // Reorders lines first .. first + order.size() - 1 in one pass: the line at first + i becomes the line
    // that stood at first + order[i] (order holds each of 0 .. size - 1 once). No line is copied; the journal
    // records the cycles of the order. 1 done, 0 refused (a missing line or an order that is no permutation).
    int ReorderLines(int first, std::span<const int> order);

    // ---- Table cell editing
    // -----------------------------------------------------------------------------------------
    // Each runs inside the caller's undo group and edits only through the text primitives. Rules stand on
    // even display columns (0-based); caret positions are byte offsets.
    //
    // Reads (length >= 1: at most length - 1 bytes into buffer, never cutting a character) or writes
    // (length <= 0: buffer, padded on the right, or on the left when n < 0, or asterisks across the cell
    // when it is wider) the inside of the cell that starts after the |n|-th rule character with a down arm
    // of the model line, found on the target line. 1 done; 0 when a line is missing, the model line is
    // shorter than 6 bytes or has fewer cells, or the target has no cell starting at that column.
    int ExchangeCellText(std::string& buffer, int length, int n, int modelLine, int targetLine);
    // The inside of that cell: its byte offset and byte count in the target line's text, its width and the
    // display column it begins at; width 0 when ExchangeCellText would find none.
    CellInside LocateCellInside(int n, int modelLine, int targetLine);
    // Writes the text into the cell as ExchangeCellText writes it (padded on the right when leftAligned,
    // else on the left; asterisks when wider), the cell as LocateCellInside found it on the line unchanged
    // since. 1 done, 0 for no cell.
    int WriteCellInside(const CellInside& inside, int targetLine, std::string_view text, bool leftAligned);
    // Display column just after the last box-drawing character with an arm in the direction (0 when none),
    // with the column of the first written to first (-1 when none or the line is missing).
    int GetRuleExtent(int line, int direction, int& first) const;
    // Inserts an empty row at line that continues the rules of the lines above and below: weight 0 none,
    // 1 thin, 2 thick for its horizontal rule; mode > 0 thick arms where only one neighbour has rules, < 0
    // the down arms copy the up arms of the line above, 0 plain. With no table around, an empty line of the
    // kind of the line above.
    void InsertTableRow(int line, int weight, int mode);
    // Widens or narrows the column at the caret across the table (the caret line, then down, then up, rule
    // lines included), or across the block's lines when no rule follows the caret on a line of the block.
    // Narrowing drops blanks first; text only after asking once (with Ask), and Cancel leaves every line as
    // it was. line is given back as the caret line, or the last line that lost text.
    void ChangeColumnWidth(int& line, int caret, ColumnChange change, TextLossQuestion ask);
    // The 1-based position of the bytes to remove in front of the rule at 1-based rulePos: two bytes there,
    // or, with secondByte set, one byte there and one at secondByte (the higher goes first). 0 when nothing
    // may go, or when the question was cancelled (askState then Cancelled). Dropping text asks while
    // askState is Ask (OK turns it to DoNotAsk) and posts the text-loss message once per command.
    int FindNarrowPoint(std::string_view text, int rulePos, int& secondByte, NarrowAsk& askState);
    // Runs the table-creation dialog through the table-shape provider and builds the table below line. 1
    // made; 0 cancelled or nothing pasted.
    int MakeTable(int line);
    // Make-table from the clipboard's text: its rows between thick rules, a thin rule under the first. 0 with
    // a status message and nothing changed when the text gives no row.
    int MakeTableFromClipboard(int line);
    // A new table at line: the top rule (indent blanks first), textLines text rows per row, thin separators
    // and the thick bottom rule; widths in full-width characters. Turns rule protection on.
    void BuildTableRows(int line, int indent, int rows, int textLines, std::span<const int> widths,
                        TableSeparators separators);
    // Deal-|: mode 0-3 inserts a thin rule, thickens or thins it, deletes it, or inserts the thick double
    // rule that splits the table, across the rows at the caret's column. line and caret are given back.
    void EditVerticalRule(int& line, int& caret, int mode);
    // Deal--: inserts a thin rule row above a line without a horizontal rule at the caret; on a rule, modes 0
    // and 1 swap thin and thick along the rule segment, mode 2 splits the table there.
    void EditHorizontalRule(int line, int caret, int mode);
    // Aligns cell data (or plain lines within the typesetting bounds): 0 right, 1 centre, 2 left, 3 spread
    // and centre, 4 pack left; per cell, per cell of a rectangle block, or per line of a block.
    void AlignBlockData(int line, int caret, int mode);
    // Cursor-key rule drawing: direction 0 right, 1 up, 2 left, 3 down draws with m_nRuleStyle; 4-7 erase.
    void DrawRuleSegment(int line, int caret, int direction);
    // ---- Line and character commands (line_commands.cpp, line_joins.cpp, char_conversion.cpp)
    // Each runs inside the caller's undo group and edits only through the text primitives. With rule
    // protection on they keep table rules in their columns; with typesetting on they keep paragraphs flowing.

    // The kind nibble (LINE_SOFT, LINE_HARD), or 15 for a missing line or one beginning with "^@". length
    // receives the text length, negated for a table line (a vertical rule anywhere) or a separator line
    // (more than 6 repetitions of one character and nothing else).
    int GetLineKind(int line, int& length) const;
    // Moves the text from pos on to a new line below, indented by indentMode (0 none, 1 to the left bound,
    // 2 to the left bound and four columns more) with soft spaces before the indent's real blanks; the new
    // line takes the line's kind and the line takes kind. Splitting the end of the last line adds no line.
    // 1 done, 0 for a missing line.
    int SplitLine(int line, int pos, int indentMode, int kind);
    // Enter: splits, or moves down through a table; returns the number of the cell the caret lands in.
    int BreakLine(int& line, int& caret);
    // Moves the cell's text from the 1-based byte position on into the same cell of the next row, the cells
    // below moving down into the first empty one (a new table row when there is none). 1 done, 0 when the
    // position is in no cell at least 2 columns wide.
    int PushCellTextDown(int line, int pos1);
    // Empties the cell at the 0-based display column and moves the text of the same cell of each following
    // row up by one row; the last of them is left blank.
    void PullCellTextUp(int line, int column);
    // Adds a character being deleted by Del or Backspace to the deleted-characters buffer (m_deletedChars):
    // a Del run appends, a Backspace run puts it in front; the oldest characters leave, whole, when the text
    // would pass 124 bytes.
    void RecordDeletedChar(std::string_view character);
    // The text of the deleted-characters buffer.
    std::string GetDeletedChars() const;
    // Del at the caret: deletes the character, or joins the next line at the line's end.
    void DeleteAtCaret(int line, int& caret);
    // Backspace.
    void DeleteBackward(int& line, int& caret, bool codesShown);
    // Kill-line, Del-- and Del-empty; 1 when a line was deleted.
    int KillLine(int& line, int mode);
    // Un-Code, To-Code, Lower, Upper, To-Two, To-One, Val-Up, Val-Down (modes 0-7); 0 nothing done, 1 caret
    // moved only, 2 converted, 9 converted to code form (the window then shows the codes).
    int ConvertChars(int& line, int& caret, int mode);

    // ---- Caret stops and copy commands (caret_stops.cpp)
    // Jamp-Lt and Jamp-Rt: the previous or next cell start or tab stop; the cell number, or 0.
    int PrevColumnStop(int line, int& caret, bool codesShown);
    int NextColumnStop(int line, int& caret, bool codesShown);
    // Line-Bgn and Line-End: the line's, or in a table cell the cell's, text start or end; the cell number, or
    // 0.
    int GetLineStartColumn(int line, int& caret);
    int GetLineEndColumn(int line, int& caret);
    // Del-Rt, Del-Lt and Erase-Lt (modes 0-2).
    void DeleteLineStart(int line, int& caret, int mode);
    // Copy-char and Copy-half-line (modes 0 and 1) from the line above.
    void CopyFromLineAbove(int& line, int& caret, int mode, bool codesShown);
    // The caret is about to leave the table cell at (line, caret): the table tools format the number typed
    // into it again. Nothing while the table tools are not installed.
    void AutoCalcEditedCell(int line, int caret);

    // ---- Document statistics (document_statistics.cpp)
    // File-Info: counts the figures in one pass and shows them in the record form.
    void ShowStatistics();
    // The figures in the order of the record's fields: lines, text size, Chinese characters, GB2312 hanzi,
    // of them user-defined, GBK extension, single bytes, box-drawing characters, codes, blanks and soft
    // spaces, soft spaces, soft returns, the longest line's length and its 1-based number.
    std::array<std::int64_t, 14> CountStatistics() const;

    // ---- Typing (typing.cpp)
    // Types the text at the caret (one character when typed); the line and caret follow. 0 done, 1 refused
    // with a beep and nothing typed.
    int TypeText(std::string_view text, int& line, int& caret);

    // ---- Paragraph reflow (paragraph_reflow.cpp)
    // The indent of the line or of its table cell at column (in: the 1-based column selecting the cell; out:
    // the cell's first byte, 0 outside a table), with the text's byte length, the cell's display column and
    // the width written back: the 1-based column of the first visible character, 0 for an empty line or cell
    // and for a separator line, -24 for a cell narrower than 3 columns or longer than 200 bytes, -12 for a
    // missing line.
    int GetTextIndent(int line, int& column, int& length, int& cellColumn, int& width) const;
    // Re-flows the paragraph that starts at (or contains) the line between the bounds; line receives the line
    // after it. indentA and indentB are -1 for one paragraph, or ReformAll's two 0-based indents. 0 done or
    // nothing to do, -1 when typesetting is off, the line is missing, a table cell is met without rule
    // protection, or a block gives no lines.
    int FormatParagraph(int& line, int& caret, int indentA, int indentB);
    void ReformParagraph(int& line, int& caret);
    void ReformAll(int& line, int& caret);
    // Re-flows the paragraph of the line in mode 1 after letter was typed or deleted (0: none) and puts the
    // caret after the same non-blank character again.
    void AutoReform(int& line, int& caret, int letter);
    // Breaks an over-long line while typing; the caret ends at the end of the last piece.
    void WrapLine(int& line, int& caret);

    // ---- Block deletion (block_deletion.cpp)
    // Deletes a character or temporary block; with follow the caret passed in follows the text, else it goes
    // to the block's start. 1, or 0 for other kinds. Afterwards there is no block.
    int DeleteCharBlock(int& line, int& caret, int follow);
    // Mode 0 deletes the rectangle, 1 blanks it, 2 blanks all but the box-drawing characters, 3 blanks only
    // those; code characters go in modes 1-3.
    void DeleteRectBlock(int mode);
    void DeleteLineBlock();
    // Removes the block, then runs Del-- on each of its lines from the last up.
    void DeleteBlockLines();
    // Gives each box-drawing character of the line the arm of its neighbour below (below) or above; 1 when a
    // character changed.
    int RepairJunctions(int line, int below);
    // From column 0 of the line, steps over n characters that are not blanks, on across line ends.
    void SkipVisibleChars(int& line, int& column, int n);

    // ---- Block buffer and clipboard
    // -----------------------------------------------------------------------------------------
    // Empties the process-wide block buffer.
    void ClearBlockBuffer();
    // Text from another program's clipboard data (GBK, CR LF). target < 0: into the block buffer as a
    // character block, 200 bytes a line at most (a longer line goes on softly), TABs expanded, cleaned,
    // codes removed. target >= 0: TAB- or rule-separated fields as table rows inserted from that line; a
    // field wider than 254 stops it before anything goes in.
    ClipboardImport ImportClipboardText(std::string_view text, int target);
    // Copies the block into the buffer by its kind: lines as they are; rectangle rows padded to the
    // rectangle's width; character runs (first line from the block's start, last up to its end); or the cell
    // text of a character block inside one table column. 1 when the buffer then holds text.
    int CopyBlockToBuffer();
    // The kind of the source (the buffer's kind, or the own block's kind, 0 without lines) and its last line
    // index (-1 when empty).
    int GetSourceBlockType(BlockSource source) const;
    int GetSourceBlockLastIndex(BlockSource source) const;
    // The source's line at index (kind byte, then at most 2010 text bytes) as the block commands insert it:
    // character sources without fillers, their last line ending softly; line blocks and the middle lines of
    // character sources without trailing blanks. A hard empty line outside the source.
    static std::string GetBlockLine(const CZOLTDoc& source, int index, BlockSource from);
    // The plain-text rendering of the buffer for other programs (GBK, CR LF): rectangles as TAB-separated
    // rows without the rule lines; other kinds as their visible text, soft ends joined (with one blank
    // between two ASCII words).
    std::string GetBlockBufferText() const;
    // Puts the marker of the kind (and, for a text block, the buffer's text) on the clipboard. 1 done, 0
    // when the clipboard could not be taken (it keeps its former contents).
    int PutOnClipboard(int kind);
    // Whether a paste of the requested kinds (kPaste... bits) can be served; 0 without a clipboard.
    int CanPaste(int request) const;
    // kMarkTextBlock or kMarkPageObject when the own marker stands for a filled buffer or an object; 1 when
    // other programs' text was imported for target (see ImportClipboardText); -1 when nothing is usable.
    int ReadClipboard(int target);
    // Copy-To-Clip and Cut-To-Clip: the block into the buffer and onto the clipboard; 0 without a block.
    int CopyBlockToClipboard();
    // Ins-Clip and Over-With-Clip: leaves other programs' text in the buffer as a character block. 1.
    int PasteFromClipboard();
    // Resu-line: the last line Kill-line took goes back in at line, its text recorded too so that redo gives
    // it back. 0 when no line was killed.
    int RestoreKilledLine(int line);
    // The column on line + count - 1 at the display column of column on line (column itself for count 1).
    int ColumnBelow(int line, int column, int count) const;
    // Width of the table cell around the byte position (0 when the line is missing, the position is at or
    // past its end, or in no cell); pos becomes the offset of the cell's inside and length its byte length.
    int GetCellAtColumn(int line, int& pos, int& length) const;
    // 1 when a character source (outside one table column) holds a rule character with a vertical arm.
    int BlockHasVerticalRules(BlockSource from) const;
    // The characters other than blanks in the own character block; -1 for other kinds.
    int CountBlockChars() const;
    // Moves forward over n characters other than blanks: with mode 2 inside the table column of the start
    // (on later lines from the cell's start, stopping at a line without that cell), else through the lines.
    void AdvanceOverChars(int mode, int n, int& line, int& column) const;
    // Inserts the source (the own block, or theBlockOwner's when this document has none; or the buffer) at
    // the caret by its kind: lines after the caret line, a rectangle column-aligned from the caret down, or
    // characters at the caret, flowing into a table cell there. 0 for an empty source, 1 inserted, 2 into a
    // cell; with moveCaret the caret ends after the inserted text.
    int InsertBlock(int& line, int& column, BlockSource from, bool moveCaret);
    // Writes a rectangle source (or one line of characters, kept on the rule grid) over the text from the
    // caret down; lastColumn receives the position of the last byte written on the last row. 1 or 0.
    int OverlayBlock(int line, int column, BlockSource from, int& lastColumn);
    // Copy-blk and the kinds' variants: the block copied at the caret, through the buffer where it overlaps
    // the target; the copy usually becomes the block. 1 or 0.
    int CopyBlock(int& line, int& column);
    // Move-blk and the kinds' variants; the refusals post their message and return 0.
    int MoveBlock(int& line, int& column);
    // Overlay: a rectangle (or the owner's block) written over the text at the caret.
    int OverlayCopyBlock(int line, int column);
    // MOver-B-blk: the rectangle written over the text at the caret, its source blanked.
    int OverlayMoveBlock(int line, int column);

    // ---- Selection helpers
    // -----------------------------------------------------------------------------------------
    // Moves to the start of the next word: 1 when a word was passed or a rule character follows, 0
    // otherwise, -1 for a missing line. A word ending at a soft line end goes on in the next line.
    int NextWordStart(int& line, int& column, CodeDisplay codes, WordJoin join) const;
    // Moves to the start of the word before the position (line 0, column 0 when there is none).
    void PrevWordStart(int& line, int& column, CodeDisplay codes) const;
    // Blk-Word on a bracket: from the opening bracket to the end of its partner becomes a block of the kind
    // (the document takes the block). 0 when the position holds no bracket with a partner.
    int SelectBracketed(int line, int column, int kind);
    // From the opening bracket at the position, the position of its partner; 1 when found.
    int FindClosingBracket(int& line, int& column, std::string_view opening, std::string_view closing) const;
    // From the closing bracket at the position, back to the position of its partner; 1 when found.
    int FindOpeningBracket(int& line, int& column, std::string_view opening, std::string_view closing) const;
    // Blk-Word on a rule character of a table line: its row, a column, the rectangle right of and below a
    // cross junction, a row as a one-line rectangle, or the whole table becomes the block. 1 when one was set.
    int SelectTableUnit(int line, int column);
    // The line's role in drawing its table: 0 none, 1 a middle rule, 2 a row (with the offsets of its first
    // and last rule characters reaching down when below is set, else up), 3 the top rule seen from below or
    // the bottom rule seen from above.
    int GetTableRowSpan(int line, bool below, int& first, int& last) const override;
    // Read-Text: walks the caret through the text from the position to the end of the document, one visible
    // character a step at a pace the mouse sets (down faster, up slower), until a key or a mouse button
    // waits (that input stays queued); key releases met on the way are removed. The position reached is
    // given back.
    void ReadText(int& line, int& column);

    // ---- Find matchers (find_matchers.cpp)
    // Each finds the next occurrence at or after (line, column) (after it with MatchAtStart::Excluded: the
    // character there is stepped over first; a column at or past a line's end goes on at the next line),
    // gives its start through line and column and its exclusive end column, and answers 1; 0 when there is
    // none. Only FindString gives an end line of its own; the others end on their start line. The walk stops
    // after lastLine (below 0: the last line of the document).
    //
    // The pattern (already without codes, rules and control bytes) as the lines read with their codes
    // removed and fillers as blanks, over soft line ends (the next line's leading blanks and codes skipped, a
    // blank between two ASCII letters or digits).
    int FindString(int& line, int& column, int& endLine, int& endColumn, std::string_view pattern,
                   CaseSensitivity sensitivity, MatchAtStart at, int lastLine = -1) const;
    // The pattern (without codes and blanks, full-width ASCII as ASCII) as each line reads without blanks,
    // codes and control bytes, with full-width ASCII and half-width pairs as ASCII; within one line.
    int FindStringComplement(int& line, int& column, int& endColumn, std::string_view pattern,
                             CaseSensitivity sensitivity, MatchAtStart at, int lastLine = -1) const;
    // The code character (first byte in the low half); its end is column + 2.
    int FindCodeChar(int& line, int& column, std::uint16_t code, MatchAtStart at, int lastLine = -1) const;
    // A code character in one of the kind's ranges or a caret command with one of its prefixes (any case).
    int FindCodeKind(int& line, int& column, int& endColumn, int kind, MatchAtStart at, int lastLine = -1) const;
    // Special items 1-12 (kSpecialItemNames): items 1-5 match whole lines (column 0 to length + 1), 6-12
    // characters.
    int FindSpecialItem(int& line, int& column, int& endColumn, int item, MatchAtStart at, int lastLine = -1) const;

    // ---- Find and replace (find_replace.cpp, replace_match.cpp)
    // Each replacing command is one undo group. Window calls go through the document hooks.
    //
    // Runs the find dialog on the caret position with OnSearchRequest as its callback; the dialog's position
    // comes back through line and column. The found flag of theSearchState().
    int FindReplace(int* line, int* column);
    // The last search again from the position, excluding it: 1 with the match shown and its start given
    // back, 0 (reported) when nothing is found or there is nothing to repeat.
    int RepeatSearch(int* line, int* column);
    // The find dialog's operations; the answer 0 closes the dialog.
    int OnSearchRequest(SearchRequest& request);
    void FillSearchDialog(SearchRequest& request);
    void SaveSearchHistory(SearchRequest& request);
    // Takes the dialog's texts and options into the search state; 1 when the pattern or the replacement
    // changed, else answer.
    int ApplySearchRequest(SearchRequest& request, int answer);
    int FindFromDialog(SearchRequest& request, MatchAtStart at, int display);
    // A control-command kind (selector 0) or special-item (1) search from the dialog; always 0.
    int FindTarget(SearchRequest& request, int selector);
    void ReportNotFound();
    // The match becomes this document's temporary block.
    void ShowMatchBlock(int startLine, int startColumn, int endLine, int endColumn);
    // Replaces the current match (inside the caller's undo group): 0 with the line and the inserted text's
    // columns, -1 refused (a kind or item search, no current match, or a match beyond the last line).
    int ReplaceMatch(int& line, int& startColumn, int& endColumn);
    // Quick replace all, forward, in plain mode: up to limit matches of the line from the column on, as the
    // string search finds them one behind the other, replaced in one change of the line while each is a
    // replacement of the same length written over characters without codes or rules. Gives the number
    // replaced and the end column of the last; lineDone tells that no match of the line is left behind it
    // (with 0 replaced: that the line holds none from the column on).
    int ReplaceMatchesOnLine(int line, int column, int limit, int& endColumn, bool& lineDone);
    int ReplaceOnce(SearchRequest& request);
    int ReplaceAll(SearchRequest& request, int display);
    // The first visible text window shows the match (see MatchInTextViewHook): its row height, 0 when none.
    int GotoMatchInTextView(int line, int column, int& rowTop);
    void RevealCodeAt(int line, int column);

    // ---- Block
    // ----------------------------------------------------------------------------------------------
    int GetBlockColumns(int& right) const;
    int GetRectBlockColumns(int k, int& left, int& right) const;
    int GetCharBlockExtent(int k, int& start, int& end, int& cellColumn) const;
    int IsBlockInCellColumn(int& cellColumn) const;
    int GetTempBlockExtent(int& line, int& column) const;
    int NextCharColumn(int line, int pos) const;
    int PrevCharColumn(int line, int pos) const;
    int SkipControlCodes(int line, int pos) const;
    int CycleBlockType();
    int SetBlockType(int kind);
    void TakeBlockOwnership();
    // Called by the text primitives before they delete count bytes at pos, or insert count bytes of the
    // display width.
    void AdjustBlockForDelete(int line, int pos, int count);
    void AdjustBlockForInsert(int line, int pos, int count, int width);
    // The key help of the table-rule drawing mode for the status bar (GBK); empty while the mode is off.
    std::string GetRuleDrawingHint() const;

    // ---- Undo journal
    // ---------------------------------------------------------------------------------------
    void BeginUndoGroup(int caretLine, int caretColumn);
    void EndUndoGroup(int caretLine, int caretColumn);
    void Undo(int& caretLine, int& caretColumn);
    void Redo(int& caretLine, int& caretColumn);
    // Room for a record of the kind with the unpacked payload size; false when recording is (now) off. On
    // success the record head is written and m_nUndoWrite stands at its payload.
    bool ReserveUndoRecord(unsigned kind, std::uint32_t size);
    void RecordDeleteBytes(int line, int pos, std::string_view bytes);
    // Written before the records of an edit of a line whose text ends in blanks or soft spaces: storing the
    // line cuts them, and so does every replay of the edit's records, so only this record brings them back.
    void RecordLineTail(int line);
    void RecordInsertBytes(int line, int pos, std::string_view bytes);
    void RecordReplaceBytes(int line, int pos, std::string_view oldBytes, std::string_view newBytes);
    void RecordShiftBytes(int line, int pos, int len, int shift, std::string_view saved);
    // Writes one of the object and OLE-item records (13-18) with its fixed payload.
    void RecordObjectChange(unsigned kind, std::span<const std::uint8_t> payload);
    // Drops the oldest groups, at least 32 KB; 1 when it dropped any.
    int CompactUndo();
    // An empty hook run after every change the journal knows of.
    virtual void OnTextEdited() {}

    // The journal area and its state, for readers and tests.
    std::span<const std::uint8_t> GetUndoArea() const { return m_undoArea; }
    int GetUndoableGroupCount() const { return m_nUndoableGroups; }
    bool CanRedo() const { return m_nUndoEnd != m_nUndoWrite; }

    // ---- Page objects and object undo (page_objects.cpp, object_registry.cpp, object_undo.cpp)
    // An object or OLE item as the registry names it; monostate for none.
    using ObjectRef = std::variant<std::monostate, CBaseCom*, CRectItem*>;
    struct ObjectIdRow {
        std::uint16_t id = 0;
        // How many undo records hold the id.
        std::uint16_t references = 0;
        // None while the object is not in the document.
        ObjectRef object;
    };
    // A page and a rectangle on it, as a move record keeps them.
    struct ObjectPlace {
        int page = 0;
        Rect rect;
    };
    // The id a new row takes: 1 for none; else the smallest id less 1 when above 1, else the largest plus 1,
    // and when that would pass 0xFFFF the smallest id not in use.
    static std::uint16_t NewObjectId(std::span<const ObjectIdRow> rows);
    // The first page window among the views; with visibleOnly 1 only one shown with a client area.
    PageObjectView* GetFirstPageView(int visibleOnly) const;
    // Lays the box's lines out into its own layout (see LayOutBoxLines).
    void LayoutTextBox(CTextBox& box);
    // Appends the object (drawn last, above the others).
    CBaseCom& AddObject(std::unique_ptr<CBaseCom> object);
    // Appends the OLE item (drawn last); removes and deletes one (nothing when it is not there).
    CRectItem& AddItem(std::unique_ptr<CRectItem> item);
    void DeleteItem(const CRectItem* item);
    // The page object armed for placing with the mouse: arming replaces the armed one, taking disarms.
    void ArmNewComponent(std::unique_ptr<CBaseCom> component) { m_pNewComponent = std::move(component); }
    std::unique_ptr<CBaseCom> TakeNewComponent() { return std::move(m_pNewComponent); }
    // Takes the object out of m_objects; null when it is not there.
    std::unique_ptr<CBaseCom> RemoveObject(const CBaseCom* object);
    // Closes the documents that edit a text box's lines, then removes and deletes the object.
    void DeleteObject(const CBaseCom* object);
    // The row's id with one more reference; a new row (reference count 1) when the object has none. A new
    // id is never 0 and never one in use.
    std::uint16_t GetObjectId(ObjectRef object);
    // One reference less; the row goes with its last one. Nothing for an id without a row.
    void ReleaseObjectId(std::uint16_t id);
    int FindObjectRow(ObjectRef object) const;
    // -1 for id 0 and for ids without a row.
    int FindIdRow(std::uint16_t id) const;
    ObjectRef GetObjectById(std::uint16_t id) const;
    // The row's object becomes none; the row and its references stay.
    void DetachObjectId(std::uint16_t id);
    // A store entry holding a copy of the object or item of the id (WORD id, then its store form); 0 when
    // the id has no object or the copy cannot be made. A copy larger than the store is kept beside it.
    std::uint32_t StoreObject(std::uint16_t id);
    std::uint32_t StoreItem(std::uint16_t id);
    // Rebuilds the object or item of a store entry, puts it back into the document, selects it in the first
    // visible page window and scrolls it into view; the entry's id, 0 when the entry is gone or unreadable.
    std::uint16_t RestoreObject(std::uint32_t storeId);
    std::uint16_t RestoreItem(std::uint32_t storeId);
    // Removes a store entry (in the store or beside it); nothing for 0 or an absent one.
    void RemoveStoredCopy(std::uint32_t storeId);
    // The bytes of a store entry; empty when it is gone.
    std::vector<std::uint8_t> GetStoredCopy(std::uint32_t storeId);
    // Whether a store entry exists.
    bool HasStoredCopy(std::uint32_t storeId) const;
    // The recorders the page window calls inside its own undo group; nothing while the journal is not
    // recording. Deletion: before the object is deleted. Insertion: after it was added. Move: before the
    // object takes the new page and rectangle.
    void RecordObjectDeleted(CBaseCom& object);
    void RecordObjectInserted(CBaseCom& object);
    void RecordObjectMoved(CBaseCom& object, int page, const Rect& rect);
    void RecordItemDeleted(CRectItem& item);
    void RecordItemInserted(CRectItem& item);
    void RecordItemMoved(CRectItem& item, int page, const Rect& rect);
    const std::vector<ObjectIdRow>& GetObjectIdRows() const { return m_objectIds; }

    // ---- Document files (zolt_doc_files.cpp)
    // --------------------------------------------------------------- The file body: the text part, then the
    // trailer. Loading replaces the lines and the trailer's records.
    void Serialize(Archive& archive);
    // Storing writes the text part and returns 1; loading reads it and returns the offset of the byte after
    // it.
    std::uint64_t SerializeText(Archive& archive);
    // Writes the trailer for the save format, or reads one (showing the damage message when it is damaged).
    void SerializeTrailer(Archive& archive);
    // The first page window, then the first text window of the document store their places into the record
    // (stored_view_states.cpp).
    void StoreViewStates(EditorSettings& settings) const;
    bool NeedsTextHeader() const;
    int MakeDefaultFileName(std::string& out) const;
    // Saves to path, or to the path chosen in the Save As dialog when path is null or empty. With replace the
    // document takes the new path; without it a copy is written. True when saved.
    bool DoSave(const std::string* path, bool replace);
    bool OnOpenDocument(const std::string& path);
    // A new document: the default content file's document when one is named (it serves one document), else
    // one empty line.
    bool OnNewDocument(bool startupDocument = false);
    // Writes the document file over path through a temporary file; shows failures. The save hook.
    bool WriteToFile(const std::string& path);

    // ---- Line layout and pagination (zolt_doc_layout.cpp)
    // -------------------------------------------------------------
    // Lays lines out behind the last laid-out one, page by page. A target at or below the laid-out lines
    // returns at once; otherwise a foreground call lays out at least up to the page holding the target and
    // stops at the first page end behind it, onePage lays out to the next page end, and a negative target
    // asks for one background run: up to the next page end, yielding as soon as a key or mouse button waits
    // (and not at all while the document is loading). Calls made while any pagination runs return at once.
    void Paginate(int target, bool onePage = false);
    // The state in force at a byte column of a line (column 0 or less: at its start; a line beyond the text:
    // the state behind the last line); 1 found, 0 when no page holds the line.
    int GetPrintStateAt(int line, int column, PrintState& out);
    static void ApplyStateRecords(PrintState& state, std::span<const std::uint8_t>& records);
    static void ApplyLineRecords(std::span<const std::uint8_t> records, int column,
                                 ExtendedPrintState& state);
    int IsParagraphClosingLine(int line) const;
    // 1 when the laid-out line is marked as a wrapped paragraph's first line.
    int IsClosingLineMarked(int line) const;
    // Half-width cells that fit on a line at that place; -1 when its state cannot be had.
    int GetCharsPerLine(int line);
    // Puts the characters from byte column from to to into the Western font: font codes before and behind
    // the span and none inside it; a caret behind a change moves with the text. 1 done, 0 refused.
    int ApplyAttributeToSpan(int line, int& caret, int from, int to, int font);
    // Adds a graphic attribute node as the line formatter does while it lays a line out; the node added.
    CAttrNode* AddAttrNode(std::unique_ptr<CAttrNode> node) { return m_attrNodes.Append(std::move(node)); }
    // Lays the lines from line to last out again where they stand, as long as each keeps its height, spacing,
    // page break, closing mark and the state behind it and its state record can be replaced; the records of
    // the later pages move with a record that changes length, and onLine hears of each line done. line is
    // given back as the first line not done; true when every line was done.
    bool RelayoutInPlace(int& line, int last, const std::function<void(int)>& onLine);
    // Discards the layout from the page before the one holding line on (its records, lines, state records
    // and the page-level values they set); with no page left a fresh first page starts. Returns the first
    // line still to be laid out.
    int CutBackLayout(int line);
    // The measurer pagination and the line geometry lay lines out with: the one the factory makes when one is
    // set, else the line formatter on the installed graphics' measuring device; without either nothing is
    // laid out.
    void SetLineMeasurerFactory(LineMeasurerFactory factory);
    std::unique_ptr<LineMeasurer> MakeLineMeasurer() const;
    StateRecordBlock States() const { return StateRecordBlock(m_hStates); }
    // Lays all lines of a text box out into the box's own layout and block, as pagination lays out lines but
    // without pages or page-level values, from a default state at the printable width; the status line says
    // so meanwhile.
    void LayOutBoxLines(const CLineArray& lines, LineLayout& layout, StateRecordBlock block,
                        AttrNodeList* attrNodes);

    // ---- Page records and geometry (zolt_doc_pages.cpp)
    // ----------------------------------------------------------------
    // Appends a page from firstLine, open, with its records starting where the previous page's end, whose
    // start state is the state given (the defaults when null); with a state the first page window is told.
    void AddPageRecord(int firstLine, const PrintState* state);
    // The print state at the start of a page of the page records: the start state kept for the nearest page
    // at or before it whose index is a multiple of kPageStateStep, with the state-change records of the lines
    // between applied (at most kPageStateStep - 1 pages of them).
    PrintState PageStartState(int page) const;
    void NotifyPageAdded();
    // The page's values: for each type the node with the greatest placed line up to the page's last line.
    void UpdatePageValues(int page);
    // The smaller of the page's last line and the last laid-out line.
    int GetPageLastLine(int page) const;
    // Lays out up to the line; the page holding it, -1 when none.
    int FindPageOfLine(int line);
    // As FindPageOfLine, also giving the page's first and last laid-out line (those of the last page when
    // the result is -1).
    int GetPageLineRange(int line, int& first, int& last);
    // The page's last line with a height, -1 when none.
    int GetLastVisibleLine(int page) const;
    // The page's last laid-out line, or on the last page the last line, counting imagined lines behind the
    // text like its last visible one, that still fits.
    int GetLastLineFittingPage(int page) const;
    int GetLastSheetIndex() const;
    // Sets the measurer up for the line as pagination does and gives its page and its top within the page
    // body (1/600 inch); 0 when no page can hold it. The measurer's state stays valid while the document
    // lives and until the next call.
    int PrepareLineLayout(LineMeasurer& measurer, int line, int& page, int& y);
    // The index of the character of the measurer's line a byte column falls on; columns behind the text
    // count one character each.
    int ColumnToCharIndex(const LineMeasurer& measurer, int column) const;

    // ---- What drawing a line asks of the document (page_colour.cpp)
    // The paper colour: off-screen white unless the print settings print the background, then the page
    // settings' colour (white when none); on screen that colour, or the window colour when none.
    ColorRef GetPageColor() const override;
    int ColumnToCharIndex(const CLineFormatter& formatter, int column) const override;
    std::uint32_t GetPrintFlags() const override;
    // The pictures the text names, decoded once and kept until the document goes.
    const CPic* FindLinePicture(std::string_view gbkName) const override;
    // The laid-out column (double-byte characters count 2) of a byte column; 0 when the line cannot be
    // prepared.
    int GetLayoutColumn(int line, int column);
    // 0.1 mm: the body of one page.
    Size GetPrintableSize() const;
    std::int32_t GetPrintableWidth600() const;
    Size GetPageViewSize() const;
    // In body-only view mode moves by the top-left margins (gutter included); otherwise nothing.
    void OffsetRectByMargins(Rect& rect) const;
    void OffsetPointByMargins(Point& point) const;
    // Empty rectangles where the page has no header or footer; ruleSpace (when asked) gets the room the rule
    // takes, 0 for an empty rectangle.
    void GetHeaderRect(Rect& out, int page, int* ruleSpace = nullptr) const;
    void GetFooterRect(Rect& out, int page, int* ruleSpace = nullptr) const;
    void GetBodyRect(Rect& out, int page) const;

    // ---- Page renderer (print_sheets.cpp, page_renderer.cpp, code_graphic.cpp)
    // ------------------------------------------------------------------------------
    // Paginates the whole document and rebuilds the sheet list from the page and print settings; true when
    // it holds a sheet.
    bool BuildPrintSheets();
    // The render mode (RENDER_PREVIEW or RENDER_PRINTER) for the whole process until EndRender, with the
    // render zoom at 1000; RenderScope pairs them.
    void BeginRender(int mode);
    void EndRender();
    // Draws part of a sheet (0.1 mm on the logical paper; null or empty: the whole paper) with the part's
    // top-left corner at (x, y) of dc, which must carry the 0.1 mm mapping; a sheet outside the list draws
    // nothing, and dc's clip is as before afterwards.
    void RenderPrintSheet(DeviceContext& dc, int x, int y, int sheet, const Rect* part);
    // Draws a page's header, footer, number and binding line (none with number -1; with spanHeader the
    // header band spans both columns of a spanning fold), then its graphics and lines within its body,
    // each piece only where it meets clip.
    void DrawPrintPage(int page, DeviceContext& dc, const Rect& body, const Rect& clip, int number,
                       bool spanHeader, int zoomX, int zoomY);
    // The page's graphic nodes, then every line of its text that meets clip handed to onLine (laid out by
    // measurer; no lines without one), the body's top-left corner at body's.
    void DrawPageText(DeviceContext& dc, int page, const Rect& body, const Rect& clip, int zoomX, int zoomY,
                      LineMeasurer* measurer, const LineHook& onLine);
    // The page's laid-out lines, state and records for the clipped line walk (no lines for a page that is
    // not there).
    LaidOutText GetPageText(int page) const;
    // A text box's laid-out lines from the default state, closing lines at the printable width as
    // LayoutTextBox measured them.
    LaidOutText GetTextBoxText(const CTextBox& box) const;
    // Draws the box's graphic nodes and laid-out lines inside rect (the box's outer rectangle, 0.1 mm) less
    // its margins, clipped to clip.
    void DrawTextBoxText(CTextBox& box, DeviceContext& dc, const Rect& rect, const Rect& clip, int zoomX,
                         int zoomY);
    // Draws one inline graphic node into rect (0.1 mm, corners as the node gave them), clipped to clip.
    void DrawCodeGraphic(DeviceContext& dc, CAttrNode& node, const Rect& rect, const Rect& clip, int zoomX,
                         int zoomY);
    // The OLE items of the page key, side -1 the left half of the paper, +1 the right half (moved left by
    // half the paper), 0 all, moved by (x + shift, y).
    void DrawPageItems(DeviceContext& dc, int x, int y, int key, int side, int shift, const Rect& clip);
    // The page objects of the key in their order, layer 1 those beneath the text, 2 the others, 0 all, with
    // the side filter and move of DrawPageItems; text boxes with their text.
    void DrawPageObjects(DeviceContext& dc, int x, int y, int key, int side, int shift, const Rect& clip,
                         int layer);
    // With mirrored margins the horizontal shift of an even-numbered page's contents, else 0.
    int GetMirrorShift(int number) const;

    // ---- Page views (page_views.cpp)
    // ----------------------------------------------------------------------------------
    // The fit zoom of every page window again.
    void RecalcPageViews();
    // Every page window painted again (without erasing; its rulers with erasing).
    void InvalidatePageViews();
    // With a picture background and a file named, loads it into m_background; the picture's result, or 0
    // when nothing was asked.
    int LoadBackgroundPicture();
    // The background picture decoded from the bytes of a picture file; the picture's result.
    int LoadBackgroundBytes(std::span<const std::uint8_t> bytes) { return m_background.LoadBytes(bytes); }

    // ---- The document's state, read-only
    // ----------------------------------------------------------------------------------
    // References to the document's own objects, valid while it lives; the layers above change the state only
    // through the operations below and the commands above.
    // Save form.
    std::uint32_t FileKind() const { return m_nFileKind; }
    std::uint8_t FileKey() const { return m_nFileKey; }
    int HasPassword() const { return m_bHasPassword; }
    const std::string& OpenPassword() const { return m_strOpenPassword; }
    int SaveFormat() const { return m_nSaveFormat; }
    const PlainTextForm& GetPlainTextForm() const { return m_plainTextForm; }
    int OpenRefused() const { return m_bOpenRefused; }
    const std::string& TemplateName() const { return m_strTemplateName; }
    const std::string& TemplateNote() const { return m_strTemplateNote; }
    const TemplateInfo& GetTemplateInfo() const { return m_templateInfo; }
    const KeptSections& GetKeptSections() const { return m_keptSections; }
    // Lifecycle.
    int ChangedSinceBackup() const { return m_bChangedSinceBackup; }
    int IsLoading() const { return m_bLoading; }
    CTextBox* EditedBox() const { return m_pEditedBox; }
    CZOLTDoc* ParentDoc() const { return m_pParentDoc; }
    int CloseRequested() const { return m_bCloseRequested; }
    int AddToRecent() const { return m_bAddToRecent; }
    int FirstShow() const { return m_bFirstShow; }
    int InitialDoc() const { return m_bInitialDoc; }
    int Edited() const { return m_bEdited; }
    int BoxModified() const { return m_bBoxModified; }
    std::uint16_t DocFlags() const { return m_nDocFlags; }
    int MessagePending() const { return m_bMessagePending; }
    // Lines and block.
    const CLineArray& Lines() const { return m_lines; }
    const BlockState& Block() const { return m_block; }
    const BlockState& DrawnBlock() const { return m_drawnBlock; }
    int TempBlockTop() const { return m_nTempBlockTop; }
    int TempBlockBottom() const { return m_nTempBlockBottom; }
    int BlockLent() const { return m_bBlockLent; }
    int BlockShown() const { return m_bBlockShown; }
    const std::array<char, 128>& DeletedCharsBuffer() const { return m_deletedChars; }
    const std::string& KilledLine() const { return m_strKilledLine; }
    // Layout and pages.
    BlockHandle StatesHandle() const { return m_hStates; }
    int PageCount() const { return m_nPageCount; }
    const std::vector<PageRecord>& Pages() const { return m_pages; }
    const LineLayout& Layout() const { return m_layout; }
    const LineSettingList& SettingNodes() const { return m_settingNodes; }
    const AttrNodeList& AttrNodes() const { return m_attrNodes; }
    const std::vector<SheetHalves>& SheetPages() const { return m_sheetPages; }
    const std::vector<SheetHalves>& SheetNumbers() const { return m_sheetNumbers; }
    int RenderZoomX() const { return m_nRenderZoomX; }
    int RenderZoomY() const { return m_nRenderZoomY; }
    std::int32_t DocExtentX() const { return m_docExtentX; }
    std::int32_t DocExtentY() const { return m_docExtentY; }
    // Page and print settings.
    const PageSettings& GetPageSettings() const { return m_pageSettings; }
    const CDocPrintInfo& PrintInfo() const { return m_printInfo; }
    const CPic& Background() const { return m_background; }
    const PrintCodeResult& PrintCode() const { return m_printCode; }
    const EditorSettings& Settings() const { return m_settings; }
    // Editing modes.
    int ViewMode() const { return m_nViewMode; }
    int AutoReformMode() const { return m_bAutoReform; }
    int Decimals() const { return m_nDecimals; }
    int AutoWidenTable() const { return m_bAutoWidenTable; }
    int RightBound() const { return m_nRightBound; }
    int LeftBound() const { return m_nLeftBound; }
    int RuleProtect() const { return m_bRuleProtect; }
    std::uint8_t TypesetMode() const { return m_nTypesetMode; }
    std::uint8_t RuleStyle() const { return m_nRuleStyle; }
    int InsertMode() const { return m_bInsertMode; }
    int ShowCodes() const { return m_bShowCodes; }
    const std::array<std::int16_t, 30>& TabStops() const { return m_tabStops; }
    int MaxLineLength() const { return m_nMaxLineLength; }
    // Windows.
    int PrintCaretLine() const { return m_nPrintCaretLine; }
    int AnchorLine() const { return m_nAnchorLine; }
    int AnchorColumn() const { return m_nAnchorColumn; }
    int TableTool() const { return m_nTableTool; }
    CBaseCom* NewComponent() const { return m_pNewComponent.get(); }
    int TextViewPending() const { return m_bTextViewPending; }
    int SharedCaretLine() const { return m_nSharedCaretLine; }
    int SharedCaretColumn() const { return m_nSharedCaretColumn; }
    int TakeSharedCaret() const { return m_bTakeSharedCaret; }
    const std::array<int, 2>& TextFirstLine() const { return m_nTextFirstLine; }
    const std::array<int, 2>& TextFirstColumn() const { return m_nTextFirstColumn; }
    // Undo journal.
    const CMappedBlockBuffer& ObjectStore() const { return m_store; }
    int UndoIncomplete() const { return m_bUndoIncomplete; }
    const UndoState& UndoAfter() const { return m_undoAfter; }
    std::uint32_t UndoEnd() const { return m_nUndoEnd; }
    int CanUndo() const { return m_bCanUndo; }
    std::uint32_t UndoLastRecord() const { return m_nUndoLastRecord; }
    int Recording() const { return m_bRecording; }
    std::uint32_t UndoGroup() const { return m_nUndoGroup; }
    std::uint32_t UndoWrite() const { return m_nUndoWrite; }
    // Page objects.
    const std::vector<std::unique_ptr<CRectItem>>& Items() const { return m_items; }
    const std::vector<std::unique_ptr<CBaseCom>>& Objects() const { return m_objects; }

    // ---- The lines as a loader builds them
    // Without undo records and without laying out: for loading a document or a backup, and for building a
    // document's text before it is edited. Edits go through the text primitives instead.
    void RemoveAllLines() { m_lines.RemoveAll(); }
    void ReserveLines(int count) { m_lines.Reserve(count); }
    int AppendLine(std::string_view line) { return m_lines.Add(line); }
    void SetLine(int line, std::string_view built) { m_lines.SetAt(line, built); }
    void InsertLineAt(int line, std::string_view built, int count = 1) {
        m_lines.InsertAt(line, built, count);
    }
    void RemoveLineAt(int line, int count = 1) { m_lines.RemoveAt(line, count); }
    void OverwriteLineAt(int line, std::size_t offset, std::string_view bytes) {
        m_lines.OverwriteAt(line, offset, bytes);
    }
    // The views have repainted every changed line.
    void ResetChangeRange() { m_lines.ResetChangeRange(); }
    // The flag byte of the deleted-characters buffer: which run, Del or Backspace, the next deletion
    // continues.
    void SetDeletedRunFlags(char flags) { m_deletedChars[0] = flags; }

    // ---- Setters of the state that keeps no invariant beyond its own value
    void SetFileKind(std::uint32_t value) { m_nFileKind = value; }
    void SetFileKey(std::uint8_t value) { m_nFileKey = value; }
    void SetHasPassword(int value) { m_bHasPassword = value; }
    void SetSaveFormat(int value) { m_nSaveFormat = value; }
    void SetTemplateName(std::string value) { m_strTemplateName = std::move(value); }
    void SetTemplateNote(std::string value) { m_strTemplateNote = std::move(value); }
    void SetTemplateInfo(TemplateInfo value) { m_templateInfo = std::move(value); }
    void SetChangedSinceBackup(int value) { m_bChangedSinceBackup = value; }
    void SetLoading(int value) { m_bLoading = value; }
    void SetEditedBox(CTextBox* value) { m_pEditedBox = value; }
    void SetParentDoc(CZOLTDoc* value) { m_pParentDoc = value; }
    void SetCloseRequested(int value) { m_bCloseRequested = value; }
    void SetAddToRecent(int value) { m_bAddToRecent = value; }
    void SetInitialDoc(int value) { m_bInitialDoc = value; }
    void SetEdited(int value) { m_bEdited = value; }
    void SetBoxModified(int value) { m_bBoxModified = value; }
    void SetDocFlags(std::uint16_t value) { m_nDocFlags = value; }
    void SetMessagePending(int value) { m_bMessagePending = value; }
    void SetBlock(BlockState value) { m_block = std::move(value); }
    void SetDrawnBlock(BlockState value) { m_drawnBlock = std::move(value); }
    void SetBlockLent(int value) { m_bBlockLent = value; }
    void SetBlockShown(int value) { m_bBlockShown = value; }
    void SetKilledLine(std::string value) { m_strKilledLine = std::move(value); }
    void SetRenderZoomX(int value) { m_nRenderZoomX = value; }
    void SetRenderZoomY(int value) { m_nRenderZoomY = value; }
    void SetPageSettings(PageSettings value) { m_pageSettings = std::move(value); }
    void SetPrintInfo(CDocPrintInfo value) { m_printInfo = std::move(value); }
    void SetSettings(EditorSettings value) { m_settings = std::move(value); }
    void SetViewMode(int value) { m_nViewMode = value; }
    void SetAutoReformMode(int value) { m_bAutoReform = value; }
    void SetDecimals(int value) { m_nDecimals = value; }
    void SetAutoWidenTable(int value) { m_bAutoWidenTable = value; }
    void SetRightBound(int value) { m_nRightBound = value; }
    void SetLeftBound(int value) { m_nLeftBound = value; }
    void SetRuleProtect(int value) { m_bRuleProtect = value; }
    void SetTypesetMode(std::uint8_t value) { m_nTypesetMode = value; }
    void SetRuleStyle(std::uint8_t value) { m_nRuleStyle = value; }
    void SetInsertMode(int value) { m_bInsertMode = value; }
    void SetShowCodes(int value) { m_bShowCodes = value; }
    void SetTabStops(std::array<std::int16_t, 30> value) { m_tabStops = std::move(value); }
    void SetMaxLineLength(int value) { m_nMaxLineLength = value; }
    void SetTextFirstLine(std::array<int, 2> value) { m_nTextFirstLine = value; }
    void SetTextFirstColumn(std::array<int, 2> value) { m_nTextFirstColumn = value; }
    // Where the caret stood after the last group, as the window that ended it gives it.
    void SetUndoAfter(const UndoState& value) { m_undoAfter = value; }
    void SetPrintCaretLine(int value) { m_nPrintCaretLine = value; }
    void SetAnchorLine(int value) { m_nAnchorLine = value; }
    void SetAnchorColumn(int value) { m_nAnchorColumn = value; }
    void SetTableTool(int value) { m_nTableTool = value; }
    void SetTextViewPending(int value) { m_bTextViewPending = value; }
    void SetSharedCaretLine(int value) { m_nSharedCaretLine = value; }
    void SetSharedCaretColumn(int value) { m_nSharedCaretColumn = value; }
    void SetTakeSharedCaret(int value) { m_bTakeSharedCaret = value; }

private:
    // ---- Members, in declaration order
    // ----------------------------------------------------------------------
    std::uint32_t m_nFileKind = 0;
    std::uint8_t m_nFileKey = 0;
    int m_bHasPassword = 0;
    // The password the document was opened with (GBK); a later open of a protected file tries it first.
    std::string m_strOpenPassword;
    int m_nSaveFormat = 0;
    // What a plain-text save (m_nSaveFormat SAVE_PLAIN_TEXT) writes: this system's GBK text, or the UTF-8 text
    // (or bytes) of another program's file with its line ends; follows the last load and Save As choice.
    PlainTextForm m_plainTextForm;
    // Set by a load that the user declined (a UTF-8 text with characters GBK lacks, not opened as bytes).
    int m_bOpenRefused = 0;
    int m_bChangedSinceBackup = 0;
    int m_bLoading = 1;
    // In a child document: the text box of the parent whose lines it edits, and that parent.
    CTextBox* m_pEditedBox = nullptr;
    CZOLTDoc* m_pParentDoc = nullptr;
    int m_bCloseRequested = 0;
    int m_bAddToRecent = 1;
    int m_bFirstShow = 1;
    // Page view mode: non-zero shows the body only, 0 the whole paper; starts from the settings.
    int m_nViewMode = 0;
    // The document's block in theDataManager() for the state-change records of its laid-out lines.
    BlockHandle m_hStates = 0;
    // Page records, never empty: every page is closed but the last, which may be open.
    int m_nPageCount = 0;
    std::vector<PageRecord> m_pages;
    // The start state of pages 0, kPageStateStep, 2 * kPageStateStep, ... of m_pages (one for every started
    // step of pages).
    static constexpr std::size_t kPageStateStep = 4;
    std::vector<PrintState> m_pageStartStates;
    LineLayout m_layout;
    LineSettingList m_settingNodes;
    // The graphic attribute nodes the line formatter collects while lines are laid out.
    AttrNodeList m_attrNodes;
    // The object store of undo.
    CMappedBlockBuffer m_store;
    int m_nPrintCaretLine = 0;
    int m_nTempBlockTop = 0;
    int m_nTempBlockBottom = 0;
    BlockState m_drawnBlock;
    // Where the page window's block extension started.
    int m_nAnchorLine = 0;
    int m_nAnchorColumn = 0;
    // The page window's armed table tool: 0 none, 1 new table, 2 thin rules, 3 thick rules, 4 erase rules.
    int m_nTableTool = 0;
    // The page object the page window armed for placing with the mouse; null for none. A tool is armed only
    // while this is null and m_nTableTool is 0.
    std::unique_ptr<CBaseCom> m_pNewComponent;
    // Set when the page window hands over to the text window with Code-tog or Chg-View.
    int m_bTextViewPending = 0;
    // The page background picture.
    CPic m_background;
    // The code the print-control picker built last time it ran.
    PrintCodeResult m_printCode;
    std::int32_t m_docExtentX = 6000;
    std::int32_t m_docExtentY = 3000;
    int m_bBlockLent = 0;
    std::string m_strTemplateName;
    std::string m_strTemplateNote;
    int m_bInitialDoc = 0;
    int m_bEdited = 0;
    int m_nRenderZoomX = 0;
    int m_nRenderZoomY = 0;
    int m_bBoxModified = 0;
    CLineArray m_lines;
    int m_bBlockShown = 0;
    std::uint16_t m_nDocFlags = 0;
    // Characters deleted by the last run of Del or Backspace: a flag byte, then a NUL-terminated text.
    std::array<char, 128> m_deletedChars{};
    // Copy of the last whole line deleted by Kill-line; empty when none.
    std::string m_strKilledLine;
    int m_bAutoReform = 1;
    int m_bUndoIncomplete = 0;
    int m_nSharedCaretLine = 0;
    int m_nSharedCaretColumn = 0;
    int m_bTakeSharedCaret = 0;
    int m_nDecimals = 2;
    int m_bMessagePending = 0;
    UndoState m_undoAfter;
    std::uint32_t m_nUndoEnd = 0;
    int m_bCanUndo = 0;
    std::uint32_t m_nUndoLastRecord = 0;
    int m_bRecording = 0;
    std::uint32_t m_nUndoGroup = 0;
    std::uint32_t m_nUndoWrite = 0;
    int m_bAutoWidenTable = 0;
    int m_nRightBound = 70;
    int m_nLeftBound = 1;
    int m_bRuleProtect = 1;
    std::uint8_t m_nTypesetMode = 0;
    std::uint8_t m_nRuleStyle = 0;
    int m_bInsertMode = 1;
    int m_bShowCodes = 0;
    BlockState m_block;
    std::array<std::int16_t, 30> m_tabStops{};
    std::array<int, 2> m_nTextFirstLine{};
    std::array<int, 2> m_nTextFirstColumn{};
    int m_nMaxLineLength = 10;
    // The records the trailer stores, and the stored sections this build keeps without reading them.
    PageSettings m_pageSettings;
    CDocPrintInfo m_printInfo;
    mutable PictureCache m_linePictures;
    EditorSettings m_settings;
    TemplateInfo m_templateInfo;
    KeptSections m_keptSections;
    // The OLE items of the document, in their stored order (read from the kept sections when a run of them
    // can be split; otherwise they stay inside the kept bytes).
    std::vector<std::unique_ptr<CRectItem>> m_items;
    // The page objects in drawing and saving order.
    std::vector<std::unique_ptr<CBaseCom>> m_objects;
    // The sheet list: per sheet its two pages and their printed numbers (kNoSheetPage where a half has none).
    std::vector<SheetHalves> m_sheetPages;
    std::vector<SheetHalves> m_sheetNumbers;

public:
    // The kept sections as they are written: the kept bytes, then each item's section.
    KeptSections KeptSectionsWithItems() const;

protected:
    // Runs the undo, redo or skip action of an object or OLE-item record (kinds 13-18) on its payload, which
    // it may rewrite (the id and the store id).
    virtual void OnObjectRecord(ObjectRecordAction action, unsigned kind, std::span<std::uint8_t> payload);

private:
    // Every child document that edits one of this document's text boxes writes its lines back.
    void TakeChildEdits();
    void TakeItemsFromKeptSections();
    // True when bounds, modes, decimals or tab stops differ from those of a new document.
    bool EditorSettingsDifferFromNew() const;
    bool LineExists(int line) const { return line >= 0 && line <= m_lines.GetUpperBound(); }
    // Line k of the block as CopyBlockToBuffer stores it.
    std::string BlockBufferLine(int k) const;
    // For the cell text of a character block inside one table column: a line ends softly when its cell has at
    // most one trailing blank and the next line's indent is within 2 of the block's smallest.
    void RebuildCellParagraphEnds();
    // The steps of InsertBlock for characters: into a cell keeping its width (typesetting off), flowing
    // down the table column (typesetting on), or inserted and re-flowed (automatic reform).
    void FillCellKeepingWidth(int line, int& column, const std::vector<std::string>& rows, int cellEnd,
                              bool moveCaret);
    void FlowIntoCell(int& line, int& column, const std::vector<std::string>& rows, int cellStart, int cellLength,
                      bool moveCaret);
    void InsertAndReform(int& line, int& column, const std::vector<std::string>& rows, bool moveCaret);
    // The document whose block is the source: this one, or theBlockOwner when this one has none.
    const CZOLTDoc* SourceDocument(BlockSource from) const;
    // The block becomes the text from (line, column) over count characters (AdvanceOverChars in mode).
    void MarkInsertedChars(int line, int column, int mode, int count);
    std::string_view TextOf(int line) const;
    // The line's kind byte followed by text.
    std::string BuildLine(int line, std::string_view text) const;
    // The low nibble of the line's kind byte; LINE_HARD for a missing line.
    int LineKindOf(int line) const;
    // The block as a split of the line at pos with the moved text indented by indent leaves it.
    BlockState BlockAfterSplit(int line, int pos, int indent) const;
    // The steps of TypeText (typing.cpp): overwriting, inserting outside a table cell and inside one, where
    // border is the offset of the cell's right rule from the caret.
    int OverwriteText(std::string typed, int& line, int& caret);
    void InsertOutsideCell(const std::string& typed, int& line, int& caret);
    int InsertInCell(const std::string& typed, int& line, int& caret, int border);
    // Widens the caret's table column until need columns are free in front of the border (or the hole); false
    // when the column cannot be widened.
    bool WidenColumnForTyping(int line, int caret, int& need, int& border, int hole);
    // With rule protection on: a vertical rule among the line's visible bytes.
    bool IsTableLine(int line) const;
    // Enter's walk down a table from the line; tabStop < 0 lands at byte 0 where the walk ends.
    int MoveDownThroughTable(int& line, int& caret, int tabStop);
    // Del at the end of the line's visible text.
    void JoinNextLine(int line, int& caret, bool autoReform);
    // Del with typesetting at or after the end of a cell's text: text flows up from the cell below.
    void FlowCellTextUp(int line, int caret, const TableCell& cell);
    // Line-Bgn and Line-End keep to the table cell at the caret (returned) with typesetting, insert mode and
    // rule protection on.
    bool CellCaretMode(int line, int caret, TableCell& cell) const;
    // Copy-char's conditions for counting a list numeral on: the lines above are separate items, and only a
    // list prefix stands before the caret.
    bool ListItemsAbove(int line) const;
    bool OnlyListPrefixBefore(int line, int caret, std::string_view character, std::string_view above, int pos) const;
    // Removes the block; false when it had no lines, else its first line and its last within the document.
    bool TakeBlockLines(int& first, int& last);
    // Removes [s, e) from the table cell at the display column so that the cell keeps its width.
    void RemoveCellBlockPart(int line, int s, int e, int cellStartColumn);
    // The paragraph reflow's gathering and emitting (paragraph_reflow.cpp).
    struct ParagraphShape;
    int EmitParagraph(int line, int count, const ParagraphShape& shape);
    void DropTemporaryBlock();
    // Removes a line that an undone or redone record had inserted, even when it is the only one.
    void RemoveInsertedLine(int line);
    // ShiftBytes; with keepEnd the line keeps its length (undo puts a run back before the bytes it passed).
    int ShiftRun(int line, int pos, int len, int shift, bool keepEnd);
    // Writes the bytes over the line from pos, padding it with blanks up to there; the line is not stored, so
    // nothing is trimmed (undo puts fillers back this way).
    void OverwriteBytes(int line, int pos, std::string_view bytes);

    // Object undo internals (object_undo.cpp).
    void UndoObjectRecord(unsigned kind, std::span<std::uint8_t> payload);
    void RedoObjectRecord(unsigned kind, std::span<std::uint8_t> payload);
    void SkipObjectRecord(unsigned kind, std::span<std::uint8_t> payload);
    // Reserves and writes one record of kinds 13-18 for the object: with store a deletion (the copy made by
    // store, the row detached), with from and to a move, else an insertion. False when nothing was written.
    bool WriteObjectRecord(unsigned kind, ObjectRef object, std::uint32_t (CZOLTDoc::*store)(std::uint16_t),
                           const ObjectPlace* from, const ObjectPlace* to);
    // The page object or item of the id, null when it has none.
    CBaseCom* ObjectOfId(std::uint16_t id) const;
    CRectItem* ItemOfId(std::uint16_t id) const;
    std::uint32_t AddStoredCopy(std::span<const std::uint8_t> bytes);

    std::vector<ObjectIdRow> m_objectIds;
    // Store entries too large for m_store, by their ids (kOutsideStoreId bit set).
    std::map<std::uint32_t, std::vector<std::uint8_t>> m_largeCopies;
    std::uint32_t m_nLastLargeCopy = 0;

    // Journal internals (undo_journal.cpp).
    // The journal as it is written: its pages are entered for writing in one go at the first write.
    std::span<std::uint8_t> Area() {
        if (!m_bUndoAreaEntered) {
            EnterUndoArea();
        }
        return m_undoArea;
    }
    void EnterUndoArea();
    // False when the journal area could be neither mapped nor taken from the heap: the document then edits
    // without a journal.
    bool HasJournal() const { return m_undoArea.size() == kUndoAreaSize; }
    void WriteHeaderBlock(std::uint32_t header);
    void RestoreStateFromHeader(std::uint32_t header, int& caretLine, int& caretColumn);
    // Writes a text with its packed count at the write position; returns the signed count to store.
    int PackText(std::string_view text);
    void MergeTypingGroups();
    // Runs one record at offset; returns the offset behind its payload, 0 for a damaged record.
    std::uint32_t ReplayRecord(std::uint32_t record, ObjectRecordAction action);
    // Offset of the single record of the group at header when it holds exactly one UNDO_INSERT_BYTES
    // record, else 0.
    std::uint32_t SingleTypingRecord(std::uint32_t header, std::uint32_t end) const;
    void ReportDamagedRecord();
    // A command's changes are too large for the journal: its records go and it runs on without any.
    void GiveUpRecording();
    void InvalidateSavePoint() { m_bSavePointValid = false; }
    void UpdateModifiedFromSavePoint();

    // Layout internals.
    struct ImaginedLine {
        std::int32_t height = 0;
        std::int16_t spacing = 0;
    };
    // The line imagined behind the text on a page: a copy of its last visible line.
    ImaginedLine GetImaginedLine(int page) const;
    // The page holding a laid-out line, without laying out; -1 when none.
    int FindLaidOutPage(int line) const;
    // The page's start state with the records of its first lines applied.
    PrintState ReplayPageStates(int page, int lines) const;
    // Draws the formatter's last laid-out line with its origin at x and its top at y, the part within clip's
    // columns; type is the line's place on the page for its table rules.
    void DrawLaidOutLine(CLineFormatter& formatter, const Rect& clip, int x, int y, int type);
    // The text's graphic nodes, then its lines that meet clip handed to onLine, its top-left corner at
    // origin.
    void DrawLaidOutText(DeviceContext& dc, const LaidOutText& text, Point origin, const Rect& clip, int zoomX,
                         int zoomY, LineMeasurer* measurer, const LineHook& onLine);
    // A fresh measurer with the line laid out alone from the state, at the printable width as a paragraph's
    // first line; null without a measurer.
    std::unique_ptr<LineMeasurer> LayOutLineAlone(int line, const PrintState& start);
    static bool IsDoubleByteAt(std::string_view text, int offset);
    Point MarginOffset() const;
    // The left and right of a header or footer band, false (out empty) when the page has none.
    bool BandRect(Rect& out, int page, int bandHeight) const;

    // The journal area, mapped once for the document's life (positions are offsets, so the area never has to
    // move). Every position above is an offset into it.
    CMappedBuffer m_undo;
    std::span<std::uint8_t> m_undoArea;
    bool m_bUndoAreaEntered = false;
    // Closed groups that Undo can still take back.
    int m_nUndoableGroups = 0;
    // The undoable group count at which the text equals the file's, while that state is still reachable.
    int m_nSavePoint = 0;
    bool m_bSavePointValid = true;

    LineMeasurerFactory m_makeMeasurer;
    // The states requests point at while a measurer may still write them back.
    PrintState m_preparedState;
    PrintState m_aloneState;
};
