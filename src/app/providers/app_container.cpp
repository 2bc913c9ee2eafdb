#include "providers/app_container.h"

#include "auth/auth_store.h"
#include "config/remote_config.h"
#include "panel/adapters/panel_adapter.h"
#include "providers/local_ip.h"
#include "providers/preference_keys.h"

#include <utility>

namespace veyra {

AppContainer::AppContainer(std::shared_ptr<RemoteConfig> remoteConfig,
                           std::shared_ptr<AuthStore> authStore,
                           std::shared_ptr<PanelAdapter> panelAdapter,
                           std::shared_ptr<PreferencesStore> preferences, bool autostartEnabled,
                           Platform platform)
    : m_remoteConfig(std::move(remoteConfig))
    , m_authStore(std::move(authStore))
    , m_panelAdapter(std::move(panelAdapter))
    , m_preferences(std::move(preferences))
    , m_platform(std::move(platform))
    , m_autostartEnabled(autostartEnabled) {}

AppContainer::~AppContainer() = default;

StateCell<ProxyMode>& AppContainer::proxyModeProvider() {
    // Not persisted: every run starts in rules mode.
    return provide(m_tunnel.proxyMode,
                   [] { return std::make_unique<StateCell<ProxyMode>>(ProxyMode::rules); });
}

BoolSettingNotifier& AppContainer::tunModeProvider() {
    return provide(m_tunnel.tunMode, [this] {
        return std::make_unique<BoolSettingNotifier>(m_preferences, preference_keys::tunMode);
    });
}

BoolSettingNotifier& AppContainer::lanProxyEnabledProvider() {
    return provide(m_tunnel.lanProxyEnabled, [this] {
        return std::make_unique<BoolSettingNotifier>(m_preferences, preference_keys::lanProxy);
    });
}

FutureValue<std::optional<QString>>& AppContainer::localIpProvider() {
    return provide(m_tunnel.localIp, [this] {
        return std::make_unique<FutureValue<std::optional<QString>>>(
            [interfaces = m_platform.networkInterfaces] { return loadLocalIp(interfaces); });
    });
}

StateCell<ServerLatencies>& AppContainer::serverLatenciesProvider() {
    return provide(m_nodes.latencies,
                   [] { return std::make_unique<StateCell<ServerLatencies>>(); });
}

LastServerIdNotifier& AppContainer::lastServerIdProvider() {
    return provide(m_nodes.lastServerId,
                   [this] { return std::make_unique<LastServerIdNotifier>(m_preferences); });
}

StateCell<bool>& AppContainer::announcementDismissedProvider() {
    return provide(m_notices.announcementDismissed,
                   [] { return std::make_unique<StateCell<bool>>(false); });
}

ThemeModeNotifier& AppContainer::themeModeProvider() {
    return provide(m_appearance.themeMode,
                   [this] { return std::make_unique<ThemeModeNotifier>(m_preferences); });
}

LocaleNotifier& AppContainer::localeProvider() {
    return provide(m_appearance.locale,
                   [this] { return std::make_unique<LocaleNotifier>(m_preferences); });
}

AutostartNotifier& AppContainer::autostartProvider() {
    return provide(m_appearance.autostart, [this] {
        return std::make_unique<AutostartNotifier>(m_platform.launchAtLogin, m_autostartEnabled);
    });
}

}  // namespace veyra
