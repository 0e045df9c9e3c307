#pragma once
// What the editing windows and the document ask of the application: the status line, the commands of the
// main frame, the menu bar, the next document window, the deferred close, and the documents the document
// template keeps. The application installs its implementation at start-up; until then (and in tests that
// install none) a quiet default answers: it keeps the status text, runs no command and lists no document.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "controls/command_table.h"
#include "platform/api/geometry.h"
#include "platform/api/message.h"
#include "platform/api/popup_menu.h"

class CDocumentBase;

// Requests to the active page window and their answers. The data of VIEWREQ_GET_ZOOM points to int[2] that
// receive the zoom in x and y (per mille); that of VIEWREQ_SET_ZOOM to a const std::string holding the
// zoom text (GBK, "x" or "x/y" in percent).
inline constexpr int VIEWREQ_NO_VIEW = 109;
inline constexpr int VIEWREQ_HAS_FOCUS = 110;
inline constexpr int VIEWREQ_ACTIVATE = 111;
inline constexpr int VIEWREQ_BAR_FOCUS_ON = 112;
inline constexpr int VIEWREQ_BAR_FOCUS_OFF = 113;
inline constexpr int VIEWREQ_GET_ZOOM = 114;
inline constexpr int VIEWREQ_SET_ZOOM = 115;
inline constexpr int VIEWREQ_REJECTED = 116;
inline constexpr int VIEWREQ_NOT_HANDLED = 117;
inline constexpr int VIEWREQ_PING = 118;
inline constexpr int VIEWREQ_DONE = 119;
inline constexpr int VIEWREQ_CLEAR_FIT = 135;

// The posted timer id by which the main frame closes the documents that asked to be closed.
inline constexpr TimerId TIMER_CLOSE_PENDING = -2;

// One entry of a context menu (text, command id, enabled), as the platform shows it.
using ContextMenuEntry = PopupMenuEntry;

class ApplicationServices {
public:
    virtual ~ApplicationServices() = default;

    // The status line's message pane (GBK; a leading "^" and a digit choose the icon). SetStatusText changes
    // the pane only when the text differs from what it shows.
    virtual void SetStatusText(std::string_view text);
    virtual std::string GetStatusText() const;

    // The main frame's command of the frame-code table for the code; false for a code without a row.
    virtual bool ExecuteFrameCode(CommandCode code);
    // Drops down the menu-bar menu opened last (the first one at start); nothing while a mouse button is
    // down.
    virtual void OpenMenuByClick() {}
    // The request answered by the active page window; VIEWREQ_NO_VIEW when no page window is active.
    virtual int SendViewRequest(int code, void* data, int value) {
        static_cast<void>(code);
        static_cast<void>(data);
        static_cast<void>(value);
        return VIEWREQ_NO_VIEW;
    }
    // A zoom text for the active page window (the display-scale dialog's choice): the application hands it
    // to the zoom bar, which also shows the result; the default asks the page window alone.
    virtual void ApplyZoomText(const std::string& text) {
        SendViewRequest(VIEWREQ_SET_ZOOM, const_cast<std::string*>(&text), 0);
    }
    // Activates the next document window.
    virtual void ActivateNextWindow() {}
    // Sends the command (WM_COMMAND with lParam 0) to the main window and returns once it ran; nothing
    // without a main window.
    virtual void SendMainWindowCommand(std::uint32_t commandId) { static_cast<void>(commandId); }
    // Posts TimerMessage(TIMER_CLOSE_PENDING) to the main frame, which then closes, one at a time, the
    // documents whose close was requested and whose save question agrees.
    virtual void PostCloseRequest() {}

    // The open documents of the document template, in its order.
    virtual std::vector<CDocumentBase*> Documents() const { return {}; }
    // Opens the file as a document through the document template (the pre-open check first); null when it is
    // refused or cannot be read.
    virtual CDocumentBase* OpenDocumentFile(const std::string& path);
    // A new document of the document template, given to `fill` before its windows are made; when the fill
    // answers false the document is destroyed. Null when no document was made (the default).
    virtual CDocumentBase* OpenFilledDocument(const std::function<bool(CDocumentBase& document)>& fill) {
        static_cast<void>(fill);
        return nullptr;
    }
    // Closes the document at once, without a save question: its windows go and it is destroyed.
    virtual void CloseDocument(CDocumentBase& document);
    // Opens a new document through the document template (it takes theDefaultContentFile when one is named);
    // null when none could be made.
    virtual CDocumentBase* OpenNewDocument() { return nullptr; }
    // The private temporary folder and the program folder, each ending with '/'.
    virtual std::string TempFolderPath() const { return {}; }
    virtual std::string ProgramFolderPath() const { return {}; }
    // Shows the context menu at the screen point and answers the chosen command id, 0 for none. The quiet
    // default shows nothing.
    virtual int TrackContextMenu(const std::vector<ContextMenuEntry>& entries, Point screen) {
        static_cast<void>(entries);
        static_cast<void>(screen);
        return 0;
    }

    // Set by the document while it opens an auxiliary document (result lists, manuscript pages, reports).
    int m_bOpeningAuxDocument = 0;
    // While 0 the recent-file list takes nothing.
    int m_bAddToRecent = 1;
    // 1 while start-up opens its first, untouched document.
    int m_bStartingUp = 0;

private:
    std::string m_statusText;
};

// The status text after a command that posted no message of its own ("^1" and the ready text, GBK).
extern const char* const kReadyText;

// The installed services, or the quiet default.
ApplicationServices& theApplication();
// Installs the services (null puts the default back); the caller keeps them alive while installed.
void SetApplicationServices(ApplicationServices* services);
