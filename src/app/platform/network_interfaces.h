#pragma once

#include <QHostAddress>
#include <QList>
#include <QString>

namespace veyra {

struct NetworkInterfaceInfo {
    QString name;
    bool isLoopback = false;
    // In the order the operating system lists them; link-local addresses are left out.
    QList<QHostAddress> addresses;
};

// The machine's network interfaces, in the operating system's order.
class NetworkInterfaces {
public:
    virtual ~NetworkInterfaces() = default;
    // Throws AppError when the listing fails.
    virtual QList<NetworkInterfaceInfo> list() const = 0;
};

}  // namespace veyra
