#pragma once
// The main frame's own bars and popups, made on its window in one go: the status bar in the status line's
// place (also the document's status service), the zoom bar, the tooltip, the workspace picture, the clamp
// that keeps floating bars on the screen, and the start-up panel. The main frame calls OnIdle at idle time
// and the menu-loop calls around its menus.

#include <functional>
#include <span>

#include "platform/api/command_target.h"
#include "platform/api/main_window.h"
#include "shell/main_status_bar.h"
#include "shell/tip_window.h"
#include "shell/zoom_bar.h"

inline constexpr int kStatusBarHeight = 22;
inline constexpr int kZoomBarHeight = 24;

class MainFrameBars {
public:
    MainFrameBars() = default;
    ~MainFrameBars();
    MainFrameBars(const MainFrameBars&) = delete;
    MainFrameBars& operator=(const MainFrameBars&) = delete;

    // Makes the windows and hands them to the main window; with `splash` the start-up panel shows too (when it
    // does not already). The workspace shows its colour alone until ShowWorkspacePicture. False when a window
    // cannot be made.
    bool Create(MainWindow& window, bool splash);
    // The workspace picture from now on, made when the workspace next paints.
    void ShowWorkspacePicture();

    CMainStatusBar& StatusBar() { return m_status; }
    CZoomBar& ZoomBar() { return m_zoom; }
    CTipWindow& Tip() { return m_tip; }

    // The status buttons' and the zoom bar's idle update along the command route.
    void OnIdle(std::span<CommandTarget* const> route);
    void OnEnterMenuLoop() { m_status.HideButtons(); }
    void OnExitMenuLoop() { m_status.ShowButtons(); }
    // The zoom bar shown or hidden in the main window.
    bool IsZoomBarVisible() const;
    void SetZoomBarVisible(bool visible);
    // Receives the ids of clicked status buttons (190-194) and of the zoom bar's button (122).
    std::function<void(int id)> m_onCommand;

private:
    MainWindow* m_window = nullptr;
    CMainStatusBar m_status;
    CZoomBar m_zoom;
    CTipWindow m_tip;
};
