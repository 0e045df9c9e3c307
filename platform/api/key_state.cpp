#include "platform/api/key_state.h"

#include <utility>

namespace {

std::function<bool()>& ShiftHeldQuery() {
    static std::function<bool()> query;
    return query;
}

}  // namespace

bool IsShiftHeld() {
    const auto& query = ShiftHeldQuery();
    return query ? query() : false;
}

void SetShiftHeldQuery(std::function<bool()> query) {
    ShiftHeldQuery() = std::move(query);
}
