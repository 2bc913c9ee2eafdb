/*
 * One include gives a test every double together with the Platform type. makeMemoryPlatform fills
 * the struct so that the typed pointers and the ones inside platform refer to the same objects.
 */
#pragma once

#include "platform/memory/fixed_network_interfaces.h"
#include "platform/memory/fixed_package_info.h"
#include "platform/memory/memory_clipboard.h"
#include "platform/memory/memory_launch_at_login.h"
#include "platform/memory/memory_preferences_store.h"
#include "platform/memory/memory_secure_store.h"
#include "platform/memory/memory_tray_icon.h"
#include "platform/memory/memory_web_view.h"
#include "platform/memory/memory_window_manager.h"
#include "platform/memory/recording_url_opener.h"
#include "platform/memory/scripted_file_dialogs.h"
#include "platform/memory/scripted_process_launcher.h"
#include "platform/memory/scripted_tcp_connector.h"
#include "platform/platform.h"

namespace veyra {

// Every facility as an in-memory double: `platform` to hand to the code under test, and the
// same objects by their concrete types to script and inspect them.
struct MemoryPlatform {
    // Filled from the typed fields below when the struct is made. Assigning a new object to a
    // typed field afterwards does not change what platform holds.
    Platform platform;
    std::shared_ptr<MemoryPreferencesStore> preferences;
    std::shared_ptr<MemorySecureStore> secureStore;
    std::shared_ptr<MemoryLaunchAtLogin> launchAtLogin;
    std::shared_ptr<FixedPackageInfo> packageInfo;
    std::shared_ptr<RecordingUrlOpener> urlOpener;
    std::shared_ptr<MemoryClipboard> clipboard;
    std::shared_ptr<ScriptedFileDialogs> fileDialogs;
    std::shared_ptr<FixedNetworkInterfaces> networkInterfaces;
    std::shared_ptr<ScriptedTcpConnector> tcpConnector;
    std::shared_ptr<ScriptedProcessLauncher> processLauncher;
    std::shared_ptr<MemoryWindowManager> windowManager;
    std::shared_ptr<MemoryTrayIcon> trayIcon;
    std::shared_ptr<MemoryWebViewFactory> webViews;
};

// Each call makes new doubles, so two platforms made this way share no state.
MemoryPlatform makeMemoryPlatform();

}  // namespace veyra
