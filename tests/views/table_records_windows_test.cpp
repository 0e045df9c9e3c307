// Line-Record, File-Info, To-dbf and Dbf-File through keys bound to their codes in both editing windows: the
// record form runs on the caret's table row, a value written is one undo, and the caret goes to the last
// record's field; the table's rows go to a dBASE file; a dBASE file's record is changed and read back.

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <stdlib.h>
#include <string>
#include <vector>

#include "controls/code_sequence.h"
#include "controls/key_bindings.h"
#include "document/status_message.h"
#include "platform/api/gbk_codec.h"
#include "platform/testing/fake_dialog_driver.h"
#include "platform/testing/scripted_dialogs.h"
#include "tables/install_table_services.h"
#include "tables/table_export.h"
#include "tests/scratch_folder.h"
#include "textlib/dbf_file.h"
#include "platform/api/file.h"
#include "tables/record_form_dlg.h"
#include "tables/table_record_fields.h"
#include "textlib/dbf_field_list.h"
#include "tests/document/doc_test_support.h"
#include "tests/document/pagination_support.h"
#include "tests/views/text_window_fixture.h"
#include "views/main_view.h"

namespace {

class FixedMeasurer : public RecordFormMeasurer {
public:
    // Widths are counted in bytes, so the five bytes of "Score" measure 40 x 16 whatever fonts the
    // machine has, and a two-byte GBK character counts 16.
    Size TextExtent(std::string_view text) override { return Size{static_cast<int>(text.size()) * 8, 16}; }
    int TextHeight() override { return 16; }
};

std::vector<std::string> ScoreLines() {
    std::vector<std::string> lines;
    for (const char* line : {"Scores", "", "┌───┬───┐", "│Name  │Score │", "├───┼───┤", "│AB    │ 12.50│",
                             "│CD    │  3.75│", "└───┴───┘"}) {
        lines.push_back(Utf8ToGbk(line));
    }
    return lines;
}

constexpr int kFirstEdit = kFormEditIdBase;

// The keys the tests bind: F5 Line-Record, F6 File-Info, F7 To-dbf, F8 Dbf-File (as the platform numbers them).
constexpr KeyNumber kLineRecordKey = 0x3F74;
constexpr KeyNumber kFileInfoKey = 0x4075;
constexpr KeyNumber kToDbfKey = 0x4176;
constexpr KeyNumber kDbfFileKey = 0x4277;

// Types a new score into the form on row 5, writes it, steps to the next row and closes.
void WriteScoreAndStep(FakeDialogView& view) {
    view.Type(kFirstEdit + 1, "40");
    // OK writes the record and leaves the form open, which is why Next and Escape can still
    // follow.
    view.Click(IDOK);
    view.Click(kFormNextId);
    view.Key(VK_ESCAPE);
}

// The measurer, driver and message boxes are members, so they exist before the constructor body
// registers or binds anything, and they outlive the destructor body, which withdraws the
// measurer's address and empties the global key bindings for the next test.
struct RecordFormScope {
    RecordFormScope() {
        InstallTableServices();
        CRecordFormDlg::SetDefaultMeasurer(&measurer);
        theStatusMessage.clear();
        Bind(kLineRecordKey, "1C");
        Bind(kFileInfoKey, "5C");
        Bind(kToDbfKey, "FD");
        Bind(kDbfFileKey, "6C");
    }
    ~RecordFormScope() {
        CRecordFormDlg::SetDefaultMeasurer(nullptr);
        theKeyBindings().RemoveAll();
        theKeyBindings().ResetLookup();
    }
    // The code must have at least two characters, as both are read without a length check. The key
    // stands alone in its binding, with the other three places zero.
    static void Bind(KeyNumber key, const char* code) {
        CodeSequenceBuilder builder;
        builder.AppendCommand(MakeCommandCode(code[0], code[1]));
        EXPECT_TRUE(theKeyBindings().Insert({key, 0, 0, 0}, theCodeSequences().AddCopy(builder.Bytes())));
    }
    FixedMeasurer measurer;
    FakeDialogDriver driver;
    ScriptedMessageBoxes boxes;
};

class TextWindowRecords : public TextWindowFixture {
protected:
    // Built after the base fixture and destroyed before it, so the bindings are gone by the time
    // the base is torn down.
    RecordFormScope m_scope;
};

// A page window on the scores, laid out and focused.
class PageWindowRecords : public ::testing::Test {
protected:
    PageWindowRecords() : m_paged(ScoreLines(), 3000), m_view(std::make_unique<CMainView>(m_paged.doc)) {
        // The members are built in declaration order, so the window factory is already in place
        // when the view is created here; the view, declared last, is also destroyed first, before
        // the document it refers to.
        EXPECT_TRUE(m_view->Create(nullptr, {0, 0, 600, 400}, 1));
        m_view->SetFocus();
        m_view->OnInitialUpdate();
        m_paged.doc.Paginate(INT_MAX);
    }
    // This body runs before the members are destroyed, so the global no longer holds an owner from
    // this test once the view and document go.
    ~PageWindowRecords() override { theBlockOwner = nullptr; }

    RecordFormScope m_scope;
    FakeWindowFactory m_factory;
    doctest::PagedDoc m_paged;
    std::unique_ptr<CMainView> m_view;
};

}  // namespace

TEST_F(TextWindowRecords, LineRecordWritesAValueAndTheCaretFollowsTheRecord) {
    SetText(ScoreLines());
    Open();
    // The column comes first here, while the page window's PlaceCaret takes the line first; both
    // tests start in the AB row's first cell.
    View()->GotoTextPosition(2, 5);
    // The script has to be queued before the key is pressed, because the form opens and closes
    // inside OnKeyDown.
    m_scope.driver.Queue(WriteScoreAndStep);
    View()->OnKeyDown(kLineRecordKey);
    // One entry only: Next moves to the other record within the same form.
    EXPECT_EQ(m_scope.driver.Shown(), (std::vector<int>{150}));
    // The typed "40" is fitted to the cell's six bytes with two decimals, giving " 40.00".
    EXPECT_EQ(GbkToUtf8(Line(5)), "│AB    │ 40.00│");
    EXPECT_EQ(View()->CaretLine(), 6);
    EXPECT_EQ(View()->GetCaretByteColumn(), 2);
    EXPECT_EQ(m_doc.Block().type, BLOCK_NONE);
    // A single undo must bring 12.50 back, which shows that the write is one undo step.
    Run("66");
    EXPECT_EQ(GbkToUtf8(Line(5)), "│AB    │ 12.50│");
}

TEST_F(TextWindowRecords, FileInfoShowsItsFormWithAnOkButton) {
    SetText(ScoreLines());
    Open();
    std::string caption;
    std::string button;
    int fields = 0;
    // The texts and the field count are copied out while the form is open, and checked after the
    // key handler has returned.
    m_scope.driver.Queue([&](FakeDialogView& view) {
        CRecordFormDlg& form = static_cast<CRecordFormDlg&>(view.GetDialog());
        caption = form.GetWindowText();
        button = form.GetDlgItemText(IDOK);
        fields = form.Fields().GetCount();
        EXPECT_FALSE(form.IsItemVisible(kFormNextId));
        view.Click(IDOK);
    });
    View()->OnKeyDown(kFileInfoKey);
    EXPECT_EQ(m_scope.driver.Shown(), (std::vector<int>{150}));
    EXPECT_EQ(button, "\xC8\xB7\xB6\xA8(&O)");
    EXPECT_FALSE(caption.empty());
    EXPECT_GT(fields, 1);
    EXPECT_TRUE(m_scope.boxes.Shown().empty());
}

TEST_F(PageWindowRecords, LineRecordWritesAValueAndTheCaretFollowsTheRecord) {
    m_view->PlaceCaret(5, 2);
    m_scope.driver.Queue(WriteScoreAndStep);
    m_view->OnKeyDown(kLineRecordKey);
    EXPECT_EQ(m_scope.driver.Shown(), (std::vector<int>{150}));
    EXPECT_EQ(GbkToUtf8(std::string(TableLineText(m_paged.doc, 5))), "│AB    │ 40.00│");
    EXPECT_EQ(m_view->m_nCaretLine, 6);
    EXPECT_EQ(m_view->m_nCaretColumn, 2);
    // No key is bound to undo in this scope, so its code is run directly.
    m_view->ExecuteCommandCode(MakeCommandCode('6', '6'));
    EXPECT_EQ(GbkToUtf8(std::string(TableLineText(m_paged.doc, 5))), "│AB    │ 12.50│");
}

namespace {

// A temporary folder for the exported files.
struct ExportFolder : ScratchFolder {
    ExportFolder() : ScratchFolder("zolt-todbf") {}
    long Records(const std::string& name) const {
        CDbfFile table(PathOf(name));
        DiskFile file(PathOf(name), FileMode::Read);
        // EXPECT is needed because gtest's ASSERT macros return without a value, which a function
        // returning long does not allow.
        EXPECT_EQ(table.ReadHeader(file), kDbfOk);
        return table.GetRecordCount();
    }
};

}  // namespace

TEST_F(TextWindowRecords, ToDbfAppendsTheTableRowsToTheChosenFile) {
    SetText(ScoreLines());
    Open();
    ExportFolder folder;
    ScriptedFileDialogs dialogs;
    dialogs.Choose({(folder.Path() / "text.dbf").string()});
    View()->OnKeyDown(kToDbfKey);
    // The AB and CD rows make the two records; the heading row and the rules are not counted.
    EXPECT_EQ(folder.Records("text.dbf"), 2);
    EXPECT_EQ(GbkToUtf8(Line(5)), "│AB    │ 12.50│");
}

TEST_F(PageWindowRecords, ToDbfAppendsTheTableRowsToTheChosenFile) {
    ExportFolder folder;
    ScriptedFileDialogs dialogs;
    dialogs.Choose({(folder.Path() / "page.dbf").string()});
    m_view->OnKeyDown(kToDbfKey);
    EXPECT_EQ(folder.Records("page.dbf"), 2);
}

namespace {

// Browses the table that To-dbf wrote from the scores: the first record's score changed and written, then
// Next and Escape; the file dialog is then cancelled.
void BrowseAndChangeTheFirstScore(const std::string& path, FakeDialogDriver& driver, ScriptedFileDialogs& dialogs) {
    dialogs.Choose({path});
    // The command asks for a file again once the form is closed, and this second answer ends it.
    dialogs.Cancel();
    driver.Queue([](FakeDialogView& view) {
        CRecordFormDlg& form = static_cast<CRecordFormDlg&>(view.GetDialog());
        // The cell's padding blanks are not part of the field's text. Checking it before typing
        // proves that the form opened on the first record.
        EXPECT_EQ(form.GetDlgItemText(kFirstEdit), "AB");
        view.Type(kFirstEdit + 1, "40");
        view.Click(IDOK);
        view.Click(kFormNextId);
        EXPECT_EQ(form.GetDlgItemText(kFirstEdit), "CD");
        view.Key(VK_ESCAPE);
    });
}

std::string FirstScore(const std::string& path) {
    CDbfFile table(path);
    DiskFile file(path, FileMode::Read);
    EXPECT_EQ(table.ReadHeader(file), kDbfOk);
    EXPECT_EQ(table.ReadRecord(0), kDbfOk);
    std::string text;
    // Fields count from 0, so 1 is the score. The file is opened afresh, so the text comes from
    // what was saved.
    table.GetDisplayText(1, text);
    return text;
}

}  // namespace

TEST_F(TextWindowRecords, DbfFileWritesAChangedRecordOfTheChosenFile) {
    SetText(ScoreLines());
    Open();
    ExportFolder folder;
    ScriptedFileDialogs dialogs;
    const std::string path = (folder.Path() / "scores.dbf").string();
    dialogs.Choose({path});
    View()->OnKeyDown(kToDbfKey);
    BrowseAndChangeTheFirstScore(path, m_scope.driver, dialogs);
    View()->OnKeyDown(kDbfFileKey);
    EXPECT_EQ(m_scope.driver.Shown(), (std::vector<int>{150}));
    EXPECT_EQ(FirstScore(path), " 40.00");
    // Still two records: the change replaced the first one and did not append another.
    EXPECT_EQ(folder.Records("scores.dbf"), 2);
    EXPECT_EQ(dialogs.Unexpected(), 0);
    // Browsing edits the file alone, so the table in the document keeps its old score.
    EXPECT_EQ(GbkToUtf8(Line(5)), "│AB    │ 12.50│");
}

TEST_F(PageWindowRecords, DbfFileWritesAChangedRecordAndKeepsTheBlock) {
    ExportFolder folder;
    ScriptedFileDialogs dialogs;
    const std::string path = (folder.Path() / "scores.dbf").string();
    dialogs.Choose({path});
    m_view->OnKeyDown(kToDbfKey);
    // The page window's selection.
    m_paged.doc.SetBlock(doctest::Block(BLOCK_TEMP, 5, 2, 0, 4));
    BrowseAndChangeTheFirstScore(path, m_scope.driver, dialogs);
    m_view->OnKeyDown(kDbfFileKey);
    EXPECT_EQ(m_scope.driver.Shown(), (std::vector<int>{150}));
    EXPECT_EQ(FirstScore(path), " 40.00");
    EXPECT_EQ(m_paged.doc.Block().type, BLOCK_TEMP);
    EXPECT_EQ(m_paged.doc.Block().startLine, 5);
    EXPECT_EQ(dialogs.Unexpected(), 0);
}
