// The text window's key translation, typed bytes, mouse and executor frame, and the sequence runner.

#include <gtest/gtest.h>

#include "controls/code_sequence.h"
#include "document/block_buffer.h"
#include "tests/views/text_window_fixture.h"
#include "textlib/settings_records.h"
#include "views/key_sequence_runner.h"
#include "views/typesetting_toggle.h"

namespace {

constexpr CommandCode C(char a, char b) {
    return MakeCommandCode(a, b);
}

// Key numbers as the platform builds them: Down (extended), Shift+Down, Ctrl+K and B.
constexpr KeyNumber kDown = 0x15028;
constexpr KeyNumber kShiftDown = 0x55028;
constexpr KeyNumber kCtrlK = 0x2254B;
constexpr KeyNumber kKeyB = 0x3042;
constexpr KeyNumber kKeyC = 0x2E43;

const CodeSequence* Sequence(std::initializer_list<CommandCode> codes) {
    CodeSequenceBuilder builder;
    for (const CommandCode code : codes) {
        builder.AppendCommand(code);
    }
    return theCodeSequences().AddCopy(builder.Bytes());
}

class TextWindowInputTest : public TextWindowFixture {
protected:
    ~TextWindowInputTest() override {
        theKeyBindings().RemoveAll();
        theKeyBindings().ResetLookup();
    }
    void Bind(KeySequence keys, std::initializer_list<CommandCode> codes) {
        ASSERT_TRUE(theKeyBindings().Insert(keys, Sequence(codes)));
    }
};

TEST_F(TextWindowInputTest, KeyNumbersRunTheirBindingsOrGoOnAsTypedText) {
    SetText({"abcdef", "ghijkl", "mnopqr"});
    Open();
    Bind({kDown, 0, 0, 0}, {C('1', '0')});
    Bind({kShiftDown, 0, 0, 0}, {C('3', '3')});
    Bind({kCtrlK, kKeyB, 0, 0}, {C('1', '3')});
    Bind({kCtrlK, kKeyC, 0, 0}, {C('2', '3')});
    CZOLTView* view = View();

    EXPECT_TRUE(view->OnKeyDown(kDown));  // a bound extended arrow
    EXPECT_EQ(view->CaretLine(), 1);
    EXPECT_TRUE(view->OnKeyDown(kShiftDown));  // Shift selection
    EXPECT_EQ(view->CaretLine(), 2);
    EXPECT_EQ(m_doc.Block().type, BLOCK_TEMP);
    // Releasing either Shift key (whatever modifier bits come with it) takes the caret to the block's start.
    view->OnKeyUp(0x3610 | kKeyShift);
    EXPECT_EQ(view->CaretLine(), 1);
    view->GotoTextPosition(0, 2);
    view->OnKeyUp(0x2A10);
    EXPECT_EQ(view->CaretLine(), 1);
    // The letter A is not bound: it goes on as typed text and changes nothing here.
    EXPECT_FALSE(view->OnKeyDown(0x1E41));
    EXPECT_EQ(m_doc.Block().type, BLOCK_TEMP);

    // Shift+Insert with scan code 0 pastes (Ins-Clip) over the temporary block; the same key with its scan
    // code is looked up like any other and is not bound here.
    m_app.frameCodes.clear();
    theBlockBuffer = {"\x0AZ"};
    theBlockBufferType = kBufferCharacters;
    EXPECT_TRUE(view->OnKeyDown(0x4002D));
    EXPECT_FALSE(view->OnKeyDown(0x45202D));
    EXPECT_TRUE(m_app.frameCodes.empty());
    EXPECT_FALSE(m_doc.Block().HasBlock());
    EXPECT_NE(Line(view->CaretLine()).find('Z'), std::string::npos);
    theBlockBuffer.clear();
    theBlockBufferType = kBufferEmpty;
}

TEST_F(TextWindowInputTest, AChordShowsTheKeysSoFarAndRunsNothingUntilItIsComplete) {
    SetText({"abc"});
    Open();
    Bind({kCtrlK, kKeyB, 0, 0}, {C('1', '3')});
    Bind({kCtrlK, kKeyC, 0, 0}, {C('2', '3')});
    CZOLTView* view = View();
    EXPECT_TRUE(view->OnKeyDown(kCtrlK));
    // "还需继续敲键[可选数=2]" after the names typed so far.
    EXPECT_EQ(theApplication().GetStatusText(),
              theKeyBindings().FormatPendingKeys() +
                  " \xBB\xB9\xD0\xE8\xBC\xCC\xD0\xF8\xC7\xC3\xBC\xFC[\xBF\xC9\xD1\xA1\xCA\xFD=2]");
    EXPECT_FALSE(theKeyBindings().FormatPendingKeys().empty());
    EXPECT_FALSE(m_doc.Block().HasBlock());
    EXPECT_TRUE(view->OnKeyDown(kKeyB));
    EXPECT_EQ(m_doc.Block().type, BLOCK_LINE);
    EXPECT_EQ(theApplication().GetStatusText(), kReadyText);
}

TEST_F(TextWindowInputTest, TypedBytesPairIntoCharactersAndBrokenPairsLoseTheirLead) {
    struct Case {
        std::string bytes;
        std::string line;
        int lines;
    };
    const Case cases[] = {
        {"\xB0\xA1",
         "a\xB0\xA1"
         "bc",
         1},
        {"\xB0"
         "1",
         "a1bc", 1},
        {"\xB0\x0D", "a", 2},
        {"\xB0\x07", "abc", 1},
        {"\xB0\x7F", "abc", 1},
        {"\xB0\xFF", "abc", 1},
        // The lone 0xFF goes with the lead: the 0x21 after it is typed alone, not paired into a code.
        {"\xB0\xFF!", "a!bc", 1},
        {"\x7F\xFF\x07", "abc", 1},
        {"\xB0", "abc", 1},
    };
    for (const Case& c : cases) {
        SetText({"abc"});
        Open();
        View()->GotoTextPosition(1, 0);
        for (const char b : c.bytes) {
            View()->OnChar(static_cast<unsigned char>(b));
        }
        EXPECT_EQ(Line(0), c.line) << c.line;
        EXPECT_EQ(m_doc.Lines().GetSize(), c.lines) << c.line;
        EXPECT_EQ(View()->m_chLeadByte, c.bytes == "\xB0" ? 0xB0 : 0) << c.line;
    }
}

// Two views that stand for the text and the page window of one frame: the "99" code of the first makes the
// second active.
class RecordingTarget : public KeySequenceTarget {
public:
    void ExecuteCommandCode(CommandCode code) override {
        log.push_back(CommandCodeText(code));
        if (code == C('9', '9') && onSwitch) {
            onSwitch();
        }
    }
    void TypeCharacter(std::string_view bytes) override { log.push_back("type " + std::string(bytes)); }
    std::vector<std::string> log;
    std::function<void()> onSwitch;
};

TEST(KeySequenceRunnerTest, EachCodeGoesToTheViewThatIsActiveWhenItComes) {
    RecordingTarget text;
    RecordingTarget page;
    RecordingTarget own;
    KeySequenceTarget* active = &text;
    text.onSwitch = [&] { active = &page; };
    CodeSequenceBuilder builder;
    builder.AppendCommand(C('1', '0'));
    builder.AppendCommand(C('9', '9'));
    builder.AppendCommand(C('1', '0'));
    builder.AppendText("ab\xB0", '\0');  // odd: a pad byte follows; the lead at the end has no partner
    builder.AppendCommand(C('2', '0'));
    builder.AppendText(
        "\xB0\xA1"
        "c",
        '\0');
    const CodeSequence sequence(builder.Bytes());
    theStatusMessage = "old";
    RunCodeSequence(
        sequence, [&] { return active; }, own);
    EXPECT_EQ(text.log, (std::vector<std::string>{"10", "99"}));
    EXPECT_EQ(page.log,
              (std::vector<std::string>{"10", "type a", "type b", "20", "type \xB0\xA1", "type c"}));
    EXPECT_TRUE(own.log.empty());
    EXPECT_EQ(theStatusMessage, kReadyText);
    EXPECT_EQ(theApplication().GetStatusText(), kReadyText);

    // Without an active view the window's own executor runs the codes.
    active = nullptr;
    RunCodeSequence(
        sequence, [&] { return active; }, own);
    EXPECT_EQ(own.log.size(), 8u);
}

TEST_F(TextWindowInputTest, TheFrameStepsKeepTheRepeatCountRunFlagsAndTemporaryBlock) {
    SetText({"abcdefgh"});
    Open();
    CZOLTView* view = View();
    struct Step {
        CommandCode code;
        int repeat;
        int runFlags;
    };
    m_doc.SetDeletedRunFlags(static_cast<char>(0x80));
    const Step steps[] = {
        {C('5', '5'), 0, 0x01}, {C('5', '5'), 1, 0x01}, {C('6', '5'), 0, 0x02},
        {C('6', '5'), 1, 0x02}, {C('4', '0'), 0, 0x00}, {C('4', '0'), 1, 0x00},
    };
    for (const Step& s : steps) {
        view->ExecuteCommandCode(s.code);
        EXPECT_EQ(view->m_nRepeatCount, s.repeat) << CommandCodeText(s.code);
        EXPECT_EQ(view->m_nLastCode, s.code);
        EXPECT_EQ(m_doc.DeletedCharsBuffer()[0] & 0x83, s.runFlags) << CommandCodeText(s.code);
    }
    // A Shift-selection command keeps its temporary block and sets the shift flag; a code of no table drops
    // the block and goes to the frame.
    view->ExecuteCommandCode(C('6', '3'));
    EXPECT_EQ(view->m_bShiftBlock, 1);
    EXPECT_EQ(m_doc.Block().type, BLOCK_TEMP);
    view->m_chLeadByte = 0xB0;
    view->ExecuteCommandCode(C('0', 'I'));
    EXPECT_EQ(view->m_bShiftBlock, 0);
    EXPECT_EQ(view->m_chLeadByte, 0);
    EXPECT_FALSE(m_doc.Block().HasBlock());
    EXPECT_EQ(m_app.frameCodes, (std::vector<CommandCode>{C('0', 'I')}));
}

TEST_F(TextWindowInputTest, WindowCodesAskTheApplication) {
    SetText({"abc"});
    Open();
    CZOLTView* view = View();
    m_doc.SetRuleStyle(1);
    for (const CommandCode code :
         {C('9', '2'), C('9', '9'), C('9', '4'), C('9', 'C'), C('9', 'D'), C('A', 'D')}) {
        view->ExecuteCommandCode(code);
    }
    EXPECT_EQ(m_doc.RuleStyle(), 0);
    EXPECT_EQ(m_app.commands, (std::vector<std::uint32_t>{57653, 32827, 57607, 57609}));
    EXPECT_EQ(m_app.nextWindow, 1);
    EXPECT_EQ(m_app.menus, 1);
    EXPECT_EQ(m_app.closeRequests, 0);
    view->ExecuteCommandCode(C('8', 'D'));
    EXPECT_EQ(m_doc.CloseRequested(), 1);
    EXPECT_EQ(m_app.closeRequests, 1);
    // Codes the frame runs pass on unchanged.
    for (const CommandCode code : {C('0', '3'), C('B', 'D'), C('7', 'F'), C('C', 'G'), C('9', 'I')}) {
        view->ExecuteCommandCode(code);
    }
    EXPECT_EQ(m_app.frameCodes,
              (std::vector<CommandCode>{C('0', '3'), C('B', 'D'), C('7', 'F'), C('C', 'G'), C('9', 'I')}));
}

TEST_F(TextWindowInputTest, TheStripChoosesTheColourSchemeByEighths) {
    SetText({"abc"});
    Open();
    CZOLTView* view = View();
    // The strip is 12 pixels wide below the 12-pixel ruler; its height is 248 pixels, 31 for each eighth.
    struct Case {
        int y;
        int scheme;
    };
    const Case cases[] = {{12, 1}, {42, 1}, {43, 2}, {12 + 31 * 6, 7}, {12 + 31 * 7, 9}, {259, 9}, {260, 9}};
    for (const Case& c : cases) {
        view->OnLButtonDown(MK_LBUTTON, {5, c.y});
        view->OnLButtonUp(0, {5, c.y});
        EXPECT_EQ(m_settings.colorScheme, c.scheme) << c.y;
    }
    // The steps run 1 ... 9, 15, 1; a stored scheme outside the table becomes 7.
    struct StepCase {
        int from;
        int how;
        int to;
    };
    const StepCase steps[] = {{9, 1, 15},  {15, 1, 1}, {3, 1, 4}, {1, -1, 15},
                              {15, -1, 9}, {12, 1, 7}, {0, -1, 7}};
    for (const StepCase& s : steps) {
        m_settings.colorScheme = static_cast<std::int8_t>(s.from);
        view->SetColorScheme(s.how);
        EXPECT_EQ(m_settings.colorScheme, s.to) << s.from << " " << s.how;
        EXPECT_EQ(theViewSettings().m_nColorScheme, s.to);
    }
}

TEST_F(TextWindowInputTest, TheCursorShowsWhatAPressWouldDo) {
    SetText({"abc"});
    Open();
    CZOLTView* view = View();
    struct Case {
        Point p;
        int typeset;
        CursorShape shape;
    };
    const Case cases[] = {
        {{30, 40}, 0, CursorShape::kIBeam}, {{5, 40}, 0, CursorShape::kArrow},
        {{15, 5}, 0, CursorShape::kArrow},  {{15, 5}, 1, CursorShape::kSizeWestEast},
        {{100, 5}, 1, CursorShape::kArrow}, {{435, 40}, 0, CursorShape::kArrow},
    };
    for (const Case& c : cases) {
        m_doc.SetTypesetMode(static_cast<std::uint8_t>(c.typeset));
        EXPECT_EQ(view->OnSetCursor(c.p), c.shape) << c.p.x << "," << c.p.y;
    }
}

TEST_F(TextWindowInputTest, TypesettingTurnsOffAtOnceAndOnThroughTheDialog) {
    SetText({"abc"});
    Open();
    CZOLTView* view = View();
    // Without the dialog turning typesetting on changes nothing.
    view->ExecuteCommandCode(C('4', '5'));
    EXPECT_EQ(m_doc.TypesetMode(), 0);
    struct Case {
        int left;
        int right;
        int storedLeft;
        int storedRight;
    };
    const Case cases[] = {
        {4, 61, 3, 62},     // an even left bound is lowered, an odd right one raised
        {1, 9, 1, 10},      // an odd right bound is raised
        {1, 8, 1, 70},      // too narrow: the bounds stay
        {119, 299, 1, 70},  // too wide
        {0, 70, 1, 70},     // no left bound
        {11, 190, 11, 190},
    };
    for (const Case& c : cases) {
        m_doc.SetTypesetMode(0);
        m_doc.SetLeftBound(1);
        m_doc.SetRightBound(70);
        SetTypesettingDialog([&](CZOLTDoc&, TypesettingChoice& choice) {
            choice.leftBound = c.left;
            choice.rightBound = c.right;
            return true;
        });
        view->ExecuteCommandCode(C('4', '5'));
        EXPECT_EQ(m_doc.TypesetMode(), 1);
        EXPECT_EQ(m_doc.LeftBound(), c.storedLeft) << c.left << "-" << c.right;
        EXPECT_EQ(m_doc.RightBound(), c.storedRight) << c.left << "-" << c.right;
        view->ExecuteCommandCode(C('4', '5'));
        EXPECT_EQ(m_doc.TypesetMode(), 0);
    }
    SetTypesettingDialog(nullptr);
}

}  // namespace
