#pragma once
// What the cells a row-by-row pass of column formulas wrote read as, kept for the formulas of the same
// recalculation that read those cells afterwards (a total row's sum over the rows): by row and by the
// display column each written cell begins at, with the line array's edit count when the pass ended. A
// value holds only while the lines have not changed since (CLineArray::UnchangedSince), which Holds checks
// for the rows a reader takes.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

class CLineArray;

class ColumnPassResults {
public:
    // A pass over the rows first..last (1-based) that writes the cells beginning at these display columns;
    // nothing is kept yet and nothing holds until Finish.
    void Start(int first, int last, std::span<const int> columns);
    // Row r's cell of the column (an index into the columns given to Start) reads as the value.
    void Keep(int row, std::size_t column, double value);
    // The pass ended with the lines at this edit count.
    void Finish(std::uint64_t edits);
    // Nothing holds any more.
    void Clear();

    // The index of the display column among the kept ones; -1 when it is none of them.
    int ColumnIndex(int displayColumn) const;
    // The rows of from..to that the pass had, and whether the lines of all of them are as the pass left
    // them: false (and an empty overlap) otherwise.
    bool Holds(const CLineArray& lines, int from, int to, int& first, int& last) const;
    // The value row r's cell of the column was kept with, or nullptr when none was (Holds checked first).
    const double* Value(int row, int column) const {
        const std::size_t at =
            static_cast<std::size_t>(row - m_first) * m_columns.size() + static_cast<std::size_t>(column);
        return m_known[at] != 0 ? &m_values[at] : nullptr;
    }

private:
    bool m_finished = false;
    int m_first = 0;
    int m_last = -1;
    std::uint64_t m_edits = 0;
    std::vector<int> m_columns;
    std::vector<double> m_values;        // row by row, a value for each column
    std::vector<unsigned char> m_known;  // whether the value beside it was kept
};
