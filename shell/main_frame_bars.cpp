/*
 * Creates the status bar, zoom bar and tooltip, attaches the bars to the main window and detaches
 * them again on destruction. Clicks on either bar go through one callback to the owner, and idle
 * updates pass the command route to the status bar.
 */
#include "shell/main_frame_bars.h"

#include "document/status_bar_service.h"
#include "platform/api/system_colors.h"
#include "shell/client_background.h"
#include "shell/dock_frame_wnd.h"
#include "shell/splash_window.h"

MainFrameBars::~MainFrameBars() {
    // The global pointer is cleared only if it still names this status bar, so one registered
    // later by someone else survives.
    if (theStatusBar() == &m_status) {
        SetStatusBar(nullptr);
    }
    if (m_window) {
        m_window->SetStatusBarWindow(nullptr);
        m_window->SetWorkspacePainter(nullptr);
    }
    CSplashWindow::HideSplashScreen();
    CSplashWindow::EnableSplashScreen(false);
}

bool MainFrameBars::Create(MainWindow& window, bool splash) {
    auto command = [this](int id) {
        if (m_onCommand) {
            m_onCommand(id);
        }
    };
    m_status.m_onCommand = command;
    m_zoom.m_onCommand = command;
    if (!m_status.Create(nullptr, {0, 0, 640, kStatusBarHeight}, kStatusBarId, false) ||
        !m_zoom.Create(nullptr, {0, 0, 0, kZoomBarHeight}, kZoomBarId, false) || !m_tip.Create(nullptr)) {
        return false;
    }
    // The zoom bar is as wide as its combo and button.
    m_zoom.MoveWindow({0, 0, m_zoom.ComboWidth() + 2 + kZoomButtonSize.cx, kZoomBarHeight});
    // Set once all three windows exist. After a failed Create it is still null, so the destructor
    // leaves the main window alone.
    m_window = &window;
    window.SetStatusBarWindow(&m_status);
    window.AddBarWindow(m_zoom, m_zoom.GetWindowText());
    window.SetWorkspaceColour(GetSysColor(SystemColor::kAppWorkspace));
    SetStatusBar(&m_status);
    CDockFrameWnd::Install();
    if (splash) {
        CSplashWindow::EnableSplashScreen(true);
        CSplashWindow::ShowSplashScreen(nullptr);
    }
    return true;
}

void MainFrameBars::ShowWorkspacePicture() {
    // Does nothing until Create has succeeded, as that is what sets the window.
    if (m_window != nullptr) {
        m_window->SetWorkspacePainter([](DeviceContext& dc, Size client) { CClientBackground::Paint(dc, client); });
    }
}

bool MainFrameBars::IsZoomBarVisible() const {
    return m_window != nullptr && m_window->IsBarWindowVisible(m_zoom);
}

void MainFrameBars::SetZoomBarVisible(bool visible) {
    if (m_window != nullptr) {
        m_window->SetBarWindowVisible(m_zoom, visible);
    }
}

void MainFrameBars::OnIdle(std::span<CommandTarget* const> route) {
    m_status.OnUpdateCmdUI(route);
    m_zoom.OnUpdateCmdUI();
}
