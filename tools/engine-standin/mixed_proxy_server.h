#pragma once

#include "engine_settings.h"
#include "traffic_meter.h"

#include <QTcpServer>

namespace standin {

// The mixed inbound: accepts HTTP and SOCKS5 proxy clients and hands each to a session.
class MixedProxyServer : public QObject {
    Q_OBJECT

public:
    MixedProxyServer(InboundSettings settings, TrafficMeter* meter, QObject* parent);

    bool listen();
    QString errorText() const;
    QString boundAddress() const;
    const InboundSettings& settings() const { return m_settings; }
    void close() { m_server.close(); }

private:
    void acceptPending();

    InboundSettings m_settings;
    TrafficMeter* m_meter;
    QTcpServer m_server;
};

// "ip:port" as the engine prints listening addresses (IPv6 in brackets).
QString formatEndpoint(const QHostAddress& address, quint16 port);

}  // namespace standin
