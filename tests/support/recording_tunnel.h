/*
 * A hand-driven tunnel double. Its status changes only through become(), which emits changed().
 * connect() only records the server and user UUID it was asked for and leaves the status alone.
 */
#pragma once

#include "services/tunnel/tunnel_service_base.h"

#include <QList>
#include <QStringList>

namespace veyra {

// A tunnel that changes only when told to and logs the connects it is asked for.
class RecordingTunnel : public TunnelServiceBase {
public:
    void become(TunnelStatus status) {
        m_status = status;
        Q_EMIT changed();
    }

    QCoro::Task<> connect(Server server, QList<AppRoute>, QStringList, QStringList, bool, ProxyMode,
                          bool, QString userUuid) override {
        connects.append(server);
        uuids.append(userUuid);
        co_return;
    }
    QCoro::Task<> connectAutoSelect(QList<Server>, QList<AppRoute>, QStringList, QStringList, bool,
                                    ProxyMode, bool, QString) override {
        co_return;
    }
    QCoro::Task<> disconnect() override {
        become(TunnelStatus::disconnected);
        co_return;
    }
    void dispose() override {}
    QStringList recentLogs() const override { return {}; }
    QString configPath() const override { return {}; }
    QString singboxPath() const override { return {}; }
    bool isSingboxAvailable() const override { return true; }

    QList<Server> connects;
    QStringList uuids;
};

}  // namespace veyra
