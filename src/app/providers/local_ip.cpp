/*
 * Finds the machine's LAN IPv4 address in an interface listing, and wraps that search in a
 * coroutine that yields none instead of failing.
 */
#include "providers/local_ip.h"

#include "core/error.h"

#include <QAbstractSocket>

#include <utility>

namespace veyra {

std::optional<QString> firstLanIpv4(const QList<NetworkInterfaceInfo>& interfaces) {
    for (const NetworkInterfaceInfo& interface : interfaces) {
        // Skipping a loopback interface drops every address on it, even a non-loopback one.
        if (interface.isLoopback) {
            continue;
        }
        for (const QHostAddress& address : interface.addresses) {
            if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback() &&
                !address.isLinkLocal()) {
                return address.toString();
            }
        }
    }
    return std::nullopt;
}

QCoro::Task<std::optional<QString>> loadLocalIp(std::shared_ptr<NetworkInterfaces> interfaces) {
    if (!interfaces) {
        co_return std::nullopt;
    }
    try {
        co_return firstLanIpv4(interfaces->list());
    } catch (const AppError&) {
        co_return std::nullopt;
    }
}

}  // namespace veyra
