#include "pages/home/home_actions.h"

#include <QPointer>

#include "providers/app_container.h"
#include "services/tunnel/tunnel_service_base.h"

namespace veyra {

namespace {

QString userUuid(AuthNotifier& session) {
    const std::optional<AuthState>& state = session.value();
    if (!state || !state->user) {
        return {};
    }
    return state->user->uuid();
}

}  // namespace

QCoro::Task<ConnectOutcome> runConnectAction(AppContainer& container, bool connected) {
    TunnelServiceBase& tunnel = container.tunnelServiceProvider();
    if (connected) {
        co_await tunnel.disconnect();
        co_return ConnectOutcome::disconnected;
    }
    // Everything is read before the first suspension; afterwards only the tunnel service, which
    // lives as long as the container, is used.
    const QString uuid = userUuid(container.authNotifierProvider());
    const ProxyMode mode = container.proxyModeProvider().value();
    QStringList directRules = container.customDirectRulesProvider().state();
    QStringList proxyRules = container.customProxyRulesProvider().state();
    const bool tunMode = container.tunModeProvider().state();
    const bool lanEnabled = container.lanProxyEnabledProvider().state();
    QList<AppRoute> appRoutes = container.appRoutesProvider().state();
    QList<Server> servers = container.serversProvider().value().value_or(QList<Server>());
    const std::optional<Server> selected = container.selectedServerProvider().value();

    // Failures come back through the tunnel's status and error message, not to this caller.
    if (selected) {
        co_await tunnel.connect(*selected, std::move(appRoutes), std::move(directRules),
                                std::move(proxyRules), lanEnabled, mode, tunMode, uuid);
        co_return ConnectOutcome::connectedToSelected;
    }
    if (!servers.isEmpty()) {
        co_await tunnel.connectAutoSelect(std::move(servers), std::move(appRoutes),
                                          std::move(directRules), std::move(proxyRules), lanEnabled,
                                          mode, tunMode, uuid);
        co_return ConnectOutcome::autoSelected;
    }
    co_return ConnectOutcome::noNodes;
}

QCoro::Task<> refreshHome(AppContainer& container) {
    const QPointer<AuthNotifier> session(&container.authNotifierProvider());
    const QPointer<FutureValue<QList<Server>>> servers(&container.serversProvider());
    // "节点列表为空，请下拉刷新后重试" sends the user here, so an empty or failed list is loaded
    // again alongside the session.
    const bool noNodes = !servers->value() || servers->value()->isEmpty();
    if (noNodes && !servers->isLoading()) {
        servers->invalidate();
    }
    co_await session->refresh();
    if (noNodes && servers) {
        try {
            co_await servers->future();
        } catch (const std::exception&) {
            // The failure stays in the provider for the screens that show it.
        }
    }
}

}  // namespace veyra
