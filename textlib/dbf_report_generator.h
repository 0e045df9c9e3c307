#pragma once
// Writing a fresh report sample from the fields a user chose: the list layout of payroll and
// two-dimensional reports and the card layout of three-dimensional reports. The file is written in the
// editor's text form (catalogue order, or text order behind the special-text header line when a field name
// holds bytes that look like catalogue-order codes).
//
// chosen holds one flag per item (item 0 the record number, item i field i), widths the output width per
// item; both have at least field count + 1 entries. Abbreviation letters (A-Z, then a-z) stand for fields
// whose placeholder does not fit their place; no two fields ever share a letter, and once the 52 letters are
// used up a field's place is widened to hold its numbered placeholder instead.

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "textlib/dbf_field_list.h"
#include "textlib/dbf_report_sample.h"

// A yes/no question to the user (GBK text, asked with a question icon); true for yes.
using ReportQuestion = std::function<bool(std::string_view question)>;

// Writes the card sample of a three-dimensional report to path. Memo fields get the width 680, also in
// widths. Returns 0 when nothing is chosen or the file cannot be written, else 1.
int GenerateDbfReport(std::string_view title, std::string_view path, const CDbfFieldList& fields,
                      std::span<const std::uint8_t> chosen, std::span<std::uint16_t> widths,
                      const ReportOptions& options);

// Writes the list sample of a payroll or two-dimensional report to path, asking through ask whether wrapped
// fields get a blank line between their rows, or (two-dimensional, nothing wraps) whether records get a rule
// between them. Returns 0 when the layout would be narrower than 6 columns or the file cannot be written,
// else 1.
int GenerateDbfReportEx(std::string_view title, std::string_view path, const CDbfFieldList& fields,
                        std::span<const std::uint8_t> chosen, std::span<const std::uint16_t> widths,
                        const ReportOptions& options, const ReportQuestion& ask);
