#pragma once
// The database report writers: the records of a dBASE table turned into report lines by a sample table.
//
// The two-dimensional report is a list with column heads, record rows, separators and closing lines on every
// page; the pay-stub report gives every record its own head and bottom lines; the three-dimensional report
// fills a template of several lines (a card, a form) once for every group of records. Each writer appends its
// lines to the report document with AppendOutputLine, from the output's running line index on.
//
// Sample lines are the lines ParseReportOptions reads (text order, without line-kind bytes); firstLine is the
// index of the first report line (the line after the switch line). A record that cannot be read never stops
// a report silently: the output names the first such record.
//
// Two cases the writers decide themselves:
// - A record that can never fit on a page (the pay stub's head lines, rows and bottom lines together exceed
//   the lines per page; a two-dimensional record that may not be split and does not fit below the head
//   lines) ends the records there: the end lines follow.
// - Page-end blanks of the two-dimensional report: records after the last one are blank rows that fill the
//   last page when the option is 2, or 0 with compression off; 1 never fills.

#include <span>
#include <string>

#include "textlib/dbf_report_sample.h"

class CDbfFile;
class CZOLTDoc;

struct ReportOutput {
    explicit ReportOutput(CZOLTDoc& report, int firstLine = 1) : doc(report), line(firstLine) {}
    CZOLTDoc& doc;
    // The index the next line goes to.
    int line = 1;
    // The 1-based number of the first record that could not be read; 0 when every record read.
    long firstUnreadable = 0;
};

// The writers return 1 when the report was written, 0 when the sample has no record line (no "&FIELD" line)
// or, for the three-dimensional report, no template line; nothing is written then.
int WritePayStubReport(std::span<const std::string> lines, int firstLine, CDbfFile& database,
                       const ReportOptions& options, ReportOutput& output);
int WriteTwoDimReport(std::span<const std::string> lines, int firstLine, CDbfFile& database,
                      const ReportOptions& options, ReportOutput& output);
int WriteThreeDimReport(std::span<const std::string> lines, int firstLine, CDbfFile& database,
                        const ReportOptions& options, ReportOutput& output);

// The report date of the options as text ("2026年12月17日", GBK): today when the year lies outside 1980-2080,
// else a month outside 1-12 or a day outside 1-31 taken as 1.
std::string ReportDateText(const ReportOptions& options);
