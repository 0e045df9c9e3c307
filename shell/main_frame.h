#pragma once
// The main frame: it turns the menu items of the definition file into code sequences for the active window,
// enables and checks them, shows their prompts, takes files handed over by a second start, closes the
// documents that asked to be closed, and keeps the toolbar, status line and placement of the main window.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "controls/application_services.h"
#include "controls/code_sequence.h"
#include "controls/command_ids.h"
#include "controls/command_table.h"
#include "controls/menu_items.h"
#include "platform/api/main_window.h"
#include "platform/api/message.h"
#include "shell/main_frame_bars.h"

class CZOLTApp;
class CZOLTDoc;
class HelpViewer;
class CZOLTDocTemplate;
class SettingsStore;

// Own menu items have ids from kFirstMenuItemId up to this one.
inline constexpr int kLastMenuItemId = 42000;

// "中文字表编辑软件ZOLT98" (GBK); the ready text is kReadyText of the application services.
extern const char* const kMainFrameTitle;
// The value under which the toolbars' state is kept.
inline constexpr char kBarStateValue[] = "ZOLTTBP";

// The active document window as the frame sees it.
enum class ViewKind { kNone, kText, kPage };

// The document windows, as they answer the frame: which view is active, the run of a sequence in it, the
// update handlers of the ids the route tables map to, and the page window's state the enabling rules read.
class ViewHost {
public:
    virtual ~ViewHost() = default;
    virtual ViewKind ActiveViewKind() const = 0;
    virtual CZOLTDoc* ActiveDocument() const = 0;
    virtual void RunKeySequence(const CodeSequence& sequence) = 0;
    // The state the update handler of a mapped id gives; nothing when no handler answers (the item then
    // keeps the allowance of its window).
    virtual std::optional<CommandState> UpdateMappedCommand(int commandId) {
        static_cast<void>(commandId);
        return std::nullopt;
    }
    // A command id that is not an own item, offered to the active view and then its frame before the main
    // frame's own handlers; true when one of them took it.
    virtual bool RouteCommand(int commandId) {
        static_cast<void>(commandId);
        return false;
    }
    virtual void CancelMouseTool() {}
    // The page window's Alt-drag rectangle is not empty.
    virtual bool HasDragRectangle() const { return false; }
    // The page window's temporary block is a line selection.
    virtual bool IsLineSelect() const { return false; }
    // The active view (when it takes commands) and then its frame: where the bars' idle updates and the
    // status buttons' clicks go. Empty without an active document window.
    virtual std::vector<CommandTarget*> CommandRoute() const { return {}; }
    // Every document window's caption shows its document's title again (a save may have renamed it).
    virtual void UpdateFrameTitles() {}
    // The active page window's answer to a view request (ViewKind::kPage only).
    virtual int HandleViewRequest(int code, void* data, int value) {
        static_cast<void>(code);
        static_cast<void>(data);
        static_cast<void>(value);
        return VIEWREQ_NOT_HANDLED;
    }
};

// The accelerators of the main frame: Esc, F1, Shift+F1, Shift+F2, Alt+Enter. A key they bind is taken by
// the frame only while the page window has the focus; otherwise the windows' own keys see it. The help keys
// F1 and Shift+F1 are the frame's in every window, so that F1 always opens the page of what has the focus.
std::optional<int> TranslateFrameAccelerator(std::uint32_t keyNumber, bool pageWindowHasFocus);

// The menu bar while no document window is active.
std::vector<MenuEntry> NoDocumentMenu();
// The toolbar's buttons (0: a separator), left to right.
std::vector<ToolbarButton> MainToolbarButtons();

// The route tables an item of one code is looked up in, in order; the page or text table by the active view.
std::optional<int> FindRoutedCommand(CommandCode code, ViewKind view);

class CMainFrame : public MainWindowHandler, public MessageTarget {
public:
    CMainFrame(CZOLTApp& app, CZOLTDocTemplate& docTemplate);
    ~CMainFrame() override;

    // Attaches the window: its title, menu bar, toolbar and (unless Shift is held) the saved bar state and
    // placement.
    void Create(MainWindow& window, SettingsStore* store);
    MainWindow* Window() const { return m_window; }
    // Makes the status bar, zoom bar, tooltip, workspace picture and floating-bar clamp on the attached
    // window, and with `splash` the start-up panel; false when a window cannot be made.
    bool CreateBars(bool splash);
    // Null until CreateBars succeeded.
    MainFrameBars* Bars() const { return m_bars.get(); }
    // The bars' idle update along the active command route.
    void OnIdle();
    void SetViewHost(ViewHost* host) { m_viewHost = host; }
    ViewHost* GetViewHost() const { return m_viewHost; }

    // Shows the documents' menu bar while a document is open, else the no-document menu.
    void UpdateMenuBar();

    // The index of the first own item with the id among the usable items; -1 when none.
    static int FindMenuItem(int commandId);

    void OnCommand(int commandId) override;
    CommandState OnUpdateCommand(int commandId) override;
    std::string GetMessageString(int commandId) override;
    void OnInitMenuPopup(int index) override;
    void OnEnterMenuLoop() override;
    void OnExitMenuLoop() override;
    bool OnClose(bool shiftHeld) override;
    void OnDropFiles(const std::vector<std::string>& paths) override;
    bool PreTranslateKey(std::uint32_t keyNumber) override;
    bool ShowPrompt(std::string_view prompt) override;
    void OnCommandHelp(int commandId) override;
    void OnContextHelpEnded() override;

    // The help viewer over the program folder's HELP pages and the loaded definition, made on first use.
    HelpViewer& Help();
    // While set (Shift+F1), the next command chosen or click on a window shows its help instead of running.
    bool InContextHelp() const { return m_bContextHelp; }

    // The timer message posted by the close requests, and nothing else, is acted on.
    std::intptr_t HandleMessage(const Message& message) override;
    // Closes the flagged documents one at a time: a document is asked at most once per walk, and one whose
    // question is cancelled loses its flag and stays open.
    void CloseFlaggedDocuments();
    // A path handed over by a second start: opened (whether or not that works); kHandOverReply, or 0 for an
    // empty path.
    std::uint32_t OnOpenDocMessage(const std::string& path);

    int RememberedPopup() const { return m_nRememberedPopup; }
    bool InMenuLoop() const { return m_bMenuLoop != 0; }
    void SavePlacement();

private:
    CommandState UpdateOwnItem(int commandId);
    void RunOwnItem(int commandId);
    // The help commands (contents, index, help on help, F1, Shift+F1); false for other ids.
    bool RunHelpCommand(int commandId);
    // The entry of the command with the id: an own menu item's, or the command whose code the id stands for.
    void ShowCommandHelp(int commandId);
    // The page of the window that has the focus: the print preview, the page or text window, else contents.
    void ShowFocusHelp();
    void SetContextHelp(bool on);

    CZOLTApp& m_app;
    CZOLTDocTemplate& m_template;
    MainWindow* m_window = nullptr;
    SettingsStore* m_store = nullptr;
    ViewHost* m_viewHost = nullptr;
    std::unique_ptr<MainFrameBars> m_bars;
    int m_nRememberedPopup = 0;
    int m_bMenuLoop = 0;
    bool m_bDocumentMenu = false;
    bool m_bContextHelp = false;
    std::unique_ptr<HelpViewer> m_help;
};
