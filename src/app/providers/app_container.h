#pragma once

#include "platform/platform.h"
#include "providers/app_enums.h"
#include "providers/autostart_notifier.h"
#include "providers/provider_kinds.h"
#include "providers/setting_notifiers.h"

#include <QMap>
#include <QString>

#include <memory>
#include <optional>

namespace veyra {

class AuthStore;
class PanelAdapter;
class RemoteConfig;

// Measured latency in milliseconds per node id; none for a failed probe.
using ServerLatencies = QMap<qint64, std::optional<int>>;

// The application's state container. Startup builds it once with the four long-lived services;
// everything else reaches services and shared state through its providers. Each provider is
// created on first use and lives as long as the container.
class AppContainer {
public:
    AppContainer(std::shared_ptr<RemoteConfig> remoteConfig, std::shared_ptr<AuthStore> authStore,
                 std::shared_ptr<PanelAdapter> panelAdapter,
                 std::shared_ptr<PreferencesStore> preferences, bool autostartEnabled,
                 Platform platform);
    ~AppContainer();
    AppContainer(const AppContainer&) = delete;
    AppContainer& operator=(const AppContainer&) = delete;

    // The base services, fixed for the life of the container.
    const std::shared_ptr<RemoteConfig>& remoteConfigProvider() const { return m_remoteConfig; }
    const std::shared_ptr<AuthStore>& authStoreProvider() const { return m_authStore; }
    const std::shared_ptr<PanelAdapter>& panelAdapterProvider() const { return m_panelAdapter; }
    const std::shared_ptr<PreferencesStore>& sharedPreferencesProvider() const {
        return m_preferences;
    }
    const Platform& platform() const { return m_platform; }

    // Tunnel and routing.
    StateCell<ProxyMode>& proxyModeProvider();
    BoolSettingNotifier& tunModeProvider();
    BoolSettingNotifier& lanProxyEnabledProvider();
    FutureValue<std::optional<QString>>& localIpProvider();

    // Nodes.
    StateCell<ServerLatencies>& serverLatenciesProvider();
    LastServerIdNotifier& lastServerIdProvider();

    // Notices.
    StateCell<bool>& announcementDismissedProvider();

    // Appearance and system.
    ThemeModeNotifier& themeModeProvider();
    LocaleNotifier& localeProvider();
    AutostartNotifier& autostartProvider();

private:
    // Returns the provider in slot, creating it with make() on first use.
    template <typename P, typename Make>
    static P& provide(std::unique_ptr<P>& slot, Make&& make);

    struct TunnelProviders {
        std::unique_ptr<StateCell<ProxyMode>> proxyMode;
        std::unique_ptr<BoolSettingNotifier> tunMode;
        std::unique_ptr<BoolSettingNotifier> lanProxyEnabled;
        std::unique_ptr<FutureValue<std::optional<QString>>> localIp;
    };
    struct NodeProviders {
        std::unique_ptr<StateCell<ServerLatencies>> latencies;
        std::unique_ptr<LastServerIdNotifier> lastServerId;
    };
    struct NoticeProviders {
        std::unique_ptr<StateCell<bool>> announcementDismissed;
    };
    struct AppearanceProviders {
        std::unique_ptr<ThemeModeNotifier> themeMode;
        std::unique_ptr<LocaleNotifier> locale;
        std::unique_ptr<AutostartNotifier> autostart;
    };

    // Services first: the providers below go before the services they use.
    std::shared_ptr<RemoteConfig> m_remoteConfig;
    std::shared_ptr<AuthStore> m_authStore;
    std::shared_ptr<PanelAdapter> m_panelAdapter;
    std::shared_ptr<PreferencesStore> m_preferences;
    Platform m_platform;
    bool m_autostartEnabled;

    TunnelProviders m_tunnel;
    NodeProviders m_nodes;
    NoticeProviders m_notices;
    AppearanceProviders m_appearance;
};

template <typename P, typename Make>
P& AppContainer::provide(std::unique_ptr<P>& slot, Make&& make) {
    if (!slot) {
        slot = make();
    }
    return *slot;
}

}  // namespace veyra
