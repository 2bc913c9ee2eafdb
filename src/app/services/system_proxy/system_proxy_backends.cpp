/*
 * Builds the backend that rewrites the system proxy settings, either chosen for the current system
 * or rebuilt from a recorded name. choose() turns the host system and desktop into an ordered list
 * of names and passes each to byName(), which dispatches to one builder per tool. A builder
 * returns null when its tool cannot be found, so the next name is tried. If every name fails, or
 * the system is neither macOS nor Linux, the no-op backend comes back with an empty name.
 */
#include "services/system_proxy/system_proxy_backends.h"

#include "services/system_proxy/gsettings_proxy.h"
#include "services/system_proxy/kioslaverc_proxy.h"
#include "services/system_proxy/networksetup_proxy.h"
#include "services/system_proxy/no_system_proxy.h"

#include <QDebug>
#include <QFileInfo>

namespace veyra {

using namespace Qt::Literals::StringLiterals;

namespace {

// Only an absolute path to an executable regular file is accepted; a relative path, a directory or
// a non-executable file yields null.
std::unique_ptr<RestorableSystemProxy> networksetup(ProcessLauncher& launcher,
                                                    const ProxyToolEnvironment& environment) {
    const QFileInfo tool(environment.networksetupPath);
    if (!tool.isAbsolute() || !tool.isFile() || !tool.isExecutable()) {
        return nullptr;
    }
    return std::make_unique<NetworksetupProxy>(launcher, tool.filePath());
}

std::unique_ptr<RestorableSystemProxy> gsettings(ProcessLauncher& launcher,
                                                 const ProxyToolEnvironment& environment) {
    const QString tool = environment.findTool(u"gsettings"_s);
    if (tool.isEmpty()) {
        return nullptr;
    }
    return std::make_unique<GsettingsProxy>(launcher, tool);
}

std::unique_ptr<RestorableSystemProxy> kioslaverc(ProcessLauncher& launcher,
                                                  const ProxyToolEnvironment& environment) {
    // The reader of the same KDE generation as the writer, so that both see the same file.
    for (const QString& generation : {u"6"_s, u"5"_s}) {
        // Generation 6 is tried before 5, and the first writer found decides. The matching reader
        // and dbus-send are passed as findTool returns them, so they may be empty.
        const QString writer = environment.findTool(u"kwriteconfig"_s % generation);
        if (!writer.isEmpty()) {
            return std::make_unique<KioslavercProxy>(
                launcher, writer, environment.findTool(u"kreadconfig"_s % generation),
                environment.findTool(u"dbus-send"_s));
        }
    }
    return nullptr;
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
        // On KDE the order becomes kioslaverc then gsettings, so each Linux backend is the other's
        // fallback.
        if (environment.isKdeDesktop()) {
            std::reverse(preference.begin(), preference.end());
        }
    }
    for (const QString& name : preference) {
        std::unique_ptr<RestorableSystemProxy> proxy = byName(name, launcher, environment);
        if (proxy) {
            return {name, std::move(proxy)};
        }
    }
    qInfo().noquote() << u"[tunnel] no system proxy tool found; the system proxy is left alone"_s;
    return {QString(), std::make_unique<NoSystemProxy>()};
}

std::unique_ptr<RestorableSystemProxy> SystemProxyBackends::byName(
    const QString& name, ProcessLauncher& launcher, const ProxyToolEnvironment& environment) {
    if (name == QLatin1String(NetworksetupProxy::kName)) {
        return networksetup(launcher, environment);
    }
    if (name == QLatin1String(GsettingsProxy::kName)) {
        return gsettings(launcher, environment);
    }
    if (name == QLatin1String(KioslavercProxy::kName)) {
        return kioslaverc(launcher, environment);
    }
    // An unknown name yields null, just like a missing tool, so a caller cannot tell the two
    // apart.
    return nullptr;
}

}  // namespace veyra
