#pragma once

#include "platform/memory/memory_tray_icon.h"
#include "platform/memory/memory_window_manager.h"
#include "providers/app_container.h"
#include "services/tray/tray_service.h"
#include "services/tunnel/tunnel_service_base.h"
#include "support/session/session_fixture.h"

#include <QCoroTimer>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace veyra::shell_logic_test {

// One connection request as the tunnel received it.
struct TunnelRequest {
    QString kind;  // "connect" or "connectAutoSelect"
    QList<qint64> serverIds;
    QList<AppRoute> appRoutes;
    QStringList directRules;
    QStringList proxyRules;
    bool lanEnabled = false;
    ProxyMode mode = ProxyMode::rules;
    bool tunMode = false;
    QString userUuid;
};

// Shared, ordered record of what the stand-ins were asked to do.
using EventLog = std::shared_ptr<QStringList>;

// The tunnel service as a recording stand-in: the test moves its fields as the engine-backed one
// would; disconnect takes a while (like stopping the engine) before it reports disconnected.
class RecordingTunnel : public TunnelServiceBase {
public:
    explicit RecordingTunnel(EventLog log) : m_log(std::move(log)) {}

    void become(TunnelStatus status, std::optional<Server> server) {
        m_status = status;
        m_currentServer = std::move(server);
        Q_EMIT changed();
    }

    QCoro::Task<> connect(Server server, QList<AppRoute> appRoutes, QStringList directRules,
                          QStringList proxyRules, bool lanEnabled, ProxyMode mode, bool tunMode,
                          QString userUuid) override {
        TunnelRequest request{QStringLiteral("connect"),
                              {server.id()},
                              appRoutes,
                              directRules,
                              proxyRules,
                              lanEnabled,
                              mode,
                              tunMode,
                              userUuid};
        requests.append(request);
        co_return;
    }
    QCoro::Task<> connectAutoSelect(QList<Server> servers, QList<AppRoute> appRoutes,
                                    QStringList directRules, QStringList proxyRules,
                                    bool lanEnabled, ProxyMode mode, bool tunMode,
                                    QString userUuid) override {
        QList<qint64> ids;
        for (const Server& server : servers) {
            ids.append(server.id());
        }
        TunnelRequest request{QStringLiteral("connectAutoSelect"),
                              ids,
                              appRoutes,
                              directRules,
                              proxyRules,
                              lanEnabled,
                              mode,
                              tunMode,
                              userUuid};
        requests.append(request);
        co_return;
    }
    QCoro::Task<> disconnect() override {
        m_log->append(QStringLiteral("disconnect begun"));
        co_await QCoro::sleepFor(disconnectTime);
        become(TunnelStatus::disconnected, std::nullopt);
        m_log->append(QStringLiteral("disconnect done"));
    }
    void dispose() override {}
    QStringList recentLogs() const override { return {}; }
    QString configPath() const override { return {}; }
    QString singboxPath() const override { return {}; }
    bool isSingboxAvailable() const override { return true; }

    QList<TunnelRequest> requests;
    // How long stopping the engine and clearing the system proxy take.
    std::chrono::milliseconds disconnectTime{100};

private:
    EventLog m_log;
};

// The window and the tray icon, logging their teardown into the shared record.
class LoggingWindowManager : public MemoryWindowManager {
public:
    explicit LoggingWindowManager(EventLog log) : m_log(std::move(log)) {}
    void destroy() override {
        m_log->append(QStringLiteral("window destroyed"));
        MemoryWindowManager::destroy();
    }

private:
    EventLog m_log;
};

class LoggingTrayIcon : public MemoryTrayIcon {
public:
    explicit LoggingTrayIcon(EventLog log) : m_log(std::move(log)) {}
    void destroy() override {
        m_log->append(QStringLiteral("tray destroyed"));
        MemoryTrayIcon::destroy();
    }

private:
    EventLog m_log;
};

// A Shadowsocks node of the kind the demo backend lists.
inline Server node(qint64 id, const QString& name = QStringLiteral("东京 01")) {
    return Server::fromJson(Json{{"id", id},
                                 {"name", toStdString(name)},
                                 {"type", "ss"},
                                 {"host", "192.0.2.1"},
                                 {"port", 8388},
                                 {"cipher", "aes-128-gcm"},
                                 {"password", "test-password"}});
}

// A signed-in session over the demo backend with a recording tunnel, a logging window and a
// tray service of its own.
class ShellLogicTest : public SessionTest {
protected:
    ShellLogicTest() {
        m_platform.platform.windowManager = m_window;
        m_platform.platform.trayIcon = m_trayIcon;
    }

    // Signs in, then builds the container a shell would see after a restart.
    void startSignedIn() {
        signInOnce();
        m_container = makeContainer([this] {
            auto tunnel = std::make_unique<RecordingTunnel>(m_log);
            m_tunnel = tunnel.get();
            return tunnel;
        });
        m_container->authNotifierProvider().value();
    }

    RecordingTunnel& tunnel() {
        m_container->tunnelServiceProvider();
        return *m_tunnel;
    }

    EventLog m_log = std::make_shared<QStringList>();
    std::shared_ptr<LoggingWindowManager> m_window = std::make_shared<LoggingWindowManager>(m_log);
    std::shared_ptr<LoggingTrayIcon> m_trayIcon = std::make_shared<LoggingTrayIcon>(m_log);
    TrayService m_tray{m_trayIcon};
    std::unique_ptr<AppContainer> m_container;
    RecordingTunnel* m_tunnel = nullptr;
};

}  // namespace veyra::shell_logic_test
