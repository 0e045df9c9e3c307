// The page window's commands: typed bytes, the executor's frame and its block, clipboard and movement codes,
// the zoom bar's requests and zoom texts, the fit zoom, the drag rectangle's lines and columns, go to line,
// the display-scale zoom, the ruler steps and the caret's item page.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "controls/application_services.h"
#include "document/block_buffer.h"
#include "document/status_message.h"
#include "document/zolt_doc.h"
#include "platform/testing/fake_dialog_driver.h"
#include "platform/testing/fake_windows.h"
#include "platform/testing/scripted_dialogs.h"
#include "tests/document/pagination_support.h"
#include "tests/views/page_window_settings.h"
#include "textlib/settings_records.h"
#include "textlib/units.h"
#include "views/display_scale_dlg.h"
#include "views/goto_line.h"
#include "views/main_view.h"
#include "views/ruler_bar.h"
#include "views/zoom_text.h"

namespace {

using doctest::PagedDoc;
using Lines = std::vector<std::string>;

// Constexpr, so a code can stand directly in the tables of cases below as its two characters, such
// as C('3', '3').
constexpr CommandCode C(char a, char b) {
    return MakeCommandCode(a, b);
}

// A focused page window on lines of the scripted measurer (single bytes 40 units wide, 100 high).
struct Window {
    // The view takes a reference to the document, so the document is built first, in the
    // initializer list. Pagination comes before the caret is placed, because the caret needs
    // laid-out lines; a test then starts at 0:0 with the focus on the page window.
    explicit Window(const Lines& lines, int pageHeight = 3000, Size client = {600, 400}) : paged(lines, pageHeight) {
        theStatusMessage.clear();
        view = std::make_unique<CMainView>(paged.doc);
        EXPECT_TRUE(view->Create(nullptr, {0, 0, client.cx, client.cy}, 1));
        host = FakeWindowFactory::HostOf(*view);
        view->SetFocus();
        view->OnInitialUpdate();
        paged.doc.Paginate(INT_MAX);
        view->MoveCaretToFileTop();
    }
    // The block buffer, its owner and its type are globals that outlive a window, so they are
    // emptied here; otherwise one test's block would be visible to the next. The body runs while
    // the view and the document still exist.
    ~Window() {
        theBlockOwner = nullptr;
        theBlockBuffer.clear();
        theBlockBufferType = 0;
    }
    CZOLTDoc& Doc() { return paged.doc; }
    // The first character of a stored line is not part of its text and is cut off. An empty text
    // line therefore still needs that one character: substr(1) throws on a string of length 0. The
    // lines "abc" and "" read as "abc|" and "|".
    std::string Text() const {
        std::string out;
        for (int i = 0; i < paged.doc.Lines().GetSize(); ++i) {
            out += std::string(paged.doc.Lines().GetAt(i).substr(1)) + "|";
        }
        return out;
    }
    // Line and column both count from 0, so "1:0" is the start of the second line.
    std::string Caret() const {
        return std::to_string(view->m_nCaretLine) + ":" + std::to_string(view->m_nCaretColumn);
    }
    // Goes straight to the executor, so the tests do not depend on which key is bound to a code.
    void Run(CommandCode code) { view->ExecuteCommandCode(code); }

    // The order of the members matters: they are destroyed from the bottom up, so the view goes
    // before the document it refers to, and the fake window factory and the settings scope outlast
    // both.
    PageWindowSettingsScope settings;
    FakeWindowFactory factory;
    PagedDoc paged;
    std::unique_ptr<CMainView> view;
    // Borrowed from the fake factory, never deleted here; it gives access to what the view has
    // drawn.
    FakeWindowHost* host = nullptr;
};

// An x (0.1 mm) nearest to the boundary before character k of a line of 40-unit characters.
int At(int k) {
    // The extra 10 units stay below half a character (20), so rounding to tenths of a millimetre
    // cannot move the point to a neighbouring boundary: k = 3 gives 130 units, nearer to 120 than
    // to 160.
    return Inch600ToTenthMM(40 * k + 10);
}

// A lead byte waits in m_chLeadByte for its second byte. If something else follows, the lead byte
// is dropped: a digit or a return still takes effect on its own ("1ab|", "|ab|"), while 0x7F and
// 0xFF vanish with it. In all cases the waiting byte must be 0 again at the end, or it would
// swallow the next key.
TEST(PageWindowTyping, BytesJoinIntoCharactersAndBrokenOnesGo) {
    struct Case {
        std::string typed;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"\xB0\xA1", "\xB0\xA1" "ab|"}, {"\xB0" "1", "1ab|"}, {"\xB0\r", "|ab|"}, {"\xFF", "ab|"},
        {"\x7F", "ab|"},             {"\xB0\x7F", "ab|"}, {"\xB0\xFF", "ab|"},  {"x\x01" "y", "xyab|"},
    };
    for (const Case& c : cases) {
        Window w({"ab"});
        for (const char byte : c.typed) {
            // Plain char may be signed, and 0xB0 would then arrive as a negative number; the cast
            // keeps it in 0 to 255.
            w.view->OnChar(static_cast<unsigned char>(byte));
        }
        EXPECT_EQ(w.Text(), c.expected) << c.expected;
        EXPECT_EQ(w.view->m_chLeadByte, 0) << c.expected;
    }
}

// Zoom is kept in tenths of a percent, so "75" becomes 750 and "106.6%" becomes 1066; "100/50"
// sets x and y apart. A text is taken whole or not at all: "100/5" leaves x at 1000 too, because
// its second half is refused. Numbers too large for a double or an int are refused like words.
TEST(PageWindowRequests, ZoomTextsAndAnswers) {
    struct Case {
        std::string text;
        int answer;
        int x;
        int y;
    };
    const std::vector<Case> cases = {
        {"75", VIEWREQ_DONE, 750, 750},      {"100/50", VIEWREQ_DONE, 1000, 500},
        {"106.6%", VIEWREQ_DONE, 1066, 1066}, {"5", VIEWREQ_REJECTED, 1000, 1000},
        {"250", VIEWREQ_REJECTED, 1000, 1000}, {"abc", VIEWREQ_REJECTED, 1000, 1000},
        {"1e400", VIEWREQ_REJECTED, 1000, 1000}, {"99999999999", VIEWREQ_REJECTED, 1000, 1000},
        {"100/5", VIEWREQ_REJECTED, 1000, 1000},
    };
    for (const Case& c : cases) {
        // A new window for each text, so that a refused one is measured against the starting zoom
        // of 1000 and not against what the case before it set.
        Window w({"ab"});
        ScriptedMessageBoxes boxes;
        std::string text = c.text;
        EXPECT_EQ(w.view->HandleViewRequest(VIEWREQ_SET_ZOOM, &text, 0), c.answer) << c.text;
        int zoom[2] = {0, 0};
        EXPECT_EQ(w.view->HandleViewRequest(VIEWREQ_GET_ZOOM, zoom, 0), VIEWREQ_DONE);
        EXPECT_EQ(zoom[0], c.x) << c.text;
        EXPECT_EQ(zoom[1], c.y) << c.text;
        // A refusal shows exactly one message box, and an accepted text shows none.
        EXPECT_EQ(boxes.Shown().size(), c.answer == VIEWREQ_REJECTED ? 1u : 0u) << c.text;
    }
    Window w({"ab"});
    // A code the window does not know gets its own answer, distinct from VIEWREQ_REJECTED, which
    // means a known request with a bad value.
    EXPECT_EQ(w.view->HandleViewRequest(116, nullptr, 0), VIEWREQ_NOT_HANDLED);
    EXPECT_EQ(w.view->HandleViewRequest(119, nullptr, 0), VIEWREQ_NOT_HANDLED);
    EXPECT_EQ(w.view->HandleViewRequest(VIEWREQ_PING, nullptr, 0), VIEWREQ_DONE);
    // Starts at -1, so that the 1 expected below can only have been written by the view through
    // the pointer.
    int focus = -1;
    EXPECT_EQ(w.view->HandleViewRequest(VIEWREQ_HAS_FOCUS, &focus, 0), VIEWREQ_DONE);
    EXPECT_EQ(focus, 1);
    // While the bar has the focus, OnMouseActivate answers true; the matching OFF request has to
    // turn that back.
    EXPECT_EQ(w.view->HandleViewRequest(VIEWREQ_BAR_FOCUS_ON, nullptr, 0), VIEWREQ_DONE);
    EXPECT_TRUE(w.view->OnMouseActivate());
    w.view->HandleViewRequest(VIEWREQ_BAR_FOCUS_OFF, nullptr, 0);
    EXPECT_FALSE(w.view->OnMouseActivate());
    // The fit mode is held twice, in the view and in the system settings. Both are set first so
    // that the zeros below prove the request clears both.
    w.view->m_nFitMode = 1;
    theSystemSettings().m_nFitMode = 1;
    w.view->HandleViewRequest(VIEWREQ_CLEAR_FIT, nullptr, 0);
    EXPECT_EQ(w.view->m_nFitMode, 0);
    EXPECT_EQ(theSystemSettings().m_nFitMode, 0);
}

// A zoom between two presets goes to the neighbour in the direction of the step: 1100 goes up to
// 1500 or down to 1000. Steps beyond the ends stop at 100 and 2000, so nine steps up from 1000
// give 2000. A zoom already above the last preset is not pulled down by a step up (2500 stays),
// and zero steps change nothing.
TEST(PageWindowZoom, WheelStepsGoFromPresetToPreset) {
    struct Case {
        int zoom;
        int steps;
        int expected;
    };
    const std::vector<Case> cases = {
        {1000, 1, 1500}, {1000, -1, 750}, {1000, 2, 2000}, {1000, 9, 2000}, {100, -1, 100},
        {1100, 1, 1500}, {1100, -1, 1000}, {80, 1, 100}, {2500, 1, 2500}, {2500, -1, 2000}, {750, 0, 750},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StepZoomPreset(c.zoom, c.steps), c.expected) << c.zoom << " by " << c.steps;
    }
}

// Mode 1 fits the width and mode 2 the height. The client size in thousandths is divided by the
// paper's pixels plus a small margin: 1002 * 1000 / 1002 = 1000. A client 20 wide would give 19
// and is raised to 100; one 30000 wide would give more than 29000 and is cut to 2000.
TEST(PageWindowZoom, FitWidthAndHeightAreClamped) {
    struct Case {
        int fit;
        Size client;
        int expected;
    };
    // Paper 2646 x 3000 (0.1 mm) is 1000 x 1133 pixels at 100 %.
    const std::vector<Case> cases = {
        {1, {1002, 400}, 1000}, {1, {20, 400}, 100}, {1, {30000, 400}, 2000}, {2, {600, 1134}, 1000},
    };
    for (const Case& c : cases) {
        Window w({"ab"}, 3000, c.client);
        {
            // The settings are copied, changed and handed back through SetPageSettings, so the
            // document learns of the new width.
            PageSettings changedSettings = w.Doc().GetPageSettings();
            changedSettings.width = 2646;
            w.Doc().SetPageSettings(changedSettings);
        }
        w.view->m_nFitMode = c.fit;
        w.view->ApplyFitZoom();
        EXPECT_EQ(w.view->m_nZoomX, c.expected) << c.client.cx;
        EXPECT_EQ(w.view->m_nZoomY, c.expected) << c.client.cx;
        EXPECT_EQ(theSystemSettings().m_nZoomX, c.expected);
    }
}

// The count goes up while the same code is run again and picks one of three variants by its
// remainder: 0, 1, 2, then 3 % 3 = 0. The movement code in between restarts it; without that, the
// last entry would not be 0.
TEST(PageWindowExecutor, RepeatCountGivesVariantsAndRestarts) {
    Window w({"ab"});
    std::vector<int> variants;
    for (int i = 0; i < 4; ++i) {
        w.Run(C('1', '4'));
        variants.push_back(w.view->m_nRepeatCount % 3);
    }
    w.Run(C('1', '0'));
    w.Run(C('1', '4'));
    variants.push_back(w.view->m_nRepeatCount % 3);
    EXPECT_EQ(variants, (std::vector<int>{0, 1, 2, 0, 0}));
}

TEST(PageWindowExecutor, BlocksOfOtherWindowsDoNotSurviveAMove) {
    Window w({"abc", "def"});
    w.Doc().SetBlock({BLOCK_LINE, 0, 2, 0, 0});
    w.Run(C('1', '0'));
    EXPECT_EQ(w.Doc().Block().type, BLOCK_NONE);
    EXPECT_EQ(w.Caret(), "1:0");
}

TEST(PageWindowExecutor, SelectAllThenDelDeletesTheText) {
    Window w({"abc", "def", "gh"});
    w.Run(C('B', 'C'));
    // Four lines for a text of three: the block ends at column 0 of the line after the last, which
    // takes in the last line to its end. Deleting it leaves one empty line, since the text then
    // reads "|".
    EXPECT_EQ(w.Doc().Block(), (BlockState{BLOCK_TEMP, 0, 4, 0, 0}));
    w.Run(C('5', '5'));
    EXPECT_EQ(w.Text(), "|");
    EXPECT_EQ(w.Doc().Block().type, BLOCK_NONE);
}

// At index 2010 the caret neither moves on nor changes its column, but the plain movement still
// drops the block.
TEST(PageWindowExecutor, RightStopsAtTheLastCaretIndex) {
    Window w({"ab"});
    w.view->m_nCaretChar = 2010;
    const int column = w.view->m_nCaretColumn;
    w.Doc().SetBlock({BLOCK_TEMP, 1, 1, 0, 0});
    w.Run(C('4', '0'));
    EXPECT_EQ(w.view->m_nCaretChar, 2010);
    EXPECT_EQ(w.view->m_nCaretColumn, column);
    EXPECT_EQ(w.Doc().Block().type, BLOCK_NONE);
}

TEST(PageWindowExecutor, ShiftMovesExtendTheTemporaryBlock) {
    Window w({"abcd"});
    w.Run(C('6', '3'));
    w.Run(C('6', '3'));
    EXPECT_EQ(w.Doc().Block(), (BlockState{BLOCK_TEMP, 2, 1, 0, 0}));
    w.Run(C('4', '0'));
    EXPECT_EQ(w.Doc().Block().type, BLOCK_NONE);
    // The plain movement goes on from the caret at 0:2 to 0:3; it does not jump to an edge of the
    // block it drops.
    EXPECT_EQ(w.Caret(), "0:3");
}

// The block-definition codes (Shift with a movement in the key bindings) extend the temporary block from the
// anchor, where the caret stood before the first of them, to the caret; the highlight on screen changes by
// what the block gained or lost, and a plain movement drops the block.
TEST(PageWindowExecutor, BlockDefinitionCodesExtendFromTheAnchorToTheCaret) {
    struct Case {
        const char* name;
        int line;
        int column;
        std::vector<CommandCode> codes;
        BlockState block;
        const char* caret;
    };
    const std::vector<Case> cases = {
        {"Blk-Def-Dn", 0, 1, {C('3', '3')}, {BLOCK_TEMP, 1, 2, 0, 1}, "1:1"},
        {"Blk-Def-Up: the caret's line starts the block, the anchor's column ends it",
         2,
         2,
         {C('4', '3')},
         {BLOCK_TEMP, 2, 2, 1, 2},
         "1:2"},
        {"down twice and up once keep the anchor",
         0,
         1,
         {C('3', '3'), C('3', '3'), C('4', '3')},
         {BLOCK_TEMP, 1, 2, 0, 1},
         "1:1"},
        {"back past the anchor on its line: the end column comes before the start",
         0,
         2,
         {C('6', '3'), C('5', '3'), C('5', '3')},
         {BLOCK_TEMP, 1, 1, 0, 2},
         "0:1"},
        {"Blk-Def-Lt at a line's start goes to the end of the line above",
         1,
         0,
         {C('5', '3')},
         {BLOCK_TEMP, 0, 2, 0, 4},
         "0:4"},
        {"Blk-Def-Rt at a line's end goes past it", 0, 4, {C('6', '3')}, {BLOCK_TEMP, 5, 1, 0, 4}, "0:5"},
        {"Blk-Def-End", 0, 1, {C('0', '4')}, {BLOCK_TEMP, 4, 1, 0, 1}, "0:4"},
        {"Blk-Def-Home", 1, 3, {C('9', '3')}, {BLOCK_TEMP, 0, 1, 1, 3}, "1:0"},
        {"Blk-Def-Bottom", 0, 1, {C('C', 'C')}, {BLOCK_TEMP, 5, 3, 0, 1}, "2:5"},
        {"Blk-Def-Top", 2, 2, {C('D', 'C')}, {BLOCK_TEMP, 2, 3, 0, 0}, "0:0"},
        {"Blk-Def-Next", 2, 0, {C('1', 'D')}, {BLOCK_TEMP, 3, 1, 2, 0}, "2:3"},
        {"Blk-Def-Pre", 2, 4, {C('2', 'D')}, {BLOCK_TEMP, 3, 1, 2, 4}, "2:3"},
    };
    for (const Case& c : cases) {
        Window w({"abcd", "efgh", "ij kl"});
        w.view->PlaceCaret(c.line, c.column);
        for (const CommandCode code : c.codes) {
            w.Run(code);
        }
        EXPECT_EQ(w.Doc().Block(), c.block) << c.name;
        EXPECT_EQ(w.Caret(), c.caret) << c.name;
        // The mark for extending holds only while a code runs; left set, it would make a later
        // plain movement extend the block instead of dropping it.
        EXPECT_EQ(w.view->m_bExtending, 0) << c.name;
    }
}

// Eighty lines leave the page movement room to travel without meeting the end of the text.
TEST(PageWindowExecutor, BlockDefinitionPageDownExtendsOverTheScrolledLines) {
    Lines lines;
    for (int i = 0; i < 80; ++i) {
        lines.push_back("line" + std::to_string(i));
    }
    Window w(lines);
    w.view->PlaceCaret(1, 2);
    w.Run(C('8', '3'));
    const int line = w.view->m_nCaretLine;
    EXPECT_GT(line, 20);
    EXPECT_EQ(w.Doc().Block(), (BlockState{BLOCK_TEMP, w.view->m_nCaretColumn, line, 1, 2}));
    w.Run(C('7', '3'));
    EXPECT_EQ(w.Doc().AnchorLine(), 1) << "PgUp back keeps the anchor";
    EXPECT_EQ(w.Doc().AnchorColumn(), 2);
    EXPECT_EQ(w.Doc().Block().startLine, std::min(w.view->m_nCaretLine, 1));
    EXPECT_EQ(w.Doc().Block().lineCount, std::abs(w.view->m_nCaretLine - 1) + 1);
    w.Run(C('6', '0'));
    EXPECT_EQ(w.Doc().Block().type, BLOCK_NONE) << "a plain PgDn drops the block";
    // The next extension starts from where that left the caret.
    const int anchor = w.view->m_nCaretLine;
    w.Run(C('3', '3'));
    EXPECT_EQ(w.Doc().Block().startLine, anchor);
    EXPECT_EQ(w.Doc().Block().lineCount, 2);
}

TEST(PageWindowExecutor, ExtendingInvertsOnlyWhatTheBlockGainedOrLost) {
    Window w({"abcd", "efgh"});
    w.Run(C('6', '3'));
    // Forgets what the first extension drew, so the dump below holds the second one alone.
    w.host->ClearDrawing();
    w.Run(C('6', '3'));
    // Characters are 40 units (6.4 pixels) wide and lines 100 (16 pixels) high: the second character alone
    // is inverted.
    const std::string gained = w.host->DumpDrawing();
    // The edges at 6.4 and 12.8 pixels are cut to 6 and 12. The clip has the same bounds as the
    // inversion, so the first character, already inverted, is not inverted back.
    EXPECT_EQ(gained, "clip (6,0)-(12,16)\npatblt (6,0)-(12,16) DSTINVERT\n");
    w.host->ClearDrawing();
    w.Run(C('5', '3'));
    EXPECT_EQ(w.host->DumpDrawing(), gained) << "taking the character back inverts it again";
}

// A block-definition code with an Alt-drag rectangle, or on a Shift-started mouse selection, extends the
// temporary block: the rectangle gives way and the selection keeps its anchor.
TEST(PageWindowExecutor, ExtendingReplacesTheDragRectangleAndKeepsAMouseSelection) {
    Window w({"abcd", "efgh", "ijkl"});
    w.view->m_rcDrag = {At(0), 2, At(2), Inch600ToTenthMM(150)};
    w.view->PlaceCaret(0, 1);
    w.Run(C('3', '3'));
    EXPECT_TRUE(w.view->m_rcDrag.IsEmpty());
    EXPECT_EQ(w.Doc().Block(), (BlockState{BLOCK_TEMP, 1, 2, 0, 1}));

    // A plain movement drops the block of the first half, so the second half starts without one.
    w.Run(C('4', '0'));
    w.Doc().SetAnchorLine(0);
    w.Doc().SetAnchorColumn(0);
    w.Doc().SetBlock({BLOCK_TEMP, 4, 2, 0, 0});
    w.view->m_bLineSelect = 1;
    w.view->PlaceCaret(1, 4);
    w.Run(C('3', '3'));
    EXPECT_EQ(w.Doc().Block(), (BlockState{BLOCK_TEMP, 4, 3, 0, 0}));
}

TEST(PageWindowExecutor, AltRectangleIsLentAsARectangleBlock) {
    Window w({"abcdef", "ghijkl", "mnopqr"});
    // Characters 1-3 of the first two lines (characters 40 units wide, lines 100 units high).
    const int x1 = At(1);
    const int x2 = At(3);
    w.view->m_rcDrag = {x1, 2, x2, Inch600ToTenthMM(150)};
    // The end column of a rectangle counts as inside it: the right edge lies at the boundary
    // before character 3, yet "d" goes as well, and "abcdef" becomes "aef". The rectangle is used
    // up by the command, so neither it nor a block remains.
    w.Run(C('2', '9'));
    EXPECT_EQ(w.Text(), "aef|gkl|mnopqr|");
    EXPECT_EQ(w.Doc().Block().type, BLOCK_NONE);
    EXPECT_TRUE(w.view->m_rcDrag.IsEmpty());
}

// One code refuses for two reasons with different texts: a temporary block is in the way, or there
// is no block at all. A refused command leaves the text as it was.
TEST(PageWindowExecutor, StatusTextsOfRefusedBlockCommands) {
    struct Case {
        CommandCode code;
        BlockState block;
        const char* text;
    };
    const std::vector<Case> cases = {
        // 临时块消失后再继续操作
        {C('5', '9'), {BLOCK_TEMP, 2, 1, 0, 0},
         "\xC1\xD9\xCA\xB1\xBF\xE9\xCF\xFB\xCA\xA7\xBA\xF3\xD4\xD9\xBC\xCC\xD0\xF8\xB2\xD9\xD7\xF7"},
        // 没有长久块
        {C('5', '9'), {}, "\xC3\xBB\xD3\xD0\xB3\xA4\xBE\xC3\xBF\xE9"},
        // 当前文档中没有可移动的文字块
        {C('6', '9'), {},
         "\xB5\xB1\xC7\xB0\xCE\xC4\xB5\xB5\xD6\xD0\xC3\xBB\xD3\xD0\xBF\xC9\xD2\xC6\xB6\xAF\xB5\xC4\xCE\xC4\xD7"
         "\xD6\xBF\xE9"},
    };
    for (const Case& c : cases) {
        Window w({"abc"});
        w.Doc().SetBlock(c.block);
        // Cleared after the block is set, so the message can only come from the command itself.
        theStatusMessage.clear();
        w.Run(c.code);
        EXPECT_EQ(theStatusMessage, c.text);
        EXPECT_EQ(w.Text(), "abc|");
    }
}

TEST(PageWindowExecutor, BackCharRetypesTheDeletedRun) {
    Window w({"abcd"});
    w.Run(C('5', '5'));
    w.Run(C('5', '5'));
    EXPECT_EQ(w.Text(), "cd|");
    // The two deletions are gathered into one run, so a single command brings back both
    // characters, in their old order.
    w.Run(C('5', 'B'));
    EXPECT_EQ(w.Text(), "abcd|");
}

TEST(PageWindowExecutor, UndoTakesBackATypedCharacter) {
    Window w({"ab"});
    w.view->OnChar('x');
    EXPECT_EQ(w.Text(), "xab|");
    // The first of these codes undoes and the second redoes, so the typed character goes and
    // returns.
    w.Run(C('6', '6'));
    EXPECT_EQ(w.Text(), "ab|");
    w.Run(C('7', '6'));
    EXPECT_EQ(w.Text(), "xab|");
}

// The code '0','G' switches its tool on and, run again, off. While a table tool is active, '7','F'
// does not arm a new component and command 2026 is disabled; '9','C' puts the tool away, and only
// then does the arming succeed.
TEST(PageWindowExecutor, TableToolsAndArmingExcludeEachOther) {
    Window w({"ab"});
    w.Run(C('0', 'G'));
    EXPECT_EQ(w.Doc().TableTool(), 2);
    w.Run(C('0', 'G'));
    EXPECT_EQ(w.Doc().TableTool(), 0);
    w.Run(C('2', 'G'));
    w.Run(C('F', 'F'));
    EXPECT_EQ(w.Doc().TableTool(), 1);
    w.Run(C('7', 'F'));
    EXPECT_FALSE(w.Doc().NewComponent());
    CommandUpdate update;
    ASSERT_TRUE(w.view->OnUpdateCommand(2026, update));
    EXPECT_FALSE(update.enabled);
    w.Run(C('9', 'C'));
    EXPECT_EQ(w.Doc().TableTool(), 0);
    w.Run(C('7', 'F'));
    EXPECT_TRUE(w.Doc().NewComponent());
    ASSERT_TRUE(w.view->OnUpdateCommand(32822, update));
    EXPECT_FALSE(update.enabled);
}

TEST(PageWindowCommandUi, PanesShowTheLineAndTheLaidOutColumn) {
    Window w({"\xB0\xA1" "ab"});
    // One step right passes the whole two-byte character, which takes two columns. The pane counts
    // from 1, so it shows 3, not 2.
    w.Run(C('4', '0'));
    CommandUpdate line;
    CommandUpdate column;
    ASSERT_TRUE(w.view->OnUpdateCommand(193, line));
    ASSERT_TRUE(w.view->OnUpdateCommand(194, column));
    EXPECT_EQ(line.text, std::string("1\xD0\xD0"));
    EXPECT_EQ(column.text, std::string("3\xC1\xD0"));
    EXPECT_FALSE(column.enabled);
}

// The answer counts lines from 1 and the result from 0, held between 0 and the last of the 5
// lines: "3" gives 2, "999" gives 4. A number too long for an int also ends at the last line, a
// word counts as the first, and leading blanks are skipped.
TEST(PageWindowCommandUi, GotoLineAnswers) {
    struct Case {
        const char* answer;
        int expected;
    };
    const std::vector<Case> cases = {{"0", 0},  {"-5", 0}, {"abc", 0},
                                     {"3", 2},  {"999", 4}, {"99999999999999999999", 4},
                                     {" 2", 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(GotoLineAnswerToIndex(c.answer, 5), c.expected) << c.answer;
    }
}

TEST(PageWindowDragRect, LinesColumnsAndBlocks) {
    Window w({"abcdef", "ghijkl", "mnopqr"});
    // Lines are 80 units high with 20 of spacing.
    const int lineHeight = Inch600ToTenthMM(80);
    // The first argument is the height on the page, the second the page. A line's lower edge still
    // belongs to it, and the spacing below it belongs to the next line. Past the printable height,
    // or on a page that does not exist, the answer is -1.
    EXPECT_EQ(w.view->LineAtY(0, 0), 0);
    EXPECT_EQ(w.view->LineAtY(lineHeight, 0), 0);
    EXPECT_EQ(w.view->LineAtY(lineHeight + 1, 0), 1);
    // Below the text the page's imagined lines go on down to the page's end.
    EXPECT_EQ(w.view->LineAtY(Inch600ToTenthMM(380), 0), 3);
    EXPECT_EQ(w.view->LineAtY(w.Doc().GetPrintableSize().cy + 10, 0), -1);
    EXPECT_EQ(w.view->LineAtY(0, 5), -1);
    // Characters are 40 units wide: x = 50 lies nearer to the boundary at 40 than to the one at 80.
    EXPECT_EQ(w.view->ColumnAtX(Inch600ToTenthMM(50), 0, nullptr), 1);
    EXPECT_EQ(w.view->ColumnAtX(Inch600ToTenthMM(90), 0, nullptr), 2);
    Rect caret;
    // The last argument is optional: given a rectangle, ColumnAtX also fills in the caret's place;
    // nullptr leaves that out.
    EXPECT_EQ(w.view->ColumnAtX(0, 1, &caret), 0);
    EXPECT_EQ(caret.left, 0);
    // Behind the text virtual cells continue the line.
    EXPECT_GT(w.view->ColumnAtX(Inch600ToTenthMM(400), 0, nullptr), 6);
    EXPECT_EQ(w.view->ColumnAtX(0, 99, nullptr), -1);

    int start = 0;
    int column = 0;
    int count = 0;
    int end = 0;
    // Without a drag rectangle there is nothing to convert, and the answer is 0.
    EXPECT_EQ(w.view->DragRectToBlock(start, column, count, end), 0);
    // The bottom edge at 250 units falls in the third line, which runs from 200 to 280, so the
    // block has three lines; the sides give columns 1 and 4.
    w.view->m_rcDrag = {At(1), 5, At(4), Inch600ToTenthMM(250)};
    EXPECT_EQ(w.view->DragRectToBlock(start, column, count, end), 1);
    EXPECT_EQ(std::vector<int>({start, column, count, end}), (std::vector<int>{0, 1, 3, 4}));
}

TEST(PageWindowDragRect, ABottomEdgeHighInThePagesFirstLineGivesNoBlock) {
    // Two lines a page: the second page starts at line 2.
    Window w({"ab", "cd{^}", "ef", "gh"});
    const int pageHeight = w.Doc().GetPrintableSize().cy;
    const int lineHeight = Inch600ToTenthMM(80);
    int start = 0;
    int column = 0;
    int count = 0;
    int end = 0;
    w.view->m_rcDrag = {0, 5, Inch600ToTenthMM(80), pageHeight + lineHeight / 2 - 2};
    EXPECT_EQ(w.view->DragRectToBlock(start, column, count, end), 0);
    w.view->m_rcDrag.bottom = pageHeight + lineHeight / 2 + 2;
    EXPECT_EQ(w.view->DragRectToBlock(start, column, count, end), 1);
    EXPECT_EQ(count, 3);
}

TEST(PageWindowItems, CaretItemPageHalvesWithFolding) {
    Window w({"ab"});
    w.view->m_nCaretPage = 5;
    EXPECT_EQ(w.view->GetCaretItemPage(), 5);
    {
        PageSettings changedSettings = w.Doc().GetPageSettings();
        changedSettings.folding = 1;
        w.Doc().SetPageSettings(changedSettings);
    }
    // Two item pages share a folded sheet, so the number is halved and rounded down: 5 / 2 = 2.
    EXPECT_EQ(w.view->GetCaretItemPage(), 2);
}

TEST(PageWindowItems, OldPcxIsOneUndoGroupAndACorruptOneIsRefused) {
    Window w({"ab"});
    ScriptedFileDialogs files;
    ScriptedMessageBoxes boxes;
    const std::string corrupt = ::testing::TempDir() + "corrupt.pcx";
    {
        FILE* f = std::fopen(corrupt.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("not a picture", f);
        std::fclose(f);
    }
    files.Choose({corrupt});
    // Taken before the first attempt, so it serves both halves: a refused file must add no undo
    // group, and a good one exactly one.
    const int groups = w.Doc().GetUndoableGroupCount();
    w.Run(C('9', 'F'));
    EXPECT_EQ(boxes.Shown().size(), 1u);
    EXPECT_TRUE(w.Doc().Objects().empty());
    EXPECT_EQ(w.Doc().GetUndoableGroupCount(), groups);

    // A 1-bit PCX of version 3, 16 x 2 pixels.
    std::vector<unsigned char> pcx(128, 0);
    // A PCX header is 128 bytes long and the fields not set here stay 0. Byte 0 is the format's
    // signature, byte 2 announces run-length coding, and byte 65 holds the number of colour
    // planes.
    pcx[0] = 0x0A;
    pcx[1] = 3;
    pcx[2] = 1;
    pcx[3] = 1;
    pcx[8] = 16;
    pcx[10] = 2;
    pcx[65] = 1;
    // Two bytes make a row of 16 pixels. The first two stand for themselves; 0xC2 is a run mark
    // that repeats the next byte twice, so the second row is 0x0F, 0x0F.
    for (const unsigned char row : {0xAA, 0x55, 0xC2, 0x0F}) {
        pcx.push_back(row);
    }
    const std::string good = ::testing::TempDir() + "good.pcx";
    {
        FILE* f = std::fopen(good.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(pcx.data(), 1, pcx.size(), f);
        std::fclose(f);
    }
    files.Choose({good});
    w.Run(C('9', 'F'));
    // Stops the test here if nothing was inserted, because the next line takes the front of the
    // list.
    ASSERT_EQ(w.Doc().Objects().size(), 1u);
    EXPECT_EQ(w.view->m_pSelComponent, w.Doc().Objects().front().get());
    EXPECT_EQ(w.Doc().GetUndoableGroupCount(), groups + 1);
    w.Run(C('6', '6'));
    EXPECT_TRUE(w.Doc().Objects().empty());
}

// The zoom is the nominal width over the measured one, in thousandths and cut off: 320 * 1000 /
// 300 = 1066. A blank text means 1000, while zero, a word or a nominal width of 0 gives 0, which
// stands for no usable zoom. A tiny measurement must come out large and not wrap to a negative
// number; the function itself does not limit it to 2000.
TEST(DisplayScale, MeasuredWidthsAndTheirText) {
    EXPECT_EQ(ZoomForMeasuredWidth(320, "300"), 1066);
    EXPECT_EQ(FormatZoomPercent(1066), "106.6%");
    EXPECT_EQ(ZoomForMeasuredWidth(320, "  "), 1000);
    EXPECT_EQ(ZoomForMeasuredWidth(320, "0"), 0);
    EXPECT_EQ(ZoomForMeasuredWidth(320, "abc"), 0);
    EXPECT_EQ(ZoomForMeasuredWidth(0, "300"), 0);
    EXPECT_GT(ZoomForMeasuredWidth(320, "0.00001"), 2000);
}

// Services that hand the zoom bar's requests to one page window.
class ViewRequests : public ApplicationServices {
public:
    // Registers itself for as long as it lives. It keeps only a reference to the view, so it must
    // be declared after the window and go before it.
    explicit ViewRequests(CMainView& view) : m_view(view) { SetApplicationServices(this); }
    ~ViewRequests() override { SetApplicationServices(nullptr); }
    int SendViewRequest(int code, void* data, int value) override {
        return m_view.HandleViewRequest(code, data, value);
    }

private:
    CMainView& m_view;
};

TEST(DisplayScale, BothBoxesPickTheSmallerZoomAndRecordTheDirection) {
    Window w({"ab"}, 3000, {500, 400});
    ViewRequests requests(*w.view);
    {
        PageSettings changedSettings = w.Doc().GetPageSettings();
        changedSettings.width = 2646;
        w.Doc().SetPageSettings(changedSettings);
    }
    FakeDialogDriver dialogs;
    // The clicks are queued before the dialog opens and are played once OnDisplayScale shows it.
    dialogs.Queue([](FakeDialogView& view) {
        view.Click(IDC_FIT_WIDTH);
        view.Click(IDC_FIT_HEIGHT);
        view.Click(IDOK);
    });
    w.view->OnDisplayScale();
    // zw = 500000 / 1002 = 499, zh = 400000 / 1134 = 352: the height decides.
    EXPECT_EQ(w.view->m_nZoomX, 352);
    EXPECT_EQ(w.view->m_nFitMode, 2);
    EXPECT_EQ(theSystemSettings().m_nFitMode, 2);

    // The first round left the fit to height switched on, so this click switches it off. With no
    // fit chosen the measured width counts, and a blank one gives 1000.
    dialogs.Queue([](FakeDialogView& view) {
        view.Click(IDC_FIT_HEIGHT);
        view.Type(IDC_SCREEN_WIDTH, "");
        view.Click(IDOK);
    });
    w.view->OnDisplayScale();
    EXPECT_EQ(w.view->m_nZoomX, 1000);
    EXPECT_EQ(w.view->m_nFitMode, 0);
}

// The step grows with the extent: for unit 1, extents of 10, 30, 100 and 300 give 5, 10, 50 and
// 100. It also depends on the unit, as an extent of 30 gives 10, 1, 1 and 20 for units 1 to 4.
TEST(Rulers, StepsAreOneTwoOrFiveTimesAPowerOfTen) {
    struct Case {
        int unit;
        double extent;
        int value;
    };
    const std::vector<Case> cases = {
        {1, 10.0, 5}, {1, 30.0, 10}, {1, 100.0, 50},  {1, 300.0, 100},   {2, 30.0, 1},
        {3, 30.0, 1}, {4, 30.0, 20}, {4, 100.0, 100}, {1, 5000.0, 2000},
    };
    for (const Case& c : cases) {
        const RulerStep step = ComputeRulerStep(c.unit, c.extent);
        EXPECT_EQ(step.value, c.value) << c.unit << " " << c.extent;
        // A length of 0 would keep a loop that advances by it from ever reaching the end of the
        // ruler.
        EXPECT_GT(step.length, 0.0);
    }
}

}  // namespace
