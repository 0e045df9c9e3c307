/*
 * Takes the colour from the hook when one is set, otherwise from Qt's modal picker, where
 * cancelling yields nullopt.
 */
#include "platform/qt/qt_dialog_color.h"

#include <QColorDialog>

#include "platform/qt/qt_convert.h"

std::optional<ColorRef> QtColorDialogService::Show(const ColorDialogRequest& request) {
    if (m_hook) {
        return m_hook(request);
    }
    QColor color = QColorDialog::getColor(ToQColor(request.initial), nullptr);
    if (!color.isValid()) {
        return std::nullopt;
    }
    return FromQColor(color);
}
