/*
 * Builds the app's Platform by running a list of named steps in list order, each of which fills
 * one facility field. When a step throws, one warning is logged and that field is left as it was,
 * while the later steps and startup go on. The desktop list passes the window to the file dialogs
 * and the window manager. It puts the preferences store before the secure store, because building
 * the secure store reads platform.preferences. registerPlatformFacilities only runs that list.
 */
#include "platform/gui/register_platform.h"

#include "auth/auth_store.h"
#include "platform/gui/desktop_url_opener.h"
#include "platform/gui/qt_clipboard.h"
#include "platform/gui/qt_file_dialogs.h"
#include "platform/gui/qt_tray_icon.h"
#include "platform/gui/qt_window_manager.h"
#include "platform/gui/web_view_module_loader.h"
#include "platform/system/build_package_info.h"
#include "platform/system/launch_at_login_factory.h"
#include "platform/system/on_demand_secure_store.h"
#include "platform/system/qsettings_preferences_store.h"
#include "platform/system/qt_network_interfaces.h"
#include "platform/system/qt_process_launcher.h"
#include "platform/system/secure_store_module_loader.h"
#include "platform/system/socket_tcp_connector.h"

#include <QtGlobal>

#include <exception>

namespace veyra {

namespace {

void reportFailure(const QString& name, const QString& reason) {
    // noquote() keeps qWarning from wrapping the text in quotation marks.
    qWarning().noquote() << QStringLiteral("[platform] %1 unavailable: %2").arg(name, reason);
}

// The operating system's store, from its module, opened only once an entry may be in it.
std::shared_ptr<SecureStore> makeSecureStore(const Platform& platform) {
    // The factory lambda captures the loader by shared pointer, so the loader stays alive as long
    // as the lambda does. The store is also given the preferences store and the signed-in marker
    // keys.
    auto loader = std::make_shared<SecureStoreModuleLoader>();
    return std::make_shared<OnDemandSecureStore>(
        [loader]() -> std::shared_ptr<SecureStore> { return loader->create(); },
        platform.preferences, AuthStore::signedInMarkerKeys());
}

}  // namespace

Platform registerFacilities(const QList<FacilityRegistration>& registrations) {
    Platform platform;
    for (const FacilityRegistration& registration : registrations) {
        // std::exception gives its what() text, read as UTF-8. The catch-all covers anything else,
        // so no throw leaves this loop. Each step assigns its field only once its object is built,
        // so a failed step leaves the field unset.
        try {
            registration.registerInto(platform);
        } catch (const std::exception& error) {
            reportFailure(registration.name, QString::fromUtf8(error.what()));
        } catch (...) {
            reportFailure(registration.name, QStringLiteral("unknown error"));
        }
    }
    return platform;
}

QList<FacilityRegistration> desktopFacilityRegistrations(QWidget* window) {
    // Steps run in this order. A step that reads a field filled by another must come after it, as
    // the secure store does with the preferences. The window pointer is captured by value for the
    // two steps that use it.
    return {
        {QStringLiteral("file dialogs"),
         [window](Platform& p) { p.fileDialogs = std::make_shared<QtFileDialogs>(window); }},
        {QStringLiteral("preferences store"),
         [](Platform& p) { p.preferences = std::make_shared<QSettingsPreferencesStore>(); }},
        // After the preferences, which keep the flag that says whether to open it at all.
        {QStringLiteral("secure store"), [](Platform& p) { p.secureStore = makeSecureStore(p); }},
        {QStringLiteral("package information"),
         [](Platform& p) { p.packageInfo = std::make_shared<BuildPackageInfo>(); }},
        {QStringLiteral("launch at login"),
         [](Platform& p) { p.launchAtLogin = createLaunchAtLogin(); }},
        {QStringLiteral("tray icon"),
         [](Platform& p) { p.trayIcon = std::make_shared<QtTrayIcon>(); }},
        {QStringLiteral("URL opener"),
         [](Platform& p) { p.urlOpener = std::make_shared<DesktopUrlOpener>(); }},
        {QStringLiteral("clipboard"),
         [](Platform& p) { p.clipboard = std::make_shared<QtClipboard>(); }},
        {QStringLiteral("web view"),
         [](Platform& p) { p.webViews = std::make_shared<WebViewModuleLoader>(); }},
        {QStringLiteral("network interfaces"),
         [](Platform& p) { p.networkInterfaces = std::make_shared<QtNetworkInterfaces>(); }},
        {QStringLiteral("TCP connector"),
         [](Platform& p) { p.tcpConnector = std::make_shared<SocketTcpConnector>(); }},
        {QStringLiteral("child processes"),
         [](Platform& p) { p.processLauncher = std::make_shared<QtProcessLauncher>(); }},
        {QStringLiteral("window manager"),
         [window](Platform& p) { p.windowManager = std::make_shared<QtWindowManager>(window); }},
    };
}

Platform registerPlatformFacilities(QWidget* window) {
    return registerFacilities(desktopFacilityRegistrations(window));
}

}  // namespace veyra
