/*
 * Connects a shell to the system tray. It hands the tray callbacks that act on the container's
 * providers, sends the full current state once, then sends only the changed fields as providers
 * change. start runs in this order: callbacks and their owner record, tray init, full state, then
 * the watchers. A process-wide table records which wiring last installed callbacks for each tray,
 * so only that wiring clears them when destroyed. Watchers also keep the selected and last-used
 * server in step with the tunnel, and drop app routes once a fresh server list arrives.
 */
#include "pages/shell/shell_tray_wiring.h"

#include "providers/app_container.h"
#include "services/tunnel/tunnel_service_base.h"

#include <QHash>
#include <QPointer>
#include <QSet>

#include <utility>

namespace veyra {

namespace {

// Which wiring last filled each tray's callbacks, so that a shell going away after its
// successor has started leaves the successor's callbacks in place.
QHash<TrayService*, const ShellTrayWiring*>& callbackOwners() {
    // A function-local static, created on first use and shared by every wiring in the process.
    static QHash<TrayService*, const ShellTrayWiring*> owners;
    return owners;
}

QString signedInUserUuid(AuthNotifier& session) {
    const std::optional<AuthState>& state = session.value();
    if (!state || !state->user) {
        // Empty when there is no auth state or no signed-in user; the empty uuid is then passed to
        // connect.
        return {};
    }
    return state->user->uuid();
}

}  // namespace

ShellTrayWiring::ShellTrayWiring(AppContainer& container, TrayService& tray, ShellActions actions,
                                 QObject* parent)
    : QObject(parent), m_container(container), m_tray(tray), m_actions(std::move(actions)) {}

ShellTrayWiring::~ShellTrayWiring() {
    auto& owners = callbackOwners();
    const auto owner = owners.constFind(&m_tray);
    // Clears the tray's callbacks only if this wiring still owns them. If shell A started and then
    // shell B, the entry points at B, so destroying A leaves B's callbacks working.
    if (owner != owners.constEnd() && *owner == this) {
        owners.erase(owner);
        m_tray.setCallbacks({});
    }
}

void ShellTrayWiring::start() {
    installCallbacks();
    m_tray.init();
    pushFullState();
    listen();
}

void ShellTrayWiring::installCallbacks() {
    // Every callback checks that the wiring still exists: the tray outlives the shell.
    const QPointer<ShellTrayWiring> self(this);
    TrayCallbacks callbacks;
    callbacks.onShow = [self] {
        if (self && self->m_actions.showWindow) {
            self->m_actions.showWindow();
        }
    };
    callbacks.onConnect = [self] {
        if (self) {
            // The task returned by connectFromTray is not kept here.
            self->connectFromTray();
        }
    };
    callbacks.onDisconnect = [self] {
        if (self) {
            // Not awaited: the outcome comes back through the tunnel's status.
            self->m_container.tunnelServiceProvider().disconnect();
        }
    };
    callbacks.onModeChange = [self](ProxyMode mode) {
        if (self) {
            self->m_container.proxyModeProvider().set(mode);
        }
    };
    callbacks.onTunChange = [self](bool enabled) {
        if (self) {
            self->m_container.tunModeProvider().setValue(enabled);
        }
    };
    callbacks.onAutostartToggle = [self] {
        if (self) {
            self->m_container.autostartProvider().toggle();
        }
    };
    callbacks.onQuit = [self] {
        if (self && self->m_actions.quit) {
            self->m_actions.quit();
        }
    };
    m_tray.setCallbacks(std::move(callbacks));
    // Recorded after setCallbacks so the destructor can tell whether these callbacks are still its
    // own.
    callbackOwners().insert(&m_tray, this);
}

void ShellTrayWiring::pushFullState() {
    const TunnelServiceBase& tunnel = m_container.tunnelServiceProvider();
    TrayUpdate state;
    state.status = tunnel.status();
    if (tunnel.currentServer()) {
        state.serverName = tunnel.currentServer()->name();
    } else {
        state.clearServerName = true;
    }
    state.proxyMode = m_container.proxyModeProvider().value();
    state.tunMode = m_container.tunModeProvider().state();
    state.autostart = m_container.autostartProvider().state();
    m_tray.update(state);
}

void ShellTrayWiring::listen() {
    // The tunnel watcher mirrors status and server name together. The proxy-mode, TUN and
    // autostart watchers each send only their own field.
    watchChanges(&m_container.tunnelServiceProvider(), this, [this] { mirrorTunnel(); });
    watchChanges(&m_container.connectedServerProvider(), this, [this] { followConnectedServer(); });
    watchChanges(&m_container.tunnelStatusProvider(), this, [this] { rememberConnectedServer(); });
    watchChanges(&m_container.proxyModeProvider(), this, [this] {
        TrayUpdate change;
        change.proxyMode = m_container.proxyModeProvider().value();
        m_tray.update(change);
    });
    watchChanges(&m_container.tunModeProvider(), this, [this] {
        TrayUpdate change;
        change.tunMode = m_container.tunModeProvider().state();
        m_tray.update(change);
    });
    watchChanges(&m_container.autostartProvider(), this, [this] {
        TrayUpdate change;
        change.autostart = m_container.autostartProvider().state();
        m_tray.update(change);
    });
    FutureValue<QList<Server>>& servers = m_container.serversProvider();
    // settled fires when a load ends, and dropStaleRoutes itself skips loads that did not end with
    // data.
    connect(&servers, &FutureValueBase::settled, this, [this] { dropStaleRoutes(); });
}

QCoro::Task<> ShellTrayWiring::connectFromTray() {
    const std::optional<qint64> lastServerId = m_container.lastServerIdProvider().state();
    FutureValue<QList<Server>>& serversProvider = m_container.serversProvider();
    const QList<Server> servers = serversProvider.value().value_or(QList<Server>());
    // With no servers loaded, or the load not yet done, the tray's connect opens the window
    // instead of connecting.
    if (servers.isEmpty()) {
        if (m_actions.showWindow) {
            m_actions.showWindow();
        }
        co_return;
    }
    const QString userUuid = signedInUserUuid(m_container.authNotifierProvider());
    std::optional<Server> lastServer;
    // The remembered id is looked up in the current list. If it is unset or that server is gone,
    // lastServer stays empty and the auto-select path is given the whole list.
    if (lastServerId) {
        for (const Server& server : servers) {
            if (server.id() == *lastServerId) {
                lastServer = server;
                break;
            }
        }
    }
    // Everything is read before the first suspension; only the container (which outlives
    // every shell) is used afterwards.
    TunnelServiceBase& tunnel = m_container.tunnelServiceProvider();
    QList<AppRoute> appRoutes = m_container.appRoutesProvider().state();
    QStringList directRules = m_container.customDirectRulesProvider().state();
    QStringList proxyRules = m_container.customProxyRulesProvider().state();
    const bool lanEnabled = m_container.lanProxyEnabledProvider().state();
    const ProxyMode mode = m_container.proxyModeProvider().value();
    const bool tunMode = m_container.tunModeProvider().state();
    // Failures come back through the tunnel's status and error message, not to this caller.
    if (lastServer) {
        co_await tunnel.connect(*lastServer, std::move(appRoutes), std::move(directRules),
                                std::move(proxyRules), lanEnabled, mode, tunMode, userUuid);
    } else {
        co_await tunnel.connectAutoSelect(servers, std::move(appRoutes), std::move(directRules),
                                          std::move(proxyRules), lanEnabled, mode, tunMode,
                                          userUuid);
    }
}

void ShellTrayWiring::mirrorTunnel() {
    const TunnelServiceBase& tunnel = m_container.tunnelServiceProvider();
    TrayUpdate change;
    change.status = tunnel.status();
    if (tunnel.currentServer()) {
        change.serverName = tunnel.currentServer()->name();
    } else {
        change.clearServerName = true;
    }
    m_tray.update(change);
}

void ShellTrayWiring::followConnectedServer() {
    const std::optional<Server> server = m_container.connectedServerProvider().value();
    if (!server) {
        return;
    }
    // Every new connected server becomes the selected one, but the last-used id is stored only
    // while the status reads connected.
    m_container.selectedServerProvider().set(server);
    if (m_container.tunnelStatusProvider().value() == TunnelStatus::connected) {
        m_container.lastServerIdProvider().set(server->id());
    }
}

void ShellTrayWiring::rememberConnectedServer() {
    // The provider only reports real changes, so connected here means it just became so.
    if (m_container.tunnelStatusProvider().value() != TunnelStatus::connected) {
        return;
    }
    const std::optional<Server>& server = m_container.tunnelServiceProvider().currentServer();
    // A connected status with no current server stores nothing.
    if (server) {
        m_container.lastServerIdProvider().set(server->id());
    }
}

void ShellTrayWiring::dropStaleRoutes() {
    FutureValue<QList<Server>>& servers = m_container.serversProvider();
    // A failed reload keeps the previous list readable; only a fresh list is acted on.
    if (servers.state() != FutureState::data || !servers.value()) {
        return;
    }
    // Collects the ids of the fresh list for cleanupStaleServers; any duplicate ids collapse in
    // the set.
    QSet<qint64> ids;
    for (const Server& server : *servers.value()) {
        ids.insert(server.id());
    }
    m_container.appRoutesProvider().cleanupStaleServers(ids);
}

}  // namespace veyra
