#pragma once
// A click on one arrow of a dialog's spin control, as the mouse gives it.
#include <QApplication>
#include <QMouseEvent>
#include <QToolButton>

enum class SpinArrow { kUp, kDown };

// Presses and releases the left button on the up (or right) or the down (or left) arrow of the spin widget;
// false when it has no such arrow.
inline bool ClickSpinArrow(QWidget* spin, SpinArrow arrow) {
    if (spin == nullptr) {
        return false;
    }
    for (QToolButton* button : spin->findChildren<QToolButton*>()) {
        const Qt::ArrowType type = button->arrowType();
        const bool up = type == Qt::UpArrow || type == Qt::RightArrow;
        if (up != (arrow == SpinArrow::kUp)) {
            continue;
        }
        const QPointF at(button->width() / 2.0, button->height() / 2.0);
        QMouseEvent press(QEvent::MouseButtonPress, at, button->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(button, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, button->mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(button, &release);
        return true;
    }
    return false;
}
