#pragma once

#include "traffic_meter.h"

#include <QByteArray>
#include <QObject>
#include <QTcpSocket>
#include <QTimer>

namespace standin {

// One connection to the mixed inbound: reads an HTTP or SOCKS5 request, connects directly to
// the target and relays both ways, counting the relayed bytes. Deletes itself when done.
class ProxySession : public QObject {
    Q_OBJECT

public:
    ProxySession(QTcpSocket* client, TrafficMeter* meter, QObject* parent);

private:
    enum class Stage { Detect, SocksGreeting, SocksRequest, HttpHead, Connecting, Relaying, Done };
    enum class Kind { Socks, HttpConnect, HttpForward };

    void onClientData();
    bool handleSocksGreeting();
    bool handleSocksRequest();
    bool handleHttpHead();
    void connectUpstream(const QString& host, quint16 port);
    void onUpstreamConnected();
    void onUpstreamFailed(QAbstractSocket::SocketError error);
    void relay(QTcpSocket* from, QTcpSocket* to, quint64* counter);
    void onSideClosed();
    void refuseHttp(const QByteArray& status);
    void close();

    QTcpSocket* m_client;
    QTcpSocket* m_upstream = nullptr;
    TrafficMeter* m_meter;
    QTimer m_connectTimeout;
    QByteArray m_buffer;
    QByteArray m_forwardHead;
    Stage m_stage = Stage::Detect;
    Kind m_kind = Kind::Socks;
};

}  // namespace standin
