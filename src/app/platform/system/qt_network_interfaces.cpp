/*
 * Lists every network interface Qt reports, with its name, its loopback flag and its addresses.
 */
#include "platform/system/qt_network_interfaces.h"

#include <QNetworkInterface>

namespace veyra {

QList<NetworkInterfaceInfo> QtNetworkInterfaces::list() const {
    QList<NetworkInterfaceInfo> interfaces;
    const QList<QNetworkInterface> all = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& interface : all) {
        NetworkInterfaceInfo info;
        info.name = interface.name();
        info.isLoopback = interface.flags().testFlag(QNetworkInterface::IsLoopBack);
        const QList<QNetworkAddressEntry> entries = interface.addressEntries();
        for (const QNetworkAddressEntry& entry : entries) {
            // Link-local addresses are left out; an interface left with no addresses is still
            // listed.
            if (!entry.ip().isLinkLocal()) {
                info.addresses.append(entry.ip());
            }
        }
        interfaces.append(info);
    }
    return interfaces;
}

}  // namespace veyra
