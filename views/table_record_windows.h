#pragma once
// The document's editing windows as the record command sees them (TableRecordWindow): the page window
// redraws the record row's highlight and places its caret, the text window repaints its panes.

#include <memory>
#include <vector>

#include "tables/table_record_window.h"

class CZOLTDoc;

class DocumentRecordWindows {
public:
    // The page and text windows among the document's views, in their order.
    explicit DocumentRecordWindows(CZOLTDoc& doc);
    ~DocumentRecordWindows();
    DocumentRecordWindows(const DocumentRecordWindows&) = delete;
    DocumentRecordWindows& operator=(const DocumentRecordWindows&) = delete;

    const TableRecordWindows& Windows() const { return m_windows; }

private:
    std::vector<std::unique_ptr<TableRecordWindow>> m_own;
    TableRecordWindows m_windows;
};
