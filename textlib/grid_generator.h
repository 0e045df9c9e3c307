#pragma once
// The manuscript-paper grid: a page of squares, one double-byte character (or two single-byte characters) a
// square, drawn with the box-drawing characters of GB2312 row 0xA9.
//
// GridSpec holds the sheet's settings, the print attributes in force and the size and spacing codes last
// written; BuildRow turns one prepared text line (see AlignToGridCells and ColumnsToBytes) into the three
// lines of one grid row. Code strings handed to the functions here are in catalogue order (lead 0x81-0x9F
// first) and reach the output in text order through AppendInTextOrder. Every line built here is a document
// line of the manuscript document and stays within kMaxLineText bytes: appending stops in front of the first
// unit that would pass it.

#include <cstdint>
#include <string>
#include <string_view>

// Which row of a page BuildRow builds; any other value is a middle row.
enum class GridRowType : int {
    Middle = 0,
    First = 1,
    Last = 2,
};

// The three lines of one grid row.
struct GridRow {
    std::string topRule;
    std::string squares;
    std::string bottomRule;
};

class GridSpec {
public:
    // The defaults below; the size and spacing memories hold 92 8A and 99 BF.
    GridSpec();

    // Sets the size memory to 92 8A and the spacing memory to 99 BF; nothing is written.
    void ResetCornerMemory();

    // Updates the attribute fields from the code characters of a text-order line; fields accumulate from line
    // to line.
    void ReadPrintState(std::string_view line);

    // Appends codes that cancel the attributes in force (page captions print plain, in the rule colour).
    void WriteResetCodes(std::string& output) const;

    // Appends codes that set the attributes in force again.
    void WriteStateCodes(std::string& output) const;

    // Append the size (spacing) code, two bytes in catalogue order, only when it differs from the size
    // (spacing) memory; the memory then holds it.
    void SetSizeCode(std::string& output, std::string_view code);
    void SetSpacingCode(std::string& output, std::string_view code);

    // Builds the rule line above, the line of squares and the rule line below one grid row of m_cols squares
    // from a prepared text line, which may gain one blank at its end. Text that was not prepared (more
    // squares than m_cols, an odd run of single bytes in front of a double-byte character) is clipped: the
    // row still holds exactly m_cols squares, and what does not fit is dropped except its code characters.
    // The size and spacing memories hold 92 8A and 99 BF after every row.
    GridRow BuildRow(std::string& text, GridRowType type);
    // The same into row, whose lines are replaced (their buffers serve again).
    void BuildRow(std::string& text, GridRowType type, GridRow& row);
    // BuildRow walked unit by unit, every piece appended within the line limit. BuildRow gives the same rows
    // with fixed buffers and takes this walk for the rows that could come near the limit (a text of many
    // code characters, a wide grid) or when a memory does not hold one code character.
    GridRow BuildRowUnitByUnit(std::string& text, GridRowType type);

    // Settings, filled from the manuscript dialog.
    std::uint16_t m_rows = 20;       // grid rows per page (the dialog allows 6-40)
    std::uint16_t m_cols = 20;       // squares per grid row (the dialog allows 12-36)
    std::int8_t m_ruleColour = 0;    // colour 0-31 of the rules (the dialog's default is 10)
    std::int32_t m_firstPage = 1;    // number of the first page
    bool m_sideMargins = true;       // a margin strip one square wide inside the thick frame, left and right
    bool m_topBottomMargins = true;  // thick top and bottom edges are lines of their own (written by the
                                     // caller); every grid row then has thin rules only
    std::uint16_t m_commentWidth = 0;  // comment column at the right, in double-byte characters
    bool m_blankPaper = false;         // pages without text
    bool m_totalPages = true;          // page captions show the page count
    std::uint16_t m_indent = 0;        // blanks in front of every generated line
    std::uint16_t m_topLines = 0;      // blank lines the caller writes at the top of every page
    bool m_hasHeader = false;          // the text holds a page header line
    bool m_hasFooter = false;          // the text holds a page footer line

    // Print attributes in force, kept by ReadPrintState.
    std::int8_t m_emphasis = 0;     // stroke-emphasis codes 88 FE in force
    std::int8_t m_chineseFont = 0;  // parameter of the last 91 code - 0x80
    std::int8_t m_hollow = 0;       // 0 none, 1 plain hollow (94 80), 2-33 coloured hollow (84 80-9F)
    std::int8_t m_italic = 0;       // 0 none, 1-2 (94 8E-8F)
    std::int8_t m_rotation = 0;     // 0 none, 1-3 (94 8A-8C)
    std::int8_t m_shadow = 0;       // 0 none, 1-7 (95 88-8E), 8-39 (82 80-9F)
    std::int8_t m_foreground = 0;   // 0 none, 1-7 (95 90-96)
    bool m_ghost = false;           // 94 84 in force
    std::int8_t m_textColour = 0;   // colour of the last 81 80-9F code
    std::int8_t m_westernFont = 0;  // 0 for 96 8B, 1 for 96 8A, 3-15 for 96 8C-98

    std::string m_headerText;     // page header or footer text without its caret command, at most 99 bytes
    std::int32_t m_rowCount = 0;  // grid rows laid out so far (kept by the caller; gives the page count)

    // The size and spacing codes last written, catalogue order.
    std::string m_sizeMemory;
    std::string m_spacingMemory;
};

// Offset of the first byte behind the code characters (text order) at the start of text.
std::size_t SkipCodes(std::string_view text);

// Number of visible single bytes (code characters not counted) at the start of text that fill squares: up to
// the last non-blank in front of a double-byte character or the end, or, where a blank at an odd place
// follows a blank (an empty square), the bytes in front of that pair. "ab" 2, "a   " 2, " a" 2, "a b" 3.
int MeasureAsciiRun(std::string_view text);

// Pairs the visible single bytes from offset on into squares: the number of squares up to an empty square, a
// double-byte character or the end; -1 when a double-byte character comes first, -2 at the end, 0 at an empty
// square. A lone last byte is paired with a blank appended to text (a lone blank too, when it is all that is
// left).
int ClassifyNextCell(std::string& text, std::size_t offset = 0);

// What CopyCellText does with a blank that starts the text.
enum class LeadingBlank {
    Keep,
    MoveToEnd,
};

// Appends columns display columns of text to output: single bytes one column each, code characters copied
// without a column, other double-byte characters skipped; blanks fill what the text leaves. With
// LeadingBlank::MoveToEnd a blank that starts the text is written after everything else. Returns the text
// bytes consumed.
int CopyCellText(std::string& output, std::string_view text, int columns, LeadingBlank leadingBlank);

// Appends text n times (nothing when n is 0 or less); returns the buffer's new length, or 0 when nothing was
// appended.
std::size_t RepeatAppend(std::string& buffer, std::string_view text, int n);

// Appends text, turning its catalogue-order code characters into text order; other double-byte characters and
// single bytes are copied, a lone lead byte at the end is dropped.
void AppendInTextOrder(std::string& buffer, std::string_view text);
