/*
 * Checks the two system-fact readers. BuildPackageInfo must report the build's fixed name,
 * package, version and build number. QtNetworkInterfaces must match
 * QNetworkInterface::allInterfaces position by position, with the same name and loopback flag, and
 * drop every link-local address. Any loopback interface must keep the IPv4 localhost address.
 */
#include "platform/system/build_package_info.h"
#include "platform/system/qt_network_interfaces.h"

#include <QNetworkInterface>

#include <gmock/gmock.h>

namespace veyra {
namespace {

TEST(BuildPackageInfo, ReportsTheBuildsNameAndVersion) {
    const PackageInfo info = BuildPackageInfo().packageInfo();

    EXPECT_EQ(info.appName, QStringLiteral("Veyra"));
    EXPECT_EQ(info.packageName, QStringLiteral("veyra"));
    EXPECT_EQ(info.version, QStringLiteral("1.0.0"));
    EXPECT_EQ(info.buildNumber, QStringLiteral("1"));
}

TEST(QtNetworkInterfaces, ListsTheMachinesInterfacesInOrderWithoutLinkLocalAddresses) {
    const QList<NetworkInterfaceInfo> interfaces = QtNetworkInterfaces().list();
    const QList<QNetworkInterface> expected = QNetworkInterface::allInterfaces();

    // ASSERT stops the test on a size mismatch, so the loop below never indexes past the end of
    // the shorter list.
    ASSERT_EQ(interfaces.size(), expected.size());
    bool sawLoopback = false;
    for (qsizetype i = 0; i < interfaces.size(); ++i) {
        EXPECT_EQ(interfaces[i].name, expected[i].name());
        EXPECT_EQ(interfaces[i].isLoopback,
                  expected[i].flags().testFlag(QNetworkInterface::IsLoopBack));
        for (const QHostAddress& address : interfaces[i].addresses) {
            EXPECT_FALSE(address.isLinkLocal()) << address.toString().toStdString();
        }
        if (interfaces[i].isLoopback) {
            sawLoopback = true;
            EXPECT_TRUE(interfaces[i].addresses.contains(QHostAddress(QHostAddress::LocalHost)));
        }
    }
    EXPECT_TRUE(sawLoopback);
}

}  // namespace
}  // namespace veyra
