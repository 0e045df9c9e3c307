// Stand-ins for the small desktop services: they record what the program asked for and install themselves
// while they live (putting the former service back afterwards).
#pragma once

#include <chrono>
#include <map>
#include <utility>
#include <vector>

#include "platform/api/beep.h"
#include "platform/api/cursor.h"
#include "platform/api/desktop_launch.h"
#include "platform/api/system_metrics.h"

class RecordingBeeps : public BeepService {
public:
    RecordingBeeps() : m_previous(CurrentBeepService()) { SetBeepService(this); }
    ~RecordingBeeps() override { SetBeepService(m_previous); }
    void Beep(unsigned frequency, std::chrono::milliseconds duration) override {
        m_beeps.emplace_back(frequency, duration);
    }
    const std::vector<std::pair<unsigned, std::chrono::milliseconds>>& Beeps() const { return m_beeps; }

private:
    BeepService* m_previous;
    std::vector<std::pair<unsigned, std::chrono::milliseconds>> m_beeps;
};

class RecordingLauncher : public DesktopLauncher {
public:
    RecordingLauncher() : m_previous(CurrentDesktopLauncher()) { SetDesktopLauncher(this); }
    ~RecordingLauncher() override { SetDesktopLauncher(m_previous); }
    bool Launch(const LaunchCommand& command) override {
        m_launched.push_back(command);
        return m_succeeds;
    }
    void SetSucceeds(bool succeeds) { m_succeeds = succeeds; }
    const std::vector<LaunchCommand>& Launched() const { return m_launched; }

private:
    DesktopLauncher* m_previous;
    std::vector<LaunchCommand> m_launched;
    bool m_succeeds = true;
};

// Counts wait cursors: Depth is how many are shown now, Shown how many were begun in all.
class CountingCursor : public CursorService {
public:
    CountingCursor() : m_previous(CurrentCursorService()) { SetCursorService(this); }
    ~CountingCursor() override { SetCursorService(m_previous); }
    void BeginWait() override {
        ++m_depth;
        ++m_shown;
    }
    void EndWait() override { --m_depth; }
    int Depth() const { return m_depth; }
    int Shown() const { return m_shown; }

private:
    CursorService* m_previous;
    int m_depth = 0;
    int m_shown = 0;
};

// A fixed desktop: a 1024 x 768 screen of 32 bits per pixel, a 1-pixel border, a 530 ms caret blink and the classic grey palette;
// each value can be changed.
class FixedSystemMetrics : public SystemMetrics {
public:
    FixedSystemMetrics();
    ~FixedSystemMetrics() override { SetSystemMetrics(m_previous); }
    Size ScreenSize() override { return m_screen; }
    int BorderWidth() override { return 1; }
    int BitsPerPixel() override { return m_depth; }
    std::chrono::milliseconds CaretBlinkTime() override { return m_blink; }
    ColorRef Color(SystemColor color) override;
    bool CanPlaceWindows() override { return m_canPlace; }
    int ScreenWidthMillimetres() override { return m_screenWidthMm; }

    void SetScreenSize(Size size) { m_screen = size; }
    void SetScreenWidthMillimetres(int mm) { m_screenWidthMm = mm; }
    void SetCanPlaceWindows(bool can) { m_canPlace = can; }
    void SetBitsPerPixel(int depth) { m_depth = depth; }
    void SetCaretBlinkTime(std::chrono::milliseconds blink) { m_blink = blink; }
    void SetColor(SystemColor color, ColorRef value) { m_colors[color] = value; }

private:
    SystemMetrics* m_previous;
    Size m_screen{1024, 768};
    int m_screenWidthMm = 0;
    int m_depth = 32;
    std::chrono::milliseconds m_blink{530};
    std::map<SystemColor, ColorRef> m_colors;
    bool m_canPlace = true;
};
