#pragma once
// Report sample files: the layout a database report is made by. A sample is a text file in the editor's text
// form (named after the table with the extension "SAM"): a title line, the option line of switches
// ("/TP=2 /LM=5 ..."), layout lines ending in section keywords ("&title", "&head", "&head &inter",
// "&field", "&spaceline", "&bottom", "&end"; "&_inter" and "&_spaceline" switch a pattern off), and an
// abbreviation block between two lines that begin "&---------------", one "*A=*12" line per letter.
//
// Placeholders in layout lines: "*" and a field number (0 the record number, 1 to n the fields in file
// order) with an optional signed offset ("+k", "-k"); "*" and an abbreviation letter; "*#" the title; "*^"
// the page mark. A placeholder's space runs from the "*" to the next non-blank character.
//
// Sample lines are text-order lines without their line-kind byte.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The options of one report, in this order (the sample switch that sets each in brackets).
struct ReportOptions {
    int recordCount = 0;     // records of the table (input; bounds the first record)
    int kind = 6;            // [TP] 1 payroll, 2 two-dimensional, 3 three-dimensional; others: ask
    int firstRecord = 1;     // [B] 1 to the record count
    int lastRecord = 0;      // [E] 0 or more; 0 all following records
    int firstPage = 1;       // [YM] above 0
    int zeroAsBlank = 0;     // [TZ] 0 or 1
    int dateFields = 1;      // [TD] 0 or 1
    int year = 0;            // [Y] 1901 to 2089; 0 with month and day 0 for today
    int month = 0;           // [M] 1 to 12
    int day = 0;             // [D] 1 to 31
    int leftMargin = 0;      // [LM] 0 to 200 blank columns
    int pageGap = -1;        // [PM] -1 to 40 blank lines between pages; -1 a hard page break
    int pageLength = 60;     // [PL] 20 or more lines per page; kNoPagination for none
    int compress = 1;        // [TT] 0 or 1
    int crossPages = 0;      // [GY] 0 or 1: a record may run over a page end
    int pageEndBlank = 0;    // [WK] 0 to 2: 0 as compress says, 1 no, 2 yes
    int recordStep = 1;      // [ST] 1 to 16
    int recordsPerPage = 1;  // [PR] above 0 (three-dimensional reports)
};
static_assert(sizeof(ReportOptions) == 18 * sizeof(int));

inline constexpr int kNoPagination = 0x7FFFFFFF;
inline constexpr int kReportPayroll = 1;
inline constexpr int kReportTwoDimensional = 2;
inline constexpr int kReportThreeDimensional = 3;

// Lines a sample reader keeps, and the byte total after which it stops.
inline constexpr std::size_t kSampleMaxLines = 101;
inline constexpr std::size_t kSampleMaxBytes = 20000;
// The space of a placeholder that only blanks follow to the line's end.
inline constexpr int kSpaceToLineEnd = 18888;
// Opens and closes the abbreviation block; readers look for its first nine bytes.
inline constexpr std::string_view kAbbreviationRule = "&---------------";

// Section keywords, in the order of the sample format's table.
inline constexpr std::string_view kSampleKeywords[] = {
    kAbbreviationRule, "&BOTTOM", "&HEAD", "&END", "&SPACELINE", "&FIELD", "&TITLE", "&INTER",
};

// Byte offset of the keyword in the line, ASCII case ignored, found at a character start; npos when absent.
std::size_t FindSampleKeyword(std::string_view line, std::string_view keyword);

// Reads the switches of one line into the options; values outside their range leave the option as it was.
// Returns the number of switches recognised (names O and S count without a value).
int ParseReportSwitches(std::string_view line, ReportOptions& options);

// Reads the sample at path (found whatever the letter case of its name) into lines and its switches into the
// options: up to kSampleMaxLines lines, stopping after the line that brings the total past kSampleMaxBytes;
// a first line with the special-text header is skipped and leaves the rest in text order, otherwise the
// lines are turned from catalogue order into text order; tabs are expanded, control bytes cleaned and
// trailing blanks cut. optionLine is the 1-based number of the first line with a recognised switch, 0 when
// none. Returns 0 when the path names no regular file (a FIFO or a device is never opened) or the file
// cannot be opened or read, else 1.
int ParseReportOptions(std::string_view path, std::vector<std::string>& lines, int& optionLine,
                       ReportOptions& options);

// Placeholder kinds ParsePlaceholder finds.
inline constexpr int kNoPlaceholder = -1;
inline constexpr int kFieldPlaceholder = 0;
inline constexpr int kPageMark = 1;
inline constexpr int kTitleMark = 2;

// Reads the placeholder at the "*" that text begins with. A field placeholder writes its field number and
// offset (an abbreviation is looked up in the block after lines[lineIndex]; an offset written at the
// placeholder wins over the block's). length is the placeholder's byte length (2 for the marks and a letter,
// plus an offset written at it); space is the length plus the blanks after it, or kSpaceToLineEnd when only
// blanks follow. Returns kNoPlaceholder for any other text and for a field number above highestField.
int ParsePlaceholder(std::string_view text, int& field, int& length, int& space, int& offset,
                     std::span<const std::string> lines, int lineIndex, int highestField);

// Looks in the (at most three) lines after lineIndex, up to lastLine, for the field placeholder with the same
// field and offset: first a "*" at or after the byte position within width bytes, then the last "*" before
// the position. Returns the line's index with position and width set to the match's place and space, or 0.
int FindPlaceholderBelow(int lineIndex, int& position, int& width, int field, int offset,
                         std::span<const std::string> lines, int lastLine, int highestField);

// The text with "*^" turned into "第 n 页" (two blanks when withPage is false) and "*#" into the title, by the
// rules of ExpandPageMarks; trailing blanks are cut.
std::string FillPageMarks(std::string_view source, std::string_view title, int pageNumber, bool withPage);

// Copies into buffer the first line from fromLine to toLine (indexes) that contains the keyword (ASCII case
// ignored), cut before the keyword, with "*^" turned into "第 n 页" (two blanks when withPage is false) and
// "*#" into the title. A mark followed by more text takes at most its space (a double-byte character is never
// split); at the line's end it extends the line. Trailing blanks are cut. Returns the line's index + 1, or
// -1.
int ExpandPageMarks(std::string& buffer, std::string_view keyword, std::string_view title, int fromLine,
                    int toLine, int pageNumber, std::span<const std::string> lines, bool withPage);

// Arm strengths BuildRuleLine draws horizontally; kRuleByBorders chooses thin between two lines of text and
// thick when one of them is empty.
inline constexpr int kRuleByBorders = -1;

// The rule line between two layout lines: at every two-column step up to the wider line's width a
// box-drawing character whose vertical arms continue the strokes above and below and whose horizontal arms
// are of the given strength (none left of the first column and right of the last).
std::string BuildRuleLine(std::string_view above, std::string_view below, int arms);

// -1 when the first n bytes (all when n < 0) are not a number, else the number of decimals (0 for a whole
// number or an empty text). Blanks around, one leading sign, one point, commas only between two digits;
// code characters are skipped and the pair 0xA0 0xA0 counts as a blank.
int IsNumberText(std::string_view text, int n);
