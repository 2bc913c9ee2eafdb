/*
 * Converts ProxyMode and TunnelStatus to and from their member names. Each direction does a linear
 * scan over one constant table of pairs per enum, so both directions read the same rows and cannot
 * drift apart.
 */
#include "services/tunnel/tunnel_types.h"

#include <array>
#include <utility>

namespace veyra {

namespace {

using namespace Qt::StringLiterals;

// A member added to the enum needs a row here. Without one, its name comes back empty and its text
// never parses.
constexpr std::array<std::pair<ProxyMode, QLatin1StringView>, 3> kProxyModeNames{{
    {ProxyMode::rules, "rules"_L1},
    {ProxyMode::global, "global"_L1},
    {ProxyMode::direct, "direct"_L1},
}};

constexpr std::array<std::pair<TunnelStatus, QLatin1StringView>, 6> kTunnelStatusNames{{
    {TunnelStatus::disconnected, "disconnected"_L1},
    {TunnelStatus::connecting, "connecting"_L1},
    {TunnelStatus::connected, "connected"_L1},
    {TunnelStatus::switching, "switching"_L1},
    {TunnelStatus::disconnecting, "disconnecting"_L1},
    {TunnelStatus::error, "error"_L1},
}};

// When the value has no row, this returns an empty QString rather than a number or a placeholder.
template <typename Enum, std::size_t N>
QString nameOf(const std::array<std::pair<Enum, QLatin1StringView>, N>& table, Enum value) {
    for (const auto& [member, name] : table) {
        if (member == value) {
            return name;
        }
    }
    return {};
}

template <typename Enum, std::size_t N>
std::optional<Enum> memberNamed(const std::array<std::pair<Enum, QLatin1StringView>, N>& table,
                                QStringView name) {
    for (const auto& [member, memberName] : table) {
        // The match is exact and case-sensitive, so "Rules" or " rules" gives nullopt.
        if (name == memberName) {
            return member;
        }
    }
    return std::nullopt;
}

}  // namespace

QString proxyModeName(ProxyMode mode) {
    return nameOf(kProxyModeNames, mode);
}

std::optional<ProxyMode> proxyModeFromName(QStringView name) {
    return memberNamed(kProxyModeNames, name);
}

QString tunnelStatusName(TunnelStatus status) {
    return nameOf(kTunnelStatusNames, status);
}

std::optional<TunnelStatus> tunnelStatusFromName(QStringView name) {
    return memberNamed(kTunnelStatusNames, name);
}

}  // namespace veyra
