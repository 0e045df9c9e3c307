/*
 * Brings up the application first, since the Qt objects made after it need it, then registers
 * graphics and dialogs globally.
 */
#include "platform/qt/qt_dialog_program.h"

#include <QTimer>

#include "platform/qt/qt_gbk_text.h"
#include "platform/qt/qt_graphics.h"
#include "platform/qt/qt_translations.h"

QtDialogProgram::QtDialogProgram(int& argc, char** argv, std::string_view title)
    : m_application(std::make_unique<QApplication>(argc, argv)) {
    m_application->setApplicationName(QStringLiteral("setup"));
    InstallChineseQtTranslations(*m_application);
    m_platform = std::make_unique<QtPlatform>(GbkToQString(title));
    m_graphics = CreateQtGraphics();
    SetGraphics(m_graphics.get());
    SetDialogService(&m_dialogs);
    ArmTestHooks();
}

QtDialogProgram::~QtDialogProgram() {
    // Unregister before destroying, so the global pointers never dangle; m_application, declared
    // first, is destroyed last.
    SetDialogService(nullptr);
    SetGraphics(nullptr);
    m_graphics.reset();
    m_platform.reset();
}
