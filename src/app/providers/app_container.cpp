/*
 * Builds every provider lazily through provide(), which fills a unique_ptr slot on the first call
 * and returns the same object on later ones. A provider that depends on others asks for them first
 * and keeps raw pointers into slots the container owns. Derived values are Computed cells that
 * watch their sources, and loaded values are FutureValue loaders over the panel adapter. The heap
 * trimmer is wired to the auth notifier's changes and to tunnel status changes. The auth notifier
 * gets disconnectTunnel() as its step before sign-out, and the destructor disposes any tunnel
 * service that was made.
 */
#include "providers/app_container.h"

#include "auth/auth_store.h"
#include "config/remote_config.h"
#include "core/error.h"
#include "net/http_client.h"
#include "panel/adapters/panel_adapter.h"
#include "platform/system/heap_trim.h"
#include "providers/app_data_providers.h"
#include "providers/local_ip.h"
#include "providers/preference_keys.h"
#include "providers/quit_sequence.h"
#include "services/tray/tray_service.h"
#include "services/tunnel/tunnel_service_base.h"

#include <algorithm>
#include <utility>

namespace veyra {

// Only stores its inputs and makes the heap trimmer; no provider is created here, and each waits
// for its first call.
AppContainer::AppContainer(std::shared_ptr<RemoteConfig> remoteConfig,
                           std::shared_ptr<AuthStore> authStore,
                           std::shared_ptr<PanelAdapter> panelAdapter,
                           std::shared_ptr<PreferencesStore> preferences, bool autostartEnabled,
                           Platform platform, TunnelServiceFactory tunnelServiceFactory)
    : m_remoteConfig(std::move(remoteConfig))
    , m_authStore(std::move(authStore))
    , m_panelAdapter(std::move(panelAdapter))
    , m_preferences(std::move(preferences))
    , m_platform(std::move(platform))
    , m_autostartEnabled(autostartEnabled)
    , m_tunnelServiceFactory(std::move(tunnelServiceFactory))
    , m_heapTrimmer(std::make_unique<HeapTrimmer>()) {}

// Runs before any member is destroyed, so the service is disposed while the providers that watch
// it still exist; a service never requested is not made here.
AppContainer::~AppContainer() {
    if (m_tunnel.service) {
        m_tunnel.service->dispose();
    }
}

// Only the first httpClientProvider() call copies this list into the client options; setting it
// later does not reach a client that already exists.
void AppContainer::setExtraCaCertificates(QList<QSslCertificate> certificates) {
    m_extraCaCertificates = std::move(certificates);
}

HttpClient& AppContainer::httpClientProvider() {
    return provide(m_httpClient, [this] {
        HttpClientOptions options;
        options.connectTimeout = std::chrono::seconds(10);
        options.receiveTimeout = std::chrono::seconds(20);
        options.extraCaCertificates = m_extraCaCertificates;
        // Screens fetch small things here (icons); anything larger is not meant for them.
        options.maxResponseBytes = qint64{2} * 1024 * 1024;
        return std::make_unique<HttpClient>(std::move(options));
    });
}

AuthNotifier& AppContainer::authNotifierProvider() {
    return provide(m_session.auth, [this] {
        auto auth = std::make_unique<AuthNotifier>(m_authStore, m_panelAdapter);
        // The engine runs on the account's nodes and the system proxy points at it: both end
        // before the account goes, or they would outlive the shell that can stop them.
        auth->setBeforeSignOut([this] { return disconnectTunnel(); });
        // Every changed signal of the notifier schedules a trim, not only a flip of the signed-in
        // state.
        QObject::connect(auth.get(), &AuthNotifier::changed, m_heapTrimmer.get(),
                         &HeapTrimmer::schedule);
        return auth;
    });
}

QCoro::Task<> AppContainer::disconnectTunnel() {
    if (!m_tunnel.service) {
        co_return;
    }
    TunnelServiceBase& tunnel = *m_tunnel.service;
    // An already disconnected service is left alone; any other status, a connection still being
    // set up included, goes through disconnect() and is awaited.
    if (tunnel.status() != TunnelStatus::disconnected) {
        co_await tunnel.disconnect();
    }
}

// Made on first call with the container and the process-wide tray; later calls return that same
// sequence.
QuitSequence& AppContainer::quitSequence() {
    return provide(
        m_quit, [this] { return std::make_unique<QuitSequence>(*this, TrayService::instance()); });
}

TunnelServiceBase& AppContainer::tunnelServiceProvider() {
    // Checked before provide(): once a service exists, a missing factory does not matter; with
    // neither, AppError is thrown and the slot stays empty.
    if (!m_tunnel.service && !m_tunnelServiceFactory) {
        throw AppError(QStringLiteral("连接服务不可用"));
    }
    return provide(m_tunnel.service, [this] {
        std::unique_ptr<TunnelServiceBase> service = m_tunnelServiceFactory();
        // Once a connection is up or down, what building and tearing it used is garbage; the
        // rate updates in between are not worth a look.
        TunnelServiceBase* watched = service.get();
        // The lambda keeps the last seen status in its own capture, so a trim is scheduled only
        // when the status differs from the previous one, such as connecting to connected, and not
        // for changes that leave it the same.
        QObject::connect(watched, &TunnelServiceBase::changed, m_heapTrimmer.get(),
                         [this, watched, last = watched->status()]() mutable {
                             if (watched->status() != last) {
                                 last = watched->status();
                                 m_heapTrimmer->schedule();
                             }
                         });
        return service;
    });
}

Computed<TunnelStatus>& AppContainer::tunnelStatusProvider() {
    return provide(m_tunnel.status, [this] {
        // Asking for the service first makes it, or throws when it cannot be made, before any
        // status cell exists.
        TunnelServiceBase* service = &tunnelServiceProvider();
        auto status =
            std::make_unique<Computed<TunnelStatus>>([service] { return service->status(); });
        status->watch(service);
        return status;
    });
}

Computed<std::optional<Server>>& AppContainer::connectedServerProvider() {
    return provide(m_tunnel.connectedServer, [this] {
        TunnelServiceBase* service = &tunnelServiceProvider();
        auto server = std::make_unique<Computed<std::optional<Server>>>(
            [service] { return service->currentServer(); });
        server->watch(service);
        return server;
    });
}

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
        // The loader captures a copy of the platform's network interfaces, not the container.
        return std::make_unique<FutureValue<std::optional<QString>>>(
            [interfaces = m_platform.networkInterfaces] { return loadLocalIp(interfaces); });
    });
}

RulesNotifier& AppContainer::customDirectRulesProvider() {
    return provide(m_tunnel.directRules, [this] {
        return std::make_unique<RulesNotifier>(m_preferences, preference_keys::directRules);
    });
}

RulesNotifier& AppContainer::customProxyRulesProvider() {
    return provide(m_tunnel.proxyRules, [this] {
        return std::make_unique<RulesNotifier>(m_preferences, preference_keys::proxyRules);
    });
}

AppRoutesNotifier& AppContainer::appRoutesProvider() {
    return provide(m_tunnel.appRoutes,
                   [this] { return std::make_unique<AppRoutesNotifier>(m_preferences); });
}

FutureValue<QList<Server>>& AppContainer::serversProvider() {
    // Not tied to the session: the shell prefetches after sign-in, node screens invalidate.
    if (!m_nodes.servers) {
        m_nodes.servers = std::make_unique<FutureValue<QList<Server>>>(
            [adapter = m_panelAdapter, authStore = m_authStore] {
                return loadServers(adapter, authStore);
            });
        m_nodes.sync = std::make_unique<ServerListSync>(*m_nodes.servers, serverLatenciesProvider(),
                                                        selectedServerProvider());
    }
    return *m_nodes.servers;
}

quint64 AppContainer::serverListGeneration() {
    // Called for its side effect: it guarantees m_nodes.sync exists before it is read.
    serversProvider();
    return m_nodes.sync->generation();
}

StateCell<std::optional<Server>>& AppContainer::selectedServerProvider() {
    return provide(m_nodes.selectedServer,
                   [] { return std::make_unique<StateCell<std::optional<Server>>>(); });
}

FutureValue<std::optional<UserStat>>& AppContainer::userStatProvider() {
    return provide(m_account.userStat, [this] {
        // Each of these account and notice loaders captures only the adapter pointer and calls one
        // load function.
        return std::make_unique<FutureValue<std::optional<UserStat>>>(
            [adapter = m_panelAdapter] { return loadUserStat(adapter); });
    });
}

FutureValue<QList<Plan>>& AppContainer::plansProvider() {
    return provide(m_account.plans, [this] {
        return std::make_unique<FutureValue<QList<Plan>>>(
            [adapter = m_panelAdapter] { return loadPlans(adapter); });
    });
}

FutureValue<QList<CommunityLink>>& AppContainer::communityLinksProvider() {
    return provide(m_account.communityLinks, [this] {
        return std::make_unique<FutureValue<QList<CommunityLink>>>(
            [adapter = m_panelAdapter] { return loadCommunityLinks(adapter); });
    });
}

FutureValue<std::optional<Notice>>& AppContainer::announcementProvider() {
    return provide(m_notices.announcement, [this] {
        return std::make_unique<FutureValue<std::optional<Notice>>>(
            [adapter = m_panelAdapter] { return loadAnnouncement(adapter); });
    });
}

FutureValue<QList<TgNotice>>& AppContainer::tgNoticeListProvider() {
    return provide(m_notices.tgNoticeList, [this] {
        // Asking for the auth notifier first creates it if needed, so the signed-in cell has
        // something to watch.
        AuthNotifier* auth = &authNotifierProvider();
        // The signed-in cell lives in the session slots and is made here on first need; reading
        // value() once right away gives it the current state before the list starts watching it.
        if (!m_session.signedIn) {
            m_session.signedIn =
                std::make_unique<Computed<bool>>([auth] { return auth->isSignedIn(); });
            m_session.signedIn->watch(auth);
            m_session.signedIn->value();
        }
        Computed<bool>* signedIn = m_session.signedIn.get();
        auto list =
            std::make_unique<FutureValue<QList<TgNotice>>>([adapter = m_panelAdapter, signedIn] {
                // The sign-in state is read at each load, so a load after signing out passes
                // false.
                return loadTgNotices(adapter, signedIn->value());
            });
        FutureValue<QList<TgNotice>>* target = list.get();
        // Each change of the signed-in cell invalidates the list.
        watchChanges(signedIn, target, [target] { target->invalidate(); });
        return list;
    });
}

TgNoticeReadNotifier& AppContainer::tgNoticeReadProvider() {
    return provide(m_notices.tgNoticeRead,
                   [this] { return std::make_unique<TgNoticeReadNotifier>(m_preferences); });
}

namespace {

// The listed notices as the counters see them: none while loading or after a failure.
QList<TgNotice> listedNotices(FutureValue<QList<TgNotice>>& list) {
    // A list that is loading or has failed counts as empty: a failed load gives 0 unread and no
    // urgent notice.
    return list.state() == FutureState::data ? *list.value() : QList<TgNotice>();
}

}  // namespace

Computed<int>& AppContainer::unreadTgNoticeCountProvider() {
    return provide(m_notices.unreadTgNoticeCount, [this] {
        auto* list = &tgNoticeListProvider();
        auto* read = &tgNoticeReadProvider();
        // Counts listed notices whose id is not in the read set: 4 listed with 1 of them read
        // gives 3.
        auto count = std::make_unique<Computed<int>>([list, read] {
            const QList<TgNotice> notices = listedNotices(*list);
            return static_cast<int>(std::count_if(
                notices.cbegin(), notices.cend(),
                [read](const TgNotice& notice) { return !read->state().contains(notice.id()); }));
        });
        // Recomputed when either the list or the read set changes.
        count->watch(list).watch(read);
        return count;
    });
}

Computed<std::optional<TgNotice>>& AppContainer::urgentTgNoticeProvider() {
    return provide(m_notices.urgentTgNotice, [this] {
        auto* list = &tgNoticeListProvider();
        auto* read = &tgNoticeReadProvider();
        auto urgent = std::make_unique<Computed<std::optional<TgNotice>>>(
            [list, read]() -> std::optional<TgNotice> {
                // Returns the first unread urgent notice in list order; urgent notices already
                // read are passed over.
                for (const TgNotice& notice : listedNotices(*list)) {
                    if (notice.isUrgent() && !read->state().contains(notice.id())) {
                        return notice;
                    }
                }
                return std::nullopt;
            });
        urgent->watch(list).watch(read);
        return urgent;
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
    // Starts false on every run, since this cell is not tied to the preferences.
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
        // The notifier gets the platform's launch-at-login handle and the enabled flag that
        // startup passed in.
        return std::make_unique<AutostartNotifier>(m_platform.launchAtLogin, m_autostartEnabled);
    });
}

}  // namespace veyra
