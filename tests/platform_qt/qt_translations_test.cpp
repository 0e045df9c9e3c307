// Qt's own file dialog speaks Chinese once the programs' translations are loaded.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTranslator>

#include "platform/qt/qt_file_dialog.h"
#include "platform/qt/qt_translations.h"

namespace {

QString LabelText(const QFileDialog& dialog, const char* name) {
    const auto* label = dialog.findChild<QLabel*>(QString::fromLatin1(name));
    return label != nullptr ? label->text() : QString();
}

TEST(QtTranslations, TheSaveDialogSpeaksChinese) {
    QTranslator* translator = InstallChineseQtTranslations(*qApp);
    ASSERT_NE(translator, nullptr) << "Qt's Chinese translations are not installed";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QtFileDialogService service;
    FileDialogRequest request;
    request.mode = FileDialogMode::kSave;
    request.title = "\xc1\xed\xb4\xe6\xce\xaa";  // 另存为
    request.filters = {{"\x20\x5a\x4f\x4c\x54\x39\x38\xce\xc4\xb5\xb5\x20\x28\x2a\x2e\x7a\x6c\x74\x29", "*.zlt"}};
    request.defaultExtension = "zlt";
    request.initialPath = folder.path().toStdString();
    std::unique_ptr<QFileDialog> dialog = service.Build(request);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->show();
    QApplication::processEvents();

    EXPECT_EQ(LabelText(*dialog, "lookInLabel"), QStringLiteral("查找范围："));
    EXPECT_EQ(LabelText(*dialog, "fileNameLabel"), QStringLiteral("文件名称(&N)："));
    EXPECT_EQ(LabelText(*dialog, "fileTypeLabel"), QStringLiteral("文件类型："));
    QStringList buttons;
    for (const QPushButton* button : dialog->findChildren<QPushButton*>()) {
        buttons << button->text();
    }
    EXPECT_TRUE(buttons.contains(QStringLiteral("保存(&S)"))) << buttons.join(QLatin1Char('|')).toStdString();

    const QString shots = QCoreApplication::applicationDirPath() + "/screenshots";
    QDir().mkpath(shots);
    EXPECT_TRUE(dialog->grab().save(shots + "/file_dialog_save.png"));
    dialog.reset();
    QCoreApplication::removeTranslator(translator);
    delete translator;
}

}  // namespace
