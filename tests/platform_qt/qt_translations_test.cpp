// Qt's own file dialog speaks Chinese once the programs' translations are loaded, sizes in Chinese units and
// in full included; the picture dialogs' filter takes PNG files.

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
#include <QStyleOptionViewItem>
#include <QTreeView>

#include <iterator>

#include "controls/my_file_dialog.h"
#include "platform/qt/qt_file_dialog.h"
#include "platform/qt/qt_translations.h"
#include "printing/picture_file_filter.h"

namespace {

// Both tests install the Chinese translator on the running application, have the service build a
// dialog from a request, switch it to Qt's own widgets and compare the texts those widgets show.
// The translator goes in before the dialog is built and is removed and deleted after the dialog is
// gone. LabelText finds a label by its object name and gives an empty string when there is none,
// so a missing label fails the comparison instead of crashing the test.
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
    // Titles and filter texts are passed as GBK bytes, while the path below is UTF-8 from
    // toStdString.
    request.filters = {{"\x20\x5a\x4f\x4c\x54\x39\x38\xce\xc4\xb5\xb5\x20\x28\x2a\x2e\x7a\x6c\x74\x29", "*.zlt"}};
    request.defaultExtension = "zlt";
    request.initialPath = folder.path().toStdString();
    std::unique_ptr<QFileDialog> dialog = service.Build(request);
    // A native dialog has no child widgets to search, so the lookups by object name below need
    // Qt's own one.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->show();
    QApplication::processEvents();

    EXPECT_EQ(LabelText(*dialog, "lookInLabel"), QStringLiteral("查找范围："));
    EXPECT_EQ(LabelText(*dialog, "fileNameLabel"), QStringLiteral("文件名称(&N)："));
    EXPECT_EQ(LabelText(*dialog, "fileTypeLabel"), QStringLiteral("文件类型："));
    QStringList buttons;
    // The texts are gathered from all push buttons, and the joined list is printed when the
    // expected one is not among them.
    for (const QPushButton* button : dialog->findChildren<QPushButton*>()) {
        buttons << button->text();
    }
    EXPECT_TRUE(buttons.contains(QStringLiteral("保存(&S)"))) << buttons.join(QLatin1Char('|')).toStdString();

    const QString shots = QCoreApplication::applicationDirPath() + "/screenshots";
    // Saving an image does not create folders, so the path is made first; mkpath also succeeds
    // when it already exists.
    QDir().mkpath(shots);
    EXPECT_TRUE(dialog->grab().save(shots + "/file_dialog_save.png"));
    // The dialog goes first, so it is not there to receive the language change that removing the
    // translator sends.
    dialog.reset();
    QCoreApplication::removeTranslator(translator);
    delete translator;
}

TEST(QtTranslations, ThePictureDialogListsPictureFilesWithTheirSizesInChineseInFull) {
    QTranslator* translator = InstallChineseQtTranslations(*qApp);
    ASSERT_NE(translator, nullptr) << "Qt's Chinese translations are not installed";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    struct SizeCase {
        const char* name;
        qint64 bytes;
        const char* shown;
    };
    // The values sit at the edges of unit and rounding: 1023 stays in bytes, 20000 / 1024 = 19.53
    // gives 19.5, and one byte short of 1024 * 1024 would round to 1024.0 of the smaller unit, so
    // 1.0 of the next is expected.
    const SizeCase cases[] = {
        {"photo.png", 894, "894 字节"},
        {"edge.png", 1023, "1023 字节"},
        {"scan.bmp", 20000, "19.5 千字节"},
        {"wide.jpg", 1023 * 1024 + 921, "1023.9 千字节"},
        {"round.gif", 1024 * 1024 - 1, "1.0 兆字节"},
        {"large.png", 5 * 1024 * 1024 + 512 * 1024, "5.5 兆字节"},
    };
    for (const SizeCase& c : cases) {
        QFile file(folder.path() + "/" + c.name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Resizing sets the length without writing any content, which is enough because the tested
        // columns depend on size and date.
        ASSERT_TRUE(file.resize(c.bytes));
    }
    {
        QFile file(folder.path() + "/notes.txt");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The text file is as long as photo.png, so what tells the two apart for the filter is the
        // name.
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
        // Maps the name shown in column 0 to its index. The root index is read afresh on every
        // call, because the rows arrive while the test waits.
        std::map<QString, QModelIndex> rows;
        const QAbstractItemModel* model = details->model();
        for (int row = 0; row < model->rowCount(details->rootIndex()); ++row) {
            rows[model->index(row, 0, details->rootIndex()).data().toString()] =
                model->index(row, 0, details->rootIndex());
        }
        return rows;
    };
    QElapsedTimer waited;
    waited.start();
    // Stops at six rows or after five seconds, in slices of up to 20 ms. A timeout is not reported
    // here; the lookup of the missing name fails further down.
    while (names().size() < std::size(cases) && waited.elapsed() < 5000) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    QApplication::processEvents();
    const std::map<QString, QModelIndex> shown = names();
    EXPECT_FALSE(shown.contains(QStringLiteral("notes.txt")));
    // In the file system model column 0 is the name, 1 the size, 2 the type and 3 the date.
    EXPECT_TRUE(details->isColumnHidden(2));
    // Each size and date in full: the column is at least as wide as the view's own measure of its text.
    const auto fits = [details](const QModelIndex& index) {
        QStyleOptionViewItem option;
        option.initFrom(details);
        option.font = details->font();
        return details->itemDelegate()->sizeHint(option, index).width() <=
               details->columnWidth(index.column());
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Checked before the lookup, because at() throws for a missing key.
        ASSERT_TRUE(shown.contains(QString::fromLatin1(c.name)));
        const QModelIndex name = shown.at(QString::fromLatin1(c.name));
        const QModelIndex size = name.siblingAtColumn(1);
        const QModelIndex date = name.siblingAtColumn(3);
        EXPECT_EQ(size.data().toString(), QString::fromUtf8(c.shown));
        // A month name or a day-half mark left in English would bring in a Latin letter.
        EXPECT_FALSE(date.data().toString().contains(QRegularExpression(QStringLiteral("[A-Za-z]"))))
            << date.data().toString().toStdString();
        EXPECT_TRUE(fits(size)) << details->columnWidth(1);
        EXPECT_TRUE(fits(date)) << details->columnWidth(3);
    }
    const QString shots = QCoreApplication::applicationDirPath() + "/screenshots";
    QDir().mkpath(shots);
    EXPECT_TRUE(dialog->grab().save(shots + "/file_dialog_pictures.png"));
    dialog.reset();
    QCoreApplication::removeTranslator(translator);
    delete translator;
}

}  // namespace
