#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Whether a change touched only the text of lines or added or removed lines.
enum class LineChange { Lines = 0, Text = 1 };

// The lines of a document with a record of what changed since the record was last reset.
//
// A line is its line-kind byte (LINE_HARD or LINE_SOFT; readers test its low nibble) followed by its text; it
// never holds CR, LF or NUL bytes. The changed range is the lowest and highest changed line index, INT_MAX
// and INT_MIN when nothing changed; after any mark both ends are at most the upper bound (size - 1), so an
// empty array gives -1 for both. The flags accumulate until the reset: kTextChanged when the text of some
// line changed, kLinesChanged when lines were added or removed (then every line from the first changed one on
// may have moved).
class CLineArray {
public:
    static constexpr std::uint32_t kTextChanged = 1;
    static constexpr std::uint32_t kLinesChanged = 2;

    CLineArray() { ResetChangeRange(); }

    void ResetChangeRange();
    // Widens the range by the index, then clamps both ends to the upper bound.
    void MarkChanged(int index, LineChange change);
    void MarkLineChanged(int index) { MarkChanged(index, LineChange::Text); }

    // The lines change only through these four, each of which marks what it changed. A line passed in may be
    // a view of a line of this array.
    //
    // Appends the line and marks the new last line; returns its index.
    int Add(std::string_view line);
    // Replaces the line at a valid index and marks it. This is also the way to change a line's bytes in place
    // (its kind byte included): read it, change a copy, store the copy.
    void SetAt(int index, std::string_view line);
    // Inserts count copies of the line before the index (at most the size) and marks the index only.
    void InsertAt(int index, std::string_view line, int count = 1);
    // Removes count lines from the index on (both within the array) and marks the index only.
    void RemoveAt(int index, int count = 1);

    int GetSize() const { return static_cast<int>(m_lines.size()); }
    int GetUpperBound() const { return GetSize() - 1; }
    // The bytes of the line at a valid index, kind byte first. The view is valid until the array changes.
    std::string_view GetAt(int index) const { return m_lines[static_cast<std::size_t>(index)]; }
    std::string_view operator[](int index) const { return GetAt(index); }
    // Makes room for count lines in all, so that adding up to that many moves none; changes nothing else.
    void Reserve(int count) { m_lines.reserve(static_cast<std::size_t>(std::max(count, 0))); }
    // Empties the array without marking; callers reset the range afterwards.
    void RemoveAll() { m_lines.clear(); }

    int GetFirstChanged() const { return m_firstChanged; }
    int GetLastChanged() const { return m_lastChanged; }
    std::uint32_t GetChangeFlags() const { return m_changeFlags; }
    // Written directly by a caller that forces a layout from a line on (the last line left as it is).
    void SetChangeRange(int first, int last, std::uint32_t flags) {
        m_firstChanged = first;
        m_lastChanged = last;
        m_changeFlags = flags;
    }

private:
    std::vector<std::string> m_lines;
    int m_firstChanged = INT_MAX;
    int m_lastChanged = INT_MIN;
    std::uint32_t m_changeFlags = 0;
};
