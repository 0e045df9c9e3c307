/*
 * Checks how message box and file dialog requests turn into Qt dialogs, and how the user's answer
 * turns back into a result. Build gives the dialog without running it, so that its texts, buttons
 * and filters can be read. Show is tested through a hook that receives the dialog and returns the
 * choice, so no test waits for a person. Request texts are GBK bytes, while paths are UTF-8.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QPushButton>
#include <QTemporaryDir>
#include "tests/platform_qt/qt_print.h"

#include "platform/qt/qt_file_dialog.h"
#include "platform/qt/qt_message_box.h"

namespace {

// Returned sorted, so that the comparison does not depend on the order in which the box lists its
// buttons.
QStringList ButtonTexts(const QMessageBox& box) {
    QStringList texts;
    for (QAbstractButton* button : box.buttons()) {
        texts << button->text();
    }
    texts.sort();
    return texts;
}

}  // namespace

TEST(QtMessageBox, BuildsTheRequestedBoxWithChineseButtons) {
    QtMessageBoxService service(QStringLiteral("ZOLT98"));
    struct Case {
        MessageBoxButtons buttons;
        MessageBoxIcon icon;
        // Counts from 0 in the order the buttons value names them: 1 of kYesNo is No, 2 of
        // kAbortRetryIgnore is Ignore.
        int defaultButton;
        QMessageBox::Icon qtIcon;
        QStringList texts;  // sorted
        QString defaultText;
    };
    const Case cases[] = {
        {MessageBoxButtons::kOk, MessageBoxIcon::kStop, 0, QMessageBox::Critical, {"确定"}, "确定"},
        {MessageBoxButtons::kYesNo,
         MessageBoxIcon::kQuestion,
         1,
         QMessageBox::Question,
         {"否(&N)", "是(&Y)"},
         "否(&N)"},
        {MessageBoxButtons::kYesNoCancel,
         MessageBoxIcon::kExclamation,
         0,
         QMessageBox::Warning,
         {"取消", "否(&N)", "是(&Y)"},
         "是(&Y)"},
        {MessageBoxButtons::kOkCancel,
         MessageBoxIcon::kInformation,
         1,
         QMessageBox::Information,
         {"取消", "确定"},
         "取消"},
        {MessageBoxButtons::kRetryCancel,
         MessageBoxIcon::kExclamation,
         0,
         QMessageBox::Warning,
         {"取消", "重试(&R)"},
         "重试(&R)"},
        {MessageBoxButtons::kAbortRetryIgnore,
         MessageBoxIcon::kStop,
         2,
         QMessageBox::Critical,
         {"中止(&A)", "忽略(&I)", "重试(&R)"},
         "忽略(&I)"},
    };
    for (const Case& c : cases) {
        MessageBoxRequest request;
        // GBK, two bytes a character, with an ASCII comma and exclamation mark. The request sets
        // no caption, so the title must be the name given to the service.
        request.text =
            "\xc4\xda\xb4\xe6\xb2\xbb\xb9\xbb\x2c\xb3\xcc\xd0\xf2\xb2\xbb\xc4\xdc\xbc\xcc\xd0\xf8\xd4\xcb\xd0"
            "\xd0\x21";
        request.icon = c.icon;
        request.buttons = c.buttons;
        request.defaultButton = c.defaultButton;
        std::unique_ptr<QMessageBox> box = service.Build(request);
        EXPECT_EQ(box->text(), QStringLiteral("内存不够,程序不能继续运行!"));
        EXPECT_EQ(box->windowTitle(), QStringLiteral("ZOLT98"));
        EXPECT_EQ(box->icon(), c.qtIcon);
        QStringList texts = c.texts;
        texts.sort();
        EXPECT_EQ(ButtonTexts(*box), texts);
        ASSERT_NE(box->defaultButton(), nullptr);
        EXPECT_EQ(box->defaultButton()->text(), c.defaultText);
    }
}

// A short message under a long caption: the box is as wide as the caption needs in a bold face beside a
// title bar's icon and three buttons, so that the window manager does not cut it.
TEST(QtMessageBox, AShortMessageIsAsWideAsItsCaptionNeeds) {
    QtMessageBoxService service(QStringLiteral("中文字表编辑软件ZOLT98"));
    for (const MessageBoxButtons buttons : {MessageBoxButtons::kOk, MessageBoxButtons::kYesNo}) {
        MessageBoxRequest request;
        request.text = "\xb0\xb2\xd7\xb0\xb3\xc9\xb9\xa6!";
        request.icon = MessageBoxIcon::kInformation;
        request.buttons = buttons;
        std::unique_ptr<QMessageBox> box = service.Build(request);
        box->show();
        // The width is read only after the show events have been handled, when the box has its
        // laid-out size.
        QCoreApplication::processEvents();
        QFont bold = box->font();
        bold.setBold(true);
        const QFontMetrics metrics(bold);
        // Six text heights allow for the icon and the three buttons of the title bar: a caption
        // 200 pixels wide in a face 20 high asks for at least 320.
        EXPECT_GE(box->width(), metrics.horizontalAdvance(box->windowTitle()) + 6 * metrics.height());
        EXPECT_EQ(box->text(), QStringLiteral("安装成功!"));
        box->hide();
    }
}

// Drives Show without a user: the button that the hook returns counts as pressed, and null counts
// as Esc. The hook runs inside Show, so it can write to the locals it captures.
TEST(QtMessageBox, HookAnswersForTheUser) {
    QtMessageBoxService service(QStringLiteral("ZOLT98"));
    MessageBoxRequest request;
    request.text = "?";
    // A caption in the request takes the place of the service's name as title.
    request.caption = "\xd6\xd0\xce\xc4";
    request.buttons = MessageBoxButtons::kYesNoCancel;
    QString seenTitle;
    service.SetTestHook([&](QMessageBox& box) -> QAbstractButton* {
        seenTitle = box.windowTitle();
        for (QAbstractButton* button : box.buttons()) {
            if (button->text() == QStringLiteral("否(&N)")) {
                return button;
            }
        }
        return nullptr;
    });
    EXPECT_EQ(service.Show(request), DialogAnswer::kNo);
    EXPECT_EQ(seenTitle, QStringLiteral("中文"));
    // Esc (no button pressed) gives Cancel where there is one, else the default button.
    service.SetTestHook([](QMessageBox&) -> QAbstractButton* { return nullptr; });
    EXPECT_EQ(service.Show(request), DialogAnswer::kCancel);
    request.buttons = MessageBoxButtons::kYesNo;
    // Button 1 is No, so an answer of kNo shows that the default was used and not simply the first
    // button.
    request.defaultButton = 1;
    EXPECT_EQ(service.Show(request), DialogAnswer::kNo);
}

TEST(QtFileDialog, BuildsTheOpenDialogOfTheFileMenu) {
    QtFileDialogService service;
    FileDialogRequest request;
    request.mode = FileDialogMode::kOpen;
    request.title = "\xc7\xeb\xca\xe4\xc8\xeb\xd3\xfb\xb4\xf2\xbf\xaa\xce\xc4\xb5\xb5\x3a";
    // The Chinese names start with a space and carry their pattern in brackets; the dialog must
    // trim the space and write the pattern in Qt's form, once. So *.* becomes *, which also
    // matches names without a dot, and the semicolon in *.txt;*.TXT becomes a space.
    request.filters = {
        {"\x20\x5a\x4f\x4c\x54\x39\x38\xce\xc4\xb5\xb5\x20\x28\x2a\x2e\x7a\x6c\x74\x29", "*.zlt"},
        {"\x20\x5a\x4f\x4c\x54\x39\x38\xc4\xa3\xb0\xe5\x20\x28\x2a\x2e\x7a\x74\x70\x29", "*.ztp"},
        {"\x20\xcb\xf9\xd3\xd0\xce\xc4\xbc\xfe\x20\x28\x2a\x2e\x2a\x29", "*.*"},
        {"Text", "*.txt;*.TXT"}};
    // Counts from 0, so 1 selects the template filter, the second of the list.
    request.filterIndex = 1;
    request.defaultExtension = "zlt";
    request.flags = kFileDialogHideReadOnly | kFileDialogOverwritePrompt | kFileDialogFileMustExist;
    std::unique_ptr<QFileDialog> dialog = service.Build(request);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("请输入欲打开文档:"));
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
    EXPECT_EQ(dialog->defaultSuffix(), QStringLiteral("zlt"));
    EXPECT_EQ(dialog->nameFilters(),
              (QStringList{QStringLiteral("ZOLT98文档 (*.zlt)"), QStringLiteral("ZOLT98模板 (*.ztp)"),
                           QStringLiteral("所有文件 (*)"), QStringLiteral("Text (*.txt *.TXT)")}));
    EXPECT_EQ(dialog->selectedNameFilter(), QStringLiteral("ZOLT98模板 (*.ztp)"));
}

TEST(QtFileDialog, AFilterMatchesItsExtensionInAnyLetterCase) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char* name : {"UPPER.DBF", "lower.dbf", "Mixed.Dbf", "other.txt"}) {
        QFile file(dir.path() + QLatin1Char('/') + QLatin1String(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QtFileDialogService service;
    FileDialogRequest request;
    request.mode = FileDialogMode::kOpen;
    // "数据库文件(*.dbf)"
    request.filters = {{"\xCA\xFD\xBE\xDD\xBF\xE2\xCE\xC4\xBC\xFE(*.dbf)", "*.dbf"}};
    request.initialPath = dir.path().toStdString();
    request.flags = kFileDialogHideReadOnly;
    std::unique_ptr<QFileDialog> dialog = service.Build(request);
    // Qt's own dialog holds a QFileSystemModel that the test can find and read; a native one would
    // show it no rows.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    EXPECT_EQ(dialog->nameFilters(), QStringList{QStringLiteral("数据库文件 (*.dbf)")});
    auto* model = dialog->findChild<QFileSystemModel*>();
    ASSERT_NE(model, nullptr);
    // The folder is read in the background: wait for its four files.
    const QModelIndex root = model->index(QDir(dir.path()).absolutePath());
    // Processing events lets the background reader deliver its rows, and the number of rounds
    // bounds the wait.
    for (int i = 0; i < 500 && model->rowCount(root) < 3; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    QStringList shown;
    for (int row = 0; row < model->rowCount(root); ++row) {
        const QModelIndex index = model->index(row, 0, root);
        // A file that the filter rejects may be listed but disabled, so only enabled rows count as
        // shown.
        if (model->flags(index) & Qt::ItemIsEnabled) {
            shown << model->fileName(index);
        }
    }
    // The sort goes by character code, capitals first, hence lower.dbf at the end.
    shown.sort();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Mixed.Dbf"), QStringLiteral("UPPER.DBF"), QStringLiteral("lower.dbf")}));
    EXPECT_EQ(dialog->selectedNameFilter(), QStringLiteral("数据库文件 (*.dbf)"));
}

TEST(QtFileDialog, HookChoosesAndTheSaveDialogAddsTheExtension) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QtFileDialogService service;
    FileDialogRequest request;
    request.mode = FileDialogMode::kSave;
    request.defaultExtension = "zlt";
    request.flags = kFileDialogOverwritePrompt;
    // The path names a file; the dialog must open in its folder, which the hook reads back.
    request.initialPath = (dir.path() + QStringLiteral("/草稿.zlt")).toStdString();
    QString proposed;
    bool confirmsOverwrite = false;
    service.SetTestHook([&](QFileDialog& dialog) -> std::optional<QStringList> {
        proposed = dialog.directory().absolutePath();
        // Qt asks before overwriting unless told not to, so the request's flag shows as the
        // absence of this option.
        confirmsOverwrite = !dialog.testOption(QFileDialog::DontConfirmOverwrite);
        EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
        // Picked without an extension, so the result must gain the one from defaultExtension: 信
        // becomes 信.zlt.
        return QStringList{dir.path() + QStringLiteral("/信")};
    });
    FileDialogResult result = service.Show(request);
    EXPECT_EQ(proposed, QDir(dir.path()).absolutePath());
    EXPECT_TRUE(confirmsOverwrite);
    ASSERT_TRUE(result.accepted);
    EXPECT_EQ(result.paths,
              std::vector<std::string>{QDir(dir.path()).absolutePath().toStdString() + "/信.zlt"});

    // No list at all means that the user cancelled.
    service.SetTestHook([](QFileDialog&) -> std::optional<QStringList> { return std::nullopt; });
    EXPECT_FALSE(service.Show(request).accepted);

    // Under the plain-text filter a name without extension takes ".txt"; choosing the document filter in the
    // dialog brings ".zlt" back.
    request.filters = {{"ZOLT98 (*.zlt)", "*.zlt"}, {"Text (*.txt)", "*.txt"}};
    // Filter 1 is the text one, and its pattern wins over the request's defaultExtension of zlt.
    request.filterIndex = 1;
    QString suffix;
    service.SetTestHook([&](QFileDialog& dialog) -> std::optional<QStringList> {
        suffix = dialog.defaultSuffix();
        return QStringList{dir.path() + QStringLiteral("/信")};
    });
    result = service.Show(request);
    EXPECT_EQ(suffix, QStringLiteral("txt"));
    EXPECT_EQ(result.paths,
              std::vector<std::string>{QDir(dir.path()).absolutePath().toStdString() + "/信.txt"});
    service.SetTestHook([&](QFileDialog& dialog) -> std::optional<QStringList> {
        dialog.selectNameFilter(dialog.nameFilters().at(0));
        // A user's choice sends this signal, so the hook sends it too; the suffix read next must
        // already have changed.
        emit dialog.filterSelected(dialog.nameFilters().at(0));
        suffix = dialog.defaultSuffix();
        return QStringList{dir.path() + QStringLiteral("/信")};
    });
    result = service.Show(request);
    EXPECT_EQ(suffix, QStringLiteral("zlt"));
    // The index reported is that of the filter chosen in the dialog, not the 1 that the request
    // asked for.
    EXPECT_EQ(result.filterIndex, 0);
    EXPECT_EQ(result.paths,
              std::vector<std::string>{QDir(dir.path()).absolutePath().toStdString() + "/信.zlt"});
}
