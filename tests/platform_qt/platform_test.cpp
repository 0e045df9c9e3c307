/*
 * Checks that a QtPlatform makes its services reachable through the global Current... functions
 * while it lives, and that the ones looked up again after its scope closes are null.
 */
#include "platform/qt/qt_platform.h"

#include <gtest/gtest.h>
#include <QPushButton>

TEST(QtPlatform, InstallsEveryServiceForItsLifetime) {
    {
        QtPlatform platform(QStringLiteral("ZOLT98"));
        EXPECT_EQ(CurrentEventLoop(), &platform.EventLoop());
        EXPECT_EQ(CurrentMessageBoxService(), &platform.MessageBoxes());
        EXPECT_EQ(CurrentFileDialogService(), &platform.FileDialogs());
        EXPECT_EQ(CurrentDesktopLauncher(), &platform.Launcher());
        EXPECT_NE(CurrentClipboard(), nullptr);
        EXPECT_NE(CurrentBeepService(), nullptr);
        EXPECT_NE(CurrentCursorService(), nullptr);
        EXPECT_NE(CurrentSystemMetrics(), nullptr);
        // Fatal, unlike the checks above, because the next line dereferences the caret.
        ASSERT_NE(CurrentCaret(), nullptr);
        EXPECT_FALSE(CurrentCaret()->Exists());
        // The box answers through the hook, as a user would.
        platform.MessageBoxes().SetTestHook(
            [](QMessageBox& box) -> QAbstractButton* { return box.defaultButton(); });
        // Default index 1 is the second button of Yes and No, and the hook picks the default
        // button, so the answer is No.
        EXPECT_EQ(ShowMessageBox("?", MessageBoxIcon::kQuestion, MessageBoxButtons::kYesNo, 1),
                  DialogAnswer::kNo);
    }
    EXPECT_EQ(CurrentEventLoop(), nullptr);
    EXPECT_EQ(CurrentMessageBoxService(), nullptr);
    EXPECT_EQ(CurrentClipboard(), nullptr);
    EXPECT_EQ(CurrentCaret(), nullptr);
}
