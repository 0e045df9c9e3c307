// The table-creation and decimal-places dialogs through the fake dialog driver: spins, Enter, focus loss and
// the checks of OK.

#include "tables/table_dialogs.h"

#include <gtest/gtest.h>

#include <vector>

#include "document/clipboard_exchange.h"
#include "platform/api/gbk_codec.h"
#include "platform/testing/fake_dialog_driver.h"
#include "platform/testing/scripted_dialogs.h"

namespace {

// m_widths has room for more columns than are in use, so the first m_nColumns entries are the
// result.
std::vector<int> Widths(const CTableCreateDlg& dialog) {
    return {dialog.m_widths.begin(), dialog.m_widths.begin() + dialog.m_nColumns};
}

// Types the width of the current column and presses Enter in the width edit.
void EnterWidth(FakeDialogView& view, const char* width) {
    view.Type(IDC_TABLE_COLUMN_WIDTH, width);
    // Enter in this edit stores the width and steps to the next column; on an empty edit it ends
    // the dialog instead.
    view.Key(VK_RETURN);
}

// The dialog is built without a clipboard function here, so the clipboard box has nothing to offer
// and stays disabled.
TEST(TableCreateDlg, DefaultsGiveTenRowsOfSixColumnsOfFour) {
    FakeDialogDriver driver;
    CTableCreateDlg dialog;
    driver.Queue([](FakeDialogView& view) {
        Dialog& d = view.GetDialog();
        EXPECT_EQ(d.GetDlgItemText(IDC_TABLE_ROWS), "10");
        EXPECT_EQ(d.GetDlgItemText(IDC_TABLE_COLUMNS), "6");
        EXPECT_EQ(d.GetDlgItemText(IDC_TABLE_TEXT_LINES), "1");
        EXPECT_EQ(d.GetDlgItemText(IDC_TABLE_COLUMN_NUMBER), "1");
        EXPECT_EQ(d.GetDlgItemText(IDC_TABLE_COLUMN_WIDTH), "4");
        EXPECT_FALSE(d.IsItemEnabled(IDC_TABLE_FROM_CLIPBOARD));
        view.Click(IDOK);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_nRows, 10);
    EXPECT_EQ(dialog.m_nTextLines, 1);
    EXPECT_EQ(Widths(dialog), (std::vector<int>{4, 4, 4, 4, 4, 4}));
    EXPECT_FALSE(dialog.m_bFromClipboard);
}

TEST(TableCreateDlg, WidthsTwoZeroFiveGiveTwoColumnsTheCountAppliedOnlyOnFocusLoss) {
    FakeDialogDriver driver;
    CTableCreateDlg dialog;
    driver.Queue([](FakeDialogView& view) {
        Dialog& d = view.GetDialog();
        view.Type(IDC_TABLE_COLUMNS, "3");
        view.Focus(IDC_TABLE_COLUMN_WIDTH);  // the count edit loses the focus: 3 columns
        EnterWidth(view, "2");               // column 2 comes next
        EXPECT_EQ(d.GetDlgItemText(IDC_TABLE_COLUMN_NUMBER), "2");
        EXPECT_EQ(d.GetDlgItemText(IDC_TABLE_COLUMN_WIDTH), "4");
        view.Type(IDC_TABLE_COLUMN_WIDTH, "0");
        view.Spin(IDC_TABLE_COLUMN_NUMBER_SPIN, 1);  // to column 3, the 0 stored first
        EXPECT_EQ(d.GetDlgItemText(IDC_TABLE_COLUMNS), "2");  // written, not applied: column 3 keeps its width
        EXPECT_EQ(d.GetDlgItemText(IDC_TABLE_COLUMN_WIDTH), "4");
        // This stores 5 for column 3 and steps to column 4, which lies beyond the three columns
        // set and has no width, so its edit is empty.
        EnterWidth(view, "5");
        EXPECT_EQ(d.GetDlgItemText(IDC_TABLE_COLUMN_NUMBER), "4");
        EXPECT_EQ(d.GetDlgItemText(IDC_TABLE_COLUMN_WIDTH), "");
        view.Key(VK_RETURN);  // Enter on an empty width ends the dialog
        EXPECT_TRUE(view.HasEnded());
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    // The stored widths were 2, 0 and 5. OK drops the column of width 0 and closes the gap, so the
    // 5 moves up to second place.
    EXPECT_EQ(Widths(dialog), (std::vector<int>{2, 5}));
}

TEST(TableCreateDlg, SpinsKeepTheirLimitsAndEnterWalksTheEdits) {
    FakeDialogDriver driver;
    CTableCreateDlg dialog;
    driver.Queue([](FakeDialogView& view) {
        Dialog& d = view.GetDialog();
        view.Type(IDC_TABLE_ROWS, "1");
        // 1 is the lowest number of rows the spin goes to, so the step down changes nothing and
        // the step up gives 2.
        view.Spin(IDC_TABLE_ROWS_SPIN, -1);
        EXPECT_EQ(d.GetDlgItemText(IDC_TABLE_ROWS), "1");
        view.Spin(IDC_TABLE_ROWS_SPIN, 1);
        EXPECT_EQ(d.GetDlgItemText(IDC_TABLE_ROWS), "2");
        view.Spin(IDC_TABLE_TEXT_LINES_SPIN, -1);
        EXPECT_EQ(d.GetDlgItemText(IDC_TABLE_TEXT_LINES), "1");
        view.Spin(IDC_TABLE_COLUMNS_SPIN, -1);  // 5 columns, applied at once
        EXPECT_EQ(d.GetDlgItemText(IDC_TABLE_COLUMNS), "5");
        view.Type(IDC_TABLE_COLUMN_NUMBER, "6");
        view.Focus(IDC_TABLE_COLUMN_WIDTH);  // column 6 lies beyond the count now
        EXPECT_EQ(d.GetDlgItemText(IDC_TABLE_COLUMN_WIDTH), "");
        view.Spin(IDC_TABLE_COLUMN_WIDTH_SPIN, -1);  // never below 0
        EXPECT_EQ(d.GetDlgItemText(IDC_TABLE_COLUMN_WIDTH), "");
        view.Spin(IDC_TABLE_COLUMN_WIDTH_SPIN, 1);  // 1, stored: six columns have a width
        EXPECT_EQ(d.GetDlgItemText(IDC_TABLE_COLUMNS), "6");
        // 30 is the highest column number, and the spin stops there.
        view.Type(IDC_TABLE_COLUMN_NUMBER, "30");
        view.Spin(IDC_TABLE_COLUMN_NUMBER_SPIN, 1);
        EXPECT_EQ(d.GetDlgItemText(IDC_TABLE_COLUMN_NUMBER), "30");
        view.Type(IDC_TABLE_COLUMN_WIDTH, "300");
        // Losing the focus stores the 300 as 250, the widest a column can be. Column 30 now has a
        // width besides the first six, so the count edit comes to read 7 without being applied
        // yet.
        view.Focus(IDC_TABLE_ROWS);
        // Entering the column number again and leaving its edit reloads the width edit, which
        // shows the value as it was stored.
        view.Type(IDC_TABLE_COLUMN_NUMBER, "30");
        view.Focus(IDC_TABLE_ROWS);
        EXPECT_EQ(d.GetDlgItemText(IDC_TABLE_COLUMN_WIDTH), "250");
        view.Focus(IDC_TABLE_ROWS);
        // Enter in these edits moves the focus on, from rows to columns to text lines. Leaving the
        // columns edit on the way is what applies its count.
        view.Key(VK_RETURN);
        EXPECT_EQ(d.GetFocusId(), IDC_TABLE_COLUMNS);
        view.Key(VK_RETURN);
        EXPECT_EQ(d.GetFocusId(), IDC_TABLE_TEXT_LINES);
        view.Click(IDOK);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_nRows, 2);
    // Leaving the count edit applied its 7: the width of column 30 went, column 7 got 4.
    EXPECT_EQ(Widths(dialog), (std::vector<int>{4, 4, 4, 4, 4, 1, 4}));
}

TEST(TableCreateDlg, OkRefusesAShapeItCannotBuild) {
    struct Refusal {
        const char* rows;
        const char* textLines;
        int columns;
        int width;
        const char* message;
    };
    // Thirty columns of 40 add up to 1200, which is too wide, and a single column of width 0
    // leaves no column to build. The other two fail on the rows or text lines alone, with the
    // default six columns of four.
    const std::vector<Refusal> cases = {
        {"0", "1", 6, 4, "表格行数必须大于零."},
        {"3", "0", 6, 4, "两表格行间汉字行数必须大于零."},
        {"3", "1", 30, 40, "所定义表格太宽."},
        {"3", "1", 1, 0, "未定义有效表格列."},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.message);
        FakeDialogDriver driver;
        ScriptedMessageBoxes boxes;
        // The answer has to be waiting before OK is clicked, because the message box is shown
        // during that click.
        boxes.Answer(DialogAnswer::kOk);
        CTableCreateDlg dialog;
        driver.Queue([&](FakeDialogView& view) {
            view.Type(IDC_TABLE_ROWS, c.rows);
            view.Type(IDC_TABLE_TEXT_LINES, c.textLines);
            view.Type(IDC_TABLE_COLUMNS, std::to_string(c.columns));
            // The typed count takes effect when its edit loses the focus, so this must come before
            // any width is entered.
            view.Focus(IDC_TABLE_COLUMN_WIDTH);
            for (int column = 0; column < c.columns; ++column) {
                view.Type(IDC_TABLE_COLUMN_WIDTH, std::to_string(c.width));
                // Stepping to the next column stores the width just typed, so the loop fills the
                // columns from the first on.
                view.Spin(IDC_TABLE_COLUMN_NUMBER_SPIN, 1);
            }
            view.Click(IDOK);
            // A refusal leaves the dialog open for correction, which is why the case has to end it
            // with Cancel.
            EXPECT_FALSE(view.HasEnded());
            ASSERT_EQ(boxes.Shown().size(), 1u);
            EXPECT_EQ(GbkToUtf8(boxes.Shown()[0].text), c.message);
            EXPECT_EQ(boxes.Shown()[0].icon, MessageBoxIcon::kStop);
            view.Click(IDCANCEL);
        });
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    }
}

TEST(TableCreateDlg, TheClipboardBoxDisablesTheShapeAndOkTakesItAlone) {
    FakeDialogDriver driver;
    // The function answers for one kind of clipboard content at a time. Plain text alone enables
    // the box, while the function further down says yes to every request, own text block included,
    // and the box stays disabled.
    CTableCreateDlg dialog([](int request) { return request == kPastePlainText ? 1 : 0; });
    driver.Queue([](FakeDialogView& view) {
        Dialog& d = view.GetDialog();
        EXPECT_TRUE(d.IsItemEnabled(IDC_TABLE_FROM_CLIPBOARD));
        // OK would refuse 0 rows for a typed shape. With the box ticked the shape is not checked,
        // so the dialog still ends.
        view.Type(IDC_TABLE_ROWS, "0");
        view.Click(IDC_TABLE_FROM_CLIPBOARD);
        for (const int id : {IDC_TABLE_ROWS, IDC_TABLE_ROWS_SPIN, IDC_TABLE_COLUMN_WIDTH, IDC_TABLE_COLUMNS_SPIN}) {
            EXPECT_FALSE(d.IsItemEnabled(id)) << id;
        }
        // Unticking gives the shape's controls back, and the third click ticks the box again for
        // the OK that follows.
        view.Click(IDC_TABLE_FROM_CLIPBOARD);
        EXPECT_TRUE(d.IsItemEnabled(IDC_TABLE_ROWS));
        view.Click(IDC_TABLE_FROM_CLIPBOARD);
        view.Click(IDOK);
        EXPECT_TRUE(view.HasEnded());
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(dialog.m_bFromClipboard);

    // An own text block on the clipboard keeps the box disabled.
    CTableCreateDlg own([](int) { return 1; });
    driver.Queue([](FakeDialogView& view) {
        EXPECT_FALSE(view.GetDialog().IsItemEnabled(IDC_TABLE_FROM_CLIPBOARD));
        view.Click(IDCANCEL);
    });
    EXPECT_EQ(own.DoModal(), IDCANCEL);
}

TEST(AutoCalcDlg, TheBoxSwitchesTheDecimalsAndOkBringsThemIntoRange) {
    struct Run {
        // A negative number means that automatic calculation is off, both here and in the result;
        // otherwise it is the number of decimals, 0 to 18.
        int initial;
        bool toggle;
        const char* typed;
        int spin;
        int result;
    };
    const std::vector<Run> cases = {
        {-1, false, nullptr, 0, -1},  // off stays off
        {-1, true, nullptr, 0, 2},    // switched on: the edit offers 2
        {2, false, "25", 0, 18},      // above 18 counts 18
        {2, false, "-3", 0, 0},       // below 0 counts 0
        {18, false, nullptr, 1, 18},  // the spin stays within 0-18
        {0, false, nullptr, -1, 0},
        {5, false, nullptr, 1, 6},
        {5, true, nullptr, 0, -1},    // switched off
    };
    for (const Run& c : cases) {
        SCOPED_TRACE(c.initial);
        FakeDialogDriver driver;
        CAutoCalcDlg dialog(c.initial);
        driver.Queue([&](FakeDialogView& view) {
            Dialog& d = view.GetDialog();
            EXPECT_EQ(d.IsDlgButtonChecked(IDC_AUTO_CALC_ON), c.initial < 0 ? 0 : 1);
            EXPECT_EQ(d.IsItemEnabled(IDC_AUTO_CALC_DECIMALS), c.initial >= 0);
            EXPECT_EQ(d.IsItemEnabled(IDC_AUTO_CALC_DECIMALS_SPIN), c.initial >= 0);
            if (c.toggle) {
                // The switch comes before typing and spinning, so both would act on the edit in
                // its new state. One click turns the starting state round, hence the reversed
                // condition below.
                view.Click(IDC_AUTO_CALC_ON);
                EXPECT_EQ(d.IsItemEnabled(IDC_AUTO_CALC_DECIMALS), c.initial < 0);
            }
            if (c.typed != nullptr) {
                view.Type(IDC_AUTO_CALC_DECIMALS, c.typed);
            }
            if (c.spin != 0) {
                view.Spin(IDC_AUTO_CALC_DECIMALS_SPIN, c.spin);
            }
            view.Click(IDOK);
        });
        // A number out of range does not keep the dialog open: OK ends it and brings the value to
        // the nearest limit, so 25 becomes 18 and -3 becomes 0, not off.
        ASSERT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(dialog.m_nDecimals, c.result);
    }
}

}  // namespace
