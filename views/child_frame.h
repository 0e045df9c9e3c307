#pragma once
// The document frame: one per open document. It shows the document in the page window, in the text panes or
// in both, split by a static splitter one above the other (rows) or side by side (columns); it keeps the text
// window's display settings, answers its commands, keeps the three status panes and hands some commands to
// the active view as command codes.
//
// The window kind is never stored: it is read from the static splitter's sizes each time.

#include <memory>
#include <string>

#include "controls/command_ids.h"
#include "platform/api/command_target.h"
#include "platform/api/window.h"
#include "views/command_code_view.h"
#include "views/main_view_frame.h"
#include "views/static_splitter.h"
#include "views/text_splitter.h"
#include "views/text_window_settings.h"

class CZOLTDoc;

inline constexpr int WINKIND_COMBINED = 1;
inline constexpr int WINKIND_PAGE = 2;
inline constexpr int WINKIND_TEXT = 3;

// The divider within this many pixels of an edge hides the pane there.
inline constexpr int kHideDistance = 40;

// The text of a frame command as the menus show it (GBK); empty for ids without one.
std::string FrameCommandText(int id);

class CChildFrame : public Window, public CommandTarget, public CStaticSplitterWnd::Owner {
public:
    explicit CChildFrame(CZOLTDoc& doc);
    ~CChildFrame() override;

    // Whether the last kind chosen by a drag or a command was the page window alone; new frames open so.
    static int& PageAlone();

    CZOLTDoc& Doc() const { return m_doc; }
    TextWindowSettings& TextSettings() { return m_textSettings; }
    CStaticSplitterWnd& StaticSplitter() { return m_split; }
    CMySplitterWnd* TextSplitter() { return m_text.get(); }
    CMainViewFrame* PageFrame() { return m_page.get(); }

    int GetWindowKind() const;
    void SetWindowKind(int kind);
    // The view that runs the frame's command codes; null for none (also after its pane was removed).
    Window* GetActiveView() const;
    // Makes the view active, telling the view that was active and the new one (OnActivateView), and gives it
    // the focus when the frame is shown.
    void SetActiveView(Window* view);
    // A view of the frame that gains the focus (a click, a change of pane) becomes the active view.
    void OnDescendantFocus(Window& window) override;
    void RouteCommandCode(CommandCode code);
    void FindTextPane(const Window* pane, int& rows, int& columns, int& row, int& column) const;
    Window* GetNeighbourPane(const Window* pane, bool otherRow) const;

    bool OnCommand(int id) override;
    bool OnUpdateCommand(int id, CommandUpdate& update) override;

    void OnTrack(int position) override;
    void OnDividerDoubleClick() override;

    // A document window: its caption is the document's title, and it opens maximised.
    int OnCreate() override;
    void OnSize(Size size) override;
    // Shows the document's title as the caption (after a save under a new name, for instance), the program's
    // name while the document has none.
    void OnUpdateFrameTitle();

private:
    // Builds the panes: the static splitter, the page frame, the text splitter, and the first kind.
    bool OnCreateClient();
    void SwapArrangement();
    // The active view is one of the text panes, and they are shown.
    bool TextPaneIsActive() const;
    // Whether the window is the page window or one of the text panes the splitter holds now.
    bool IsOwnView(const Window* window) const;
    void ShowTextAlone();
    // The print commands: print, print directly, preview, from the active window's caret line; they beep
    // while printing is not installed.
    void RunPrintCommand(int id);

    CZOLTDoc& m_doc;
    TextWindowSettings m_textSettings;
    CStaticSplitterWnd m_split;
    std::unique_ptr<CMainViewFrame> m_page;
    std::unique_ptr<CMySplitterWnd> m_text;
    Window* m_pActiveView = nullptr;
};
