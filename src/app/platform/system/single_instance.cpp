#include "platform/system/single_instance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTimer>
#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace veyra {

namespace {

// The one request and its answer, one line each.
constexpr char kActivate[] = "activate\n";
constexpr char kConfirmed[] = "ok\n";
// A request is one short line; anything longer is not ours.
constexpr qint64 kMaxRequestBytes = 64;

// Connecting to a local socket succeeds or fails at once; these only cap a stuck peer.
constexpr int kProbeMs = 300;
constexpr int kLockWaitMs = 200;
constexpr int kHandOverMs = 900;
// A client that connects and says nothing is dropped after this.
constexpr int kIdleClientMs = 3000;

QString userTag() {
#ifdef Q_OS_UNIX
    return QString::number(::getuid());
#else
    return qEnvironmentVariable("USERNAME");
#endif
}

}  // namespace

SingleInstance::SingleInstance(QString serverName, QObject* parent)
    : QObject(parent)
    , m_serverName(std::move(serverName))
    , m_lock(m_serverName + QStringLiteral(".lock")) {
    // The lock lives as long as the app; only a dead holder makes it stale, never its age.
    m_lock.setStaleLockTime(0);
}

SingleInstance::~SingleInstance() {
    if (m_server != nullptr) {
        m_server->close();
    }
}

QString SingleInstance::serverNameFor(const QString& appName) {
    // The runtime directory belongs to the user alone (mode 0700), so nobody else can put a
    // socket or a lock file in our way. Without one, the app's own data directory in the
    // user's home serves; the shared temporary directory never does, as anyone could create
    // the lock file there first and keep the app from starting.
    QString directory = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (directory.isEmpty()) {
        directory = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        if (!directory.isEmpty() && !QDir().mkpath(directory)) {
            qWarning("[single-instance] cannot create the app data directory");
        }
    }
    return QDir(directory).filePath(appName + QLatin1Char('-') + userTag() +
                                    QStringLiteral(".sock"));
}

bool SingleInstance::isListening() const {
    return m_server != nullptr && m_server->isListening();
}

bool SingleInstance::claim() {
    if (isListening()) {
        return true;
    }
    if (someoneAnswers(kProbeMs)) {
        return false;
    }
    if (!m_lock.tryLock(kLockWaitMs)) {
        if (m_lock.error() == QLockFile::LockFailedError) {
            // A live copy holds it: it is starting right now, or running without answering.
            return false;
        }
        // No lock can be taken here (no writable directory): run rather than refuse to start.
        qWarning("[single-instance] cannot take the lock file; running without the check");
        return true;
    }
    // Nobody answered and the lock was free: a socket file still there is a crashed run's.
    QLocalServer::removeServer(m_serverName);
    if (!listen()) {
        qWarning("[single-instance] cannot listen for later starts");
    }
    return true;
}

bool SingleInstance::handOver() {
    const QDeadlineTimer deadline(kHandOverMs);
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    if (!socket.waitForConnected(int(deadline.remainingTime()))) {
        return false;
    }
    socket.write(kActivate);
    if (!socket.waitForBytesWritten(int(deadline.remainingTime()))) {
        return false;
    }
    while (!socket.canReadLine()) {
        if (deadline.hasExpired() || !socket.waitForReadyRead(int(deadline.remainingTime()))) {
            return false;
        }
    }
    return socket.readLine(kMaxRequestBytes) == kConfirmed;
}

bool SingleInstance::someoneAnswers(int waitMs) const {
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    const bool connected = socket.waitForConnected(waitMs);
    socket.abort();
    return connected;
}

bool SingleInstance::listen() {
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::acceptPending);
    return m_server->listen(m_serverName);
}

void SingleInstance::acceptPending() {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readRequest(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        QTimer::singleShot(kIdleClientMs, socket, [socket] { socket->abort(); });
    }
}

void SingleInstance::readRequest(QLocalSocket* socket) {
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > kMaxRequestBytes) {
            socket->abort();
        }
        return;
    }
    const QByteArray request = socket->readLine(kMaxRequestBytes);
    if (request != kActivate) {
        socket->abort();
        return;
    }
    socket->write(kConfirmed);
    socket->flush();
    socket->disconnectFromServer();
    Q_EMIT activationRequested();
}

}  // namespace veyra
