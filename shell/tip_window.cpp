/*
 * Runs the tooltip from two sides: input events hide it and set or lift its suppression, while the
 * poll timer decides when to show it and when its time is up. Both share m_lastTick, the start of
 * the current waiting or showing period, and m_lastPos, the cursor position of the last poll that
 * saw it move. Create must succeed before either side is active; OnDestroy stops the timer and
 * ends the watching.
 */
#include "shell/tip_window.h"

#include "controls/flat_button.h"
#include "controls/gui_font.h"
#include "platform/api/application.h"
#include "platform/api/system_metrics.h"

CTipWindow::~CTipWindow() {
    DestroyWindow();
}

bool CTipWindow::Create(Window* owner) {
    if (!CreatePopup(owner, {0, 0, 1, 1}, false)) {
        return false;
    }
    m_owner = owner;
    SetTimer(kTipTimerId, kTipPollInterval);
    AddInputWatcher(*this);
    m_watching = true;
    m_lastTick = NowMs();
    return true;
}

void CTipWindow::OnDestroy() {
    KillTimer(kTipTimerId);
    // The flag pairs the removal with the registration, so a second call, or one without a
    // completed Create, removes nothing.
    if (m_watching) {
        RemoveInputWatcher(*this);
        m_watching = false;
    }
}

std::uint32_t CTipWindow::NowMs() const {
    const EventLoop* loop = CurrentEventLoop();
    // Milliseconds cut to 32 bits. The differences taken from them are unsigned and stay right
    // across a wrap. Without a loop the time stands at 0, so no delay ever runs out.
    return loop ? static_cast<std::uint32_t>(loop->Now().count()) : 0;
}

void CTipWindow::Hide() {
    ShowWindow(false);
    m_lastTick = NowMs();
}

void CTipWindow::RelayEvent(const InputEvent& event) {
    switch (event.kind) {
        case InputKind::kMouseMove:
            // m_lastPos is changed only by the timer, so a move event at the position already
            // polled neither hides the tip nor lifts the suppression.
            if (event.screen != m_lastPos) {
                Hide();
                if ((event.buttons & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)) == 0) {
                    m_suppressed = false;
                }
            }
            break;
        case InputKind::kButtonDown:
        case InputKind::kKeyDown:
        case InputKind::kKeyUp:
            m_suppressed = true;
            Hide();
            break;
    }
}

Window* CTipWindow::WindowUnderPoint(Point screen, Point& client) {
    WindowFactory* factory = CurrentWindowFactory();
    if (!factory) {
        return nullptr;
    }
    Window* window = factory->WindowFromPoint(screen, client);
    if (!window) {
        return nullptr;
    }
    for (Window* child : window->Children()) {
        if (!child->IsWindowVisible() || child->GetDlgCtrlID() == 0xFFFF) {
            continue;
        }
        const Point origin = child->ClientToScreen({0, 0});
        const Rect r = child->GetClientRect().Offset(origin.x, origin.y);
        if (r.Contains(screen)) {
            if (!child->IsWindowEnabled()) {
                client = {screen.x - origin.x, screen.y - origin.y};
                return child;
            }
            // An enabled child at the point ends the search, and the window found first is the
            // answer, with the client point the factory gave.
            break;
        }
    }
    return window;
}

void CTipWindow::OnTimer(TimerId id) {
    if (id != kTipTimerId) {
        return;
    }
    const std::uint32_t now = NowMs();
    const Point cursor = CursorScreenPos();
    if (cursor != m_lastPos) {
        m_lastPos = cursor;
        m_lastTick = now;
        return;
    }
    if (!IsWindowVisible()) {
        Point client;
        Window* window = WindowUnderPoint(m_lastPos, client);
        // A poll every 200 ms against a delay of 300 ms means the tip normally comes at the second
        // poll after the one that noticed the last move.
        if (window == nullptr || window == this || now - m_lastTick < kTipDelayMs) {
            return;
        }
        // Restarted before the text is asked for: it begins the showing time, and a window without
        // a tip is asked again only after another full delay.
        m_lastTick = now;
        if (m_suppressed) {
            return;
        }
        m_text = window->GetTipText(client);
        if (!m_text.empty()) {
            ShowAt(m_lastPos);
        }
        return;
    }
    if (now - m_lastTick >= kTipShowMs) {
        m_lastTick = now;
        // Without this the next polls would bring the tip back over a resting cursor.
        m_suppressed = true;
        ShowWindow(false);
    }
}

void CTipWindow::ShowAt(Point cursor) {
    std::unique_ptr<DeviceContext> dc = GetDC();
    Size extent{};
    if (dc) {
        dc->SelectFont(DefaultGuiFont(*dc));
        extent = dc->GetTextExtent(m_text);
    }
    // Two pixels of margin on each side, matching the text origin (2, 2) in OnPaint.
    const int width = extent.cx + 4;
    const int height = extent.cy + 4;
    Rect screen{0, 0, 0, 0};
    if (SystemMetrics* metrics = CurrentSystemMetrics()) {
        screen = metrics->ScreenRectAt(cursor);
    }
    int x = cursor.x;
    int y = cursor.y + 20;
    // Without screen metrics the rectangle is empty and the tip stays unadjusted. Otherwise, with
    // a right edge of 1920, a cursor at 1900 and a width of 100, x becomes 1820.
    if (!screen.IsEmpty()) {
        if (x + width > screen.right) {
            x = screen.right - width;
        }
        if (y + height > screen.bottom) {
            y = cursor.y - 30;
        }
    }
    MoveWindow({x, y, x + width, y + height});
    ShowWindow(true);
    Invalidate();
}

void CTipWindow::OnPaint() {
    BeginPaint();
    std::unique_ptr<DeviceContext> dc = GetDC();
    if (!dc) {
        return;
    }
    const Rect r = GetClientRect();
    dc->FillSolidRect(r, kTipBackground);
    // The thin border of the popup.
    DrawEdgePair(*dc, r, 0, 0);
    dc->SelectFont(DefaultGuiFont(*dc));
    dc->SetBkMode(BkMode::Transparent);
    dc->SetTextColor(0);
    dc->TextOut(2, 2, m_text);
}
