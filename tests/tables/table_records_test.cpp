// Table rows as records: the field derivation (region, names, types), the record callbacks on a table, the
// row search, the value list's time limit and what the command asks of the windows.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "../document/table_test_support.h"
#include "document/status_message.h"
#include "platform/api/gbk_codec.h"
#include "platform/testing/fake_dialog_driver.h"
#include "platform/testing/manual_event_loop.h"
#include "platform/testing/scripted_dialogs.h"
#include "tables/table_records.h"
#include "textlib/dbf_field_list.h"

namespace {

using tabletest::SetTable;
using tabletest::Table;

// Each byte counts as 8 wide and every line as 16 high, so layouts do not depend on fonts. "Name"
// measures 32 by 16, and a two-byte GBK character is as wide as two ASCII letters.
class FixedMeasurer : public RecordFormMeasurer {
public:
    Size TextExtent(std::string_view text) override { return Size{static_cast<int>(text.size()) * 8, 16}; }
    int TextHeight() override { return 16; }
};

// Records the calls the command makes on a window.
class RecordingWindow : public TableRecordWindow {
public:
    // The log is held by reference and may be shared by several windows, so one vector shows the
    // order of calls across them. It must outlive the window.
    RecordingWindow(bool page, std::vector<std::string>& log) : m_page(page), m_log(log) {}
    bool IsPageWindow() const override { return m_page; }
    // The two queries answer without logging, so the expected logs list actions alone.
    bool HasClientArea() const override { return true; }
    void EraseDragRect() override { Log("EraseDragRect"); }
    void ClearBlock() override { Log("ClearBlock"); }
    void RedrawBlockLines() override { Log("RedrawBlockLines"); }
    void PlaceCaret(int line, int column) override {
        Log("PlaceCaret " + std::to_string(line) + "," + std::to_string(column));
    }
    void RefreshLinesAndFollow(int line, int column) override {
        Log("RefreshLinesAndFollow " + std::to_string(line) + "," + std::to_string(column));
    }
    void RepaintPanes() override { Log("RepaintPanes"); }
    void ScrollBy(int lines) override { Log("ScrollBy " + std::to_string(lines)); }

private:
    // The prefix comes from the kind of window, giving entries such as "page PlaceCaret 5,0". Two
    // text windows write the same prefix and cannot be told apart in the log.
    void Log(const std::string& call) { m_log.push_back(std::string(m_page ? "page " : "text ") + call); }
    bool m_page;
    std::vector<std::string>& m_log;
};

// Line numbers in the tests are indexes into this list: 2 is the top rule, 3 the header, 4 the
// separator, 5 and 6 the data rows, 7 the bottom rule. In GBK a bar takes two bytes, so the cells
// start at byte columns 2, 10 and 18 and are 6, 6 and 10 bytes wide.
const std::vector<std::string> kScores = {
    "Scores",
    "",
    "┌───┬───┬─────┐",
    "│Name  │Score │Date      │",
    "├───┼───┼─────┤",
    "│AB    │ 12.50│1998.12.05│",
    "│张三丰│  3.75│1999.01.02│",
    "└───┴───┴─────┘",
};

class TableRecordsFixture : public ::testing::Test {
protected:
    // The event loop, the measurer and the status message are global state, so they are set here
    // before a test opens a form. A test that needs another table calls SetTable again on the same
    // document.
    TableRecordsFixture() {
        SetCurrentEventLoop(&m_loop);
        CRecordFormDlg::SetDefaultMeasurer(&m_measurer);
        theStatusMessage.clear();
        SetTable(m_doc, kScores);
    }
    // The globals point at members of this fixture. They are reset here because the members are
    // destroyed right after this body, and the pointers would otherwise dangle into the next test.
    ~TableRecordsFixture() override {
        CRecordFormDlg::SetDefaultMeasurer(nullptr);
        SetCurrentEventLoop(nullptr);
    }

    // Edit boxes are numbered in field order from the base, so field 2 has the id kFormEditIdBase
    // + 2.
    static int Edit(int field) { return kFormEditIdBase + field; }
    // The cast is unchecked and holds only while the dialog on show is the record form.
    static CRecordFormDlg& Form(FakeDialogView& view) { return static_cast<CRecordFormDlg&>(view.GetDialog()); }

    // Runs the command at the caret with the script for the form; returns its result.
    int Run(int& line, int& column, FakeDialogDriver::Script script) {
        // A null script queues nothing, for the cases where the command must refuse before it
        // opens a form. The line and column are passed by reference, so the caller sees where the
        // command left the caret.
        if (script) {
            m_driver.Queue(std::move(script));
        }
        return EditTableRecords(m_doc, m_windows, line, column);
    }

    ManualEventLoop m_loop;
    FixedMeasurer m_measurer;
    FakeDialogDriver m_driver;
    ScriptedMessageBoxes m_boxes;
    CZOLTDoc m_doc;
    // Empty unless a test fills it, so most tests run the command on the document alone.
    TableRecordWindows m_windows;
};

}  // namespace

TEST(TableFieldTypes, CellsClassifiedByteByByte) {
    struct Case {
        const char* text;
        CellKind kind;
        int decimals;
    };
    // A date has its four-digit year in front or two digits in each part: "12/05/98" is a date,
    // "12/05/1998" is text. A single blank cell with a dot still counts as a number with 2
    // decimals. The last literal is split in two because the hex escape \x25 would otherwise
    // swallow the following 2.
    const Case cases[] = {
        {"12.50", CellKind::Number, 2},     {" 3.75 ", CellKind::Number, 2},   {"1998.12.05", CellKind::Date, 0},
        {"12/05/1998", CellKind::Text, 0},  {"12/05/98", CellKind::Date, 0},   {"12/05", CellKind::Text, 0},
        {"-12", CellKind::Number, 0},       {"+1.5", CellKind::Number, 1},     {"1-2", CellKind::Text, 0},
        {"1,234.5", CellKind::Number, 1},   {",5", CellKind::Text, 0},         {"1 ,2", CellKind::Text, 0},
        {"12 3", CellKind::Text, 0},        {"", CellKind::Empty, 0},          {"   ", CellKind::Empty, 0},
        {" .  ", CellKind::Number, 2},      {"-", CellKind::Text, 0},          {"+,", CellKind::Text, 0},
        {"/", CellKind::Text, 0},           {"1..2", CellKind::Text, 0},       {"1998.12.05.1", CellKind::Text, 0},
        {"-1998.12.05", CellKind::Text, 0}, {"1,998.12.05", CellKind::Text, 0}, {"1/2.3", CellKind::Text, 0},
        {"1//2", CellKind::Text, 0},        {"ab", CellKind::Text, 0},         {"12a", CellKind::Text, 0},
        {"1998.12.051", CellKind::Text, 0}, {"12 .5", CellKind::Text, 0},      {"\xD5\xC5", CellKind::Text, 0},
        {"1\xA1\x25" "2", CellKind::Number, 0},
    };
    for (const Case& c : cases) {
        // Starts at -1, which no case expects, so a number whose decimals were not set fails even
        // where 0 is expected.
        int decimals = -1;
        EXPECT_EQ(ClassifyCellText(c.text, decimals), c.kind) << "'" << c.text << "'";
        if (c.kind == CellKind::Number) {
            EXPECT_EQ(decimals, c.decimals) << "'" << c.text << "'";
        }
    }
}

TEST(TableFieldTypes, AColumnTakesOneKindOrBecomesText) {
    struct Case {
        const char* first;
        const char* second;
        char type;
        int decimals;
    };
    // Numbers must agree in their decimals: 12.50 and 3.75 give 'N' with 2, but 12.5 and 3.75 have
    // 1 and 2 and fall back to 'C'. A sign or a thousands comma does not matter, so -12 and 1,234
    // give 'N' with 0. A column with nothing but blanks is 'C'.
    const Case cases[] = {
        {" 12.50", "  3.75", 'N', 2},   {"  12.5", "  3.75", 'C', 0}, {"1998.12.05", "1999.01.02", 'D', 0},
        {"12/05/1998", "", 'C', 0}, {"   -12", "  1,234", 'N', 0}, {"", "", 'C', 0},
    };
    for (const Case& c : cases) {
        CZOLTDoc doc;
        // Ten bytes match the five two-byte rule characters, which keeps the closing bar under the
        // corner.
        const auto pad = [](std::string text) {
            text.resize(10, ' ');
            return text;
        };
        SetTable(doc, {"", "", "┌─────┐", "│Head      │", "├─────┤", "│" + pad(c.first) + "│",
                       "│" + pad(c.second) + "│", "└─────┘"});
        int decimals = -1;
        EXPECT_EQ(TableFieldType(doc, 6, 2, 10, 4, decimals), c.type) << c.first << " / " << c.second;
        EXPECT_EQ(decimals, c.decimals) << c.first;
    }
}

TEST(TableFieldNames, HeaderCellsJoinedAndCutAtThirtyTwoBytes) {
    CZOLTDoc doc;
    // The upper header line holds 1 + 16 Chinese characters: only 15 of them fit after "Total".
    std::string upper = "A";
    // With the leading "A" this line alone holds 1 + 32 = 33 bytes, already one more than a name
    // may have.
    for (int i = 0; i < 16; ++i) {
        upper += "张";
    }
    SetTable(doc, {"", "", "┌──────────────────┐", "│" + upper + "   │", "│Total" + std::string(31, ' ') + "│",
                   "├──────────────────┤", "│" + std::string(36, ' ') + "│", "└──────────────────┘"});
    const TableRegion region = FindTableRegion(doc, 6);
    EXPECT_EQ(region.top, 3);
    EXPECT_EQ(region.headerEnd, 5);
    const std::string name = TableFieldName(doc, 2, region.top, region.headerEnd);
    std::string expected = Utf8ToGbk("A");
    // The lower line stays whole and the upper one is cut to make room: 1 + 13 * 2 + 5 = 32 bytes.
    // A fourteenth character would make 34, and a character is not split.
    for (int i = 0; i < 13; ++i) {
        expected += Utf8ToGbk("张");
    }
    expected += "Total";
    EXPECT_EQ(name, expected);
    EXPECT_EQ(name.size(), 32u);
}

TEST(TableFieldNames, WithoutASeparatorTheThreeLinesBelowTheTopAreHeaders) {
    CZOLTDoc doc;
    SetTable(doc, {"", "┌──┐", "│a │", "│b │", "│c │", "│d │", "│e │", "└──┘"});
    struct Case {
        int row;
        int headerEnd;
        const char* name;
    };
    const Case cases[] = {{6, 5, "abc"}, {5, 4, "ab"}, {4, 3, "a"}, {3, 2, ""}};
    for (const Case& c : cases) {
        const TableRegion region = FindTableRegion(doc, c.row);
        EXPECT_EQ(region.top, 2) << c.row;
        EXPECT_EQ(region.headerEnd, c.headerEnd) << c.row;
        EXPECT_EQ(TableFieldName(doc, 2, region.top, region.headerEnd), c.name) << c.row;
    }
}

TEST_F(TableRecordsFixture, TheCaretOutsideATableRowRefuses) {
    struct Case {
        int line;
        int column;
    };
    // Lines 0 and 1 refuse whatever they hold; so do a rule line and a column past the text.
    SetTable(m_doc, {"│AB    │", "│AB    │", "┌───┐", "│AB    │", "└───┘"});
    const Case cases[] = {{0, 2}, {1, 2}, {2, 2}, {3, 40}, {9, 0}};
    for (const Case& c : cases) {
        // The message is global. Without clearing it, the later cases would pass on the text left
        // by the first one.
        theStatusMessage.clear();
        m_doc.SetMessagePending(0);
        int line = c.line;
        int column = c.column;
        EXPECT_EQ(Run(line, column, nullptr), 0) << c.line;
        EXPECT_EQ(theStatusMessage, Utf8ToGbk("光标不在表格列中")) << c.line;
        EXPECT_EQ(line, c.line);
        EXPECT_EQ(column, c.column);
    }
    // No refused case may have opened a form on its way out.
    EXPECT_TRUE(m_driver.Shown().empty());
}

TEST_F(TableRecordsFixture, TheFormShowsTheRowAsFieldsAndTheCaretGoesToTheLastRecord) {
    int line = 5;
    // The caret starts on the digit, one byte behind the start of the padded cell " 12.50". At the
    // end it is expected at the start of the same field's cell in the last record.
    int column = tabletest::PosOf(m_doc, 5, "12.50");
    EXPECT_EQ(Run(line, column,
                  [&](FakeDialogView& view) {
                      CRecordFormDlg& form = Form(view);
                      EXPECT_EQ(form.GetWindowText(), Utf8ToGbk("表格格式录入对话框"));
                      CDbfFieldList& fields = form.Fields();
                      ASSERT_EQ(fields.GetCount(), 3);
                      EXPECT_EQ(fields.GetName(0), "Name");
                      EXPECT_EQ(fields.GetType(1), kDbfNumeric);
                      EXPECT_EQ(fields.GetDecimals(1), 2);
                      EXPECT_EQ(fields.GetType(2), kDbfDate);
                      EXPECT_EQ(form.GetDlgItemText(Edit(1)), " 12.50");
                      EXPECT_EQ(form.GetDlgItemText(Edit(2)), "1998.12.05");
                      // While the form is open, a temporary block marks the row of the current
                      // record and moves along with it.
                      EXPECT_EQ(m_doc.Block().type, BLOCK_TEMP);
                      EXPECT_EQ(m_doc.Block().startLine, 5);
                      view.Click(kFormNextId);
                      EXPECT_EQ(form.GetDlgItemText(Edit(0)), Utf8ToGbk("张三丰"));
                      EXPECT_EQ(m_doc.Block().startLine, 6);
                      view.Click(kFormPreviousId);
                      view.Click(kFormPreviousId);  // the header row reads as a record too
                      EXPECT_EQ(form.m_nCurrentRecord, 3);
                      view.Click(kFormPreviousId);  // nothing above reads: the same row again
                      EXPECT_EQ(form.m_nCurrentRecord, 3);
                      // From the header at 3 the first step passes over the separator to 5 and the
                      // second reaches 6, where the caret must be after the form closes.
                      view.Click(kFormNextId);
                      view.Click(kFormNextId);
                      view.Key(VK_ESCAPE);
                  }),
              1);
    EXPECT_EQ(line, 6);
    EXPECT_EQ(column, tabletest::PosOf(m_doc, 6, "  3.75"));
    EXPECT_EQ(m_doc.Block().type, BLOCK_NONE);
    // Walking through the records must not write anything, so the table is compared with a fresh
    // copy.
    CZOLTDoc same;
    SetTable(same, kScores);
    EXPECT_EQ(Table(m_doc), Table(same));
}

TEST_F(TableRecordsFixture, NextOnTheLastRowAddsAnEmptyRow) {
    int line = 6;
    int column = 2;
    Run(line, column, [&](FakeDialogView& view) {
        view.Click(kFormNextId);
        EXPECT_EQ(Form(view).m_nCurrentRecord, 7);
        EXPECT_EQ(Form(view).GetDlgItemText(Edit(0)), "");
        view.Key(VK_ESCAPE);
    });
    EXPECT_EQ(line, 7);
    EXPECT_EQ(tabletest::Lines(m_doc).size(), kScores.size() + 1);
    EXPECT_EQ(GbkToUtf8(std::string(TableLineText(m_doc, 7))), "│      │      │          │");
}

TEST_F(TableRecordsFixture, AWriteIsOneUndoGroup) {
    int line = 5;
    int column = 2;
    Run(line, column, [&](FakeDialogView& view) {
        view.Type(Edit(0), "Chen");
        // The column is numeric with 2 decimals and 6 bytes wide, so "99" is stored as " 99.00",
        // right-aligned.
        view.Type(Edit(1), "99");
        view.Click(IDOK);
        // Writing leaves the form open; it takes the Escape to end it.
        EXPECT_FALSE(view.HasEnded());
        view.Key(VK_ESCAPE);
    });
    EXPECT_EQ(GbkToUtf8(std::string(TableLineText(m_doc, 5))), "│Chen  │ 99.00│1998.12.05│");
    int caretLine = 0;
    int caretColumn = 0;
    // One undo must bring back both changed cells. The count of 0 afterwards shows that neither
    // the write nor closing the form left a second group behind.
    m_doc.Undo(caretLine, caretColumn);
    EXPECT_EQ(GbkToUtf8(std::string(TableLineText(m_doc, 5))), "│AB    │ 12.50│1998.12.05│");
    EXPECT_EQ(m_doc.GetUndoableGroupCount(), 0);
}

TEST_F(TableRecordsFixture, ARowThatNoLongerFitsIsReportedAndKeepsTheValues) {
    CDbfFieldList fields;
    BuildTableFields(m_doc, 5, FindTableRegion(m_doc, 5), fields);
    TableRecordSession session(m_doc, m_windows, fields);
    // The values are read from a good row first, so that the failing write below has an edited
    // record to keep.
    ASSERT_TRUE(session.ReadRow(5));
    fields.SetText(0, "Zhou");
    RecordRequest request;
    request.action = kRecordWrite;
    request.recordNumber = 0;  // "Scores": no cells for the fields
    request.fields = &fields;
    EXPECT_EQ(session.OnRecord(request), 0);
    EXPECT_TRUE(request.writeFailed);
    ASSERT_EQ(m_boxes.Shown().size(), 1u);
    EXPECT_EQ(m_boxes.Shown()[0].icon, MessageBoxIcon::kExclamation);
    // Just the first four bytes are compared, so padding of the value to the width of its field
    // makes no difference.
    EXPECT_EQ(fields.GetValue(0).substr(0, 4), "Zhou");
    EXPECT_EQ(GbkToUtf8(std::string(TableLineText(m_doc, 0))), "Scores");
}

TEST_F(TableRecordsFixture, SearchByExampleIgnoresAsciiCaseAndTakesLongerCells) {
    struct Case {
        const char* value;
        int from;
        int found;  // -1: "全文中未找到"
    };
    // With no value at all the first row that reads is found: the header row.
    const Case cases[] = {{"ab", 6, 5}, {"张", 5, 6}, {"abc", 5, -1}, {"", 6, 3}};
    for (const Case& c : cases) {
        int line = c.from;
        int column = 2;
        // An answer is queued just for the case that ends in a message box; one left over would
        // not belong to any box.
        if (c.found < 0) {
            m_boxes.Answer(DialogAnswer::kOk);
        }
        Run(line, column, [&](FakeDialogView& view) {
            CRecordFormDlg& form = Form(view);
            // The first click turns the form into an empty example to fill in, and the second runs
            // the search with what was typed.
            view.Click(kFormSearchId);
            view.Type(Edit(0), Utf8ToGbk(c.value));
            view.Click(kFormSearchId);
            EXPECT_EQ(form.Mode(), c.found < 0 ? 0 : 2) << c.value;
            if (c.found >= 0) {
                EXPECT_EQ(form.m_nCurrentRecord, c.found) << c.value;
                // After a hit the form is still in mode 2, so one Escape leaves that mode and the
                // next one closes the form. After a miss the mode is already 0 and a single Escape
                // is enough.
                view.Key(VK_ESCAPE);
            }
            view.Key(VK_ESCAPE);
        });
        EXPECT_EQ(line, c.found < 0 ? c.from : c.found) << c.value;
        if (c.found < 0) {
            ASSERT_FALSE(m_boxes.Shown().empty());
            EXPECT_EQ(m_boxes.Shown().back().text, Utf8ToGbk("全文中未找到"));
        }
    }
    // The boxes are collected over the whole loop, so the one box is that of "abc"; the three hits
    // must not show any.
    EXPECT_EQ(m_boxes.Shown().size(), 1u);
    EXPECT_EQ(m_boxes.Unexpected(), 0);
}

TEST_F(TableRecordsFixture, TheValueListIsSortedDistinctAndStopsAfterItsTime) {
    SetTable(m_doc, {"", "", "┌───┐", "│Name  │", "├───┤", "│Wang  │", "│An    │", "│Wang  │", "│Anna  │",
                     "└───┘", "┌───┐", "│Head  │", "│Zed   │", "├───┤", "│Bo    │", "└───┘"});
    CDbfFieldList fields;
    BuildTableFields(m_doc, 5, FindTableRegion(m_doc, 5), fields);
    TableRecordSession session(m_doc, m_windows, fields);
    ValueListRequest request;
    request.fieldIndex = 0;
    request.recordNumber = 5;
    request.fields = &fields;
    // The clock starts well past the 500 ms limit, so the limit has to be measured from the start
    // of the walk and not from zero.
    m_loop.AdvanceTime(std::chrono::milliseconds(1000));
    // Nothing advances this clock during the walk, so the time limit cannot strike and the whole
    // document is read.
    session.SetClock([this] { return m_loop.Now(); });
    // Header lines after a top rule count only from a separator on.
    EXPECT_EQ(session.CollectValues(request), (std::vector<std::string>{"An", "Anna", "Bo", "Wang"}));
    // Each look at the clock finds 50 ms more: the walk stops at 500 ms, before line 9.
    session.SetClock([this] {
        m_loop.AdvanceTime(std::chrono::milliseconds(50));
        return m_loop.Now();
    });
    EXPECT_EQ(session.CollectValues(request), (std::vector<std::string>{"An", "Anna", "Wang"}));
}

TEST_F(TableRecordsFixture, TheWindowsRedrawTheHighlightAndFollowTheRecord) {
    std::vector<std::string> log;
    RecordingWindow page(true, log);
    RecordingWindow text(false, log);
    RecordingWindow second(false, log);
    // These are pointers to locals of this test, so the windows must live until Run returns.
    m_windows = {&page, &text, &second};
    int line = 5;
    int column = 2;
    Run(line, column, [&](FakeDialogView& view) {
        log.push_back("--- next");
        view.Click(kFormNextId);
        log.push_back("--- close");
        view.Key(VK_ESCAPE);
    });
    EXPECT_EQ(log, (std::vector<std::string>{
                       "page EraseDragRect", "page ClearBlock", "page RedrawBlockLines", "page PlaceCaret 5,0",
                       "text RepaintPanes", "--- next", "page ClearBlock", "page RefreshLinesAndFollow 6,0",
                       "page RedrawBlockLines", "page PlaceCaret 6,0", "text RepaintPanes", "text ScrollBy 1",
                       "text RepaintPanes", "--- close", "page ClearBlock"}));
}

// A write and an insertion above change the text without moving to another line: the page window still lays
// its changed lines out again, so that it shows the written values and the new row under the highlight.
TEST_F(TableRecordsFixture, AWriteAndAnInsertionAboveRefreshThePageWindow) {
    std::vector<std::string> log;
    RecordingWindow page(true, log);
    RecordingWindow text(false, log);
    m_windows = {&page, &text};
    int line = 5;
    int column = 2;
    Run(line, column, [&](FakeDialogView& view) {
        log.push_back("--- write");
        view.Type(Edit(0), "Chen");
        view.Click(IDOK);
        log.push_back("--- insert above");
        view.Click(kFormButton8Id);
        log.push_back("--- close");
        view.Key(VK_ESCAPE);
    });
    EXPECT_EQ(GbkToUtf8(std::string(TableLineText(m_doc, 6))), "│Chen  │ 12.50│1998.12.05│");
    EXPECT_EQ(line, 5);
    EXPECT_EQ(log, (std::vector<std::string>{
                       "page EraseDragRect", "page ClearBlock", "page RedrawBlockLines", "page PlaceCaret 5,0",
                       "text RepaintPanes", "--- write", "page ClearBlock", "page RefreshLinesAndFollow 5,0",
                       "page RedrawBlockLines", "page PlaceCaret 5,0", "text RepaintPanes", "--- insert above",
                       "page ClearBlock", "page RefreshLinesAndFollow 5,0", "page RedrawBlockLines",
                       "page PlaceCaret 5,0", "text RepaintPanes", "--- close", "page ClearBlock"}));
}
