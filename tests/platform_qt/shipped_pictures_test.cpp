// The ten pictures of data/PIC as the program finds them: the start-up makes the program folder's PIC the
// picture folder, beside the built editor and in an install tree of the editor, and every picture the presets
// name is found there by the name a document gives it and decodes; the user's picture folder comes from
// $XDG_DATA_HOME, and the help pages lie beside the pictures.

#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "formatter/picture.h"
#include "formatter/picture_folder.h"
#include "platform/api/graphics.h"
#include "platform/qt/qt_graphics.h"
#include "platform/testing/memory_settings_store.h"
#include "printing/picture_dlg.h"
#include "shell/zolt_app.h"
#include "views/printing_services.h"

namespace {

class ShippedPictures : public ::testing::Test {
protected:
    ShippedPictures() { SetGraphics(m_graphics.get()); }
    ~ShippedPictures() override {
        SetPictureFolder({});
        SetUserPictureFolder({});
        thePrintingServices() = PrintingServices{};
        SetGraphics(nullptr);
    }
    // The start-up of an editor at the path, as far as its folders; the picture folder it set.
    static std::string StartFrom(const std::string& executable, const std::string& installFolder) {
        SetPictureFolder({});
        CZOLTApp app;
        StartupEnvironment environment;
        environment.executablePath = executable;
        environment.installFolder = installFolder;
        environment.settings = std::make_unique<MemorySettingsStore>();
        // No main window: the start-up ends after the folders and settings.
        EXPECT_FALSE(app.InitInstance(std::move(environment)));
        return GetPictureFolder();
    }
    // The ten pictures are the folder's pictures, each found by its bare name and decoded.
    static void ExpectTheTenPictures(const std::string& folder) {
        const std::vector<std::string> names = ListPictureFolder(folder);
        ASSERT_EQ(names.size(), 10u) << folder;
        for (int i = 0; i < 10; ++i) {
            const std::string name = "00" + std::to_string(i);
            EXPECT_EQ(names[static_cast<std::size_t>(i)], name + ".jpg");
            const std::optional<std::string> found = FindDocumentPicture(name);
            ASSERT_TRUE(found.has_value()) << name;
            EXPECT_EQ(*found, folder + "/" + name + ".jpg");
            CPic picture;
            EXPECT_EQ(picture.LoadDocumentPicture(name), 1) << name;
            EXPECT_GT(picture.GetSizeTenthMM().cx, 0) << name;
        }
    }
    std::unique_ptr<Graphics> m_graphics = CreateQtGraphics();
};

TEST_F(ShippedPictures, StartUpFindsThemBesideTheBuiltEditorAndTheUserFolderAfterThem) {
    const std::string editor = ZOLT98_PROGRAM;
    const std::string folder = std::filesystem::path(editor).parent_path().string() + "/PIC";
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    const char* old = std::getenv("XDG_DATA_HOME");
    const std::string kept = old != nullptr ? old : "";
    setenv("XDG_DATA_HOME", data.path().toLocal8Bit().constData(), 1);
    EXPECT_EQ(StartFrom(editor, "/nonexistent/share/zolt98"), folder);
    EXPECT_EQ(GetUserPictureFolder(), data.path().toStdString() + "/zolt98/PIC");
    if (old != nullptr) {
        setenv("XDG_DATA_HOME", kept.c_str(), 1);
    } else {
        unsetenv("XDG_DATA_HOME");
    }
    ExpectTheTenPictures(folder);
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::path(editor).parent_path() / "HELP/contents.htm"));
}

TEST_F(ShippedPictures, StartUpFindsThemInTheInstallTree) {
    QTemporaryDir prefix;
    ASSERT_TRUE(prefix.isValid());
    // The editor's own install rules, into a prefix of the test's.
    QProcess install;
    install.setProcessChannelMode(QProcess::ForwardedChannels);
    install.start(QStringLiteral(ZOLT_CMAKE_COMMAND),
                  {QStringLiteral("-DCMAKE_INSTALL_PREFIX=") + prefix.path(), QStringLiteral("-P"),
                   QStringLiteral(ZOLT_EDITOR_INSTALL_SCRIPT)});
    ASSERT_TRUE(install.waitForFinished(120000));
    ASSERT_EQ(install.exitCode(), 0);
    const std::string root = prefix.path().toStdString();
    ASSERT_TRUE(std::filesystem::is_regular_file(root + "/bin/ZOLT98"));
    // The installed editor has no definition beside it: its program folder is the shared data folder.
    EXPECT_EQ(StartFrom(root + "/bin/ZOLT98", root + "/share/zolt98"), root + "/share/zolt98/PIC");
    ExpectTheTenPictures(root + "/share/zolt98/PIC");
    // The help pages are installed beside the pictures.
    EXPECT_TRUE(std::filesystem::is_regular_file(root + "/share/zolt98/HELP/contents.htm"));
}

}  // namespace
