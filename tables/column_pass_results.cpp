/*
 * Keeps cell values in one flat row by row array, with a flag for each that tells a kept 0 from
 * none. Start sizes the arrays, Keep fills them, and only Finish makes ColumnIndex and Holds
 * answer.
 */
#include "tables/column_pass_results.h"

#include <algorithm>

#include "document/line_array.h"

void ColumnPassResults::Start(int first, int last, std::span<const int> columns) {
    m_finished = false;
    m_first = first;
    // A last before first - 1 is raised to it, so the count is 0 and not a negative number turned
    // into a huge size.
    m_last = std::max(last, first - 1);
    m_columns.assign(columns.begin(), columns.end());
    const std::size_t count = static_cast<std::size_t>(m_last - m_first + 1) * m_columns.size();
    m_values.assign(count, 0.0);
    m_known.assign(count, 0);
}

void ColumnPassResults::Keep(int row, std::size_t column, double value) {
    if (row < m_first || row > m_last || column >= m_columns.size()) {
        return;
    }
    const std::size_t at = static_cast<std::size_t>(row - m_first) * m_columns.size() + column;
    m_values[at] = value;
    m_known[at] = 1;
}

void ColumnPassResults::Finish(std::uint64_t edits) {
    m_edits = edits;
    m_finished = true;
}

void ColumnPassResults::Clear() {
    m_finished = false;
    m_columns.clear();
    m_values.clear();
    m_known.clear();
}

int ColumnPassResults::ColumnIndex(int displayColumn) const {
    if (!m_finished) {
        return -1;
    }
    const auto found = std::find(m_columns.begin(), m_columns.end(), displayColumn);
    return found == m_columns.end() ? -1 : static_cast<int>(found - m_columns.begin());
}

bool ColumnPassResults::Holds(const CLineArray& lines, int from, int to, int& first, int& last) const {
    first = std::max(from, m_first);
    last = std::min(to, m_last);
    if (!m_finished || first > last || !lines.UnchangedSince(m_edits, first - 1, last - 1)) {
        first = 0;
        last = -1;
        return false;
    }
    return true;
}
