#pragma once
// The editor's main window as the application sees it: a menu bar built from a tree, a toolbar, the status
// line, an area of document windows, the placement, and the events of the window (commands, menu updates,
// menu loop, close, dropped files, keys before the windows see them).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/api/geometry.h"

class DeviceContext;
class Window;

// Paints the empty workspace behind the document windows, of the size, on the device context.
using WorkspacePainter = std::function<void(DeviceContext& dc, Size client)>;

// One entry of the menu bar's tree. Texts are GBK, with "&" before the hot letter and a TAB before the
// shortcut text.
struct MenuEntry {
    enum class Kind {
        kItem,
        kSeparator,
        kPopup,
        // Where the recent files are listed (their commands are kFirstRecentFileCommand + n).
        kRecentFiles,
    };
    Kind kind = Kind::kItem;
    std::string text;
    int commandId = -1;
    std::vector<MenuEntry> children;  // kPopup only
};

inline constexpr int kFirstRecentFileCommand = 0xE110;
inline constexpr int kMaxRecentFiles = 8;

// The enabled and checked state of a command, asked for before a popup opens and for the toolbar.
struct CommandState {
    bool enabled = true;
    bool checked = false;
};

struct ToolbarButton {
    int commandId = 0;  // 0: a separator
    std::string tip;    // GBK
};

// Where the window stands: its normal rectangle in screen pixels and whether it is maximised.
struct WindowPlacement {
    Rect rect;
    bool zoomed = false;
};

// What the main window asks of the application.
class MainWindowHandler {
public:
    virtual ~MainWindowHandler() = default;
    virtual void OnCommand(int commandId) = 0;
    virtual CommandState OnUpdateCommand(int commandId) = 0;
    // The status-line prompt of a command (GBK; empty: none).
    virtual std::string GetMessageString(int commandId) = 0;
    // A popup of the menu bar opens: index among the bar's titled entries.
    virtual void OnInitMenuPopup(int index) = 0;
    virtual void OnEnterMenuLoop() = 0;
    virtual void OnExitMenuLoop() = 0;
    // The user asks to close the window; true lets it close. shiftHeld: Shift was down.
    virtual bool OnClose(bool shiftHeld) = 0;
    virtual void OnDropFiles(const std::vector<std::string>& paths) = 0;
    // A key press before any window sees it (key number as the definition file counts keys); true when it
    // was handled.
    virtual bool PreTranslateKey(std::uint32_t keyNumber) = 0;
    // A menu item's prompt while the pointer is on it; false leaves it to the window's plain status line.
    virtual bool ShowPrompt(std::string_view prompt) {
        static_cast<void>(prompt);
        return false;
    }
    // Help asked for a command: F1 on a highlighted menu item, or in context help mode a click on a toolbar
    // button (its command id), or a click anywhere else in the window (0). The mode ends.
    virtual void OnCommandHelp(int commandId) { static_cast<void>(commandId); }
    // Esc ended the context help mode.
    virtual void OnContextHelpEnded() {}
};

class MainWindow {
public:
    virtual ~MainWindow() = default;

    virtual void SetHandler(MainWindowHandler* handler) = 0;
    virtual void SetTitle(std::string_view title) = 0;
    // Replaces the menu bar.
    virtual void SetMenuBar(const std::vector<MenuEntry>& bar) = 0;
    virtual void SetRecentFiles(const std::vector<std::string>& paths) = 0;
    virtual void SetToolbar(const std::vector<ToolbarButton>& buttons) = 0;
    virtual void SetToolbarVisible(bool visible) = 0;
    virtual bool IsToolbarVisible() const = 0;
    virtual void SetStatusBarVisible(bool visible) = 0;
    virtual bool IsStatusBarVisible() const = 0;
    // The toolbars' dock and float state as bytes, and back.
    virtual std::vector<std::uint8_t> SaveBarState() const = 0;
    virtual void RestoreBarState(const std::vector<std::uint8_t>& state) = 0;

    virtual void SetStatusText(std::string_view text) = 0;
    virtual std::string GetStatusText() const = 0;

    // One of the program's own windows (made without a parent) in the status line's place; null gives the
    // plain line back.
    virtual void SetStatusBarWindow(Window* bar) { static_cast<void>(bar); }
    // One of the program's own windows (made without a parent) as a movable bar of the window, docked at the
    // top; `caption` (GBK) names it while it floats.
    virtual void AddBarWindow(Window& bar, std::string_view caption) {
        static_cast<void>(bar);
        static_cast<void>(caption);
    }
    // Shows or hides a bar given to AddBarWindow, docked or floating; whether it shows.
    virtual void SetBarWindowVisible(Window& bar, bool visible) {
        static_cast<void>(bar);
        static_cast<void>(visible);
    }
    virtual bool IsBarWindowVisible(const Window& bar) const {
        static_cast<void>(bar);
        return false;
    }
    virtual void SetWorkspacePainter(WorkspacePainter painter) { static_cast<void>(painter); }
    // The workspace in one colour, without a painter (until one is set).
    virtual void SetWorkspaceColour(ColorRef colour) { static_cast<void>(colour); }
    // One of the program's own windows (made without a parent) in the place of the document windows' area,
    // with the menu bar, the toolbars and the status line hidden while it shows; null gives the area and the
    // bars back as they were.
    virtual void ShowInPlaceOfDocuments(Window* window) { static_cast<void>(window); }

    // Context help mode: the help cursor shows; a menu command chosen still reaches OnCommand, while a click on
    // the window's toolbar or windows goes to OnCommandHelp instead of its target, and Esc to
    // OnContextHelpEnded. The application ends the mode.
    virtual void SetContextHelpMode(bool on) { static_cast<void>(on); }

    // Drops down the titled menu-bar entry with the index (0 the first).
    virtual void OpenMenu(int index) = 0;

    // The document windows.
    virtual void ActivateNextChild() = 0;
    virtual void CascadeChildren() = 0;
    virtual void TileChildren() = 0;
    virtual void ArrangeIcons() = 0;

    virtual WindowPlacement GetPlacement() const = 0;
    virtual void SetPlacement(const WindowPlacement& placement) = 0;
    virtual void ShowMaximized() = 0;
    virtual void ShowNormal() = 0;
    // Lets the desktop put the window just shown, and the program's popups over it, on the screen and paint
    // them before a long piece of work that does not turn the event loop (reading a large file): the desktop
    // then gives the window the focus, so keys typed during the work come to the program. No input is
    // delivered meanwhile: keys and clicks stay queued, in their order, until the loop turns. Returns once
    // the window shows, or after a short bound. The default does nothing.
    virtual void WaitUntilOnScreen() {}
    // Asks to close as the user's close box does (the handler decides).
    virtual void RequestClose() = 0;
};
