// Page setup and manuscript paper reached from the editing windows: ZOLTGZ (6D) runs the manuscript dialog in
// both windows and keeps the window's block, the document frame's page setup command (32797, where 0E
// arrives) runs the page setup dialog on the frame's document; end to end in both windows of a frame, 0E
// sets up the page and 6D makes the manuscript document; with the printing services empty each beeps and
// changes nothing.

#include <gtest/gtest.h>

#include "controls/command_table.h"
#include "platform/api/graphics.h"
#include "platform/testing/fake_dialog_driver.h"
#include "platform/testing/recording_services.h"
#include "printing/install_printing_services.h"
#include "printing/manuscript_dlg.h"
#include "printing/page_setup_dlg.h"
#include "tests/printing/manuscript_application.h"
#include "tests/views/page_window_fixture.h"
#include "tests/views/page_window_settings.h"
#include "tests/views/text_window_fixture.h"
#include "views/child_frame.h"
#include "views/main_view.h"
#include "views/main_view_frame.h"
#include "views/zolt_view.h"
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
    m_doc.SetBlock(BlockState{BLOCK_LINE, 0, 3, 0, 0});
    CancelNext(m_printing.driver);
    Run("6D");
    EXPECT_EQ(m_printing.driver.Shown(), std::vector<int>{IDD_MANUSCRIPT});
    EXPECT_EQ(m_doc.Block().type, BLOCK_LINE);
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
        EXPECT_EQ(doc.GetPageSettings().margins[0], 300);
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

// The application of a document frame: the frame codes go to the frame as its commands; the manuscript's
// temporary document opens as the manuscript tests' does.
class FrameApplication : public ManuscriptApplication {
public:
    bool ExecuteFrameCode(CommandCode code) override {
        return ::ExecuteFrameCode(code, [this](std::uint32_t id) {
            if (frame != nullptr) {
                frame->OnCommand(static_cast<int>(id));
            }
        });
    }
    CChildFrame* frame = nullptr;
};

class FramePageCommands : public ::testing::Test {
protected:
    FramePageCommands() {
        SetCurrentEventLoop(&m_loop);
        CChildFrame::PageAlone() = 0;
        theLastPageSetupTab() = 1;
        m_doc.AppendLine("\x0A\xD6\xD0\xCE\xC4");  // 中文
        m_frame = std::make_unique<CChildFrame>(m_doc);
        EXPECT_TRUE(m_frame->Create(nullptr, {0, 0, 600, 400}, 0));
        m_app.frame = m_frame.get();
    }
    ~FramePageCommands() override {
        m_frame.reset();
        thePrintingServices() = PrintingServices{};
        theLastPageSetupTab() = 0;
        CChildFrame::PageAlone() = 0;
        SetCurrentEventLoop(nullptr);
    }
    // The text window (0) or the page window (1) of the frame runs the code.
    void Run(int window, CommandCode code) {
        if (window == 0) {
            dynamic_cast<CZOLTView&>(*m_frame->GetActiveView()).ExecuteCommandCode(code);
        } else {
            m_frame->PageFrame()->View().ExecuteCommandCode(code);
        }
    }
    CZOLTDoc* Output() { return m_app.Output(); }

    FixedSystemMetrics m_metrics;
    ManualEventLoop m_loop;
    FakeWindowFactory m_factory;
    FrameApplication m_app;
    FakeDialogDriver m_dialogs;
    RecordingBeeps m_beeps;
    CZOLTDoc m_doc;
    std::unique_ptr<CChildFrame> m_frame;
};

TEST_F(FramePageCommands, PageSetupAndManuscriptPaperFromBothWindows) {
    const CommandCode pageSetup = MakeCommandCode('0', 'E');
    const CommandCode manuscript = MakeCommandCode('6', 'D');
    ASSERT_NE(dynamic_cast<CZOLTView*>(m_frame->GetActiveView()), nullptr);
    // Without the printing layer each beeps and opens nothing.
    for (int window = 0; window < 2; ++window) {
        Run(window, pageSetup);
        Run(window, manuscript);
    }
    EXPECT_EQ(m_beeps.Beeps().size(), 4u);
    EXPECT_TRUE(m_dialogs.Shown().empty());
    EXPECT_EQ(Output(), nullptr);

    InstallPrintingServices();
    for (int window = 0; window < 2; ++window) {
        m_dialogs.Queue([window](FakeDialogView& view) {
            view.Type(IDC_PS_LEFT, window == 0 ? "30" : "31");
            view.Click(IDOK);
        });
        Run(window, pageSetup);
        EXPECT_EQ(m_doc.GetPageSettings().margins[0], window == 0 ? 300 : 310) << window;

        m_dialogs.Queue([](FakeDialogView& view) { view.Click(IDOK); });
        Run(window, manuscript);
        CZOLTDoc* output = Output();
        ASSERT_NE(output, nullptr) << window;
        EXPECT_EQ(output->DocFlags(), DOCFLAG_TEMPORARY);
        // The note, the frame's top, three lines for each of the 20 rows, the frame's bottom and the caption.
        EXPECT_EQ(output->Lines().GetSize(), 64) << window;
        EXPECT_EQ(m_doc.Lines().GetSize(), 1) << "the source stays as it was";
    }
    EXPECT_EQ(m_dialogs.Shown(), (std::vector<int>{IDD_PAGE_SETUP, IDD_MANUSCRIPT, IDD_PAGE_SETUP, IDD_MANUSCRIPT}));
    EXPECT_EQ(m_dialogs.Unexpected(), 0);
    EXPECT_EQ(m_beeps.Beeps().size(), 4u);
}

}  // namespace
