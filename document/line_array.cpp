#include "document/line_array.h"

#include <cassert>

void CLineArray::ResetChangeRange() {
    m_firstChanged = INT_MAX;
    m_lastChanged = INT_MIN;
    m_changeFlags = 0;
}

void CLineArray::MarkChanged(int index, LineChange change) {
    if (index > m_lastChanged) {
        m_lastChanged = index;
    }
    if (index < m_firstChanged) {
        m_firstChanged = index;
    }
    const int upperBound = GetUpperBound();
    if (m_lastChanged > upperBound) {
        m_lastChanged = upperBound;
    }
    if (m_firstChanged > upperBound) {
        m_firstChanged = upperBound;
    }
    m_changeFlags |= change == LineChange::Text ? kTextChanged : kLinesChanged;
}

int CLineArray::Add(std::string_view line) {
    std::string stored(line);
    m_lines.push_back(std::move(stored));
    MarkChanged(GetSize(), LineChange::Lines);
    return GetUpperBound();
}

void CLineArray::SetAt(int index, std::string_view line) {
    assert(index >= 0 && index < GetSize());
    std::string stored(line);
    m_lines[static_cast<std::size_t>(index)] = std::move(stored);
    MarkLineChanged(index);
}

void CLineArray::InsertAt(int index, std::string_view line, int count) {
    assert(index >= 0 && index <= GetSize() && count >= 0);
    m_lines.insert(m_lines.begin() + index, static_cast<std::size_t>(count), std::string(line));
    MarkChanged(index, LineChange::Lines);
}

void CLineArray::RemoveAt(int index, int count) {
    assert(index >= 0 && count >= 0 && index + count <= GetSize());
    m_lines.erase(m_lines.begin() + index, m_lines.begin() + index + count);
    MarkChanged(index, LineChange::Lines);
}
