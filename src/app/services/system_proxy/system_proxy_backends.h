#pragma once

#include "services/system_proxy/proxy_tool_environment.h"
#include "services/system_proxy/restorable_system_proxy.h"

#include <memory>

namespace veyra {

class ProcessLauncher;

// A backend and the name under which the crash journal records it (empty for the no-op one).
struct SystemProxyBackend {
    QString name;
    std::unique_ptr<RestorableSystemProxy> proxy;
};

// Chooses the backend that fits the system, or rebuilds a recorded one by name.
class SystemProxyBackends {
public:
    // macOS: networksetup (always the system's own). Linux: kioslaverc on KDE, gsettings elsewhere,
    // each falling back to the other when its tool is missing. Otherwise, or without any tool, the
    // no-op backend.
    static SystemProxyBackend choose(ProcessLauncher& launcher,
                                     const ProxyToolEnvironment& environment);

    // The backend recorded under that name, or none when its tool is gone or the name unknown.
    static std::unique_ptr<RestorableSystemProxy> byName(const QString& name,
                                                         ProcessLauncher& launcher,
                                                         const ProxyToolEnvironment& environment);
};

}  // namespace veyra
