/*
 * Listens on an inbound's configured address and creates a ProxySession for each accepted
 * connection, passing along the shared TrafficMeter; formatEndpoint renders addresses for the log
 * lines.
 */
#include "mixed_proxy_server.h"

#include "proxy_session.h"

#include <utility>

namespace standin {

QString formatEndpoint(const QHostAddress& address, quint16 port) {
    const QString host = address.protocol() == QAbstractSocket::IPv6Protocol
                             ? u'[' + address.toString() + u']'
                             : address.toString();
    return host + u':' + QString::number(port);
}

MixedProxyServer::MixedProxyServer(InboundSettings settings, TrafficMeter* meter, QObject* parent)
    : QObject(parent), m_settings(std::move(settings)), m_meter(meter) {
    connect(&m_server, &QTcpServer::newConnection, this, &MixedProxyServer::acceptPending);
}

bool MixedProxyServer::listen() {
    return m_server.listen(m_settings.listen, m_settings.port);
}

QString MixedProxyServer::errorText() const {
    return QStringLiteral("listen tcp ") + formatEndpoint(m_settings.listen, m_settings.port) +
           QStringLiteral(": bind: ") + m_server.errorString();
}

QString MixedProxyServer::boundAddress() const {
    // Uses the port actually bound, which differs from the configured one when that is 0.
    return formatEndpoint(m_settings.listen, m_server.serverPort());
}

void MixedProxyServer::acceptPending() {
    // Drains every pending connection, since one signal may cover several; no pointer to a session
    // is kept here.
    while (QTcpSocket* client = m_server.nextPendingConnection()) {
        new ProxySession(client, m_meter, this);
    }
}

}  // namespace standin
