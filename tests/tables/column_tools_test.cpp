// The column tools on tables drawn in box-drawing text: Next-SL and Next-DL, Caculate inside a cell, Label,
// Same-Data and Sort-Total with their list dialog answered through the fake dialog driver, the list document
// they write instead, byte for byte, and the value scan's time limit on a manual clock.

#include "tables/column_tools.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "controls/application_services.h"
#include "controls/small_dialog_layouts.h"
#include "document/status_message.h"
#include "platform/testing/fake_dialog_driver.h"
#include "platform/testing/manual_event_loop.h"
#include "tables/install_table_services.h"
#include "tests/document/table_test_support.h"
#include "tests/scratch_folder.h"

using tabletest::Joined;
using tabletest::SetTable;
using tabletest::Joined;
using tabletest::Table;

namespace {

// The documents the list document is opened among, and the private folder it is made in.
class ListDocuments : public ApplicationServices {
public:
    // Registers itself as the global services, so it has to outlive the commands that open a list
    // document. Copying is deleted because a copy's destructor would clear the registration of the
    // original.
    ListDocuments() {
        SetApplicationServices(this);
    }
    ~ListDocuments() override {
        SetApplicationServices(nullptr);
    }
    ListDocuments(const ListDocuments&) = delete;
    ListDocuments& operator=(const ListDocuments&) = delete;

    // Gives back the open document for a path already seen, which is how a second list ends up
    // below the first. Returns null if the file can't be loaded. Callers may keep the pointer
    // while docs grows, since the vector moves the unique_ptrs and not the documents.
    CDocumentBase* OpenDocumentFile(const std::string& path) override {
        for (const auto& [opened, doc] : docs) {
            if (opened == path) {
                return doc.get();
            }
        }
        auto doc = std::make_unique<CZOLTDoc>();
        if (!doc->OnOpenDocument(path)) {
            return nullptr;
        }
        docs.emplace_back(path, std::move(doc));
        return docs.back().second.get();
    }
    // The slash is added so that a file name can be appended directly.
    std::string TempFolderPath() const override { return m_folder.string() + "/"; }
    CZOLTDoc* List() const { return docs.empty() ? nullptr : docs.back().second.get(); }

    std::vector<std::pair<std::string, std::unique_ptr<CZOLTDoc>>> docs;

private:
    // Must stay declared ahead of m_folder, which is initialised from its path; members are
    // initialised in order of declaration.
    ScratchFolder m_scratch{"zolt-list"};
    const std::filesystem::path m_folder = m_scratch.Path();
};

// A table with a heading row, rule lines between the rows and the values B, A, B.
const std::vector<std::string> kTable = {
    "┌──┬──┐",      // 0
    "│名称│数量│",  // 1
    "├──┼──┤",      // 2
    "│B   │1   │",   // 3
    "├──┼──┤",      // 4
    "│A   │2   │",   // 5
    "├──┼──┤",      // 6
    "│b   │3   │",   // 7
    "├──┴──┤",      // 8
    "│合计金额  │",  // 9
    "└─────┘",      // 10
};

class ColumnTools : public ::testing::Test {
protected:
    void SetUp() override {
        InstallTableServices();
        // The status message is global, so text from an earlier test would otherwise still be
        // there.
        theStatusMessage.clear();
        SetTable(doc, kTable);
        // The title appears in the headings of the list document, as in "从tab.txt中...".
        doc.SetTitle("tab.txt");
    }
    CZOLTDoc doc;
    FakeDialogDriver driver;
};

// Columns are counted in GBK bytes. A box-drawing bar takes two, so the first cell starts at
// column 2 and, being 4 wide and followed by another bar, the second at 8. The result is the table
// column's number counted from 1, or 0 for failure, and line and column are passed by reference to
// receive the new caret.
TEST_F(ColumnTools, NextRowsWithTheSameOrAnotherValue) {
    struct Case {
        const char* name;
        int line;
        int column;
        bool different;
        int result;
        int endLine;
        int endColumn;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"the same value in any letter case three rows down, rule lines between", 3, 3, false, 1, 7, 2, ""},
        {"another value in the next row", 3, 2, true, 1, 5, 2, ""},
        {"a row of another layout at least 3 columns wide counts as different", 7, 2, true, 1, 9, 2, ""},
        {"the second column", 5, 9, true, 2, 7, 8, ""},
        {"no other A: not found, the caret at the cell's start", 5, 4, false, 0, 5, 2, "未找到"},
        {"on a rule line", 4, 2, false, 0, 4, 2, "光标不在表格列中"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        theStatusMessage.clear();
        // Resets the document's message state along with the text, so the outcome of one case does
        // not carry over to the next.
        doc.SetMessagePending(0);
        int line = c.line;
        int column = c.column;
        EXPECT_EQ(FindNextRowInColumn(doc, line, column, c.different), c.result);
        EXPECT_EQ(line, c.endLine);
        EXPECT_EQ(column, c.endColumn);
        EXPECT_EQ(GbkToUtf8(theStatusMessage), c.message);
    }
}

TEST_F(ColumnTools, CaculateInACellOffersTheColumnsValuesSortedAndPutsTheChoiceIn) {
    driver.Queue([](FakeDialogView& view) {
        Dialog& d = view.GetDialog();
        EXPECT_EQ(GbkToUtf8(d.Desc().caption), "本列已有内容如下,供选择来代替光标所在单元");
        // B and b are two entries here, although the search for the next equal row treats them as
        // the same. The heading and the total row, which has another layout, are not offered.
        ASSERT_EQ(d.GetCount(IDC_LIST_UNSORTED), 3);
        EXPECT_EQ(d.GetItemString(IDC_LIST_UNSORTED, 0), "A");
        EXPECT_EQ(d.GetItemString(IDC_LIST_UNSORTED, 1), "B");
        EXPECT_EQ(d.GetItemString(IDC_LIST_UNSORTED, 2), "b");
        EXPECT_EQ(d.GetCurSel(IDC_LIST_UNSORTED), 0);
        EXPECT_EQ(d.GetFocusId(), IDC_LIST_UNSORTED);
        EXPECT_FALSE(d.IsItemVisible(IDC_LIST_SORTED));
        EXPECT_TRUE(d.IsItemVisible(IDC_LIST_SAVE));
        // A double click both selects "A" and closes the dialog, so no OK is needed.
        view.GetDialog().UserDoubleClick(IDC_LIST_UNSORTED, 0);
    });
    int column = 4;
    tabletest::RunCommand(doc, [&] { PickColumnValue(doc, 7, column); });
    // "A" takes the place of "b" and the cell keeps its width of 4, so the bars and the second
    // column stay in place.
    EXPECT_EQ(GbkToUtf8(std::string(doc.Lines().GetAt(7).substr(1))), "│A   │3   │");
    EXPECT_EQ(column, 2);
    EXPECT_EQ(driver.Unexpected(), 0);

    // Cancel changes nothing; outside a cell nothing is offered.
    driver.Queue([](FakeDialogView& view) { view.Click(IDCANCEL); });
    PickColumnValue(doc, 3, column);
    EXPECT_EQ(GbkToUtf8(std::string(doc.Lines().GetAt(3).substr(1))), "│B   │1   │");
    PickColumnValue(doc, 2, column);
    EXPECT_EQ(GbkToUtf8(theStatusMessage), "光标不在表格列中");
    EXPECT_EQ(driver.Shown().size(), 2u);
}

// A clock that moves on 100 ms each time it is read.
class ReadingClock : public ManualEventLoop {
public:
    // Const in the interface, yet it advances the mutable counter: time passes just by asking for
    // it, so a scan that checks the clock runs out of time without any real waiting.
    std::chrono::milliseconds Now() const override { return m_read += std::chrono::milliseconds(100); }

private:
    mutable std::chrono::milliseconds m_read{0};
};

TEST_F(ColumnTools, TheValueScanForTheDialogStopsAfterHalfASecond) {
    std::vector<std::string> rows;
    // Ten different values, so none is dropped as a duplicate and the count shows how far the scan
    // got.
    for (int i = 0; i < 10; ++i) {
        rows.push_back("│v" + std::to_string(i) + "  │");
    }
    SetTable(doc, rows);
    ReadingClock clock;
    // Clears the loop in a destructor because the ASSERT further down can leave the test early.
    // Declared after the clock, it runs before the clock is destroyed.
    struct LoopScope {
        explicit LoopScope(EventLoop* loop) { SetCurrentEventLoop(loop); }
        ~LoopScope() { SetCurrentEventLoop(nullptr); }
    } scope(&clock);
    CListDlg dialog;
    FakeDialogView view(dialog);
    // Set before the view opens, since opening is what fills the list box.
    dialog.m_fill = [&](ListBoxRef box, const ListParams& p) { FillColumnValueList(doc, box, p); };
    // Describes the cell to scan: it starts behind the two-byte bar and is 4 bytes wide.
    dialog.m_params.column = 2;
    dialog.m_params.width = 4;
    view.Open();
    // At 100 ms for each reading, half a second is gone after a few rows; 4 of the 10 values make
    // it into the list.
    EXPECT_EQ(dialog.GetCount(IDC_LIST_UNSORTED), 4);

    ListDocuments docs;
    CZOLTDoc* list = doc.OpenAuxDocument(kListDocumentName, 1);
    ASSERT_NE(list, nullptr);
    ListParams params = dialog.m_params;
    // The same scan now writes to a document instead of a list box, and there the time limit does
    // not apply: all ten values arrive, with the same slow clock.
    params.flags = kListToDocument;
    params.listDoc = list;
    // The list box reference is empty because this target does not use one.
    FillColumnValueList(doc, {}, params);
    EXPECT_EQ(list->Lines().GetSize(), 10);
}

TEST_F(ColumnTools, LabelListsLinesByStringOrByTheirLabels) {
    // A label is either the text before ^@LABEL or the text after !LABEL, in any letter case and
    // without the blanks around it. The last line has nothing but blanks between !label and the
    // next marker, so it gives no entry.
    SetTable(doc, {"第一章^@LABEL", "some text", "!LABELintro part", "more", "  x ^@label", "TEXT end",
                   "!label  ^@y"});
    struct Case {
        const char* name;
        std::string answer;
        std::vector<std::string> items;
    };
    const std::vector<Case> cases = {
        {"a string in any letter case", "text", {"some text", "TEXT end"}},
        {"an empty answer lists the labels", "", {"第一章", "intro part", "x"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first script answers the question for a string, the second the list of lines found;
        // both run inside the one call below.
        driver.Queue([&](FakeDialogView& view) {
            EXPECT_EQ(GbkToUtf8(view.GetDialog().GetDlgItemText(IDC_INPUT_PROMPT)), "请输入标签字符串");
            view.Type(IDC_INPUT_PLAIN, Utf8ToGbk(c.answer));
            view.Key(VK_RETURN);
        });
        driver.Queue([&](FakeDialogView& view) {
            Dialog& d = view.GetDialog();
            std::vector<std::string> items;
            for (int i = 0; i < d.GetCount(IDC_LIST_UNSORTED); ++i) {
                items.push_back(GbkToUtf8(d.GetItemString(IDC_LIST_UNSORTED, i)));
            }
            EXPECT_EQ(items, c.items);
            view.Select(IDC_LIST_UNSORTED, 1);
            view.Click(IDOK);
        });
        // Starts away from both targets, so that the caret's move can be seen.
        int line = 6;
        int column = 3;
        EXPECT_EQ(ListLabelLines(doc, line, column), 1);
        EXPECT_EQ(line, c.answer.empty() ? 2 : 5);
        EXPECT_EQ(column, 0);
    }
    // Cancelled at the question: nothing.
    driver.Queue([](FakeDialogView& view) { view.Key(VK_ESCAPE); });
    int line = 6;
    int column = 3;
    EXPECT_EQ(ListLabelLines(doc, line, column), 0);
    EXPECT_EQ(line, 6);
    EXPECT_EQ(driver.Unexpected(), 0);
}

TEST_F(ColumnTools, SameDataListsTheRowsWithTheValueAndMovesToTheOneChosen) {
    SetTable(doc, {"┌──┬──┐", "│B   │1   │", "│A   │2   │", "│B   │3   │", "└──┴──┘"});
    driver.Queue([](FakeDialogView& view) {
        Dialog& d = view.GetDialog();
        EXPECT_EQ(GbkToUtf8(d.Desc().caption), "本列中与本单元相同的行如下,请选择以便移动光标");
        ASSERT_EQ(d.GetCount(IDC_LIST_UNSORTED), 2);
        EXPECT_EQ(GbkToUtf8(d.GetItemString(IDC_LIST_UNSORTED, 1)), "│B   │3   │");
        view.Select(IDC_LIST_UNSORTED, 1);
        view.Click(IDOK);
    });
    int line = 1;
    int column = 3;
    EXPECT_EQ(ExtractSameData(doc, line, column), 1);
    EXPECT_EQ(line, 3);
    // The caret lands on the start of the cell, not on the offset 3 it had before.
    EXPECT_EQ(column, 2);
}

TEST_F(ColumnTools, SortTotalListsTheFirstRowOfEachCategory) {
    SetTable(doc, {"┌──┬──┐", "│B   │1   │", "│A   │2   │", "│B   │3   │", "└──┴──┘"});
    struct Case {
        const char* name;
        BlockState block;
        const char* title;
        std::vector<std::string> items;
    };
    const std::vector<Case> cases = {
        {"the whole text", {}, "全文范围内分类统计结果如下", {"│B   │1   │", "│A   │2   │"}},
        {"a block of three lines", doctest::Block(BLOCK_CHAR, 2, 3, 0, 4), "行块范围内分类统计结果如下",
         {"│A   │2   │", "│B   │3   │"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The block decides both the range scanned and the wording of the caption.
        doc.SetBlock(c.block);
        driver.Queue([&](FakeDialogView& view) {
            Dialog& d = view.GetDialog();
            EXPECT_EQ(GbkToUtf8(d.Desc().caption), c.title);
            std::vector<std::string> items;
            for (int i = 0; i < d.GetCount(IDC_LIST_UNSORTED); ++i) {
                items.push_back(GbkToUtf8(d.GetItemString(IDC_LIST_UNSORTED, i)));
            }
            EXPECT_EQ(items, c.items);
            view.Click(IDOK);
        });
        EXPECT_EQ(SumByCategory(doc, 3, 2), 1);
    }
    // The command has turned the character block given by the last case into a line block.
    EXPECT_EQ(doc.Block().type, BLOCK_LINE);
}

// Caculate's list holds each value of the column once, in the order met, the heading left out; Label's the
// lines found as they stand.
TEST_F(ColumnTools, ColumnValuesAndLabelledLinesGoIntoTheListDocument) {
    ListDocuments docs;
    std::vector<std::string> lines = kTable;
    lines.push_back("附表^@LABEL");
    lines.push_back("!LABEL一览^@_C1=2");
    SetTable(doc, lines);
    // Used for both list dialogs below: the save button ends the dialog and sends the result to
    // the list document.
    auto save = [&](FakeDialogView& view) { view.Click(IDC_LIST_SAVE); };
    driver.Queue(save);
    int column = 4;
    PickColumnValue(doc, 7, column);
    // Saving must leave the table as it was: the cell under the caret still holds "b".
    EXPECT_EQ(Table(doc).substr(Table(doc).find("│b")), "│b   │3   │\n├──┴──┤\n│合计金额  │\n└─────┘\n"
                                                     "附表^@LABEL\n!LABEL一览^@_C1=2\n");
    // Enter without typing a string asks for the labels.
    driver.Queue([](FakeDialogView& view) {
        view.Key(VK_RETURN);
    });
    driver.Queue(save);
    int line = 3;
    // Saving counts as no choice, so the result is 0, where choosing an entry gives 1.
    EXPECT_EQ(ListLabelLines(doc, line, column), 0);
    CZOLTDoc* list = docs.List();
    ASSERT_NE(list, nullptr);
    const std::string dashes(78, '-');
    // Each list has its own heading between two rows of dashes, and the second follows directly on
    // the first. The values stand as B, A, b here, while the dialog showed them sorted.
    EXPECT_EQ(Table(*list), Joined({dashes, "从tab.txt中提取的表格列文字如下(此文件为临时的,如需保存请改名存盘)^@Label", dashes,
                                    "B", "A", "b", dashes,
                                    "从tab.txt中包含指定字符串的行如下(此文件为临时的,如需保存请改名存盘)^@Label", dashes,
                                    "附表^@LABEL", "!LABEL一览^@_C1=2"}));
    EXPECT_EQ(driver.Unexpected(), 0);
}

TEST_F(ColumnTools, TheSaveButtonWritesTheListDocument) {
    ListDocuments docs;
    SetTable(doc, {"┌──┬──┐", "│B   │1   │", "├──┼──┤", "│A   │2   │", "├──┼──┤", "│B   │3   │",
                   "└──┴──┘"});
    auto save = [&](FakeDialogView& view) { view.Click(IDC_LIST_SAVE); };
    driver.Queue(save);
    // The caret is in the last B row, yet B comes first in the result: the whole text is scanned,
    // whichever row the command starts from.
    int line = 5;
    int column = 2;
    EXPECT_EQ(SumByCategory(doc, line, column), 0);
    CZOLTDoc* list = docs.List();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->DocFlags(), DOCFLAG_TEMPORARY);
    // Newly written but reported as unmodified; that changes once a second list is added below.
    EXPECT_FALSE(list->IsModified());
    EXPECT_EQ(list->SharedCaretLine(), 0);
    const std::string dashes(78, '-');
    // The two B rows are added up, 1 + 3 = 4.00, with the number of rows, 2, behind the last bar.
    // A has a single row, so its 2 stays as written. The rule lines between the rows are left out.
    EXPECT_EQ(Table(*list), Joined({dashes, "从tab.txt中分类统计的结果如下(此文件为临时的,如需保存请改名存盘)^@Label", dashes,
                                    "┍━━┯━━┑", "│B   │4.00│2", "│A   │2   │1", "┕━━┷━━┙"}));

    // A second list goes below the first, Same-Data's rows with their total row; the document stays modified.
    driver.Queue(save);
    line = 1;
    column = 2;
    EXPECT_EQ(ExtractSameData(doc, line, column), 0);
    EXPECT_EQ(list->SharedCaretLine(), 7);
    EXPECT_TRUE(list->IsModified());
    // Cut at the heading, so the first list and the opening dashes are not compared again. The
    // total row adds 1 and 3.
    EXPECT_EQ(Table(*list).substr(Table(*list).find("从tab.txt中提取的同类")),
              Joined({"从tab.txt中提取的同类数据项如下(此文件为临时的,如需保存请改名存盘)^@Label", dashes, "┍━━┯━━┑",
                      "│B   │1   │", "│B   │3   │", "├──┼──┤", "│合计│4.00│", "┕━━┷━━┙"}));
    // The rows were a line block of the list document only while their total was made.
    EXPECT_EQ(list->Block().type, BLOCK_NONE);

    // In the list document itself the button is not offered; asked anyway, it refuses.
    driver.Queue([](FakeDialogView& view) {
        EXPECT_FALSE(view.GetDialog().IsItemVisible(IDC_LIST_SAVE));
        view.Click(IDCANCEL);
    });
    line = 11;
    column = 2;
    EXPECT_EQ(ExtractSameData(*list, line, column), 0);
    EXPECT_EQ(driver.Unexpected(), 0);
}

}  // namespace
