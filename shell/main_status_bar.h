#pragma once
// The main frame's status bar: one message text drawn after an icon its "^1" to "^8" prefix selects, five
// flat buttons at the right for the editing states and the caret position (captions and states from the
// update handlers at idle, a click sends the id as a command), and a progress display that replaces both
// during long layout work. Texts are written only when they change.

#include <array>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "controls/command_ids.h"
#include "controls/flat_button_window.h"
#include "controls/progress_ctrl.h"
#include "document/status_bar_service.h"
#include "platform/api/command_target.h"
#include "platform/api/window.h"

inline constexpr int kStatusBarId = 0xE801;
inline constexpr int kStatusButtonCount = 5;
// The buttons' control ids, left to right.
inline constexpr std::array<int, kStatusButtonCount> kStatusButtonIds{
    ID_STATUS_TYPESET, ID_STATUS_INSERT, ID_STATUS_RULE_PROTECT, ID_LINE_PANE, ID_COLUMN_PANE};

// A status text split into its icon (0 none, else 1 to 8) and the text that is drawn.
struct StatusTextParts {
    int icon = 0;
    std::string text;
};
StatusTextParts SplitStatusText(std::string_view text);
// A button's width in pixels from its width in units.
constexpr int StatusButtonWidth(int units) {
    return units * 16 + 10;
}

class CMainStatusBar : public Window, public StatusBarService {
public:
    CMainStatusBar();
    ~CMainStatusBar() override;

    // Index 0 is the message text, 1 to 5 the buttons' captions. Setting writes only a text that differs.
    std::string GetItemText(int index) const;
    void SetItemText(int index, std::string_view text);

    void ShowProgress(std::string_view text) override;
    void SetProgressPos(int percent) override;
    void HideProgress() override;
    std::string GetStatusText() const override { return GetItemText(0); }
    void SetStatusText(std::string_view text) override { SetItemText(0, text); }

    // During the menu loop.
    void HideButtons();
    void ShowButtons();

    // The idle update: each button takes its enabled state and caption from the first target of the route
    // with an update handler for its id; a button no target answers is disabled and empty.
    void OnUpdateCmdUI(std::span<CommandTarget* const> route);
    // Receives the id of a clicked button.
    std::function<void(int id)> m_onCommand;

    bool InProgress() const { return m_bProgress != 0; }
    bool ButtonsHidden() const { return m_bButtonsHidden != 0; }
    FlatButtonWindow& Button(int index) { return m_buttons[static_cast<std::size_t>(index)]; }
    CProgressCtrl& Progress() { return m_progress; }
    int ProgressX() const { return m_nProgressX; }
    int ProgressTextY() const { return m_nProgressY; }
    // Where the message text may be drawn: up to the first button while the buttons show.
    Rect TextArea() const;

    int OnCreate() override;
    void OnSize(Size size) override;
    void OnPaint() override;

private:
    void PlaceButtons();
    void ShowButtonWindows(bool show);

    int m_bProgress = 0;
    int m_nProgressX = 0;
    int m_nProgressY = 0;
    std::string m_progressText;
    std::string m_text;
    CProgressCtrl m_progress;
    std::array<FlatButtonWindow, kStatusButtonCount> m_buttons;
    int m_bButtonsHidden = 0;
};
