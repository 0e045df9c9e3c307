#pragma once
// A text window on a document for the key, mouse and executor tests: one pane of 440 x 260 pixels in a text
// splitter, with the focus. Fake fonts give cells of 8 x 20 pixels: the text area starts at x 14 (the strip
// and the inset) and y 12 (the ruler), and shows 13 rows (12 full) of 54 columns while the document needs no
// scroll bar (52 columns beside the vertical one, 12 rows above the horizontal one).

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "controls/application_services.h"
#include "controls/key_bindings.h"
#include "document/block_buffer.h"
#include "document/status_message.h"
#include "document/zolt_doc.h"
#include "platform/api/caret.h"
#include "platform/testing/fake_windows.h"
#include "platform/testing/manual_event_loop.h"
#include "platform/testing/recording_device.h"
#include "platform/testing/recording_services.h"
#include "views/text_input_state.h"
#include "views/text_splitter.h"
#include "views/zolt_view.h"

// Records what the window asks of the application.
class RecordingApplication : public ApplicationServices {
public:
    bool ExecuteFrameCode(CommandCode code) override {
        frameCodes.push_back(code);
        return true;
    }
    void SendMainWindowCommand(std::uint32_t id) override { commands.push_back(id); }
    void ActivateNextWindow() override { ++nextWindow; }
    void PostCloseRequest() override { ++closeRequests; }
    void OpenMenuByClick() override { ++menus; }
    std::vector<CommandCode> frameCodes;
    std::vector<std::uint32_t> commands;
    int nextWindow = 0;
    int closeRequests = 0;
    int menus = 0;
};

class TextWindowFixture : public ::testing::Test {
protected:
    TextWindowFixture() : m_caret(m_loop, std::chrono::milliseconds(530)) {
        SetCurrentEventLoop(&m_loop);
        SetCurrentCaret(&m_caret);
        SetApplicationServices(&m_app);
        theTextInput() = TextInputState{};
        theKeyBindings().ResetLookup();
        theStatusMessage.clear();
        theBlockOwner = nullptr;
        theBlockBuffer.clear();
        theBlockBufferType = kBufferEmpty;
    }
    ~TextWindowFixture() override {
        m_splitter.reset();
        theBlockOwner = nullptr;
        theTextInput() = TextInputState{};
        SetApplicationServices(nullptr);
        SetCurrentCaret(nullptr);
        SetCurrentEventLoop(nullptr);
    }

    // Replaces the document's lines with hard lines of the texts.
    void SetText(const std::vector<std::string>& lines) {
        m_doc.RemoveAllLines();
        int longest = 0;
        for (const std::string& text : lines) {
            longest = std::max(longest, static_cast<int>(text.size()));
            m_doc.AppendLine("\x0A" + text);
        }
        m_doc.SetMaxLineLength(longest);
    }
    void Open(Size size = {440, 260}) {
        m_splitter = std::make_unique<CMySplitterWnd>(
            m_settings, [this](CMySplitterWnd&, int, int) { return std::make_unique<CZOLTView>(m_doc); });
        ASSERT_TRUE(m_splitter->Create(nullptr, {0, 0, size.cx, size.cy}, 0));
        m_factory.SetFocus(View());
        View()->OnPaint();
    }
    CZOLTView* View() const { return dynamic_cast<CZOLTView*>(m_splitter->GetPane(0, 0)); }
    std::string Line(int line) const {
        const std::string_view whole = m_doc.Lines().GetAt(line);
        return std::string(whole.substr(1));
    }
    void Run(std::string_view code) { View()->ExecuteCommandCode(MakeCommandCode(code[0], code[1])); }
    // The pixel at the centre of the cell of the screen's row and column (0-based, in the text area).
    static Point Cell(int row, int column) { return {14 + column * 8 + 4, 12 + row * 20 + 10}; }

    FixedSystemMetrics m_metrics;
    ManualEventLoop m_loop;
    SystemCaret m_caret;
    FakeWindowFactory m_factory;
    RecordingApplication m_app;
    CZOLTDoc m_doc;
    TextWindowSettings m_settings;
    std::unique_ptr<CMySplitterWnd> m_splitter;
};
