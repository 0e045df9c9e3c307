// Line-Record and File-Info's form through the command codes of both editing windows: the record form runs
// on the caret's table row, a value written is one undo, and the caret goes to the last record's field.

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <stdlib.h>
#include <string>
#include <vector>

#include "document/status_message.h"
#include "platform/api/gbk_codec.h"
#include "platform/testing/fake_dialog_driver.h"
#include "platform/testing/scripted_dialogs.h"
#include "tables/install_table_services.h"
#include "tables/table_export.h"
#include "textlib/dbf_file.h"
#include "platform/api/file.h"
#include "tables/record_form_dlg.h"
#include "tables/table_record_fields.h"
#include "textlib/dbf_field_list.h"
#include "tests/document/pagination_support.h"
#include "tests/views/text_window_fixture.h"
#include "views/main_view.h"

namespace {

class FixedMeasurer : public RecordFormMeasurer {
public:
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

// Types a new score into the form on row 5, writes it, steps to the next row and closes.
void WriteScoreAndStep(FakeDialogView& view) {
    view.Type(kFirstEdit + 1, "40");
    view.Click(IDOK);
    view.Click(kFormNextId);
    view.Key(VK_ESCAPE);
}

struct RecordFormScope {
    RecordFormScope() {
        InstallTableServices();
        CRecordFormDlg::SetDefaultMeasurer(&measurer);
        theStatusMessage.clear();
    }
    ~RecordFormScope() { CRecordFormDlg::SetDefaultMeasurer(nullptr); }
    FixedMeasurer measurer;
    FakeDialogDriver driver;
    ScriptedMessageBoxes boxes;
};

class TextWindowRecords : public TextWindowFixture {
protected:
    RecordFormScope m_scope;
};

}  // namespace

TEST_F(TextWindowRecords, LineRecordWritesAValueAndTheCaretFollowsTheRecord) {
    SetText(ScoreLines());
    Open();
    View()->GotoTextPosition(2, 5);
    m_scope.driver.Queue(WriteScoreAndStep);
    Run("1C");
    EXPECT_EQ(m_scope.driver.Shown(), (std::vector<int>{150}));
    EXPECT_EQ(GbkToUtf8(Line(5)), "│AB    │ 40.00│");
    EXPECT_EQ(View()->CaretLine(), 6);
    EXPECT_EQ(View()->GetCaretByteColumn(), 2);
    EXPECT_EQ(m_doc.m_block.type, BLOCK_NONE);
    Run("66");
    EXPECT_EQ(GbkToUtf8(Line(5)), "│AB    │ 12.50│");
}

TEST_F(TextWindowRecords, FileInfoShowsItsFormWithAnOkButton) {
    SetText(ScoreLines());
    Open();
    std::string caption;
    std::string button;
    int fields = 0;
    m_scope.driver.Queue([&](FakeDialogView& view) {
        CRecordFormDlg& form = static_cast<CRecordFormDlg&>(view.GetDialog());
        caption = form.GetWindowText();
        button = form.GetDlgItemText(IDOK);
        fields = form.Fields().GetCount();
        EXPECT_FALSE(form.IsItemVisible(kFormNextId));
        view.Click(IDOK);
    });
    Run("5C");
    EXPECT_EQ(m_scope.driver.Shown(), (std::vector<int>{150}));
    EXPECT_EQ(button, "\xC8\xB7\xB6\xA8(&O)");
    EXPECT_FALSE(caption.empty());
    EXPECT_GT(fields, 1);
    EXPECT_TRUE(m_scope.boxes.Shown().empty());
}

TEST(PageWindowRecords, LineRecordWritesAValueAndTheCaretFollowsTheRecord) {
    RecordFormScope scope;
    FakeWindowFactory factory;
    doctest::PagedDoc paged(ScoreLines(), 3000);
    auto view = std::make_unique<CMainView>(paged.doc);
    ASSERT_TRUE(view->Create(nullptr, {0, 0, 600, 400}, 1));
    view->SetFocus();
    view->OnInitialUpdate();
    paged.doc.Paginate(INT_MAX);
    view->PlaceCaret(5, 2);
    scope.driver.Queue(WriteScoreAndStep);
    view->ExecuteCommandCode(MakeCommandCode('1', 'C'));
    EXPECT_EQ(scope.driver.Shown(), (std::vector<int>{150}));
    EXPECT_EQ(GbkToUtf8(std::string(TableLineText(paged.doc, 5))), "│AB    │ 40.00│");
    EXPECT_EQ(view->m_nCaretLine, 6);
    EXPECT_EQ(view->m_nCaretColumn, 2);
    view->ExecuteCommandCode(MakeCommandCode('6', '6'));
    EXPECT_EQ(GbkToUtf8(std::string(TableLineText(paged.doc, 5))), "│AB    │ 12.50│");
    theBlockOwner = nullptr;
}

namespace {

// A temporary folder for the exported files.
struct ExportFolder {
    ExportFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "zolt-todbf-XXXXXX").string();
        EXPECT_NE(mkdtemp(pattern.data()), nullptr);
        path = pattern;
    }
    ~ExportFolder() { std::filesystem::remove_all(path); }
    long Records(const std::string& name) const {
        CDbfFile table((path / name).string());
        DiskFile file((path / name).string(), FileMode::Read);
        EXPECT_EQ(table.ReadHeader(file), kDbfOk);
        return table.GetRecordCount();
    }
    std::filesystem::path path;
};

}  // namespace

TEST_F(TextWindowRecords, ToDbfAppendsTheTableRowsToTheChosenFile) {
    SetText(ScoreLines());
    Open();
    ExportFolder folder;
    ScriptedFileDialogs dialogs;
    dialogs.Choose({(folder.path / "text.dbf").string()});
    Run("FD");
    EXPECT_EQ(folder.Records("text.dbf"), 2);
    EXPECT_EQ(GbkToUtf8(Line(5)), "│AB    │ 12.50│");
}

TEST(PageWindowRecords, ToDbfAppendsTheTableRowsToTheChosenFile) {
    RecordFormScope scope;
    FakeWindowFactory factory;
    doctest::PagedDoc paged(ScoreLines(), 3000);
    auto view = std::make_unique<CMainView>(paged.doc);
    ASSERT_TRUE(view->Create(nullptr, {0, 0, 600, 400}, 1));
    view->OnInitialUpdate();
    paged.doc.Paginate(INT_MAX);
    ExportFolder folder;
    ScriptedFileDialogs dialogs;
    dialogs.Choose({(folder.path / "page.dbf").string()});
    view->ExecuteCommandCode(MakeCommandCode('F', 'D'));
    EXPECT_EQ(folder.Records("page.dbf"), 2);
}
