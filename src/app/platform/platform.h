/*
 * Collects every platform facility in one struct of shared pointers, so each component that takes
 * the struct shares ownership of the facilities it uses.
 */
#pragma once

#include "platform/child_process.h"
#include "platform/clipboard.h"
#include "platform/file_dialogs.h"
#include "platform/launch_at_login.h"
#include "platform/network_interfaces.h"
#include "platform/package_info.h"
#include "platform/preferences_store.h"
#include "platform/secure_store.h"
#include "platform/tcp_connector.h"
#include "platform/tray_icon.h"
#include "platform/url_opener.h"
#include "platform/web_view.h"
#include "platform/window_manager.h"

#include <memory>

namespace veyra {

// The platform facilities the host registered. A facility whose registration failed is null;
// its users treat that like a failing call.
struct Platform {
    std::shared_ptr<PreferencesStore> preferences;
    std::shared_ptr<SecureStore> secureStore;
    std::shared_ptr<LaunchAtLogin> launchAtLogin;
    std::shared_ptr<PackageInfoSource> packageInfo;
    std::shared_ptr<UrlOpener> urlOpener;
    std::shared_ptr<Clipboard> clipboard;
    std::shared_ptr<FileDialogs> fileDialogs;
    std::shared_ptr<NetworkInterfaces> networkInterfaces;
    std::shared_ptr<TcpConnector> tcpConnector;
    // This launcher both creates child processes to drive and runs programs to completion through
    // run().
    std::shared_ptr<ProcessLauncher> processLauncher;
    std::shared_ptr<WindowManager> windowManager;
    std::shared_ptr<TrayIcon> trayIcon;
    // This member is a factory, not a view: each create() hands its caller sole ownership of a new
    // web view.
    std::shared_ptr<WebViewFactory> webViews;
};

}  // namespace veyra
