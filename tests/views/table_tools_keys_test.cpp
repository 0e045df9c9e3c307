// The table tools through the key path of both editing windows: Sort with its options dialog answered,
// Make-Total on a block, and Caculate inside a cell picking a value of its column, each bound to a key and
// pressed.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/testing/fake_dialog_driver.h"
#include "tables/list_dlg.h"
#include "tables/sort_lines.h"
#include "tests/document/doc_test_support.h"
#include "tests/document/table_test_support.h"
#include "tests/views/page_window_fixture.h"
#include "tests/views/page_window_settings.h"
#include "tests/views/table_keys_support.h"
#include "tests/views/text_window_fixture.h"
#include "textlib/units.h"

namespace {

using namespace tablekeys;

// Groups x (rows a and b) and y (row c) between rule lines.
const std::vector<std::string> kTable = {
    "┌──┬──┬──┐",    // 0
    "│名称│类别│数量│",  // 1
    "├──┼──┼──┤",    // 2
    "│a   │x   │  10│",  // 3
    "├──┼──┼──┤",    // 4
    "│b   │x   │   9│",  // 5
    "├──┼──┼──┤",    // 6
    "│c   │y   │  10│",  // 7
    "└──┴──┴──┘",    // 8
};

// Byte columns of the cells' insides on a row.
constexpr int kKindColumn = 8;
constexpr int kCountColumn = 14;

using tabletest::Joined;
using tabletest::Table;

TableBoundKeys BindTableKeys() {
    return TableBoundKeys({{kF5, C('4', 'A')}, {kF7, C('7', 'A')}, {kF8, C('F', 'B')}, {kF9, C('B', 'B')}});
}

// What the scenarios need of a window: its document, the caret placed and read, a key pressed, and the
// rectangle block over the count column of the data rows, made as the window's user makes it.
struct WindowPath {
    CZOLTDoc& doc;
    std::function<void(int line, int column)> place;
    std::function<int()> caretLine;
    std::function<void(KeyNumber)> press;
    std::function<void()> selectCountColumn;
};

// Descending by value: the two 10s keep their order, each row with the rule line below it, the bottom rule
// last; the caret goes to the last row placed.
void RunSort(const WindowPath& w) {
    FakeDialogDriver driver;
    driver.Queue([](FakeDialogView& view) {
        view.Click(IDC_SORT_DESCENDING);
        view.Click(IDC_SORT_BY_VALUE);
        view.Click(IDOK);
    });
    w.place(1, 2);
    w.selectCountColumn();
    w.press(kF7);
    EXPECT_EQ(driver.Shown(), std::vector<int>{IDD_SORT_OPTIONS});
    EXPECT_EQ(Table(w.doc), Joined({kTable[0], kTable[1], kTable[2], "│a   │x   │  10│", kTable[4],
                                        "│c   │y   │  10│", kTable[6], "│b   │x   │   9│", kTable[8]}));
    EXPECT_EQ(w.caretLine(), 3);
    EXPECT_EQ(driver.Unexpected(), 0);
}

// Caculate in row c's kind cell lists x and y; x chosen goes into the cell.
void RunPick(const WindowPath& w) {
    FakeDialogDriver driver;
    driver.Queue([](FakeDialogView& view) {
        Dialog& d = view.GetDialog();
        ASSERT_EQ(d.GetCount(IDC_LIST_UNSORTED), 2);
        EXPECT_EQ(d.GetItemString(IDC_LIST_UNSORTED, 0), "x");
        EXPECT_EQ(d.GetItemString(IDC_LIST_UNSORTED, 1), "y");
        d.UserDoubleClick(IDC_LIST_UNSORTED, 0);
    });
    w.place(7, kKindColumn + 1);
    w.press(kF5);
    EXPECT_EQ(GbkToUtf8(std::string(w.doc.Lines().GetAt(7).substr(1))), "│c   │x   │  10│");
    EXPECT_EQ(driver.Unexpected(), 0);
}

class TextWindowTableTools : public TextWindowFixture {};

TEST_F(TextWindowTableTools, SortMakeTotalAndCaculateInACellThroughTheKeys) {
    const TableBoundKeys keys = BindTableKeys();
    SetText(Gbk(kTable));
    Open();
    CZOLTView* view = View();
    const WindowPath path{
        m_doc, [&](int line, int column) { view->GotoTextPosition(column, line); },
        [&] { return view->CaretLine(); }, [&](KeyNumber key) { view->OnKeyDown(key); },
        [&] { m_doc.SetBlock(doctest::Block(BLOCK_RECT, 3, 5, kCountColumn, kCountColumn + 3)); }};
    RunSort(path);
    // The block stays.
    EXPECT_EQ(m_doc.Block(), doctest::Block(BLOCK_RECT, 3, 5, kCountColumn, kCountColumn + 3));

    // Make-Total in row b's kind cell with a line block over row a alone: the subtotal counts row a only.
    m_doc.SetBlock(doctest::Block(BLOCK_LINE, 3, 1, 0, 0));
    view->GotoTextPosition(kKindColumn, 7);
    view->OnKeyDown(kF8);
    EXPECT_EQ(Table(m_doc).substr(Table(m_doc).find("│c")),
              Joined({"│c   │y   │  10│", "├──┴──┼──┤", "│  小  计  │  10│^@小计行不参与再求和", "├──┬──┼──┤",
                      "│b   │x   │   9│", kTable[8]}));
    EXPECT_EQ(view->CaretLine(), 7);
    EXPECT_EQ(m_doc.Block(), doctest::Block(BLOCK_LINE, 3, 1, 0, 0));

    SetText(Gbk(kTable));
    m_doc.SetBlock(BlockState());
    RunPick(path);
}

// Label with an empty answer lists the labelled lines; the one chosen becomes the window's first line, the
// caret at its start.
TEST_F(TextWindowTableTools, LabelShowsTheLineChosenFirst) {
    const TableBoundKeys keys = BindTableKeys();
    std::vector<std::string> lines;
    for (int i = 0; i < 40; ++i) {
        lines.push_back(i == 5 || i == 30 ? "part " + std::to_string(i) + "^@LABEL" : "line " + std::to_string(i));
    }
    SetText(lines);
    Open();
    CZOLTView* view = View();
    FakeDialogDriver driver;
    driver.Queue([](FakeDialogView& dialog) { dialog.Key(VK_RETURN); });
    driver.Queue([](FakeDialogView& dialog) {
        Dialog& d = dialog.GetDialog();
        ASSERT_EQ(d.GetCount(IDC_LIST_UNSORTED), 2);
        EXPECT_EQ(d.GetItemString(IDC_LIST_UNSORTED, 1), "part 30");
        dialog.Select(IDC_LIST_UNSORTED, 1);
        dialog.Click(IDOK);
    });
    view->GotoTextPosition(3, 2);
    view->OnKeyDown(kF9);
    EXPECT_EQ(view->CaretLine(), 30);
    EXPECT_EQ(view->GetCaretByteColumn(), 0);
    EXPECT_EQ(m_doc.TextFirstLine()[0], 30);
    EXPECT_EQ(driver.Unexpected(), 0);
}

struct PageScopes : PageWindowSettingsScope {};

// An x (0.1 mm) inside the character that starts at byte k of a line (single bytes 40 units wide).
int At(int k) {
    return Inch600ToTenthMM(40 * k + 10);
}

TEST(PageWindowTableTools, SortMakeTotalAndCaculateInACellThroughTheKeys) {
    const TableBoundKeys keys = BindTableKeys();
    PageWindowFixture<PageScopes> window(Gbk(kTable), 3000, {600, 400});
    CMainView& view = *window.view;
    CZOLTDoc& doc = window.Doc();
    view.SetFocus();
    // The rectangle comes from an Alt-drag over the count cells of rows 3 to 7 (lines 100 units high).
    const WindowPath path{doc, [&](int line, int column) { view.PlaceCaret(line, column); },
                          [&] { return view.m_nCaretLine; }, [&](KeyNumber key) { view.OnKeyDown(key); },
                          [&] {
                              view.m_rcDrag = {At(kCountColumn), Inch600ToTenthMM(310), At(kCountColumn + 3),
                                               Inch600ToTenthMM(750)};
                          }};
    RunSort(path);
    // The lent rectangle is gone after the command, as every block but the temporary one.
    EXPECT_EQ(doc.Block().type, BLOCK_NONE);

    // Make-Total in row b's kind cell with a Shift selection over row a: the page window gives no block in,
    // so the subtotal counts the rows up to the heading, and the rows summed stay as the temporary block.
    doc.SetBlock(doctest::Block(BLOCK_TEMP, 3, 1, 0, 4));
    view.m_bLineSelect = 1;
    view.PlaceCaret(7, kKindColumn);
    view.OnKeyDown(kF8);
    EXPECT_EQ(Table(doc).substr(Table(doc).find("│c")),
              Joined({"│c   │y   │  10│", "├──┴──┼──┤", "│  小  计  │  20│^@小计行不参与再求和", "├──┬──┼──┤",
                      "│b   │x   │   9│", kTable[8]}));
    EXPECT_EQ(view.m_nCaretLine, 7);
    EXPECT_EQ(doc.Block().type, BLOCK_TEMP);
    EXPECT_EQ(doc.Block().startLine, 1);
    EXPECT_EQ(doc.Block().lineCount, 5);

    doc.SetBlock(BlockState());
    view.m_bLineSelect = 0;
    doctest::SetLines(doc, Gbk(kTable));
    doc.Paginate(INT_MAX);
    RunPick(path);
}

}  // namespace
