// The rule codes and Correct-BG through the key path of both editing windows: Short-| pressed three times,
// Blk-Draw on a rectangle block, and a wrapped table repaired, each bound to a key and pressed; the repair
// undone with the window's undo.

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "controls/code_sequence.h"
#include "controls/key_bindings.h"
#include "platform/api/gbk_codec.h"
#include "tables/install_table_services.h"
#include "tests/document/doc_test_support.h"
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

const std::vector<std::string> kTable = {
    "┌───┬──┬────┐",
    "│name  │no  │amount  │",
    "├───┼──┼────┤",
    "│ab    │1   │12.50   │",
    "│中文  │22  │7       │",
    "└───┴──┴────┘",
};

// kTable as another editor wrapped it at 14 columns.
const std::vector<std::string> kWrapped = {
    "┌───┬──┬",  "────┐",     "│name  │no  ", "│amount  │", "├───┼──┼",   "────┤",
    "│ab    │1   ", "│12.50   │", "│中文  │22  ", "│7       │", "└───┴──┴", "────┘",
};

std::vector<std::string> Gbk(const std::vector<std::string>& utf8) {
    std::vector<std::string> out;
    for (const std::string& line : utf8) {
        out.push_back(Utf8ToGbk(line));
    }
    return out;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) {
        out += line + "\n";
    }
    return out;
}

std::string Utf8Lines(const CZOLTDoc& doc) {
    std::string out;
    for (int i = 0; i < doc.m_lines.GetSize(); ++i) {
        out += GbkToUtf8(std::string(doc.m_lines.GetAt(i).substr(1))) + "\n";
    }
    return out;
}

// F7 Short-|, F8 Blk-Draw, F9 Correct-BG, F10 Undo.
class BoundKeys {
public:
    BoundKeys() {
        InstallTableServices();
        Bind(kF7, C('A', 'A'));
        Bind(kF8, C('B', 'A'));
        Bind(kF9, C('7', 'D'));
        Bind(kF10, C('6', '6'));
    }
    ~BoundKeys() {
        theKeyBindings().RemoveAll();
        theKeyBindings().ResetLookup();
    }

private:
    static void Bind(KeyNumber key, CommandCode code) {
        CodeSequenceBuilder builder;
        builder.AppendCommand(code);
        ASSERT_TRUE(theKeyBindings().Insert({key, 0, 0, 0}, theCodeSequences().AddCopy(builder.Bytes())));
    }
};

// What the scenarios need of a window: its document, the text set, the caret placed and a key pressed.
struct WindowPath {
    CZOLTDoc& doc;
    std::function<void(const std::vector<std::string>& utf8)> set;
    std::function<void(int line, int column)> place;
    std::function<void(KeyNumber)> press;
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
        EXPECT_EQ(Utf8Lines(w.doc), Joined(step));
    }
}

// Correct-BG on the wrapped table, then undo.
void CorrectWrappedTable(const WindowPath& w) {
    std::vector<std::string> lines = {"before"};
    lines.insert(lines.end(), kWrapped.begin(), kWrapped.end());
    lines.push_back("after");
    w.set(lines);
    w.place(0, 0);
    w.press(kF9);
    std::vector<std::string> expected = {"before"};
    expected.insert(expected.end(), kTable.begin(), kTable.end());
    expected.push_back("after");
    EXPECT_EQ(Utf8Lines(w.doc), Joined(expected));
    EXPECT_EQ(w.doc.m_bRuleProtect, 1);
    w.press(kF10);
    EXPECT_EQ(Utf8Lines(w.doc), Joined(lines));
}

class TextWindowRuleKeys : public TextWindowFixture {
protected:
    // A block as the window shows it once marked: painted into its cells.
    void MarkBlock(const BlockState& block) {
        m_doc.m_block = block;
        View()->RepaintPanes(kRepaintRebuild | kRepaintKeepCells);
    }
    WindowPath Path() {
        return {m_doc,
                [this](const std::vector<std::string>& utf8) {
                    m_doc.m_block = BlockState();
                    doctest::SetLines(m_doc, Gbk(utf8));
                    View()->GotoTextPosition(0, 0);
                },
                [this](int line, int column) { View()->GotoTextPosition(column, line); },
                [this](KeyNumber key) { View()->OnKeyDown(key); }};
    }
};

TEST_F(TextWindowRuleKeys, ShortVerticalThreeTimesInTheTextWindow) {
    BoundKeys keys;
    SetText(Gbk(kOneCell));
    Open();
    PressShortVerticalThreeTimes(Path());
}

TEST_F(TextWindowRuleKeys, BlockDrawOnARectangleBlockInTheTextWindow) {
    BoundKeys keys;
    SetText(Gbk({"┌────┐", "│        │", "│        │", "└────┘"}));
    Open();
    // A one-line block across the first row's inside: a rule, made thick by the same block again.
    // A block set on the document but never painted counts as out of view: the window refuses it.
    m_doc.m_block = doctest::Block(BLOCK_RECT, 1, 1, 2, 9);
    View()->OnKeyDown(kF8);
    EXPECT_EQ(GbkToUtf8(theStatusMessage), "视窗中看不见所定义的块,所以不能删除");
    EXPECT_EQ(GbkToUtf8(Line(1)), "│        │");
    for (const char* row : {"│────│", "│━━━━│"}) {
        MarkBlock(doctest::Block(BLOCK_RECT, 1, 1, 2, 9));
        View()->GotoTextPosition(2, 1);
        View()->OnKeyDown(kF8);
        EXPECT_EQ(GbkToUtf8(Line(1)), row);
        EXPECT_EQ(m_doc.m_block.type, BLOCK_NONE);
    }
    // A block one column wide down the table: a vertical rule joined into both rules.
    MarkBlock(doctest::Block(BLOCK_RECT, 0, 4, 4, 4));
    View()->OnKeyDown(kF8);
    EXPECT_EQ(Utf8Lines(m_doc), Joined({"┌─┬──┐", "│━┿━━│", "│  │    │", "└─┴──┘"}));
}

TEST_F(TextWindowRuleKeys, CorrectBgOnAWrappedTableInTheTextWindow) {
    BoundKeys keys;
    SetText({"x"});
    Open();
    CorrectWrappedTable(Path());
}

struct PageScopes : PageWindowSettingsScope {};

struct PageWindow {
    PageWindow() : window(Gbk({"x"}), 3000, {600, 400}) { window.view->SetFocus(); }
    WindowPath Path() {
        CMainView& view = *window.view;
        return {window.Doc(),
                [this](const std::vector<std::string>& utf8) {
                    doctest::SetLines(window.Doc(), Gbk(utf8));
                    window.Doc().RelayoutPageViews(0);
                    window.Doc().Paginate(INT_MAX);
                    window.view->PlaceCaret(0, 0);
                },
                [&view](int line, int column) { view.PlaceCaret(line, column); },
                [&view](KeyNumber key) { view.OnKeyDown(key); }};
    }
    PageWindowFixture<PageScopes> window;
};

TEST(PageWindowRuleKeys, ShortVerticalThreeTimesInThePageWindow) {
    BoundKeys keys;
    PageWindow page;
    PressShortVerticalThreeTimes(page.Path());
}

TEST(PageWindowRuleKeys, CorrectBgOnAWrappedTableInThePageWindow) {
    BoundKeys keys;
    PageWindow page;
    CorrectWrappedTable(page.Path());
}

}  // namespace
