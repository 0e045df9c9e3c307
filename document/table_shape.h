#pragma once
// The shape of a new table as the table-creation dialog hands it over, and the provider that runs that
// dialog. The table tools install the provider at start-up; until one is installed Make-table beeps and
// changes nothing.

#include <functional>
#include <optional>
#include <vector>

class CZOLTDoc;

struct TableShape {
    // Make the table from the table rows on the clipboard instead of empty rows.
    bool fromClipboard = false;
    // At least 1 each.
    int rows = 1;
    int textLines = 1;
    // One width per column in full-width characters, 1 to 30 columns, none of them 0.
    std::vector<int> widths;
};

// Runs the dialog for the document (whose clipboard it asks about); nothing when it was not ended with OK.
using TableShapeProvider = std::function<std::optional<TableShape>(const CZOLTDoc& doc)>;

void SetTableShapeProvider(TableShapeProvider provider);
const TableShapeProvider& CurrentTableShapeProvider();
