#pragma once

#include "platform/tray_icon.h"
#include "services/tunnel/tunnel_types.h"

#include <QList>
#include <QString>

#include <optional>

namespace veyra {

// What the tray shows, mirrored from the tunnel and the settings.
struct TrayState {
    TunnelStatus status = TunnelStatus::disconnected;
    std::optional<QString> serverName;
    ProxyMode proxyMode = ProxyMode::rules;
    bool tunMode = false;
    bool autostart = false;

    bool operator==(const TrayState&) const = default;
};

// Menu item keys, reported back by clicks.
namespace tray_keys {
inline constexpr QLatin1StringView show{"show"};
inline constexpr QLatin1StringView connect{"connect"};
inline constexpr QLatin1StringView disconnect{"disconnect"};
inline constexpr QLatin1StringView modeRules{"mode_rules"};
inline constexpr QLatin1StringView modeGlobal{"mode_global"};
inline constexpr QLatin1StringView modeDirect{"mode_direct"};
inline constexpr QLatin1StringView tun{"tun"};
inline constexpr QLatin1StringView autostart{"autostart"};
inline constexpr QLatin1StringView quit{"quit"};
}  // namespace tray_keys

// "tray_connected", "tray_connecting" (also while disconnecting), "tray_error" or
// "tray_disconnected".
QString trayIconName(TunnelStatus status);
// The picture asset of an icon name: "assets/icons/<name>.png".
QString trayIconAsset(const QString& iconName);
// The bundled resource that holds an asset ("assets/icons/x.png" → ":/icons/x.png"); what the
// tray facility is given to draw.
QString trayIconResource(const QString& asset);

QString trayToolTip(const TrayState& state);

// The whole menu for state, top to bottom.
QList<TrayMenuItem> buildTrayMenu(const TrayState& state);

}  // namespace veyra
