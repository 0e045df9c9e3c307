// Qt's own file dialog speaks Chinese once the programs' translations are loaded, sizes included; the picture
// dialogs' filter takes PNG files.

#include <gtest/gtest.h>

#include <QApplication>
#include <map>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTranslator>

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTreeView>

#include "controls/my_file_dialog.h"
#include "platform/qt/qt_file_dialog.h"
#include "platform/qt/qt_translations.h"
#include "printing/picture_file_filter.h"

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

TEST(QtTranslations, ThePictureDialogListsPngFilesWithTheirSizesInChinese) {
    QTranslator* translator = InstallChineseQtTranslations(*qApp);
    ASSERT_NE(translator, nullptr) << "Qt's Chinese translations are not installed";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const char* name : {"photo.png", "scan.bmp", "notes.txt"}) {
        QFile file(folder.path() + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(894, 'x'));
    }
    QtFileDialogService service;
    FileDialogRequest request;
    request.mode = FileDialogMode::kOpen;
    request.filters = ParseFileFilter(kPictureFileFilter);
    request.initialPath = folder.path().toStdString();
    std::unique_ptr<QFileDialog> dialog = service.Build(request);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setViewMode(QFileDialog::Detail);
    dialog->show();
    auto* details = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(details, nullptr);
    // The folder is read in the background.
    const auto names = [details] {
        std::map<QString, QString> sizes;
        const QAbstractItemModel* model = details->model();
        for (int row = 0; row < model->rowCount(details->rootIndex()); ++row) {
            const QModelIndex name = model->index(row, 0, details->rootIndex());
            // The size, then the date of the last change.
            sizes[name.data().toString()] = model->index(row, 1, details->rootIndex()).data().toString() + "|" +
                                            model->index(row, 3, details->rootIndex()).data().toString();
        }
        return sizes;
    };
    QElapsedTimer waited;
    waited.start();
    while (names().size() < 2 && waited.elapsed() < 5000) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    const std::map<QString, QString> shown = names();
    ASSERT_TRUE(shown.contains(QStringLiteral("photo.png")));
    EXPECT_TRUE(shown.contains(QStringLiteral("scan.bmp")));
    EXPECT_FALSE(shown.contains(QStringLiteral("notes.txt")));
    const QStringList columns = shown.at(QStringLiteral("photo.png")).split(QLatin1Char('|'));
    ASSERT_EQ(columns.size(), 2);
    EXPECT_EQ(columns[0], QStringLiteral("894 字节"));
    EXPECT_FALSE(columns[1].contains(QRegularExpression(QStringLiteral("[A-Za-z]")))) << columns[1].toStdString();
    EXPECT_TRUE(details->isColumnHidden(2));
    const QString shots = QCoreApplication::applicationDirPath() + "/screenshots";
    QDir().mkpath(shots);
    EXPECT_TRUE(dialog->grab().save(shots + "/file_dialog_pictures.png"));
    dialog.reset();
    QCoreApplication::removeTranslator(translator);
    delete translator;
}

}  // namespace
