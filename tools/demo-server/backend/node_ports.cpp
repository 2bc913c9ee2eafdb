/*
 * Opens loopback ports on port 0, so the system picks free ones, and records the numbers it got.
 * Accepting ports are listening servers that hang up on every connection. Refusing ports are
 * sockets that are bound but never listen.
 */
#include "backend/node_ports.h"

#include <QTcpServer>
#include <QTcpSocket>

namespace veyra::demo {

NodePorts::NodePorts(QObject* parent) : QObject(parent) {}

bool NodePorts::open(int acceptingCount, int refusingCount) {
    for (int i = 0; i < acceptingCount; ++i) {
        auto* server = new QTcpServer(this);
        if (!server->listen(QHostAddress::LocalHost, 0)) {
            return false;
        }
        // Drains every queued connection each time the signal fires; each socket hangs up at once
        // and deletes itself once it has disconnected.
        connect(server, &QTcpServer::pendingConnectionAvailable, server, [server] {
            while (QTcpSocket* socket = server->nextPendingConnection()) {
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                socket->disconnectFromHost();
            }
        });
        m_accepting.append(server->serverPort());
    }
    for (int i = 0; i < refusingCount; ++i) {
        auto* holder = new QTcpSocket(this);
        if (!holder->bind(QHostAddress::LocalHost, 0)) {
            return false;
        }
        m_refusing.append(holder->localPort());
    }
    return true;
}

}  // namespace veyra::demo
