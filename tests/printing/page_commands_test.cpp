// Page setup and manuscript paper reached from the editing windows: ZOLTGZ (6D) runs the manuscript dialog in
// both windows and keeps the window's block, the document frame's page setup command (32797, where 0E
// arrives) runs the page setup dialog on the frame's document; with the printing services empty each beeps
// and changes nothing.

#include <gtest/gtest.h>

#include "platform/api/graphics.h"
#include "platform/testing/fake_dialog_driver.h"
#include "platform/testing/recording_services.h"
#include "printing/install_printing_services.h"
#include "printing/manuscript_dlg.h"
#include "printing/page_setup_dlg.h"
#include "tests/views/page_window_fixture.h"
#include "tests/views/page_window_settings.h"
#include "tests/views/text_window_fixture.h"
#include "views/child_frame.h"
#include "views/printing_services.h"

namespace {

struct PrintingScope {
    PrintingScope() {
        InstallPrintingServices();
        SetGraphics(&graphics);
    }
    ~PrintingScope() {
        thePrintingServices() = PrintingServices{};
        SetGraphics(nullptr);
    }
    RecordingGraphics graphics;
    FakeDialogDriver driver;
};

void CancelNext(FakeDialogDriver& driver) {
    driver.Queue([](FakeDialogView& view) { view.Click(IDCANCEL); });
}

class TextWindowPageCommands : public TextWindowFixture {
protected:
    PrintingScope m_printing;
};

TEST_F(TextWindowPageCommands, ZoltgzRunsTheManuscriptDialogAndKeepsTheBlock) {
    SetText({"ab", "cd", "ef"});
    Open();
    m_doc.TakeBlockOwnership();
    m_doc.m_block = BlockState{BLOCK_LINE, 0, 3, 0, 0};
    CancelNext(m_printing.driver);
    Run("6D");
    EXPECT_EQ(m_printing.driver.Shown(), std::vector<int>{IDD_MANUSCRIPT});
    EXPECT_EQ(m_doc.m_block.type, BLOCK_LINE);
    EXPECT_EQ(Line(0), "ab");

    thePrintingServices() = PrintingServices{};
    RecordingBeeps beeps;
    Run("6D");
    EXPECT_EQ(beeps.Beeps().size(), 1u);
    EXPECT_EQ(m_printing.driver.Shown().size(), 1u);
    EXPECT_EQ(m_printing.driver.Unexpected(), 0);
}

struct PageScopes {
    PageWindowSettingsScope settings;
    PrintingScope printing;
};

TEST(PageWindowPageCommands, ZoltgzRunsTheManuscriptDialog) {
    PageWindowFixture<PageScopes> w({"ab"});
    CancelNext(w.printing.driver);
    w.view->ExecuteCommandCode(MakeCommandCode('6', 'D'));
    EXPECT_EQ(w.printing.driver.Shown(), std::vector<int>{IDD_MANUSCRIPT});

    thePrintingServices() = PrintingServices{};
    RecordingBeeps beeps;
    w.view->ExecuteCommandCode(MakeCommandCode('6', 'D'));
    EXPECT_EQ(beeps.Beeps().size(), 1u);
    EXPECT_EQ(w.printing.driver.Shown().size(), 1u);
    EXPECT_EQ(w.printing.driver.Unexpected(), 0);
}

TEST(ChildFramePageCommands, PageSetupRunsTheDialogOnTheFramesDocument) {
    FixedSystemMetrics metrics;
    ManualEventLoop loop;
    SetCurrentEventLoop(&loop);
    {
        FakeWindowFactory factory;
        PrintingScope printing;
        CZOLTDoc doc;
        CChildFrame::PageAlone() = 0;
        auto frame = std::make_unique<CChildFrame>(doc);
        ASSERT_TRUE(frame->Create(nullptr, {0, 0, 600, 400}, 0));
        theLastPageSetupTab() = 1;
        printing.driver.Queue([](FakeDialogView& view) {
            view.Type(IDC_PS_LEFT, "30");
            view.Click(IDOK);
        });
        EXPECT_TRUE(frame->OnCommand(ID_PAGE_SETUP));
        EXPECT_EQ(printing.driver.Shown(), std::vector<int>{IDD_PAGE_SETUP});
        EXPECT_EQ(doc.m_pageSettings.margins[0], 300);
        theLastPageSetupTab() = 0;

        thePrintingServices() = PrintingServices{};
        RecordingBeeps beeps;
        EXPECT_TRUE(frame->OnCommand(ID_PAGE_SETUP));
        EXPECT_EQ(beeps.Beeps().size(), 1u);
        EXPECT_EQ(printing.driver.Shown().size(), 1u);
        frame.reset();
    }
    SetCurrentEventLoop(nullptr);
}

}  // namespace
