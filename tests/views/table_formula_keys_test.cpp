// The formula codes through the key path of both editing windows: a number typed into a cell and Enter,
// Sum of a block's column and Cacu-All, bound to keys and pressed.

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>

#include "platform/api/gbk_codec.h"
#include "tests/document/doc_test_support.h"
#include "tests/document/table_test_support.h"
#include "tests/views/page_window_fixture.h"
#include "tests/views/page_window_settings.h"
#include "tests/views/table_keys_support.h"
#include "tests/views/text_window_fixture.h"

namespace {

using namespace tablekeys;

const std::vector<std::string> kTable = {
    "┌────┬────┐",
    "│        │        │",
    "│        │        │",
    "│        │        │",
    "└────┴────┘",
    "^@_C2(2.3)=C1*2",
};

using tabletest::Table;

// What the scenario needs of a window: its document, the caret placed, a typed byte and a pressed key.
struct WindowPath {
    CZOLTDoc& doc;
    std::function<void(int line, int column)> place;
    std::function<void(unsigned char)> type;
    std::function<void(KeyNumber)> press;
};

// 1234 typed into the first cell and Enter: 1234.00 and the block recalculated; then the second row by Sum
// over a line block, then Cacu-All after the cell changed by hand.
void RunScenario(const WindowPath& w) {
    w.doc.SetDecimals(2);
    w.place(1, 2);
    for (const char c : std::string("1234")) {
        w.type(static_cast<unsigned char>(c));
    }
    w.press(kEnter);
    EXPECT_EQ(Table(w.doc), "┌────┬────┐\n│ 1234.00│    2468│^@L2\n│        │       0│^@L3\n"
                                "│        │        │\n└────┴────┘\n^@_C2(2.3)=C1*2\n");

    std::string text = "16";
    w.doc.ExchangeCellText(text, 0, -1, 1, 2);
    w.press(kF6);
    EXPECT_EQ(Table(w.doc), "┌────┬────┐\n│ 1234.00│    2468│^@L2\n│      16│      32│^@L3\n"
                                "│        │        │\n└────┴────┘\n^@_C2(2.3)=C1*2\n");
}

class TextWindowFormulaKeys : public TextWindowFixture {};

TEST_F(TextWindowFormulaKeys, TheTextWindowCalculatesThroughItsKeys) {
    const TableBoundKeys keys({{kEnter, C('1', '5')}, {kF5, C('5', 'A')}, {kF6, C('6', 'A')}});
    SetText(Gbk(kTable));
    Open();
    CZOLTView* view = View();
    RunScenario({m_doc, [&](int line, int column) { view->GotoTextPosition(column, line); },
                 [&](unsigned char byte) { view->OnChar(byte); }, [&](KeyNumber key) { view->OnKeyDown(key); }});

    // Sum: the block over the two number rows, the caret in the empty third row's first cell.
    m_doc.SetBlock(doctest::Block(BLOCK_LINE, 1, 2, 0, 0));
    view->GotoTextPosition(2, 3);
    view->OnKeyDown(kF5);
    EXPECT_EQ(GbkToUtf8(Line(3)), "│ 1250.00│        │");
}

struct PageScopes : PageWindowSettingsScope {};

TEST(TableFormulaKeys, ThePageWindowCalculatesThroughItsKeys) {
    const TableBoundKeys keys({{kEnter, C('1', '5')}, {kF5, C('5', 'A')}, {kF6, C('6', 'A')}});
    PageWindowFixture<PageScopes> window(Gbk(kTable), 3000, {600, 400});
    CMainView& view = *window.view;
    view.SetFocus();
    RunScenario({window.Doc(), [&](int line, int column) { view.PlaceCaret(line, column); },
                 [&](unsigned char byte) { view.OnChar(byte); }, [&](KeyNumber key) { view.OnKeyDown(key); }});

    // The page window lends a Shift selection as a line block to the one command.
    window.Doc().SetBlock(doctest::Block(BLOCK_TEMP, 1, 2, 2, 4));
    view.m_bLineSelect = 1;
    view.PlaceCaret(3, 2);
    view.OnKeyDown(kF5);
    EXPECT_EQ(GbkToUtf8(std::string(window.Doc().Lines().GetAt(3).substr(1))), "│ 1250.00│        │");
}

}  // namespace
