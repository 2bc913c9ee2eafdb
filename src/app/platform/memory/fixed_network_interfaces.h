#pragma once

#include "platform/network_interfaces.h"

namespace veyra {

// A fixed list of interfaces; setFailing makes list() throw.
class FixedNetworkInterfaces : public NetworkInterfaces {
public:
    FixedNetworkInterfaces() = default;
    explicit FixedNetworkInterfaces(QList<NetworkInterfaceInfo> interfaces);

    QList<NetworkInterfaceInfo> list() const override;

    void setInterfaces(QList<NetworkInterfaceInfo> interfaces);
    void setFailing(bool failing) { m_failing = failing; }

private:
    QList<NetworkInterfaceInfo> m_interfaces;
    bool m_failing = false;
};

}  // namespace veyra
