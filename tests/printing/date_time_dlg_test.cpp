// The date and time dialogs through the fake dialog driver on a fixed calendar clock: the fields clamped as
// atoi reads them, days past a month's end counted on, the spins writing back the normalised date, the days
// from today, the chosen style kept while the fields change, and what the insertion leaves in the document.

#include "printing/date_time_dlg.h"

#include <gtest/gtest.h>

#include <string>

#include "document/zolt_doc.h"
#include "platform/api/system_clock.h"
#include "platform/testing/fake_dialog_driver.h"
#include "textlib/chinese_words.h"

namespace {

// Wednesday 16 December 2026, 21:05:30.
const LocalDateTime kNow{2026, 12, 16, 21, 5, 30, 3};

// Fixture for both dialogs. A test queues a script first and then calls DoModal, which plays it
// against the open dialog, so expectations inside a script see live fields while those after
// DoModal see the built code.
class DateTimeDlgTest : public ::testing::Test {
protected:
    DateTimeDlgTest() { SetLocalDateTimeForTests(kNow); }
    // The fixed time is held outside the fixture, so it has to be dropped here or it would outlast
    // the test that set it.
    ~DateTimeDlgTest() override { SetLocalDateTimeForTests(std::nullopt); }

    // Serves the date and the time dialog alike, since both use the same id for their style list.
    static std::vector<std::string> Items(Dialog& d) {
        std::vector<std::string> items;
        for (int i = 0; i < d.GetCount(IDC_STYLE_LIST); ++i) {
            items.push_back(d.GetItemString(IDC_STYLE_LIST, i));
        }
        return items;
    }
    // Expected texts come from the same formatting functions the document uses, so a comparison
    // checks which date is listed and the order of the styles, not the wording of a style.
    static std::vector<std::string> DateTexts(int year, int month, int day) {
        std::vector<std::string> texts;
        for (int style = 0; style < kDateStyleCount; ++style) {
            texts.push_back(FormatDays(DateToDays(year, month, day), style));
        }
        return texts;
    }
    // Takes seconds since midnight: 21:05:30 is 21 * 3600 + 5 * 60 + 30 = 75930.
    static std::vector<std::string> TimeTexts(long seconds) {
        std::vector<std::string> texts;
        for (int style = 0; style < kTimeStyleCount; ++style) {
            texts.push_back(FormatTimeWords(seconds, style));
        }
        return texts;
    }
    static std::string Fields(Dialog& d, int a, int b, int c) {
        return d.GetDlgItemText(a) + "-" + d.GetDlgItemText(b) + "-" + d.GetDlgItemText(c);
    }

    FakeDialogDriver m_driver;
    CZOLTDoc m_doc;
};

TEST_F(DateTimeDlgTest, OpensOnTodayWithTheFourteenStylesInOrder) {
    CDateDlg dialog(m_doc);
    EXPECT_EQ(dialog.BuiltCode().length, 0) << "nothing built at construction";
    m_driver.Queue([&](FakeDialogView& view) {
        Dialog& d = view.GetDialog();
        EXPECT_EQ(Fields(d, IDC_DATE_YEAR, IDC_DATE_MONTH, IDC_DATE_DAY), "2026-12-16");
        EXPECT_EQ(Items(d), DateTexts(2026, 12, 16));
        EXPECT_EQ(d.GetCurSel(IDC_STYLE_LIST), 0);
        EXPECT_EQ(d.GetFocusId(), IDC_STYLE_LIST);
        EXPECT_EQ(d.GetDlgItemText(IDC_DATE_FROM_TODAY), "0");
        view.Type(IDC_DATE_DAY, "15");
        EXPECT_EQ(d.GetDlgItemText(IDC_DATE_FROM_TODAY), "-1");
        view.Type(IDC_DATE_YEAR, "2027");
        // 16 December 2026 to 16 December 2027 is 365 days with no leap day between, and the day
        // field already stands at 15, hence 364.
        EXPECT_EQ(d.GetDlgItemText(IDC_DATE_FROM_TODAY), "364");  // 15 December 2027
        view.Key(VK_ESCAPE);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

TEST_F(DateTimeDlgTest, FieldsAreClampedAndDaysPastTheMonthCountOn) {
    struct Case {
        const char* year;
        const char* month;
        const char* day;
        int y, m, d;  // the date listed
    };
    // Years are held to 1 to 3000 and months to 1 to 12, and text without a leading number reads
    // as 0. Days are clamped before they are counted on: 99 becomes 31, while 31 April runs over
    // to 1 May. Day 0 is let through and means the day before the first, so 0 March 2026 lists 28
    // February.
    const Case cases[] = {
        {"3001", "1", "5", 3000, 1, 5},  {"0", "1", "5", 1, 1, 5},      {"abc", "2", "5", 1, 2, 5},
        {"2000", "13", "1", 2000, 12, 1}, {"2000", "0", "1", 2000, 1, 1}, {"2026", "4", "31", 2026, 5, 1},
        {"2026", "3", "0", 2026, 2, 28},  {"2026", "1", "99", 2026, 1, 31}, {" 12x", "1", "1", 12, 1, 1},
    };
    for (const Case& c : cases) {
        // A fresh dialog for each case keeps the fields typed for one case from leaking into the
        // next.
        CDateDlg dialog(m_doc);
        m_driver.Queue([&](FakeDialogView& view) {
            Dialog& d = view.GetDialog();
            view.Type(IDC_DATE_YEAR, c.year);
            view.Type(IDC_DATE_MONTH, c.month);
            view.Type(IDC_DATE_DAY, c.day);
            EXPECT_EQ(Items(d), DateTexts(c.y, c.m, c.d)) << c.year << "-" << c.month << "-" << c.day;
            // Typing never rewrites the fields.
            EXPECT_EQ(Fields(d, IDC_DATE_YEAR, IDC_DATE_MONTH, IDC_DATE_DAY),
                      std::string(c.year) + "-" + c.month + "-" + c.day);
            view.Key(VK_ESCAPE);
        });
        dialog.DoModal();
    }
}

TEST_F(DateTimeDlgTest, SpinsStepClampAndWriteBackTheNormalisedDate) {
    CDateDlg dialog(m_doc);
    m_driver.Queue([&](FakeDialogView& view) {
        Dialog& d = view.GetDialog();
        view.Type(IDC_DATE_YEAR, "2000");
        view.Type(IDC_DATE_MONTH, "3");
        view.Type(IDC_DATE_DAY, "1");
        // Stepping down from 1 March asks for day 0, which normalises to 29 February because 2000
        // is a leap year. Unlike typing, a spin then rewrites the month field as well as the day.
        view.Spin(IDC_DATE_DAY_SPIN, -1);  // down
        EXPECT_EQ(Fields(d, IDC_DATE_YEAR, IDC_DATE_MONTH, IDC_DATE_DAY), "2000-2-29");
        EXPECT_EQ(Items(d), DateTexts(2000, 2, 29));
        view.Spin(IDC_DATE_DAY_SPIN, 1);  // up: the 30th of February is the 1st of March
        EXPECT_EQ(Fields(d, IDC_DATE_YEAR, IDC_DATE_MONTH, IDC_DATE_DAY), "2000-3-1");
        view.Type(IDC_DATE_MONTH, "12");
        // The month stops at its limit instead of wrapping to 1 and carrying into the year.
        view.Spin(IDC_DATE_MONTH_SPIN, 1);  // held at 12
        EXPECT_EQ(d.GetDlgItemText(IDC_DATE_MONTH), "12");
        view.Type(IDC_DATE_YEAR, "3000");
        view.Spin(IDC_DATE_YEAR_SPIN, 1);
        EXPECT_EQ(d.GetDlgItemText(IDC_DATE_YEAR), "3000");
        view.Key(VK_ESCAPE);
    });
    dialog.DoModal();
}

TEST_F(DateTimeDlgTest, InsertCopiesTheSelectedStyleAndNothingSelectedInsertsNothing) {
    {
        CDateDlg dialog(m_doc);
        m_driver.Queue([&](FakeDialogView& view) {
            view.Select(IDC_STYLE_LIST, 6);
            view.Click(IDOK);
        });
        ASSERT_EQ(dialog.DoModal(), IDOK);
        const std::string text = FormatDays(DateToDays(2026, 12, 16), 6);
        // The built length is exactly the text's, without a terminator, so the bytes must be read
        // by length.
        EXPECT_EQ(dialog.BuiltCode().length, static_cast<int>(text.size()));
        EXPECT_EQ(std::string(dialog.BuiltCode().bytes.data(), text.size()), text);
    }
    {
        CDateDlg dialog(m_doc);
        // A double click on a style both selects it and ends the dialog with IDOK, without a click
        // on the button.
        m_driver.Queue([&](FakeDialogView& view) { view.GetDialog().UserDoubleClick(IDC_STYLE_LIST, 2); });
        ASSERT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(
            std::string(dialog.BuiltCode().bytes.data(), static_cast<std::size_t>(dialog.BuiltCode().length)),
            FormatDays(DateToDays(2026, 12, 16), 2));
        EXPECT_EQ(dialog.BuiltCode().flags, 0u) << "no flag";
    }
    {
        CTimeDlg dialog(m_doc);
        m_driver.Queue([&](FakeDialogView& view) {
            view.GetDialog().SetCurSel(IDC_STYLE_LIST, -1);
            view.Key(VK_RETURN);
        });
        // With nothing selected the dialog still ends with IDOK, so callers must look at the
        // length, not the result, to know whether there is anything to insert.
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(dialog.BuiltCode().length, 0);
    }
}

TEST_F(DateTimeDlgTest, TimeFieldsStepAloneAndTheChosenStyleStays) {
    CTimeDlg dialog(m_doc);
    m_driver.Queue([&](FakeDialogView& view) {
        Dialog& d = view.GetDialog();
        EXPECT_EQ(Fields(d, IDC_TIME_HOUR, IDC_TIME_MINUTE, IDC_TIME_SECOND), "21-5-30");
        EXPECT_EQ(Items(d), TimeTexts(21 * 3600 + 5 * 60 + 30));
        // The style is chosen before any field changes, because every change alters the listed
        // texts and the selection at 4 has to survive that.
        view.Select(IDC_STYLE_LIST, 4);
        view.Type(IDC_TIME_MINUTE, "45");
        EXPECT_EQ(d.GetCurSel(IDC_STYLE_LIST), 4);
        EXPECT_EQ(Items(d), TimeTexts(21 * 3600 + 45 * 60 + 30));
        view.Type(IDC_TIME_SECOND, "59");
        view.Spin(IDC_TIME_SECOND_SPIN, 1);  // held at 59, no carry into the minute
        EXPECT_EQ(Fields(d, IDC_TIME_HOUR, IDC_TIME_MINUTE, IDC_TIME_SECOND), "21-45-59");
        // Steps 45 down to 44 and leaves the seconds at 59, so each time field moves independently
        // of its neighbours.
        view.Spin(IDC_TIME_MINUTE_SPIN, -1);
        EXPECT_EQ(Fields(d, IDC_TIME_HOUR, IDC_TIME_MINUTE, IDC_TIME_SECOND), "21-44-59");
        EXPECT_EQ(d.GetCurSel(IDC_STYLE_LIST), 4);
        view.Type(IDC_TIME_HOUR, "24");  // read as 23
        EXPECT_EQ(Items(d), TimeTexts(23 * 3600 + 44 * 60 + 59));
        // An empty hour reads as 0, leaving 44 * 60 + 59 = 2699 seconds.
        view.Type(IDC_TIME_HOUR, "");
        EXPECT_EQ(Items(d), TimeTexts(44 * 60 + 59));
        // Accepting with the hour field still empty is allowed; the inserted text is midnight's
        // hour in style 4.
        view.Click(IDOK);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(
        std::string(dialog.BuiltCode().bytes.data(), static_cast<std::size_t>(dialog.BuiltCode().length)),
        FormatTimeWords(44 * 60 + 59, 4));
}

}  // namespace
