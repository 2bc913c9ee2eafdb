#include "services/system_proxy/proxy_tool_environment.h"

#include <QDir>
#include <QStandardPaths>
#include <QStringList>

namespace veyra {

ProxyToolEnvironment ProxyToolEnvironment::fromThisSystem() {
    ProxyToolEnvironment environment;
#if defined(Q_OS_MACOS)
    environment.system = System::MacOS;
#elif defined(Q_OS_LINUX)
    environment.system = System::Linux;
#endif
    environment.currentDesktop = qEnvironmentVariable("XDG_CURRENT_DESKTOP");
    environment.searchPath = qEnvironmentVariable("PATH");
    return environment;
}

QString ProxyToolEnvironment::findTool(const QString& name) const {
    // Empty and relative entries name places relative to the working directory, which can be
    // anywhere (a download folder, a mounted volume); a tool is never taken from there.
    QStringList directories = searchPath.split(u':', Qt::SkipEmptyParts);
    directories.removeIf([](const QString& directory) { return !QDir::isAbsolutePath(directory); });
    if (directories.isEmpty()) {
        return {};
    }
    return QStandardPaths::findExecutable(name, directories);
}

bool ProxyToolEnvironment::isKdeDesktop() const {
    const QStringList desktops = currentDesktop.split(u':', Qt::SkipEmptyParts);
    for (const QString& desktop : desktops) {
        if (desktop.compare(QLatin1String("KDE"), Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

}  // namespace veyra
