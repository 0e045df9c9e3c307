#include "views/zolt_view.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "document/zolt_doc.h"
#include "platform/api/caret.h"
#include "platform/api/gbk_codec.h"
#include "platform/testing/fake_windows.h"
#include "platform/testing/manual_event_loop.h"
#include "platform/testing/recording_device.h"
#include "platform/testing/recording_services.h"
#include "textlib/code_catalogue.h"
#include "views/text_splitter.h"

namespace {

// A page window stand-in that records where the text caret went.
class FollowingView : public CDocumentView, public TextCaretFollower {
public:
    void FollowTextCaret(int line, int byteColumn) override {
        lastLine = line;
        lastColumn = byteColumn;
    }
    int lastLine = -1;
    int lastColumn = -1;
};

// A text splitter of 440 x 260 pixels on a document of numbered lines; fake fonts give cells of 8 x 20, the
// scroll bars are 16 pixels thick, so the first pane shows 12 rows of 52 columns under the 12-pixel ruler and
// right of the strip (13 rows without the horizontal bar).
class TextWindowTest : public ::testing::Test {
protected:
    TextWindowTest() : m_caret(m_loop, std::chrono::milliseconds(530)) {
        SetCurrentEventLoop(&m_loop);
        SetCurrentCaret(&m_caret);
    }
    ~TextWindowTest() override {
        m_splitter.reset();
        SetCurrentCaret(nullptr);
        SetCurrentEventLoop(nullptr);
    }

    void SetLines(int count, std::string prefix = "line ") {
        m_doc.RemoveAllLines();
        int longest = 0;
        for (int i = 0; i < count; ++i) {
            std::string text = prefix + std::to_string(i);
            longest = std::max(longest, static_cast<int>(text.size()));
            m_doc.AppendLine(std::string(1, static_cast<char>(i % 2 ? 0x0D : 0x0A)) + text);
        }
        m_doc.SetMaxLineLength(longest);
    }
    void SetLine(int line, std::string_view text) {
        m_doc.SetLine(line, std::string(1, '\x0A') + std::string(text));
    }

    void Open(Size size = {440, 260}) {
        m_splitter = std::make_unique<CMySplitterWnd>(
            m_settings, [this](CMySplitterWnd&, int, int) { return std::make_unique<CZOLTView>(m_doc); });
        ASSERT_TRUE(m_splitter->Create(nullptr, {0, 0, size.cx, size.cy}, 0));
        Pane(0, 0)->OnPaint();
    }
    CZOLTView* Pane(int row, int column) const {
        return dynamic_cast<CZOLTView*>(m_splitter->GetPane(row, column));
    }
    // The text of a pane's screen row (1-based), first `columns` cells.
    static std::string Row(CZOLTView* view, int row, int columns = 8) {
        return view->Screen().DumpRowText(row, columns);
    }

    FixedSystemMetrics m_metrics;
    ManualEventLoop m_loop;
    SystemCaret m_caret;
    FakeWindowFactory m_factory;
    CZOLTDoc m_doc;
    TextWindowSettings m_settings;
    std::unique_ptr<CMySplitterWnd> m_splitter;
};

TEST_F(TextWindowTest, ThePaneShowsTheLinesWithMarksRulersAndTheirMetrics) {
    SetLines(30);
    Open();
    CZOLTView* view = Pane(0, 0);
    const TextScreen& s = view->Screen();
    EXPECT_EQ(s.m_nTopMargin, 12);
    EXPECT_EQ(s.m_nLeftMargin, 14);
    EXPECT_EQ(s.m_nVisibleRows, 13);  // the lines are short: no horizontal bar
    EXPECT_EQ(s.m_nVisibleCols, 52);
    EXPECT_EQ(Row(view, 1), "line 0  ");
    EXPECT_EQ(Row(view, 12), "line 11 ");
    EXPECT_EQ(s.RowMark(0).ch, '!');  // hard return
    EXPECT_EQ(s.RowMark(1).ch, '.');  // soft return
    // The pane minimums follow the cells: ruler + 2 rows, ruler + 8 columns + the inset.
    EXPECT_EQ(m_splitter->GetRowMinimum(1), 12 + 40);
    EXPECT_EQ(m_splitter->GetColumnMinimum(0), 12 + 64 + 2);
    EXPECT_EQ(m_settings.minPaneHeight, 52);

    // Rows past the end are blank with a blank mark; the strip and ruler go with the toggle.
    SetLines(3);
    m_settings.showRulers = 0;
    view->RepaintPanes(kRepaintRebuild);
    EXPECT_EQ(view->Screen().m_nTopMargin, 0);
    EXPECT_EQ(view->Screen().m_nLeftMargin, 2);
    EXPECT_EQ(Row(view, 4), "        ");
    EXPECT_EQ(view->Screen().RowMark(3).ch, ' ');
}

TEST_F(TextWindowTest, ScrollingIsHeldToTheDocumentAndTheColumnLimit) {
    SetLines(100);
    Open();
    CZOLTView* view = Pane(0, 0);
    struct Step {
        int columns;
        int lines;
        int moved;
        int firstColumn;
        int firstLine;
    };
    const Step steps[] = {
        {0, 5, 1, 0, 5},     {0, 200, 1, 0, 89},  // 99 + 3 - 13 rows
        {0, 2, 1, 0, 91},    {0, 5, 0, 0, 91},    // more than 3 never moves the window up
        {0, -1000, 1, 0, 0}, {0, -1, 0, 0, 0},    {5000, 0, 1, 1960, 0},  // 2012 - 52 columns
        {3, 0, 0, 1960, 0},  {-7, 0, 1, 1953, 0}, {-5000, 0, 1, 0, 0},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(view->ScrollBy(s.columns, s.lines), s.moved) << s.columns << "," << s.lines;
        EXPECT_EQ(m_doc.TextFirstColumn()[0], s.firstColumn) << s.columns << "," << s.lines;
        EXPECT_EQ(m_doc.TextFirstLine()[0], s.firstLine) << s.columns << "," << s.lines;
    }
    EXPECT_EQ(Row(view, 1), "line 0  ");
    view->ScrollTo(3000, 40, false);
    EXPECT_EQ(m_doc.TextFirstColumn()[0], 1960);
    EXPECT_EQ(m_doc.TextFirstLine()[0], 40);
    EXPECT_EQ(view->Screen().m_nFirstLine, 40);
    view->ScrollTo(-1, -1, false);
    EXPECT_EQ(m_doc.TextFirstLine()[0], 40);
}

TEST_F(TextWindowTest, PanesOfARowScrollLinesTogetherAndOfAColumnColumns) {
    SetLines(100, std::string(60, '-') + " line ");
    Open();
    ASSERT_TRUE(m_splitter->SplitRow(120));
    ASSERT_TRUE(m_splitter->SplitColumn(200));
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 2; ++c) {
            Pane(r, c)->OnPaint();
        }
    }
    CZOLTView* topLeft = Pane(0, 0);
    topLeft->ScrollBy(0, 3);
    EXPECT_EQ(Pane(0, 1)->Screen().m_nFirstLine, 3);
    EXPECT_EQ(Pane(1, 0)->Screen().m_nFirstLine, 0);
    topLeft->ScrollBy(4, 0);
    EXPECT_EQ(Pane(1, 0)->Screen().m_nFirstColumn, 4);
    EXPECT_EQ(Pane(0, 1)->Screen().m_nFirstColumn, 0);
    // Only the top row shows the ruler, only the left column the strip; the right column the marks.
    EXPECT_EQ(Pane(1, 1)->Screen().m_nTopMargin, 0);
    EXPECT_EQ(Pane(1, 1)->Screen().m_nLeftMargin, 2);
    EXPECT_EQ(Pane(0, 1)->Screen().m_nTopMargin, 12);

    // The shared bars: a click on the second row's bar moves both panes of that row, a thumb drag on the
    // second column's bar both panes of that column.
    FakeScrollBarHost* rowBar =
        FakeWindowFactory::HostOf(*m_splitter->GetScrollBar(ScrollBarOrientation::kVertical, 1));
    ASSERT_NE(rowBar, nullptr);
    rowBar->Click(SB_LINEDOWN);
    rowBar->Click(SB_PAGEDOWN);
    const int page = (Pane(1, 0)->Screen().m_nVisibleRows - 1) / 2;
    EXPECT_EQ(m_doc.TextFirstLine()[1], 1 + page);
    EXPECT_EQ(Pane(1, 0)->Screen().m_nFirstLine, 1 + page);
    EXPECT_EQ(Pane(1, 1)->Screen().m_nFirstLine, 1 + page);
    EXPECT_EQ(Pane(0, 1)->Screen().m_nFirstLine, 3);
    FakeScrollBarHost* columnBar =
        FakeWindowFactory::HostOf(*m_splitter->GetScrollBar(ScrollBarOrientation::kHorizontal, 1));
    ASSERT_NE(columnBar, nullptr);
    columnBar->DragThumb({3, 7});
    EXPECT_EQ(m_doc.TextFirstColumn()[1], 6);  // rounded down to even
    EXPECT_EQ(Pane(0, 1)->Screen().m_nFirstColumn, 6);
    EXPECT_EQ(Pane(1, 1)->Screen().m_nFirstColumn, 6);
    EXPECT_EQ(Pane(1, 0)->Screen().m_nFirstColumn, 4);
    EXPECT_EQ(columnBar->Info().pos, 6);
}

TEST_F(TextWindowTest, TheScrollBarsShowWhatTheDocumentNeeds) {
    struct Case {
        int lines;
        int longest;
        int toggle;
        std::uint32_t style;
    };
    const Case cases[] = {
        {5, 10, 1, 0},  {20, 10, 1, WS_VSCROLL}, {5, 60, 1, WS_HSCROLL}, {20, 60, 1, WS_VSCROLL | WS_HSCROLL},
        {20, 60, 0, 0},
    };
    for (const Case& c : cases) {
        SetLines(c.lines);
        m_doc.SetMaxLineLength(c.longest);
        m_settings.showScrollBars = c.toggle;
        Open();
        EXPECT_EQ(m_splitter->GetScrollStyle(), c.style) << c.lines << " " << c.longest;
    }
    SetLines(5);
    m_settings.showScrollBars = 1;
    Open();
    ASSERT_TRUE(m_splitter->SplitRow(100));
    Pane(0, 0)->OnPaint();
    EXPECT_EQ(m_splitter->GetScrollStyle(), WS_VSCROLL);  // a pane in the other row

    SetLines(200);
    m_doc.SetMaxLineLength(300);
    {
        std::array<int, 2> changedLines = m_doc.TextFirstLine();
        changedLines[0] = 17;
        m_doc.SetTextFirstLine(changedLines);
    }
    {
        std::array<int, 2> changedColumns = m_doc.TextFirstColumn();
        changedColumns[0] = 9;
        m_doc.SetTextFirstColumn(changedColumns);
    }
    Pane(0, 0)->RepaintPanes(kRepaintRebuild);
    const CZOLTView* view = Pane(0, 0);
    const ScrollInfo vertical = m_splitter->GetScrollBar(ScrollBarOrientation::kVertical, 0)->GetScrollInfo();
    EXPECT_EQ(vertical, (ScrollInfo{0, 199, view->Screen().m_nVisibleRows - 1, 17, 0}));
    const ScrollInfo horizontal =
        m_splitter->GetScrollBar(ScrollBarOrientation::kHorizontal, 0)->GetScrollInfo();
    EXPECT_EQ(horizontal, (ScrollInfo{0, 302, view->Screen().m_nVisibleCols, 9, 0}));
}

TEST_F(TextWindowTest, RepaintFlagsChooseWhatIsDrawnAgain) {
    SetLines(30);
    Open();
    CZOLTView* view = Pane(0, 0);
    FakeWindowHost* host = FakeWindowFactory::HostOf(*view);
    const int rows = view->Screen().m_nVisibleRows;
    struct Case {
        int flags;
        int rowsDrawn;
        bool rulerDrawn;
    };
    const Case cases[] = {
        {0, rows, false},
        {kRepaintKeepCells, 0, false},
        {kRepaintKeepCells | kRepaintKeepRuler, 0, true},
        {kRepaintRebuild | kRepaintKeepCells, 0, false},
        {kRepaintKeepRuler | kRepaintKeepStrip, rows, true},
    };
    for (const Case& c : cases) {
        host->ClearDrawing();
        view->RepaintPanes(c.flags);
        EXPECT_EQ(view->Screen().LastPaintedRows(), c.rowsDrawn) << c.flags;
        const bool ruler = host->DumpDrawing().find("patblt (0,0)-(424,12)") != std::string::npos;
        EXPECT_EQ(ruler, c.rulerDrawn) << c.flags;
    }
    // A changed line with a rebuild draws that row alone.
    SetLine(4, "changed");
    view->RepaintPanes(kRepaintRebuild | kRepaintKeepCells);
    EXPECT_EQ(view->Screen().LastPaintedRows(), 1);
    EXPECT_EQ(Row(view, 5, 7), "changed");
    // A second paint draws nothing. A one-line scroll moves the pixels and writes one new row; what the move
    // uncovers is drawn again: here the last row, which the 260-pixel pane shows only in part, the row above
    // it, whose lower part came from outside the window, and the one above that.
    view->OnPaint();
    EXPECT_EQ(view->Screen().LastPaintedRows(), 0);
    FakeWindowHost* pixels = FakeWindowFactory::HostOf(*view);
    pixels->ClearScrolls();
    view->OnVScroll(SB_LINEDOWN, 0, nullptr);
    EXPECT_EQ(pixels->Scrolls(), (std::vector<std::string>{"scroll 0,-20 (0,12)-(424,260)"}));
    EXPECT_EQ(view->Screen().LastPaintedRows(), 3);
    EXPECT_EQ(Row(view, 1), "line 1  ");
    EXPECT_EQ(Row(view, 13), "line 13 ");
    view->OnVScroll(SB_LINEUP, 0, nullptr);
    EXPECT_EQ(view->Screen().LastPaintedRows(), 1);
    EXPECT_EQ(Row(view, 1), "line 0  ");
}

TEST_F(TextWindowTest, CellMeasuresAndTheCaret) {
    SetLines(30);
    const std::string hanzi = Utf8ToGbk("中");
    const std::string code = "\xA3\x34";
    std::array<char, kCodeNameMax + 1> name{};
    const int nameWidth = GetCodeName(name, 0xA3, 0x34);
    SetLine(0, "a" + hanzi + code + "b");
    Open();
    CZOLTView* view = Pane(0, 0);
    struct Case {
        bool codes;
        int column;
        int width;
        int offset;
    };
    const Case cases[] = {
        {false, 0, 1, 0},
        {false, 1, 2, 0},
        {false, 2, 2, 1},
        {false, 3, 1, 0},
        {false, 4, 1, 0},
        {true, 3, nameWidth, 0},
        {true, 3 + nameWidth - 1, nameWidth, nameWidth - 1},
        {true, 3 + nameWidth, 1, 0},
    };
    for (const Case& c : cases) {
        m_doc.SetShowCodes(c.codes);
        int offset = -1;
        EXPECT_EQ(view->GetCellWidthAt(c.column, 0, offset), c.width) << c.codes << " " << c.column;
        EXPECT_EQ(offset, c.offset) << c.codes << " " << c.column;
    }
    int offset = -1;
    EXPECT_EQ(view->GetCellWidthAt(0, 500, offset), 1);
    m_doc.SetShowCodes(0);

    view->SetFocus();
    struct Place {
        int byteColumn;
        int caretColumn;
        int byteUnder;
    };
    const Place places[] = {{0, 0, 0}, {1, 1, 1}, {3, 3, 5}, {5, 3, 5}, {6, 4, 6}, {9, 7, 9}};
    for (const Place& p : places) {
        view->GotoTextPosition(p.byteColumn, 0);
        EXPECT_EQ(view->CaretColumn(), p.caretColumn) << p.byteColumn;
        EXPECT_EQ(view->GetCaretByteColumn(), p.byteUnder) << p.byteColumn;
    }
    // The caret: one cell wide (two on a hanzi), a quarter of the glyph height in insert mode, at the row's
    // foot; the document's shared position follows.
    view->GotoTextPosition(1, 2);
    EXPECT_EQ(m_doc.SharedCaretLine(), 2);
    EXPECT_EQ(m_doc.SharedCaretColumn(), 1);
    const int glyph = 20 - 4;
    const int y = 12 + 20 * 3 - glyph / 4 - 4 + 2;
    EXPECT_EQ(m_caret.Bounds(), (Rect{14 + 8, y, 14 + 16, y + glyph / 4}));
    EXPECT_TRUE(m_caret.IsShown());
    m_doc.SetInsertMode(0);
    view->GotoTextPosition(1, 0);
    EXPECT_EQ(m_caret.Bounds().Width(), 16);
    EXPECT_EQ(m_caret.Bounds().Height(), glyph / 2);
    // Losing the focus takes the caret away.
    m_factory.SetFocus(nullptr);
    EXPECT_FALSE(m_caret.Exists());
}

TEST_F(TextWindowTest, TheCaretIsKeptInViewAndThePageWindowFollows) {
    SetLines(100, "a long line number ");
    FollowingView page;
    m_doc.AddView(page);
    Open();
    CZOLTView* view = Pane(0, 0);
    view->SetFocus();
    view->GotoTextPosition(3, 60);
    EXPECT_EQ(view->CaretLine(), 60);
    EXPECT_EQ(view->Screen().m_nCaretRow, 11);  // two rows above the window's foot (13 rows)
    EXPECT_EQ(m_doc.TextFirstLine()[0], 49);
    EXPECT_EQ(page.lastLine, 60);
    EXPECT_EQ(page.lastColumn, 3);
    view->PlaceCaret(70, -1);
    EXPECT_EQ(view->CaretColumn(), 70);
    EXPECT_LT(view->Screen().m_nCaretColumn, view->Screen().m_nVisibleCols - 2);
    EXPECT_EQ(m_doc.TextFirstColumn()[0] % 2, 0);
    view->PlaceCaret(0, 0);
    EXPECT_EQ(m_doc.TextFirstLine()[0], 0);
    EXPECT_EQ(m_doc.TextFirstColumn()[0], 0);
    m_doc.RemoveView(page);
}

TEST_F(TextWindowTest, TheStoredCaretIsRestoredOnceAtTheFirstPaint) {
    SetLines(100);
    {
        EditorSettings changedSettings = m_doc.Settings();
        changedSettings.loaded = 1;
        changedSettings.textCaretColumn = 4;
        changedSettings.textCaretLine = 50;
        m_doc.SetSettings(changedSettings);
    }
    Open();
    CZOLTView* view = Pane(0, 0);
    EXPECT_EQ(m_doc.Settings().textCaretColumn, -1);
    EXPECT_EQ(view->CaretLine(), 50);
    EXPECT_EQ(view->CaretColumn(), 4);
    view->PlaceCaret(0, 0);
    view->OnPaint();
    EXPECT_EQ(view->CaretLine(), 0);

    // A position already in view paints all the same.
    {
        EditorSettings changedSettings = m_doc.Settings();
        changedSettings.textCaretColumn = 2;
        changedSettings.textCaretLine = 3;
        m_doc.SetSettings(changedSettings);
    }
    view->RepaintPanes(0);
    EXPECT_EQ(view->CaretLine(), 3);
    EXPECT_EQ(Row(view, 1), "line 0  ");
    EXPECT_EQ(view->Screen().LastPaintedRows(), view->Screen().m_nVisibleRows);
}

TEST_F(TextWindowTest, BlocksAreMarkedInTheCellsAlsoPartlyScrolledOut) {
    SetLines(30, "0123456789 line ");
    Open();
    CZOLTView* view = Pane(0, 0);
    {
        std::array<int, 2> changedLines = m_doc.TextFirstLine();
        changedLines[0] = 2;
        m_doc.SetTextFirstLine(changedLines);
    }
    struct Case {
        std::int8_t type;
        int startColumn;
        int endColumn;
        std::string row1;  // attributes of the first 6 cells of screen row 1 (line 2)
        std::string row2;  // line 3
    };
    // Lines 1-3 are in the block; line 1 lies above the window.
    const Case cases[] = {
        {BLOCK_LINE, 0, 0, "E0E0E0E0E0E0", "E0E0E0E0E0E0"},
        {BLOCK_RECT, 2, 4, "F2F2A0A0A0F2", "F2F2A0A0A0F2"},
        {BLOCK_CHAR, 2, 4, "B0B0B0B0B0B0", "B0B0B0B0F2F2"},
        {BLOCK_TEMP, 2, 4, "0F0F0F0F0F0F", "0F0F0F0F F2F2"},
    };
    for (const Case& c : cases) {
        {
            BlockState changedBlock = m_doc.Block();
            changedBlock.type = c.type;
            changedBlock.startLine = 1;
            changedBlock.lineCount = 3;
            changedBlock.startColumn = c.startColumn;
            changedBlock.endColumn = c.endColumn;
            m_doc.SetBlock(changedBlock);
        }
        view->RepaintPanes(kRepaintRebuild | kRepaintKeepCells);
        const std::string attrs1 = view->Screen().DumpRow(1, 6).substr(7);
        const std::string attrs2 = view->Screen().DumpRow(2, 6).substr(7);
        std::string expected2 = c.row2;
        std::erase(expected2, ' ');
        EXPECT_EQ(attrs1, c.row1) << int{c.type};
        EXPECT_EQ(attrs2, expected2) << int{c.type};
        EXPECT_EQ(view->Screen().RowMark(0).ch, '<');
        EXPECT_EQ(view->Screen().RowMark(1).ch, '<');
        EXPECT_NE(view->Screen().RowMark(2).ch, '<');
        EXPECT_EQ(m_doc.BlockShown(), 1);
    }
    // A block wholly above the window marks nothing.
    {
        BlockState changedBlock = m_doc.Block();
        changedBlock.type = BLOCK_LINE;
        changedBlock.startLine = 0;
        changedBlock.lineCount = 2;
        m_doc.SetBlock(changedBlock);
    }
    view->RepaintPanes(kRepaintRebuild | kRepaintKeepCells);
    EXPECT_EQ(m_doc.BlockShown(), 0);
    EXPECT_EQ(view->Screen().DumpRow(1, 2).substr(3), "F2F2");

    // A scroll-bar action drops a temporary block.
    {
        BlockState changedBlock = m_doc.Block();
        changedBlock.type = BLOCK_TEMP;
        changedBlock.startLine = 2;
        m_doc.SetBlock(changedBlock);
    }
    view->OnVScroll(SB_LINEDOWN, 0, nullptr);
    EXPECT_EQ(m_doc.Block().type, BLOCK_NONE);
}

TEST_F(TextWindowTest, FollowingThePageWindowFlashesTheCaretCellOnce) {
    SetLines(30);
    Open();
    CZOLTView* view = Pane(0, 0);
    FakeWindowHost* host = FakeWindowFactory::HostOf(*view);
    host->ClearDrawing();
    view->FollowCaret(5, 2);
    EXPECT_EQ(view->CaretLine(), 5);
    EXPECT_EQ(view->CaretColumn(), 2);
    // The flashed cell was drawn in its inverted colours (background 0xA = 0xF0 ^ 0x50); the buffer holds
    // the normal attribute again and the next paint draws it so.
    EXPECT_NE(host->DumpDrawing().find(DumpColor(view->Screen().m_bgPalette[0xA])), std::string::npos);
    EXPECT_EQ(view->Screen().CellAttr(6, 3) >> 4, 0xF);
    EXPECT_EQ(m_settings.redrawPending, 1);
    host->ClearDrawing();
    view->OnPaint();
    EXPECT_EQ(view->Screen().LastPaintedRows(), 1);

    // Without a client area the position is only stored.
    m_doc.SetTakeSharedCaret(1);
    FakeWindowFactory::HostOf(*view)->Resize({0, 0});
    view->FollowCaret(7, 1);
    EXPECT_EQ(m_doc.SharedCaretLine(), 7);
    EXPECT_EQ(m_doc.SharedCaretColumn(), 1);
}

}  // namespace
