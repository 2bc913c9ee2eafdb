#pragma once

#include "engine_settings.h"
#include "traffic_meter.h"

#include <QHostAddress>
#include <QList>
#include <QTcpServer>

namespace standin {

class UrlTestGroup;

// The engine's control interface: "/traffic" and "/proxies/NAME", behind the bearer secret
// when one is configured.
class ControlServer : public QObject {
    Q_OBJECT

public:
    ControlServer(const EngineSettings& settings, const TrafficMeter* meter,
                  QList<const UrlTestGroup*> groups, QObject* parent);

    bool listen();
    QString errorText() const;
    QString boundAddress() const;
    void close() { m_server.close(); }

private:
    void acceptPending();
    void serve(QTcpSocket* socket);
    // Returns false when the socket was handed to a long-lived stream.
    bool answer(QTcpSocket* socket, const QByteArray& head);
    QByteArray proxyDescription(const QString& name) const;

    const EngineSettings& m_settings;
    const TrafficMeter* m_meter;
    QList<const UrlTestGroup*> m_groups;
    QHostAddress m_address;
    QTcpServer m_server;
};

}  // namespace standin
