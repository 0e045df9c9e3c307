// The single-instance meeting point on Qt: a QLocalServer on a thread of its own in the primary, a blocking
// QLocalSocket exchange in a second start (which runs before any event loop), flock on the lock file.
//
// The listening thread answers a hand-over at once, however long the primary's own thread is busy (start-up,
// a large open, a modal question); the path then waits for the primary's event loop, where the handler runs.
#pragma once

#include <QObject>
#include <QThread>

#include <atomic>
#include <memory>
#include <string>

#include "platform/api/single_instance.h"

class HandOverServer;

class QtSingleInstance : public QObject, public SingleInstance {
    Q_OBJECT

public:
    // `folder` is the user's private temp folder (ending with '/').
    explicit QtSingleInstance(std::string folder);
    ~QtSingleInstance() override;

    InstanceStart Start(const std::optional<std::string>& path) override;
    void SetOpenHandler(OpenHandler handler) override;

private:
    enum class HandOver { kTaken, kRefused, kNoPrimary };

    HandOver TryHandOver(const std::string* fullPath) const;
    bool Listen();
    void Open(const std::string& path);

    std::string m_folder;
    OpenHandler m_handler;
    // Read by the listening thread: whether a path handed over now is taken.
    std::atomic<bool> m_bTaking{false};
    QThread m_thread;
    // Lives in m_thread from Listen() until the destructor has stopped that thread.
    std::unique_ptr<HandOverServer> m_server;
};
