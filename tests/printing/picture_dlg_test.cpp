// The picture dialog through the fake dialog driver: the folder listed by name ignoring case without hidden
// files or folders, 20 thumbnails a page, presses choosing a shown file, the texts of every use with ".jpg"
// cut, "其它..." with its load check, the copy into the user's picture folder at OK (a copy that cannot be
// written keeps the dialog open), and an empty folder ending OK as Cancel.

#include "printing/picture_dlg.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "formatter/picture_folder.h"
#include "platform/api/graphics.h"
#include "platform/testing/fake_dialog_driver.h"
#include "platform/testing/scripted_dialogs.h"
#include "tests/printing/picture_folder_fixture.h"

namespace {

// Puts the scripted dialog driver on top of the picture folder fixture. GoogleTest builds a new
// fixture for each test, so no queued script is left over for the next one.
class PictureDlgTest : public PictureFolderTest {
protected:
    // Runs the dialog of the use with the script; answers its result.
    int Run(CPictureDlg& dialog, const std::function<void(FakeDialogView&)>& script) {
        // The script has to be queued first, because DoModal does not return until the dialog has
        // ended. The script must therefore close the dialog itself, through OK, Cancel or the
        // Return key.
        m_driver.Queue(script);
        return dialog.DoModal();
    }

    FakeDialogDriver m_driver;
};

}  // namespace

TEST_F(PictureDlgTest, TheFolderListsByNameIgnoringCaseWithoutHiddenFilesOrFolders) {
    // The names are added out of order, and two differ in case. Ignoring case, a.gif comes before
    // A.JPG because g sorts before j; by plain byte order the capital A would come first.
    for (const char* name : {"b.jpg", "A.JPG", "c.bmp", ".hidden.jpg", "a.gif"}) {
        AddPicture(name);
    }
    std::filesystem::create_directory(m_folder + "/Dir");
    EXPECT_EQ(ListPictureFolder(m_folder), (std::vector<std::string>{"a.gif", "A.JPG", "b.jpg", "c.bmp"}));
    // A folder that does not exist gives an empty list and not an error, which the dialog relies
    // on when it opens on a missing folder.
    EXPECT_TRUE(ListPictureFolder(m_folder + "/missing").empty());
}

TEST_F(PictureDlgTest, TheTextOfEachUseCutsJpgFromTheName) {
    struct Case {
        int use;
        const char* file;
        int mode;
        const char* text;
    };
    // The extension is cut whatever its case, but other extensions stay: ROSE.BMP keeps its whole
    // name. The use decides what surrounds the name: a full command, mode and name, or the name
    // alone.
    const Case cases[] = {
        {kPictureForeground, "005.jpg", 10, "^#fp(10,005)"},
        {kPictureFill, "005.jpg", 10, "10,005"},
        {kPictureBox, "005.jpg", 10, "005"},
        {kPicturePaper, "005.JPG", 10, "005"},
        {kPictureBackground, "ROSE.BMP", 10, "^#bp(10,ROSE.BMP)"},
        {kPictureBackground, "rose.Jpg", 12, "^#bp(12,rose)"},
        {kPictureForeground, ".jpg", 0, "^#fp(0,.jpg)"},  // four characters: nothing to cut
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BuildPictureText(c.use, c.mode, CutJpgExtension(c.file)), c.text) << c.file;
    }
    AddPicture("005.jpg");
    AddPicture("ROSE.BMP");
    // These three cases share 005.jpg, which sorts before ROSE.BMP and so is the picture chosen
    // when the dialog opens.
    for (const Case& c : {cases[0], cases[1], cases[2]}) {
        CPictureDlg dialog(c.use);
        // OK at once takes the first picture in mode 10.
        EXPECT_EQ(Run(dialog, [](FakeDialogView& view) { view.Click(IDOK); }), IDOK);
        EXPECT_EQ(dialog.GetText(), c.text);
        EXPECT_EQ(dialog.GetMode(), 10);
        EXPECT_EQ(dialog.GetPicturePath(), m_folder + "/005.jpg");
    }
    CPictureDlg dialog(kPictureBackground);
    // The second thumbnail is ROSE.BMP. Return ends the dialog as OK would, taking both the new
    // choice and mode 12.
    Run(dialog, [](FakeDialogView& view) {
        view.Press(IDC_THUMBNAIL_FIRST + 1);
        view.Release(IDC_THUMBNAIL_FIRST + 1, true);
        view.Pick(IDC_PICTURE_MODE, 12);
        view.Key(VK_RETURN);
    });
    EXPECT_EQ(dialog.GetText(), "^#bp(12,ROSE.BMP)");
    EXPECT_EQ(dialog.GetMode(), 12);
}

TEST_F(PictureDlgTest, TwentyOneFilesMakeTwoPagesAndPressesOnEmptyThumbnailsAreIgnored) {
    // The names are padded to two digits so that name order equals number order. Without the zero,
    // p2 would sort after p19 and the page contents below would be wrong.
    for (int i = 0; i < 21; ++i) {
        AddPicture("p" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".bmp");
    }
    CPictureDlg dialog(kPictureBox);
    Run(dialog, [&](FakeDialogView& view) {
        // Pages count from 0, so 21 files at 20 a page give a last page of 1.
        EXPECT_EQ(dialog.LastPage(), 1);
        EXPECT_FALSE(dialog.IsItemEnabled(IDC_PICTURE_PREV_PAGE));
        EXPECT_TRUE(dialog.IsItemEnabled(IDC_PICTURE_NEXT_PAGE));
        EXPECT_TRUE(dialog.Thumbnail(0).m_highlight);
        EXPECT_EQ(dialog.Thumbnail(19).m_name, m_folder + "/p19.bmp");
        view.Click(IDC_PICTURE_NEXT_PAGE);
        EXPECT_EQ(dialog.Page(), 1);
        EXPECT_TRUE(dialog.IsItemEnabled(IDC_PICTURE_PREV_PAGE));
        EXPECT_FALSE(dialog.IsItemEnabled(IDC_PICTURE_NEXT_PAGE));
        EXPECT_EQ(dialog.Thumbnail(0).m_name, m_folder + "/p20.bmp");
        // The highlight follows the chosen file and not the position: thumbnail 0 now shows file
        // 20 while file 0 is still the chosen one.
        EXPECT_FALSE(dialog.Thumbnail(0).m_highlight) << "the chosen file is on page 0";
        // The other 19 positions must be emptied on a page change, or they would still show files
        // from page 0.
        for (int j = 1; j < kThumbnailsPerPage; ++j) {
            EXPECT_TRUE(dialog.Thumbnail(j).m_name.empty()) << j;
        }
        // Position 5 on page 1 would be file 25, past the last index of 20, so the press is
        // ignored.
        view.Click(IDC_THUMBNAIL_FIRST + 5);
        EXPECT_EQ(dialog.ChosenThumbnail(), 0) << "an empty thumbnail chooses nothing";
        view.Click(IDC_THUMBNAIL_FIRST);
        // The choice is an index into the whole folder, not into the page: page 1 x 20 + position
        // 0 = 20.
        EXPECT_EQ(dialog.ChosenThumbnail(), 20);
        EXPECT_TRUE(dialog.Thumbnail(0).m_highlight);
        EXPECT_EQ(dialog.Preview().m_name, m_folder + "/p20.bmp");
        EXPECT_EQ(dialog.Preview().m_mode, 10);
        // Turning back a page leaves the choice alone. OK still returns p20.bmp although page 0 is
        // showing.
        view.Click(IDC_PICTURE_PREV_PAGE);
        EXPECT_FALSE(dialog.Thumbnail(0).m_highlight);
        view.Click(IDOK);
    });
    EXPECT_EQ(dialog.GetText(), "p20.bmp");
}

TEST_F(PictureDlgTest, AnEmptyFolderMakesOkACancelAndKeepsThePageButtonsOff) {
    CPictureDlg dialog(kPictureFill);
    EXPECT_EQ(Run(dialog,
                  [&](FakeDialogView& view) {
                      EXPECT_FALSE(dialog.IsItemEnabled(IDC_PICTURE_PREV_PAGE));
                      EXPECT_FALSE(dialog.IsItemEnabled(IDC_PICTURE_NEXT_PAGE));
                      // With no picture to show, the preview's mode is -1, which keeps it apart
                      // from mode 0, a value a real choice can have.
                      EXPECT_EQ(dialog.Preview().m_mode, -1);
                      view.Click(IDOK);
                  }),
              IDCANCEL);
    SetPictureFolder(m_folder + "/missing");
    CPictureDlg missing(kPictureForeground);
    EXPECT_EQ(Run(missing, [](FakeDialogView& view) { view.Click(IDOK); }), IDCANCEL);
}

TEST_F(PictureDlgTest, OtherRefusesABadPictureAndCopiesAGoodOneIntoTheUserFolderAtOk) {
    AddPicture("005.jpg");
    const std::string outside = TempSubfolder("outside");
    WritePicture(outside + "/good.JPG");
    // The extension looks right but the content does not load, so the refusal comes from reading
    // the file and not from its name.
    std::ofstream(outside + "/bad.bmp") << "not a picture";
    std::ofstream(outside + "/\xE2\x82\xAC.bmp") << "PIC";  // the euro sign has no GBK form
    ScriptedFileDialogs files;
    ScriptedMessageBoxes boxes;
    struct Case {
        std::string path;
        const char* message;  // null: taken
    };
    const Case cases[] = {
        {outside + "/bad.bmp", kBadPictureFile},
        {outside + "/\xE2\x82\xAC.bmp", kPictureNameUnfit},
    };
    // Answers are used up in the order the dialogs appear: two refused files with a message box
    // each, then the good file, then a cancel. That makes the four file dialogs counted at the
    // end.
    for (const Case& c : cases) {
        files.Choose({c.path});
        boxes.Answer(DialogAnswer::kOk);
    }
    files.Choose({outside + "/good.JPG"});
    files.Cancel();
    CPictureDlg dialog(kPictureBackground);
    Run(dialog, [&](FakeDialogView& view) {
        for (const Case& c : cases) {
            view.Click(IDC_PICTURE_OTHER);
            ASSERT_FALSE(boxes.Shown().empty());
            EXPECT_EQ(boxes.Shown().back().text, c.message) << c.path;
            EXPECT_EQ(dialog.ChosenThumbnail(), 0) << "the previous choice stays";
        }
        view.Click(IDC_PICTURE_OTHER);
        // A picture from outside the folder has no thumbnail, so the index is -1 and no highlight
        // remains. The dialog has to hold its path separately.
        EXPECT_EQ(dialog.ChosenThumbnail(), -1);
        EXPECT_FALSE(dialog.Thumbnail(0).m_highlight);
        EXPECT_EQ(dialog.SampleLine(), std::string("\xE5\x22") + "^#bp(10,good)ZOLT");
        EXPECT_FALSE(std::filesystem::exists(m_userFolder)) << "nothing is copied before OK";
        view.Click(IDC_PICTURE_OTHER);  // cancelled: nothing changes
        view.Click(IDOK);
    });
    EXPECT_EQ(dialog.GetText(), "^#bp(10,good)");
    // After OK the path names the copy and no longer the source. The copy keeps .JPG as written,
    // while the text drops it, so the document's lookup has to find the file by its bare name.
    EXPECT_EQ(dialog.GetPicturePath(), m_userFolder + "/good.JPG");
    EXPECT_EQ(FindDocumentPicture("good"), m_userFolder + "/good.JPG");
    ASSERT_EQ(files.Shown().size(), 4u);
    EXPECT_EQ(files.Shown()[0].title, "\xC7\xEB\xD1\xA1\xD4\xF1\xCD\xBC\xCF\xF1\xCE\xC4\xBC\xFE:");
    EXPECT_EQ(boxes.Unexpected(), 0);
    EXPECT_EQ(files.Unexpected(), 0);

    // A comma, which no print command carries, is not in the copy's name.
    WritePicture(outside + "/a,b).bmp");
    // The closing bracket is replaced as well as the comma, since it ends a command such as
    // ^#bp(10,name). Both become underscores, giving a_b_.bmp.
    files.Choose({outside + "/a,b).bmp"});
    CPictureDlg fill(kPictureFill);
    Run(fill, [](FakeDialogView& view) {
        view.Click(IDC_PICTURE_OTHER);
        view.Click(IDOK);
    });
    EXPECT_EQ(fill.GetText(), "10,a_b_.bmp");

    // "\" and ":", after which a document's name is cut, are not in it either: the document finds the chosen
    // bytes, not the folder's own A.JPG.
    AddPicture("A.JPG");
    // Where a backslash is an ordinary character in file names, this is a single file. Its own
    // content tells it apart from A.JPG, which a name cut after the backslash would find instead.
    WritePicture(outside + "/x\\A.jpg", "chosen");
    files.Choose({outside + "/x\\A.jpg"});
    CPictureDlg cut(kPictureBackground);
    Run(cut, [](FakeDialogView& view) {
        view.Click(IDC_PICTURE_OTHER);
        view.Click(IDOK);
    });
    EXPECT_EQ(cut.GetText(), "^#bp(10,x_A)");
    EXPECT_EQ(FindDocumentPicture("x_A"), m_userFolder + "/x_A.jpg");
}

TEST_F(PictureDlgTest, ACopyThatCannotBeWrittenKeepsTheDialogOpenWithItsChoice) {
    const std::string outside = TempSubfolder("outside");
    WritePicture(outside + "/good.bmp");
    // A plain file at that path makes creating the folder fail whatever rights the test runs with,
    // which removing write permission would not do for an administrator.
    std::ofstream(m_root + "/user") << "a file where the folder should be";
    ScriptedFileDialogs files;
    ScriptedMessageBoxes boxes;
    files.Choose({outside + "/good.bmp"});
    boxes.Answer(DialogAnswer::kOk);
    CPictureDlg dialog(kPicturePaper);
    // The script goes on after OK, which shows that the failed copy did not close the dialog. The
    // path still names the source file, so the choice is not lost, and the later Cancel gives the
    // result.
    const int result = Run(dialog, [&](FakeDialogView& view) {
        view.Click(IDC_PICTURE_OTHER);
        view.Click(IDOK);
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(boxes.Shown()[0].text, kPictureCopyFailed);
        EXPECT_EQ(dialog.GetPicturePath(), outside + "/good.bmp");
        view.Click(IDCANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
}

TEST_F(PictureDlgTest, ThumbnailsAndThePreviewPaintTheirPictures) {
    AddPicture("005.jpg");
    CPictureDlg dialog(kPictureFill);
    // Paint answers what was drawn as text, so a picture shows up as a blit and an empty thumbnail
    // must have none. The text is also printed when a check fails.
    Run(dialog, [&](FakeDialogView& view) {
        const std::string thumbnail = view.Paint(IDC_THUMBNAIL_FIRST);
        EXPECT_NE(thumbnail.find("blit"), std::string::npos) << thumbnail;
        const std::string empty = view.Paint(IDC_THUMBNAIL_FIRST + 1);
        EXPECT_EQ(empty.find("blit"), std::string::npos) << empty;
        EXPECT_NE(view.Paint(IDC_PICTURE_PREVIEW).find("blit"), std::string::npos);
        // For the fill use the picture preview is shown and the code sample is hidden; the two are
        // checked together so that they cannot both be visible.
        EXPECT_TRUE(dialog.IsItemVisible(IDC_PICTURE_PREVIEW));
        EXPECT_FALSE(dialog.IsItemVisible(IDC_CODE_SAMPLE));
        view.Click(IDCANCEL);
    });
}
