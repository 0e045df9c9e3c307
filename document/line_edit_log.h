#pragma once
// The last changes of a line array, each as the range of line indexes it may have altered or moved, and how
// many changes there were in all: a caller that keeps something it read from lines takes the count, and
// later asks whether the changes since then left those lines as they were, without reading them again.
// A change whose range is not known counts as one of every line; so does a copy or a move of the whole log,
// since the array it belongs to then holds other lines.

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>

class LineEditLog {
public:
    LineEditLog() = default;
    LineEditLog(const LineEditLog& other) : m_count(other.m_count) { NoteAll(); }
    LineEditLog(LineEditLog&& other) noexcept : m_count(other.m_count) {
        NoteAll();
        other.NoteAll();
    }
    LineEditLog& operator=(const LineEditLog& other) {
        m_count = std::max(m_count, other.m_count);
        NoteAll();
        return *this;
    }
    LineEditLog& operator=(LineEditLog&& other) noexcept {
        m_count = std::max(m_count, other.m_count);
        NoteAll();
        other.NoteAll();
        return *this;
    }
    ~LineEditLog() = default;

    // A change that may have altered or moved the lines first..last (INT_MAX: every line from first on).
    void Note(int first, int last) {
        m_ranges[static_cast<std::size_t>(m_count % kKept)] = {first, last};
        ++m_count;
    }
    void NoteAll() { Note(INT_MIN, INT_MAX); }

    std::uint64_t Count() const { return m_count; }

    // Whether no change since the count was taken may have altered or moved any line of first..last; false
    // also when more changes came than the log keeps, or the count is not one this log gave.
    bool UnchangedSince(std::uint64_t count, int first, int last) const {
        if (count > m_count || m_count - count > kKept) {
            return false;
        }
        for (std::uint64_t i = count; i < m_count; ++i) {
            const Range& range = m_ranges[static_cast<std::size_t>(i % kKept)];
            if (range.first <= last && range.last >= first) {
                return false;
            }
        }
        return true;
    }

private:
    static constexpr std::uint64_t kKept = 16;
    struct Range {
        int first = INT_MIN;
        int last = INT_MAX;
    };
    std::array<Range, kKept> m_ranges{};
    std::uint64_t m_count = 0;
};
