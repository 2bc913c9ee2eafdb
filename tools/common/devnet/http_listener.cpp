/*
 * Accepts loopback connections, plain or TLS, and gives each accepted socket to its own
 * HttpServerConnection with a copy of the handler. The constructor chooses once between QTcpServer
 * and QSslServer, depending on whether an identity was given. pendingConnectionAvailable then
 * drives acceptPending. Connections are held through QPointer, so closeConnections and the
 * destructor reach only those still alive.
 */
#include "devnet/http_listener.h"

#include "devnet/http_server_connection.h"

#include <QSslConfiguration>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>

#include <utility>

namespace veyra {

HttpListener::HttpListener(std::optional<TlsIdentity> tls, ScriptedHandler handler, QObject* parent)
    : QObject(parent), m_tls(std::move(tls)), m_handler(std::move(handler)) {
    if (m_tls) {
        auto* server = new QSslServer(this);
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setLocalCertificate(m_tls->certificate);
        configuration.setPrivateKey(m_tls->key);
        configuration.setPeerVerifyMode(QSslSocket::VerifyNone);  // clients have no certificate
        // Only HTTP/1.1 is offered through ALPN, matching the single-request HTTP/1.1 framing the
        // connections write.
        configuration.setAllowedNextProtocols({QSslConfiguration::NextProtocolHttp1_1});
        server->setSslConfiguration(configuration);
        m_server = server;
    } else {
        m_server = new QTcpServer(this);
    }
    connect(m_server, &QTcpServer::pendingConnectionAvailable, this, &HttpListener::acceptPending);
}

HttpListener::~HttpListener() {
    // Aborting here closes each live socket before the child objects are destroyed with this
    // listener.
    closeConnections();
}

bool HttpListener::listen(quint16 port) {
    return m_server->listen(QHostAddress::LocalHost, port);
}

QString HttpListener::errorString() const {
    return m_server->errorString();
}

quint16 HttpListener::port() const {
    return m_server->serverPort();
}

void HttpListener::acceptPending() {
    while (m_server->hasPendingConnections()) {
        QTcpSocket* socket = m_server->nextPendingConnection();
        ++m_connectionCount;
        // Connections that deleted themselves have been nulled by QPointer; dropping them keeps
        // the list from growing with every finished connection.
        m_connections.removeAll(nullptr);
        m_connections.append(new HttpServerConnection(socket, m_handler, this));
    }
}

void HttpListener::closeConnections() {
    // The list is swapped out first, so the loop walks a snapshot and the member is empty
    // afterwards; close() only schedules deletion, and null entries are skipped.
    const QList<QPointer<HttpServerConnection>> connections = std::exchange(m_connections, {});
    for (const QPointer<HttpServerConnection>& connection : connections) {
        if (connection) {
            connection->close();
        }
    }
}

}  // namespace veyra
