#pragma once
// Where the calculation markers stand: the lines holding "^@_BEGIN" and "^@_END", the row labels "^@L" n and
// the stored formulas "^@_". The formula commands find every marker through this, so that a recalculation
// costs the markers it meets and not the lines around them.

#include <string_view>

class CZOLTDoc;

class CalcMarkerIndex {
public:
    explicit CalcMarkerIndex(const CZOLTDoc& doc) : m_doc(doc) {}

    // From the start line on (itself included), up (direction 0) or down, the first line holding the text in
    // any letter case; 0 going up and the last line going down when none does or the start is past the last
    // line.
    int FindLine(int start, std::string_view text, int direction) const;
    // The first line of first..last (both within the text) with a label "^@L" (any case) whose number is n;
    // -1 when none.
    int FindLabel(int n, int first, int last) const;
    // The first line of from..last holding "^@_"; -1 when none.
    int NextFormulaLine(int from, int last) const;

private:
    const CZOLTDoc& m_doc;
};

// The label numbers behind each "^@L" (any case) of a line's text, in order: the leading number of the text
// behind it as the standard conversion reads it.
bool HasRowLabel(std::string_view text, int n);
