/*
 * Answers the program's requests to the desktop through Qt: sounding a beep, starting other
 * programs, choosing mouse cursors, and reading screen measures and system colours. Cursor shapes
 * go through ToQtCursorShape first, and those without a system equivalent are painted by
 * DrawnCursor. Screen values and colours are asked of Qt at each call and not cached, so later
 * changes of screen or palette are picked up. Where no screen exists, the screen queries return
 * fixed fallbacks instead of failing.
 */
#include "platform/qt/qt_desktop_services.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QGuiApplication>
#include <QPalette>
#include <QProcess>
#include <QScreen>
#include <QStyleHints>

#include "platform/qt/qt_convert.h"
#include "platform/qt/qt_gbk_text.h"

// Qt's beep accepts neither pitch nor length, so both arguments are ignored.
void QtBeepService::Beep(unsigned /*frequency*/, std::chrono::milliseconds /*duration*/) {
    QApplication::beep();
}

bool QtDesktopLauncher::Launch(const LaunchCommand& command) {
    // A program listed in m_programs is replaced by its substitute, and any other name is used as
    // it is. The arguments are passed on unchanged in both cases.
    auto substitute = m_programs.find(command.program);
    const std::string& program = substitute != m_programs.end() ? substitute->second : command.program;
    QStringList arguments;
    for (const std::string& argument : command.arguments) {
        // Each argument stays a separate list entry and no shell parses it, so one containing
        // spaces needs no quoting.
        arguments << PathToQString(argument);
    }
    // The new process runs on independently of this one. The result tells only whether it could be
    // started, not how it ended.
    return QProcess::startDetached(PathToQString(program), arguments);
}

void QtCursorService::BeginWait() {
    // Override cursors form a stack, so each BeginWait needs its own EndWait: after two calls, the
    // first EndWait still leaves the wait cursor showing.
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

void QtCursorService::EndWait() {
    QGuiApplication::restoreOverrideCursor();
}

Qt::CursorShape ToQtCursorShape(CursorShape shape) {
    switch (shape) {
        case CursorShape::kArrow:
            return Qt::ArrowCursor;
        case CursorShape::kIBeam:
            return Qt::IBeamCursor;
        case CursorShape::kWait:
            return Qt::WaitCursor;
        case CursorShape::kCross:
            return Qt::CrossCursor;
        case CursorShape::kSizeWestEast:
            return Qt::SizeHorCursor;
        case CursorShape::kSizeNorthSouth:
            return Qt::SizeVerCursor;
        case CursorShape::kSizeNorthWestSouthEast:
            // FDiag is the direction of a backslash and BDiag that of a slash.
            return Qt::SizeFDiagCursor;
        case CursorShape::kSizeNorthEastSouthWest:
            return Qt::SizeBDiagCursor;
        case CursorShape::kSizeAll:
            return Qt::SizeAllCursor;
        case CursorShape::kHand:
            return Qt::PointingHandCursor;
        case CursorShape::kNo:
            return Qt::ForbiddenCursor;
        case CursorShape::kRuleRowDrag:
        case CursorShape::kRuleColumnDrag:
        case CursorShape::kTableThinPen:
        case CursorShape::kTableThickPen:
        case CursorShape::kTableEraser:
        case CursorShape::kGridDrag:
            // BitmapCursor serves as a mark telling ToQtCursor to paint the shape. A shape added
            // to this group needs a case in DrawnCursor too, or its cursor comes out fully
            // transparent.
            return Qt::BitmapCursor;
    }
    // Reached only by a value outside the cases above.
    return Qt::ArrowCursor;
}

namespace {

// A 32 x 32 cursor: black strokes with a white outline, hot spot at the centre (rule drags) or at the tip
// (pens and eraser).
QCursor DrawnCursor(CursorShape shape) {
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing, false);
    // The white line is 2 wider than the black one and goes underneath, leaving a one-pixel edge
    // on both sides: width 2 gives white 4 under black 2. The outline keeps the cursor visible on
    // dark backgrounds. Strokes drawn later lay their white edge over earlier ones, so the order
    // of calls shows where lines cross.
    const auto stroke = [&painter](const QPolygon& line, int width) {
        painter.setPen(QPen(Qt::white, width + 2));
        painter.drawPolyline(line);
        painter.setPen(QPen(Qt::black, width));
        painter.drawPolyline(line);
    };
    switch (shape) {
        case CursorShape::kRuleRowDrag:
            // The thick bar stands for the horizontal rule, and the thin double arrow across it
            // shows that it moves up and down.
            stroke(QPolygon({QPoint(6, 16), QPoint(26, 16)}), 2);
            stroke(QPolygon({QPoint(16, 3), QPoint(16, 29)}), 1);
            stroke(QPolygon({QPoint(12, 7), QPoint(16, 3), QPoint(20, 7)}), 1);
            stroke(QPolygon({QPoint(12, 25), QPoint(16, 29), QPoint(20, 25)}), 1);
            break;
        case CursorShape::kRuleColumnDrag:
            // The row cursor with x and y exchanged.
            stroke(QPolygon({QPoint(16, 6), QPoint(16, 26)}), 2);
            stroke(QPolygon({QPoint(3, 16), QPoint(29, 16)}), 1);
            stroke(QPolygon({QPoint(7, 12), QPoint(3, 16), QPoint(7, 20)}), 1);
            stroke(QPolygon({QPoint(25, 12), QPoint(29, 16), QPoint(25, 20)}), 1);
            break;
        case CursorShape::kTableThinPen:
        case CursorShape::kTableThickPen:
            // The two pens differ only in this shaft, 2 or 5 wide. It starts at (1, 30), the hot
            // spot set below, and the thin stroke after it continues along the same diagonal.
            stroke(QPolygon({QPoint(1, 30), QPoint(22, 9)}), shape == CursorShape::kTableThinPen ? 2 : 5);
            stroke(QPolygon({QPoint(22, 9), QPoint(28, 3)}), 1);
            break;
        case CursorShape::kTableEraser:
            // The eraser is made of filled polygons with a black edge instead of outlined strokes;
            // the second polygon blackens its lower left end.
            painter.setPen(QPen(Qt::black, 1));
            painter.setBrush(Qt::white);
            painter.drawPolygon(QPolygon({QPoint(1, 22), QPoint(16, 7), QPoint(26, 17), QPoint(11, 31)}));
            painter.setBrush(Qt::black);
            painter.drawPolygon(QPolygon({QPoint(1, 22), QPoint(6, 17), QPoint(16, 27), QPoint(11, 31)}));
            break;
        case CursorShape::kGridDrag:
            // Four arrows around an open square: the pane's contents move every way with the mouse.
            stroke(QPolygon({QPoint(16, 2), QPoint(16, 30)}), 1);
            stroke(QPolygon({QPoint(2, 16), QPoint(30, 16)}), 1);
            stroke(QPolygon({QPoint(12, 6), QPoint(16, 2), QPoint(20, 6)}), 1);
            stroke(QPolygon({QPoint(12, 26), QPoint(16, 30), QPoint(20, 26)}), 1);
            stroke(QPolygon({QPoint(6, 12), QPoint(2, 16), QPoint(6, 20)}), 1);
            stroke(QPolygon({QPoint(26, 12), QPoint(30, 16), QPoint(26, 20)}), 1);
            // Drawn last, so that its white edge cuts the arrows' shafts where they cross the
            // square. The first point is repeated because a polyline does not close itself.
            stroke(QPolygon({QPoint(12, 12), QPoint(20, 12), QPoint(20, 20), QPoint(12, 20), QPoint(12, 12)}), 1);
            break;
        default:
            break;
    }
    // Painting must be over before the pixmap is handed to the cursor.
    painter.end();
    const bool centre = shape == CursorShape::kRuleRowDrag || shape == CursorShape::kRuleColumnDrag ||
                        shape == CursorShape::kGridDrag;
    return centre ? QCursor(pixmap, 16, 16) : QCursor(pixmap, 1, 30);
}

}  // namespace

// A drawn shape is painted anew at each call; a caller that needs it often can keep the returned
// QCursor.
QCursor ToQtCursor(CursorShape shape) {
    const Qt::CursorShape system = ToQtCursorShape(shape);
    return system == Qt::BitmapCursor ? DrawnCursor(shape) : QCursor(system);
}

Rect QtSystemMetrics::ScreenRectAt(Point p) {
    QScreen* screen = QGuiApplication::screenAt(QPoint(p.x, p.y));
    if (screen == nullptr) {
        // No screen contains a point that lies outside them all or in a gap between them, so the
        // primary one stands in. Without that either, the rectangle is empty.
        screen = QGuiApplication::primaryScreen();
    }
    if (screen == nullptr) {
        return {};
    }
    const QRect r = screen->geometry();
    // Right and bottom are computed from the size because QRect::right() is one less than left
    // plus width: a screen 1920 wide at 0 must give 1920, not 1919.
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

bool QtSystemMetrics::CanPlaceWindows() {
    // Wayland does not let a client position its own top-level windows. The prefix test also
    // covers platform names such as "wayland-egl".
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

Size QtSystemMetrics::ScreenSize() {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return {};
    }
    QSize size = screen->size();
    return {size.width(), size.height()};
}

int QtSystemMetrics::ScreenWidthMillimetres() {
    QScreen* screen = QGuiApplication::primaryScreen();
    // Fractions of a millimetre are cut off, so 344.9 gives 344. Callers must expect 0, which
    // stands for no screen, before dividing by the result.
    return screen == nullptr ? 0 : static_cast<int>(screen->physicalSize().width());
}

int QtSystemMetrics::BitsPerPixel() {
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen == nullptr ? 32 : screen->depth();
}

std::chrono::milliseconds QtSystemMetrics::CaretBlinkTime() {
    // Qt's flash time spans a full cycle, shown and hidden, so half of it is the time between two
    // changes: 1000 gives 500 ms. Zero or less yields 0, meaning a caret that does not blink.
    int flash = QGuiApplication::styleHints()->cursorFlashTime();
    return std::chrono::milliseconds(flash > 0 ? flash / 2 : 0);
}

int QtSystemMetrics::WheelScrollLines() {
    return QApplication::wheelScrollLines();
}

ColorRef QtSystemMetrics::Color(SystemColor color) {
    const QPalette palette = QGuiApplication::palette();
    // Stays invalid if no case matches, and then reads as black.
    QColor c;
    switch (color) {
        case SystemColor::kWindow:
            c = palette.color(QPalette::Base);
            break;
        case SystemColor::kWindowText:
            c = palette.color(QPalette::Text);
            break;
        case SystemColor::kButtonFace:
            c = palette.color(QPalette::Button);
            break;
        case SystemColor::kButtonText:
            c = palette.color(QPalette::ButtonText);
            break;
        case SystemColor::kButtonShadow:
            c = palette.color(QPalette::Dark);
            break;
        case SystemColor::kButtonHighlight:
            c = palette.color(QPalette::Light);
            break;
        case SystemColor::kDarkShadow:
            c = palette.color(QPalette::Shadow);
            break;
        case SystemColor::kLight:
            c = palette.color(QPalette::Midlight);
            break;
        case SystemColor::kHighlight:
            c = palette.color(QPalette::Highlight);
            break;
        case SystemColor::kHighlightText:
            c = palette.color(QPalette::HighlightedText);
            break;
        case SystemColor::kGrayText:
            // The one colour taken from the disabled group; the others come from the palette's
            // current group.
            c = palette.color(QPalette::Disabled, QPalette::Text);
            break;
        case SystemColor::kAppWorkspace:
            c = palette.color(QPalette::Mid);
            break;
        case SystemColor::kInfoBackground:
            c = palette.color(QPalette::ToolTipBase);
            break;
        case SystemColor::kInfoText:
            c = palette.color(QPalette::ToolTipText);
            break;
    }
    return FromQColor(c);
}
