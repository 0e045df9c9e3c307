// Hands every key and mouse event of the application to the input watchers (input_relay.h) before the
// widget it is meant for sees it, and answers the cursor position from Qt.
#pragma once

#include <QObject>

class QtInputRelay : public QObject {
public:
    // Installs itself on the application; uninstalls at destruction.
    QtInputRelay();
    ~QtInputRelay() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
