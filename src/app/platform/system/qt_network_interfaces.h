#pragma once

#include "platform/network_interfaces.h"

namespace veyra {

// The machine's interfaces as QNetworkInterface sees them.
class QtNetworkInterfaces : public NetworkInterfaces {
public:
    QList<NetworkInterfaceInfo> list() const override;
};

}  // namespace veyra
