// The printers of the system through Qt's print support on a private scheduler, and the print properties
// dialog as real widgets.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QTabBar>
#include <QTabWidget>

#include <memory>

#include "document/zolt_doc.h"
#include "platform/api/gbk_codec.h"
#include "platform/qt/qt_dialog.h"
#include "platform/qt/qt_graphics.h"
#include "platform/qt/qt_printers.h"
#include "platform/testing/fake_dialog_driver.h"
#include "platform/testing/fake_printers.h"
#include "platform/testing/scripted_dialogs.h"
#include "printing/dev_mode_record.h"
#include "printing/print_job.h"
#include "printing/print_properties_dlg.h"
#include "printing/printer_options_dlg.h"
#include "shell/command_line.h"
#include "shell/zolt_app.h"
#include "tests/platform_qt/cups_scheduler.h"

namespace {

// Runs the print code against the real scheduler's queues, with message boxes and most dialogs
// answered by scripts, and drives two dialogs as real Qt widgets. The fixture installs the Qt
// printer provider for the process, so listing, default printer, job geometry and the print
// dialogs get their answers from the private scheduler. Data goes from a queue through the dialog
// into the document's print info, and a later dialog or print run on that document reads it back.
// Graphics, provider, run default and last tab are process-wide, so each test sets what it needs
// before opening a dialog and resets it afterwards.
class QtCupsPrinters : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        m_cups = SharedCupsScheduler(why);
        // Tested before the pointer is asserted, so a machine without cupsd skips these tests,
        // while any other reason for a missing scheduler fails them.
        if (why == "cupsd is not installed") {
            GTEST_SKIP() << why;
        }
        ASSERT_NE(m_cups, nullptr) << why;
        m_provider = CreateQtPrinters();
        SetPrinterProvider(m_provider.get());
    }
    void TearDown() override {
        // The provider was installed as a raw pointer, so it is taken out here, before the
        // fixture's destruction frees it. This also runs after a skipped or failed SetUp.
        SetPrinterProvider(nullptr);
        // Undoes the start-up default that one test sets; left in place, it would take the place
        // of the PDF printer as default in a later test.
        SetRunDefaultPrinter({});
    }

    // Not owned: the fixture never deletes it. Queues that a test adds have to be removed by that
    // test, because others count the list.
    PrivateCupsScheduler* m_cups = nullptr;
    // Owns the provider for one test; the global set in SetUp points at this object.
    std::unique_ptr<PrinterProvider> m_provider;
};

// The listed destination of the device, or an empty one.
PrinterDestination Listed(const std::string& device) {
    for (const PrinterDestination& destination : ListPrinters()) {
        if (destination.device == device) {
            return destination;
        }
    }
    // An empty destination equals no real queue, so a missing device shows up as a failed
    // comparison in the caller.
    return {};
}

TEST_F(QtCupsPrinters, TheQueueIsListedWithItsPapersAndQuarterInchMargins) {
    const std::vector<PrinterDestination> list = ListPrinters();
    // Four queues of the scheduler and the PDF printer, which comes last. A fixed queue added to
    // the scheduler changes this count and the one in the test of the queue without a location.
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(Listed(PrivateCupsScheduler::kQueue),
              (PrinterDestination{PrivateCupsScheduler::kQueue, PrivateCupsScheduler::kMakeAndModel,
                                  PrivateCupsScheduler::kLocation}));
    EXPECT_EQ(list.back().device, kPdfPrinterDevice);
    // The scheduler has no default of its own: the PDF printer is the default.
    EXPECT_EQ(DefaultPrinterDevice(), kPdfPrinterDevice);
    std::vector<PrinterPaper> papers = PrinterPapers(PrivateCupsScheduler::kQueue, {});
    // Vectors compare element by element, so the papers are put in order of their codes first:
    // Letter 1, A3 8, A4 9. Sizes are in tenths of a millimetre, 2159 x 2794 being 215.9 x 279.4
    // mm.
    std::sort(papers.begin(), papers.end(), [](const PrinterPaper& a, const PrinterPaper& b) { return a.code < b.code; });
    // Each with the name the print system gives it and its size as the paper defines it.
    EXPECT_EQ(papers, (std::vector<PrinterPaper>{{DMPAPER_LETTER, {2159, 2794}, "US Letter"},
                                                 {DMPAPER_A3, {2970, 4200}, "A3"},
                                                 {DMPAPER_A4, {2100, 2970}, "A4"}}));
    const std::optional<PrinterSettings> settings = PrinterDefaultSettings(PrivateCupsScheduler::kQueue);
    ASSERT_TRUE(settings.has_value());
    EXPECT_EQ(settings->paperCode, DMPAPER_A4);
    for (const int code : {DMPAPER_A4, DMPAPER_LETTER, DMPAPER_A3}) {
        for (const int orientation : {DMORIENT_PORTRAIT, DMORIENT_LANDSCAPE}) {
            // A fresh copy of the defaults for each of the six combinations, so only paper and
            // orientation differ between them.
            PrinterSettings asked = *settings;
            asked.paperCode = code;
            asked.orientation = orientation;
            const std::optional<PrinterGeometry> geometry = PrinterJobGeometry(PrivateCupsScheduler::kQueue, asked);
            ASSERT_TRUE(geometry.has_value()) << code;
            const PrinterPageGeometry page = GetPrinterPageGeometry(*geometry);
            // A quarter inch is 6.35 mm, 63.5 in tenths of a millimetre, and is expected as 64.
            // Left and top must match exactly; right and bottom may be one tenth off.
            EXPECT_EQ(page.offsetLeft, 64) << code << " " << orientation;
            EXPECT_EQ(page.offsetTop, 64) << code << " " << orientation;
            EXPECT_NEAR(page.offsetRight, 64, 1) << code << " " << orientation;
            EXPECT_NEAR(page.offsetBottom, 64, 1) << code << " " << orientation;
            // Compares two truths, so it checks both ways: landscape must be wider than high, and
            // portrait must not be.
            EXPECT_EQ(page.paperWidth > page.paperHeight, orientation == DMORIENT_LANDSCAPE) << code;
        }
    }
}

TEST_F(QtCupsPrinters, AStartNamingTheQueuesPrinterDriverAndPortMakesItTheDefault) {
    const std::vector<std::string> words = {"-pt", "letter.zlt", PrivateCupsScheduler::kQueue,
                                            PrivateCupsScheduler::kMakeAndModel, PrivateCupsScheduler::kLocation};
    const std::optional<PrinterDestination> named = CZOLTApp::BuildDevNames(ParseCommandLine(words));
    ASSERT_TRUE(named.has_value());
    // The same words without the last one, the port, must name no printer: the three parts are
    // accepted only together.
    EXPECT_FALSE(CZOLTApp::BuildDevNames(ParseCommandLine(std::vector<std::string>(words.begin(), words.end() - 1))));
    SetRunDefaultPrinter(*named);
    EXPECT_EQ(DefaultPrinterDevice(), PrivateCupsScheduler::kQueue);

    CZOLTDoc doc;
    doc.AppendLine("\x0A");
    FakeDialogDriver dialogs;
    // Scripts are queued before the dialog runs and are used in the order the dialogs open. The
    // printer properties click opens the second dialog inside the first, so the second script
    // finishes before this one goes on to IDOK.
    dialogs.Queue([](FakeDialogView& view) {
        Dialog& d = view.GetDialog();
        // The document names no printer yet, so the selected entry shows the run default at work.
        // An entry reads port, 上的, device; here the port is the queue's location.
        EXPECT_EQ(GbkToUtf8(d.GetItemString(IDC_PP_PRINTERS, d.GetCurSel(IDC_PP_PRINTERS))),
                  "Test Bench上的zolt-test");
        view.Click(IDC_PRINTER_PROPERTIES);
        view.Click(IDOK);
    });
    dialogs.Queue([](FakeDialogView& view) {
        Dialog& d = view.GetDialog();
        ASSERT_EQ(d.GetCount(IDC_PO_PAPER), 3);
        EXPECT_EQ(GbkToUtf8(d.GetItemString(IDC_PO_PAPER, d.GetCurSel(IDC_PO_PAPER))), "A4 (210 x 297毫米)");
        // The one setting changed. It has to pass through the OK of both dialogs into the document
        // to be found again below.
        view.Click(IDC_PO_LANDSCAPE);
        view.Click(IDOK);
    });
    EXPECT_EQ(RunPrintProperties(doc, PRINTPROP_SETTINGS), IDOK);
    EXPECT_EQ(doc.PrintInfo().m_pszPrinter, "zolt-test");
    // A new dialog object, so the landscape setting it reports comes from what the first run
    // stored and not from the first dialog's own state.
    CPrintPropertiesDlg dialog(doc, PRINTPROP_PRINT);
    ASSERT_TRUE(dialog.LoadPrinters());
    const std::optional<PrinterDC> dc = dialog.CreatePrinterDC(0);
    ASSERT_TRUE(dc.has_value());
    EXPECT_EQ(dc->destination.port, PrivateCupsScheduler::kLocation);
    EXPECT_EQ(dc->settings.orientation, DMORIENT_LANDSCAPE);
    const PrinterPageGeometry page = GetPrinterPageGeometry(dc->geometry);
    // Landscape puts A4's long side across. The geometry gives 2968, 0.2 mm under the 2970 of the
    // paper list, so the two are not interchangeable in comparisons.
    EXPECT_EQ(page.paperWidth, 2968);
    EXPECT_EQ(page.offsetLeft, 64);
    EXPECT_EQ(dialogs.Unexpected(), 0);
}

// A queue set up without a location is listed where its device is, in the printer list of the print
// properties too; one without a printer description is listed by its device as well.
TEST_F(QtCupsPrinters, AQueueWithoutALocationIsListedAtItsDevice) {
    // With no location set, the port field carries the device URI, and the list entry and the
    // printer DC below repeat it.
    EXPECT_EQ(Listed(PrivateCupsScheduler::kQueueWithoutLocation),
              (PrinterDestination{PrivateCupsScheduler::kQueueWithoutLocation, PrivateCupsScheduler::kMakeAndModel,
                                  PrivateCupsScheduler::kDeviceUri}));
    EXPECT_EQ(Listed(PrivateCupsScheduler::kRawQueue).port, PrivateCupsScheduler::kDeviceUri);
    CZOLTDoc doc;
    doc.AppendLine("\x0A");
    {
        // Print info is changed on a copy and handed back whole, so the fields not touched here
        // keep their values.
        CDocPrintInfo changedInfo = doc.PrintInfo();
        changedInfo.m_pszPrinter = PrivateCupsScheduler::kQueueWithoutLocation;
        doc.SetPrintInfo(changedInfo);
    }
    CPrintPropertiesDlg dialog(doc, PRINTPROP_SETTINGS);
    ASSERT_TRUE(dialog.LoadPrinters());
    FakeDialogDriver dialogs;
    dialogs.Queue([](FakeDialogView& view) {
        Dialog& d = view.GetDialog();
        ASSERT_EQ(d.GetCount(IDC_PP_PRINTERS), 5);
        EXPECT_EQ(GbkToUtf8(d.GetItemString(IDC_PP_PRINTERS, d.GetCurSel(IDC_PP_PRINTERS))),
                  std::string(PrivateCupsScheduler::kDeviceUri) + "上的" + PrivateCupsScheduler::kQueueWithoutLocation);
        view.Click(IDCANCEL);
    });
    dialog.DoModal();
    EXPECT_EQ(dialogs.Unexpected(), 0);
    // Made after the dialog was cancelled: the document's own printer is still the one used.
    const std::optional<PrinterDC> dc = dialog.CreatePrinterDC(0);
    ASSERT_TRUE(dc.has_value());
    EXPECT_EQ(dc->destination.port, PrivateCupsScheduler::kDeviceUri);
}

// The index of the printer in the dialog's list, -1 when it is not listed.
int ListedAt(Dialog& d, const std::string& device) {
    for (int i = 0; i < d.GetCount(IDC_PP_PRINTERS); ++i) {
        // Matches the end of the entry, so the caller need not know the port. Including 上的 keeps a
        // device from matching a longer name that merely ends the same way.
        if (GbkToUtf8(d.GetItemString(IDC_PP_PRINTERS, i)).ends_with("上的" + device)) {
            return i;
        }
    }
    return -1;
}

// A queue removed while the print properties are open: 确定 and 开始打印 say that the printer is gone and keep
// the dialog open (no paper question, nothing printed, the document keeps its printer); a dialog opened on a
// document whose printer is gone says which printer it takes instead.
TEST_F(QtCupsPrinters, AQueueRemovedWhileTheDialogIsOpenIsToldAndNeverSwappedSilently) {
    // Two queues, one for each way a printer can vanish: one picked in the dialog only, the other
    // already stored in the document. Each is removed again inside its script, which leaves the
    // list as other tests expect it.
    const std::string chosen = "zolt-leaving";
    const std::string stored = "zolt-going";
    ASSERT_TRUE(m_cups->AddQueue(chosen));
    ASSERT_TRUE(m_cups->AddQueue(stored));
    auto graphics = CreateQtGraphics();
    SetGraphics(graphics.get());
    const std::string gone = "打印机\"" + chosen + "\"已不在系统中,请另选打印机.";
    CZOLTDoc doc;
    doc.AppendLine("\x0A");
    {
        // 打印设置: the queue chosen, then removed, then 确定.
        ScriptedMessageBoxes boxes;
        boxes.Answer(DialogAnswer::kOk);
        FakeDialogDriver dialogs;
        dialogs.Queue([&](FakeDialogView& view) {
            const int index = ListedAt(view.GetDialog(), chosen);
            ASSERT_GE(index, 0);
            view.Select(IDC_PP_PRINTERS, index);
            // Removed after the selection, so the open dialog still lists a queue that the system
            // no longer has when IDOK is clicked.
            ASSERT_TRUE(m_cups->RemoveQueue(chosen));
            view.Click(IDOK);
            // IDOK was refused and the dialog is still open; the script must then cancel, or the
            // modal run would have no end.
            EXPECT_FALSE(view.HasEnded());
            view.Click(IDCANCEL);
        });
        EXPECT_EQ(RunPrintProperties(doc, PRINTPROP_SETTINGS), IDCANCEL);
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(GbkToUtf8(boxes.Shown()[0].text), gone);
        // Neither the vanished queue nor a substitute may have reached the document.
        EXPECT_FALSE(doc.PrintInfo().m_pszPrinter.has_value());
        EXPECT_EQ(dialogs.Unexpected() + boxes.Unexpected(), 0);
    }
    {
        CDocPrintInfo info = doc.PrintInfo();
        info.m_pszPrinter = stored;
        // Replaces the range from the caret with the whole document, leaving the other flags
        // alone.
        info.m_dwFlags = (info.m_dwFlags & ~PIF_RANGE_FROM_CARET) | PIF_RANGE_ALL;
        doc.SetPrintInfo(info);
    }
    {
        // 开始打印 on the document's printer, removed while the print dialog is open.
        ScriptedMessageBoxes boxes;
        boxes.Answer(DialogAnswer::kOk);
        FakeDialogDriver dialogs;
        dialogs.Queue([&](FakeDialogView& view) {
            Dialog& d = view.GetDialog();
            // The dialog opens on the stored printer, so this script needs no selection of its own
            // before the queue goes.
            EXPECT_EQ(d.GetCurSel(IDC_PP_PRINTERS), ListedAt(d, stored));
            ASSERT_TRUE(m_cups->RemoveQueue(stored));
            view.Click(IDOK);
            EXPECT_FALSE(view.HasEnded());
            view.Click(IDCANCEL);
        });
        PrintRequest request;
        request.start = PrintStart::Prompt;
        EXPECT_FALSE(DocumentPrinting::PrintDocument(doc, request).complete);
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(GbkToUtf8(boxes.Shown()[0].text), "打印机\"" + stored + "\"已不在系统中,请另选打印机.");
        // The stored name outlives its queue. The next block depends on this: it needs a document
        // that names a missing printer.
        EXPECT_EQ(doc.PrintInfo().m_pszPrinter, stored);
        EXPECT_EQ(dialogs.Unexpected() + boxes.Unexpected(), 0);
    }
    {
        // The next dialog opens on the default printer and says so.
        ScriptedMessageBoxes boxes;
        boxes.Answer(DialogAnswer::kOk);
        FakeDialogDriver dialogs;
        dialogs.Queue([&](FakeDialogView& view) {
            Dialog& d = view.GetDialog();
            EXPECT_EQ(d.GetCurSel(IDC_PP_PRINTERS), ListedAt(d, std::string(kPdfPrinterDevice)));
            view.Click(IDCANCEL);
        });
        EXPECT_EQ(RunPrintProperties(doc, PRINTPROP_SETTINGS), IDCANCEL);
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(GbkToUtf8(boxes.Shown()[0].text),
                  "文档所用的打印机\"" + stored + "\"已不在系统中,现改用\"" + std::string(kPdfPrinterDevice) + "\".");
        EXPECT_EQ(dialogs.Unexpected() + boxes.Unexpected(), 0);
    }
    SetGraphics(nullptr);
}

// The printer properties button of a printer that reports no papers, pressed on the real widgets: the
// paper list's message once, and the dialog stays, whichever printer layer answers.
TEST(QtPrintProperties, ThePrinterButtonOfAPrinterWithoutPapersShowsTheMessage) {
    auto graphics = CreateQtGraphics();
    SetGraphics(graphics.get());
    CZOLTDoc doc;
    doc.AppendLine("\x0A");
    // The dialog records its current tab in this global, so a tab left by an earlier test is
    // cleared first.
    theLastPrintTab = 0;
    // A Qt button acts on a release that follows a press inside it, so both are sent, to its
    // centre. The buttons argument is the state after each event: left held on the press, none on
    // the release.
    const auto press = [](QWidget* button) {
        ASSERT_NE(button, nullptr);
        const QPointF at(button->rect().center());
        QMouseEvent down(QEvent::MouseButtonPress, at, button->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(button, &down);
        QMouseEvent up(QEvent::MouseButtonRelease, at, button->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                       Qt::NoModifier);
        QApplication::sendEvent(button, &up);
        QApplication::processEvents();
    };
    {
        FakePrinters printers;
        printers.Add("bare", "Acme Bare", "Room 3").papers.clear();
        printers.SetDefault("bare");
        // The document's own record for the printer, so that the button reaches the paper list.
        {
            CDocPrintInfo changedInfo = doc.PrintInfo();
            changedInfo.m_pszPrinter = "bare";
            changedInfo.m_pDevMode = WriteDevModeRecord("bare", PrinterSettings{});
            // The size is a separate field and has to follow the record's bytes.
            changedInfo.m_nDevModeSize = static_cast<int>(changedInfo.m_pDevMode.size());
            doc.SetPrintInfo(changedInfo);
        }
        ScriptedMessageBoxes boxes;
        CPrintPropertiesDlg dialog(doc, PRINTPROP_PRINT);
        // Declared after the dialog it shows, so it is destroyed before it.
        QtDialogWindow window(dialog);
        window.OpenDialog();
        window.show();
        press(window.Widget(IDC_PRINTER_PROPERTIES));
        press(window.Widget(IDC_PRINTER_PROPERTIES));
        std::string shown;
        for (const MessageBoxRequest& box : boxes.Shown()) {
            shown += GbkToUtf8(box.text) + "\n";
        }
        // The texts of all boxes are joined, one per line, so a message for each of the two
        // presses would give two lines and fail.
        EXPECT_EQ(shown, "寻找当前打印机的纸张出错!\n");
        EXPECT_TRUE(window.isVisible());
    }
    {
        std::string why;
        // No skip here: without a scheduler the half with the fake printer still counts as a
        // result.
        if (SharedCupsScheduler(why) != nullptr) {
            auto provider = CreateQtPrinters();
            SetPrinterProvider(provider.get());
            {
                CDocPrintInfo changedInfo = doc.PrintInfo();
                // Only the name changes; the copied info still carries the record written for
                // "bare".
                changedInfo.m_pszPrinter = PrivateCupsScheduler::kRawQueue;
                doc.SetPrintInfo(changedInfo);
            }
            ScriptedMessageBoxes boxes;
            FakeDialogDriver options;
            // Cancels the options dialog if the button opens one. Neither that nor a message is
            // asserted, only that the window stays.
            options.Queue([](FakeDialogView& view) { view.Click(IDCANCEL); });
            CPrintPropertiesDlg dialog(doc, PRINTPROP_PRINT);
            QtDialogWindow window(dialog);
            window.OpenDialog();
            window.show();
            press(window.Widget(IDC_PRINTER_PROPERTIES));
            EXPECT_TRUE(window.isVisible());
            SetPrinterProvider(nullptr);
        }
    }
    SetGraphics(nullptr);
}

// The dialog's four tabs as real widgets, each chosen with a click on its tab.
TEST(QtPrintProperties, ScreenshotsOfTheFourTabs) {
    FakePrinters printers;
    printers.Add("laser", "Acme Laser 4", "Room 12");
    printers.SetDefault("laser");
    auto graphics = CreateQtGraphics();
    SetGraphics(graphics.get());
    CZOLTDoc doc;
    doc.AppendLine("\x0A");
    {
        CDocPrintInfo changedInfo = doc.PrintInfo();
        changedInfo.m_dwFlags |= PIF_RANGE_CUSTOM | PIF_JOIN;
        changedInfo.m_dwFlags &= ~PIF_RANGE_FROM_CARET;
        doc.SetPrintInfo(changedInfo);
    }
    theLastPrintTab = 0;
    CPrintPropertiesDlg dialog(doc, PRINTPROP_PRINT);
    {
        // The inner block destroys the window before the last tab and the graphics are reset
        // below.
        QtDialogWindow window(dialog);
        window.OpenDialog();
        window.show();
        auto* tabs = qobject_cast<QTabWidget*>(window.Widget(IDC_PP_TAB));
        ASSERT_NE(tabs, nullptr);
        QTabBar* bar = tabs->tabBar();
        ASSERT_EQ(bar->count(), 4);
        const QString folder = QCoreApplication::applicationDirPath() + "/screenshots";
        QDir().mkpath(folder);
        for (int tab = 0; tab < 4; ++tab) {
            // Tab rectangles are in the tab bar's coordinates, so the events go to the bar and not
            // to the tab widget around it.
            const QPointF at(bar->tabRect(tab).center());
            QMouseEvent press(QEvent::MouseButtonPress, at, bar->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                              Qt::NoModifier);
            QApplication::sendEvent(bar, &press);
            QMouseEvent release(QEvent::MouseButtonRelease, at, bar->mapToGlobal(at), Qt::LeftButton,
                                Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(bar, &release);
            // Read before events are processed, so the click itself must have updated both the
            // dialog's selection and the global.
            EXPECT_EQ(dialog.GetCurSel(IDC_PP_TAB), tab);
            EXPECT_EQ(theLastPrintTab, tab);
            // Lets the newly chosen page lay out and paint before it is grabbed. The files end in
            // _0 to _3, after the tab index.
            QApplication::processEvents();
            EXPECT_TRUE(window.grab().save(folder + QStringLiteral("/print_properties_%1.png").arg(tab)));
        }
        // Asked while the fourth tab, the last one clicked, is in front.
        EXPECT_TRUE(window.Widget(IDC_PRINT_TO_FILE)->isVisibleTo(&window));
    }
    theLastPrintTab = 0;
    SetGraphics(nullptr);
}

}  // namespace
