#include "platform/qt/qt_single_instance.h"

#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QVariant>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>
#include <cerrno>

#include "platform/qt/qt_gbk_text.h"

namespace {

constexpr int kLockWaitMs = 3000;
const char* const kReceivedProperty = "zoltReceived";

// Holds flock on the lock file while it lives; waits a bounded time for another start to let go.
class InstanceLock {
public:
    explicit InstanceLock(const std::string& path) {
        m_fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (m_fd < 0) {
            return;
        }
        QElapsedTimer waited;
        waited.start();
        while (flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
            if (errno != EWOULDBLOCK || waited.elapsed() > kLockWaitMs) {
                close(m_fd);
                m_fd = -1;
                return;
            }
            QThread::msleep(10);
        }
    }
    ~InstanceLock() {
        if (m_fd >= 0) {
            flock(m_fd, LOCK_UN);
            close(m_fd);
        }
    }
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

private:
    int m_fd = -1;
};

QByteArray ToBytes(const std::string& bytes) {
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// The other end runs as this user (the folder is private already; this keeps it so if it ever is not).
bool PeerIsThisUser(QLocalSocket* socket) {
    struct ucred peer {};
    socklen_t size = sizeof(peer);
    int fd = static_cast<int>(socket->socketDescriptor());
    return fd >= 0 && getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == geteuid();
}

}  // namespace

// The primary's listening end. Everything in it runs on the listening thread; a path it takes goes to the
// instance's Open through the instance's (the main) thread's event loop.
class HandOverServer : public QObject {
public:
    HandOverServer(const std::atomic<bool>& taking, std::function<void(std::string)> open)
        : m_server(this), m_taking(taking), m_open(std::move(open)) {
        connect(&m_server, &QLocalServer::newConnection, this, &HandOverServer::Accept);
    }
    bool Listen(const QString& name) { return m_server.listen(name); }
    void Close() { m_server.close(); }

private:
    void Accept() {
        while (QLocalSocket* socket = m_server.nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            if (!PeerIsThisUser(socket)) {
                socket->abort();
                continue;
            }
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] { Serve(socket); });
            Serve(socket);
        }
    }
    // Collects one hand-over and answers it at once; the file is opened afterwards, so a busy primary never
    // makes the second start give up waiting and open the file a second time.
    void Serve(QLocalSocket* socket) {
        QByteArray received = socket->property(kReceivedProperty).toByteArray() + socket->readAll();
        socket->setProperty(kReceivedProperty, received);
        std::string_view bytes(received.constData(), static_cast<std::size_t>(received.size()));
        std::optional<std::uint32_t> length = DecodeUint32(bytes);
        if (!length) {
            return;
        }
        if (*length > kMaxHandOverPath) {
            socket->write(ToBytes(EncodeHandOverReply(0)));
            socket->disconnectFromServer();
            return;
        }
        if (bytes.size() < 4 + *length) {
            return;
        }
        std::string path(bytes.substr(4, *length));
        socket->setProperty(kReceivedProperty, QByteArray());
        const bool taken = !path.empty() && m_taking.load();
        // On its way to the primary's thread before the second start hears the answer and ends.
        if (taken) {
            m_open(std::move(path));
        }
        socket->write(ToBytes(EncodeHandOverReply(taken ? kHandOverReply : 0)));
        socket->flush();
        socket->disconnectFromServer();
    }

    // A child, so that it moves to the listening thread with its owner.
    QLocalServer m_server;
    const std::atomic<bool>& m_taking;
    std::function<void(std::string)> m_open;
};

QtSingleInstance::QtSingleInstance(std::string folder) : m_folder(std::move(folder)) {
    if (!m_folder.empty() && m_folder.back() != '/') {
        m_folder.push_back('/');
    }
}

QtSingleInstance::~QtSingleInstance() {
    if (m_server) {
        HandOverServer* server = m_server.get();
        QMetaObject::invokeMethod(
            server, [server] { server->Close(); }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
        m_server.reset();
    }
}

void QtSingleInstance::SetOpenHandler(OpenHandler handler) {
    m_handler = std::move(handler);
    m_bTaking.store(static_cast<bool>(m_handler));
}

void QtSingleInstance::Open(const std::string& path) {
    if (m_handler) {
        m_handler(path);
    }
}

InstanceStart QtSingleInstance::Start(const std::optional<std::string>& path) {
    InstanceLock lock(m_folder + std::string(kInstanceLockName));
    std::string fullPath = path ? FullPathOf(*path) : std::string();
    HandOver handOver = TryHandOver(path ? &fullPath : nullptr);
    if (handOver == HandOver::kTaken) {
        return InstanceStart::kHandedOver;
    }
    if (handOver == HandOver::kRefused) {
        return InstanceStart::kSecondary;
    }
    return Listen() ? InstanceStart::kPrimary : InstanceStart::kSecondary;
}

// Without a path only looks whether a primary is alive (kRefused when it is).
QtSingleInstance::HandOver QtSingleInstance::TryHandOver(const std::string* fullPath) const {
    QElapsedTimer clock;
    clock.start();
    auto remaining = [&] {
        return std::max<int>(1, static_cast<int>(kHandOverTimeout.count() - clock.elapsed()));
    };
    QLocalSocket socket;
    socket.connectToServer(PathToQString(m_folder + std::string(kInstanceSocketName)));
    if (!socket.waitForConnected(remaining())) {
        // Refused or missing: nobody listens. A primary that accepts too slowly counts as a live one.
        return socket.error() == QLocalSocket::SocketTimeoutError ? HandOver::kRefused : HandOver::kNoPrimary;
    }
    if (fullPath == nullptr) {
        socket.abort();
        return HandOver::kRefused;
    }
    socket.write(ToBytes(EncodeHandOver(*fullPath)));
    while (socket.bytesToWrite() > 0 && clock.elapsed() < kHandOverTimeout.count()) {
        socket.waitForBytesWritten(remaining());
    }
    QByteArray reply;
    while (reply.size() < 4 && clock.elapsed() < kHandOverTimeout.count()) {
        if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(remaining())) {
            break;
        }
        reply += socket.read(4 - reply.size());
    }
    std::optional<std::uint32_t> answer =
        DecodeUint32(std::string_view(reply.constData(), static_cast<std::size_t>(reply.size())));
    return answer == kHandOverReply ? HandOver::kTaken : HandOver::kRefused;
}

bool QtSingleInstance::Listen() {
    const QString name = PathToQString(m_folder + std::string(kInstanceSocketName));
    // Under the lock, a socket nobody answers on is a leftover of an editor that ended without closing it.
    QLocalServer::removeServer(name);
    m_server = std::make_unique<HandOverServer>(m_bTaking, [this](std::string path) {
        QMetaObject::invokeMethod(
            this, [this, path = std::move(path)] { Open(path); }, Qt::QueuedConnection);
    });
    m_server->moveToThread(&m_thread);
    m_thread.start();
    bool listening = false;
    HandOverServer* server = m_server.get();
    QMetaObject::invokeMethod(
        server, [server, name, &listening] { listening = server->Listen(name); },
        Qt::BlockingQueuedConnection);
    if (!listening) {
        m_thread.quit();
        m_thread.wait();
        m_server.reset();
    }
    return listening;
}
