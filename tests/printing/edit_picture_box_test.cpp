// A picture box of a page window edited by Enter and by a double click through the printing services: the
// chosen picture and placement go into the box, the box is repainted and the document modified without an
// undo record; Cancel and a picture that no longer reads change nothing; with the services empty both beep.

#include <gtest/gtest.h>

#include <filesystem>

#include "document/picture_box.h"
#include "platform/testing/fake_dialog_driver.h"
#include "platform/testing/recording_services.h"
#include "platform/testing/scripted_dialogs.h"
#include "printing/install_printing_services.h"
#include "printing/picture_dlg.h"
#include "tests/printing/picture_folder_fixture.h"
#include "tests/views/page_window_fixture.h"
#include "tests/views/page_window_settings.h"
#include "views/printing_services.h"

namespace {

struct PictureBoxScopes {
    PageWindowSettingsScope settings;
};

class PictureBoxEditing : public PictureFolderTest {
protected:
    PictureBoxEditing() {
        InstallPrintingServices();
        AddPicture("000.jpg");
        AddPicture("005.JPG");
        auto box = std::make_unique<CPictureBox>();
        box->m_nPage = 0;
        box->m_rect = {200, 100, 600, 300};
        m_box = static_cast<CPictureBox*>(&w.Doc().AddObject(std::move(box)));
        w.Doc().SetModifiedFlag(false);
        w.view->SelectComponent(m_box);
        w.host->ClearInvalidations();
    }
    ~PictureBoxEditing() override { thePrintingServices() = PrintingServices{}; }

    // Chooses the second picture in mode 5 and presses OK.
    void ChooseSecondCentred() {
        m_driver.Queue([](FakeDialogView& view) {
            view.Click(IDC_THUMBNAIL_FIRST + 1);
            view.Pick(IDC_PICTURE_MODE, 5);
            view.Click(IDOK);
        });
    }
    void Enter() { w.view->ExecuteCommandCode(MakeCommandCode('1', '5')); }
    void DoubleClick() {
        const PagePlacement* placement = w.view->FindPlacement(0);
        ASSERT_NE(placement, nullptr);
        const Rect body = w.view->BodyWindowRect(0, *placement);
        w.view->OnLButtonDblClk(MK_LBUTTON, {body.left + w.view->PageToPixelsX(400), body.top + w.view->PageToPixelsY(200)});
    }

    PageWindowFixture<PictureBoxScopes> w{{"ab"}, 600};
    FakeDialogDriver m_driver;
    CPictureBox* m_box = nullptr;
};

}  // namespace

TEST_F(PictureBoxEditing, EnterAndADoubleClickPutTheChosenPictureAndModeIntoTheBox) {
    for (const bool byEnter : {true, false}) {
        m_box->m_picture.Free();
        m_box->m_nPlacement = 0;
        w.Doc().SetModifiedFlag(false);
        w.host->ClearInvalidations();
        const int groups = w.Doc().GetUndoableGroupCount();
        ChooseSecondCentred();
        byEnter ? Enter() : DoubleClick();
        ASSERT_EQ(m_driver.Shown().back(), IDD_PICTURE);
        EXPECT_EQ(std::string(m_box->m_picture.Bytes().begin(), m_box->m_picture.Bytes().end()), "PIC005.JPG")
            << byEnter;
        EXPECT_EQ(m_box->m_nPlacement, 5u);
        EXPECT_TRUE(w.Doc().IsModified());
        EXPECT_EQ(w.Doc().GetUndoableGroupCount(), groups) << "no undo record";
        EXPECT_FALSE(w.host->Invalidations().empty());
    }
    EXPECT_EQ(m_driver.Unexpected(), 0);
}

TEST_F(PictureBoxEditing, CancelAndAPictureThatNoLongerReadsChangeNothing) {
    ChooseSecondCentred();
    Enter();
    m_driver.Queue([](FakeDialogView& view) { view.Click(IDCANCEL); });
    w.Doc().SetModifiedFlag(false);
    Enter();
    EXPECT_FALSE(w.Doc().IsModified());
    // The file goes away while the dialog is open: the box keeps its picture.
    m_driver.Queue([&](FakeDialogView& view) {
        std::filesystem::remove(m_folder + "/000.jpg");
        view.Click(IDOK);
    });
    ScriptedMessageBoxes boxes;
    boxes.Answer(DialogAnswer::kOk);
    DoubleClick();
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, kBadPictureFile);
    EXPECT_EQ(std::string(m_box->m_picture.Bytes().begin(), m_box->m_picture.Bytes().end()), "PIC005.JPG");
    EXPECT_EQ(m_box->m_nPlacement, 5u);
    EXPECT_FALSE(w.Doc().IsModified());
}

TEST_F(PictureBoxEditing, WithThePrintingServicesEmptyBothBeep) {
    thePrintingServices() = PrintingServices{};
    RecordingBeeps beeps;
    Enter();
    DoubleClick();
    EXPECT_EQ(beeps.Beeps().size(), 2u);
    EXPECT_TRUE(m_driver.Shown().empty());
    EXPECT_TRUE(m_box->m_picture.IsEmpty());
    EXPECT_FALSE(w.Doc().IsModified());
}
