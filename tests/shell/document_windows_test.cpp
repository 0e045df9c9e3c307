/*
 * Checks how CDocumentWindows ties documents to frames in a document area and sends sequences,
 * commands and close requests to the right one. The area and the application services are
 * recordings: the tests open documents, set which hosted window is active, and read back what was
 * hosted, which codes arrived and how often a close was asked for. The fixture installs the event
 * loop and the services process-wide and takes them out again, so the windows have to go before
 * that.
 */
#include "shell/document_windows.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "controls/application_services.h"
#include "controls/code_sequence.h"
#include "document/zolt_doc.h"
#include "platform/testing/fake_windows.h"
#include "platform/testing/manual_event_loop.h"
#include "platform/testing/recording_services.h"
#include "views/child_frame.h"
#include "views/zolt_view.h"

namespace {

// The document area as a list of hosted windows with their captions; the active one is chosen by the test.
class RecordingArea : public DocumentArea {
public:
    void OpenCoreWindow(Window& window, std::string_view title) override {
        hosted.push_back({&window, std::string(title)});
        active = &window;
    }
    void CloseCoreWindow(Window& window) override {
        std::erase_if(hosted, [&](const Hosted& h) { return h.window == &window; });
        // Only the close of the active window moves the activation, to the window hosted last or
        // to null when none is left. Closing another window leaves the pointer as it is.
        if (active == &window) {
            active = hosted.empty() ? nullptr : hosted.back().window;
        }
    }
    Window* ActiveCoreWindow() const override { return active; }
    void SetCloseHandler(CloseHandler handler) override { closeHandler = std::move(handler); }

    struct Hosted {
        Window* window;
        std::string title;
    };
    std::vector<Hosted> hosted;
    Window* active = nullptr;
    CloseHandler closeHandler;
};

// The frame codes the windows pass on, and the close requests.
class RecordingApplication : public ApplicationServices {
public:
    bool ExecuteFrameCode(CommandCode code) override {
        codes.push_back(code);
        return true;
    }
    void PostCloseRequest() override { ++closeRequests; }
    std::vector<CommandCode> codes;
    int closeRequests = 0;
};

// Builds a sequence from two-character command codes in the order given. The entry "text" stands
// for a quoted text element with the contents of `text`, so one call can mix both kinds.
std::unique_ptr<CodeSequence> Sequence(std::initializer_list<const char*> codes, std::string_view text) {
    CodeSequenceBuilder builder;
    for (const char* code : codes) {
        if (std::string_view(code) == "text") {
            builder.AppendText(text, ' ');
        } else {
            builder.AppendCommand(MakeCommandCode(code[0], code[1]));
        }
    }
    return std::make_unique<CodeSequence>(builder.Bytes());
}

class DocumentWindowsTest : public ::testing::Test {
protected:
    DocumentWindowsTest() {
        SetCurrentEventLoop(&m_loop);
        SetApplicationServices(&m_app);
        CChildFrame::PageAlone() = 0;
        for (CZOLTDoc* doc : {&m_first, &m_second}) {
            doc->AppendLine("\x0Aline");
        }
        m_first.SetTitle("first.zlt");
        m_second.SetTitle("second.zlt");
    }
    ~DocumentWindowsTest() override {
        // The windows go while the event loop and the services are still installed. Left to the
        // member destruction they would go only after both had been set to null.
        m_windows.reset();
        CChildFrame::PageAlone() = 0;
        SetApplicationServices(nullptr);
        SetCurrentEventLoop(nullptr);
    }

    FixedSystemMetrics m_metrics;
    ManualEventLoop m_loop;
    FakeWindowFactory m_factory;
    RecordingApplication m_app;
    RecordingArea m_area;
    CZOLTDoc m_first;
    CZOLTDoc m_second;
    // Declared after the area it refers to, so it is made later and destroyed earlier than the
    // area.
    std::unique_ptr<CDocumentWindows> m_windows = std::make_unique<CDocumentWindows>(m_area);
};

TEST_F(DocumentWindowsTest, EachDocumentGetsOneFrameInTheAreaAndTheActiveOneAnswers) {
    EXPECT_EQ(m_windows->ActiveViewKind(), ViewKind::kNone);
    EXPECT_EQ(m_windows->ActiveDocument(), nullptr);
    m_windows->Open(m_first);
    m_windows->Open(m_second);
    // Opening a document a second time adds no window: two are hosted after three calls. The
    // second document also stays active, as the area changes its active window only when a window
    // is hosted.
    m_windows->Open(m_first);
    ASSERT_EQ(m_area.hosted.size(), 2u);
    EXPECT_EQ(m_area.hosted[0].title, "first.zlt");
    EXPECT_EQ(m_area.hosted[1].title, "second.zlt");
    CChildFrame* first = m_windows->FrameOf(m_first);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(m_area.hosted[0].window, first);
    EXPECT_TRUE(first->IsCreated());
    EXPECT_NE(dynamic_cast<CZOLTView*>(first->GetActiveView()), nullptr);

    EXPECT_EQ(m_windows->ActiveDocument(), &m_second);
    m_area.active = first;
    EXPECT_EQ(m_windows->ActiveDocument(), &m_first);
    EXPECT_EQ(m_windows->ActiveViewKind(), ViewKind::kText);
    // The kind follows the view that is active inside the frame, so it changes although the area's
    // active window stays the same.
    first->SetActiveView(&first->PageFrame()->View());
    EXPECT_EQ(m_windows->ActiveViewKind(), ViewKind::kPage);

    // A window of the area that is none of the frames is no document.
    m_area.active = &first->StaticSplitter();
    EXPECT_EQ(m_windows->ActiveDocument(), nullptr);
    EXPECT_EQ(m_windows->ActiveViewKind(), ViewKind::kNone);

    m_windows->Close(m_first);
    // A second close of the same document finds no frame and does nothing.
    m_windows->Close(m_first);
    ASSERT_EQ(m_area.hosted.size(), 1u);
    EXPECT_EQ(m_windows->FrameOf(m_first), nullptr);
    // The area still points to the splitter, since the window it closed was the frame and not the
    // active one. The test therefore chooses the remaining window itself.
    m_area.active = m_area.hosted[0].window;
    EXPECT_EQ(m_windows->ActiveDocument(), &m_second);
    // Destroying the object takes the windows still open out of the area.
    m_windows.reset();
    EXPECT_TRUE(m_area.hosted.empty());
}

TEST_F(DocumentWindowsTest, AnUntitledDocumentsWindowIsCaptionedWithTheProgramsName) {
    CZOLTDoc untitled;
    untitled.AppendLine("\x0A");
    m_windows->Open(untitled);
    ASSERT_EQ(m_area.hosted.size(), 1u);
    EXPECT_EQ(m_area.hosted[0].title, "ZOLT98");
    // The document is local to the test and would go before the fixture's windows do, so its
    // window is closed here.
    m_windows->Close(untitled);
}

TEST_F(DocumentWindowsTest, ACaptionFollowsItsDocumentsNewNameAtTheNextTitleUpdate) {
    CZOLTDoc untitled;
    untitled.AppendLine("\x0A");
    m_windows->Open(m_first);
    m_windows->Open(untitled);
    m_first.SetPathName("/docs/renamed.txt", false);
    m_windows->UpdateFrameTitles();
    // The caption is the file name without its folder.
    EXPECT_EQ(m_windows->FrameOf(m_first)->GetWindowText(), "renamed.txt");
    EXPECT_EQ(m_windows->FrameOf(untitled)->GetWindowText(), "ZOLT98");
    m_windows->Close(untitled);
}

TEST_F(DocumentWindowsTest, ASequenceRunsInTheActiveFramesViewAndItsFrameCodesReachTheApplication) {
    const auto sequence = Sequence({"1F", "text", "0F", "3G"}, "ab");
    // Without an active frame there is no view to run the sequence in, and no code reaches the
    // application.
    m_windows->RunKeySequence(*sequence);
    EXPECT_TRUE(m_app.codes.empty());
    m_windows->Open(m_first);
    m_windows->RunKeySequence(*sequence);
    // The text element is no command, so three codes arrive from four elements, in their order.
    const std::vector<CommandCode> expected = {MakeCommandCode('1', 'F'), MakeCommandCode('0', 'F'),
                                               MakeCommandCode('3', 'G')};
    EXPECT_EQ(m_app.codes, expected);
}

// The user's close of a document window asks for its document's close (the close walk then asks and closes);
// the window itself stays until the document goes.
TEST_F(DocumentWindowsTest, ClosingADocumentWindowRequestsItsDocumentsClose) {
    m_windows->Open(m_first);
    m_windows->Open(m_second);
    ASSERT_TRUE(m_area.closeHandler);
    m_area.closeHandler(*m_windows->FrameOf(m_second));
    EXPECT_EQ(m_second.CloseRequested(), 1);
    EXPECT_EQ(m_first.CloseRequested(), 0);
    EXPECT_EQ(m_app.closeRequests, 1);
    EXPECT_EQ(m_area.hosted.size(), 2u);
    // The splitter is a window but not one of the frames, so no document is found for it and the
    // count stays at 1.
    m_area.closeHandler(m_windows->FrameOf(m_first)->StaticSplitter());
    EXPECT_EQ(m_app.closeRequests, 1);
    // The handler is taken out of the area with the object it leads to; left in place it would
    // outlive it.
    m_windows.reset();
    EXPECT_FALSE(m_area.closeHandler);
}

TEST_F(DocumentWindowsTest, CommandsAndTheirStatesGoToTheActiveFrame) {
    EXPECT_FALSE(m_windows->RouteCommand(ID_TEXT_WINDOW));
    EXPECT_FALSE(m_windows->UpdateMappedCommand(ID_TEXT_WINDOW).has_value());
    m_windows->Open(m_first);
    CChildFrame* frame = m_windows->FrameOf(m_first);
    // A new frame starts as the combined window, so the command below is a real change of kind.
    ASSERT_EQ(frame->GetWindowKind(), WINKIND_COMBINED);
    EXPECT_TRUE(m_windows->RouteCommand(ID_TEXT_WINDOW));
    EXPECT_EQ(frame->GetWindowKind(), WINKIND_TEXT);
    struct Case {
        int id;
        bool checked;
    };
    // The three kinds exclude each other: after the change to the text window its item alone has
    // the check mark.
    for (const Case& c :
         {Case{ID_TEXT_WINDOW, true}, Case{ID_PAGE_WINDOW, false}, Case{ID_COMBINED_WINDOW, false}}) {
        const std::optional<CommandState> state = m_windows->UpdateMappedCommand(c.id);
        ASSERT_TRUE(state.has_value()) << c.id;
        EXPECT_EQ(state->checked, c.checked) << c.id;
    }
    // An id the frame does not handle is reported as not routed and has no state, just as when no
    // frame is open.
    EXPECT_FALSE(m_windows->RouteCommand(1));
    EXPECT_FALSE(m_windows->UpdateMappedCommand(1).has_value());
}

}  // namespace
