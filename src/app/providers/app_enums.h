#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace veyra {

// The engine's routing mode. Never stored or compared by position.
enum class ProxyMode { rules, global, direct };

// The tunnel service's state, in this order. The service itself never enters `switching`.
enum class TunnelStatus { disconnected, connecting, connected, switching, disconnecting, error };

// The app's appearance: follow the system, or a fixed light or dark theme.
enum class ThemeMode { system, light, dark };

// The language of the user interface.
enum class AppLocale { zh, en };

// The member's own name ("rules", "connected", ...), for logs and stored texts.
QString proxyModeName(ProxyMode mode);
std::optional<ProxyMode> proxyModeFromName(QStringView name);
QString tunnelStatusName(TunnelStatus status);
std::optional<TunnelStatus> tunnelStatusFromName(QStringView name);

// "system", "light" or "dark", as the preferences store keeps it.
QString themeModeName(ThemeMode mode);
// Light or dark only for exactly "light" or "dark"; anything else follows the system.
ThemeMode themeModeFromStored(const std::optional<QString>& stored);

// The language code: "zh" or "en".
QString localeCode(AppLocale locale);
// English only for exactly "en"; anything else is Chinese.
AppLocale localeFromStored(const std::optional<QString>& stored);

}  // namespace veyra
