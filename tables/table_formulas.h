#pragma once
// Formula lines and table recalculation: Caculate at the caret, Sum of a block's column, Cacu-All over the
// calculation block, and the automatic recalculation when the caret leaves a cell that was just typed into.
//
// Formulas stand in the text behind caret markers: "^@_BEGIN" and "^@_END" bound a calculation block, "^@L" n
// labels row n, "^@_" precedes a stored formula. Every command edits only through the document's text
// primitives, inside the undo group the calling window opens. Lines are 0-based indexes; columns are byte
// offsets into a line's text; row numbers inside formulas and labels are 1-based line numbers.

#include <string>
#include <string_view>

class CZOLTDoc;

// The marker texts.
inline constexpr std::string_view kCalcBeginMarker = "^@_BEGIN";
inline constexpr std::string_view kCalcEndMarker = "^@_END";
inline constexpr std::string_view kRowLabelMarker = "^@L";
inline constexpr std::string_view kFormulaMarker = "^@_";
// "^@小计行不参与再求和": a subtotal row, which column sums leave out.
inline constexpr std::string_view kSubtotalRowMarker =
    "^@\xD0\xA1\xBC\xC6\xD0\xD0\xB2\xBB\xB2\xCE\xD3\xEB\xD4\xD9\xC7\xF3\xBA\xCD";
// "! 计算范围与行标号冲突,再次计算时范围可能出错"
inline constexpr std::string_view kRangeLabelConflict =
    "! \xBC\xC6\xCB\xE3\xB7\xB6\xCE\xA7\xD3\xEB\xD0\xD0\xB1\xEA\xBA\xC5\xB3\xE5\xCD\xBB,\xD4\xD9\xB4\xCE\xBC\xC6"
    "\xCB\xE3\xCA\xB1\xB7\xB6\xCE\xA7\xBF\xC9\xC4\xDC\xB3\xF6\xB4\xED";

// The cell texts a formula reads are at most this many bytes.
inline constexpr int kFormulaCellBytes = 59;
// The longest expression Caculate evaluates; Cacu-All takes one byte less.
inline constexpr int kLongestFormulaExpression = 200;

// From the start line on (itself included), up (direction 0) or down, the first line holding the text in any
// letter case; 0 going up and the last line going down when none does or the start is past the last line.
int FindLineWithText(const CZOLTDoc& doc, int start, std::string_view text, int direction);

// The calculation block around the line: from the nearest "^@_BEGIN" line at or above it (or an "^@_END" line
// between that and the line) to the nearest "^@_END" line at or below it (or a "^@_BEGIN" line between). The
// whole text when there are no markers. Always 1.
int GetCalcBlock(const CZOLTDoc& doc, int line, int& first, int& last);

// Row n of a formula: the first line of first..last labelled "^@L" n makes n that line's number (result 1).
// Otherwise, when line n is a table line, the label "^@L" n is appended to it; n stays as it was (result 0).
int ResolveRowLabel(CZOLTDoc& doc, int& n, int first, int last);

// Caculate: the expression or the row or column formula that ends at the caret. A plain expression gets its
// value (or a date or time) inserted at the caret; a formula is marked as a stored formula, given the block's
// range when it has none, and evaluated. The caret column follows text inserted before it.
void CalculateFormula(CZOLTDoc& doc, int line, int& column);

// Sum: the total of the caret's column over the lines of the block written into the caret's cell (the column
// widened until it fits) or inserted at the caret.
void SumColumn(CZOLTDoc& doc, int line, int column);

// Cacu-All: every stored formula with a written range in the calculation block around the line, top to
// bottom and left to right, each seeing the results of those before it.
void RecalculateBlock(CZOLTDoc& doc, int line);

// The caret at (line, column) is about to leave a cell: when it is the cell typed into last and it holds a
// number, the number is written again with the document's decimals and the calculation block recalculated.
void AutoCalcEditedCell(CZOLTDoc& doc, int line, int column);

// The cell's inside (byte offset and length in the line's text, width in columns) written again as a number
// with the document's decimals, right-aligned. 1 when the cell holds a number (also when the number is too
// wide to be written), 0 when it does not or the decimals are below 0.
int ReformatCellNumber(CZOLTDoc& doc, int line, int offset, int length, int width, std::string_view text);

// What a stored or typed formula asks for once it is located and its rows resolved.
struct FormulaRange {
    std::string expression;
    int kind = 0;           // 1 row formula, 2 column formula
    bool trimZeros = false;  // ",," d: trailing zeros and a lone point dropped from each result
    int decimals = -1;       // -1 automatic, 0-15 fixed, 20-22 Chinese words
    int first = 0;           // first and last row (column formula) or column (row formula)
    int last = 0;
    int target = 0;          // the row line number (row formula) or cell number (column formula) written
    int blockFirst = 0;      // the calculation block
    int blockLast = 0;
    int rowOffset = 0;       // added to the row number C0 gives
};

// Evaluates the formula for each row or column of its range and writes each result into its target cell.
// A reference that breaks the rules ends the evaluation at once, earlier results kept.
void EvaluateFormulaRange(CZOLTDoc& doc, const FormulaRange& range);

// The number text of a result with the ",," suffix: trailing zeros of the fraction and a point left alone
// dropped; an exponent form is left as it is.
std::string DropTrailingZeros(std::string number);
