#pragma once

#include "platform/network_interfaces.h"

#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace veyra {

// The machine's address on the local network: the first IPv4 address, in the operating
// system's order of interfaces and addresses, that is neither loopback nor link-local
// (169.254.0.0/16).
std::optional<QString> firstLanIpv4(const QList<NetworkInterfaceInfo>& interfaces);

// firstLanIpv4 over the facility's listing; none when the facility is missing or fails.
QCoro::Task<std::optional<QString>> loadLocalIp(std::shared_ptr<NetworkInterfaces> interfaces);

}  // namespace veyra
