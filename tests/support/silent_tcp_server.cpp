/*
 * Accepts loopback connections and never writes to them. Each accepted socket is parented to the
 * server, tracked through a guarded pointer, and either drained into one shared buffer or left
 * unread. The destructor aborts every socket still alive. unusedLoopbackPort binds a system-chosen
 * port, then returns it once the probe has freed it.
 */
#include "support/silent_tcp_server.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <stdexcept>

namespace veyra {

SilentTcpServer::SilentTcpServer(Intake intake, QObject* parent)
    : QObject(parent), m_server(new QTcpServer(this)) {
    connect(m_server, &QTcpServer::newConnection, this, [this, intake] {
        // Takes every queued connection, since one newConnection signal can stand for several.
        while (m_server->hasPendingConnections()) {
            QTcpSocket* socket = m_server->nextPendingConnection();
            socket->setParent(this);
            if (intake == Intake::Drain) {
                connect(socket, &QTcpSocket::readyRead, this,
                        [this, socket] { m_received += socket->readAll(); });
            } else {
                socket->setReadBufferSize(1);  // Qt stops taking bytes off the socket
            }
            m_sockets.append(socket);
            ++m_acceptedCount;
            Q_EMIT accepted();
        }
    });
    // Port 0 lets the system pick a free port, which port() reads back.
    if (!m_server->listen(QHostAddress::LocalHost, 0)) {
        throw std::runtime_error("silent server: cannot listen on 127.0.0.1");
    }
}

SilentTcpServer::~SilentTcpServer() {
    for (const QPointer<QTcpSocket>& socket : std::as_const(m_sockets)) {
        if (socket) {
            // abort() drops the connection at once, without waiting for unsent data.
            socket->abort();
        }
    }
}

quint16 SilentTcpServer::port() const {
    return m_server->serverPort();
}

QUrl SilentTcpServer::url(const QString& scheme, const QString& pathAndQuery) const {
    return QUrl(scheme + QStringLiteral("://127.0.0.1:") + QString::number(port()) + pathAndQuery,
                QUrl::StrictMode);
}

quint16 unusedLoopbackPort() {
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0)) {
        throw std::runtime_error("cannot find a free port on 127.0.0.1");
    }
    return probe.serverPort();
}

}  // namespace veyra
