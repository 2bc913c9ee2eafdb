/*
 * Each double is made once. The same shared pointers go into the typed fields and into the
 * Platform, so scripting a typed field changes what the code under test sees.
 */
#include "platform/memory/memory_platform.h"

namespace veyra {

MemoryPlatform makeMemoryPlatform() {
    MemoryPlatform memory;
    memory.preferences = std::make_shared<MemoryPreferencesStore>();
    memory.secureStore = std::make_shared<MemorySecureStore>();
    memory.launchAtLogin = std::make_shared<MemoryLaunchAtLogin>();
    memory.packageInfo = std::make_shared<FixedPackageInfo>();
    memory.urlOpener = std::make_shared<RecordingUrlOpener>();
    memory.clipboard = std::make_shared<MemoryClipboard>();
    memory.fileDialogs = std::make_shared<ScriptedFileDialogs>();
    memory.networkInterfaces = std::make_shared<FixedNetworkInterfaces>();
    memory.tcpConnector = std::make_shared<ScriptedTcpConnector>();
    memory.processLauncher = std::make_shared<ScriptedProcessLauncher>();
    memory.windowManager = std::make_shared<MemoryWindowManager>();
    memory.trayIcon = std::make_shared<MemoryTrayIcon>();
    memory.webViews = std::make_shared<MemoryWebViewFactory>();

    // Platform is filled by position, so this order has to match the order of Platform's members.
    memory.platform = Platform{
        memory.preferences,  memory.secureStore,     memory.launchAtLogin, memory.packageInfo,
        memory.urlOpener,    memory.clipboard,       memory.fileDialogs,   memory.networkInterfaces,
        memory.tcpConnector, memory.processLauncher, memory.windowManager, memory.trayIcon,
        memory.webViews,
    };
    return memory;
}

}  // namespace veyra
