#pragma once
// The document template: it keeps the open documents in their order, makes new ones with their windows,
// runs the pre-open check before a file opens, and builds the menu bar of the document windows from the
// definition file's menu items.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/command_ids.h"
#include "controls/menu_items.h"
#include "platform/api/main_window.h"
#include "shell/pre_open_check.h"

class CZOLTDoc;

// Framework command ids that single-code menu items stand for.
inline constexpr int ID_FILE_MRU_FILE1 = kFirstRecentFileCommand;

// The menu bar built from the items: each top-level item a popup (a single blank for one without text), an
// item followed by deeper items a submenu. Items with text get the id 40000 + index or, for the single codes
// "92", "4E", "8E", "3G", "4G", "5G", a framework id ("4E" places the recent files, "8E" an empty grey verb
// item); items without text are separators. The items' command ids are set as they are placed.
std::vector<MenuEntry> BuildMenuBar(CMenuItemArray& items);
// One popup from the title at index into parent; returns the index where it stopped.
int BuildPopup(std::vector<MenuEntry>& parent, CMenuItemArray& items, int index);

class CZOLTDocTemplate {
public:
    // Makes the windows of a new or opened document (the document frame and its views).
    using WindowFactory = std::function<void(CZOLTDoc& document)>;
    // Takes the windows of a closing document away.
    using WindowCloser = std::function<void(CZOLTDoc& document)>;

    CZOLTDocTemplate();
    ~CZOLTDocTemplate();

    void SetWindowFactory(WindowFactory factory) { m_makeWindows = std::move(factory); }
    void SetWindowCloser(WindowCloser closer) { m_closeWindows = std::move(closer); }
    // How the pre-open check asks for a password and what the default packed password is.
    PreOpenContext& PreOpen() { return m_preOpen; }

    // The menu bar, built on first use from theMenuItems().
    const std::vector<MenuEntry>& MenuBar();

    // With no path a new document (startup: the start-up document); with a path the file after the
    // pre-open check. Null when refused or when the document cannot be read or made.
    CZOLTDoc* OpenDocumentFile(const std::string* path, bool startup = false);
    // Whether the last OpenDocumentFile failed because the user chose not to open the file's text.
    bool LastOpenRefused() const { return m_lastOpenRefused; }
    // A new untitled document, filled by the caller (the crash backup). New documents without a file are
    // named "ZOLT98" and their number among the untitled documents made so far.
    CZOLTDoc* CreateEmptyDocument();
    // A new document handed to fill before its windows are made; null (and no document) when fill refuses.
    CZOLTDoc* CreateFilledDocument(const std::function<bool(CZOLTDoc& document)>& fill);
    // Closes the document at once, without a question.
    void CloseDocument(CZOLTDoc& document);
    // Closes every document without a question.
    void CloseAllDocuments();

    const std::vector<CZOLTDoc*>& Documents() const { return m_order; }

private:
    CZOLTDoc& Adopt(std::unique_ptr<CZOLTDoc> document);
    // Counts one more untitled document; one that has neither a file nor a title of its own is named after
    // the count: "ZOLT981", "ZOLT982", ...
    void NameUntitled(CZOLTDoc& document);

    std::vector<std::unique_ptr<CZOLTDoc>> m_documents;
    std::vector<CZOLTDoc*> m_order;
    bool m_lastOpenRefused = false;
    WindowFactory m_makeWindows;
    WindowCloser m_closeWindows;
    PreOpenContext m_preOpen;
    int m_nUntitledCount = 0;
    bool m_bMenuBuilt = false;
    std::vector<MenuEntry> m_menuBar;
};
