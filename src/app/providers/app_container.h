#pragma once

#include "panel/models/guest_config.h"
#include "panel/models/notice.h"
#include "panel/models/plan.h"
#include "panel/models/server.h"
#include "panel/models/user_stat.h"
#include "platform/platform.h"
#include "providers/app_enums.h"
#include "providers/auth_notifier.h"
#include "providers/autostart_notifier.h"
#include "providers/provider_kinds.h"
#include "providers/rules_notifiers.h"
#include "providers/server_list_sync.h"
#include "providers/setting_notifiers.h"
#include "providers/tg_notice_read_notifier.h"

#include <QList>
#include <QMap>
#include <QSslCertificate>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace veyra {

class HeapTrimmer;

class AuthStore;
class HttpClient;
class PanelAdapter;
class QuitSequence;
class RemoteConfig;
class TunnelServiceBase;

// Makes the one tunnel service on first use; startup supplies the real one, tests a stand-in.
using TunnelServiceFactory = std::function<std::unique_ptr<TunnelServiceBase>()>;

// The application's state container. Startup builds it once with the four long-lived services;
// everything else reaches services and shared state through its providers. Each provider is
// created on first use and lives as long as the container.
class AppContainer {
public:
    AppContainer(std::shared_ptr<RemoteConfig> remoteConfig, std::shared_ptr<AuthStore> authStore,
                 std::shared_ptr<PanelAdapter> panelAdapter,
                 std::shared_ptr<PreferencesStore> preferences, bool autostartEnabled,
                 Platform platform, TunnelServiceFactory tunnelServiceFactory = {});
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

    // The CA certificates trusted besides the system's, which startup read once; set before the
    // first use of httpClientProvider().
    void setExtraCaCertificates(QList<QSslCertificate> certificates);
    // An ordinary HTTP client for what screens fetch outside the panel (community icons): no
    // relay and no token, the operator's extra CAs trusted. Made on first use.
    HttpClient& httpClientProvider();

    // The session.
    AuthNotifier& authNotifierProvider();

    // Tunnel and routing. The tunnel service is disposed when the container is torn down;
    // without a factory it throws AppError.
    TunnelServiceBase& tunnelServiceProvider();
    // Whether the tunnel service has been made yet (asking for it above makes it).
    bool hasTunnelService() const { return m_tunnel.service != nullptr; }
    // Whether tunnelServiceProvider() can give a service (one exists or can be made).
    bool canMakeTunnelService() const {
        return m_tunnel.service != nullptr || bool(m_tunnelServiceFactory);
    }
    // Ends a live connection (engine stopped, system proxy cleared) and waits for it. A service
    // never made has nothing running and is not made for this.
    QCoro::Task<> disconnectTunnel();
    Computed<TunnelStatus>& tunnelStatusProvider();
    Computed<std::optional<Server>>& connectedServerProvider();
    StateCell<ProxyMode>& proxyModeProvider();
    BoolSettingNotifier& tunModeProvider();
    BoolSettingNotifier& lanProxyEnabledProvider();
    FutureValue<std::optional<QString>>& localIpProvider();
    RulesNotifier& customDirectRulesProvider();
    RulesNotifier& customProxyRulesProvider();
    AppRoutesNotifier& appRoutesProvider();

    // Nodes. Every new node list clears the latencies and moves the selection onto the same
    // node in the new list (ServerListSync).
    FutureValue<QList<Server>>& serversProvider();
    StateCell<ServerLatencies>& serverLatenciesProvider();
    StateCell<std::optional<Server>>& selectedServerProvider();
    LastServerIdNotifier& lastServerIdProvider();
    // How many node lists have arrived; a measurement begun under an older count is stale.
    quint64 serverListGeneration();

    // Account, shop and notices.
    FutureValue<std::optional<UserStat>>& userStatProvider();
    FutureValue<QList<Plan>>& plansProvider();
    FutureValue<QList<CommunityLink>>& communityLinksProvider();
    FutureValue<std::optional<Notice>>& announcementProvider();
    StateCell<bool>& announcementDismissedProvider();
    // Reloads whenever someone signs in or out; empty without a request while signed out.
    FutureValue<QList<TgNotice>>& tgNoticeListProvider();
    TgNoticeReadNotifier& tgNoticeReadProvider();
    // Over the listed notices (none while the list loads or failed) and the read set.
    Computed<int>& unreadTgNoticeCountProvider();
    Computed<std::optional<TgNotice>>& urgentTgNoticeProvider();

    // Appearance and system.
    ThemeModeNotifier& themeModeProvider();
    LocaleNotifier& localeProvider();
    AutostartNotifier& autostartProvider();

    // Quitting, run at most once, over the process-wide tray.
    QuitSequence& quitSequence();

private:
    // Returns the provider in slot, creating it with make() on first use.
    template <typename P, typename Make>
    static P& provide(std::unique_ptr<P>& slot, Make&& make);

    struct SessionProviders {
        std::unique_ptr<AuthNotifier> auth;
        // Whether someone is signed in; changes only when that flips.
        std::unique_ptr<Computed<bool>> signedIn;
    };
    struct TunnelProviders {
        std::unique_ptr<TunnelServiceBase> service;
        std::unique_ptr<Computed<TunnelStatus>> status;
        std::unique_ptr<Computed<std::optional<Server>>> connectedServer;
        std::unique_ptr<StateCell<ProxyMode>> proxyMode;
        std::unique_ptr<BoolSettingNotifier> tunMode;
        std::unique_ptr<BoolSettingNotifier> lanProxyEnabled;
        std::unique_ptr<FutureValue<std::optional<QString>>> localIp;
        std::unique_ptr<RulesNotifier> directRules;
        std::unique_ptr<RulesNotifier> proxyRules;
        std::unique_ptr<AppRoutesNotifier> appRoutes;
    };
    struct NodeProviders {
        std::unique_ptr<FutureValue<QList<Server>>> servers;
        std::unique_ptr<StateCell<ServerLatencies>> latencies;
        std::unique_ptr<StateCell<std::optional<Server>>> selectedServer;
        std::unique_ptr<LastServerIdNotifier> lastServerId;
        // Last: it watches the cells above.
        std::unique_ptr<ServerListSync> sync;
    };
    struct AccountProviders {
        std::unique_ptr<FutureValue<std::optional<UserStat>>> userStat;
        std::unique_ptr<FutureValue<QList<Plan>>> plans;
        std::unique_ptr<FutureValue<QList<CommunityLink>>> communityLinks;
    };
    struct NoticeProviders {
        std::unique_ptr<FutureValue<std::optional<Notice>>> announcement;
        std::unique_ptr<StateCell<bool>> announcementDismissed;
        std::unique_ptr<FutureValue<QList<TgNotice>>> tgNoticeList;
        std::unique_ptr<TgNoticeReadNotifier> tgNoticeRead;
        std::unique_ptr<Computed<int>> unreadTgNoticeCount;
        std::unique_ptr<Computed<std::optional<TgNotice>>> urgentTgNotice;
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
    TunnelServiceFactory m_tunnelServiceFactory;
    QList<QSslCertificate> m_extraCaCertificates;
    std::unique_ptr<HttpClient> m_httpClient;

    SessionProviders m_session;
    TunnelProviders m_tunnel;
    NodeProviders m_nodes;
    AccountProviders m_account;
    NoticeProviders m_notices;
    AppearanceProviders m_appearance;
    // Returns the heap that signing in and connecting leave behind.
    std::unique_ptr<HeapTrimmer> m_heapTrimmer;
    // Last: it goes first, while everything it uses is still there.
    std::unique_ptr<QuitSequence> m_quit;
};

template <typename P, typename Make>
P& AppContainer::provide(std::unique_ptr<P>& slot, Make&& make) {
    if (!slot) {
        slot = make();
    }
    return *slot;
}

}  // namespace veyra
