#pragma once
// One laid-out page: the page-level values in force on it and the lines and state-change records it covers.

#include <array>
#include <atomic>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "formatter/line_setting_list.h"
#include "formatter/print_state.h"

// The values of types 1-6 of a page (index type - 1): copies of the texts behind their commands; none when no
// line sets the value. Pages nearly always carry the same values as the page before, so the six values are
// kept once, unchangeable, and shared by every page that carries them: a change gives the page a set of its
// own, and Assign shares the set of a neighbour or of the defaults that holds the same values. A page holds
// one pointer to its set, which counts the pages that hold it (the defaults' set is never freed).
class PageValues {
public:
    using Values = std::array<std::optional<std::string>, kPageValueCount>;

    // Headers and footers none, page-number prefix "· " and suffix " ·".
    PageValues();
    PageValues(const PageValues& other) noexcept : m_set(Hold(other.m_set)) {}
    PageValues& operator=(const PageValues& other) noexcept;
    // The page moved from holds the defaults.
    PageValues(PageValues&& other) noexcept;
    PageValues& operator=(PageValues&& other) noexcept;
    ~PageValues() { Drop(m_set); }
    static const Values& DefaultValues();

    const std::optional<std::string>& operator[](std::size_t index) const { return m_set->values[index]; }
    Values::const_iterator begin() const { return m_set->values.begin(); }
    Values::const_iterator end() const { return m_set->values.end(); }

    // Changes one value; the other pages that shared the set keep theirs.
    void Set(std::size_t index, std::optional<std::string> value);
    // Back to the defaults.
    void Reset();
    // Takes the values: the set this page holds, the neighbour's (when given) or the defaults' when one of them
    // holds the same values, else a set of its own.
    void Assign(const Values& values, const PageValues* neighbour);

    bool SharesWith(const PageValues& other) const { return m_set == other.m_set; }

private:
    // Pages of several threads may hold the same set.
    struct Shared {
        Values values;
        mutable std::atomic<std::size_t> holders{1};
    };
    static const Shared* Defaults();
    static const Shared* Hold(const Shared* set) {
        set->holders.fetch_add(1, std::memory_order_relaxed);
        return set;
    }
    static void Drop(const Shared* set) {
        if (set->holders.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            delete set;
        }
    }
    // Holds the set in place of the one held before.
    void Take(const Shared* set) {
        const Shared* held = m_set;
        m_set = Hold(set);
        Drop(held);
    }

    const Shared* m_set;
};
static_assert(sizeof(PageValues) == sizeof(void*));

// The state at a page's start is not kept here: the document keeps it for every few pages and replays the
// state-change records of the lines between.
struct PageRecord {
    PageValues pageValues;
    std::int32_t firstLine = 0;
    // INT_MAX while the page is open.
    std::int32_t lastLine = INT_MAX;
    // Offsets into the document's state block: the page's first record and the end of its last.
    std::uint32_t recordsStart = 0;
    std::uint32_t recordsEnd = 0;

    void ResetPageValues() { pageValues.Reset(); }
    bool IsOpen() const { return lastLine == INT_MAX; }
};
