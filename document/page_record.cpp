/*
 * Gives each page a pointer to a counted set of values that is not altered once built. A change
 * copies the values, edits the copy and then either shares an equal set or builds a new one.
 */
#include "document/page_record.h"

#include <utility>

const PageValues::Shared* PageValues::Defaults() {
    // Its count starts at 1 and never reaches 0.
    static const Shared theDefaults{[] {
        Values values;
        values[PAGE_NUMBER_PREFIX - 1] = std::string("\xA1\xA4 ");
        values[PAGE_NUMBER_SUFFIX - 1] = std::string(" \xA1\xA4");
        return values;
    }()};
    return &theDefaults;
}

const PageValues::Values& PageValues::DefaultValues() {
    return Defaults()->values;
}

PageValues::PageValues() : m_set(Hold(Defaults())) {}

PageValues& PageValues::operator=(const PageValues& other) noexcept {
    // Take adds its hold before it drops the old one, so self-assignment cannot free the set.
    Take(other.m_set);
    return *this;
}

PageValues::PageValues(PageValues&& other) noexcept : m_set(other.m_set) {
    // The pointer may never be null: reading and the destructor both use it unchecked.
    other.m_set = Hold(Defaults());
}

PageValues& PageValues::operator=(PageValues&& other) noexcept {
    // Without this test, moving a page onto itself would leave it with the defaults.
    if (this != &other) {
        const Shared* held = m_set;
        m_set = other.m_set;
        other.m_set = Hold(Defaults());
        Drop(held);
    }
    return *this;
}

void PageValues::Set(std::size_t index, std::optional<std::string> value) {
    if (m_set->values[index] == value) {
        return;
    }
    Values changed = m_set->values;
    changed[index] = std::move(value);
    Assign(changed, nullptr);
}

void PageValues::Reset() {
    Take(Defaults());
}

void PageValues::Assign(const Values& values, const PageValues* neighbour) {
    if (m_set->values == values) {
        return;
    }
    if (neighbour != nullptr && neighbour->m_set->values == values) {
        Take(neighbour->m_set);
    } else if (Defaults()->values == values) {
        Take(Defaults());
    } else {
        // The new set's count of 1 is this page's hold, so Hold is not called.
        auto* own = new Shared{values};
        const Shared* held = m_set;
        m_set = own;
        Drop(held);
    }
}
