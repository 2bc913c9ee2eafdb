/*
 * Keeps the tray icon in step with state pushed from outside and routes its clicks to callbacks. A
 * shared instance is created lazily from the tray registered through useTrayIcon. Swapping the
 * tray later carries listening over to the new one. update() merges a partial TrayUpdate into the
 * stored state and redraws only on a change, rebuilding the menu that decides which clicks are
 * still valid. With no tray, drawing does nothing.
 */
#include "services/tray/tray_service.h"

#include <utility>

namespace veyra {

namespace {

// Function-local statics exist on first use, whatever the order of static initialisation.
std::shared_ptr<TrayIcon>& registeredTrayIcon() {
    static std::shared_ptr<TrayIcon> tray;
    return tray;
}

TrayService*& sharedService() {
    static TrayService* service = nullptr;
    return service;
}

// Leaves current untouched and answers false when given is empty or equal, so an update holding
// only unchanged values draws nothing.
template <typename T>
bool takeIfDifferent(T& current, const std::optional<T>& given) {
    if (!given || *given == current) {
        return false;
    }
    current = *given;
    return true;
}

// Searches depth first through submenus. Separators and disabled items never match, so a disabled
// entry cannot be triggered by its key.
bool containsKey(const QList<TrayMenuItem>& items, const QString& key) {
    for (const TrayMenuItem& item : items) {
        if (!item.separator && item.enabled && item.key == key) {
            return true;
        }
        if (containsKey(item.submenu, key)) {
            return true;
        }
    }
    return false;
}

// Skips an unset callback, so a click the shell has not wired does nothing.
template <typename... Args>
void call(const std::function<void(Args...)>& callback, Args... args) {
    if (callback) {
        callback(args...);
    }
}

}  // namespace

TrayService::TrayService(std::shared_ptr<TrayIcon> tray, QObject* parent)
    : QObject(parent), m_tray(std::move(tray)) {}

TrayService::~TrayService() {
    stopListening();
}

TrayService& TrayService::instance() {
    TrayService*& service = sharedService();
    if (!service) {
        // Takes whatever tray is registered at this moment; a later useTrayIcon reaches this
        // instance through setTrayIcon.
        service = new TrayService(registeredTrayIcon());
    }
    return *service;
}

void TrayService::useTrayIcon(std::shared_ptr<TrayIcon> tray) {
    registeredTrayIcon() = tray;
    if (TrayService* service = sharedService()) {
        service->setTrayIcon(std::move(tray));
    }
}

void TrayService::setTrayIcon(std::shared_ptr<TrayIcon> tray) {
    // The list is empty when listening never started, destroy() stopped it, or the tray was null.
    // Only a listening service reconnects to the new tray.
    const bool wasListening = !m_connections.isEmpty();
    stopListening();
    m_tray = std::move(tray);
    if (wasListening) {
        listen();
    }
}

void TrayService::init() {
    listen();
    if (!m_tray) {
        return;
    }
    m_tray->setIcon(trayIconResource(trayIconAsset(trayIconName(TunnelStatus::disconnected))));
    m_tray->setToolTip(QStringLiteral("Veyra"));
    m_tray->show();
    rebuildMenu();
}

bool TrayService::update(const TrayUpdate& change) {
    bool changed = takeIfDifferent(m_state.status, change.status);
    // Clearing counts as a change only when a name was set; a given name equal to the stored one
    // is ignored.
    if (change.clearServerName) {
        changed = m_state.serverName.has_value() || changed;
        m_state.serverName.reset();
    } else if (change.serverName && change.serverName != m_state.serverName) {
        m_state.serverName = change.serverName;
        changed = true;
    }
    changed = takeIfDifferent(m_state.proxyMode, change.proxyMode) || changed;
    changed = takeIfDifferent(m_state.tunMode, change.tunMode) || changed;
    changed = takeIfDifferent(m_state.autostart, change.autostart) || changed;
    if (changed) {
        refreshIconAndToolTip();
        rebuildMenu();
    }
    return changed;
}

void TrayService::destroy() {
    stopListening();
    m_menu.clear();
    if (m_tray) {
        m_tray->destroy();
    }
}

void TrayService::onTrayIconMouseDown() {
    call(m_callbacks.onShow);
}

void TrayService::onTrayIconRightMouseDown() {
    // The tray pops its menu up by itself.
}

void TrayService::onTrayMenuItemClick(const QString& key) {
    // A click from a menu that has since been replaced (say "快速连接" while connecting) is
    // not an item of the menu on screen: it does nothing.
    if (!isInCurrentMenu(key)) {
        return;
    }
    if (key == tray_keys::show) {
        call(m_callbacks.onShow);
    } else if (key == tray_keys::connect) {
        call(m_callbacks.onConnect);
    } else if (key == tray_keys::disconnect) {
        call(m_callbacks.onDisconnect);
    } else if (key == tray_keys::modeRules) {
        call(m_callbacks.onModeChange, ProxyMode::rules);
    } else if (key == tray_keys::modeGlobal) {
        call(m_callbacks.onModeChange, ProxyMode::global);
    } else if (key == tray_keys::modeDirect) {
        call(m_callbacks.onModeChange, ProxyMode::direct);
    } else if (key == tray_keys::tun) {
        // Sends the negation of the stored value, so a ticked box asks for false. m_state itself
        // is left as it is here.
        call(m_callbacks.onTunChange, !m_state.tunMode);
    } else if (key == tray_keys::autostart) {
        call(m_callbacks.onAutostartToggle);
    } else if (key == tray_keys::quit) {
        call(m_callbacks.onQuit);
    }
}

void TrayService::listen() {
    // Dropping the old connections first keeps a repeated listen() from delivering each click
    // twice.
    stopListening();
    if (!m_tray) {
        return;
    }
    TrayIcon* tray = m_tray.get();
    m_connections.append(
        QObject::connect(tray, &TrayIcon::leftClicked, this, &TrayService::onTrayIconMouseDown));
    m_connections.append(QObject::connect(tray, &TrayIcon::rightClicked, this,
                                          &TrayService::onTrayIconRightMouseDown));
    m_connections.append(
        QObject::connect(tray, &TrayIcon::itemClicked, this, &TrayService::onTrayMenuItemClick));
}

void TrayService::stopListening() {
    for (const QMetaObject::Connection& connection : std::as_const(m_connections)) {
        QObject::disconnect(connection);
    }
    m_connections.clear();
}

void TrayService::refreshIconAndToolTip() {
    if (!m_tray) {
        return;
    }
    m_tray->setIcon(trayIconResource(trayIconAsset(trayIconName(m_state.status))));
    m_tray->setToolTip(trayToolTip(m_state));
}

void TrayService::rebuildMenu() {
    m_menu = buildTrayMenu(m_state);
    if (m_tray) {
        m_tray->setMenu(m_menu);
    }
}

bool TrayService::isInCurrentMenu(const QString& key) const {
    // An empty key never matches, even if some item carries an empty key.
    return !key.isEmpty() && containsKey(m_menu, key);
}

}  // namespace veyra
