// Command ids and their update handlers: a command (a menu item, a button, a status pane) goes along a route
// of targets, the active view first, then its frame, the main frame and the application, and the first target
// that has a handler for the id takes it. Before a menu opens or a pane is drawn the same route is asked for
// the id's state: enabled, checked and, for panes, a text.
#pragma once

#include <optional>
#include <span>
#include <string>

struct CommandUpdate {
    bool enabled = true;
    bool checked = false;
    std::optional<std::string> text;  // GBK; nothing: the item keeps its text
};

class CommandTarget {
public:
    virtual ~CommandTarget() = default;
    // True when the target has a handler for the id (and ran it).
    virtual bool OnCommand(int id) {
        static_cast<void>(id);
        return false;
    }
    // True when the target has an update handler for the id (and filled the state).
    virtual bool OnUpdateCommand(int id, CommandUpdate& update) {
        static_cast<void>(id);
        static_cast<void>(update);
        return false;
    }
};

// The route in order; null entries are skipped. False when no target has a handler.
bool RouteCommand(std::span<CommandTarget* const> route, int id);
// The state from the first target with an update handler; nothing when none has one.
std::optional<CommandUpdate> RouteUpdateCommand(std::span<CommandTarget* const> route, int id);
