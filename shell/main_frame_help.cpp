// The main frame's help: the help menu's commands, F1 (the page of what has the focus, or of the menu item
// highlighted) and the context help of Shift+F1.

#include "controls/command_table.h"
#include "controls/key_bindings.h"
#include "controls/menu_items.h"
#include "printing/print_preview.h"
#include "shell/help_viewer.h"
#include "shell/main_frame.h"
#include "shell/zolt_app.h"

namespace {

// Both ends of the range count. ShowCommandHelp tries the menu item's own page for these ids
// before it turns to the command tables.
bool IsOwnItem(int commandId) {
    return commandId >= kFirstMenuItemId && commandId <= kLastMenuItemId;
}

// The toolbar's commands that no code table names.
struct IdCommand {
    int commandId;
    const char* name;
};
// FindCommandByName gets these names as they stand, so each spelling, the odd ones too, has to
// stay equal to the command table's: correcting "Jamp-file" here alone would cut the button off
// from its command.
constexpr IdCommand kToolbarCommands[] = {
    {ID_FILE_SAVE, "Save"},
    {ID_FILE_PRINT, "Print"},
    {ID_FILE_PRINT_PREVIEW, "Pre-View"},
    {ID_INSERT_PRINT_DECORATION, "Ctl-code"},
    {ID_NEXT_WINDOW, "Jamp-file"},
    {ID_SWITCH_WINDOW, "Chg-View"},
    {ID_SWAP_ARRANGEMENT, "Chg-View-Way"},
    {ID_INSERT_SYMBOL, "Insert-Symbol"},
    {ID_CHANGE_BLOCK_KIND, "Chg-blk"},
    {ID_INSERT_TABLE, "Make-table"},
    {ID_AUTO_CALCULATE, "Cacu-All"},
    {ID_FIND_REPLACE, "Search"},
};

// The command the framework id stands for: the toolbar's own, else through the frame code table, else the
// route tables.
const CommandDef* CommandOfId(int commandId) {
    for (const IdCommand& row : kToolbarCommands) {
        if (row.commandId == commandId) {
            return FindCommandByName(row.name);
        }
    }
    // kNone stands for the frame code table here, which is tried first over the whole command
    // table; the routes of the page view and then of the text view follow. Where an id fits
    // several commands, the earlier pass wins, and within a pass the lower table index.
    for (const ViewKind view : {ViewKind::kNone, ViewKind::kPage, ViewKind::kText}) {
        for (int i = 0; i < kCommandCount; ++i) {
            const CommandDef& command = theCommandTable[i];
            const bool match = view == ViewKind::kNone
                                   ? FindFrameCommandId(command.code) == static_cast<std::uint32_t>(commandId)
                                   : FindRoutedCommand(command.code, view) == commandId;
            if (match) {
                return &command;
            }
        }
    }
    return nullptr;
}

}  // namespace

// The viewer is made at the first request and kept for the later ones. "HELP" is joined on
// directly, so programFolder has to end with '/'.
HelpViewer& CMainFrame::Help() {
    if (!m_help) {
        m_help = std::make_unique<HelpViewer>(m_app.Folders().programFolder + "HELP", theMenuItems(),
                                              theKeyBindings());
    }
    return *m_help;
}

bool CMainFrame::RunHelpCommand(int commandId) {
    switch (commandId) {
        case ID_HELP_INDEX:
            Help().ShowContents();
            return true;
        case ID_HELP_FINDER:
            Help().ShowIndex();
            return true;
        case ID_HELP_USING:
            Help().ShowHelpOnHelp();
            return true;
        case ID_HELP:
            ShowFocusHelp();
            return true;
        case ID_CONTEXT_HELP:
            // The same command turns the mode on and, given again, off.
            SetContextHelp(!m_bContextHelp);
            return true;
        default:
            return false;
    }
}

void CMainFrame::ShowCommandHelp(int commandId) {
    if (IsOwnItem(commandId)) {
        const int index = FindMenuItem(commandId);
        // A negative index does not end the search: the id goes on to the command tables below.
        if (index >= 0) {
            Help().ShowMenuItemHelp(index);
            return;
        }
    }
    const CommandDef* command = CommandOfId(commandId);
    // The null test has to come first because the name is read for the target, "cmd:Save" for
    // example. An id without a command, or a target the viewer cannot show, ends in the help of
    // the focus.
    if (command == nullptr || !Help().ShowTarget(std::string("cmd:") + command->name)) {
        ShowFocusHelp();
    }
}

// An active print preview outranks the view, as it is tested first. With neither a preview nor a
// page or text view the target stays "contents".
void CMainFrame::ShowFocusHelp() {
    const char* target = "contents";
    if (ActivePreview() != nullptr) {
        target = "printing#preview";
    } else if (m_viewHost != nullptr) {
        switch (m_viewHost->ActiveViewKind()) {
            case ViewKind::kPage:
                target = "windows#page";
                break;
            case ViewKind::kText:
                target = "windows#text";
                break;
            case ViewKind::kNone:
                break;
        }
    }
    if (!Help().ShowTarget(target)) {
        Help().ShowContents();
    }
}

void CMainFrame::SetContextHelp(bool on) {
    m_bContextHelp = on;
    if (m_window != nullptr) {
        m_window->SetContextHelpMode(on);
    }
}

void CMainFrame::OnCommandHelp(int commandId) {
    // The mode ends before a page shows, so one pick uses it up.
    SetContextHelp(false);
    if (commandId == 0) {
        ShowFocusHelp();
    } else {
        ShowCommandHelp(commandId);
    }
}

void CMainFrame::OnContextHelpEnded() {
    SetContextHelp(false);
}
