#pragma once
// Table rules drawn, re-weighted and erased with the box-drawing characters: the short rules at the caret
// (Short-| and Short--), the rules, grids and slash lines of a rectangle block (Blk-Draw and the page window's
// table tools), rule lines between the rows of a temporary block (Deal--), and the two operations behind a
// rule drag in the page window. Every junction a rule touches is composed from the arms of its neighbours.
//
// Each operation runs inside the caller's undo group and edits only through the document's text primitives.
// Lines are indexes, columns are byte offsets into a line's text unless a name says display column (0-based,
// codes hidden); rules stand on even display columns.

class CZOLTDoc;

// Rule weights the views ask for: the repeat count of the command modulo 3 for the short rules; Blk-Draw
// cycles from the text window, the page window's tools draw thin or thick or erase.
inline constexpr int kRuleCycle = 0;
inline constexpr int kRuleThin = 1;
inline constexpr int kRuleThick = 2;
inline constexpr int kRuleErase = -1;

// What DrawRulesFromBlock did.
inline constexpr int kDrewNothing = 0;
inline constexpr int kDrewHorizontalRule = 1;
inline constexpr int kDrewVerticalRule = 2;
inline constexpr int kDrewSlashCommand = 9;

// Short-|: on a position without a vertical arm adds a vertical rule between the nearest rules above and
// below; on a vertical rule swaps its segment's weight (style 0 or 1) or erases it (style 2). The caret moves
// to the rule. 1 done, 0 nothing done. Posts "有文字被新增的表格线覆盖了" when a new rule overwrote text.
int ToggleShortVerticalRule(CZOLTDoc& doc, int line, int& column, int style);

// Short--: the same for a horizontal rule between the nearest box-drawing characters left and right of the
// caret. 1 done, 0 nothing done.
int ToggleShortHorizontalRule(CZOLTDoc& doc, int line, int& column, int style);

// Blk-Draw on the document's rectangle block: style kRuleCycle cycles every arm of the span (none, thin,
// thick, none), kRuleThin and kRuleThick force it, below 0 erases. A one-line block gets a horizontal rule,
// a block narrower than 2 byte columns a vertical rule, any other block (or either with slash set) a slash
// print command at its top-left corner, which the same call on the same block removes again (reverse
// counts the slash rows upward). The block is removed. Answers one of the kDrew values; the caret follows
// a slash command.
int DrawRulesFromBlock(CZOLTDoc& doc, int& line, int& column, int style, int slash, int reverse);

// Deal-- on a temporary block: a thin rule line between every two adjacent table cell rows of the block's
// lines. The block is removed.
void InsertRulesInBlock(CZOLTDoc& doc);

// The piece of rule a drag at (line, column) moves and the room around it.
struct RuleExtent {
    int topLine = 0;
    int bottomLine = 0;
    int leftColumn = 0;
    int rightColumn = 0;
    int linesAbove = 0;
    int linesBelow = 0;
    int columnsLeft = 0;
    int columnsRight = 0;
};

// Results of GetTableCellExtent.
inline constexpr int kExtentFound = 0;
inline constexpr int kExtentNothingToDrag = -1;
inline constexpr int kExtentNoRule = -2;
inline constexpr int kExtentBrokenRule = -3;

// The rule piece through the box-drawing character at (line, column): its ends (with whole set the whole rule
// of the line for a horizontal piece, and the vertical run across junctions), the empty lines above and
// below a horizontal piece up to the next rule, and the free display columns left and right of a vertical
// piece up to the next vertical rule, each at most 40.
int GetTableCellExtent(CZOLTDoc& doc, int line, int column, int whole, RuleExtent& out);

// Ends a rule drag: rows > 0 inserts blank table lines above the rule, rows < 0 deletes the empty table lines
// above it, columns > 0 widens and columns < 0 narrows the table column at the rule that many times.
void MoveTableRule(CZOLTDoc& doc, int line, int column, int columns, int rows);
