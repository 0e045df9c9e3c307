#pragma once
// The place beside a table where a page-level print command may stand without splitting the table.

class CZOLTDoc;

// From the line up to the upper limit, then from the line below it down to the lower limit, the first line at
// whose start a page-level command may go: a line that does not continue the paragraph above it (that line
// ends with a soft return) and is not a table line under another table line. Line 0 and one past the last
// line qualify; a line past the last line is given back unchanged; -1 when the limits leave no such line.
int FindTableBoundary(const CZOLTDoc& doc, int line, int upper, int lower);
