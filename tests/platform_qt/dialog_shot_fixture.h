#pragma once
// Dialogs as real widgets: the Qt drawing, event loop and dialog service installed for the test (so that
// modeless popups get windows of their own), the queued events let through, and screenshots written to
// <build>/tests/screenshots.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QPoint>
#include <QWidget>

#include <memory>

#include "platform/api/graphics.h"
#include "platform/qt/qt_dialog.h"
#include "platform/qt/qt_event_loop.h"
#include "platform/qt/qt_graphics.h"

// Saves the widget as it is shown to <build>/tests/screenshots/<name>.
inline void ShootWidget(QWidget& widget, const char* name) {
    const QString folder = QCoreApplication::applicationDirPath() + "/screenshots";
    QDir().mkpath(folder);
    EXPECT_TRUE(widget.grab().save(folder + "/" + name));
}

// Lets the events that a click or key queued (repaints, a popup's activation) be handled.
inline void SettleEvents() {
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
    }
}

// The middle of a widget, where a click or a hovering mouse lands.
inline QPoint Centre(QWidget* widget) {
    return QPoint(widget->width() / 2, widget->height() / 2);
}

class QtDialogFixture : public ::testing::Test {
protected:
    void SetUp() override {
        SetGraphics(m_graphics.get());
        SetCurrentEventLoop(&m_loop);
        SetDialogService(&m_service);
    }
    void TearDown() override {
        SetDialogService(nullptr);
        SetCurrentEventLoop(nullptr);
        SetGraphics(nullptr);
    }
    static void Shoot(QWidget& window, const char* name) { ShootWidget(window, name); }
    static void Settle() { SettleEvents(); }

    std::unique_ptr<Graphics> m_graphics = CreateQtGraphics();
    QtEventLoop m_loop;
    QtDialogService m_service;
};

// Only the Qt drawing installed: for dialogs that the test runs with its own event loop and dialog service.
class QtDialogShots : public ::testing::Test {
protected:
    void SetUp() override { SetGraphics(m_graphics.get()); }
    void TearDown() override { SetGraphics(nullptr); }
    static void Shoot(QWidget& window, const char* name) { ShootWidget(window, name); }
    static void Settle() { SettleEvents(); }

    std::unique_ptr<Graphics> m_graphics = CreateQtGraphics();
};
