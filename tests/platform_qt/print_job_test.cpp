// Printing as the user and the command line start it: the program started with -pt and -p writes the PDF
// printer's file and ends with the job's status, the print dialog's "print to file" writes a PDF, and a job
// on the private scheduler's paused queue stays in its spool as the PDF it sent.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "document/zolt_doc.h"
#include "platform/api/gbk_codec.h"
#include "platform/api/printers.h"
#include "platform/qt/qt_graphics.h"
#include "platform/qt/qt_printers.h"
#include "platform/testing/fake_dialog_driver.h"
#include "platform/testing/scripted_dialogs.h"
#include "printing/print_job.h"
#include "tests/platform_qt/cups_scheduler.h"
#include "tests/platform_qt/printed_document.h"
#include "tests/platform_qt/test_pictures.h"

namespace {

// The pages of a PDF file (pdfinfo), 0 when it cannot be read.
int PdfPages(const std::string& path) {
    const std::string command = "pdfinfo '" + path + "' 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return 0;
    }
    int pages = 0;
    char line[512];
    while (std::fgets(line, sizeof line, pipe)) {
        std::sscanf(line, "Pages: %d", &pages);
    }
    pclose(pipe);
    return pages;
}

// Each page's text of a PDF file, blanks squeezed out.
std::vector<std::string> PdfPageTexts(const std::string& path) {
    std::string extracted;
    std::vector<std::string> texts;
    if (!testpictures::ReadPdfText(path, extracted)) {
        return texts;
    }
    for (std::size_t at = 0; at < extracted.size();) {
        const std::size_t end = std::min(extracted.find('\f', at), extracted.size());
        texts.push_back(testpictures::Squeezed(extracted.substr(at, end - at)));
        at = end + 1;
    }
    return texts;
}

// The three pages' texts are on the three pages in order, with their header and footer.
void ExpectThePages(const std::string& pdf, const std::vector<printeddoc::Page>& pages) {
    ASSERT_EQ(PdfPages(pdf), 3) << pdf;
    const std::vector<std::string> texts = PdfPageTexts(pdf);
    ASSERT_GE(texts.size(), 3u);
    for (std::size_t p = 0; p < 3; ++p) {
        const std::string& text = texts[p];
        EXPECT_NE(text.find(p % 2 == 0 ? "奇数页眉第一章" : "偶数页眉"), std::string::npos) << text;
        EXPECT_NE(text.find("页脚"), std::string::npos) << text;
        std::size_t at = 0;
        for (const std::string& line : pages[p].plain) {
            const std::size_t found = text.find(testpictures::Squeezed(line), at);
            EXPECT_NE(found, std::string::npos) << "page " << p + 1 << ": " << line << " in order in " << text;
            if (found != std::string::npos) {
                at = found + 1;
            }
        }
    }
}

class PrintedFile : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_root.isValid());
        printeddoc::Setup(m_doc, printeddoc::Kind::Plain);
        m_pages = printeddoc::Fill(m_doc, 3, 32);
        m_path = Folder("docs") + "/letter.zlt";
        ASSERT_TRUE(m_doc.OnSaveDocument(m_path));
    }
    std::string Folder(const char* name) const {
        const QString path = m_root.path() + "/" + name;
        QDir().mkpath(path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path.toStdString();
    }
    // Runs the program with the arguments to its end; its exit code (-1 when it did not end in time).
    int RunProgram(const QStringList& arguments, const QMap<QString, QString>& extra = {}) {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("ZOLT98_CONFIG_HOME", QString::fromStdString(Folder("config")));
        environment.insert("XDG_STATE_HOME", QString::fromStdString(Folder("state")));
        environment.insert("XDG_RUNTIME_DIR", QString::fromStdString(Folder("runtime")));
        environment.insert("ASAN_OPTIONS", "detect_leaks=0");
        for (auto it = extra.begin(); it != extra.end(); ++it) {
            environment.insert(it.key(), it.value());
        }
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start(QStringLiteral(ZOLT98_PROGRAM), arguments);
        if (!process.waitForStarted(5000) || !process.waitForFinished(60000)) {
            process.kill();
            process.waitForFinished(5000);
            return -1;
        }
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    QTemporaryDir m_root;
    CZOLTDoc m_doc;
    std::vector<printeddoc::Page> m_pages;
    std::string m_path;
};

TEST_F(PrintedFile, TheProgramPrintsToThePdfPrinterAndEndsWithTheJobsStatus) {
    const QString doc = QString::fromStdString(m_path);
    const std::string out = Folder("out") + "/printed.pdf";
    // -pt on the PDF printer with a port of its own: the port is the file.
    EXPECT_EQ(RunProgram({"-pt", doc, "PDF 文件", "PDF", QString::fromStdString(out)}), 0);
    ExpectThePages(out, m_pages);
    // -p on the default printer (the PDF printer where the system has none): the document's path as .pdf.
    const std::string beside = Folder("docs") + "/letter.pdf";
    EXPECT_EQ(RunProgram({"-p", doc}, {{"CUPS_SERVER", QString::fromStdString(Folder("runtime") + "/none.sock")}}),
              0);
    ExpectThePages(beside, m_pages);
    // A printer that is not there: the message, answered, and a failed status; a file that is not there too.
    const QString answers = QString::fromStdString(Folder("out") + "/answers.txt");
    QFile file(answers);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("ok 无法创建打印机设备.\n");
    file.close();
    EXPECT_EQ(RunProgram({"-pt", doc, "nowhere", "Acme", "Room 9"}, {{"ZOLT98_TEST_ANSWERS", answers}}), 1);
}

// Another program's text with 國 and 強 (lead bytes 0x87 and 0x8F) in it, opened by the program as a text
// file without the header line and printed to the PDF printer: the PDF's text gives every character back, 灣
// and 來 too, which as pairs are also codes of this system.
TEST_F(PrintedFile, AnotherProgramsTextPrintsWithItsCharacters) {
    const std::string path = Folder("docs") + "/foreign.txt";
    const std::vector<std::string> lines = {"國語成績來自台灣", "國強三分", "強國的文字"};
    {
        std::ofstream out(path, std::ios::binary);
        for (const std::string& line : lines) {
            out << Utf8ToGbk(line) << "\r\n";
        }
    }
    const std::string pdf = Folder("out") + "/foreign.pdf";
    EXPECT_EQ(RunProgram({"-pt", QString::fromStdString(path), "PDF 文件", "PDF", QString::fromStdString(pdf)}),
              0);
    ASSERT_EQ(PdfPages(pdf), 1);
    const std::vector<std::string> texts = PdfPageTexts(pdf);
    ASSERT_FALSE(texts.empty());
    for (const std::string& line : lines) {
        EXPECT_NE(texts[0].find(line), std::string::npos) << line << " in " << texts[0];
    }
}

TEST_F(PrintedFile, PrintToFileInThePrintDialogWritesThePdfChosen) {
    auto graphics = CreateQtGraphics();
    SetGraphics(graphics.get());
    const std::string out = Folder("out") + "/chosen.pdf";
    {
        FakeDialogDriver dialogs;
        ScriptedFileDialogs files;
        files.Choose({out});
        dialogs.Queue([](FakeDialogView& view) { view.Click(IDC_PRINT_TO_FILE); });
        PrintRequest request;
        request.start = PrintStart::Prompt;
        m_doc.m_printInfo.m_dwFlags |= PIF_RANGE_ALL;
        m_doc.m_printInfo.m_dwFlags &= ~PIF_RANGE_FROM_CARET;
        EXPECT_TRUE(DocumentPrinting::PrintDocument(m_doc, request).complete);
        ASSERT_EQ(files.Shown().size(), 1u);
        EXPECT_EQ(files.Shown()[0].defaultExtension, "pdf");
        EXPECT_EQ(dialogs.Unexpected(), 0);
    }
    ExpectThePages(out, m_pages);
    SetGraphics(nullptr);
}

TEST_F(PrintedFile, AJobOnThePausedQueueStaysInTheSpoolAsTheDocumentsPdf) {
    std::string why;
    PrivateCupsScheduler* cups = SharedCupsScheduler(why);
    if (why == "cupsd is not installed") {
        GTEST_SKIP() << why;
    }
    ASSERT_NE(cups, nullptr) << why;
    const std::size_t before = cups->SpooledDocuments(0, 0).size();
    auto graphics = CreateQtGraphics();
    SetGraphics(graphics.get());
    auto printers = CreateQtPrinters();
    SetPrinterProvider(printers.get());
    PrintRequest request;
    request.start = PrintStart::Direct;
    request.printer = PrinterDestination{PrivateCupsScheduler::kQueue, PrivateCupsScheduler::kMakeAndModel,
                                         PrivateCupsScheduler::kLocation};
    EXPECT_TRUE(DocumentPrinting::PrintDocument(m_doc, request).complete);
    SetPrinterProvider(nullptr);
    SetGraphics(nullptr);
    const std::vector<std::filesystem::path> spooled = cups->SpooledDocuments(before + 1);
    ASSERT_EQ(spooled.size(), before + 1);
    ExpectThePages(spooled.back().string(), m_pages);
}

}  // namespace
