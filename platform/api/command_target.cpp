/*
 * Offers a command id to the targets in order and stops at the first that takes it.
 */
#include "platform/api/command_target.h"

bool RouteCommand(std::span<CommandTarget* const> route, int id) {
    for (CommandTarget* target : route) {
        if (target && target->OnCommand(id)) {
            return true;
        }
    }
    return false;
}

std::optional<CommandUpdate> RouteUpdateCommand(std::span<CommandTarget* const> route, int id) {
    for (CommandTarget* target : route) {
        // Fresh for each target, so nothing a declining target wrote reaches the next.
        CommandUpdate update;
        if (target && target->OnUpdateCommand(id, update)) {
            return update;
        }
    }
    return std::nullopt;
}
