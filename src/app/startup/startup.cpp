#include "startup/startup.h"

#include "auth/auth_store.h"
#include "panel/adapters/vexl_adapter.h"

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

}  // namespace

void prepareMainWindow(WindowManager* windowManager) {
    if (windowManager == nullptr) {
        return;
    }
    windowManager->setSize(QSize(960, 680));
    windowManager->setMinimumSize(QSize(480, 560));
    windowManager->center();
    windowManager->setTitle(u"Veyra"_s);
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

QCoro::Task<std::unique_ptr<AppContainer>> runStartup(Platform platform, StartupOptions options) {
    prepareMainWindow(platform.windowManager.get());

    const QString executablePath =
        options.executablePath.isEmpty() ? resolvedApplicationPath() : options.executablePath;
    const bool autostartEnabled = readLaunchAtLogin(platform, executablePath);

    auto authStore = std::make_shared<AuthStore>(platform.secureStore, platform.preferences);
    RemoteConfig::Options configOptions = options.remoteConfigOptions.value_or(
        RemoteConfig::Options::fromBuildSettings(BuildSettings::current()));
    const QString defaultPanelDomain = configOptions.defaultPanelDomain;
    auto remoteConfig = std::make_shared<RemoteConfig>(std::move(configOptions));
    std::shared_ptr<PreferencesStore> preferences = platform.preferences;

    co_await remoteConfig->load();

    const QString baseUrl = choosePanelBaseUrl(*remoteConfig, defaultPanelDomain);
    auto panelAdapter = std::make_shared<VexlAdapter>(authStore, baseUrl, remoteConfig);

    co_return std::make_unique<AppContainer>(std::move(remoteConfig), std::move(authStore),
                                             std::move(panelAdapter), std::move(preferences),
                                             autostartEnabled, std::move(platform));
}

}  // namespace veyra
