#include "support/loopback_https_server.h"

#include "support/loopback_connection.h"

#include <QSslConfiguration>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>

#include <stdexcept>

namespace veyra {

LoopbackHttpsServer::LoopbackHttpsServer(const TestCa& ca, QObject* parent)
    : QObject(parent), m_tls(true), m_ca(&ca) {
    start();
}

LoopbackHttpsServer::LoopbackHttpsServer(Tls tls, QObject* parent)
    : QObject(parent), m_tls(tls == Tls::On), m_ca(&TestCa::shared()) {
    start();
}

LoopbackHttpsServer::~LoopbackHttpsServer() {
    closeConnections();
}

void LoopbackHttpsServer::start() {
    if (m_tls) {
        auto* server = new QSslServer(this);
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setLocalCertificate(m_ca->serverCertificate());
        configuration.setPrivateKey(m_ca->serverKey());
        configuration.setPeerVerifyMode(QSslSocket::VerifyNone);  // clients have no certificate
        configuration.setAllowedNextProtocols({QSslConfiguration::NextProtocolHttp1_1});
        server->setSslConfiguration(configuration);
        m_server = server;
    } else {
        m_server = new QTcpServer(this);
    }
    connect(m_server, &QTcpServer::pendingConnectionAvailable, this,
            &LoopbackHttpsServer::acceptPending);
    if (!m_server->listen(QHostAddress::LocalHost, 0)) {
        throw std::runtime_error("loopback server: cannot listen on 127.0.0.1");
    }
}

void LoopbackHttpsServer::acceptPending() {
    while (m_server->hasPendingConnections()) {
        QTcpSocket* socket = m_server->nextPendingConnection();
        ++m_connectionCount;
        m_connections.append(new LoopbackConnection(socket, this));
    }
}

quint16 LoopbackHttpsServer::port() const {
    return m_server->serverPort();
}

QUrl LoopbackHttpsServer::url(const QString& pathAndQuery) const {
    const QString scheme = m_tls ? QStringLiteral("https") : QStringLiteral("http");
    return QUrl(scheme + QStringLiteral("://127.0.0.1:") + QString::number(port()) + pathAndQuery,
                QUrl::StrictMode);
}

void LoopbackHttpsServer::route(const QByteArray& method, const QString& path, Handler handler) {
    m_routes[{method, path}] = std::move(handler);
}

void LoopbackHttpsServer::route(const QByteArray& method, const QString& path,
                                ScriptedResponse response) {
    route(method, path, [response](const ReceivedRequest&) { return response; });
}

void LoopbackHttpsServer::setFallback(Handler handler) {
    m_fallback = std::move(handler);
}

int LoopbackHttpsServer::count(const QString& path) const {
    int n = 0;
    for (const ReceivedRequest& request : m_requests) {
        n += request.path == path ? 1 : 0;
    }
    return n;
}

void LoopbackHttpsServer::closeConnections() {
    const QList<QPointer<LoopbackConnection>> connections = std::exchange(m_connections, {});
    for (const QPointer<LoopbackConnection>& connection : connections) {
        if (connection) {
            connection->close();
        }
    }
}

ScriptedResponse LoopbackHttpsServer::dispatch(const ReceivedRequest& request) {
    m_requests.append(request);
    m_connections.removeAll(nullptr);
    Handler handler;
    if (auto it = m_routes.find({request.method, request.path}); it != m_routes.end()) {
        handler = it->second;
    } else if (auto any = m_routes.find({"*", request.path}); any != m_routes.end()) {
        handler = any->second;
    } else {
        handler = m_fallback;
    }
    ScriptedResponse response =
        handler ? handler(request) : ScriptedResponse::text(404, "no route");
    Q_EMIT requestReceived(request.path);
    return response;
}

}  // namespace veyra
