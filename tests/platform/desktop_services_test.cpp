/*
 * Checks the commands built for opening and mailing a file, and that launches, beeps and wait
 * cursors reach the recording service that exists at the time. Scope matters here: the calls made
 * before a recorder is constructed fail or stay silent and are not recorded.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/api/beep.h"
#include "platform/api/cursor.h"
#include "platform/api/desktop_launch.h"
#include "platform/testing/recording_services.h"

TEST(DesktopLaunch, CommandsPassAbsolutePathsAndAUtf8Subject) {
    const std::string cwd = std::filesystem::current_path().string();
    EXPECT_EQ(OpenFileCommand("/opt/zolt98/ZOLT98.html"),
              (LaunchCommand{"xdg-open", {"/opt/zolt98/ZOLT98.html"}}));
    // A name that begins with '-' or holds shell characters reaches the program as one plain path argument.
    EXPECT_EQ(OpenFileCommand("-x; rm $(a).zlt"), (LaunchCommand{"xdg-open", {cwd + "/-x; rm $(a).zlt"}}));
    EXPECT_EQ(MailFileCommand("/d/a.zlt", "\xd6\xd0\xce\xc4"),
              (LaunchCommand{"xdg-email", {"--attach", "/d/a.zlt", "--subject", "中文"}}));
    // An empty subject drops the option together with its value.
    EXPECT_EQ(MailFileCommand("/d/a.zlt", ""), (LaunchCommand{"xdg-email", {"--attach", "/d/a.zlt"}}));
}

TEST(DesktopLaunch, GoesThroughTheInstalledLauncher) {
    EXPECT_FALSE(OpenWithDesktop("/a"));  // none installed
    RecordingLauncher launcher;
    EXPECT_TRUE(OpenWithDesktop("/help/index.html"));
    launcher.SetSucceeds(false);
    // A launch that fails is still recorded, hence the two entries below.
    EXPECT_FALSE(SendFileByMail("/d/a.zlt", "a"));
    ASSERT_EQ(launcher.Launched().size(), 2u);
    EXPECT_EQ(launcher.Launched()[1].program, "xdg-email");
}

TEST(DesktopServices, BeepAndWaitCursorReachTheirServices) {
    Beep(2000, std::chrono::milliseconds(2000));  // no service: silent
    RecordingBeeps beeps;
    CountingCursor cursor;
    Beep(2000, std::chrono::milliseconds(2000));
    {
        WaitCursor outer;
        WaitCursor inner;
        EXPECT_EQ(cursor.Depth(), 2);
    }
    EXPECT_EQ(cursor.Depth(), 0);
    // Depth falls back to 0 as the scopes end, while Shown keeps counting both starts.
    EXPECT_EQ(cursor.Shown(), 2);
    // The first beep came before the recorder existed, so one remains.
    ASSERT_EQ(beeps.Beeps().size(), 1u);
    EXPECT_EQ(beeps.Beeps()[0].first, 2000u);
}
