// The rule codes and Correct-BG through the key path of both editing windows: Short-| pressed three times,
// Blk-Draw on a rectangle block, and a wrapped table repaired, each bound to a key and pressed; the repair
// undone with the window's undo.

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "platform/api/gbk_codec.h"
#include "tables/install_table_services.h"
#include "tests/document/doc_test_support.h"
#include "tests/document/table_test_support.h"
#include "tests/views/bound_keys.h"
#include "tests/views/page_window_fixture.h"
#include "tests/views/page_window_settings.h"
#include "tests/views/text_window_fixture.h"

namespace {

constexpr CommandCode C(char a, char b) {
    return MakeCommandCode(a, b);
}

// F7, F8, F9 and F10 as the platform numbers them.
constexpr KeyNumber kF7 = 0x4176;
constexpr KeyNumber kF8 = 0x4277;
constexpr KeyNumber kF9 = 0x4378;
constexpr KeyNumber kF10 = 0x4479;

const std::vector<std::string> kOneCell = {
    "┌────┐",
    "│        │",
    "└────┘",
};

using tabletest::GbkLines;
using tabletest::Joined;
using tabletest::kRepairedTable;
using tabletest::kTableWrappedAt14;

// F7 Short-|, F8 Blk-Draw, F9 Correct-BG, F10 Undo, the table tools installed.
class RuleKeys {
public:
    RuleKeys() { InstallTableServices(); }

private:
    BoundKeys m_keys{{kF7, C('A', 'A')}, {kF8, C('B', 'A')}, {kF9, C('7', 'D')}, {kF10, C('6', '6')}};
};

// What the scenarios need of a window: its document, the text set, the caret placed and a key pressed.
struct WindowPath {
    CZOLTDoc& doc;
    std::function<void(const std::vector<std::string>& utf8)> set;
    std::function<void(int line, int column)> place;
    std::function<void(KeyNumber)> press;
    std::function<int()> caretLine;
};

// Short-| three times in a cell: thin, thick, erased.
void PressShortVerticalThreeTimes(const WindowPath& w) {
    w.set(kOneCell);
    w.place(1, 4);
    const std::vector<std::vector<std::string>> steps = {
        {"┌─┬──┐", "│  │    │", "└─┴──┘"},
        {"┌─┰──┐", "│  ┃    │", "└─┸──┘"},
        kOneCell,
    };
    for (const auto& step : steps) {
        w.press(kF7);
        EXPECT_EQ(tabletest::Table(w.doc), Joined(step));
    }
}

// Correct-BG on the wrapped table, then undo.
void CorrectWrappedTable(const WindowPath& w) {
    std::vector<std::string> lines = {"before"};
    lines.insert(lines.end(), kTableWrappedAt14.begin(), kTableWrappedAt14.end());
    lines.push_back("after");
    w.set(lines);
    // The caret on the last line, which the joins move up.
    const int last = static_cast<int>(lines.size()) - 1;
    w.place(last, 3);
    w.press(kF9);
    EXPECT_LT(w.caretLine(), w.doc.Lines().GetSize());
    std::vector<std::string> expected = {"before"};
    expected.insert(expected.end(), kRepairedTable.begin(), kRepairedTable.end());
    expected.push_back("after");
    EXPECT_EQ(tabletest::Table(w.doc), Joined(expected));
    EXPECT_EQ(w.doc.RuleProtect(), 1);
    w.press(kF10);
    EXPECT_EQ(tabletest::Table(w.doc), Joined(lines));
}

class TextWindowRuleKeys : public TextWindowFixture {
protected:
    // A block as the window shows it once marked: painted into its cells.
    void MarkBlock(const BlockState& block) {
        m_doc.SetBlock(block);
        View()->RepaintPanes(kRepaintRebuild | kRepaintKeepCells);
    }
    WindowPath Path() {
        return {m_doc,
                [this](const std::vector<std::string>& utf8) {
                    m_doc.SetBlock(BlockState());
                    doctest::SetLines(m_doc, GbkLines(utf8));
                    View()->GotoTextPosition(0, 0);
                },
                [this](int line, int column) { View()->GotoTextPosition(column, line); },
                [this](KeyNumber key) { View()->OnKeyDown(key); }, [this] { return View()->CaretLine(); }};
    }
};

TEST_F(TextWindowRuleKeys, ShortVerticalThreeTimesInTheTextWindow) {
    RuleKeys keys;
    SetText(GbkLines(kOneCell));
    Open();
    PressShortVerticalThreeTimes(Path());
}

TEST_F(TextWindowRuleKeys, BlockDrawOnARectangleBlockInTheTextWindow) {
    RuleKeys keys;
    SetText(GbkLines({"┌────┐", "│        │", "│        │", "└────┘"}));
    Open();
    // A one-line block across the first row's inside: a rule, made thick by the same block again.
    // A block set on the document but never painted counts as out of view: the window refuses it.
    m_doc.SetBlock(doctest::Block(BLOCK_RECT, 1, 1, 2, 9));
    View()->OnKeyDown(kF8);
    EXPECT_EQ(GbkToUtf8(theStatusMessage), "视窗中看不见所定义的块,所以不能删除");
    EXPECT_EQ(GbkToUtf8(Line(1)), "│        │");
    for (const char* row : {"│────│", "│━━━━│"}) {
        MarkBlock(doctest::Block(BLOCK_RECT, 1, 1, 2, 9));
        View()->GotoTextPosition(2, 1);
        View()->OnKeyDown(kF8);
        EXPECT_EQ(GbkToUtf8(Line(1)), row);
        EXPECT_EQ(m_doc.Block().type, BLOCK_NONE);
    }
    // A block one column wide down the table: a vertical rule joined into both rules.
    MarkBlock(doctest::Block(BLOCK_RECT, 0, 4, 4, 4));
    View()->OnKeyDown(kF8);
    EXPECT_EQ(tabletest::Table(m_doc), Joined({"┌─┬──┐", "│━┿━━│", "│  │    │", "└─┴──┘"}));
}

TEST_F(TextWindowRuleKeys, CorrectBgOnAWrappedTableInTheTextWindow) {
    RuleKeys keys;
    SetText({"x"});
    Open();
    CorrectWrappedTable(Path());
}

struct PageScopes : PageWindowSettingsScope {};

struct PageWindow {
    PageWindow() : window(GbkLines({"x"}), 3000, {600, 400}) { window.view->SetFocus(); }
    WindowPath Path() {
        CMainView& view = *window.view;
        return {window.Doc(),
                [this](const std::vector<std::string>& utf8) {
                    doctest::SetLines(window.Doc(), GbkLines(utf8));
                    window.Doc().RelayoutPageViews(0);
                    window.Doc().Paginate(INT_MAX);
                    window.view->PlaceCaret(0, 0);
                },
                [&view](int line, int column) { view.PlaceCaret(line, column); },
                [&view](KeyNumber key) { view.OnKeyDown(key); }, [&view] { return view.m_nCaretLine; }};
    }
    PageWindowFixture<PageScopes> window;
};

TEST(PageWindowRuleKeys, ShortVerticalThreeTimesInThePageWindow) {
    RuleKeys keys;
    PageWindow page;
    PressShortVerticalThreeTimes(page.Path());
}

TEST(PageWindowRuleKeys, CorrectBgOnAWrappedTableInThePageWindow) {
    RuleKeys keys;
    PageWindow page;
    CorrectWrappedTable(page.Path());
}

}  // namespace
