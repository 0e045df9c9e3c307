// The small desktop services on Qt: the beep (the desktop bell: Qt has no tone generator, and the bell never
// blocks), help and mail programs started detached through QProcess (no shell), the wait cursor as an
// application-wide override cursor, and the system metrics from the primary screen, the style hints and the
// application palette.
#pragma once

#include <QCursor>

#include <map>
#include <string>

#include "platform/api/beep.h"
#include "platform/api/cursor.h"
#include "platform/api/desktop_launch.h"
#include "platform/api/system_metrics.h"

class QtBeepService : public BeepService {
public:
    void Beep(unsigned frequency, std::chrono::milliseconds duration) override;
};

class QtDesktopLauncher : public DesktopLauncher {
public:
    bool Launch(const LaunchCommand& command) override;
    // Runs `path` wherever a command names `program` (tests put a recorder in place of xdg-open).
    void SetProgramPath(const std::string& program, const std::string& path) { m_programs[program] = path; }

private:
    std::map<std::string, std::string> m_programs;
};

class QtCursorService : public CursorService {
public:
    void BeginWait() override;
    void EndWait() override;
};

Qt::CursorShape ToQtCursorShape(CursorShape shape);
// The cursor of the shape: the system's, or for the program's own shapes one drawn here.
QCursor ToQtCursor(CursorShape shape);

class QtSystemMetrics : public SystemMetrics {
public:
    Size ScreenSize() override;
    int ScreenWidthMillimetres() override;
    Rect ScreenRectAt(Point p) override;
    bool CanPlaceWindows() override;
    int BorderWidth() override { return 1; }
    int BitsPerPixel() override;
    std::chrono::milliseconds CaretBlinkTime() override;
    int WheelScrollLines() override;
    ColorRef Color(SystemColor color) override;
};
