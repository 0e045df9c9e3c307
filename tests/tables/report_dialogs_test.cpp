// The report dialogs through the fake dialog driver: the single-choice list, the check-list dialog's callback,
// the report kind, and the options dialog's visibility by kind, enabling, spins at their ends, write-back,
// checks with their messages and focus, and Cancel putting the record back.

#include "tables/report_dialogs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/api/gbk_codec.h"
#include "platform/api/system_clock.h"
#include "platform/testing/fake_dialog_driver.h"
#include "platform/testing/scripted_dialogs.h"
#include "tests/tables/dbf_report_fixture.h"

using reporttest::Checks;

namespace {

// A list of four items, the second checked, in single choice or not.
CheckListCallback FourItems(bool single, std::vector<int>* calls = nullptr) {
    // One callback serves both requests: a read copies the checks out, and anything else fills the
    // list. It captures the vector's pointer, not its contents, so that vector must outlive the
    // dialog.
    return [single, calls](const CheckListRequest& request) {
        if (calls != nullptr) {
            calls->push_back(request.action);
        }
        // Slot i of the result takes the check state of item i, so the result needs at least as
        // many slots as the list has items. The tests pass four for the four items.
        if (request.action == kCheckListRead) {
            for (int i = 0; i < request.list->GetCount(); ++i) {
                request.dialog->Result()[static_cast<std::size_t>(i)] =
                    static_cast<std::uint8_t>(request.list->GetCheck(i));
            }
            return;
        }
        request.list->m_bSingleChoice = single ? 1 : 0;
        for (const char* item : {"a", "b", "c", "d"}) {
            request.list->AddString(item);
        }
        // Indexes start at 0, so this checks "b", which Checks() shows as ".x..".
        request.list->SetCheck(1, 1);
        request.dialog->SetWindowText("title");
    };
}

// The script is queued before DoModal, which runs it and returns the code of the button that ended
// the dialog. The result starts out as 9s, a value no check state gives, so a slot the read
// skipped would show up in the last comparison.
TEST(SingleChoiceListBox, ASecondItemTakesTheCheckAndTheOnlyOneStays) {
    FakeDialogDriver driver;
    std::vector<std::uint8_t> result(4, 9);
    CCheckListDlg dialog(FourItems(true), result);
    driver.Queue([](FakeDialogView& view) {
        Dialog& d = view.GetDialog();
        EXPECT_EQ(d.GetWindowText(), "title");
        EXPECT_EQ(Checks(d), ".x..");
        view.ToggleCheck(IDC_CHECK_LIST, 3);
        EXPECT_EQ(Checks(d), "...x");
        view.ToggleCheck(IDC_CHECK_LIST, 3);  // the only checked item stays checked
        EXPECT_EQ(Checks(d), "...x");
        // A double click on an unchecked item does not move the check. The toggle of the same item
        // just below does.
        d.UserDoubleClick(IDC_CHECK_LIST, 0);
        EXPECT_EQ(Checks(d), "...x");
        view.ToggleCheck(IDC_CHECK_LIST, 0);
        EXPECT_EQ(Checks(d), "x...");
        view.Click(IDOK);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    // The check went from item 1 to 3 to 0, and only its last place is read out.
    EXPECT_EQ(result, (std::vector<std::uint8_t>{1, 0, 0, 0}));
}

// With single choice off, checking item 3 leaves item 1 alone until it is toggled itself, and the
// last check can be cleared too, giving "....". In single choice that same toggle is refused.
TEST(SingleChoiceListBox, OutsideSingleChoiceItIsAPlainCheckList) {
    FakeDialogDriver driver;
    std::vector<std::uint8_t> result(4, 9);
    std::vector<int> calls;
    CCheckListDlg dialog(FourItems(false, &calls), result);
    driver.Queue([](FakeDialogView& view) {
        view.ToggleCheck(IDC_CHECK_LIST, 3);
        view.ToggleCheck(IDC_CHECK_LIST, 1);
        EXPECT_EQ(Checks(view.GetDialog()), "...x");
        view.ToggleCheck(IDC_CHECK_LIST, 3);
        EXPECT_EQ(Checks(view.GetDialog()), "....");
        view.Click(IDOK);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(result, (std::vector<std::uint8_t>{0, 0, 0, 0}));
    // The callback runs exactly twice, filling before the script and reading after OK.
    EXPECT_EQ(calls, (std::vector<int>{kCheckListFill, kCheckListRead}));
}

// Cancel must never reach the read request: the calls hold the fill alone and the caller's vector
// keeps its 9s.
TEST(CheckListDlg, CancelClosesWithoutReading) {
    FakeDialogDriver driver;
    std::vector<std::uint8_t> result(4, 9);
    std::vector<int> calls;
    CCheckListDlg dialog(FourItems(false, &calls), result);
    driver.Queue([](FakeDialogView& view) { view.Click(IDCANCEL); });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(calls, (std::vector<int>{kCheckListFill}));
    EXPECT_EQ(result, (std::vector<std::uint8_t>(4, 9)));
    EXPECT_EQ(driver.Shown(), (std::vector<int>{IDD_CHECK_LIST}));
}

TEST(ReportTypeDlg, ShowsTheKindAndReadsTheChosenOne) {
    struct Case {
        int kind;
        // GetCheckedRadioButton returns 0 when no button in its range is checked, so 0 can be
        // compared directly.
        int checked;  // 0: none
        int click;    // 0: none
        int result;
    };
    // Kind 6 matches no radio button, so none is checked, and OK without a choice yields kind 1.
    // The middle two rows each switch to the other's button, so the result must come from the
    // click and not from the kind passed in.
    const Case cases[] = {
        {1, IDC_REPORT_PAY_STUB, 0, 1},
        {2, IDC_REPORT_TWO_DIM, IDC_REPORT_THREE_DIM, 3},
        {3, IDC_REPORT_THREE_DIM, IDC_REPORT_TWO_DIM, 2},
        {6, 0, 0, 1},
    };
    for (const Case& c : cases) {
        FakeDialogDriver driver;
        CReportTypeDlg dialog(c.kind);
        // Capturing the row by reference is fine because the script runs inside DoModal, within
        // the same turn of the loop.
        driver.Queue([&c](FakeDialogView& view) {
            EXPECT_EQ(view.GetDialog().GetCheckedRadioButton(IDC_REPORT_TWO_DIM, IDC_REPORT_PAY_STUB), c.checked);
            if (c.click != 0) {
                view.Click(c.click);
            }
            view.Click(IDOK);
        });
        ASSERT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(dialog.m_nKind, c.result) << "kind " << c.kind;
        // Window text is held in GBK while the literal here is UTF-8, so the expected title is
        // converted before comparing.
        EXPECT_EQ(dialog.GetWindowText(), Utf8ToGbk("报表类型选择对话框"));
    }
}

// Each test gets a fresh record, driver and message box recorder. A test changes the record, calls
// Run with a script, then checks what the dialog left in the record.
class ReportOptionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fixed clock gives the dialog a known today, 2026-12-17, whatever day the tests run.
        SetLocalDateTimeForTests(LocalDateTime{2026, 12, 17, 9, 30, 0, 4});
        // The record count is the upper limit for both the first and the last record, so 51 is the
        // first value refused.
        options.recordCount = 50;
        options.kind = 2;
    }
    // Clearing the override keeps the fixed date from leaking into later tests.
    void TearDown() override { SetLocalDateTimeForTests(std::nullopt); }

    // The dialog gets the address of the fixture's record and is gone when Run returns, so results
    // are read from options. The return value is the code that ended the dialog.
    int Run(const FakeDialogDriver::Script& script) {
        CReportOptionsDlg dialog(&options);
        driver.Queue(script);
        return dialog.DoModal();
    }

    FakeDialogDriver driver;
    ScriptedMessageBoxes boxes;
    ReportOptions options;
};

TEST_F(ReportOptionsTest, KindsShowTheirOwnControls) {
    // The kind is set before Run because the dialog is built from the record. Kind 1 shows just
    // the paging group of the three below, kind 2 adds the compress and page end group, and kind 3
    // swaps both for the record step and per-page group.
    for (const int kind : {1, 2, 3}) {
        options.kind = kind;
        Run([kind](FakeDialogView& view) {
            const Dialog& d = view.GetDialog();
            const bool paging = kind != 3;
            for (const int id : {IDC_RO_PAGE_LENGTH, IDC_RO_PAGE_LENGTH_SPIN, IDC_RO_PAGE_LENGTH_LABEL,
                                 IDC_RO_NO_PAGING, IDC_RO_PAGE_GAP, IDC_RO_PAGE_GAP_SPIN, IDC_RO_PAGE_GAP_LABEL,
                                 IDC_RO_HARD_BREAK}) {
                EXPECT_EQ(d.IsItemVisible(id), paging) << "kind " << kind << " id " << id;
            }
            for (const int id : {IDC_RO_COMPRESS, IDC_RO_CROSS_PAGES, IDC_RO_PAGE_END_GROUP,
                                 IDC_RO_PAGE_END_BY_COMPRESS, IDC_RO_PAGE_END_YES, IDC_RO_PAGE_END_NO}) {
                EXPECT_EQ(d.IsItemVisible(id), kind == 2) << "kind " << kind << " id " << id;
            }
            for (const int id : {IDC_RO_RECORD_STEP, IDC_RO_RECORD_STEP_SPIN, IDC_RO_RECORD_STEP_LABEL,
                                 IDC_RO_PER_PAGE, IDC_RO_PER_PAGE_SPIN, IDC_RO_PER_PAGE_LABEL}) {
                EXPECT_EQ(d.IsItemVisible(id), kind == 3) << "kind " << kind << " id " << id;
            }
            view.Click(IDCANCEL);
        });
    }
}

TEST_F(ReportOptionsTest, DefaultsShowEmptyEditsWithTheirBoxesAndTodayAndWriteBackAsTheyCame) {
    // The copy is taken after SetUp, so it already holds the count and kind the dialog starts
    // from.
    const ReportOptions before = options;
    EXPECT_EQ(Run([](FakeDialogView& view) {
                  Dialog& d = view.GetDialog();
                  EXPECT_EQ(d.GetDlgItemText(IDC_RO_FIRST_RECORD), "1");
                  // An empty edit goes with a ticked box: all following here, the hard break for
                  // the page gap further down. The date edits instead show today's values while
                  // their box is ticked.
                  EXPECT_EQ(d.GetDlgItemText(IDC_RO_LAST_RECORD), "");
                  EXPECT_EQ(d.IsDlgButtonChecked(IDC_RO_ALL_FOLLOWING), 1);
                  EXPECT_FALSE(d.IsItemEnabled(IDC_RO_LAST_RECORD));
                  EXPECT_FALSE(d.IsItemEnabled(IDC_RO_LAST_RECORD_SPIN));
                  EXPECT_EQ(d.GetDlgItemText(IDC_RO_YEAR), "2026");
                  EXPECT_EQ(d.GetDlgItemText(IDC_RO_MONTH), "12");
                  EXPECT_EQ(d.GetDlgItemText(IDC_RO_DAY), "17");
                  EXPECT_EQ(d.IsDlgButtonChecked(IDC_RO_TODAY), 1);
                  EXPECT_FALSE(d.IsItemEnabled(IDC_RO_DAY_SPIN));
                  EXPECT_EQ(d.GetDlgItemText(IDC_RO_PAGE_LENGTH), "60");
                  EXPECT_EQ(d.GetDlgItemText(IDC_RO_PAGE_GAP), "");
                  EXPECT_EQ(d.IsDlgButtonChecked(IDC_RO_HARD_BREAK), 1);
                  EXPECT_EQ(d.IsDlgButtonChecked(IDC_RO_COMPRESS), 1);
                  EXPECT_EQ(d.IsDlgButtonChecked(IDC_RO_DATE_FIELDS), 1);
                  EXPECT_EQ(d.IsDlgButtonChecked(IDC_RO_PAGE_END_BY_COMPRESS), 1);
                  view.Click(IDOK);
              }),
              IDOK);
    // Comparing the whole record means that showing today's date or an empty edit must not alter
    // what is stored, in any field.
    EXPECT_EQ(std::memcmp(&before, &options, sizeof options), 0);
}

TEST_F(ReportOptionsTest, TheFourBoxesEnableTheirEditsAndOkWritesEveryControlBack) {
    // Without pagination the page length edit starts disabled, so all four boxes begin ticked and
    // one click on each clears it.
    options.pageLength = kNoPagination;
    ASSERT_EQ(Run([](FakeDialogView& view) {
                  Dialog& d = view.GetDialog();
                  EXPECT_FALSE(d.IsItemEnabled(IDC_RO_PAGE_LENGTH));
                  view.Click(IDC_RO_ALL_FOLLOWING);
                  view.Click(IDC_RO_NO_PAGING);
                  view.Click(IDC_RO_HARD_BREAK);
                  view.Click(IDC_RO_TODAY);
                  for (const int id : {IDC_RO_LAST_RECORD, IDC_RO_LAST_RECORD_SPIN, IDC_RO_PAGE_LENGTH,
                                       IDC_RO_PAGE_GAP, IDC_RO_YEAR, IDC_RO_MONTH_SPIN, IDC_RO_DAY}) {
                      EXPECT_TRUE(d.IsItemEnabled(id)) << id;
                  }
                  // The edits are typed into only after the boxes have enabled them. The values
                  // pass every check: 40 lies between the first record 3 and the count 50, and 30
                  // lines is above the minimum of 20.
                  view.Type(IDC_RO_FIRST_RECORD, "3");
                  view.Type(IDC_RO_LAST_RECORD, "40");
                  view.Type(IDC_RO_FIRST_PAGE, "5");
                  view.Type(IDC_RO_LEFT_MARGIN, "4");
                  view.Type(IDC_RO_YEAR, "1999");
                  view.Type(IDC_RO_MONTH, "2");
                  view.Type(IDC_RO_DAY, "28");
                  view.Type(IDC_RO_PAGE_LENGTH, "30");
                  view.Type(IDC_RO_PAGE_GAP, "3");
                  view.Click(IDC_RO_ZERO_BLANK);
                  view.Click(IDC_RO_DATE_FIELDS);
                  view.Click(IDC_RO_COMPRESS);
                  view.Click(IDC_RO_CROSS_PAGES);
                  view.Click(IDC_RO_PAGE_END_NO);
                  view.Click(IDOK);
              }),
              IDOK);
    EXPECT_EQ(options.firstRecord, 3);
    EXPECT_EQ(options.lastRecord, 40);
    EXPECT_EQ(options.firstPage, 5);
    EXPECT_EQ(options.leftMargin, 4);
    EXPECT_EQ(options.year, 1999);
    EXPECT_EQ(options.month, 2);
    EXPECT_EQ(options.day, 28);
    EXPECT_EQ(options.pageLength, 30);
    EXPECT_EQ(options.pageGap, 3);
    EXPECT_EQ(options.zeroAsBlank, 1);
    // Date fields and compress start ticked, so their single click stores 0, while zero as blank
    // and cross pages end up as 1.
    EXPECT_EQ(options.dateFields, 0);
    EXPECT_EQ(options.compress, 0);
    EXPECT_EQ(options.crossPages, 1);
    // The No button of the page end group is the one that stores 1 here.
    EXPECT_EQ(options.pageEndBlank, 1);
}

TEST_F(ReportOptionsTest, SpinsStepByOneUpWithTheUpArrowAndStopAtTheirEnds) {
    options.kind = 3;
    // The record carries its own date because the date spins are disabled while today is ticked.
    // Year and day start at their lower ends, month, first record and record step at their upper
    // ones.
    options.year = 1980;
    options.month = 12;
    options.day = 1;
    options.firstRecord = 50;
    options.recordStep = 6;
    ASSERT_EQ(Run([](FakeDialogView& view) {
                  Dialog& d = view.GetDialog();
                  // A step past an end leaves the text as it was: 1980 stays on -1, then +1 gives
                  // 1981. First record likewise stays at 50, the record count, then drops to 49.
                  view.Spin(IDC_RO_YEAR_SPIN, -1);
                  EXPECT_EQ(d.GetDlgItemText(IDC_RO_YEAR), "1980");
                  view.Spin(IDC_RO_YEAR_SPIN, 1);
                  EXPECT_EQ(d.GetDlgItemText(IDC_RO_YEAR), "1981");
                  view.Spin(IDC_RO_MONTH_SPIN, 1);
                  EXPECT_EQ(d.GetDlgItemText(IDC_RO_MONTH), "12");
                  view.Spin(IDC_RO_DAY_SPIN, -1);
                  EXPECT_EQ(d.GetDlgItemText(IDC_RO_DAY), "1");
                  view.Spin(IDC_RO_FIRST_RECORD_SPIN, 1);
                  EXPECT_EQ(d.GetDlgItemText(IDC_RO_FIRST_RECORD), "50");
                  view.Spin(IDC_RO_FIRST_RECORD_SPIN, -1);
                  EXPECT_EQ(d.GetDlgItemText(IDC_RO_FIRST_RECORD), "49");
                  view.Spin(IDC_RO_RECORD_STEP_SPIN, 1);
                  EXPECT_EQ(d.GetDlgItemText(IDC_RO_RECORD_STEP), "6");
                  view.Spin(IDC_RO_LEFT_MARGIN_SPIN, -1);
                  EXPECT_EQ(d.GetDlgItemText(IDC_RO_LEFT_MARGIN), "0");
                  view.Spin(IDC_RO_PER_PAGE_SPIN, -1);
                  EXPECT_EQ(d.GetDlgItemText(IDC_RO_PER_PAGE), "1");
                  view.Spin(IDC_RO_PER_PAGE_SPIN, 1);
                  EXPECT_EQ(d.GetDlgItemText(IDC_RO_PER_PAGE), "2");
                  view.Click(IDOK);
              }),
              IDOK);
    EXPECT_EQ(options.year, 1981);
    EXPECT_EQ(options.firstRecord, 49);
    EXPECT_EQ(options.recordsPerPage, 2);
}

TEST_F(ReportOptionsTest, EachCheckStopsOkWithItsMessageAndFocus) {
    struct Case {
        int kind;
        int edit;
        const char* typed;
        const char* message;
        int focus;
    };
    // The lower limit of the last record is the first record, set to 3 below, so 2 fails on one
    // side and 51 on the other. A first record of 51 also exceeds the last record 10, yet just the
    // first record's message appears.
    const Case cases[] = {
        {2, IDC_RO_FIRST_RECORD, "0", "起始记录必须大于等于1并且小于等于50.", IDC_RO_FIRST_RECORD},
        {2, IDC_RO_FIRST_RECORD, "51", "起始记录必须大于等于1并且小于等于50.", IDC_RO_FIRST_RECORD},
        {2, IDC_RO_LAST_RECORD, "2", "终止记录必须大于等于3并且小于等于50.", IDC_RO_LAST_RECORD},
        {2, IDC_RO_LAST_RECORD, "51", "终止记录必须大于等于3并且小于等于50.", IDC_RO_LAST_RECORD},
        {2, IDC_RO_FIRST_PAGE, "0", "起始页号必须大于等于1.", IDC_RO_FIRST_PAGE},
        {2, IDC_RO_MONTH, "13", "月份必须在1-12之间.", IDC_RO_MONTH},
        {2, IDC_RO_DAY, "32", "日必须在1-31之间.", IDC_RO_DAY},
        {1, IDC_RO_PAGE_LENGTH, "19", "每页行数必须大于等于20.", IDC_RO_PAGE_LENGTH},
        {3, IDC_RO_RECORD_STEP, "7", "记录跳转步长必须在1-6之间.", IDC_RO_RECORD_STEP},
    };
    for (const Case& c : cases) {
        // Each row starts from a reset record, so that the typed value is the only one out of
        // range.
        options = ReportOptions();
        options.recordCount = 50;
        options.kind = c.kind;
        options.firstRecord = 3;
        options.lastRecord = 10;
        options.year = 2000;
        options.month = 1;
        options.day = 1;
        const ReportOptions before = options;
        // A recorder made per row receives that row's messages in place of the fixture's, so the
        // count of one below covers this row alone.
        ScriptedMessageBoxes shown;
        const int result = Run([&c, &shown](FakeDialogView& view) {
            view.Type(c.edit, c.typed);
            view.Click(IDOK);
            // A refused OK leaves the dialog open, which is why the script can still look at the
            // focus and then cancel.
            EXPECT_FALSE(view.HasEnded());
            ASSERT_EQ(shown.Shown().size(), 1U);
            EXPECT_EQ(GbkToUtf8(shown.Shown()[0].text), c.message);
            EXPECT_EQ(shown.Shown()[0].icon, MessageBoxIcon::kStop);
            EXPECT_EQ(view.GetDialog().GetFocusId(), c.focus);
            view.Click(IDCANCEL);
        });
        EXPECT_EQ(result, IDCANCEL) << c.message;
        // The refused OK wrote the typed value; Cancel put the record back as it came.
        EXPECT_EQ(std::memcmp(&before, &options, sizeof options), 0) << c.message;
    }
}

TEST_F(ReportOptionsTest, ARecordStepFromASampleMustBeLoweredAndBlankLinesBelowMinusOneBecomeMinusOne) {
    options.kind = 3;
    options.recordStep = 12;  // a sample's switch may set up to 16
    ASSERT_EQ(Run([this](FakeDialogView& view) {
                  // The out-of-range step is shown as it is and not cut to 6. OK refuses it even
                  // though the user never touched the edit.
                  EXPECT_EQ(view.GetDialog().GetDlgItemText(IDC_RO_RECORD_STEP), "12");
                  view.Click(IDOK);
                  EXPECT_FALSE(view.HasEnded());
                  // The message lands in the fixture's recorder, which the script reaches through
                  // the captured this.
                  EXPECT_EQ(boxes.Shown().size(), 1U);
                  view.Type(IDC_RO_RECORD_STEP, "6");
                  view.Click(IDOK);
              }),
              IDOK);
    EXPECT_EQ(options.recordStep, 6);
    // A second dialog runs on the same record, now of kind 2 because kind 3 hides the page gap.
    options.kind = 2;
    options.pageGap = 5;
    ASSERT_EQ(Run([](FakeDialogView& view) {
                  view.Type(IDC_RO_PAGE_GAP, "-7");
                  view.Click(IDOK);
              }),
              IDOK);
    // Unlike the checked fields, a gap of -7 does not stop OK: the dialog closes at the first
    // click and stores -1.
    EXPECT_EQ(options.pageGap, -1);
}

}  // namespace
