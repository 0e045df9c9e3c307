/*
 * Drives a CChildFrame on fake windows and compares what each action leaves behind: which of the
 * page and text panes show, which view is active, and where carets, dividers and scroll bars
 * stand. The fixture builds a document of 40 lines; a test calls Open() for a fresh frame over it
 * and then hands commands, drags, keys or focus changes straight to the handlers. In the row
 * layout the page frame is the first pane and the text splitter the second; in the column layout
 * they change places. The PageAlone flag is static and outlives a frame, so the fixture clears it
 * around each test.
 */
#include "views/child_frame.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "controls/bitmap_resources.h"
#include "controls/command_table.h"
#include "document/zolt_doc.h"
#include "platform/api/gbk_codec.h"
#include "platform/testing/fake_windows.h"
#include "platform/testing/manual_event_loop.h"
#include "platform/testing/recording_services.h"
#include "tests/document/scripted_line_measurer.h"
#include "textlib/settings_records.h"
#include "views/main_view.h"
#include "views/main_view_frame.h"
#include "views/ruler_bar.h"
#include "views/zolt_view.h"

namespace {

// A frame of 600 x 400 pixels; the divider is 6 pixels, the fake scroll bars 16.
class ChildFrameTest : public ::testing::Test {
protected:
    ChildFrameTest() {
        SetCurrentEventLoop(&m_loop);
        CChildFrame::PageAlone() = 0;
        for (int i = 0; i < 40; ++i) {
            m_doc.AppendLine("\x0Aline " + std::to_string(i));
        }
    }
    // The frame goes first, while the event loop is still current and the document it refers to is
    // alive. Left to the member destructors, it would be destroyed after
    // SetCurrentEventLoop(nullptr).
    ~ChildFrameTest() override {
        m_frame.reset();
        CChildFrame::PageAlone() = 0;
        SetCurrentEventLoop(nullptr);
    }
    // May be called again within a test. The new frame is constructed before the assignment
    // destroys the old one, and Create runs when only the new one is left. A reference from an
    // earlier call dangles from then on.
    CChildFrame& Open() {
        m_frame = std::make_unique<CChildFrame>(m_doc);
        EXPECT_TRUE(m_frame->Create(nullptr, {0, 0, 600, 400}, 0));
        return *m_frame;
    }

    // Members are destroyed in reverse order, so the metrics, loop, factory and document declared
    // here outlast the frame declared last.
    FixedSystemMetrics m_metrics;
    ManualEventLoop m_loop;
    FakeWindowFactory m_factory;
    CZOLTDoc m_doc;
    std::unique_ptr<CChildFrame> m_frame;
};

// An ideal of -1 or 0 means that the first pane is hidden, kIdealWhole that it fills the client,
// and another size that both panes show. The same number gives opposite kinds in the two layouts,
// because the first pane is the page in rows and the text in columns.
TEST_F(ChildFrameTest, TheKindIsReadFromTheFirstPanesIdealSize) {
    CChildFrame& f = Open();
    struct Case {
        StaticLayout layout;
        int ideal;
        int kind;
    };
    const Case cases[] = {
        {StaticLayout::kRows, -1, WINKIND_TEXT},
        {StaticLayout::kRows, 0, WINKIND_TEXT},
        {StaticLayout::kRows, kIdealWhole, WINKIND_PAGE},
        {StaticLayout::kRows, 150, WINKIND_COMBINED},
        {StaticLayout::kColumns, -1, WINKIND_PAGE},
        {StaticLayout::kColumns, 0, WINKIND_PAGE},
        {StaticLayout::kColumns, kIdealWhole, WINKIND_TEXT},
        {StaticLayout::kColumns, 1, WINKIND_COMBINED},
    };
    for (const Case& c : cases) {
        // The layout is set directly on the splitter, past the frame's commands, so the kind has
        // to be derived from the splitter's state and not from a value the frame remembers.
        f.StaticSplitter().SetLayout(c.layout, {SplitPaneInfo{c.ideal, -1}, SplitPaneInfo{}});
        EXPECT_EQ(f.GetWindowKind(), c.kind) << static_cast<int>(c.layout) << " " << c.ideal;
    }
}

// The limit is tested from both sides: at 39 the first pane goes and at 40 it stays; at size - 39
// the second pane goes and at size - 40 it stays. When the text pane goes, PageAlone becomes 1 and
// the page view active.
TEST_F(ChildFrameTest, ADragEndHidesThePaneWithinFortyPixelsOfAnEdge) {
    struct Case {
        StaticLayout layout;
        int position;  // -1: size - 40, -2: size - 39
        int kind;
        int pageAlone;
        bool textActive;
    };
    const Case cases[] = {
        {StaticLayout::kRows, 39, WINKIND_TEXT, 0, true},
        {StaticLayout::kRows, 40, WINKIND_COMBINED, 0, true},
        {StaticLayout::kRows, -1, WINKIND_COMBINED, 0, true},
        {StaticLayout::kRows, -2, WINKIND_PAGE, 1, false},
        {StaticLayout::kColumns, 39, WINKIND_PAGE, 1, false},
        {StaticLayout::kColumns, 40, WINKIND_COMBINED, 0, true},
        {StaticLayout::kColumns, -1, WINKIND_COMBINED, 0, true},
        {StaticLayout::kColumns, -2, WINKIND_TEXT, 0, true},
    };
    for (const Case& c : cases) {
        // A case that ended with the page alone leaves the flag at 1, and the next frame would
        // open in that kind. The swap command would then only return to the combined kind without
        // changing the layout, and the check of the layout would fail.
        CChildFrame::PageAlone() = 0;
        CChildFrame& f = Open();
        if (c.layout == StaticLayout::kColumns) {
            f.OnCommand(ID_SWAP_ARRANGEMENT);
        }
        ASSERT_EQ(f.StaticSplitter().Layout(), c.layout);
        const int size = f.StaticSplitter().SplitSize();
        const int position = c.position == -1 ? size - 40 : c.position == -2 ? size - 39 : c.position;
        // 7 is neither of the expected values, so the check after the drag proves that OnTrack
        // wrote the flag, also where the result is 0.
        CChildFrame::PageAlone() = 7;
        f.OnTrack(position);
        const std::string what =
            std::to_string(static_cast<int>(c.layout)) + " at " + std::to_string(position);
        EXPECT_EQ(f.GetWindowKind(), c.kind) << what;
        EXPECT_EQ(CChildFrame::PageAlone(), c.pageAlone) << what;
        // With both panes showing, the active view is not compared, so textActive has no effect in
        // the combined rows of the table.
        if (c.kind != WINKIND_COMBINED) {
            EXPECT_EQ(f.GetActiveView() == f.TextSplitter()->GetPane(0, 0), c.textActive) << what;
        }
    }
}

TEST_F(ChildFrameTest, CommandsMoveBetweenTheKinds) {
    CChildFrame& f = Open();
    ASSERT_EQ(f.GetWindowKind(), WINKIND_COMBINED);
    struct Step {
        int command;
        int kind;
        StaticLayout layout;
    };
    // The steps form a chain: each starts from the kind and layout the one before it left, so a
    // row can't be moved or removed without reworking those after it.
    const Step steps[] = {
        {ID_SWITCH_WINDOW, WINKIND_TEXT, StaticLayout::kRows},         // from kind 1: text alone
        {ID_SWITCH_WINDOW, WINKIND_PAGE, StaticLayout::kRows},         // from kind 3: page alone
        {ID_SWITCH_WINDOW, WINKIND_TEXT, StaticLayout::kRows},         // from kind 2: text alone
        {ID_SWAP_ARRANGEMENT, WINKIND_COMBINED, StaticLayout::kRows},  // not combined: back to kind 1
        {ID_SWAP_ARRANGEMENT, WINKIND_COMBINED, StaticLayout::kColumns},
        {ID_PAGE_WINDOW, WINKIND_PAGE, StaticLayout::kColumns},
        {ID_SWAP_ARRANGEMENT, WINKIND_COMBINED, StaticLayout::kColumns},
        {ID_TEXT_WINDOW, WINKIND_TEXT, StaticLayout::kColumns},
        {ID_COMBINED_WINDOW, WINKIND_COMBINED, StaticLayout::kColumns},
        {ID_SWAP_ARRANGEMENT, WINKIND_COMBINED, StaticLayout::kRows},
    };
    for (const Step& s : steps) {
        EXPECT_TRUE(f.OnCommand(s.command));
        EXPECT_EQ(f.GetWindowKind(), s.kind) << s.command;
        EXPECT_EQ(f.StaticSplitter().Layout(), s.layout) << s.command;
        for (int id : {ID_PAGE_WINDOW, ID_COMBINED_WINDOW, ID_TEXT_WINDOW}) {
            CommandUpdate u;
            ASSERT_TRUE(f.OnUpdateCommand(id, u));
            // The three ids follow one another, so their distance from ID_PAGE_WINDOW is 0 for
            // page, 1 for combined and 2 for text. In the combined kind ID_COMBINED_WINDOW gives 1
            // == 1 and is checked, while the other two give false.
            EXPECT_EQ(u.checked, id - ID_PAGE_WINDOW == (s.kind == WINKIND_PAGE       ? 0
                                                         : s.kind == WINKIND_COMBINED ? 1
                                                                                      : 2));
        }
    }
    // The swap in kind 1 gives both panes half the client and swaps the pane ids.
    f.OnCommand(ID_SWAP_ARRANGEMENT);
    // The steps ended in rows, so this swap leads to columns, where the split runs along the
    // width: 600 / 2 = 300.
    EXPECT_EQ(f.StaticSplitter().Info()[0].ideal, 300);
    EXPECT_EQ(f.StaticSplitter().Pane(0), f.TextSplitter());
    // The pane id belongs to the position and not to the window: the text splitter takes the first
    // id when it becomes the first pane.
    EXPECT_EQ(f.TextSplitter()->GetDlgCtrlID(), kFirstPaneId);
    // A double click on the divider toggles kinds 1 and 3.
    f.OnDividerDoubleClick();
    EXPECT_EQ(f.GetWindowKind(), WINKIND_TEXT);
    f.OnDividerDoubleClick();
    EXPECT_EQ(f.GetWindowKind(), WINKIND_COMBINED);
}

// Checks the geometry behind each kind in the row layout. The hidden pane gets an empty rectangle,
// and with a single pane left the divider takes no room.
TEST_F(ChildFrameTest, SetWindowKindTracksTheDividerToItsTarget) {
    CChildFrame& f = Open();
    f.SetWindowKind(WINKIND_PAGE);
    EXPECT_EQ(f.StaticSplitter().Info()[0].ideal, kIdealWhole);
    EXPECT_TRUE(f.StaticSplitter().PaneRect(1).IsEmpty());
    EXPECT_FALSE(f.TextSplitter()->IsWindowVisible());
    f.SetWindowKind(WINKIND_COMBINED);
    // Half of the 400 pixels of height is 200; the divider takes the next 6, so the second pane
    // begins at 206.
    EXPECT_EQ(f.StaticSplitter().Info()[0].ideal, 200);
    EXPECT_EQ(f.StaticSplitter().PaneRect(1), (Rect{0, 206, 600, 400}));
    f.SetWindowKind(WINKIND_TEXT);
    EXPECT_EQ(f.StaticSplitter().Info()[0].ideal, -1);
    EXPECT_TRUE(f.StaticSplitter().DividerRect().IsEmpty());
    EXPECT_EQ(f.TextSplitter()->GetWindowRect(), (Rect{0, 0, 600, 400}));
}

TEST_F(ChildFrameTest, PageAloneCarriesToANewFrame) {
    {
        CChildFrame& f = Open();
        // 10 pixels are left for the text pane, below the limit of 40, so it is hidden and the
        // flag is set. The block keeps the reference from being used after the next Open() has
        // destroyed this frame.
        f.OnTrack(f.StaticSplitter().SplitSize() - 10);
        EXPECT_EQ(CChildFrame::PageAlone(), 1);
    }
    CChildFrame& second = Open();
    EXPECT_EQ(second.GetWindowKind(), WINKIND_PAGE);
    EXPECT_EQ(second.GetActiveView(), &second.PageFrame()->View());
}

// For the typeset value 3 the pane reports no text but is still checked, so a null text in the
// table means that the optional must be empty, not that it holds an empty string.
TEST_F(ChildFrameTest, StatusPanesFollowTheDocumentsModes) {
    CChildFrame& f = Open();
    struct Case {
        int id;
        int value;
        const char* text;  // UTF-8; null: the pane keeps its text
        bool checked;
    };
    const Case cases[] = {
        {ID_STATUS_TYPESET, 0, "不排", false},       {ID_STATUS_TYPESET, 1, "排软", true},
        {ID_STATUS_TYPESET, 2, "排硬", true},        {ID_STATUS_TYPESET, 3, nullptr, true},
        {ID_STATUS_INSERT, 1, "插入", true},         {ID_STATUS_INSERT, 0, "改写", false},
        {ID_STATUS_RULE_PROTECT, 1, "线保护", true}, {ID_STATUS_RULE_PROTECT, 0, "不锁线", false},
    };
    for (const Case& c : cases) {
        // All three modes are set in every round, those not under test to fixed values, so no case
        // inherits a mode from the one before.
        m_doc.SetTypesetMode(static_cast<std::uint8_t>(c.id == ID_STATUS_TYPESET ? c.value : 0));
        m_doc.SetInsertMode(c.id == ID_STATUS_INSERT ? c.value : 1);
        m_doc.SetRuleProtect(c.id == ID_STATUS_RULE_PROTECT ? c.value : 1);
        // The first place on the route is empty, so the answer has to come from the frame behind
        // it.
        CommandTarget* route[] = {nullptr, &f};
        const std::optional<CommandUpdate> u = RouteUpdateCommand(route, c.id);
        ASSERT_TRUE(u.has_value());
        EXPECT_EQ(u->text.has_value(), c.text != nullptr) << c.id << " " << c.value;
        if (c.text) {
            EXPECT_EQ(*u->text, Utf8ToGbk(c.text)) << c.id << " " << c.value;
        }
        EXPECT_EQ(u->checked, c.checked) << c.id << " " << c.value;
    }
    // Typeset mode 1 was checked in the loop above; with the automatic reform mode at 0 the same
    // mode is unchecked.
    m_doc.SetAutoReformMode(0);
    m_doc.SetTypesetMode(1);
    CommandUpdate u;
    f.OnUpdateCommand(ID_STATUS_TYPESET, u);
    EXPECT_FALSE(u.checked);
    EXPECT_EQ(FrameCommandText(ID_SWAP_ARRANGEMENT), Utf8ToGbk("改变组合编辑窗口排列方式"));
    EXPECT_EQ(FrameCommandText(ID_PAGE_WINDOW), Utf8ToGbk("页面编辑窗口"));
    // Moving and inflating by 0 change nothing, so the condition just asks whether there is a
    // divider. If there is, the point lies 2 pixels below its top, within its 6 pixels.
    EXPECT_EQ(
        f.StaticSplitter().TipText(f.StaticSplitter().DividerRect().Offset(0, 0).Inflated(0, 0).IsEmpty()
                                       ? Point{}
                                       : Point{10, f.StaticSplitter().DividerRect().top + 2}),
        Utf8ToGbk("视图分隔条(可双击或拖动)"));
    EXPECT_EQ(f.StaticSplitter().TipText({10, 10}), "");
}

TEST_F(ChildFrameTest, CodesGoToTheActiveView) {
    std::vector<CommandCode> codes;
    // The hook refers to a local vector, so it has to be taken away before the test returns.
    SetFrameCodeHook([&codes](CommandCode code) { codes.push_back(code); });
    CChildFrame& f = Open();
    // The text window runs Ins-tog itself; the page window runs its own codes and hands the others on.
    const int insertMode = m_doc.InsertMode();
    f.OnCommand(ID_STATUS_INSERT);
    EXPECT_NE(m_doc.InsertMode(), insertMode);
    f.SetWindowKind(WINKIND_PAGE);
    f.OnCommand(ID_AUTO_CALCULATE);
    // A command code holds its first character in the low byte and its second in the high byte.
    // The shift binds before the or, so '6' and 'A' give 0x4136.
    EXPECT_EQ(f.PageFrame()->View().m_nLastCode, '6' | 'A' << 8);
    f.PageFrame()->OnMessage(Message{kMsgCommand, kLastEditButtonId, 0});
    EXPECT_EQ(f.PageFrame()->View().m_nLastCode, '1' | 'A' << 8);
    f.PageFrame()->View().ExecuteCommandCode('D' | 'D' << 8);
    // The hook saw this one code: neither the insert toggle nor the two codes the page view ran
    // itself were handed on to it.
    EXPECT_EQ(codes, (std::vector<CommandCode>{'D' | 'D' << 8}));
    SetFrameCodeHook(nullptr);
}

// Follows the focus from the text view to the page view and back. Each change has to clean up the
// state of the side that is left and any half-finished input in the page view.
TEST_F(ChildFrameTest, TheViewGainingTheFocusBecomesActiveAndThePageWindowHearsOfIt) {
    CChildFrame& f = Open();
    CMainView& page = f.PageFrame()->View();
    auto* text = dynamic_cast<CZOLTView*>(f.TextSplitter()->GetPane(0, 0));
    ASSERT_EQ(f.GetActiveView(), text);
    // A line block of the text window, the rule-drawing mode on and a half-typed character in the page window.
    m_doc.TakeBlockOwnership();
    m_doc.SetBlock(BlockState{BLOCK_LINE, 0, 2, 3, 0});
    m_doc.SetRuleStyle(1);
    page.m_nLastCode = '1' | '0' << 8;
    page.m_chLeadByte = 0xB0;
    page.SetFocus();
    EXPECT_EQ(f.GetActiveView(), &page);
    EXPECT_EQ(m_doc.Block().type, BLOCK_NONE);
    EXPECT_EQ(m_doc.RuleStyle(), 0);
    // 0xFFFF stands for no last code and 0 for no pending lead byte, so the next character typed
    // is not joined to the old 0xB0.
    EXPECT_EQ(page.m_nLastCode, 0xFFFF);
    EXPECT_EQ(page.m_chLeadByte, 0);

    // The frame's own activation names the view twice: nothing changes.
    page.m_nLastCode = '1' | '0' << 8;
    m_doc.SetBlock(BlockState{BLOCK_TEMP, 3, 1, 4, 0});
    page.OnActivateView(true, &page, &page);
    page.OnActivateView(false, &page, &page);
    EXPECT_EQ(page.m_nLastCode, '1' | '0' << 8);
    EXPECT_EQ(m_doc.Block().type, BLOCK_TEMP);

    // Leaving the page window drops its temporary block and takes the text window's caret to its caret.
    page.m_nCaretLine = 6;
    // The page view's column counts bytes, so it is compared with the text view's byte column.
    page.m_nCaretColumn = 2;
    text->SetFocus();
    EXPECT_EQ(f.GetActiveView(), text);
    EXPECT_FALSE(m_doc.Block().HasBlock());
    EXPECT_EQ(text->CaretLine(), 6);
    EXPECT_EQ(text->GetCaretByteColumn(), 2);
}

// The frame must not keep a pointer to the removed pane. No other view is chosen in its place: the
// active view stays null until a window gains the focus.
TEST_F(ChildFrameTest, APaneTheSplitterRemovedIsNoLongerTheActiveView) {
    CChildFrame& f = Open();
    CMySplitterWnd& splitter = *f.TextSplitter();
    ASSERT_TRUE(splitter.SplitRow(60));
    Window* second = splitter.GetPane(1, 0);
    ASSERT_NE(second, nullptr);
    second->SetFocus();
    EXPECT_EQ(f.GetActiveView(), second);
    splitter.DeleteRow();
    EXPECT_EQ(f.GetActiveView(), nullptr);
    f.PageFrame()->View().SetFocus();
    EXPECT_EQ(f.GetActiveView(), &f.PageFrame()->View());
}

TEST_F(ChildFrameTest, TheTextWindowCommandSetsTheSharedCaretFlagOnlyWhenTheKindChanges) {
    CChildFrame& f = Open();
    // This is the position the text view is to take over. The command enlarges the text pane from
    // its combined size, and that size change is what makes the view fetch it.
    m_doc.SetSharedCaretLine(7);
    m_doc.SetSharedCaretColumn(2);
    f.OnCommand(ID_TEXT_WINDOW);
    // The text pane's new size took the flag and the page window's caret position.
    auto* text = dynamic_cast<CZOLTView*>(f.TextSplitter()->GetPane(0, 0));
    EXPECT_EQ(m_doc.TakeSharedCaret(), 0);
    EXPECT_EQ(text->CaretLine(), 7);
    EXPECT_EQ(text->CaretColumn(), 2);
    // Already text alone: no size change follows, so the flag is not set to wait for a later one.
    f.OnCommand(ID_TEXT_WINDOW);
    EXPECT_EQ(m_doc.TakeSharedCaret(), 0);
}

// In the combined kind the page window lays out what the text window changed and follows its caret; the
// text window's caret does not move back.
TEST_F(ChildFrameTest, ThePageWindowFollowsTheTextWindowsEditsAndCaret) {
    CChildFrame& f = Open();
    ASSERT_EQ(f.GetWindowKind(), WINKIND_COMBINED);
    auto* text = dynamic_cast<CZOLTView*>(f.TextSplitter()->GetPane(0, 0));
    ASSERT_NE(text, nullptr);
    CMainView& page = f.PageFrame()->View();
    m_doc.SetLineMeasurerFactory([] { return std::make_unique<ScriptedLineMeasurer>(); });
    // Clears the change range before the typing, so that the flags checked below tell about the
    // typed character and not about how the document was built.
    m_doc.ResetChangeRange();
    m_doc.SetLoading(0);
    m_doc.Paginate(INT_MAX);
    text->SetFocus();
    for (int i = 0; i < 3; ++i) {
        text->ExecuteCommandCode('1' | '0' << 8);
    }
    ASSERT_EQ(text->CaretLine(), 3);
    EXPECT_EQ(page.m_nCaretLine, 3);
    text->OnChar('x');
    EXPECT_EQ(m_doc.Lines().GetChangeFlags(), 0u) << "the page window took the changed line";
    // The idle work is done in the loop's condition, so the body is empty. The limit of 10 rounds
    // turns a page view that never settles into a failed check instead of a hang.
    for (int i = 0; i < 10 && page.OnIdleUpdate(); ++i) {
    }
    EXPECT_EQ(page.m_nRefreshFlags, 0);
    EXPECT_EQ(page.m_nCaretLine, 3);
    EXPECT_EQ(page.m_nCaretColumn, text->GetCaretByteColumn());
    EXPECT_EQ(text->CaretLine(), 3);
}

// 12 lies between the accepted 9 and 15 and still becomes 7, so a plain range check would not be
// enough. The settings are shared by the whole process, which is why the old value is put back at
// the end.
TEST_F(ChildFrameTest, ASavedSchemeOutsideTheTableOpensAsSeven) {
    const std::uint8_t saved = theViewSettings().m_nColorScheme;
    for (const auto& [stored, used] :
         std::vector<std::pair<int, int>>{{12, 7}, {0, 7}, {9, 9}, {15, 15}, {1, 1}}) {
        // The scheme has to be stored before Open(), as the new frame takes it over from the
        // settings.
        theViewSettings().m_nColorScheme = static_cast<std::uint8_t>(stored);
        CChildFrame& f = Open();
        EXPECT_EQ(f.TextSettings().colorScheme, used) << stored;
    }
    theViewSettings().m_nColorScheme = saved;
}

// The fake bars take 16 pixels each, so with bars the view ends at 600 - 16 = 584 and 400 - 16 =
// 384. Rulers and margin move only its left and top edges.
TEST_F(ChildFrameTest, ThePageFrameLaysOutRulersBarsAndView) {
    CChildFrame& f = Open();
    f.SetWindowKind(WINKIND_PAGE);
    CMainViewFrame& p = *f.PageFrame();
    const int r = theSystemSettings().m_nRulerSize;
    const int margin = theSystemSettings().m_nPageMargin;
    struct Case {
        int rulers;
        int bars;
        Rect view;
    };
    const Case cases[] = {
        {1, 1, {r + margin, r + margin, 584, 384}},
        {0, 1, {margin, margin, 584, 384}},
        {1, 0, {r + margin, r + margin, 600, 400}},
        {0, 0, {margin, margin, 600, 400}},
    };
    for (const Case& c : cases) {
        // The two flags live in the view; the frame's Show methods read them and then place the
        // windows, so the flags must be set first.
        p.View().m_bShowRulers = c.rulers;
        p.View().m_bShowScrollBars = c.bars;
        p.ShowRulers();
        p.ShowScrollBars();
        EXPECT_EQ(p.View().GetWindowRect(), c.view) << c.rulers << c.bars;
        EXPECT_EQ(p.Ruler(false).IsWindowVisible(), c.rulers != 0);
        EXPECT_EQ(p.HScroll().IsWindowVisible(), c.bars != 0);
        EXPECT_EQ(p.Button().IsWindowVisible(), c.bars != 0);
    }
    p.View().m_bShowRulers = 1;
    p.View().m_bShowScrollBars = 1;
    p.ShowRulers();
    p.ShowScrollBars();
    EXPECT_EQ(p.Ruler(false).GetWindowRect(), (Rect{r, 0, 584, r}));
    EXPECT_EQ(p.Ruler(true).GetWindowRect(), (Rect{0, r, r, 384}));
    EXPECT_EQ(p.Corner().GetWindowRect(), (Rect{0, 0, r, r}));
    EXPECT_EQ(p.HScroll().GetWindowRect(), (Rect{0, 384, 584, 400}));
    EXPECT_EQ(p.VScroll().GetWindowRect(), (Rect{584, 0, 600, 384}));
    // The button fills the square of 16 pixels where the two scroll bars would meet.
    EXPECT_EQ(p.Button().GetWindowRect(), (Rect{584, 384, 600, 400}));
    // Scrolled away from 0 the margin shift goes; in the body-only mode there is none.
    p.UpdateScrollRanges(false);
    // The vertical position moves from 0, so the top edge loses the margin and falls from r +
    // margin to r.
    p.VScroll().SetScrollPos(3);
    p.PlaceView(false);
    EXPECT_EQ(p.View().GetWindowRect().top, r);
    m_doc.SetViewMode(1);
    p.PlaceView(false);
    // The horizontal bar was never scrolled, so the left edge can have lost its margin only
    // through the view mode.
    EXPECT_EQ(p.View().GetWindowRect().left, r);
}

// The first number is (extent - client) / step + client / step, the second client / step, each
// division rounding towards zero. 1010 and 400 in steps of 20 give 610 / 20 = 30, plus 20, so 50.
// An extent of 300 gives -5 + 20 = 15, less than the client's own 20 steps. A step of 0 gives
// zeros instead of a division by zero.
TEST(PageScrollRange, ExtentAndClientInSteps) {
    struct Case {
        int extent, client, step;
        ScrollRange expected;
    };
    const Case cases[] = {
        {1000, 400, 20, {30 + 20, 20}}, {1010, 400, 20, {30 + 20, 20}},
        {300, 400, 20, {20 - 5, 20}},   {0, 0, 20, {0, 0}},
        {1000, 400, 0, {0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PageScrollRange(c.extent, c.client, c.step), c.expected) << c.extent << " " << c.client;
    }
}

}  // namespace

namespace {

// Builds a key number from a Windows virtual key code; of the modifiers only Ctrl can be set.
KeyNumber Key(std::uint8_t virtualKey, bool ctrl = false) {
    return MakeKeyNumber({virtualKey, 0, false}, {ctrl, false, false, false});
}

}  // namespace

TEST_F(ChildFrameTest, TheKeyboardSplitMovesLinesWithArrowsAndKeepsThemWithEnter) {
    CChildFrame& f = Open();
    f.SetWindowKind(WINKIND_TEXT);
    CMySplitterWnd& t = *f.TextSplitter();
    t.SetRowMinimum(0, 10);
    t.SetRowMinimum(1, 10);
    CommandUpdate update;
    ASSERT_TRUE(f.OnUpdateCommand(ID_WINDOW_SPLIT, update));
    EXPECT_TRUE(update.enabled);
    ASSERT_TRUE(f.OnCommand(ID_WINDOW_SPLIT));
    ASSERT_TRUE(t.IsTracking());
    // Tracking starts in the middle of the 600 x 400 client when there is no split yet.
    EXPECT_EQ(t.TrackPosition(), (Point{300, 200}));
    // The splitter holds both capture and focus while it tracks, so mouse and keys reach it and
    // not the panes; the end of tracking gives the capture back.
    EXPECT_EQ(m_factory.Capture(), &t);
    EXPECT_EQ(m_factory.Focus(), &t);
    for (const KeyNumber k : {Key(0x27), Key(0x27), Key(0x28), Key(0x26, true), Key('A')}) {
        EXPECT_TRUE(t.OnKeyDown(k));
    }
    // An arrow moves a line by 8 pixels and Ctrl with an arrow by 1: 300 + 8 + 8 = 316 and 200 + 8
    // - 1 = 207. The letter A is swallowed without an effect, and until Enter no pane is created.
    EXPECT_EQ(t.TrackPosition(), (Point{316, 207}));
    EXPECT_EQ(t.GetRowCount(), 1);
    EXPECT_TRUE(t.OnKeyDown(Key(0x0D)));
    EXPECT_FALSE(t.IsTracking());
    EXPECT_EQ(m_factory.Capture(), nullptr);
    ASSERT_EQ(t.GetRowCount(), 2);
    ASSERT_EQ(t.GetColumnCount(), 2);
    EXPECT_EQ(t.PaneRect(0, 0), (Rect{0, 0, 316, 207}));
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 2; ++c) {
            ASSERT_NE(t.GetPane(r, c), nullptr);
            // An id leaves room for 16 columns a row: the pane at row 1, column 1 has kFirstPaneId
            // + 17.
            EXPECT_EQ(t.GetPane(r, c)->GetDlgCtrlID(), kFirstPaneId + r * 16 + c);
        }
    }
    // Esc takes the moved lines back: the panes stay as they were.
    ASSERT_TRUE(t.DoKeyboardSplit());
    // With a split in place, tracking starts from the present lines and not from the middle.
    EXPECT_EQ(t.TrackPosition(), (Point{316, 207}));
    t.OnKeyDown(Key(0x25));
    t.OnKeyDown(Key(0x1B));
    EXPECT_FALSE(t.IsTracking());
    EXPECT_EQ(t.PaneRect(0, 0), (Rect{0, 0, 316, 207}));
    // In the page window alone there is no text pane to split.
    f.SetWindowKind(WINKIND_PAGE);
    ASSERT_TRUE(f.OnUpdateCommand(ID_WINDOW_SPLIT, update));
    // The structure still holds true from the first query, so the frame has to write false here;
    // leaving it alone would not do.
    EXPECT_FALSE(update.enabled);
}

TEST_F(ChildFrameTest, SplitBoxesAndBarsDraggedWithTheMouse) {
    CChildFrame& f = Open();
    f.SetWindowKind(WINKIND_TEXT);
    CMySplitterWnd& t = *f.TextSplitter();
    // These minimums decide the drags below: a row under 30 pixels or a column under 40 is not
    // kept.
    for (int i = 0; i < 2; ++i) {
        t.SetRowMinimum(i, 30);
        t.SetColumnMinimum(i, 40);
    }
    // The boxes stand at the start of each scroll bar; the bars begin after them.
    EXPECT_EQ(t.RowBoxRect(), (Rect{584, 0, 600, kSplitBoxSize}));
    EXPECT_EQ(t.ColumnBoxRect(), (Rect{0, 384, kSplitBoxSize, 400}));
    EXPECT_EQ(t.GetScrollBar(ScrollBarOrientation::kVertical, 0)->GetWindowRect().top, kSplitBoxSize);
    EXPECT_EQ(t.HitTest({590, 3}), SplitHit::kRowBox);
    EXPECT_EQ(t.HitTest({3, 390}), SplitHit::kColumnBox);
    EXPECT_EQ(t.HitTest({300, 200}), SplitHit::kNone);

    struct Drag {
        Point from;
        Point to;
        int rows;
        int columns;
        int firstHeight;  // of pane (0, 0)
        int firstWidth;
    };
    // Each drag works on the panes the one before it left. A line keeps its distance from the
    // pointer: a box taken at 3 and let go at 150 puts the line at 147, and a bar at 147 taken at
    // 150 and dragged to 100 lands at 97.
    const Drag drags[] = {
        // A box let go within the first pane's minimum makes no split.
        {{590, 3}, {590, 20}, 1, 1, 384, 584},
        {{590, 3}, {590, 150}, 2, 1, 147, 584},
        {{3, 390}, {203, 390}, 2, 2, 147, 200},
        // A bar moved, then dragged beyond the second pane's minimum: that row goes.
        {{300, 150}, {300, 100}, 2, 2, 97, 200},
        {{300, 100}, {300, 370}, 1, 2, 384, 200},
        // The column bar dragged to the left edge: the first column goes, the second takes its place.
        {{202, 50}, {10, 50}, 1, 1, 384, 584},
    };
    for (const Drag& d : drags) {
        t.OnLButtonDown(MK_LBUTTON, d.from);
        ASSERT_TRUE(t.IsTracking()) << d.from.x << "," << d.from.y;
        t.OnMouseMove(MK_LBUTTON, d.to);
        t.OnLButtonUp(0, d.to);
        EXPECT_FALSE(t.IsTracking());
        EXPECT_EQ(t.GetRowCount(), d.rows) << d.to.x << "," << d.to.y;
        EXPECT_EQ(t.GetColumnCount(), d.columns) << d.to.x << "," << d.to.y;
        EXPECT_EQ(t.PaneRect(0, 0).Height(), d.firstHeight) << d.to.x << "," << d.to.y;
        EXPECT_EQ(t.PaneRect(0, 0).Width(), d.firstWidth) << d.to.x << "," << d.to.y;
        // After the first column has gone, the pane that moved into its place must have taken over
        // the first id as well.
        EXPECT_EQ(t.GetPane(0, 0)->GetDlgCtrlID(), kFirstPaneId);
    }
}

TEST_F(ChildFrameTest, TheFrameShowsTheTitleMaximisedAndItsWindowsAnswerTheTooltip) {
    m_doc.SetTitle("sample.zlt");
    CChildFrame& f = Open();
    EXPECT_EQ(f.GetWindowText(), "sample.zlt");
    EXPECT_EQ(FakeWindowFactory::HostOf(f)->Text(), "sample.zlt");
    // The frame comes up maximised although Create was given a rectangle of 600 x 400.
    EXPECT_TRUE(FakeWindowFactory::HostOf(f)->IsMaximized());
    m_doc.SetTitle("other.zlt");
    f.OnUpdateFrameTitle();
    EXPECT_EQ(FakeWindowFactory::HostOf(f)->Text(), "other.zlt");

    const Rect d = f.StaticSplitter().DividerRect();
    EXPECT_EQ(f.StaticSplitter().GetTipText({d.left + 5, d.top + 2}),
              "\xCA\xD3\xCD\xBC\xB7\xD6\xB8\xF4\xCC\xF5(\xBF\xC9\xCB\xAB\xBB\xF7\xBB\xF2\xCD\xCF\xB6\xAF)");
    EXPECT_EQ(f.StaticSplitter().GetTipText({5, 5}), "");
    BmpButtonWindow& button = f.PageFrame()->Button();
    EXPECT_EQ(button.GetTipText({1, 1}), "\xB5\xBD\xC9\xCF\xB4\xCE\xD0\xDE\xB8\xC4\xBA\xF3\xCE\xBB\xD6\xC3");
    Bitmap picture;
    ASSERT_TRUE(LoadBitmapResource(IDB_GOTO_LAST_EDIT, picture));
    EXPECT_EQ(button.Face().m_bitmap, picture);
    // A click runs "1A" in the page view.
    f.SetWindowKind(WINKIND_PAGE);
    // The button shows only together with the scroll bars, so they are switched on before the
    // click.
    f.PageFrame()->View().m_bShowScrollBars = 1;
    f.PageFrame()->ShowScrollBars();
    button.OnLButtonDown(MK_LBUTTON, {2, 2});
    EXPECT_TRUE(button.IsPressed());
    // The press alone only marks the button; the code runs when the mouse is let go inside it.
    button.OnLButtonUp(0, {2, 2});
    EXPECT_EQ(f.PageFrame()->View().m_nLastCode, MakeCommandCode('1', 'A'));
}

// Reads the fake host's drawing log line by line, keeps track of the clip in force and checks each
// fill against the invalid strip.
TEST_F(ChildFrameTest, ARulerPaintsOnlyWhatWasInvalid) {
    CChildFrame& f = Open();
    f.SetWindowKind(WINKIND_PAGE);
    CMainViewFrame& p = *f.PageFrame();
    p.View().m_bShowRulers = 1;
    p.ShowRulers();
    CRulerBar& ruler = p.Ruler(true);
    FakeWindowHost* host = FakeWindowFactory::HostOf(ruler);
    // A first full paint uses up what creation and layout left invalid, and clearing the log
    // removes its fills. What the second paint records then comes from the strip alone.
    ruler.Invalidate(true);
    ruler.OnPaint();
    host->ClearDrawing();
    const Rect client = ruler.GetClientRect();
    const Rect strip{0, client.bottom - 20, client.right, client.bottom};
    ruler.InvalidateRect(strip);
    ruler.OnPaint();
    // Every fill, cut by the clip in force, stays inside the strip: the rest of the ruler keeps its pixels
    // (a scroll moved them there and left only the strip to paint).
    const std::string dump = host->DumpDrawing();
    std::optional<Rect> clip;
    int fills = 0;
    std::size_t at = 0;
    while (at < dump.size()) {
        // If the last line has no line break, find returns npos and min cuts it to the length; at
        // then passes the end and the loop stops.
        const std::size_t end = std::min(dump.find('\n', at), dump.size());
        const std::string line = dump.substr(at, end - at);
        at = end + 1;
        Rect r;
        if (line.rfind("clip none", 0) == 0) {
            clip.reset();
        } else if (std::sscanf(line.c_str(), "clip (%d,%d)-(%d,%d)", &r.left, &r.top, &r.right, &r.bottom) == 4) {
            clip = r;
        } else if (std::sscanf(line.c_str(), "patblt (%d,%d)-(%d,%d)", &r.left, &r.top, &r.right, &r.bottom) ==
                   4) {
            ++fills;
            // A fill larger than the strip is fine as long as the clip cuts it down; without a
            // clip it counts in full.
            const Rect drawn = clip ? Intersect(r, *clip) : r;
            // A rectangle lies inside the strip exactly when intersecting the two leaves it
            // unchanged. A fill clipped away completely touches no pixel and passes.
            EXPECT_TRUE(drawn.IsEmpty() || Intersect(drawn, strip) == drawn) << line << "\n" << dump;
        }
    }
    // Without this check a ruler that painted nothing at all would pass, as the loop would have
    // had no fill to compare.
    EXPECT_GT(fills, 0) << dump;
}
