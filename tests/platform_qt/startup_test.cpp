/*
 * Checks that a QApplication exists and runs on Qt's offscreen platform.
 */
#include <QApplication>
#include <QGuiApplication>
#include <gtest/gtest.h>

TEST(QtStartup, RunsOnTheOffscreenPlatform) {
    ASSERT_NE(QApplication::instance(), nullptr);
    EXPECT_EQ(QGuiApplication::platformName(), QStringLiteral("offscreen"));
}
