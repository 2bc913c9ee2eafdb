#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

namespace veyra {

// Keeps one running copy of the app per user. The first process to claim the name listens on
// a local socket that only its user can reach; a later start asks it to bring its window
// forward and then ends.
//
// A lock file beside the socket decides who is first, so two starts in the same instant cannot
// both win; it also tells a socket file left by a crashed run (nobody answers, nobody holds the
// lock) from a live one.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // `serverName` is the socket's full path; serverNameFor() gives the usual one.
    explicit SingleInstance(QString serverName, QObject* parent = nullptr);
    ~SingleInstance() override;

    // The user's own socket path for the app: in the user's private runtime directory (or,
    // when there is none, in the app's data directory, created if missing), named after the
    // app and the user id.
    static QString serverNameFor(const QString& appName);

    // True when this process is the first: it now listens for hand-overs. False when another
    // copy is running (or is starting at this very moment). Waits a short, bounded time at most.
    bool claim();
    // Asks the running copy to show itself; true when it confirmed. Waits about a second at most.
    bool handOver();

    const QString& serverName() const { return m_serverName; }
    bool isListening() const;

Q_SIGNALS:
    // Another start asked for the window.
    void activationRequested();

private:
    bool someoneAnswers(int waitMs) const;
    bool listen();
    void acceptPending();
    void readRequest(QLocalSocket* socket);

    QString m_serverName;
    QLockFile m_lock;
    QLocalServer* m_server = nullptr;
};

}  // namespace veyra
