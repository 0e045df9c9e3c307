#include "platform/qt/qt_input_relay.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>

#include "platform/api/input_relay.h"
#include "platform/api/window.h"

namespace {

unsigned ButtonBits(Qt::MouseButtons buttons) {
    unsigned bits = 0;
    if (buttons & Qt::LeftButton) {
        bits |= MK_LBUTTON;
    }
    if (buttons & Qt::RightButton) {
        bits |= MK_RBUTTON;
    }
    if (buttons & Qt::MiddleButton) {
        bits |= MK_MBUTTON;
    }
    return bits;
}

// Where a key goes that the system gave a popup of the program (the splash, the tooltip): they take no keys,
// so it goes to the focus of the active window, or of the first shown top-level window that is no popup;
// null when there is none.
QWidget* KeyTargetOutsidePopups() {
    QWidget* window = QApplication::activeWindow();
    if (window != nullptr && window->windowType() == Qt::ToolTip) {
        window = nullptr;
    }
    if (window == nullptr) {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->isVisible() && top->windowType() == Qt::Window) {
                window = top;
                break;
            }
        }
    }
    if (window == nullptr) {
        return nullptr;
    }
    return window->focusWidget() != nullptr ? window->focusWidget() : window;
}

Point QtCursorPos() {
    const QPoint p = QCursor::pos();
    return {p.x(), p.y()};
}

}  // namespace

QtInputRelay::QtInputRelay() {
    SetCursorPosProvider(&QtCursorPos);
    if (qApp != nullptr) {
        qApp->installEventFilter(this);
    }
}

QtInputRelay::~QtInputRelay() {
    if (qApp != nullptr) {
        qApp->removeEventFilter(this);
    }
    SetCursorPosProvider(nullptr);
}

bool QtInputRelay::eventFilter(QObject* watched, QEvent* event) {
    // Input from the system reaches a top-level QWindow first; events made by code go straight to a widget.
    // Taking each at that first stop sees it once (a made event passed on to parents may be seen again, which
    // the watchers bear: they only hide and suppress).
    const bool first = watched->isWindowType() || (!event->spontaneous() && watched->isWidgetType());
    if (!first) {
        return false;
    }
    InputEvent input;
    switch (event->type()) {
        case QEvent::MouseMove:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::NonClientAreaMouseButtonDblClick: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            const QPoint g = mouse->globalPosition().toPoint();
            input.screen = {g.x(), g.y()};
            input.buttons = ButtonBits(mouse->buttons());
            if (event->type() == QEvent::MouseMove) {
                input.kind = InputKind::kMouseMove;
            } else {
                const Qt::MouseButton b = mouse->button();
                if (b != Qt::LeftButton && b != Qt::RightButton && b != Qt::MiddleButton) {
                    return false;
                }
                input.kind = InputKind::kButtonDown;
            }
            break;
        }
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            input.kind = event->type() == QEvent::KeyPress ? InputKind::kKeyDown : InputKind::kKeyUp;
            input.screen = QtCursorPos();
            input.buttons = ButtonBits(QApplication::mouseButtons());
            // The system gives keys to the window under the pointer or to the only window shown, which at
            // start-up can be the splash: such a key is passed on (after the watchers saw it, so the splash
            // hides first) to where the user's keys go.
            const auto* window = qobject_cast<QWindow*>(watched);
            if (window != nullptr && window->type() == Qt::ToolTip) {
                RelayInput(input);
                QWidget* target = KeyTargetOutsidePopups();
                if (target == nullptr) {
                    return true;
                }
                auto* key = static_cast<QKeyEvent*>(event);
                QKeyEvent copy(key->type(), key->key(), key->modifiers(), key->nativeScanCode(),
                               key->nativeVirtualKey(), key->nativeModifiers(), key->text(), key->isAutoRepeat(),
                               static_cast<quint16>(key->count()));
                QApplication::sendEvent(target, &copy);
                return true;
            }
            break;
        }
        default:
            return false;
    }
    RelayInput(input);
    return false;
}
