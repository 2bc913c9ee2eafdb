#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace veyra {

// The engine's routing mode. Never stored or compared by position.
enum class ProxyMode { rules, global, direct };

// The tunnel service's state, in this order. The service itself never enters `switching`.
enum class TunnelStatus { disconnected, connecting, connected, switching, disconnecting, error };

// The member's own name ("rules", "connected", ...), for logs and stored texts.
QString proxyModeName(ProxyMode mode);
std::optional<ProxyMode> proxyModeFromName(QStringView name);
QString tunnelStatusName(TunnelStatus status);
std::optional<TunnelStatus> tunnelStatusFromName(QStringView name);

}  // namespace veyra
