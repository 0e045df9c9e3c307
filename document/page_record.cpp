#include "document/page_record.h"

#include <utility>

namespace {

const std::shared_ptr<const PageValues::Values>& TheDefaultPageValues() {
    static const std::shared_ptr<const PageValues::Values> theDefaults = [] {
        PageValues::Values values;
        values[PAGE_NUMBER_PREFIX - 1] = std::string("\xA1\xA4 ");
        values[PAGE_NUMBER_SUFFIX - 1] = std::string(" \xA1\xA4");
        return std::make_shared<const PageValues::Values>(std::move(values));
    }();
    return theDefaults;
}

}  // namespace

const PageValues::Values& PageValues::DefaultValues() {
    return *TheDefaultPageValues();
}

PageValues::PageValues() : m_values(TheDefaultPageValues()) {}

void PageValues::Set(std::size_t index, std::optional<std::string> value) {
    if ((*m_values)[index] == value) {
        return;
    }
    Values changed = *m_values;
    changed[index] = std::move(value);
    Assign(changed, nullptr);
}

void PageValues::Reset() {
    m_values = TheDefaultPageValues();
}

void PageValues::Assign(const Values& values, const PageValues* neighbour) {
    if (*m_values == values) {
        return;
    }
    if (neighbour != nullptr && *neighbour->m_values == values) {
        m_values = neighbour->m_values;
    } else if (*TheDefaultPageValues() == values) {
        m_values = TheDefaultPageValues();
    } else {
        m_values = std::make_shared<const Values>(values);
    }
}
