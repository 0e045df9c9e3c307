#pragma once
// One laid-out page: the page-level values in force on it, the print state at its start and the lines and
// state-change records it covers.

#include <array>
#include <climits>
#include <cstdint>
#include <optional>
#include <string>

#include "formatter/line_setting_list.h"
#include "formatter/print_state.h"

struct PageRecord {
    // Values of types 1-6 (index type - 1): copies of the texts behind their commands; none when no line
    // sets the value.
    std::array<std::optional<std::string>, kPageValueCount> pageValues;
    PrintState startState;
    std::int32_t firstLine = 0;
    // INT_MAX while the page is open.
    std::int32_t lastLine = INT_MAX;
    // Offsets into the document's state block: the page's first record and the end of its last.
    std::uint32_t recordsStart = 0;
    std::uint32_t recordsEnd = 0;

    PageRecord() { ResetPageValues(); }
    // Headers and footers none, page-number prefix "· " and suffix " ·".
    void ResetPageValues();
    bool IsOpen() const { return lastLine == INT_MAX; }
};
