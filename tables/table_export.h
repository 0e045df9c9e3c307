#pragma once
// To-dbf: the data rows of the first table in the block (or the whole text) appended as records to a dBASE
// file, created with the table's fields or an existing one with as many fields. The fields come from the
// same derivation as Line-Record's.

#include <string>

class CZOLTDoc;

// The dBASE files' filter of the file dialogs: "数据库文件(*.dbf)|*.dbf||".
inline constexpr const char* kDbfFileFilter = "\xCA\xFD\xBE\xDD\xBF\xE2\xCE\xC4\xBC\xFE(*.dbf)|*.dbf||";
// "数据库文件无法打开"
inline constexpr const char* kDbfCannotOpenText = "\xCA\xFD\xBE\xDD\xBF\xE2\xCE\xC4\xBC\xFE\xCE\xDE\xB7\xA8\xB4\xF2\xBF\xAA";

// The results of ExportTableToDbf.
inline constexpr int kExportDone = 0;
inline constexpr int kExportNoDataRow = -1;
inline constexpr int kExportCancelled = -2;
inline constexpr int kExportCannotOpen = -3;
inline constexpr int kExportBadHeader = -4;
inline constexpr int kExportCannotCreate = -5;
inline constexpr int kExportHeaderNotWritten = -7;
inline constexpr int kExportFieldsDiffer = -8;

// The first and last data row of the first table within [first, last]; false (rows unchanged) when there is
// none.
bool FindTableDataRows(const CZOLTDoc& doc, int first, int last, int& firstRow, int& lastRow);

// The target file dialog proposing the name: 1 an existing file was chosen, 2 a new name, -1 cancelled.
int ChooseDbfTarget(const std::string& proposal, const std::string& folder, std::string& path);

int ExportTableToDbf(CZOLTDoc& doc);
