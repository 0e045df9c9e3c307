#pragma once
// The help viewer: it loads the help book on first use (the topic pages of the program folder's HELP folder
// and the command pages of the loaded menu and key definition), keeps the pages shown in a history for back
// and forward, and drives the program's help window: links, the contents, the index with its search field,
// and the pages of the dialogs, menu items and windows that F1 and the context help ask for.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/api/help_window.h"
#include "shell/help_book.h"

class CMenuItemArray;
class KeyBindingTable;

// The page of a dialog, by the dialog's template id; empty for a dialog without a page of its own.
std::string DialogHelpTarget(int resourceId);

class HelpViewer : public HelpWindowHandler {
public:
    // helpFolder: the folder of the topic pages (file system); the lists stay owned by the caller.
    HelpViewer(std::string helpFolder, const CMenuItemArray& menuItems, const KeyBindingTable& bindings);
    ~HelpViewer() override;

    void ShowContents();
    // The index pane with its search field, over the contents.
    void ShowIndex();
    void ShowHelpOnHelp();
    // A place of the help ("page", "page#anchor", "cmd:Name"); false when it leads nowhere (nothing changes).
    bool ShowTarget(std::string_view target);
    // The page of the dialog, else the contents.
    void ShowDialogHelp(int resourceId);
    // The entry of the menu item (its index in the menu items), else the contents.
    void ShowMenuItemHelp(int index);

    const HelpBook& Book();
    // The place shown last ("page#anchor"), empty before the first.
    std::string CurrentTarget() const;
    HelpWindow* Window() const { return m_window.get(); }

    void OnLink(std::string_view target) override;
    void OnBack() override;
    void OnForward() override;
    void OnContents() override;
    void OnIndex() override;
    void OnSearchText(std::string_view word) override;
    void OnTopicChosen(int index) override;

private:
    bool EnsureWindow();
    // Shows the entry of history at the position.
    void ShowCurrent();

    std::string m_folder;
    const CMenuItemArray& m_menuItems;
    const KeyBindingTable& m_bindings;
    bool m_bLoaded = false;
    HelpBook m_book;
    std::unique_ptr<HelpWindow> m_window;
    std::vector<std::string> m_history;  // resolved "page#anchor" places
    int m_position = -1;
    std::vector<HelpTopic> m_topics;
};
