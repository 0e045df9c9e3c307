#include "platform/qt/qt_single_instance.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/api/temp_folder.h"
#include "tests/platform_qt/qt_print.h"

namespace {

// A private folder for one test, like the user's temp folder.
class SingleInstanceTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_parent.isValid());
        std::optional<TempFolder> folder = TempFolder::Open(m_parent.path().toStdString(), "zolt98");
        ASSERT_TRUE(folder.has_value());
        m_folder = QString::fromStdString(folder->Path());
    }

    // Starts the stand-in editor with its working folder in the parent folder.
    std::unique_ptr<QProcess> StartHelper(const QString& path, int stayMs, const char* mode = nullptr) {
        auto process = std::make_unique<QProcess>();
        process->setWorkingDirectory(m_parent.path());
        QStringList args{m_folder, path, QString::number(stayMs)};
        if (mode != nullptr) {
            args << QString::fromLatin1(mode);
        }
        process->start(QStringLiteral(ZOLT_INSTANCE_HELPER), args);
        return process;
    }

    static QString Finish(QProcess& process, int waitMs = 15000) {
        if (process.state() != QProcess::NotRunning) {
            EXPECT_TRUE(process.waitForFinished(waitMs));
        }
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        return QString::fromUtf8(process.readAllStandardOutput());
    }

    // What a primary that stays has written once `lines` lines came (or the wait ran out); then ends it.
    static QString ReadAndKill(QProcess& process, int lines) {
        QString output;
        for (int waited = 0; waited < 300 && output.count(QLatin1Char('\n')) < lines; ++waited) {
            process.waitForReadyRead(50);
            output += QString::fromUtf8(process.readAllStandardOutput());
        }
        process.kill();
        process.waitForFinished();
        return output;
    }

    QTemporaryDir m_parent;
    QString m_folder;
};

}  // namespace

TEST_F(SingleInstanceTest, TwoStartsTogetherAgreeOnOnePrimary) {
    const QString base = QDir(m_parent.path()).absolutePath();
    std::unique_ptr<QProcess> first = StartHelper(QStringLiteral("docs/../a.zlt"), 30000);
    std::unique_ptr<QProcess> second = StartHelper(QStringLiteral("b.zlt"), 30000);
    ASSERT_TRUE(first->waitForStarted());
    ASSERT_TRUE(second->waitForStarted());

    // One of them hands its path over and ends at once; the other stays as the primary and opens that path.
    QProcess* handedOver = nullptr;
    QProcess* primary = nullptr;
    for (int waited = 0; waited < 300 && handedOver == nullptr; ++waited) {
        for (QProcess* process : {first.get(), second.get()}) {
            if (process->waitForFinished(50)) {
                handedOver = process;
                primary = process == first.get() ? second.get() : first.get();
            }
        }
    }
    ASSERT_NE(handedOver, nullptr);
    EXPECT_EQ(Finish(*handedOver), QStringLiteral("handed-over\n"));
    const QString handedPath =
        base + (handedOver == first.get() ? QStringLiteral("/a.zlt") : QStringLiteral("/b.zlt"));

    // While the primary runs: a start without a path and a start with an empty path go on as full editors.
    std::unique_ptr<QProcess> noPath = StartHelper(QStringLiteral("-"), 0);
    EXPECT_EQ(Finish(*noPath), QStringLiteral("secondary\n"));
    std::unique_ptr<QProcess> emptyPath = StartHelper(QString(), 0);
    EXPECT_EQ(Finish(*emptyPath), QStringLiteral("secondary\n"));

    EXPECT_EQ(ReadAndKill(*primary, 2),
              QStringLiteral("primary\nopened ") + handedPath + QStringLiteral("\n"));
}

TEST_F(SingleInstanceTest, APrimaryWithoutHandlerDoesNotTakeThePath) {
    std::unique_ptr<QProcess> primary = StartHelper(QStringLiteral("-"), 30000, "no-handler");
    ASSERT_TRUE(primary->waitForReadyRead(120000));
    EXPECT_EQ(primary->readLine(), QByteArray("primary\n"));
    std::unique_ptr<QProcess> second = StartHelper(QStringLiteral("c.zlt"), 0);
    EXPECT_EQ(Finish(*second), QStringLiteral("secondary\n"));
    primary->kill();
    primary->waitForFinished();
}

// The primary's own thread is blocked far longer than a second start waits; the answer comes at once all the
// same, and the path is opened once the primary's event loop runs.
TEST_F(SingleInstanceTest, ABusyPrimaryAnswersAtOnceAndOpensThePathLater) {
    const QString base = QDir(m_parent.path()).absolutePath();
    std::unique_ptr<QProcess> primary = StartHelper(QStringLiteral("-"), 30000, "busy");
    ASSERT_TRUE(primary->waitForReadyRead(120000));
    EXPECT_EQ(primary->readLine(), QByteArray("primary\n"));
    std::unique_ptr<QProcess> second = StartHelper(QStringLiteral("d.zlt"), 0);
    EXPECT_EQ(Finish(*second), QStringLiteral("handed-over\n"));
    EXPECT_EQ(ReadAndKill(*primary, 2), QStringLiteral("awake\nopened ") + base + QStringLiteral("/d.zlt\n"));
}

TEST_F(SingleInstanceTest, ASocketLeftByADeadEditorIsRemoved) {
    // A primary killed outright leaves its socket behind.
    std::unique_ptr<QProcess> dead = StartHelper(QStringLiteral("-"), 30000);
    ASSERT_TRUE(dead->waitForReadyRead(120000));
    dead->kill();
    ASSERT_TRUE(dead->waitForFinished());
    ASSERT_TRUE(QFileInfo::exists(m_folder + QStringLiteral("instance.sock")));

    std::unique_ptr<QProcess> next = StartHelper(QStringLiteral("d.zlt"), 0);
    EXPECT_EQ(Finish(*next), QStringLiteral("primary\n"));
}

TEST_F(SingleInstanceTest, StartInProcessBecomesPrimaryOverAStaleSocketFile) {
    const std::string socketPath = m_folder.toStdString() + "instance.sock";
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(socketPath.size(), sizeof(address.sun_path));
    std::copy(socketPath.begin(), socketPath.end(), address.sun_path);
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    close(fd);  // bound, never listening: connections are refused

    QtSingleInstance instance(m_folder.toStdString());
    EXPECT_EQ(instance.Start(std::string("e.zlt")), InstanceStart::kPrimary);
}

TEST(HandOverWire, PathAndReplyBytes) {
    EXPECT_EQ(EncodeHandOver("/a"), std::string("\x02\x00\x00\x00/a", 6));
    EXPECT_EQ(EncodeHandOverReply(kHandOverReply), std::string("\x0C\xCD\xA4\x05", 4));
    EXPECT_EQ(DecodeUint32(std::string("\x0C\xCD\xA4\x05", 4)), std::optional<std::uint32_t>(0x05A4CD0C));
    EXPECT_EQ(DecodeUint32("abc"), std::nullopt);
    EXPECT_EQ(FullPathOf("/x/./y/../z.zlt"), "/x/z.zlt");
}
