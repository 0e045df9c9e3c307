#pragma once
// The database report: from the open dBASE table and a sample file (chosen, or built with the user from the
// fields he picks) to the report in the temporary document ZOLTDBST.TMP of the private temp folder.

#include <cstdint>
#include <span>
#include <string_view>

#include "textlib/dbf_report_sample.h"

class CDbfFile;
class CDbfFieldList;
class CZOLTDoc;

inline constexpr std::string_view kReportDocument = "ZOLTDBST.TMP";

// Runs the whole dialogue on the document that holds the browser: the sample, the report kind, the options,
// for a new sample the field choice and the widths, then the report written by the writer of the kind. Every
// cancel ends it without a report.
void MakeDbfReport(CZOLTDoc& doc, std::string_view databasePath, CDbfFile& database);

// The width a text field of length n gets when it wraps into `lines` rows: ceil(n / lines) raised to even
// (2 for 0), widened by 2 while the rows it needs, ceil((w - 1) / (width - 1)) with w = n raised to even,
// exceed `lines` (one row when the width is not below w).
int WrapWidth(int length, int lines);
