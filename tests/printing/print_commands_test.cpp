// The printing commands as the editing windows give them: the code runs in either window of a document
// frame, reaches the frame through the frame-code table and opens its dialog through the printing services.
#include <gtest/gtest.h>

#include <memory>

#include "controls/application_services.h"
#include "controls/command_table.h"
#include "document/zolt_doc.h"
#include "platform/testing/fake_dialog_driver.h"
#include "platform/testing/fake_printers.h"
#include "platform/testing/fake_windows.h"
#include "platform/testing/manual_event_loop.h"
#include "platform/testing/recording_device.h"
#include "platform/testing/recording_services.h"
#include "platform/testing/scripted_dialogs.h"
#include "printing/install_printing_services.h"
#include "printing/print_preview.h"
#include "printing/print_properties_dlg.h"
#include "tests/printing/frame_code_application.h"
#include "views/child_frame.h"
#include "views/main_view.h"
#include "views/main_view_frame.h"
#include "views/printing_services.h"
#include "views/zolt_view.h"

namespace {

// The fakes and the document are declared ahead of m_frame, so they already exist when the
// constructor body builds the frame on top of them. Printing services are deliberately not
// installed here: each test first checks the commands without them and then calls
// InstallPrintingServices itself.
class PrintCommandsTest : public ::testing::Test {
protected:
    PrintCommandsTest() {
        SetCurrentEventLoop(&m_loop);
        SetApplicationServices(&m_app);
        // PageAlone hands out a reference to state that outlives a single frame, so it is zeroed
        // before the frame is created and again on teardown; otherwise one test's value would
        // reach the next.
        CChildFrame::PageAlone() = 0;
        for (int i = 0; i < 10; ++i) {
            m_doc.AppendLine("\x0Aline " + std::to_string(i));
        }
        m_printers.Add("laser", "Acme Laser 4", "Room 12");
        m_frame = std::make_unique<CChildFrame>(m_doc);
        EXPECT_TRUE(m_frame->Create(nullptr, {0, 0, 600, 400}, 0));
        m_app.frame = m_frame.get();
    }
    ~PrintCommandsTest() override {
        // The frame goes first, while the document, application services and event loop are still
        // in place. Left to member destruction, it would go only after this body had already set
        // the services and loop to null.
        m_frame.reset();
        // The table is global, so an empty one is put back; the next test counts on finding no
        // printing layer.
        thePrintingServices() = PrintingServices{};
        CChildFrame::PageAlone() = 0;
        SetApplicationServices(nullptr);
        SetCurrentEventLoop(nullptr);
    }
    CZOLTView& TextView() { return *dynamic_cast<CZOLTView*>(m_frame->GetActiveView()); }
    CMainView& PageView() { return m_frame->PageFrame()->View(); }

    FixedSystemMetrics m_metrics;
    ManualEventLoop m_loop;
    FakeWindowFactory m_factory;
    FrameCodeApplication m_app;
    FakePrinters m_printers;
    FakeDialogDriver m_dialogs;
    RecordingBeeps m_beeps;
    CZOLTDoc m_doc;
    std::unique_ptr<CChildFrame> m_frame;
};

TEST_F(PrintCommandsTest, PrintSettingsOpenThePrintPropertiesInBothWindowsAndBeepWithoutPrinting) {
    // TextView dereferences the same cast unchecked, so a wrong active view has to stop the test
    // here.
    ASSERT_NE(dynamic_cast<CZOLTView*>(m_frame->GetActiveView()), nullptr);
    const CommandCode code = MakeCommandCode('1', 'E');
    // Without the printing layer the command beeps and opens nothing.
    TextView().ExecuteCommandCode(code);
    PageView().ExecuteCommandCode(code);
    EXPECT_EQ(m_beeps.Beeps().size(), 2u);
    EXPECT_TRUE(m_dialogs.Shown().empty());
    InstallPrintingServices();
    for (int window = 0; window < 2; ++window) {
        // The script is queued before the command because the dialog is modal: it has to be
        // answered before ExecuteCommandCode returns.
        m_dialogs.Queue([](FakeDialogView& view) {
            EXPECT_EQ(view.GetDialog().Desc().caption, PrintPropertiesLayout(PRINTPROP_SETTINGS).caption);
            EXPECT_FALSE(view.GetDialog().IsItemVisible(IDC_PRINT_TO_FILE));
            view.Click(IDC_PP_TILE);
            view.Click(IDOK);
        });
        if (window == 0) {
            TextView().ExecuteCommandCode(code);
        } else {
            {
                // The first pass leaves PIF_TILE set in the document. Clearing it in a copy and
                // storing that back makes the check below depend on the page window's own dialog,
                // with the other print settings untouched.
                CDocPrintInfo changedInfo = m_doc.PrintInfo();
                changedInfo.m_dwFlags &= ~PIF_TILE;
                m_doc.SetPrintInfo(changedInfo);
            }
            PageView().ExecuteCommandCode(code);
        }
        EXPECT_NE(m_doc.PrintInfo().m_dwFlags & PIF_TILE, 0u) << window;
    }
    EXPECT_EQ(m_dialogs.Shown(), (std::vector<int>{IDD_PRINT_PROPERTIES, IDD_PRINT_PROPERTIES}));
    EXPECT_EQ(m_dialogs.Unexpected(), 0);
    // Still the two beeps from before the installation, so neither window beeped once printing was
    // available.
    EXPECT_EQ(m_beeps.Beeps().size(), 2u);
}

TEST_F(PrintCommandsTest, PrintAndPreviewCommandsOfBothWindowsAndTheToolbarBeepWithoutPrinting) {
    RecordingGraphics graphics;
    SetGraphics(&graphics);
    m_printers.SetDefault("laser");
    const CommandCode print = MakeCommandCode('9', 'D');
    const CommandCode preview = MakeCommandCode('A', 'D');
    TextView().ExecuteCommandCode(print);
    PageView().ExecuteCommandCode(print);
    m_frame->OnCommand(ID_FILE_PRINT);
    TextView().ExecuteCommandCode(preview);
    PageView().ExecuteCommandCode(preview);
    m_frame->OnCommand(ID_FILE_PRINT_PREVIEW);
    // Three ways to print and three ways to preview, one beep each.
    EXPECT_EQ(m_beeps.Beeps().size(), 6u);
    CommandUpdate update;
    ASSERT_TRUE(m_frame->OnUpdateCommand(ID_FILE_PRINT_PREVIEW, update));
    EXPECT_FALSE(update.enabled);
    InstallPrintingServices();
    // 9D in either window and the toolbar's print ask first; the direct print does not.
    for (int start = 0; start < 3; ++start) {
        m_dialogs.Queue([](FakeDialogView& view) {
            EXPECT_EQ(view.GetDialog().Desc().caption, PrintPropertiesLayout(PRINTPROP_PRINT).caption);
            view.Click(IDOK);
        });
    }
    TextView().ExecuteCommandCode(print);
    PageView().ExecuteCommandCode(print);
    m_frame->OnCommand(ID_FILE_PRINT);
    m_frame->OnCommand(ID_FILE_PRINT_DIRECT);
    EXPECT_EQ(m_dialogs.Shown().size(), 3u);
    EXPECT_EQ(m_dialogs.Unexpected(), 0);
    // Three jobs confirmed through a dialog plus the direct one, which makes four jobs for three
    // dialogs.
    ASSERT_EQ(m_printers.Jobs().size(), 4u);
    for (const auto& job : m_printers.Jobs()) {
        EXPECT_TRUE(job->finished);
        EXPECT_EQ(job->target.name, "laser");
    }
    // The update object still holds false from the earlier preview query, so true here must have
    // been written by this call.
    ASSERT_TRUE(m_frame->OnUpdateCommand(ID_FILE_PRINT, update));
    EXPECT_TRUE(update.enabled);
    // AD in either window and the toolbar's preview open the preview from the window's caret line.
    ASSERT_TRUE(m_frame->OnUpdateCommand(ID_FILE_PRINT_PREVIEW, update));
    EXPECT_TRUE(update.enabled);
    // The count so far is the baseline; none of the three preview starts may add to it.
    const std::size_t beeps = m_beeps.Beeps().size();
    for (int start = 0; start < 3; ++start) {
        if (start == 0) {
            TextView().ExecuteCommandCode(preview);
        } else if (start == 1) {
            PageView().ExecuteCommandCode(preview);
        } else {
            m_frame->OnCommand(ID_FILE_PRINT_PREVIEW);
        }
        CMyPreView* shown = ActivePreview();
        ASSERT_NE(shown, nullptr) << start;
        EXPECT_EQ(&shown->Document(), &m_doc);
        shown->OnPreviewClose();
        EXPECT_EQ(ActivePreview(), nullptr);
        // Work posted during this pass is delivered before the next preview opens, so the passes
        // do not overlap.
        m_loop.DeliverPosted();
    }
    EXPECT_EQ(m_beeps.Beeps().size(), beeps);
    EXPECT_EQ(m_dialogs.Unexpected(), 0);
    EXPECT_EQ(m_printers.Jobs().size(), 4u);
    // The graphics object is local to this test, so the global pointer is cleared before it goes
    // out of scope.
    SetGraphics(nullptr);
}

}  // namespace
