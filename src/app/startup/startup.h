#pragma once

#include "config/remote_config.h"
#include "platform/platform.h"
#include "providers/app_container.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace veyra {

struct StartupOptions {
    // The remote configuration's settings; the build settings' values when not given. Their
    // trusted CA is always the one startup reads from the build settings' extra CA file.
    std::optional<RemoteConfig::Options> remoteConfigOptions;
    // The running executable registered for launch at login; the application's own file, with
    // links resolved, when empty.
    QString executablePath;
    // Awaited right after the window has been asked to show, before any other step. The GUI
    // waits here for the window's first frame, so that it appears before the network and crypto
    // set-up of the later steps take the event loop.
    std::function<QCoro::Task<>()> afterWindowShown;
};

// Applies the main window's options (size, minimum size, centring, title) and then asks it to
// show itself and take focus. A null window manager is skipped.
void prepareMainWindow(WindowManager* windowManager);

// Whether the app is registered to start at login. Any failure, or a missing facility, gives
// false without a message: startup must go on regardless.
bool readLaunchAtLogin(const Platform& platform, const QString& executablePath);

// The panel base address: the first relay host when a relay is configured, else the first panel
// domain, else the default panel domain; always "https://" + host.
QString choosePanelBaseUrl(const RemoteConfig& config, const QString& defaultPanelDomain);

// Runs the startup steps in order: window, launch at login, the four services, the remote
// configuration load (never fails), the panel base address, the panel adapter, the container.
// The build settings' extra CA file is read once, here, and handed to every HTTP client that the
// services make (configuration fetch, panel, subscription, the tunnel's address look-up) and to
// every web view (which also hands links to other applications to the platform's URL opener).
// The caller starts the user interface with the returned container.
QCoro::Task<std::unique_ptr<AppContainer>> runStartup(Platform platform,
                                                      StartupOptions options = {});

}  // namespace veyra
