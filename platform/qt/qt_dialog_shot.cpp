/*
 * Renders a dialog into an image file through a temporary window, which needs a QApplication to
 * exist first.
 */
#include "platform/qt/qt_dialog_shot.h"

#include <QApplication>

#include "platform/qt/qt_dialog.h"

void EnsureQtWidgetApplication() {
    if (QCoreApplication::instance() != nullptr) {
        return;
    }
    // Must precede the QApplication constructor, which reads it; a platform already set is kept.
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    // Static because QApplication keeps references to argc and argv.
    static int argc = 1;
    static char name[] = "zolt98";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    (void)app;
}

bool SaveDialogScreenshot(Dialog& dialog, const std::string& path) {
    QtDialogWindow window(dialog);
    window.OpenDialog();
    window.show();
    QApplication::processEvents();
    bool saved = window.grab().save(QString::fromUtf8(path.c_str()));
    dialog.Close();
    return saved;
}
