// The single-instance meeting point on Qt: QLocalServer in the primary, a blocking QLocalSocket exchange in a
// second start (which runs before any event loop), flock on the lock file.
#pragma once

#include <QLocalServer>
#include <QObject>

#include <string>

#include "platform/api/single_instance.h"

class QLocalSocket;

class QtSingleInstance : public QObject, public SingleInstance {
    Q_OBJECT

public:
    // `folder` is the user's private temp folder (ending with '/').
    explicit QtSingleInstance(std::string folder);
    ~QtSingleInstance() override;

    InstanceStart Start(const std::optional<std::string>& path) override;
    void SetOpenHandler(OpenHandler handler) override { m_handler = std::move(handler); }

private:
    enum class HandOver { kTaken, kRefused, kNoPrimary };

    HandOver TryHandOver(const std::string* fullPath) const;
    bool Listen();
    void Accept();
    void Serve(QLocalSocket* socket);

    std::string m_folder;
    QLocalServer m_server;
    OpenHandler m_handler;
};
