#pragma once
// Mouse and key events as the window system delivers them: spontaneous, so that QApplication gives the focus
// by the widgets' focus policies before the widget sees the event, as it does for the user's own clicks (an
// event sent by code skips that step).
#include <QApplication>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>

inline void SystemMouse(QWidget* widget, QEvent::Type type, QPoint p, Qt::MouseButtons buttons) {
    QMouseEvent event(type, QPointF(p), QPointF(widget->mapToGlobal(p)), Qt::LeftButton, buttons,
                      Qt::NoModifier);
    QSpontaneKeyEvent::setSpontaneous(&event);
    QApplication::instance()->notify(widget, &event);
}

// A wheel turn (angle in eighths of a degree, 120 a notch, positive away from the user) or a touchpad's
// scroll (pixels) at a point of the widget, as the window system delivers it; true when a widget took it (an
// event the widget leaves goes on to its parents).
inline bool SystemWheel(QWidget* widget, QPoint p, QPoint angle,
                        Qt::KeyboardModifiers modifiers = Qt::NoModifier, QPoint pixels = {}) {
    QWheelEvent event(QPointF(p), QPointF(widget->mapToGlobal(p)), pixels, angle, Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&event);
    QApplication::instance()->notify(widget, &event);
    return event.isAccepted();
}

// A left click: the press and its release.
inline void SystemClick(QWidget* widget, QPoint p) {
    SystemMouse(widget, QEvent::MouseButtonPress, p, Qt::LeftButton);
    SystemMouse(widget, QEvent::MouseButtonRelease, p, Qt::NoButton);
}

Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                               const QString& text, bool autorep, ushort count);

// A key press and release as the window system delivers them: the shortcuts of the window (menu titles'
// letters, buttons' mnemonics) are offered the press first, as they are for the user's own keys.
inline void SystemKey(QWidget* widget, int key, Qt::KeyboardModifiers modifiers, const QString& text = {}) {
    if (!qt_sendShortcutOverrideEvent(widget, 0, key, modifiers, text, false, 1)) {
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QSpontaneKeyEvent::setSpontaneous(&press);
        QApplication::instance()->notify(widget, &press);
    }
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QSpontaneKeyEvent::setSpontaneous(&release);
    QApplication::instance()->notify(widget, &release);
}
