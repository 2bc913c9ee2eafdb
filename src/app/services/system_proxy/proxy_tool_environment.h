#pragma once

#include <QString>

namespace veyra {

// What decides which system-proxy backend runs: the operating system, the desktop and the
// programs found on a search path. Tests build one with their own PATH, desktop and tool paths.
struct ProxyToolEnvironment {
    enum class System { MacOS, Linux, Other };

    System system = System::Other;
    QString currentDesktop;  // XDG_CURRENT_DESKTOP, colon-separated
    QString searchPath;      // PATH, colon-separated
    // macOS ships networksetup here; it is never taken from the search path, where any program
    // of that name placed earlier would be run instead.
    QString networksetupPath = QStringLiteral("/usr/sbin/networksetup");

    static ProxyToolEnvironment fromThisSystem();

    // The absolute path of the program in one of the search path's absolute directories, or
    // empty when it is not there.
    QString findTool(const QString& name) const;
    bool isKdeDesktop() const;
};

}  // namespace veyra
