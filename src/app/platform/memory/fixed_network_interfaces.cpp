/*
 * Test double that returns a copy of its stored interface list. While failing is set, list()
 * throws AppError instead. setInterfaces replaces the list.
 */
#include "platform/memory/fixed_network_interfaces.h"

#include "core/error.h"

namespace veyra {

FixedNetworkInterfaces::FixedNetworkInterfaces(QList<NetworkInterfaceInfo> interfaces)
    : m_interfaces(std::move(interfaces)) {}

QList<NetworkInterfaceInfo> FixedNetworkInterfaces::list() const {
    if (m_failing) {
        throw AppError(QStringLiteral("无法读取网络接口"));
    }
    return m_interfaces;
}

void FixedNetworkInterfaces::setInterfaces(QList<NetworkInterfaceInfo> interfaces) {
    m_interfaces = std::move(interfaces);
}

}  // namespace veyra
