#pragma once
// The start-up panel: a 536 x 347 popup centred over the main frame, showing the program's own panel picture
// and its title. It hides after 4 s or at the first key or button press (which still reaches its window). A
// hidden panel's window lives on for a short while, so that the keys the system already sent it (the rest
// of a key combination typed while it showed) still reach the main window through the input relay.

#include <memory>

#include "platform/api/input_relay.h"
#include "platform/api/window.h"

class CPic;

inline constexpr TimerId kSplashTimerId = 11;
inline constexpr std::chrono::milliseconds kSplashTime{4000};
inline constexpr std::chrono::milliseconds kSplashLeaveTime{500};
inline constexpr Size kSplashSize{536, 347};

class CSplashWindow : public Window, public InputWatcher {
public:
    ~CSplashWindow() override;

    // Disabling also destroys a hidden panel at once.
    static void EnableSplashScreen(bool enable);
    // When enabled and none is shown: makes the panel over the parent (centred on it, or on the screen for
    // none), paints it at once and starts its timer.
    static void ShowSplashScreen(Window* parent);
    // A key or button press hides the panel: true then. The event goes on to its window either way.
    static bool PreTranslateAppMessage(const InputEvent& event);
    // Hides the panel and repaints the parent; its window and object go kSplashLeaveTime later, or at the
    // next call when none is shown any more.
    static void HideSplashScreen();
    static CSplashWindow* Instance();

    // Where a panel of the splash's size stands centred on `over`.
    static Rect CentredRect(const Rect& over);

    void OnInput(const InputEvent& event) override { PreTranslateAppMessage(event); }
    int OnCreate() override;
    void OnDestroy() override;
    void OnTimer(TimerId id) override;
    void OnPaint() override;

private:
    CSplashWindow() = default;
    static void DestroyLeaving();
    Window* m_parent = nullptr;
    // The panel picture, made at the first paint and let go with the panel.
    std::unique_ptr<CPic> m_panel;
};
