#pragma once

#include <QString>

namespace veyra {

// What decides which system-proxy backend runs: the operating system, the desktop and the
// programs found on a search path. Tests build one with their own PATH and desktop.
struct ProxyToolEnvironment {
    enum class System { MacOS, Linux, Other };

    System system = System::Other;
    QString currentDesktop;  // XDG_CURRENT_DESKTOP, colon-separated
    QString searchPath;      // PATH, colon-separated

    static ProxyToolEnvironment fromThisSystem();

    // The absolute path of the program on the search path, or empty when it is not there.
    QString findTool(const QString& name) const;
    bool isKdeDesktop() const;
};

}  // namespace veyra
