#pragma once
// Qt's own windows (the file dialogs, the colour dialog, the print dialog's standard buttons) speak Chinese like
// every other text of the programs, whatever the locale the desktop runs in.

class QCoreApplication;
class QTranslator;

// Loads Qt's Simplified Chinese translations into the application, which owns the translator returned; null when
// the installed Qt has none (its windows then keep their English texts).
QTranslator* InstallChineseQtTranslations(QCoreApplication& application);
