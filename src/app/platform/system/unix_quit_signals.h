#pragma once

#include <QObject>

class QSocketNotifier;

namespace veyra {

// Turns SIGTERM, SIGINT and SIGHUP into a Qt signal delivered on the event loop, so that the
// app quits through its normal sequence (disconnecting first) instead of dying with the engine
// and the system proxy still in place. The handler only writes the signal number to a socket;
// everything else happens on the loop. One instance at a time; the previous handlers come back
// when it is destroyed.
class UnixQuitSignals : public QObject {
    Q_OBJECT
public:
    explicit UnixQuitSignals(QObject* parent = nullptr);
    ~UnixQuitSignals() override;

    // False when the handlers could not be installed (another instance exists, or the socket
    // pair could not be made).
    bool isActive() const { return m_active; }

Q_SIGNALS:
    void quitRequested(int signalNumber);

private:
    void readPendingSignals();
    void restoreHandlers();

    QSocketNotifier* m_notifier = nullptr;
    bool m_active = false;
};

}  // namespace veyra
