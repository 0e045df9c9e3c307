// Printing as the user and the command line start it: the program started with -pt and -p writes the PDF
// printer's file and ends with the job's status (a failure told on standard error, never in a box that waits),
// the print dialog's "print to file" writes a PDF, a job on the private scheduler's paused queues stays in its
// spool as the PDF it sent, and a cancelled job sends nothing.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "document/zolt_doc.h"
#include "platform/api/error_text.h"
#include "platform/api/gbk_codec.h"
#include "platform/api/printers.h"
#include "platform/qt/qt_graphics.h"
#include "platform/qt/qt_printers.h"
#include "platform/testing/fake_dialog_driver.h"
#include "platform/testing/scripted_print_progress.h"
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

// The document information's title of a PDF file (pdfinfo, UTF-8), empty when it cannot be read.
std::string PdfTitle(const std::string& path) {
    const std::string command = "pdfinfo -enc UTF-8 '" + path + "' 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return {};
    }
    std::string title;
    char line[512];
    while (std::fgets(line, sizeof line, pipe)) {
        const std::string text = line;
        if (text.rfind("Title:", 0) == 0) {
            const std::size_t start = text.find_first_not_of(' ', 6);
            title = start == std::string::npos ? std::string() : text.substr(start, text.find('\n') - start);
        }
    }
    pclose(pipe);
    return title;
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
    // Runs the program with the arguments to its end; its exit code (-1 when it did not end in time). With
    // `errors` its standard error is kept there, and it has no input at all.
    int RunProgram(const QStringList& arguments, const QMap<QString, QString>& extra = {},
                   std::string* errors = nullptr) {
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
        process.setProcessChannelMode(errors != nullptr ? QProcess::ForwardedOutputChannel
                                                        : QProcess::ForwardedChannels);
        process.setStandardInputFile(QProcess::nullDevice());
        process.start(QStringLiteral(ZOLT98_PROGRAM), arguments);
        const bool ended = process.waitForStarted(5000) && process.waitForFinished(60000);
        if (!ended) {
            process.kill();
            process.waitForFinished(5000);
        }
        if (errors != nullptr) {
            *errors = process.readAllStandardError().toStdString();
        }
        if (!ended) {
            return -1;
        }
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    QTemporaryDir m_root;
    CZOLTDoc m_doc;
    std::vector<printeddoc::Page> m_pages;
    std::string m_path;
};

// Another program's UTF-8 text printed from the command line prints its characters.
TEST_F(PrintedFile, TheProgramPrintsTheCharactersOfAUtf8Text) {
    const std::string text = Folder("docs") + "/licence.txt";
    ASSERT_TRUE(QFile::copy(QStringLiteral(ZOLT_SOURCE_DIR "/data/fixtures/utf8/licence.txt"),
                            QString::fromStdString(text)));
    const std::string out = Folder("out") + "/licence.pdf";
    EXPECT_EQ(RunProgram({"-pt", QString::fromStdString(text), "PDF 文件", "PDF", QString::fromStdString(out)}),
              0);
    std::string extracted;
    ASSERT_TRUE(testpictures::ReadPdfText(out, extracted));
    const std::string printed = testpictures::Squeezed(extracted);
    EXPECT_NE(printed.find("文鼎公众授权书"), std::string::npos) << printed;
    EXPECT_NE(printed.find("版权所有(C)1999文鼎科技开发股份有限公司"), std::string::npos) << printed;
}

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
}

// A print from the command line that fails waits for nobody: with no input and no answers given, the
// program ends at once with a failed status and the message on standard error, whether the printer is not
// there, refuses the job (with the print system's reason) or is the default of -p, or the file is missing.
TEST_F(PrintedFile, AFailedPrintFromTheCommandLineEndsWithItsMessageOnStandardError) {
    const QString doc = QString::fromStdString(m_path);
    std::string errors;
    EXPECT_EQ(RunProgram({"-pt", doc, "nowhere", "Acme", "Room 9"}, {}, &errors), 1);
    EXPECT_NE(errors.find("无法创建打印机设备."), std::string::npos) << errors;
    EXPECT_EQ(RunProgram({"-p", QString::fromStdString(Folder("docs") + "/missing.zlt")}, {}, &errors), 1);
    // The PDF printer's file cannot be made: the message names it and gives the system's reason.
    const std::string nowhere = Folder("out") + "/no/such/folder/printed.pdf";
    EXPECT_EQ(RunProgram({"-pt", doc, "PDF 文件", "PDF", QString::fromStdString(nowhere)}, {}, &errors), 1);
    EXPECT_NE(errors.find("无法创建打印机设备.\n" + nowhere + ": " + GbkToUtf8(SystemReason(ENOENT))),
              std::string::npos)
        << errors;
    if (::geteuid() != 0) {
        // A document in a folder the user cannot write, printed beside itself.
        const std::string locked = Folder("locked");
        ASSERT_TRUE(QFile::copy(doc, QString::fromStdString(locked + "/letter.zlt")));
        QFile::setPermissions(QString::fromStdString(locked), QFile::ReadOwner | QFile::ExeOwner);
        EXPECT_EQ(RunProgram({"-pt", QString::fromStdString(locked + "/letter.zlt"), "PDF 文件"}, {}, &errors), 1);
        EXPECT_NE(errors.find(locked + "/letter.pdf: " + GbkToUtf8(SystemReason(EACCES))), std::string::npos)
            << errors;
        QFile::setPermissions(QString::fromStdString(locked),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    std::string why;
    PrivateCupsScheduler* cups = SharedCupsScheduler(why);
    if (why == "cupsd is not installed") {
        GTEST_SKIP() << why;
    }
    ASSERT_NE(cups, nullptr) << why;
    const std::size_t before = cups->SpooledDocuments(0, 0).size();
    EXPECT_EQ(RunProgram({"-pt", doc, PrivateCupsScheduler::kRefusingQueue, PrivateCupsScheduler::kMakeAndModel,
                          PrivateCupsScheduler::kDeviceUri},
                         {}, &errors),
              1);
    EXPECT_NE(errors.find("打印作业未能送出"), std::string::npos) << errors;
    EXPECT_NE(errors.find("accepting"), std::string::npos) << errors;
    EXPECT_EQ(RunProgram({"-p", doc}, {{"PRINTER", PrivateCupsScheduler::kRefusingQueue}}, &errors), 1);
    EXPECT_NE(errors.find("accepting"), std::string::npos) << errors;
    EXPECT_EQ(cups->SpooledDocuments(0, 0).size(), before);
}

// The print system takes queue names in any case, and a queue without a printer description takes any
// paper: -pt with the queue's name in capitals, and -pt on the raw queue, print at once and without a word.
TEST_F(PrintedFile, TheProgramPrintsOnAQueueNamedInAnyCaseAndOnARawQueue) {
    std::string why;
    PrivateCupsScheduler* cups = SharedCupsScheduler(why);
    if (why == "cupsd is not installed") {
        GTEST_SKIP() << why;
    }
    ASSERT_NE(cups, nullptr) << why;
    const QString doc = QString::fromStdString(m_path);
    const std::size_t before = cups->SpooledDocuments(0, 0).size();
    std::string errors;
    EXPECT_EQ(RunProgram({"-pt", doc, QString(PrivateCupsScheduler::kQueue).toUpper()}, {}, &errors), 0) << errors;
    EXPECT_EQ(errors.find("无法创建打印机设备."), std::string::npos) << errors;
    EXPECT_EQ(RunProgram({"-pt", doc, PrivateCupsScheduler::kRawQueue}, {}, &errors), 0) << errors;
    EXPECT_EQ(errors.find("寻找当前打印机的纸张出错!"), std::string::npos) << errors;
    const std::vector<std::filesystem::path> spooled = cups->SpooledDocuments(before + 2);
    ASSERT_EQ(spooled.size(), before + 2);
    ExpectThePages(spooled[before].string(), m_pages);
    ExpectThePages(spooled[before + 1].string(), m_pages);
}

// A document whose name holds a character GBK lacks (€): the PDF's title is the name as it is.
TEST_F(PrintedFile, APdfsTitleKeepsTheCharactersOfTheNameThatGbkLacks) {
    auto graphics = CreateQtGraphics();
    SetGraphics(graphics.get());
    const std::string path = Folder("docs") + "/\xE2\x82\xAC\xE6\x8A\xA5\xE8\xA1\xA8.zlt";  // €报表.zlt
    ASSERT_TRUE(m_doc.OnSaveDocument(path));
    m_doc.SetPathName(path, false);
    const std::string out = Folder("out") + "/euro.pdf";
    PrintRequest request;
    request.start = PrintStart::Direct;
    request.printer = PdfPrinterDestination();
    request.pdfPath = out;
    EXPECT_TRUE(DocumentPrinting::PrintDocument(m_doc, request).complete);
    SetGraphics(nullptr);
    EXPECT_EQ(PdfTitle(out), "\xE2\x82\xAC\xE6\x8A\xA5\xE8\xA1\xA8.zlt");
}

// A document with a Chinese name printed with -p to the PDF printer: the PDF beside it takes its name, and
// its title is the document's name as the characters it is.
TEST_F(PrintedFile, ADocumentWithAChineseNamePrintsToAPdfOfThatNameAndTitle) {
    const std::string path = Folder("docs") + "/\xE6\x88\x91\xE7\x9A\x84\xE8\xA1\xA8.zlt";  // 我的表.zlt
    ASSERT_TRUE(m_doc.OnSaveDocument(path));
    EXPECT_EQ(RunProgram({"-p", QString::fromStdString(path)},
                         {{"CUPS_SERVER", QString::fromStdString(Folder("runtime") + "/none.sock")}}),
              0);
    const std::string pdf = Folder("docs") + "/\xE6\x88\x91\xE7\x9A\x84\xE8\xA1\xA8.pdf";
    ExpectThePages(pdf, m_pages);
    EXPECT_EQ(PdfTitle(pdf), "\xE6\x88\x91\xE7\x9A\x84\xE8\xA1\xA8.zlt");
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
        {
            CDocPrintInfo changedInfo = m_doc.PrintInfo();
            changedInfo.m_dwFlags |= PIF_RANGE_ALL;
            changedInfo.m_dwFlags &= ~PIF_RANGE_FROM_CARET;
            m_doc.SetPrintInfo(changedInfo);
        }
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

// A queue set up without a location prints as any other: the job reaches its spool.
TEST_F(PrintedFile, AQueueWithoutALocationPrints) {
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
    request.printer = PrinterDestination{PrivateCupsScheduler::kQueueWithoutLocation,
                                         PrivateCupsScheduler::kMakeAndModel, PrivateCupsScheduler::kDeviceUri};
    EXPECT_TRUE(DocumentPrinting::PrintDocument(m_doc, request).complete);
    SetPrinterProvider(nullptr);
    SetGraphics(nullptr);
    const std::vector<std::filesystem::path> spooled = cups->SpooledDocuments(before + 1);
    ASSERT_EQ(spooled.size(), before + 1);
    ExpectThePages(spooled.back().string(), m_pages);
}

// The printer jobs' files in the temporary folder.
int JobFilesLeft() {
    return static_cast<int>(QDir(QDir::tempPath()).entryList({"zolt98-job-*"}, QDir::Files).size());
}

// A temporary folder of the test's own while it lives, so that other tests' jobs, printing meanwhile, leave no
// files in it.
class OwnTemporaryFolder {
public:
    OwnTemporaryFolder() : m_saved(qgetenv("TMPDIR")), m_had(qEnvironmentVariableIsSet("TMPDIR")) {
        qputenv("TMPDIR", m_folder.path().toLocal8Bit());
    }
    ~OwnTemporaryFolder() {
        if (m_had) {
            qputenv("TMPDIR", m_saved);
        } else {
            qunsetenv("TMPDIR");
        }
    }
    OwnTemporaryFolder(const OwnTemporaryFolder&) = delete;
    OwnTemporaryFolder& operator=(const OwnTemporaryFolder&) = delete;

private:
    QTemporaryDir m_folder;
    QByteArray m_saved;
    bool m_had;
};

// Cancel pressed in the middle of a job: nothing reaches the print system and no half-written file stays.
TEST_F(PrintedFile, AJobCancelledInTheMiddleSendsNothing) {
    std::string why;
    PrivateCupsScheduler* cups = SharedCupsScheduler(why);
    if (why == "cupsd is not installed") {
        GTEST_SKIP() << why;
    }
    ASSERT_NE(cups, nullptr) << why;
    const std::size_t before = cups->SpooledDocuments(0, 0).size();
    const OwnTemporaryFolder temporary;
    auto graphics = CreateQtGraphics();
    SetGraphics(graphics.get());
    auto printers = CreateQtPrinters();
    SetPrinterProvider(printers.get());
    ScriptedPrintProgress progress;
    progress.CancelAtPage(2);
    PrintRequest request;
    request.start = PrintStart::Direct;
    request.printer = PrinterDestination{PrivateCupsScheduler::kQueue, PrivateCupsScheduler::kMakeAndModel,
                                         PrivateCupsScheduler::kLocation};
    const PrintResult result = DocumentPrinting::PrintDocument(m_doc, request);
    SetPrinterProvider(nullptr);
    SetGraphics(nullptr);
    EXPECT_TRUE(result.cancelled);
    EXPECT_FALSE(result.complete);
    EXPECT_EQ(result.pagesPrinted, 1);
    EXPECT_EQ(JobFilesLeft(), 0);
    EXPECT_EQ(cups->SpooledDocuments(before + 1, 2000).size(), before);
}

}  // namespace
