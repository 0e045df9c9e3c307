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
        case QEvent::KeyRelease:
            input.kind = event->type() == QEvent::KeyPress ? InputKind::kKeyDown : InputKind::kKeyUp;
            input.screen = QtCursorPos();
            input.buttons = ButtonBits(QApplication::mouseButtons());
            break;
        default:
            return false;
    }
    RelayInput(input);
    return false;
}
