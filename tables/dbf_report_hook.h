#pragma once
// The database report started from the dBASE browser's "报表(&T)" button. The report layer installs it at
// start-up; until then the button beeps and the browser ends.

#include <functional>
#include <string>

class CDbfFile;
class CZOLTDoc;

// Makes the database report from the browsed file: the document the command ran on, the file's full path and
// the file itself, open for reading with its header read (its File stays the caller's and is closed after
// the hook returns).
using DbfReportHook = std::function<void(CZOLTDoc& doc, const std::string& path, CDbfFile& file)>;

// Installs the hook (an empty one removes it).
void SetDbfReportHook(DbfReportHook hook);

// Runs the installed hook; false, with nothing done, when none is installed.
bool RunDbfReport(CZOLTDoc& doc, const std::string& path, CDbfFile& file);
