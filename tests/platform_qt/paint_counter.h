/*
 * Sits on a widget as its event filter, tallying paints before delivery.
 */
#pragma once
// Counts the paint events a widget gets.

#include <QEvent>
#include <QObject>
#include <QWidget>

class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
        }
        // False lets the widget still receive the event.
        return false;
    }
    int paints = 0;
};
