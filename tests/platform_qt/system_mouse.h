#pragma once
// Mouse events as the window system delivers them: spontaneous, so that QApplication gives the focus by the
// widgets' focus policies before the widget sees the event, as it does for the user's own clicks (an event
// sent by code skips that step).
#include <QApplication>
#include <QMouseEvent>
#include <QtTest/qtestspontaneevent.h>

inline void SystemMouse(QWidget* widget, QEvent::Type type, QPoint p, Qt::MouseButtons buttons) {
    QMouseEvent event(type, QPointF(p), QPointF(widget->mapToGlobal(p)), Qt::LeftButton, buttons,
                      Qt::NoModifier);
    QSpontaneKeyEvent::setSpontaneous(&event);
    QApplication::instance()->notify(widget, &event);
}

// A left click: the press and its release.
inline void SystemClick(QWidget* widget, QPoint p) {
    SystemMouse(widget, QEvent::MouseButtonPress, p, Qt::LeftButton);
    SystemMouse(widget, QEvent::MouseButtonRelease, p, Qt::NoButton);
}
