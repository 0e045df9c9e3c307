// The ZOLT98 program run as separate processes on the offscreen platform, each start with its own settings,
// state and private temp folders.
#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <memory>

#include "document/zolt_doc.h"
#include "platform/api/archive.h"
#include "platform/api/document_base.h"
#include "platform/api/file.h"
#include "platform/api/file_lock.h"
#include "platform/api/settings_store.h"
#include "platform/qt/qt_gbk_text.h"
#include "shell/crash_backup.h"
#include "textlib/settings_records.h"

namespace {

// The editor under the sanitizers can take many seconds to start, open or end on a loaded machine: every wait
// on its processes polls up to this bound, which only a real hang reaches.
constexpr int kProcessWaitMs = 120000;
constexpr int kPolls = kProcessWaitMs / 50;

struct ProgramRun {
    QTemporaryDir root;
    QString Folder(const QString& name) const {
        const QString path = root.path() + "/" + name;
        QDir().mkpath(path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }
    QProcessEnvironment Environment() const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("ZOLT98_CONFIG_HOME", Folder("config"));
        environment.insert("XDG_STATE_HOME", Folder("state"));
        environment.insert("XDG_RUNTIME_DIR", Folder("runtime"));
        environment.insert("ASAN_OPTIONS", "detect_leaks=0");
        return environment;
    }
    std::unique_ptr<QProcess> Start(const QStringList& arguments, const QMap<QString, QString>& extra) const {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment environment = Environment();
        for (auto it = extra.begin(); it != extra.end(); ++it) {
            environment.insert(it.key(), it.value());
        }
        process->setProcessEnvironment(environment);
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(QStringLiteral(ZOLT98_PROGRAM), arguments);
        EXPECT_TRUE(process->waitForStarted(kProcessWaitMs));
        return process;
    }
    static QStringList ReadLines(const QString& path) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            return {};
        }
        return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    }
    // Waits until the editor listens for hand-overs.
    // Waits for the first instance to listen. A start under a loaded machine with the sanitizers on can take
    // many seconds; the hand-over itself is timed by the second start.
    bool WaitForPrimary() const {
        for (int i = 0; i < kPolls; ++i) {
            if (QFile::exists(Folder("runtime") + "/zolt98/instance.sock")) {
                return true;
            }
            QThread::msleep(50);
        }
        return false;
    }
};

const QString kSample = QStringLiteral(ZOLT_SOURCE_DIR "/data/samples/sample.zlt");

QStringList DefinitionMenuTitles() {
    QFile file(QStringLiteral(ZOLT_SOURCE_DIR "/data/ZOLT98.PRO"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QStringList titles;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith("Menu ")) {
            titles << QStringLiteral("menu ") + GbkToQString(line.mid(5).trimmed().toStdString());
        }
    }
    return titles;
}

TEST(Program, ShowsTheDefinitionsMenuAndTheSample) {
    ProgramRun run;
    const QString folder = QCoreApplication::applicationDirPath() + "/screenshots";
    QDir().mkpath(folder);
    const QString shot = folder + "/main_window.png";
    QFile::remove(shot);
    const QString report = run.root.path() + "/report.txt";
    auto process = run.Start(
        {kSample},
        {{"ZOLT98_SCREENSHOT", shot}, {"ZOLT98_QUIT_AFTER_SCREENSHOT", "1"}, {"ZOLT98_TEST_REPORT", report}});
    ASSERT_TRUE(process->waitForFinished(kProcessWaitMs));
    EXPECT_EQ(process->exitCode(), 0);
    const QStringList lines =
        ProgramRun::ReadLines(report).filter(QRegularExpression("^(menu|document|trailer) "));
    const QStringList menus = DefinitionMenuTitles();
    ASSERT_EQ(menus.size(), 9);
    EXPECT_EQ(lines.mid(0, menus.size()), menus);
    ASSERT_EQ(lines.size(), menus.size() + 2);
    // The document opened from the command line names its file by the full path.
    const QString document = QStringLiteral("document ") + QFileInfo(kSample).canonicalFilePath() + " 10 ";
    EXPECT_TRUE(lines[menus.size()].startsWith(document)) << lines[menus.size()].toStdString();
    EXPECT_TRUE(lines.last().startsWith(QStringLiteral("trailer ")));
    QImage image(shot);
    ASSERT_FALSE(image.isNull());
    // The sample's text in the document frame's text window (its lower half).
    int dark = 0;
    for (int y = image.height() / 3; y < 2 * image.height() / 3; ++y) {
        for (int x = 0; x < image.width() / 2; ++x) {
            dark += qGray(image.pixel(x, y)) < 100 ? 1 : 0;
        }
    }
    EXPECT_GT(dark, 200);
    // And on the page of the page window above it (the window's upper third, below the bars).
    int printed = 0;
    for (int y = image.height() / 10; y < image.height() / 3; ++y) {
        for (int x = 0; x < image.width() / 2; ++x) {
            printed += qGray(image.pixel(x, y)) < 100 ? 1 : 0;
        }
    }
    EXPECT_GT(printed, 200);
}

TEST(Program, ASecondStartHandsItsFileToTheFirst) {
    ProgramRun run;
    const QString firstReport = run.root.path() + "/first.txt";
    const QString secondReport = run.root.path() + "/second.txt";
    const QString done = run.root.path() + "/done";
    auto first = run.Start({}, {{"ZOLT98_TEST_QUIT_WHEN_EXISTS", done}, {"ZOLT98_TEST_REPORT", firstReport}});
    ASSERT_TRUE(run.WaitForPrimary());
    auto second =
        run.Start({kSample}, {{"ZOLT98_TEST_QUIT_WHEN_EXISTS", done}, {"ZOLT98_TEST_REPORT", secondReport}});
    EXPECT_TRUE(second->waitForFinished(kProcessWaitMs));
    EXPECT_EQ(second->exitCode(), 0);
    QFile(done).open(QIODevice::WriteOnly);
    ASSERT_TRUE(first->waitForFinished(kProcessWaitMs));
    EXPECT_FALSE(QFile::exists(secondReport));
    const QStringList lines = ProgramRun::ReadLines(firstReport);
    const QStringList documents = lines.filter(QRegularExpression("^document "));
    ASSERT_EQ(documents.size(), 1);
    EXPECT_TRUE(documents[0].startsWith(QStringLiteral("document ") + kSample + " 10 "));
}

// The close box of a document window closes the document through its own close and leaves the program
// running with the frame's widgets intact.
TEST(Program, TheCloseBoxOfADocumentWindowClosesItsDocument) {
    ProgramRun run;
    const QString script = run.root.path() + "/input.txt";
    {
        QFile file(script);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("windows 1\nclose\nwait 300\nreport\n");
    }
    const QString report = run.root.path() + "/report.txt";
    const QString done = run.root.path() + "/done";
    auto process = run.Start({kSample}, {{"ZOLT98_TEST_INPUT", script},
                                         {"ZOLT98_TEST_REPORT", report},
                                         {"ZOLT98_TEST_QUIT_WHEN_EXISTS", done}});
    for (int i = 0; i < kPolls && !QFile::exists(report); ++i) {
        QThread::msleep(50);
    }
    ASSERT_TRUE(QFile::exists(report));
    EXPECT_EQ(ProgramRun::ReadLines(report).filter(QStringLiteral("document ")).size(), 0);
    EXPECT_EQ(process->state(), QProcess::Running);
    QFile(done).open(QIODevice::WriteOnly);
    ASSERT_TRUE(process->waitForFinished(kProcessWaitMs));
    EXPECT_EQ(process->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process->exitCode(), 0);
}

TEST(Program, TwoFullInstancesHoldApartBackupSlots) {
    ProgramRun run;
    const QString done = run.root.path() + "/done";
    auto first = run.Start({}, {{"ZOLT98_TEST_QUIT_WHEN_EXISTS", done}});
    ASSERT_TRUE(run.WaitForPrimary());
    auto second = run.Start({}, {{"ZOLT98_TEST_QUIT_WHEN_EXISTS", done}});
    const std::string state = (run.Folder("state") + "/zolt98/").toStdString();
    bool both = false;
    for (int i = 0; i < kPolls && !both; ++i) {
        both = IsLockHeld(state + "ZOLTBAK.LCK") && IsLockHeld(state + "ZOLTBAK1.LCK");
        QThread::msleep(50);
    }
    EXPECT_TRUE(both);
    QFile(done).open(QIODevice::WriteOnly);
    ASSERT_TRUE(second->waitForFinished(kProcessWaitMs));
    ASSERT_TRUE(first->waitForFinished(kProcessWaitMs));
    EXPECT_FALSE(IsLockHeld(state + "ZOLTBAK.LCK"));
}

}  // namespace

namespace {

std::uint64_t LinesHash(const CZOLTDoc& document) {
    std::uint64_t hash = 0xCBF29CE484222325ull;
    for (int i = 0; i < document.Lines().GetSize(); ++i) {
        for (const char byte : document.Lines().GetAt(i)) {
            hash = (hash ^ static_cast<std::uint8_t>(byte)) * 0x100000001B3ull;
        }
        hash = (hash ^ 0xFFu) * 0x100000001B3ull;
    }
    return hash;
}

// The save question of a document without a title, in UTF-8 as the scripted answers name it.
// The save question of a document by its title (an untitled one's is "ZOLT98" and its number).
QByteArray SaveQuestionOf(const std::string& title) {
    std::string text = kSaveChangesPrompt;
    text.replace(text.find("%s"), 2, title);
    return GbkToQString(text).toUtf8();
}

TEST(Program, ABackupLeftByACrashComesBackUntitledAfterYesAndTheFileIsNotOpened) {
    ProgramRun run;
    const std::string folder = (run.Folder("state") + "/zolt98").toStdString();
    QDir().mkpath(QString::fromStdString(folder));
    QFile::setPermissions(QString::fromStdString(folder),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    std::vector<std::unique_ptr<CZOLTDoc>> documents;
    for (const std::vector<std::string>& lines :
         {std::vector<std::string>{"\n\xD6\xD0\xCE\xC4 one", "\r soft", "\n"},
          std::vector<std::string>{"\ntwo"}}) {
        documents.push_back(std::make_unique<CZOLTDoc>());
        for (const std::string& line : lines) {
            documents.back()->AppendLine(line);
        }
        documents.back()->SetRightBound(66);
    }
    {
        DiskFile file(folder + "/ZOLTBAK.TMP", FileMode::Create);
        Archive archive(file, ArchiveMode::Store);
        for (const auto& document : documents) {
            WriteBackupRecord(archive, *document);
        }
        archive.Close();
        file.Close();
    }
    const QString answers = run.root.path() + "/answers.txt";
    {
        QFile file(answers);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("yes ") + GbkToQString(kBackupQuestion).toUtf8() + "\n");
        // Both documents came back modified: quitting asks for each, and No lets the backup go.
        file.write(QByteArray("no ") + SaveQuestionOf("ZOLT981") + "\n");
        file.write(QByteArray("no ") + SaveQuestionOf("ZOLT982") + "\n");
    }
    const QString report = run.root.path() + "/report.txt";
    auto process = run.Start({kSample}, {{"ZOLT98_TEST_ANSWERS", answers},
                                         {"ZOLT98_TEST_QUIT_AFTER_MS", "1000"},
                                         {"ZOLT98_TEST_REPORT", report}});
    ASSERT_TRUE(process->waitForFinished(kProcessWaitMs));
    const QStringList lines = ProgramRun::ReadLines(report).filter(QRegularExpression("^document "));
    ASSERT_EQ(lines.size(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(lines[i], QStringLiteral("document ZOLT98%1 %2 %3")
                                .arg(i + 1)
                                .arg(documents[static_cast<std::size_t>(i)]->Lines().GetSize())
                                .arg(LinesHash(*documents[static_cast<std::size_t>(i)]), 16, 16, QChar('0')));
    }
    EXPECT_FALSE(QFile::exists(QString::fromStdString(folder + "/ZOLTBAK.TMP")));
}

}  // namespace

namespace {

void WriteText(const QString& path, const QByteArray& text) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// Waits until the file exists; false when it did not come within 20 s.
bool WaitForFile(const QString& path) {
    for (int i = 0; i < kPolls && !QFile::exists(path); ++i) {
        QThread::msleep(50);
    }
    return QFile::exists(path);
}

// Characters typed into the text window go into the document, and the save key writes them to its file.
TEST(Program, TypingEditsTheDocumentAndTheSaveKeyWritesIt) {
    ProgramRun run;
    const QString file = run.root.path() + "/typed.zlt";
    ASSERT_TRUE(QFile::copy(kSample, file));
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    const QString script = run.root.path() + "/input.txt";
    WriteText(script, QStringLiteral("windows 1\ntype \u4E2D\u6587x9\nkey F2\nreport\n").toUtf8());
    const QString report = run.root.path() + "/report.txt";
    auto editor = run.Start({file}, {{"ZOLT98_TEST_INPUT", script},
                                     {"ZOLT98_TEST_REPORT", report},
                                     {"ZOLT98_TEST_QUIT_WHEN_EXISTS", report}});
    ASSERT_TRUE(editor->waitForFinished(kProcessWaitMs));
    EXPECT_EQ(editor->exitCode(), 0);
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    EXPECT_TRUE(bytes.contains(QByteArray("\xD6\xD0\xCE\xC4x9"))) << bytes.left(200).toHex().constData();
}

// Another program's UTF-8 text opened from the command line: its characters in the page window and in the
// text window (screenshot utf8_text.png), the status line saying it was read as UTF-8; a line typed and the
// save key: the file differs in that line alone, still UTF-8 with LF ends.
TEST(Program, AUtf8TextShowsItsCharactersAndATypedLineSavesBackInUtf8) {
    ProgramRun run;
    const QString file = run.root.path() + "/licence.txt";
    ASSERT_TRUE(QFile::copy(QStringLiteral(ZOLT_SOURCE_DIR "/data/fixtures/utf8/licence.txt"), file));
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    QFile original(file);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray before = original.readAll();
    original.close();

    const QString folder = QCoreApplication::applicationDirPath() + "/screenshots";
    QDir().mkpath(folder);
    const QString shot = folder + "/utf8_text.png";
    QFile::remove(shot);
    const QString shown = run.root.path() + "/shown.txt";
    auto viewer = run.Start(
        {file}, {{"ZOLT98_SCREENSHOT", shot}, {"ZOLT98_QUIT_AFTER_SCREENSHOT", "1"}, {"ZOLT98_TEST_REPORT", shown}});
    ASSERT_TRUE(viewer->waitForFinished(kProcessWaitMs));
    EXPECT_EQ(viewer->exitCode(), 0);
    EXPECT_TRUE(ProgramRun::ReadLines(shown).contains(
        QStringLiteral("status \u5DF2\u6309UTF-8\u7F16\u7801\u8BFB\u5165\u6B64\u6587\u672C,"
                       "\u5B58\u76D8\u4ECD\u4E3AUTF-8\u6587\u672C")))
        << ProgramRun::ReadLines(shown).join("\n").toStdString();
    QImage image(shot);
    ASSERT_FALSE(image.isNull());
    int text = 0;
    int page = 0;
    for (int x = 0; x < image.width() / 2; ++x) {
        for (int y = image.height() / 10; y < 2 * image.height() / 3; ++y) {
            (y < image.height() / 3 ? page : text) += qGray(image.pixel(x, y)) < 100 ? 1 : 0;
        }
    }
    EXPECT_GT(text, 200);
    EXPECT_GT(page, 200);

    const QString script = run.root.path() + "/input.txt";
    WriteText(script, QStringLiteral("windows 1\ntype \u65B0x\nkey F2\nreport\n").toUtf8());
    const QString report = run.root.path() + "/report.txt";
    auto editor = run.Start({file}, {{"ZOLT98_TEST_INPUT", script},
                                     {"ZOLT98_TEST_REPORT", report},
                                     {"ZOLT98_TEST_QUIT_WHEN_EXISTS", report}});
    ASSERT_TRUE(editor->waitForFinished(kProcessWaitMs));
    EXPECT_EQ(editor->exitCode(), 0);
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = saved.readAll().split('\n');
    const QList<QByteArray> expected = before.split('\n');
    ASSERT_EQ(lines.size(), expected.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i], i == 0 ? QStringLiteral("\u65B0x").toUtf8() + expected[i] : expected[i]) << i;
    }
}

// The status bar of the running program: the greeting with its icon, the document frame's states on the
// buttons at idle, a key that toggles one of them seen there after the next idle; the zoom bar without a page
// window that answers is empty and disabled.
TEST(Program, TheStatusBarShowsTheDocumentsStatesAfterTheKeysThatChangeThem) {
    ProgramRun run;
    const QString script = run.root.path() + "/input.txt";
    const QString before = run.root.path() + "/before.txt";
    const QString after = run.root.path() + "/after.txt";
    WriteText(script, QStringLiteral("windows 1\nwait 300\nreport %1\nkey Ins\nwait 300\nreport %2\n")
                          .arg(before, after)
                          .toUtf8());
    auto editor = run.Start({kSample}, {{"ZOLT98_TEST_INPUT", script}, {"ZOLT98_TEST_QUIT_WHEN_EXISTS", after}});
    ASSERT_TRUE(editor->waitForFinished(kProcessWaitMs));
    EXPECT_EQ(editor->exitCode(), 0);
    const QRegularExpression bars("^(status|button|zoom) ");
    const QStringList shown = ProgramRun::ReadLines(before).filter(bars);
    const QStringList toggled = ProgramRun::ReadLines(after).filter(bars);
    ASSERT_EQ(shown.size(), 7);
    EXPECT_EQ(shown[0], QStringLiteral("status ^1\u60A8\u597D!"));
    EXPECT_EQ(shown[2], QStringLiteral("button 191 \u63D2\u5165"));
    EXPECT_EQ(shown[3], QStringLiteral("button 192 \u7EBF\u4FDD\u62A4"));
    EXPECT_EQ(shown[6], QStringLiteral("zoom  disabled"));
    ASSERT_EQ(toggled.size(), 7);
    EXPECT_EQ(toggled[2], QStringLiteral("button 191 \u6539\u5199"));
}

// "<line count> <lines hash>" of each document in the backup file; empty when it cannot be read whole.
QStringList BackupHashes(const std::string& path) {
    if (!QFile::exists(QString::fromStdString(path))) {
        return {};
    }
    std::vector<std::unique_ptr<CZOLTDoc>> documents;
    try {
        DiskFile file(path, FileMode::Read);
        Archive archive(file, ArchiveMode::Load);
        if (!ReadBackupRecords(archive, [&] {
                 documents.push_back(std::make_unique<CZOLTDoc>());
                 return documents.back().get();
             }).whole) {
            return {};
        }
    } catch (const std::exception&) {
        return {};
    }
    QStringList hashes;
    for (const auto& document : documents) {
        hashes << QStringLiteral("%1 %2")
                      .arg(document->Lines().GetSize())
                      .arg(LinesHash(*document), 16, 16, QChar('0'));
    }
    return hashes;
}

// The run's settings with the auto-save every 200 ms.
void StoreQuickAutoSave(const ProgramRun& run) {
    const QByteArray former = qgetenv("ZOLT98_CONFIG_HOME");
    qputenv("ZOLT98_CONFIG_HOME", run.Folder("config").toLocal8Bit());
    const std::uint32_t interval = theSystemSettings().m_nAutoSaveInterval;
    theSystemSettings().m_nAutoSaveInterval = 200;
    {
        std::unique_ptr<SettingsStore> store = OpenSettingsStore(SETTINGS_REGISTRY_KEY, SETTINGS_APPLICATION);
        ASSERT_TRUE(store);
        SaveSystemSettings(*store);
    }
    theSystemSettings().m_nAutoSaveInterval = interval;
    qputenv("ZOLT98_CONFIG_HOME", former);
}

// Two documents typed into through the key path and auto-saved; the program killed outright; a new start
// answered yes gets both back untitled with the same lines and what their trailers keep.
TEST(Program, TypedDocumentsComeBackAfterAKillFromTheAutoSave) {
    ProgramRun run;
    StoreQuickAutoSave(run);
    const QString first = run.root.path() + "/first.zlt";
    const QString second = run.root.path() + "/second.zlt";
    ASSERT_TRUE(QFile::copy(kSample, first));
    ASSERT_TRUE(QFile::copy(kSample, second));
    const QString script = run.root.path() + "/input.txt";
    WriteText(script, QStringLiteral("windows 2\ntype \u4E2D\u6587 one\nkey Return\ntype 12\nnext\n"
                                     "type \u7B2C\u4E8C two\nreport\n")
                          .toUtf8());
    const QString report = run.root.path() + "/report.txt";
    auto editor = run.Start({first}, {{"ZOLT98_TEST_INPUT", script}, {"ZOLT98_TEST_REPORT", report}});
    ASSERT_TRUE(run.WaitForPrimary());
    auto handing = run.Start({second}, {});
    ASSERT_TRUE(handing->waitForFinished(kProcessWaitMs));
    ASSERT_TRUE(WaitForFile(report));
    const QStringList before =
        ProgramRun::ReadLines(report).filter(QRegularExpression("^(document|trailer) "));
    ASSERT_EQ(before.size(), 4);
    // The typing changed both documents from the sample, each in its own way.
    EXPECT_NE(before[0].section(' ', 3), before[2].section(' ', 3));
    EXPECT_FALSE(before[0].endsWith(QStringLiteral(" 10 a705cc41ee02af6b")));

    // Killed once the backup holds what the report shows.
    const std::string backup = (run.Folder("state") + "/zolt98/ZOLTBAK.TMP").toStdString();
    bool saved = false;
    for (int i = 0; i < kPolls && !saved; ++i) {
        QThread::msleep(50);
        saved = BackupHashes(backup) == QStringList{before[0].section(' ', 2), before[2].section(' ', 2)};
    }
    ASSERT_TRUE(saved);
    editor->kill();
    ASSERT_TRUE(editor->waitForFinished(kProcessWaitMs));

    // Quitting after Yes asks to save what came back; Cancel keeps the program, the documents and the backup.
    const QString answers = run.root.path() + "/answers.txt";
    WriteText(answers, QByteArray("yes ") + GbkToQString(kBackupQuestion).toUtf8() + "\ncancel " +
                           SaveQuestionOf("ZOLT981") + "\n");
    const QString after = run.root.path() + "/after.txt";
    auto again = run.Start({}, {{"ZOLT98_TEST_ANSWERS", answers},
                                {"ZOLT98_TEST_QUIT_AFTER_MS", "1000"},
                                {"ZOLT98_TEST_REPORT", after}});
    ASSERT_TRUE(WaitForFile(after));
    EXPECT_FALSE(again->waitForFinished(3000));
    EXPECT_EQ(BackupHashes(backup), (QStringList{before[0].section(' ', 2), before[2].section(' ', 2)}));
    again->kill();
    ASSERT_TRUE(again->waitForFinished(kProcessWaitMs));
    const QStringList recovered =
        ProgramRun::ReadLines(after).filter(QRegularExpression("^(document|trailer) "));

    ASSERT_EQ(recovered.size(), 4);
    for (int i = 0; i < 4; i += 2) {
        EXPECT_EQ(recovered[i].section(' ', 1, 1), QStringLiteral("ZOLT98%1").arg(i / 2 + 1));
        EXPECT_EQ(recovered[i].section(' ', 2), before[i].section(' ', 2));
        EXPECT_EQ(recovered[i + 1], before[i + 1]);
    }
}


// Chinese file names: the command line's UTF-8 name opens and is the window's title, a second start hands its
// name over, the recent-file list keeps both across runs and shows them as the characters they are, and a
// name that is not UTF-8 (an old archive's GBK name, given to the program as its bytes) still opens and shows
// as the GBK it is.
TEST(Program, ChineseFileNamesOpenHandOverAndComeBackInTheRecentFiles) {
    ProgramRun run;
    const QString docs = run.Folder("docs");
    const QString mine = docs + QStringLiteral("/我的表.zlt");
    const QString old = docs + QStringLiteral("/旧稿.zlt");
    ASSERT_TRUE(QFile::copy(kSample, mine));
    ASSERT_TRUE(QFile::copy(kSample, old));
    // 旧档.zlt in GBK bytes.
    const QByteArray gbkName = QByteArray("\xBE\xC9\xB5\xB5.zlt");
    {
        QFile sample(kSample);
        ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
        const std::string path = docs.toStdString() + "/" + gbkName.toStdString();
        DiskFile file(path, FileMode::Create);
        file.Write(sample.readAll().toStdString());
        file.Close();
    }
    const QString folder = QCoreApplication::applicationDirPath() + "/screenshots";
    QDir().mkpath(folder);
    const QString shot = folder + "/program_chinese_file_name.png";
    QFile::remove(shot);
    const QString script = run.root.path() + "/input.txt";
    const QString handed = run.root.path() + "/handed.txt";
    // The shot is taken once the splash has gone, with the document window not maximized, so that its title
    // bar shows the title.
    WriteText(script, ("windows 1\nrestore\nwait 4500\nshot " + shot + "\nwindows 2\nreport " + handed + "\n").toUtf8());
    const QString report = run.root.path() + "/first.txt";
    const QString done = run.root.path() + "/done";
    auto first = run.Start({mine}, {{"ZOLT98_TEST_INPUT", script},
                                    {"ZOLT98_TEST_REPORT", report},
                                    {"ZOLT98_TEST_QUIT_WHEN_EXISTS", done}});
    ASSERT_TRUE(run.WaitForPrimary());
    ASSERT_TRUE(WaitForFile(shot));
    auto second = run.Start({old}, {});
    ASSERT_TRUE(second->waitForFinished(kProcessWaitMs));
    EXPECT_EQ(second->exitCode(), 0);
    ASSERT_TRUE(WaitForFile(handed));
    WriteText(done, "");
    ASSERT_TRUE(first->waitForFinished(kProcessWaitMs));
    const QStringList lines = ProgramRun::ReadLines(report).filter(QRegularExpression("^(document|window|recent) "));
    const QString sampleLines = QStringLiteral(" 10 ");
    ASSERT_EQ(lines.size(), 6) << lines.join('\n').toStdString();
    EXPECT_EQ(lines.mid(0, 4), (QStringList{QStringLiteral("window 我的表.zlt"), QStringLiteral("window 旧稿.zlt"),
                                            QStringLiteral("recent &1 ") + old, QStringLiteral("recent &2 ") + mine}));
    EXPECT_TRUE(lines[4].startsWith(QStringLiteral("document ") + mine + sampleLines)) << lines[4].toStdString();
    EXPECT_TRUE(lines[5].startsWith(QStringLiteral("document ") + old + sampleLines)) << lines[5].toStdString();
    QImage image(shot);
    EXPECT_FALSE(image.isNull());

    // The next run lists both from the settings; the GBK name, passed as its bytes, opens by them.
    const QString after = run.root.path() + "/after.txt";
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment environment = run.Environment();
    environment.insert("ZOLT98_TEST_REPORT", after);
    environment.insert("ZOLT98_SCREENSHOT", run.root.path() + "/after.png");
    environment.insert("ZOLT98_QUIT_AFTER_SCREENSHOT", "1");
    environment.insert("ZOLT_DOCS", docs);
    process->setProcessEnvironment(environment);
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start(QStringLiteral("/bin/sh"),
                   {QStringLiteral("-c"), QStringLiteral("exec \"$0\" \"$ZOLT_DOCS/$(printf '\\276\\311\\265\\265').zlt\""),
                    QStringLiteral(ZOLT98_PROGRAM)});
    ASSERT_TRUE(process->waitForFinished(kProcessWaitMs));
    EXPECT_EQ(process->exitCode(), 0);
    const QString shown = docs + QStringLiteral("/旧档.zlt");
    const QStringList again = ProgramRun::ReadLines(after).filter(QRegularExpression("^(document|window|recent) "));
    ASSERT_EQ(again.size(), 5) << again.join('\n').toStdString();
    EXPECT_EQ(again.mid(0, 4), (QStringList{QStringLiteral("window 旧档.zlt"), QStringLiteral("recent &1 ") + shown,
                                            QStringLiteral("recent &2 ") + old, QStringLiteral("recent &3 ") + mine}));
    EXPECT_TRUE(again[4].startsWith(QStringLiteral("document ") + shown + sampleLines)) << again[4].toStdString();
}

}  // namespace
