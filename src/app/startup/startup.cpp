#include "startup/startup.h"

#include "auth/auth_store.h"
#include "core/error.h"
#include "net/tls_trust.h"
#include "panel/adapters/vexl_adapter.h"
#include "platform/configured_web_view_factory.h"
#include "services/system_proxy/crash_journal.h"
#include "services/system_proxy/journaled_system_proxy.h"
#include "services/system_proxy/proxy_tool_environment.h"
#include "services/tunnel/tunnel_service.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSize>

#include <utility>

namespace veyra {

namespace {

using namespace Qt::StringLiterals;

QString resolvedApplicationPath() {
    const QString path = QCoreApplication::applicationFilePath();
    const QString resolved = QFileInfo(path).canonicalFilePath();
    return resolved.isEmpty() ? path : resolved;
}

// What startup has built by the time the remote configuration loads.
struct StartupServices {
    bool autostartEnabled = false;
    std::shared_ptr<AuthStore> authStore;
    std::shared_ptr<RemoteConfig> remoteConfig;
    std::shared_ptr<PreferencesStore> preferences;
    QString defaultPanelDomain;
    // The extra CA of the build settings, read once here and handed to every client.
    QList<QSslCertificate> extraCaCertificates;
};

// The steps between the window and the configuration load: the launch-at-login read, the
// services.
StartupServices prepareServices(const Platform& platform, const StartupOptions& options) {
    StartupServices services;
    const QString executablePath =
        options.executablePath.isEmpty() ? resolvedApplicationPath() : options.executablePath;
    services.autostartEnabled = readLaunchAtLogin(platform, executablePath);

    services.authStore = std::make_shared<AuthStore>(platform.secureStore, platform.preferences);
    services.extraCaCertificates = loadCaCertificates(BuildSettings::current().extraCaFile);
    RemoteConfig::Options configOptions =
        options.remoteConfigOptions
            ? *options.remoteConfigOptions
            : RemoteConfig::Options::fromBuildSettings(BuildSettings::current());
    configOptions.extraCaCertificates = services.extraCaCertificates;
    services.defaultPanelDomain = configOptions.defaultPanelDomain;
    services.remoteConfig = std::make_shared<RemoteConfig>(std::move(configOptions));
    services.preferences = platform.preferences;
    return services;
}

// The one tunnel service, made when something first asks for it: the engine, the system proxy
// of this desktop and the crash journal that lets the next start undo a killed run.
TunnelServiceFactory makeTunnelServiceFactory(const Platform& platform,
                                              const QList<QSslCertificate>& extraCaCertificates) {
    return [launcher = platform.processLauncher, connector = platform.tcpConnector,
            extraCaCertificates]() -> std::unique_ptr<TunnelServiceBase> {
        if (!launcher || !connector) {
            throw AppError(u"连接服务不可用"_s);
        }
        TunnelServiceDependencies dependencies;
        dependencies.processLauncher = launcher;
        dependencies.tcpConnector = connector;
        dependencies.systemProxy =
            JournaledSystemProxy::forSystem(*launcher, ProxyToolEnvironment::fromThisSystem());
        dependencies.crashJournal = std::make_shared<CrashJournal>();
        TunnelServiceOptions options;
        options.extraCaCertificates = extraCaCertificates;
        return std::make_unique<TunnelService>(std::move(dependencies), std::move(options));
    };
}

// The steps after it: the panel base address, the adapter and the container.
std::unique_ptr<AppContainer> finishStartup(StartupServices services, Platform platform) {
    const QString baseUrl = choosePanelBaseUrl(*services.remoteConfig, services.defaultPanelDomain);
    auto panelAdapter = std::make_shared<VexlAdapter>(
        services.authStore, baseUrl, services.remoteConfig, services.extraCaCertificates);
    if (platform.webViews) {
        // Payment pages come from the same servers as the panel, so the web view trusts what
        // the HTTP clients trust.
        platform.webViews = std::make_shared<ConfiguredWebViewFactory>(
            platform.webViews, services.extraCaCertificates, platform.urlOpener);
    }
    auto container = std::make_unique<AppContainer>(
        std::move(services.remoteConfig), std::move(services.authStore), std::move(panelAdapter),
        std::move(services.preferences), services.autostartEnabled, platform,
        makeTunnelServiceFactory(platform, services.extraCaCertificates));
    container->setExtraCaCertificates(services.extraCaCertificates);
    return container;
}

}  // namespace

void prepareMainWindow(WindowManager* windowManager) {
    if (windowManager == nullptr) {
        return;
    }
    windowManager->setSize(QSize(960, 680));
    windowManager->setMinimumSize(QSize(480, 560));
    windowManager->center();
    windowManager->setTitle(u"Veyra"_s);
    // Asked for, not awaited: the configuration load goes on while the window appears.
    windowManager->show();
    windowManager->focus();
}

bool readLaunchAtLogin(const Platform& platform, const QString& executablePath) {
    bool enabled = false;
    try {
        if (!platform.packageInfo || !platform.launchAtLogin) {
            return false;
        }
        const PackageInfo info = platform.packageInfo->packageInfo();
        platform.launchAtLogin->setup(info.appName, executablePath);
        enabled = platform.launchAtLogin->isEnabled();
    } catch (...) {
        // Not knowing only means the switch starts off.
    }
    return enabled;
}

QString choosePanelBaseUrl(const RemoteConfig& config, const QString& defaultPanelDomain) {
    if (!config.middlewareHosts().isEmpty()) {
        return u"https://"_s + config.middlewareHosts().constFirst();
    }
    const QString panelDomain =
        config.apiDomains().isEmpty() ? defaultPanelDomain : config.apiDomains().constFirst();
    return u"https://"_s + panelDomain;
}

// Kept to the awaited steps so that everything else runs as ordinary code.
QCoro::Task<std::unique_ptr<AppContainer>> runStartup(Platform platform, StartupOptions options) {
    prepareMainWindow(platform.windowManager.get());
    if (options.afterWindowShown) {
        co_await options.afterWindowShown();
    }
    StartupServices services = prepareServices(platform, options);
    if (platform.processLauncher) {
        // A killed run may have left the system proxy pointing at an engine that is gone, and
        // its engine document with the node credentials: undo that before anything else can
        // connect. The tunnel says where its document may be; the journal knows nothing of it.
        co_await CrashJournal::recover(QString(), *platform.processLauncher, std::nullopt,
                                       TunnelService::engineDocumentPaths());
    }
    co_await services.remoteConfig->load();
    co_return finishStartup(std::move(services), std::move(platform));
}

}  // namespace veyra
