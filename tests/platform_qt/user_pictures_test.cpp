// Pictures chosen with "其它..." from a folder of their own, for the paper background (through the page
// setup), a picture fill and a picture box: each is copied into the user's picture folder, named there by the
// document, drawn at once, after a save and a reopen and in a PDF printed from the reopened document. With
// the copies gone the reopened document shows placeholders, and names that point outside the picture folders
// reach nothing there.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "document/picture_box.h"
#include "document/zolt_doc.h"
#include "formatter/picture_folder.h"
#include "platform/api/graphics.h"
#include "platform/qt/qt_graphics.h"
#include "platform/testing/fake_dialog_driver.h"
#include "platform/testing/scripted_dialogs.h"
#include "printing/page_setup_dlg.h"
#include "printing/picture_dlg.h"
#include "printing/print_job.h"
#include "printing/print_properties_dlg.h"
#include "tests/platform_qt/printed_document.h"
#include "tests/platform_qt/test_pictures.h"

namespace {

// A 16 x 16 BMP of four quarters whose first pixel row is of the shade: pictures that differ in their bytes.
std::vector<std::uint8_t> Bmp(std::uint8_t shade) {
    std::vector<std::uint8_t> bmp = testpictures::QuarterBmp();
    for (std::size_t i = 54; i < 54 + 16 * 3; ++i) {
        bmp[i] = shade;
    }
    return bmp;
}

void Write(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

// The pictures of a PDF file: its image objects.
int PdfImages(const std::string& path) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) {
        return -1;
    }
    return static_cast<int>(file.readAll().count("/Subtype/Image"));
}

class UserPictures : public ::testing::Test {
protected:
    UserPictures() {
        SetGraphics(m_graphics.get());
        m_shipped = Folder("share/PIC");
        m_user = m_root.path().toStdString() + "/data/zolt98/PIC";
        m_outside = Folder("elsewhere");
        SetPictureFolder(m_shipped);
        SetUserPictureFolder(m_user);
        Write(m_outside + "/paper.bmp", Bmp(10));
        Write(m_outside + "/fill.bmp", Bmp(90));
        Write(m_outside + "/box.bmp", Bmp(170));
        printeddoc::Setup(m_doc, printeddoc::Kind::Plain);
        printeddoc::Fill(m_doc, 1, 32);
    }
    ~UserPictures() override {
        SetUserPictureFolder({});
        SetPictureFolder({});
        SetGraphics(nullptr);
    }
    std::string Folder(const char* name) const {
        const std::string path = m_root.path().toStdString() + "/" + name;
        std::filesystem::create_directories(path);
        return path;
    }
    // Prints the document to a PDF file through the print dialog's "print to file"; the file's path.
    std::string PrintToPdf(CZOLTDoc& doc, const char* name) {
        const std::string out = Folder("out") + "/" + name;
        FakeDialogDriver dialogs;
        ScriptedFileDialogs files;
        files.Choose({out});
        dialogs.Queue([](FakeDialogView& view) { view.Click(IDC_PRINT_TO_FILE); });
        PrintRequest request;
        request.start = PrintStart::Prompt;
        {
            CDocPrintInfo changedInfo = doc.PrintInfo();
            changedInfo.m_dwFlags |= PIF_RANGE_ALL;
            changedInfo.m_dwFlags &= ~PIF_RANGE_FROM_CARET;
            doc.SetPrintInfo(changedInfo);
        }
        EXPECT_TRUE(DocumentPrinting::PrintDocument(doc, request).complete);
        return out;
    }

    std::unique_ptr<Graphics> m_graphics = CreateQtGraphics();
    QTemporaryDir m_root;
    std::string m_shipped;
    std::string m_user;
    std::string m_outside;
    CZOLTDoc m_doc;
};

}  // namespace

TEST_F(UserPictures, PicturesFromAnotherFolderAreCopiedInAndDrawnAfterAReopenAndInPrint) {
    theLastPageSetupTab() = 0;
    ScriptedFileDialogs files;
    FakeDialogDriver dialogs;
    // The paper background: the page setup's picture radio and 设定, "其它..." in the picture dialog.
    files.Choose({m_outside + "/paper.bmp"});
    dialogs.Queue([](FakeDialogView& view) {
        view.Click(IDC_PS_BACK_PICTURE);
        view.Click(IDC_PS_PICTURE);
        view.Click(IDOK);
    });
    dialogs.Queue([](FakeDialogView& view) {
        view.Click(IDC_PICTURE_OTHER);
        view.Click(IDOK);
    });
    CPageSetupDlg pageSetup(m_doc);
    ASSERT_EQ(pageSetup.DoModal(), IDOK);
    EXPECT_EQ(std::string(m_doc.GetPageSettings().pictureFile.data()), "paper.bmp");
    EXPECT_EQ(m_doc.GetPageSettings().backgroundKind, 1);
    EXPECT_GT(m_doc.Background().GetSizeTenthMM().cx, 0) << "drawn at once";
    // A picture fill, as the print-code hub writes it around a block.
    files.Choose({m_outside + "/fill.bmp"});
    dialogs.Queue([](FakeDialogView& view) {
        view.Click(IDC_PICTURE_OTHER);
        view.Click(IDOK);
    });
    CPictureDlg fill(kPictureFill);
    ASSERT_EQ(fill.DoModal(), IDOK);
    EXPECT_EQ(fill.GetText(), "10,fill.bmp");
    m_doc.InsertLineAt(4, "\x0A^#PF(1,2," + fill.GetText() + ")" + std::string(8, 'x'));
    // A picture box's picture, as the page window loads it.
    files.Choose({m_outside + "/box.bmp"});
    dialogs.Queue([](FakeDialogView& view) {
        view.Click(IDC_PICTURE_OTHER);
        view.Click(IDOK);
    });
    CPictureDlg boxDialog(kPictureBox);
    ASSERT_EQ(boxDialog.DoModal(), IDOK);
    auto box = std::make_unique<CPictureBox>();
    box->m_nPage = 0;
    box->m_rect = Rect{300, 1200, 700, 1600};
    ASSERT_EQ(box->m_picture.LoadFile(boxDialog.GetPicturePath()), 1);
    m_doc.AddObject(std::move(box));
    EXPECT_EQ(dialogs.Unexpected(), 0);
    EXPECT_EQ(files.Unexpected(), 0);
    for (const char* name : {"paper.bmp", "fill.bmp", "box.bmp"}) {
        EXPECT_TRUE(std::filesystem::is_regular_file(m_user + "/" + name)) << name;
    }
    EXPECT_EQ(boxDialog.GetPicturePath(), m_user + "/box.bmp");

    const std::string path = Folder("docs") + "/pictures.zlt";
    ASSERT_TRUE(m_doc.OnSaveDocument(path));
    CZOLTDoc reopened;
    ASSERT_TRUE(reopened.OnOpenDocument(path));
    EXPECT_GT(reopened.Background().GetSizeTenthMM().cx, 0);
    const int printed = PdfImages(PrintToPdf(reopened, "pictures.pdf"));

    // On a machine without the copies: the reopened document draws placeholders; the box keeps its bytes.
    std::filesystem::remove_all(m_user);
    CZOLTDoc elsewhere;
    ASSERT_TRUE(elsewhere.OnOpenDocument(path));
    EXPECT_EQ(elsewhere.Background().GetSizeTenthMM().cx, 0);
    // The copies printed the background and the fill; the box keeps its bytes in the document.
    EXPECT_GE(printed - PdfImages(PrintToPdf(elsewhere, "missing.pdf")), 2);

    // Names pointing outside the picture folders reach nothing there, though the files exist.
    std::filesystem::create_directories(m_user);
    for (const std::string& name : {m_outside + "/paper.bmp", std::string("../../elsewhere/paper.bmp"),
                                    std::string("../../etc/passwd"), std::string("/etc/passwd")}) {
        PageSettings named = elsewhere.GetPageSettings();
        named.SetPictureFile(name);
        elsewhere.SetPageSettings(named);
        elsewhere.LoadBackgroundPicture();
        EXPECT_EQ(elsewhere.Background().GetSizeTenthMM().cx, 0) << name;
    }
}
