#pragma once

#include "panel/models/server.h"
#include "services/tunnel/app_route.h"
#include "services/tunnel/tunnel_types.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

namespace veyra {

// The automatic-selection group while the engine's choice is unknown: tag → node, in order.
using TunnelCandidates = QList<QPair<QString, Server>>;

// The connection as screens and the tray see it. The fields change only inside the service;
// every change ends with one changed().
class TunnelServiceBase : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~TunnelServiceBase() override = default;

    TunnelStatus status() const { return m_status; }
    const std::optional<QString>& errorMessage() const { return m_errorMessage; }
    const std::optional<Server>& currentServer() const { return m_currentServer; }
    const std::optional<QString>& currentIp() const { return m_currentIp; }
    const std::optional<QString>& progressMessage() const { return m_progressMessage; }
    const std::optional<TunnelCandidates>& candidates() const { return m_candidates; }
    const std::optional<QDateTime>& connectedAt() const { return m_connectedAt; }
    qint64 uploadSpeed() const { return m_uploadSpeed; }
    qint64 downloadSpeed() const { return m_downloadSpeed; }

    // Complete when the engine is up or the attempt failed; failures become status error.
    // They never throw.
    virtual QCoro::Task<> connect(Server server, QList<AppRoute> appRoutes, QStringList directRules,
                                  QStringList proxyRules, bool lanEnabled, ProxyMode mode,
                                  bool tunMode, QString userUuid) = 0;
    virtual QCoro::Task<> connectAutoSelect(QList<Server> servers, QList<AppRoute> appRoutes,
                                            QStringList directRules, QStringList proxyRules,
                                            bool lanEnabled, ProxyMode mode, bool tunMode,
                                            QString userUuid) = 0;
    // Completes once the engine has ended (or after the exit wait). Never throws.
    virtual QCoro::Task<> disconnect() = 0;
    // Releases everything at shutdown; leaves the system proxy alone.
    virtual void dispose() = 0;

    // The engine's last log lines, oldest first.
    virtual QStringList recentLogs() const = 0;
    virtual QString configPath() const = 0;
    virtual QString singboxPath() const = 0;
    virtual bool isSingboxAvailable() const = 0;
    // The first line of the engine's `version` answer, read once; empty while unknown (no
    // engine, or it did not answer).
    virtual QCoro::Task<QString> engineVersion() { co_return QString(); }

Q_SIGNALS:
    void changed();

protected:
    TunnelStatus m_status = TunnelStatus::disconnected;
    std::optional<QString> m_errorMessage;
    std::optional<Server> m_currentServer;
    std::optional<QString> m_currentIp;
    std::optional<QString> m_progressMessage;
    std::optional<TunnelCandidates> m_candidates;
    std::optional<QDateTime> m_connectedAt;
    qint64 m_uploadSpeed = 0;
    qint64 m_downloadSpeed = 0;
};

}  // namespace veyra
