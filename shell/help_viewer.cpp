/*
 * Answers requests for help by resolving a target in the book, recording the place in a history
 * and showing it in the help window. Requests for the contents, a dialog, a menu item, a link or a
 * chosen topic all pass through ShowTarget, which extends the history and calls ShowCurrent. Back
 * and forward only move the position and call ShowCurrent directly. The book and the window are
 * both made on first need, and the window reports the user's actions back through the On methods.
 */
#include "shell/help_viewer.h"

#include "controls/small_dialog_layouts.h"
#include "document/search_dlg.h"
#include "printing/date_time_dlg.h"
#include "printing/page_setup_dlg.h"
#include "printing/picture_dlg.h"
#include "printing/print_code_dlg.h"
#include "printing/print_properties_dlg.h"
#include "printing/symbol_dlg.h"
#include "shell/help_command_pages.h"
#include "tables/sort_lines.h"
#include "tables/table_dialogs.h"
#include "views/template_dlg.h"
#include "views/text_font_dlg.h"

namespace {

struct DialogPage {
    int resourceId;
    const char* target;
};

// Several dialogs may share one target. An id missing here gives an empty target, and
// ShowDialogHelp then falls back to the contents.
constexpr DialogPage kDialogPages[] = {
    {IDD_ABOUTBOX, "about"},
    {IDD_USER_NOTICE, "about"},
    {IDD_SEARCH, "windows#find"},
    {IDD_INPUT, "windows#find"},
    {IDD_TEXT_FONT, "windows#text"},
    {IDD_TEMPLATE, "files#template"},
    {IDD_TABLE_CREATE, "tables#make"},
    {IDD_AUTO_CALC, "formulas#auto"},
    {IDD_SORT_OPTIONS, "tables#sort"},
    {150, "records"},
    {IDD_PRINT_CODE, "codes"},
    {IDD_PICTURE, "codes#picture"},
    {IDD_PAGE_SETUP, "codes#pagesetup"},
    {IDD_DATE, "codes#insert"},
    {IDD_TIME, "codes#insert"},
    {IDD_SYMBOL, "codes#insert"},
    {IDD_PRINT_PROPERTIES, "printing"},
};

}  // namespace

std::string DialogHelpTarget(int resourceId) {
    for (const DialogPage& page : kDialogPages) {
        if (page.resourceId == resourceId) {
            return page.target;
        }
    }
    return {};
}

HelpViewer::HelpViewer(std::string helpFolder, const CMenuItemArray& menuItems, const KeyBindingTable& bindings)
    : m_folder(std::move(helpFolder)), m_menuItems(menuItems), m_bindings(bindings) {}

// The window is a member and goes only after this body, when m_topics and m_history are already
// destroyed. Clearing the handler first keeps it from calling back into them.
HelpViewer::~HelpViewer() {
    if (m_window) {
        m_window->SetHandler(nullptr);
    }
}

const HelpBook& HelpViewer::Book() {
    if (!m_bLoaded) {
        m_bLoaded = true;
        // The folder comes first: its contents page may hold the marker that lists the command
        // pages added after it.
        m_book.LoadFolder(m_folder);
        AddCommandPages(m_book, m_menuItems, m_bindings);
    }
    return m_book;
}

// Returns false when no window could be made; the next call then tries again.
bool HelpViewer::EnsureWindow() {
    Book();
    if (!m_window) {
        m_window = MakeHelpWindow();
        if (m_window) {
            m_window->SetHandler(this);
        }
    }
    return m_window != nullptr;
}

std::string HelpViewer::CurrentTarget() const {
    return m_position >= 0 ? m_history[static_cast<std::size_t>(m_position)] : std::string();
}

bool HelpViewer::ShowTarget(std::string_view target) {
    // Links such as "#anchor" are resolved against the page shown now, so the anchor is cut off:
    // "menu2#c14" gives "menu2".
    const std::string from = CurrentTarget().substr(0, CurrentTarget().find('#'));
    const auto resolved = Book().Resolve(from, target);
    if (!resolved) {
        return false;
    }
    std::string place = resolved->first->key;
    if (!resolved->second.empty()) {
        place += "#" + resolved->second;
    }
    // Asking for the place already shown adds no second history entry, but the page is shown again
    // below.
    if (place != CurrentTarget()) {
        // Drops the places ahead of the position. With a, b, c and the position at b, showing d
        // leaves a, b, d. Before the first page the position is -1 and the size becomes 0.
        m_history.resize(static_cast<std::size_t>(m_position + 1));
        m_history.push_back(place);
        m_position = static_cast<int>(m_history.size()) - 1;
    }
    ShowCurrent();
    return true;
}

void HelpViewer::ShowCurrent() {
    if (!EnsureWindow() || m_position < 0) {
        return;
    }
    const std::string& place = m_history[static_cast<std::size_t>(m_position)];
    const std::size_t hash = place.find('#');
    const HelpPage* page = m_book.Find(place.substr(0, hash));
    if (page == nullptr) {
        return;
    }
    m_window->ShowPage(page->title, page->html, hash == std::string::npos ? "" : place.substr(hash + 1));
    // Back is possible from the second entry on, forward while a later entry exists.
    m_window->SetHistoryState(m_position > 0, m_position + 1 < static_cast<int>(m_history.size()));
    m_window->Present();
}

void HelpViewer::ShowContents() {
    // When the book has no contents page, the window is still brought up, with whatever it held
    // before.
    if (!ShowTarget(HelpBook::kContentsPage) && EnsureWindow()) {
        m_window->Present();
    }
}

void HelpViewer::ShowIndex() {
    ShowContents();
    if (EnsureWindow()) {
        m_window->ShowIndexPane("");
        // The empty word fills the pane with the whole index.
        OnSearchText("");
    }
}

void HelpViewer::ShowHelpOnHelp() {
    if (!ShowTarget(HelpBook::kHelpOnHelpPage)) {
        ShowContents();
    }
}

void HelpViewer::ShowDialogHelp(int resourceId) {
    const std::string target = DialogHelpTarget(resourceId);
    // The empty check comes first, so ShowTarget is not asked to resolve an empty target.
    if (target.empty() || !ShowTarget(target)) {
        ShowContents();
    }
}

void HelpViewer::ShowMenuItemHelp(int index) {
    Book();
    // Works by position in the list, so the menu items must be the same as when the book was
    // loaded.
    const std::string target = MenuItemHelpTarget(m_menuItems, index);
    if (target.empty() || !ShowTarget(target)) {
        ShowContents();
    }
}

void HelpViewer::OnLink(std::string_view target) {
    ShowTarget(target);
}

void HelpViewer::OnBack() {
    if (m_position > 0) {
        --m_position;
        ShowCurrent();
    }
}

void HelpViewer::OnForward() {
    if (m_position + 1 < static_cast<int>(m_history.size())) {
        ++m_position;
        ShowCurrent();
    }
}

void HelpViewer::OnContents() {
    ShowContents();
}

void HelpViewer::OnIndex() {
    ShowIndex();
}

void HelpViewer::OnSearchText(std::string_view word) {
    // An empty word has to be told apart here, since Search finds nothing for it.
    m_topics = word.empty() ? Book().Index() : Book().Search(word);
    if (!EnsureWindow()) {
        return;
    }
    std::vector<std::string> labels;
    labels.reserve(m_topics.size());
    for (const HelpTopic& topic : m_topics) {
        labels.push_back(topic.label);
    }
    // The labels go out in the order of m_topics, because OnTopicChosen uses the window's index to
    // pick from that list.
    m_window->SetTopics(labels);
}

void HelpViewer::OnTopicChosen(int index) {
    if (index >= 0 && index < static_cast<int>(m_topics.size())) {
        ShowTarget(m_topics[static_cast<std::size_t>(index)].target);
    }
}
