/*
 * Runs the print properties dialog on fake printers with scripted clicks and typing, and checks
 * the print settings it leaves in the document. Some tests go through Run, which queues a script,
 * lets the dialog run to its end and returns its result; the document is then read for what was
 * stored. Others build the dialog object directly and call LoadPrinters first, because choosing a
 * paper and creating a device context work on the selected printer. The dialog edits a working
 * copy, m_info, so the checks tell apart what is in that copy and what has reached the document.
 * Captions and messages are GBK and are converted to UTF-8 for comparison.
 */
#include "printing/print_properties_dlg.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "document/zolt_doc.h"
#include "platform/api/gbk_codec.h"
#include "platform/testing/fake_dialog_driver.h"
#include "platform/testing/fake_printers.h"
#include "platform/testing/scripted_dialogs.h"
#include "printing/dev_mode_record.h"
#include "printing/printer_options_dlg.h"

namespace {

// Control texts are held in GBK; converting them here lets the expectations be plain UTF-8
// literals.
std::string Text(FakeDialogView& view, int id) { return GbkToUtf8(view.GetDialog().GetDlgItemText(id)); }

// An index past the end gives "(none)", so a message that never came fails as a text mismatch
// instead of reading outside the list, and the function can be streamed into a failure text when
// no box was shown.
std::string Message(const ScriptedMessageBoxes& boxes, std::size_t i) {
    return i < boxes.Shown().size() ? GbkToUtf8(boxes.Shown()[i].text) : std::string("(none)");
}

// Two usable printers with "ink" as the default. The dialog lists a PDF entry after them, so the
// indexes used below are 0 for laser, 1 for ink and 2 for PDF.
class PrintPropertiesTest : public ::testing::Test {
protected:
    PrintPropertiesTest() {
        // This global outlives the dialog and decides which tab opens first, so it is reset before
        // and after each test; otherwise a test's starting tab would depend on the one run before
        // it.
        theLastPrintTab = 0;
        m_printers.Add("laser", "Acme Laser 4", "Room 12");
        m_printers.Add("ink", "Acme Ink", "Hall");
        m_printers.SetDefault("ink");
        for (int i = 0; i < 5; ++i) {
            // The hex escape ends after 0A because "l" is not a hex digit; a text starting with a
            // letter from a to f would have to be split into two literals.
            m_doc.AppendLine("\x0Aline");
        }
    }
    ~PrintPropertiesTest() override { theLastPrintTab = 0; }

    // Runs the dialog on the document with the script; its result.
    int Run(FakeDialogDriver::Script script, int mode = PRINTPROP_SETTINGS) {
        // The script must be queued before the call, since RunPrintProperties returns only after
        // the dialog has ended.
        m_dialogs.Queue(std::move(script));
        return RunPrintProperties(m_doc, mode);
    }

    FakePrinters m_printers;
    FakeDialogDriver m_dialogs;
    ScriptedMessageBoxes m_boxes;
    CZOLTDoc m_doc;
};

// "nowhere" has the port "None" and "bare" an empty second name; neither may appear in the device
// and port lists, which run in parallel by index.
TEST_F(PrintPropertiesTest, LoadPrintersSkipsUnusablePrintersAndTakesTheStoredOneElseTheDefaultElseTheFirst) {
    m_printers.Add("nowhere", "Acme Laser 4", "None");
    m_printers.Add("bare", "", "/dev/bare");
    struct Case {
        const char* stored;  // nullptr: none
        const char* systemDefault;
        const char* selected;
        bool keepsRecord;
    };
    // A stored name matches without regard to case, so "LASER" selects "laser" and keeps its
    // record. A default that is named but unusable falls to the first printer, while an empty
    // default selects the PDF entry.
    const Case cases[] = {
        {nullptr, "ink", "ink", false},
        {"LASER", "ink", "laser", true},
        // A stored or default printer that is not listed (or not usable) falls back.
        {"gone", "ink", "ink", false},
        {nullptr, "nowhere", "laser", false},
        {"gone", "gone too", "laser", false},
        {nullptr, "", "PDF 文件", false},
    };
    for (const Case& c : cases) {
        m_printers.SetDefault(c.systemDefault);
        m_doc.SetPrintInfo(CDocPrintInfo());
        if (c.stored != nullptr) {
            {
                CDocPrintInfo changedInfo = m_doc.PrintInfo();
                changedInfo.m_pszPrinter = c.stored;
                // Three arbitrary bytes are enough here, as just the size is compared: it stays 3
                // when the stored printer is found and drops to 0 when another one is taken.
                changedInfo.m_pDevMode = {1, 2, 3};
                changedInfo.m_nDevModeSize = 3;
                m_doc.SetPrintInfo(changedInfo);
            }
        }
        {
            CDocPrintInfo changedInfo = m_doc.PrintInfo();
            // Four copies are stored in each case to show that the dialog's working copy starts
            // again from one copy.
            changedInfo.m_nCopies = 4;
            m_doc.SetPrintInfo(changedInfo);
        }
        CPrintPropertiesDlg dialog(m_doc, PRINTPROP_SETTINGS);
        ASSERT_TRUE(dialog.LoadPrinters()) << c.selected;
        EXPECT_EQ(dialog.m_devices, (std::vector<std::string>{"laser", "ink", "PDF 文件"}));
        EXPECT_EQ(dialog.m_ports, (std::vector<std::string>{"Room 12", "Hall", "FILE:"}));
        ASSERT_GE(dialog.m_nPrinter, 0);
        EXPECT_EQ(dialog.m_devices[static_cast<std::size_t>(dialog.m_nPrinter)], c.selected);
        EXPECT_EQ(dialog.m_info.m_nDevModeSize, c.keepsRecord ? 3 : 0) << c.selected;
        // The name is compared just for fallbacks, where the working copy must take over the
        // chosen printer's name. In the kept case the stored spelling differs from the listed one
        // in case.
        if (!c.keepsRecord) {
            EXPECT_EQ(dialog.m_info.m_pszPrinter, Utf8ToGbk(c.selected));
        }
        EXPECT_EQ(dialog.m_info.m_nCopies, 1);
    }
    EXPECT_TRUE(m_boxes.Shown().empty()) << Message(m_boxes, 0);
}

TEST_F(PrintPropertiesTest, TheDialogShowsThePrintersTheLogicalPaperAndTheSettings) {
    {
        CDocPrintInfo changedInfo = m_doc.PrintInfo();
        // Booklet is set although the document has no fold that allows it, and even pages and
        // tiling are set so that the clicks below have something to clear.
        changedInfo.m_dwFlags = PIF_RANGE_CUSTOM | PIF_TILE | PIF_JOIN | PIF_EVEN_ONLY | PIF_BOOKLET;
        changedInfo.m_nJoinMargin = 125;
        changedInfo.m_nRangeFirst = 3;
        changedInfo.m_nRangeLast = 8;
        m_doc.SetPrintInfo(changedInfo);
    }
    {
        // Lengths are in tenths of a millimetre: 2969 shows as 296.9 and the join margin 125 as
        // 12.5. The paper is still named A4 although it is one tenth short and lies on its side.
        PageSettings changedSettings = m_doc.GetPageSettings();
        changedSettings.width = 2969;
        changedSettings.height = 2100;
        changedSettings.orientation = 1;
        m_doc.SetPageSettings(changedSettings);
    }
    const int result = Run([](FakeDialogView& view) {
        Dialog& d = view.GetDialog();
        EXPECT_EQ(GbkToUtf8(d.Desc().caption), "打印属性设置对话框");
        ASSERT_EQ(d.GetCount(IDC_PP_PRINTERS), 3);
        EXPECT_EQ(GbkToUtf8(d.GetItemString(IDC_PP_PRINTERS, 0)), "Room 12上的laser");
        EXPECT_EQ(GbkToUtf8(d.GetItemString(IDC_PP_PRINTERS, 2)), "FILE:上的PDF 文件");
        EXPECT_EQ(d.GetCurSel(IDC_PP_PRINTERS), 1);
        EXPECT_EQ(Text(view, IDC_PP_PAPER_NAME), "A4 (210 x 297 毫米) (横放)");
        EXPECT_EQ(Text(view, IDC_PP_WIDTH), "296.9毫米");
        EXPECT_EQ(Text(view, IDC_PP_HEIGHT), "210毫米");
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_PP_TILE), 1);
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_PP_JOIN), 1);
        EXPECT_TRUE(d.IsItemEnabled(IDC_PP_JOIN_MARGIN));
        EXPECT_EQ(Text(view, IDC_PP_JOIN_MARGIN), "12.5 毫米");
        // No block: the block range is off; no splitting fold: no booklets.
        EXPECT_FALSE(d.IsItemEnabled(IDC_PP_RANGE_BLOCK));
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_PP_RANGE_CUSTOM), 1);
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_PP_EVEN_PAGES), 1);
        EXPECT_EQ(Text(view, IDC_PP_RANGE_FIRST), "3");
        EXPECT_EQ(Text(view, IDC_PP_RANGE_LAST), "8");
        EXPECT_TRUE(d.IsItemEnabled(IDC_PP_RANGE_LAST));
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_PP_BOOKLET), 0);
        EXPECT_FALSE(d.IsItemEnabled(IDC_PP_BOOKLET));
        EXPECT_FALSE(d.IsItemVisible(IDC_PRINT_TO_FILE));
        // Tab 0 shows; the others' controls hide.
        EXPECT_TRUE(d.IsItemVisible(IDC_PP_PRINTERS));
        EXPECT_FALSE(d.IsItemVisible(IDC_PP_RANGE_ALL));
        EXPECT_EQ(d.GetFocusId(), IDC_PP_PRINTERS);
        view.Click(IDC_PP_CENTRE);
        view.Select(IDC_PP_TAB, 1);
        view.Click(IDC_PP_ALL_PAGES);
        view.Click(IDOK);
    });
    EXPECT_EQ(result, IDOK);
    // The comparison is exact, so it also shows what was cleared: choosing Centre removed tiling,
    // All pages removed even-only, and the unavailable booklet flag was not carried over.
    EXPECT_EQ(m_doc.PrintInfo().m_dwFlags, PIF_RANGE_CUSTOM | PIF_JOIN);
    // The document named no printer before; OK stores the one that was selected by default.
    EXPECT_EQ(m_doc.PrintInfo().m_pszPrinter, "ink");
    EXPECT_TRUE(m_doc.IsModified());
}

TEST_F(PrintPropertiesTest, EachFieldIsCheckedWhenItLosesTheFocusAndBlocksOkUntilMended) {
    struct Case {
        int tab;
        int id;
        const char* bad;
        const char* message;
        const char* good;
        // A pointer to member lets one loop check a different stored field for each case.
        int CDocPrintInfo::*field;
        int stored;
    };
    // The bound 3 in both range messages is the first page number set in the loop, not a constant.
    // A typed -1 is refused as a last page, although -1 is what an emptied field stores. The
    // margin is typed in millimetres and stored in tenths, so 500 becomes 5000 and 500.1 is one
    // tenth too much.
    const Case cases[] = {
        {2, IDC_PP_FIRST_NUMBER, "0", "开始打印页号必须大于0", "4", &CDocPrintInfo::m_nFirstPageNumber, 4},
        {1, IDC_PP_RANGE_FIRST, "2", "首打印页号必须大于等于3.", "3", &CDocPrintInfo::m_nRangeFirst, 3},
        {1, IDC_PP_RANGE_LAST, "-1", "末打印页号必须大于等于3.", "5", &CDocPrintInfo::m_nRangeLast, 5},
        {2, IDC_PP_COPIES, "0", "打印份数必须大于0", "2", &CDocPrintInfo::m_nCopies, 2},
        {0, IDC_PP_JOIN_MARGIN, "500.1", "拼页附加边空宽必须在0到500毫米之间.", "500", &CDocPrintInfo::m_nJoinMargin,
         5000},
    };
    for (const Case& c : cases) {
        m_doc.SetPrintInfo(CDocPrintInfo());
        {
            CDocPrintInfo changedInfo = m_doc.PrintInfo();
            // The custom range and joining are switched on so that the range and join margin
            // fields are in use for their cases.
            changedInfo.m_dwFlags = PIF_RANGE_CUSTOM | PIF_JOIN;
            changedInfo.m_nFirstPageNumber = 3;
            changedInfo.m_nRangeFirst = 4;
            changedInfo.m_nRangeLast = 6;
            m_doc.SetPrintInfo(changedInfo);
        }
        // One answer for each message expected: on leaving the field, on OK and on the tab change.
        for (int i = 0; i < 3; ++i) {
            m_boxes.Answer(DialogAnswer::kOk);
        }
        // The boxes shown add up over all cases, so each case counts from where the previous one
        // stopped.
        const std::size_t before = m_boxes.Shown().size();
        Run([&](FakeDialogView& view) {
            Dialog& d = view.GetDialog();
            view.Select(IDC_PP_TAB, c.tab);
            view.Type(c.id, c.bad);
            // Moving the focus to Cancel without pressing it still runs the check; the test of
            // Cancel below shows that a real press does not.
            view.Focus(IDCANCEL);
            EXPECT_EQ(Message(m_boxes, before), c.message);
            // A failed assertion leaves just this lambda, not the test; it guards the indexed
            // access on the next line.
            ASSERT_GT(m_boxes.Shown().size(), before);
            EXPECT_EQ(m_boxes.Shown()[before].icon, MessageBoxIcon::kStop);
            EXPECT_EQ(d.GetFocusId(), c.id);
            // OK and tab changes run the check again and stay.
            view.Click(IDOK);
            EXPECT_FALSE(view.HasEnded());
            // The next of the four tabs, wrapping from 3 to 0, so the target always differs from
            // the current tab.
            view.Select(IDC_PP_TAB, (c.tab + 1) % 4);
            EXPECT_EQ(d.GetCurSel(IDC_PP_TAB), c.tab);
            EXPECT_EQ(m_boxes.Shown().size(), before + 3) << c.message;
            view.Type(c.id, c.good);
            view.Click(IDOK);
        });
        // Still three: the mended value passed OK without a further message.
        EXPECT_EQ(m_boxes.Shown().size(), before + 3) << c.message;
        EXPECT_EQ(m_doc.PrintInfo().*c.field, c.stored) << c.message;
    }
    EXPECT_EQ(m_boxes.Unexpected(), 0);
}

// Values at the int's end, typed or stepped, never overflow (the sanitizers of the test build catch it): a
// first page number typed as 2147483647 moves the range as far as an int goes, and the spins stop there.
TEST_F(PrintPropertiesTest, ValuesAtTheIntsEndAreHeldThere) {
    {
        CDocPrintInfo changedInfo = m_doc.PrintInfo();
        changedInfo.m_dwFlags = PIF_RANGE_CUSTOM;
        changedInfo.m_nFirstPageNumber = 5;
        changedInfo.m_nRangeFirst = 7;
        changedInfo.m_nRangeLast = 9;
        m_doc.SetPrintInfo(changedInfo);
    }
    Run([](FakeDialogView& view) {
        view.Select(IDC_PP_TAB, 2);
        view.Type(IDC_PP_FIRST_NUMBER, "2147483647");
        // Leaving the field makes the dialog take the typed number before the spin steps it.
        view.Focus(IDC_PP_COPIES);
        // A spin of -1 counts upwards, so this asks for one more than the largest int.
        view.Spin(IDC_PP_FIRST_NUMBER_SPIN, -1);
        EXPECT_EQ(Text(view, IDC_PP_FIRST_NUMBER), "2147483647");
        view.Type(IDC_PP_COPIES, "2147483647");
        view.Focus(IDC_PP_FIRST_NUMBER);
        view.Spin(IDC_PP_COPIES_SPIN, -1);
        EXPECT_EQ(Text(view, IDC_PP_COPIES), "2147483647");
        view.Select(IDC_PP_TAB, 1);
        view.Spin(IDC_PP_RANGE_LAST_SPIN, -1);
        view.Spin(IDC_PP_RANGE_FIRST_SPIN, -1);
        EXPECT_EQ(Text(view, IDC_PP_RANGE_FIRST), "2147483647");
        view.Click(IDOK);
    });
    // Moving the first number from 5 to 2147483647 would shift the range 7-9 to
    // 2147483649-2147483651; both ends are held at INT_MAX instead.
    EXPECT_EQ(m_doc.PrintInfo().m_nFirstPageNumber, INT_MAX);
    EXPECT_EQ(m_doc.PrintInfo().m_nRangeFirst, INT_MAX);
    EXPECT_EQ(m_doc.PrintInfo().m_nRangeLast, INT_MAX);
}

TEST_F(PrintPropertiesTest, FieldChangesMoveTheRangeAndAnEmptiedLastPageMeansAllFollowingPages) {
    {
        CDocPrintInfo changedInfo = m_doc.PrintInfo();
        changedInfo.m_dwFlags = PIF_RANGE_CUSTOM;
        changedInfo.m_nFirstPageNumber = 5;
        changedInfo.m_nRangeFirst = 7;
        changedInfo.m_nRangeLast = 9;
        m_doc.SetPrintInfo(changedInfo);
    }
    Run([](FakeDialogView& view) {
        Dialog& d = view.GetDialog();
        view.Select(IDC_PP_TAB, 1);
        // Printer numbers count from 1: 7-9 with the first page numbered 5 are printer pages 3-5.
        view.Click(IDC_PP_PRINTER_NUMBERS);
        EXPECT_EQ(Text(view, IDC_PP_RANGE_FIRST), "3");
        EXPECT_EQ(Text(view, IDC_PP_RANGE_LAST), "5");
        // The second click converts back, 3 + 5 - 1 = 7 and 5 + 5 - 1 = 9, and leaves the printer
        // numbers flag off, which the last check of this test and the later range shift rely on.
        view.Click(IDC_PP_PRINTER_NUMBERS);
        EXPECT_EQ(Text(view, IDC_PP_RANGE_FIRST), "7");
        EXPECT_EQ(Text(view, IDC_PP_RANGE_LAST), "9");
        // A first page beyond the last raises the last; the spin steps by one.
        view.Type(IDC_PP_RANGE_FIRST, "12");
        view.Focus(IDC_PP_RANGE_ALL);
        EXPECT_EQ(Text(view, IDC_PP_RANGE_LAST), "12");
        // Stepping the first page from 12 to 13 passes the last page again, so that is raised with
        // it.
        view.Spin(IDC_PP_RANGE_FIRST_SPIN, -1);
        EXPECT_EQ(Text(view, IDC_PP_RANGE_FIRST), "13");
        EXPECT_EQ(Text(view, IDC_PP_RANGE_LAST), "13");
        // Emptying the field is the way to an open end: the "to end" box becomes checked and the
        // field itself is disabled.
        view.Type(IDC_PP_RANGE_LAST, "");
        view.Focus(IDC_PP_RANGE_CUSTOM);
        EXPECT_EQ(Text(view, IDC_PP_RANGE_LAST), "");
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_PP_TO_END), 1);
        EXPECT_FALSE(d.IsItemEnabled(IDC_PP_RANGE_LAST));
        // The first page number moves a range of printed numbers with it.
        view.Select(IDC_PP_TAB, 2);
        view.Type(IDC_PP_FIRST_NUMBER, "6");
        view.Focus(IDC_PP_COPIES);
        view.Click(IDOK);
    });
    EXPECT_EQ(m_doc.PrintInfo().m_nFirstPageNumber, 6);
    // The first number went from 5 to 6, so the range start moved by one from 13 to 14. The open
    // end is stored as -1 and must not be shifted along with it.
    EXPECT_EQ(m_doc.PrintInfo().m_nRangeFirst, 14);
    EXPECT_EQ(m_doc.PrintInfo().m_nRangeLast, -1);
    EXPECT_EQ(m_doc.PrintInfo().m_dwFlags & PIF_PRINTER_NUMBERS, 0u);
}

TEST_F(PrintPropertiesTest, TheTabChosenLastOpensFirstAndCancelNeverChecks) {
    Run([](FakeDialogView& view) {
        EXPECT_EQ(view.GetDialog().GetCurSel(IDC_PP_TAB), 0);
        // The tab is remembered although this dialog is cancelled; the second run below opens on
        // it.
        view.Select(IDC_PP_TAB, 2);
        EXPECT_EQ(view.GetDialog().GetFocusId(), IDC_PP_FIRST_NUMBER);
        // An invalid field left by pressing Cancel: no message.
        view.Type(IDC_PP_COPIES, "0");
        // Press and release are separate steps because the focus leaves the invalid field at the
        // press, before the click is complete; the check must already hold back at that point.
        view.Press(IDCANCEL);
        view.Release(IDCANCEL, true);
    });
    EXPECT_TRUE(m_boxes.Shown().empty()) << Message(m_boxes, 0);
    EXPECT_FALSE(m_doc.IsModified());
    Run([](FakeDialogView& view) {
        EXPECT_EQ(view.GetDialog().GetCurSel(IDC_PP_TAB), 2);
        EXPECT_TRUE(view.GetDialog().IsItemVisible(IDC_PP_COPIES));
        EXPECT_FALSE(view.GetDialog().IsItemVisible(IDC_PP_PRINTERS));
        view.Click(IDCANCEL);
    });
}

TEST_F(PrintPropertiesTest, FindPrinterPaperTriesTolerancesThenLargerThenWiderThenTheFirst) {
    FakePrinters::Printer& many = m_printers.Add("many");
    // The order matters: Letter stands first, so index 0 for 5000 x 5000 shows the last fallback,
    // and A4 at index 1 shows that a close match wins over the position in the list.
    many.papers = {{DMPAPER_LETTER, {2159, 2794}}, {DMPAPER_A4, {2100, 2970}}, {DMPAPER_A3, {2970, 4200}},
                   {70, {1050, 1480}}};
    m_printers.SetDefault("many");
    CPrintPropertiesDlg dialog(m_doc, PRINTPROP_SETTINGS);
    ASSERT_TRUE(dialog.LoadPrinters());
    struct Case {
        int w;
        int h;
        int index;
    };
    // Worked for 2140 x 2830: Letter is off by 19 and 36, A4 by 40 and 140, so Letter alone lies
    // within 64 on both sides. For 2200 x 3000 no paper is that close and A3 is the first to cover
    // both sides. For 2960 x 4300 A3 is too short but, at 2970, still wide enough.
    const Case cases[] = {
        {2101, 2970, 1},  // A4 at tolerance 1
        {2100, 2969, 1},  // the default logical A4
        {2140, 2830, 0},  // Letter within 64
        {2200, 3000, 2},  // larger in both: A3
        {2960, 4300, 2},  // wider: the first wider, A3
        {5000, 5000, 0},  // none: the first
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dialog.FindPrinterPaper(c.w, c.h), c.index) << c.w << " x " << c.h;
    }
    // A printer without papers: the message, and -1.
    m_printers.Add("empty").papers.clear();
    m_printers.SetDefault("empty");
    CPrintPropertiesDlg empty(m_doc, PRINTPROP_SETTINGS);
    ASSERT_TRUE(empty.LoadPrinters());
    EXPECT_EQ(empty.FindPrinterPaper(2100, 2970), -1);
    EXPECT_EQ(Message(m_boxes, 0), "寻找当前打印机的纸张出错!");
}

TEST_F(PrintPropertiesTest, APrinterIsSetUpFromItsRecordAndAnyOtherBlockIsReplaced) {
    // The reference is kept so that the same printer can be made to refuse opening at the end of
    // the test.
    FakePrinters::Printer& laser = m_printers.Add("wide");
    laser.papers = {{DMPAPER_A4, {2100, 2970}}, {DMPAPER_A3, {2970, 4200}}};
    m_printers.SetDefault("wide");
    // A block another system's driver wrote, of any size, for the same printer name.
    std::vector<std::uint8_t> foreign(220, 0x41);
    {
        CDocPrintInfo changedInfo = m_doc.PrintInfo();
        changedInfo.m_pszPrinter = "wide";
        changedInfo.m_pDevMode = foreign;
        changedInfo.m_nDevModeSize = 220;
        m_doc.SetPrintInfo(changedInfo);
    }
    {
        PageSettings changedSettings = m_doc.GetPageSettings();
        // Turned upright this landscape sheet is 2969 x 4201, one tenth off A3 on each side, which
        // is why A3 with landscape orientation is expected below.
        changedSettings.width = 4201;
        changedSettings.height = 2969;
        changedSettings.orientation = 1;
        m_doc.SetPageSettings(changedSettings);
    }
    CPrintPropertiesDlg dialog(m_doc, PRINTPROP_PRINT);
    ASSERT_TRUE(dialog.LoadPrinters());
    const std::optional<PrinterDC> dc = dialog.CreatePrinterDC(0);
    ASSERT_TRUE(dc.has_value());
    EXPECT_EQ(dc->destination, (PrinterDestination{"wide", "Fake Driver", "/dev/fake"}));
    EXPECT_EQ(dc->settings.paperCode, DMPAPER_A3);
    EXPECT_EQ(dc->settings.orientation, DMORIENT_LANDSCAPE);
    // The long side of A3, 420 mm, is 9921 dots at 600 dots per inch; the 4961 expected further
    // down is the 210 mm side of A4 at the same resolution.
    EXPECT_EQ(dc->geometry.physicalWidth, 9921);
    // The record made replaces the block, in the working copy and in the document.
    const std::optional<PrinterSettings> stored = ReadDevModeRecord(m_doc.PrintInfo().m_pDevMode, "wide");
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(*stored, dc->settings);
    EXPECT_EQ(m_doc.PrintInfo().m_nDevModeSize, static_cast<int>(m_doc.PrintInfo().m_pDevMode.size()));
    // A record of this printer is taken as it is; the default configuration ignores it.
    PrinterSettings portrait = dc->settings;
    portrait.orientation = DMORIENT_PORTRAIT;
    portrait.paperCode = DMPAPER_A4;
    // The record goes into the working copy alone, and its size is set with it because the two
    // fields describe the same block. It says A4 portrait while the document's page is still A3
    // landscape, so the narrower width shows that the record decided.
    dialog.m_info.m_pDevMode = WriteDevModeRecord("wide", portrait);
    dialog.m_info.m_nDevModeSize = static_cast<int>(dialog.m_info.m_pDevMode.size());
    EXPECT_EQ(dialog.CreatePrinterDC(0)->geometry.physicalWidth, 4961);
    EXPECT_EQ(dialog.CreatePrinterDC(1)->settings.orientation, DMORIENT_PORTRAIT);
    EXPECT_EQ(dialog.CreatePrinterDC(1)->settings.paperCode, DMPAPER_A4);
    // A printer that cannot be opened gives none.
    laser.opens = false;
    EXPECT_FALSE(dialog.CreatePrinterDC(0).has_value());
}

TEST_F(PrintPropertiesTest, ThePrintersOptionsEditTheRecordAndAnotherPrinterDropsIt) {
    Run([this](FakeDialogView& view) {
        // The options dialog opens inside the click below, while the outer script is still
        // running, so its own script has to be queued before that click.
        m_dialogs.Queue([](FakeDialogView& options) {
            Dialog& d = options.GetDialog();
            EXPECT_EQ(GbkToUtf8(d.Desc().caption), "ink 属性");
            ASSERT_EQ(d.GetCount(IDC_PO_PAPER), 1);
            EXPECT_EQ(GbkToUtf8(d.GetItemString(IDC_PO_PAPER, 0)), "210 x 297毫米");
            // Colour cannot be changed for this printer, which is why the edited record is
            // expected to be monochrome.
            EXPECT_FALSE(d.IsItemEnabled(IDC_PO_COLOR));
            options.Click(IDC_PO_LANDSCAPE);
            options.Select(IDC_PO_DUPLEX, 1);
            options.Click(IDOK);
        });
        view.Click(IDC_PRINTER_PROPERTIES);
        // The view's dialog is the properties dialog being run; the cast gives access to its
        // working copy.
        const auto* dialog = static_cast<CPrintPropertiesDlg*>(&view.GetDialog());
        const std::optional<PrinterSettings> edited = ReadDevModeRecord(dialog->m_info.m_pDevMode, "ink");
        ASSERT_TRUE(edited.has_value());
        EXPECT_EQ(edited->orientation, DMORIENT_LANDSCAPE);
        EXPECT_EQ(edited->duplex, DMDUP_VERTICAL);
        EXPECT_EQ(edited->color, DMCOLOR_MONOCHROME);
        // OK in the options dialog changes just the working copy; the document receives the record
        // with the outer OK.
        EXPECT_TRUE(m_doc.PrintInfo().m_pDevMode.empty());
        view.Click(IDOK);
    });
    EXPECT_TRUE(ReadDevModeRecord(m_doc.PrintInfo().m_pDevMode, "ink").has_value());
    Run([](FakeDialogView& view) {
        // The second run starts with "ink" and its record stored. Picking the laser must drop both
        // the bytes and the size, since the record was made for the other printer.
        view.Pick(IDC_PP_PRINTERS, 0);
        view.Click(IDOK);
    });
    EXPECT_EQ(m_doc.PrintInfo().m_pszPrinter, "laser");
    EXPECT_TRUE(m_doc.PrintInfo().m_pDevMode.empty());
    EXPECT_EQ(m_doc.PrintInfo().m_nDevModeSize, 0);
    EXPECT_EQ(m_dialogs.Unexpected(), 0);
}

TEST_F(PrintPropertiesTest, ThePrintModeStartsPrintingOrPrintsToAFile) {
    const int result = Run(
        [](FakeDialogView& view) {
            Dialog& d = view.GetDialog();
            EXPECT_EQ(GbkToUtf8(d.Desc().caption), "打印对话框");
            EXPECT_EQ(GbkToUtf8(d.Desc().Find(IDOK)->text), "开始打印(&P)");
            EXPECT_TRUE(d.IsItemVisible(IDC_PRINT_TO_FILE));
            view.Select(IDC_PP_TAB, 3);
            view.Click(IDC_PP_OUTLINE);
            view.Click(IDC_PRINT_TO_FILE);
        },
        PRINTPROP_PRINT);
    // Printing to a file ends the dialog with the button's own id, so the caller can tell it from
    // IDOK, and the settings are stored all the same: the outline flag set on the last tab has
    // reached the document.
    EXPECT_EQ(result, IDC_PRINT_TO_FILE);
    EXPECT_NE(m_doc.PrintInfo().m_dwFlags & PIF_OUTLINE, 0u);
}

}  // namespace
