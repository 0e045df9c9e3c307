#pragma once
// The program's own tooltip: a popup that never takes the focus. Every 200 ms it looks where the cursor is;
// once the cursor has rested 300 ms over one of the program's windows it asks that window for its tip text at
// the point and shows it below the cursor, kept on the screen; after 4 s it hides and stays quiet. Every key
// and button press hides it and keeps it quiet until the mouse moves with no button down.

#include <cstdint>
#include <string>

#include "platform/api/input_relay.h"
#include "platform/api/window.h"

inline constexpr TimerId kTipTimerId = 1;
inline constexpr std::chrono::milliseconds kTipPollInterval{200};
inline constexpr std::uint32_t kTipDelayMs = 300;
inline constexpr std::uint32_t kTipShowMs = 4000;
// The tip's background, light yellow.
inline constexpr ColorRef kTipBackground = MakeRgb(255, 255, 224);

class CTipWindow : public Window, public InputWatcher {
public:
    CTipWindow() = default;
    ~CTipWindow() override;

    // The popup (hidden) owned by the main frame; the poll timer starts and the tip watches every event.
    bool Create(Window* owner);
    // Every event of the program, before the window it is meant for.
    void RelayEvent(const InputEvent& event);
    void OnInput(const InputEvent& event) override { RelayEvent(event); }

    // The window the tip asks at a screen point: the window there, or instead the first of its shown,
    // disabled children (id other than 0xFFFF) whose rectangle holds the point, since a disabled control gets
    // no mouse input of its own. `client` receives the point in the found window's client pixels.
    static Window* WindowUnderPoint(Point screen, Point& client);

    bool IsSuppressed() const { return m_suppressed; }
    const std::string& Text() const { return m_text; }

    void OnTimer(TimerId id) override;
    void OnPaint() override;
    void OnDestroy() override;

private:
    std::uint32_t NowMs() const;
    void Hide();
    void ShowAt(Point cursor);

    Window* m_owner = nullptr;
    Point m_lastPos{-1, -1};
    std::uint32_t m_lastTick = 0;
    bool m_suppressed = false;
    bool m_watching = false;
    std::string m_text;
};
