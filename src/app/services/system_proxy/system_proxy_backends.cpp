#include "services/system_proxy/system_proxy_backends.h"

#include "services/system_proxy/gsettings_proxy.h"
#include "services/system_proxy/kioslaverc_proxy.h"
#include "services/system_proxy/networksetup_proxy.h"
#include "services/system_proxy/no_system_proxy.h"

#include <QDebug>

namespace veyra {

using namespace Qt::Literals::StringLiterals;

namespace {

std::unique_ptr<SystemProxy> networksetup(ProcessLauncher& launcher,
                                          const ProxyToolEnvironment& environment) {
    const QString tool = environment.findTool(u"networksetup"_s);
    if (tool.isEmpty()) {
        return nullptr;
    }
    return std::make_unique<NetworksetupProxy>(launcher, tool);
}

std::unique_ptr<SystemProxy> gsettings(ProcessLauncher& launcher,
                                       const ProxyToolEnvironment& environment) {
    const QString tool = environment.findTool(u"gsettings"_s);
    if (tool.isEmpty()) {
        return nullptr;
    }
    return std::make_unique<GsettingsProxy>(launcher, tool);
}

std::unique_ptr<SystemProxy> kioslaverc(ProcessLauncher& launcher,
                                        const ProxyToolEnvironment& environment) {
    QString tool = environment.findTool(u"kwriteconfig6"_s);
    if (tool.isEmpty()) {
        tool = environment.findTool(u"kwriteconfig5"_s);
    }
    if (tool.isEmpty()) {
        return nullptr;
    }
    return std::make_unique<KioslavercProxy>(launcher, tool, environment.findTool(u"dbus-send"_s));
}

}  // namespace

SystemProxyBackend SystemProxyBackends::choose(ProcessLauncher& launcher,
                                               const ProxyToolEnvironment& environment) {
    QStringList preference;
    if (environment.system == ProxyToolEnvironment::System::MacOS) {
        preference = {QString::fromLatin1(NetworksetupProxy::kName)};
    } else if (environment.system == ProxyToolEnvironment::System::Linux) {
        preference = {QString::fromLatin1(GsettingsProxy::kName),
                      QString::fromLatin1(KioslavercProxy::kName)};
        if (environment.isKdeDesktop()) {
            std::reverse(preference.begin(), preference.end());
        }
    }
    for (const QString& name : preference) {
        std::unique_ptr<SystemProxy> proxy = byName(name, launcher, environment);
        if (proxy) {
            return {name, std::move(proxy)};
        }
    }
    qInfo().noquote() << u"[tunnel] no system proxy tool found; the system proxy is left alone"_s;
    return {QString(), std::make_unique<NoSystemProxy>()};
}

std::unique_ptr<SystemProxy> SystemProxyBackends::byName(const QString& name,
                                                         ProcessLauncher& launcher,
                                                         const ProxyToolEnvironment& environment) {
    if (name == QLatin1String(NetworksetupProxy::kName)) {
        return networksetup(launcher, environment);
    }
    if (name == QLatin1String(GsettingsProxy::kName)) {
        return gsettings(launcher, environment);
    }
    if (name == QLatin1String(KioslavercProxy::kName)) {
        return kioslaverc(launcher, environment);
    }
    return nullptr;
}

}  // namespace veyra
