#pragma once

#include "platform/tray_icon.h"
#include "services/tray/tray_menu.h"
#include "services/tunnel/tunnel_types.h"

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace veyra {

// What a tray click asks for. The shell fills these; an unset one makes its click do nothing.
struct TrayCallbacks {
    std::function<void()> onShow;
    std::function<void()> onConnect;
    std::function<void()> onDisconnect;
    std::function<void(ProxyMode)> onModeChange;
    std::function<void(bool)> onTunChange;
    std::function<void()> onAutostartToggle;
    std::function<void()> onQuit;
};

// One update of the mirrored state; only the values given are compared and taken.
struct TrayUpdate {
    std::optional<TunnelStatus> status;
    std::optional<QString> serverName;
    bool clearServerName = false;  // wins over serverName
    std::optional<ProxyMode> proxyMode;
    std::optional<bool> tunMode;
    std::optional<bool> autostart;
};

// The tray icon's picture, tooltip and menu, mirrored from state the shell pushes in, and
// clicks turned into the shell's callbacks. It never changes its own state on a click: the
// shell pushes the outcome back through update().
class TrayService : public QObject {
    Q_OBJECT
public:
    // tray may be null (no tray on this desktop): everything then does nothing.
    explicit TrayService(std::shared_ptr<TrayIcon> tray, QObject* parent = nullptr);
    ~TrayService() override;

    // The process-wide service, made on first use with the tray facility given to
    // useTrayIcon. It is never deleted, so the icon outlives nothing it depends on at exit.
    static TrayService& instance();
    // Registers the host's tray facility for instance(); call before the shell first uses it.
    static void useTrayIcon(std::shared_ptr<TrayIcon> tray);

    // Listens to the tray, shows the idle icon with the tooltip "Veyra" and builds the menu.
    void init();
    // Takes the given values that differ; only then redraws icon, tooltip and menu, in order.
    // Answers whether anything changed.
    bool update(const TrayUpdate& change);
    // Stops listening and removes the icon.
    void destroy();

    TrayCallbacks& callbacks() { return m_callbacks; }
    void setCallbacks(TrayCallbacks callbacks) { m_callbacks = std::move(callbacks); }
    const TrayState& state() const { return m_state; }
    // The menu as last handed to the tray.
    const QList<TrayMenuItem>& menu() const { return m_menu; }

    // Tray events.
    void onTrayIconMouseDown();
    void onTrayIconRightMouseDown();
    void onTrayMenuItemClick(const QString& key);

private:
    void setTrayIcon(std::shared_ptr<TrayIcon> tray);
    void listen();
    void stopListening();
    void refreshIconAndToolTip();
    void rebuildMenu();
    bool isInCurrentMenu(const QString& key) const;

    std::shared_ptr<TrayIcon> m_tray;
    QList<QMetaObject::Connection> m_connections;
    TrayState m_state;
    QList<TrayMenuItem> m_menu;
    TrayCallbacks m_callbacks;
};

}  // namespace veyra
