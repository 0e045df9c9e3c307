// The installer's wizard as real widgets: Next clicked, the package list moved with the keys, the listing
// opened with View, a target typed and the package installed, with screenshots of the pages, of an empty
// folder and of the listing.

#include <gtest/gtest.h>

#include <unistd.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>

#include <array>
#include <filesystem>
#include <fstream>

#include "platform/api/gbk_codec.h"
#include "platform/api/graphics.h"
#include "platform/qt/qt_dialog.h"
#include "platform/qt/qt_gbk_text.h"
#include "platform/qt/qt_graphics.h"
#include "platform/testing/recording_program_manager.h"
#include "platform/testing/scripted_dialogs.h"
#include "setup/package_view_dlg.h"
#include "setup/setup_dlg.h"
#include "setup/setup_texts.h"
#include "tests/platform_qt/dialog_shot_fixture.h"
#include "tests/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace zsetup;

// Takes the setup wizard from package files on disk to an installed program. Package joins texts
// that Counted prefixes with a four-byte length, low byte first, so 300 bytes begin with 2C 01 00
// 00; Write stores the result where the dialog looks for packages. DoModal then runs, and the
// service's test hook acts on each window it opens. A hook has to press a button that closes its
// window, since the checks after DoModal wait for that.
std::string Counted(const std::string& text) {
    const auto n = static_cast<std::uint32_t>(text.size());
    return std::string{static_cast<char>(n & 0xFF), static_cast<char>((n >> 8) & 0xFF),
                       static_cast<char>((n >> 16) & 0xFF), static_cast<char>(n >> 24)} +
           text;
}

// A package of files given as {sub-folder, name, item title, format, data}.
std::string Package(const std::string& title, const std::vector<std::array<std::string, 5>>& files) {
    // The same two bytes stand before the title, after it and at the end. A file entry has a mark
    // of its own and five counted strings, so its data needs no escaping.
    std::string bytes = "\x4C\x5A" + Counted(title) + "\x4C\x5A";
    for (const auto& f : files) {
        bytes += "\xFF\x5A" + Counted(f[0]) + Counted(f[1]) + Counted(f[2]) + Counted(f[3]) +
                 Counted(f[4]);  // the size is a 4-byte count, as a counted string's length is
    }
    return bytes + "\x4C\x5A";
}

void Write(const std::string& path, const std::string& bytes) {
    // The temporary stream is closed at the end of the statement, so the file is complete on
    // return; binary mode keeps the bytes unchanged.
    std::ofstream(path, std::ios::binary) << bytes;
}

// Sends press and release directly to the widget. Typed characters go with key code 0 and their
// text.
void SendKey(QWidget* w, int key, const QString& text = QString(), Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(w, &release);
}

void SendClick(QWidget* w) {
    // A failed assertion leaves just this helper, and the calling test goes on.
    ASSERT_NE(w, nullptr);
    QPointF centre(w->width() / 2.0, w->height() / 2.0);
    QPointF global = w->mapToGlobal(centre);
    QMouseEvent press(QEvent::MouseButtonPress, centre, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, centre, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

class SetupWidgets : public QtDialogShots {
protected:
    void SetUp() override {
        // The base class is set up first and torn down last, so the dialog service is in place
        // just while the base's setup holds.
        QtDialogShots::SetUp();
        SetDialogService(&m_service);
        fs::create_directories(m_root + "/installer");
        fs::create_directories(m_root + "/empty");
    }
    void TearDown() override {
        SetDialogService(nullptr);
        QtDialogShots::TearDown();
    }
    QtDialogService m_service;
    ScriptedMessageBoxes m_boxes;
    ScratchFolder m_scratch{"zolt-setup-widgets"};
    // Declared after the scratch folder because it is initialised from it.
    const std::string m_root = m_scratch.Path().string();
};

TEST_F(SetupWidgets, NextTheListKeysViewATypedTargetAndTheInstall) {
    // 编辑器, 示例文档
    const std::string editor = "\xb1\xe0\xbc\xad\xc6\xf7";
    const std::string sample = "\xca\xbe\xc0\xfd\xce\xc4\xb5\xb5";
    // The files cover an entry with and without an item title and one in a sub-folder. The first
    // one's data is written as two literals because the E of ELF would otherwise be read as part
    // of the hex escape.
    Write(m_root + "/installer/a.zlp",
          Package("ZOLT98 \xd6\xf7\xb3\xcc\xd0\xf2", {{"", "ZOLT98", editor, "%s", "\x7f" "ELF"},
                                                      {"", "ZOLT98.PRO", "", "", "[menu]"},
                                                      {"", "SAMPLE.ZLT", sample, "^^ %s", "text"},
                                                      {"PIC", "000.BMP", "", "", "BM"}}));
    Write(m_root + "/installer/b.zlp", Package("ZOLT98 \xb8\xbd\xbc\xfe", {{"PIC", "001.BMP", "", "", "BM"}}));
    CSetupDlg dialog;
    dialog.m_strProgramFolder = m_root + "/installer/";
    RecordingProgramManager programs;
    std::vector<std::string> targets;
    dialog.SetProgramManagerFactory([&](const std::string& target) {
        targets.push_back(target);
        // The dialog receives a manager of its own through the returned pointer, so each one
        // merely passes its calls on to the recorder, which the test can still read after DoModal.
        struct Forward : ProgramManager {
            explicit Forward(RecordingProgramManager& to) : to(to) {}
            bool CreateGroup(std::string_view n) override { return to.CreateGroup(n); }
            bool ReplaceItem(std::string_view t) override { return to.ReplaceItem(t); }
            bool AddItem(const std::vector<std::string>& a, std::string_view t) override { return to.AddItem(a, t); }
            bool RegisterDocumentType(const std::string& p) override { return to.RegisterDocumentType(p); }
            RecordingProgramManager& to;
        };
        return std::make_unique<Forward>(programs);
    });
    // The path has Chinese characters and a space, so it has to survive the way from typed text to
    // GBK and back to UTF-8.
    const std::string target = m_root + "/\xe7\x9b\xae\xe6\xa0\x87 dir";  // 目标 dir
    std::string listing;
    // Queued in advance, because the message box comes up while DoModal is still running.
    m_boxes.Answer(DialogAnswer::kOk);
    m_service.SetTestHook([&](QtDialogWindow& window) {
        // The hook serves both windows. The listing opens inside the click on View, so this branch
        // runs while the wizard's own pass is still under way, and the text is taken before OK
        // closes the window.
        if (window.GetDialog()->Desc().resourceId == IDD_PACKAGE_VIEW) {
            listing = QStringToGbk(qobject_cast<QPlainTextEdit*>(window.Widget(IDC_LISTING))->toPlainText());
            Shoot(window, "setup_listing.png");
            SendClick(window.Widget(IDOK));
            return;
        }
        Shoot(window, "setup_welcome.png");
        EXPECT_EQ(qobject_cast<QLabel*>(window.Widget(IDC_TITLE))->font().pixelSize(), 40);
        EXPECT_TRUE(window.Widget(IDC_LETTER)->isVisible());
        // One button serves both pages: here it leads to page 1, and the last click of the hook
        // starts the installation.
        SendClick(window.Widget(IDOK));
        EXPECT_EQ(dialog.m_nPage, 1);
        EXPECT_FALSE(window.Widget(IDC_LETTER)->isVisible());
        auto* list = qobject_cast<QListWidget*>(window.Widget(IDC_PACKAGES));
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(dialog.GetFocusId(), IDC_PACKAGES);
        Shoot(window, "setup_packages.png");
        // The list is sorted: 附件 (b8bd) before 主程序 (d6f7); Down moves to the second title.
        EXPECT_EQ(dialog.GetCurSel(IDC_PACKAGES), 0);
        SendKey(list, Qt::Key_Down);
        EXPECT_EQ(dialog.GetCurSel(IDC_PACKAGES), 1);
        EXPECT_EQ(dialog.GetItemString(IDC_PACKAGES, 1), "ZOLT98 \xd6\xf7\xb3\xcc\xd0\xf2");
        SendClick(window.Widget(IDC_VIEW));
        auto* edit = qobject_cast<QLineEdit*>(window.Widget(IDC_TARGET));
        ASSERT_NE(edit, nullptr);
        SendClick(edit);
        // The target already in the edit is selected and deleted, so the typed path does not join
        // it.
        edit->selectAll();
        SendKey(edit, Qt::Key_Backspace);
        // Every character of this path is a single QChar, so one key event carries a whole one.
        for (const QChar c : QString::fromUtf8(target.c_str())) {
            SendKey(edit, 0, QString(c));
        }
        EXPECT_EQ(GbkToUtf8(dialog.GetDlgItemText(IDC_TARGET)), target);
        SendClick(window.Widget(IDOK));
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // The widget shows the listing's lines with line feeds.
    EXPECT_EQ(listing, editor + ": ZOLT98\nZOLT98.PRO\n" + sample + ": SAMPLE.ZLT\nPIC\\000.BMP\n");
    // One entry means that the manager was asked for once, with the typed path unchanged.
    ASSERT_EQ(targets, std::vector<std::string>{target});
    EXPECT_TRUE(fs::is_regular_file(target + "/PIC/000.BMP"));
    EXPECT_TRUE(fs::is_regular_file(target + "/ZOLT98.PRO"));
    ASSERT_EQ(m_boxes.Shown().size(), 1u);
    EXPECT_EQ(m_boxes.Shown()[0].text, kInstallDone);
    // The last call registers the document type with the installed program's full path.
    EXPECT_EQ(programs.Calls().back(), "type " + target + "/ZOLT98");
}

TEST_F(SetupWidgets, AnEmptyFolderShowsAnEmptyListWithInstallDisabled) {
    CSetupDlg dialog;
    dialog.m_strProgramFolder = m_root + "/empty/";
    m_service.SetTestHook([&](QtDialogWindow& window) {
        SendClick(window.Widget(IDOK));
        EXPECT_EQ(dialog.m_nPage, 1);
        // With no package to choose, neither Install nor View can be pressed, so Cancel is the
        // button used to leave.
        EXPECT_FALSE(window.Widget(IDOK)->isEnabled());
        EXPECT_FALSE(window.Widget(IDC_VIEW)->isEnabled());
        EXPECT_EQ(qobject_cast<QListWidget*>(window.Widget(IDC_PACKAGES))->count(), 0);
        Shoot(window, "setup_empty.png");
        SendClick(window.Widget(IDCANCEL));
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // No answer was queued: an empty folder is shown without a message box.
    EXPECT_TRUE(m_boxes.Shown().empty());
}

}  // namespace
