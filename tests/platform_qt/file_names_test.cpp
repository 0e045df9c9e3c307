// Chinese file names through the Qt file dialog: Save As proposes the name the text gives, the name typed is
// the file's UTF-8 name on disk, the document's title shows it in GBK, and the recent-file list and the
// reopened document go by the path's bytes.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileDialog>
#include <QTemporaryDir>

#include <string>
#include <vector>

#include "document/zolt_doc.h"
#include "platform/api/document_base.h"
#include "platform/qt/qt_file_dialog.h"

namespace {

const std::string kWoDeBiaoGbk = "\xCE\xD2\xB5\xC4\xB1\xED";  // 我的表
const std::string kXinBiaoGbk = "\xD0\xC2\xB1\xED";            // 新表

TEST(ChineseFileNames, SaveAsWritesTheTypedNameInUtf8AndTheTitleShowsItInGbk) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = QDir(dir.path()).absolutePath();
    std::vector<std::string> recent;
    CDocumentBase::SetRecentFileSink([&recent](const std::string& path) { recent.push_back(path); });
    QtFileDialogService service;
    SetFileDialogService(&service);

    CZOLTDoc doc;
    doc.RemoveAllLines();
    doc.AppendLine("\x0A" + kWoDeBiaoGbk);
    QString proposed;
    service.SetTestHook([&](QFileDialog& dialog) -> std::optional<QStringList> {
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        proposed = dialog.selectedFiles().value(0);
        return QStringList{folder + QStringLiteral("/新表")};
    });
    ASSERT_TRUE(doc.DoSave(nullptr, true));
    // The name the first words give, shown as the characters they are.
    EXPECT_TRUE(proposed.endsWith(QStringLiteral("/我的表.zlt"))) << proposed.toStdString();
    // On disk under its UTF-8 name, as another program lists it.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("新表.zlt")});
    const std::string path = folder.toStdString() + "/\xE6\x96\xB0\xE8\xA1\xA8.zlt";
    EXPECT_EQ(doc.GetPathName(), path);
    EXPECT_EQ(doc.GetTitle(), kXinBiaoGbk + ".zlt");
    EXPECT_EQ(recent, std::vector<std::string>{path});

    // Save As again proposes the document's own file.
    service.SetTestHook([&](QFileDialog& dialog) -> std::optional<QStringList> {
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        proposed = dialog.selectedFiles().value(0);
        return std::nullopt;
    });
    EXPECT_FALSE(doc.DoSave(nullptr, true));
    EXPECT_EQ(proposed, folder + QStringLiteral("/新表.zlt"));

    CZOLTDoc reopened;
    ASSERT_TRUE(reopened.OnOpenDocument(path));
    reopened.SetPathName(path, false);
    EXPECT_EQ(reopened.Lines().GetAt(0), "\x0A" + kWoDeBiaoGbk);
    EXPECT_EQ(reopened.GetTitle(), kXinBiaoGbk + ".zlt");

    SetFileDialogService(nullptr);
    CDocumentBase::SetRecentFileSink(nullptr);
}

}  // namespace
