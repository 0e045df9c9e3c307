#pragma once
// Sort: the lines of a rectangle block ordered by the text under the block's columns. In a table whose data
// rows and rule lines alternate, every data row moves with the rule line below it, so the table stays whole.
//
// The order is the stable binary insertion from the bottom: equal keys keep their order in both directions,
// descending reverses the comparison (not the list), and the range's last line stays last. The keys are taken
// once, the order is worked out on indexes, and the lines are put in that order in one pass of the line
// store, recorded for undo.

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/api/dialog.h"

class CZOLTDoc;

inline constexpr int IDD_SORT_OPTIONS = 139;
inline constexpr int IDC_SORT_ASCENDING = 1001;
inline constexpr int IDC_SORT_DESCENDING = 1002;
inline constexpr int IDC_SORT_BY_CHARS = 1005;
inline constexpr int IDC_SORT_BY_VALUE = 1006;

DialogDesc SortOptionsLayout();

// The direction (0 ascending, 1 descending) and the kind of comparison (0 by characters, 1 by value); both
// -1 until the dialog ran; the accepted flag is set by OK.
class CSortOptionsDlg : public Dialog {
public:
    explicit CSortOptionsDlg(MessageTarget* parent = nullptr);

    bool OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;
    void OnOK() override;

    int m_nDirection = -1;
    int m_nKind = -1;
    bool m_bAccepted = false;
};

// A key holds at most this many columns of a line; its buffer has room for them, a double-byte character
// across either end and the blanks behind.
inline constexpr int kMaxSortKeyColumns = 60;
inline constexpr int kSortKeyBytes = 67;
using SortKey = std::array<char, kSortKeyBytes>;

// The key of the line under display columns start .. end (0-based, inclusive; at most 60 columns): the text
// with code characters skipped and fillers read as blanks, padded with blanks. A start on the second byte of a
// double-byte character starts one byte earlier and takes one column more. The line's text, or none (the key
// left as it was) when the line does not exist.
std::optional<std::string_view> GetSortKey(const CZOLTDoc& doc, SortKey& key, int line, int start, int end);

// The number a key sorts by: its day count when it is a date of day 1 or later, else its value as an
// expression (0 for text that is no number).
double SortKeyValue(std::string_view key);

enum class SortOrder { Ascending, Descending };
enum class SortKind { Characters, Value };

// What a sort works on once the block is checked: the lines first .. first + count - 1, taken as data rows
// each with the line below it (pairs) or one by one, and the key's display columns.
struct SortPlan {
    int first = 0;
    int count = 0;
    bool pairs = false;
    int keyStart = 0;
    int keyEnd = 0;
    // The block's lines, for the progress shown.
    int blockLines = 0;
    // Nothing to sort (too few rows in a table).
    bool empty = false;
};

// The block checked and its lines taken for the sort: none, with the status message, for a block that is no
// rectangle or covers too few lines.
std::optional<SortPlan> CheckSortBlock(CZOLTDoc& doc);

// The range of a checked block: its key columns, whether its lines alternate as data rows and rule lines,
// and in pair mode the range without a top rule and down to the line below its last data row (never past the
// text's last line: a last data row without a line below stays where it is).
SortPlan PlanSortRange(const CZOLTDoc& doc, SortPlan plan);

// Shows "排序已完成%d％" through the application's status line each time the whole percentage of placed lines
// changes, for blocks of more than 100 lines.
class SortProgress {
public:
    explicit SortProgress(int blockLines) : m_blockLines(blockLines) {}
    void Placed(int lines);

private:
    int m_blockLines;
    int m_shown = 0;
};

// Compares two keys over the key width plus 2 bytes (unsigned bytes) or by value; descending reverses it.
class SortComparison {
public:
    SortComparison(int keyColumns, SortOrder order, SortKind kind);
    // Below 0, 0 or above 0 as the first key sorts before, with or after the second.
    int Compare(const SortKey& a, double aValue, const SortKey& b, double bValue) const;
    int Bytes() const { return m_bytes; }
    SortKind Kind() const { return m_kind; }
    bool Descending() const { return m_order == SortOrder::Descending; }

private:
    int m_bytes;
    SortOrder m_order;
    SortKind m_kind;
};

// Sort at the caret: checks the block, asks for the options and sorts; the caret line becomes the place of
// the last insertion. Runs inside the caller's undo group.
void SortLines(CZOLTDoc& doc, int& caretLine);

// The sort of a planned range with the options chosen: the block is put back afterwards.
void SortPlannedLines(CZOLTDoc& doc, const SortPlan& plan, SortOrder order, SortKind kind, int& caretLine);

// The order the lines of the plan take: entry i is the offset from plan.first of the line that goes to
// plan.first + i; caretOffset receives the offset where the last taken element's first line ends up.
std::vector<int> SortedLineOrder(const CZOLTDoc& doc, const SortPlan& plan, const SortComparison& comparison,
                                 SortProgress* progress, int& caretOffset);
