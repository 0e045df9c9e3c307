/*
 * Runs whole print jobs through DocumentPrinting::PrintDocument against fake printers, scripted
 * dialogs and a recording graphics object, then checks the result, the recorded pages and the
 * settings left in the document. The fixture supplies a twenty-line document and a default
 * printer. A test first changes the stored CDocPrintInfo or queues its dialog, message box or
 * progress answers, and only then calls Print, because those answers are consumed during the call.
 * Output is read back from the job list of FakePrinters, with Texts reducing a recorded page to
 * its drawn strings.
 */
#include "printing/print_job.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "document/zolt_doc.h"
#include "platform/api/gbk_codec.h"
#include "platform/testing/fake_dialog_driver.h"
#include "platform/testing/fake_printers.h"
#include "platform/testing/recording_device.h"
#include "platform/testing/scripted_dialogs.h"
#include "platform/testing/scripted_print_progress.h"
#include "printing/dev_mode_record.h"
#include "platform/api/render_mode.h"

namespace {

// Four pages of five lines each, on A4 with the printers' A4 paper.
class PrintJobTest : public ::testing::Test {
public:
    PrintJobTest() {
        SetGraphics(&m_graphics);
        m_printers.Add("laser", "Acme Laser 4", "Room 12");
        m_printers.SetDefault("laser");
        for (int i = 0; i < 20; ++i) {
            m_doc.AppendLine(
                "\x0A"
                "line " +
                std::to_string(i) + (i % 5 == 4 && i < 19 ? "^^" : ""));
        }
    }
    // The destructor body runs before the members are destroyed, so the global pointer is cleared
    // while m_graphics still exists.
    ~PrintJobTest() override { SetGraphics(nullptr); }

    // The request carries just the start and the caret line; range, filter and copies come from
    // the print info stored in m_doc.
    PrintResult Print(PrintStart start, int caretLine = 0) {
        PrintRequest request;
        request.start = start;
        request.caretLine = caretLine;
        return DocumentPrinting::PrintDocument(m_doc, request);
    }
    // Needs at least one job in the list, because back() has nothing to return on an empty one.
    const FakePrinters::Job& LastJob() const { return *m_printers.Jobs().back(); }
    // The texts drawn on a printed page, in order.
    static std::string Texts(const Metafile& page) {
        std::string texts;
        for (const std::string& line : [&] {
                 std::vector<std::string> lines;
                 std::string dump = DumpRecords(page);
                 std::size_t at = 0;
                 while (at < dump.size()) {
                     const std::size_t end = dump.find('\n', at);
                     lines.push_back(dump.substr(at, end - at));
                     // Without a final newline, end is npos and end + 1 would wrap to 0 and scan
                     // the dump again for ever; jumping to its size ends the loop.
                     at = end == std::string::npos ? dump.size() : end + 1;
                 }
                 return lines;
             }()) {
            const std::size_t quote = line.find('"');
            if (line.starts_with("text") && quote != std::string::npos) {
                // Takes what stands between the first two quotes of the record. The pieces are
                // joined with no separator, so a line drawn in several consecutive runs is still
                // found as one string.
                texts += line.substr(quote + 1, line.find('"', quote + 1) - quote - 1);
            }
        }
        return texts;
    }

    // Declared first, so it outlives the other members, which are destroyed in reverse order.
    RecordingGraphics m_graphics;
    FakePrinters m_printers;
    FakeDialogDriver m_dialogs;
    ScriptedMessageBoxes m_boxes;
    CZOLTDoc m_doc;
};

TEST_F(PrintJobTest, ADirectJobPrintsEveryPageOnTheDefaultPrinterInThePrintersGeometry) {
    {
        CDocPrintInfo changedInfo = m_doc.PrintInfo();
        changedInfo.m_dwFlags = PIF_RANGE_CUSTOM | PIF_ODD_ONLY;
        m_doc.SetPrintInfo(changedInfo);
    }
    const PrintResult result = Print(PrintStart::Direct, 12);
    EXPECT_TRUE(result.complete);
    EXPECT_EQ(result.pagesPrinted, 4);
    ASSERT_EQ(m_printers.Jobs().size(), 1u);
    const FakePrinters::Job& job = LastJob();
    EXPECT_TRUE(job.finished);
    EXPECT_EQ(job.target.kind, PrintTarget::Printer);
    EXPECT_EQ(job.target.name, "laser");
    EXPECT_EQ(job.target.dpi, 600);
    ASSERT_EQ(job.pages.size(), 4u);
    // Every page, the caret page range made all pages and the odd filter dropped, in the document.
    EXPECT_EQ(m_doc.PrintInfo().m_dwFlags, PIF_RANGE_ALL);
    EXPECT_EQ(m_doc.PrintCaretLine(), 0);
    EXPECT_NE(Texts(*job.pages[0]).find("line 0"), std::string::npos) << Texts(*job.pages[0]);
    EXPECT_NE(Texts(*job.pages[3]).find("line 15"), std::string::npos) << Texts(*job.pages[3]);
    // Render mode holds only while a sheet is drawn.
    EXPECT_EQ(theRenderMode, RENDER_WINDOW);
    EXPECT_TRUE(m_boxes.Shown().empty());
}

TEST_F(PrintJobTest, CopiesRepeatTheRangeAndLeaveTheDocumentsCopies) {
    {
        CDocPrintInfo changedInfo = m_doc.PrintInfo();
        changedInfo.m_dwFlags = PIF_RANGE_CUSTOM;
        changedInfo.m_nRangeFirst = 2;
        changedInfo.m_nRangeLast = 3;
        m_doc.SetPrintInfo(changedInfo);
    }
    // The script must be queued before Print, since the dialog opens inside that call.
    m_dialogs.Queue([](FakeDialogView& view) {
        view.Select(IDC_PP_TAB, 2);
        view.Type(IDC_PP_COPIES, "3");
        view.Click(IDOK);
    });
    const PrintResult result = Print(PrintStart::Prompt);
    EXPECT_TRUE(result.complete);
    ASSERT_EQ(LastJob().pages.size(), 6u);
    std::vector<std::string> pages;
    for (const auto& page : LastJob().pages) {
        pages.push_back(Texts(*page));
    }
    EXPECT_NE(pages[0].find("line 5"), std::string::npos) << pages[0];
    EXPECT_NE(pages[1].find("line 10"), std::string::npos) << pages[1];
    // Two pages times three copies give six, in the order 2, 3, 2, 3, 2, 3: the range repeats as a
    // whole, not page by page.
    EXPECT_EQ(pages, (std::vector<std::string>{pages[0], pages[1], pages[0], pages[1], pages[0], pages[1]}));
    EXPECT_EQ(m_doc.PrintInfo().m_nCopies, 3);
}

TEST_F(PrintJobTest, ACancelledJobIsWithdrawnAndChangesNothing) {
    ScriptedPrintProgress progress;
    progress.CancelAtPage(3);
    {
        CDocPrintInfo changedInfo = m_doc.PrintInfo();
        changedInfo.m_nCopies = 2;
        m_doc.SetPrintInfo(changedInfo);
    }
    const PrintResult result = Print(PrintStart::Direct);
    EXPECT_FALSE(result.complete);
    EXPECT_TRUE(result.cancelled);
    // The third page is announced to the progress before the cancel takes effect, so three pages
    // are reported but only two count as printed.
    EXPECT_EQ(result.pagesPrinted, 2);
    EXPECT_EQ(progress.Pages(), (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(LastJob().aborted);
    EXPECT_FALSE(LastJob().finished);
    EXPECT_EQ(m_doc.PrintInfo().m_nCopies, 2);
}

TEST_F(PrintJobTest, JobsThatCannotStartSayWhy) {
    struct Case {
        const char* name;
        std::function<void(PrintJobTest&)> setUp;
        PrintStart start;
        const char* message;
    };
    const Case cases[] = {
        {"range beyond the last page",
         [](PrintJobTest& t) {
             {
                 CDocPrintInfo changedInfo = t.m_doc.PrintInfo();
                 changedInfo.m_dwFlags = PIF_RANGE_CUSTOM;
                 changedInfo.m_nRangeFirst = 9;
                 t.m_doc.SetPrintInfo(changedInfo);
             }
             // OK is clicked with nothing edited, so the stored first page 9 of a four-page
             // document reaches the job.
             t.m_dialogs.Queue([](FakeDialogView& view) { view.Click(IDOK); });
         },
         PrintStart::Prompt, "当前定义的页范围错误或没有数据"},
        {"printable area under 1 mm",
         [](PrintJobTest& t) {
             t.m_printers.Add("tiny").border = 2478;
             t.m_printers.SetDefault("tiny");
         },
         PrintStart::Direct, "无法创建打印机设备."},
    };
    for (const Case& c : cases) {
        // The rows share one fixture, so each starts from default print info, and the growing job
        // and message lists are compared with their sizes before the call.
        m_doc.SetPrintInfo(CDocPrintInfo());
        c.setUp(*this);
        const std::size_t jobs = m_printers.Jobs().size();
        const std::size_t shown = m_boxes.Shown().size();
        m_boxes.Answer(DialogAnswer::kOk);
        EXPECT_FALSE(Print(c.start).complete) << c.name;
        EXPECT_EQ(m_printers.Jobs().size(), jobs) << c.name;
        // Has to be an ASSERT, because the next lines index the new entry at shown.
        ASSERT_EQ(m_boxes.Shown().size(), shown + 1) << c.name;
        EXPECT_EQ(GbkToUtf8(m_boxes.Shown()[shown].text), c.message) << c.name;
        EXPECT_EQ(m_boxes.Shown()[shown].icon, MessageBoxIcon::kStop) << c.name;
    }
    // A cancelled dialog prints nothing and says nothing.
    m_printers.SetDefault("laser");
    m_dialogs.Queue([](FakeDialogView& view) { view.Click(IDCANCEL); });
    const std::size_t jobs = m_printers.Jobs().size();
    EXPECT_FALSE(Print(PrintStart::Prompt).complete);
    EXPECT_EQ(m_printers.Jobs().size(), jobs);
}

TEST_F(PrintJobTest, APrinterThatRefusesTheStoredPaperAsksToUseItsOwnConfiguration) {
    FakePrinters::Printer& a3 = m_printers.Add("a3 only");
    a3.papers = {{DMPAPER_A3, {2970, 4200}}};
    m_printers.SetDefault("a3 only");
    // A record of this printer naming a paper it does not take.
    PrinterSettings letter;
    letter.paperCode = DMPAPER_LETTER;
    {
        CDocPrintInfo changedInfo = m_doc.PrintInfo();
        changedInfo.m_pszPrinter = "a3 only";
        changedInfo.m_pDevMode = WriteDevModeRecord("a3 only", letter);
        // The size is kept beside the record and has to be set together with it.
        changedInfo.m_nDevModeSize = static_cast<int>(changedInfo.m_pDevMode.size());
        m_doc.SetPrintInfo(changedInfo);
    }
    // Answering No must leave the stored record alone: the second run meets the same paper and
    // asks again, which makes two boxes in all.
    m_boxes.Answer(DialogAnswer::kNo);
    EXPECT_FALSE(Print(PrintStart::Direct).complete);
    m_boxes.Answer(DialogAnswer::kYes);
    EXPECT_TRUE(Print(PrintStart::Direct).complete);
    ASSERT_EQ(m_boxes.Shown().size(), 2u);
    EXPECT_EQ(m_boxes.Shown()[0].icon, MessageBoxIcon::kExclamation);
    EXPECT_TRUE(GbkToUtf8(m_boxes.Shown()[0].text).starts_with("所定义打印机纸张不被当前打印机支持"));
    EXPECT_EQ(LastJob().target.settings.paperCode, DMPAPER_A3);
}

}  // namespace
