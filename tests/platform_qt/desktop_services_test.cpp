/*
 * Checks the Qt services against the live desktop: starting helper programs, the wait cursor,
 * system metrics and the beep. The launcher test replaces a helper with a script that records its
 * arguments, then waits for that record. The second test changes application-wide settings and
 * globally installed services, and resets them as it goes so that later tests do not see them.
 */
#include "platform/qt/qt_desktop_services.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QThread>

#include "platform/api/mouse_wheel.h"
#include "platform/api/system_metrics.h"
#include "tests/platform_qt/qt_print.h"

TEST(QtDesktopLauncher, StartsTheProgramWithoutAShell) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString recorder = dir.filePath(QStringLiteral("recorder"));
    const QString record = dir.filePath(QStringLiteral("args"));
    {
        // The block closes the script before it is started, because Linux refuses to execute a
        // file that is still open for writing.
        QFile script(recorder);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // The script writes one argument per line to a .tmp file and then renames it, so the
        // awaited name appears only once the record is complete.
        script.write(
            QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '%1.tmp'\nmv "
                           "'%1.tmp' '%1'\n")
                .arg(record)
                .toUtf8());
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QtDesktopLauncher launcher;
    launcher.SetProgramPath("xdg-email", recorder.toStdString());
    // A shell would take parts of this name as commands; the launcher must hand it over as one
    // argument, unchanged.
    const std::string attachment =
        dir.filePath(QStringLiteral("$(touch pwned);`touch pwned2`.zlt")).toStdString();
    // The subject is GBK and must arrive as UTF-8: the bytes d6 d0 ce c4 come out as 中文.
    ASSERT_TRUE(launcher.Launch(MailFileCommand(attachment, "\xd6\xd0\xce\xc4 & |")));
    QElapsedTimer clock;
    clock.start();
    while (!QFile::exists(record) && clock.elapsed() < 10000) {
        QThread::msleep(20);
    }
    QFile result(record);
    ASSERT_TRUE(result.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(result.readAll()), QStringLiteral("--attach\n") +
                                                       QString::fromStdString(attachment) +
                                                       QStringLiteral("\n--subject\n中文 & |\n"));
    // A shell would have run both commands in the working folder.
    EXPECT_FALSE(QFile::exists(QStringLiteral("pwned")));
    EXPECT_FALSE(QFile::exists(QStringLiteral("pwned2")));

    // Launch has to report a program that cannot be started.
    launcher.SetProgramPath("xdg-open", dir.filePath(QStringLiteral("missing")).toStdString());
    EXPECT_FALSE(launcher.Launch(OpenFileCommand("/a")));
}

TEST(QtDesktopServices, WaitCursorNestsAndMetricsComeFromTheDesktop) {
    QtCursorService cursor;
    SetCursorService(&cursor);
    {
        WaitCursor outer;
        {
            WaitCursor inner;
            ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        }
        // The end of the inner object must not bring back the normal cursor while the outer one
        // lives.
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    SetCursorService(nullptr);
    EXPECT_EQ(ToQtCursorShape(CursorShape::kIBeam), Qt::IBeamCursor);
    EXPECT_EQ(ToQtCursorShape(CursorShape::kSizeWestEast), Qt::SizeHorCursor);

    QtSystemMetrics metrics;
    const QSize screen = QGuiApplication::primaryScreen()->size();
    EXPECT_EQ(metrics.ScreenSize(), (Size{screen.width(), screen.height()}));
    const QColor base = QGuiApplication::palette().color(QPalette::Base);
    EXPECT_EQ(metrics.Color(SystemColor::kWindow), MakeRgb(base.red(), base.green(), base.blue()));
    // The caret shows and hides once each per flash of the desktop's cursor.
    const int flash = QGuiApplication::styleHints()->cursorFlashTime();
    EXPECT_EQ(metrics.CaretBlinkTime(), std::chrono::milliseconds(flash > 0 ? flash / 2 : 0));
    QGuiApplication::styleHints()->setCursorFlashTime(1000);
    EXPECT_EQ(metrics.CaretBlinkTime(), std::chrono::milliseconds(500));
    QGuiApplication::styleHints()->setCursorFlashTime(flash);
    // The wheel scrolls the desktop's lines a notch.
    const int wheelLines = QApplication::wheelScrollLines();
    QApplication::setWheelScrollLines(5);
    EXPECT_EQ(metrics.WheelScrollLines(), 5);
    // The free function reads the installed metrics, so these are put in for one call and the
    // earlier ones restored before the local object goes.
    SystemMetrics* const installed = CurrentSystemMetrics();
    SetSystemMetrics(&metrics);
    EXPECT_EQ(WheelScrollLines(), 5);
    SetSystemMetrics(installed);
    QApplication::setWheelScrollLines(wheelLines);

    // The desktop bell never holds the caller for the tone's duration.
    QtBeepService beep;
    QElapsedTimer clock;
    clock.start();
    // The tone asks for 5 seconds, and the call must be back within 2.5.
    beep.Beep(2000, std::chrono::milliseconds(5000));
    EXPECT_LT(clock.elapsed(), 2500);
}
