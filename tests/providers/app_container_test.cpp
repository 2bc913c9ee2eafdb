/*
 * Checks how AppContainer builds and holds its providers, and the local-IP rule behind
 * localIpProvider. Each restart() makes a new container over the same in-memory platform.
 * Preferences written through one container are therefore read by the next, which is how
 * persistence across runs is tested. firstLanIpv4 is tested on its own against a table of
 * interface listings. The enum name helpers are checked to round-trip.
 */
#include "providers/app_container.h"
#include "providers/local_ip.h"

#include "support/coro_test.h"

#include "platform/memory/memory_platform.h"

#include <QHostAddress>

#include <gmock/gmock.h>

#include <memory>
#include <optional>

namespace veyra {
namespace {

class AppContainerTest : public ::testing::Test {
protected:
    MemoryPlatform m_memory = makeMemoryPlatform();

    // Null goes in for the first three dependencies and false for the flag. Only m_memory's
    // preferences and platform are real, so each call acts as a fresh run over the same stored
    // state.
    std::unique_ptr<AppContainer> restart() {
        return std::make_unique<AppContainer>(nullptr, nullptr, nullptr, m_memory.preferences,
                                              false, m_memory.platform);
    }
};

TEST_F(AppContainerTest, ProvidersAreCreatedOnceAndKept) {
    const auto container = restart();
    // Equal addresses show that a getter hands back the same held object on every call instead of
    // building a new one.
    EXPECT_EQ(&container->proxyModeProvider(), &container->proxyModeProvider());
    EXPECT_EQ(&container->tunModeProvider(), &container->tunModeProvider());
    // The two providers have unrelated types, so they are compared as raw addresses to show that
    // each getter holds its own object.
    EXPECT_NE(static_cast<void*>(&container->tunModeProvider()),
              static_cast<void*>(&container->lanProxyEnabledProvider()));
}

TEST_F(AppContainerTest, ProxyModeStartsInRulesOnEveryRun) {
    restart()->proxyModeProvider().set(ProxyMode::global);
    // The second container reads the same preferences, yet the mode is back to rules, so the
    // global choice was not carried over.
    EXPECT_EQ(restart()->proxyModeProvider().value(), ProxyMode::rules);
}

TEST_F(AppContainerTest, TransientStateStartsEmpty) {
    const auto container = restart();
    EXPECT_FALSE(container->announcementDismissedProvider().value());
    EXPECT_TRUE(container->serverLatenciesProvider().value().isEmpty());

    container->serverLatenciesProvider().set({{7, 120}, {8, std::nullopt}});
    // In value(8, 1), 1 is the fallback for a missing key. Getting nullopt back shows that key 8
    // is stored with an explicit none rather than left out.
    EXPECT_EQ(container->serverLatenciesProvider().value().value(8, 1), std::nullopt);
    EXPECT_TRUE(m_memory.preferences->keys().isEmpty()) << "none of these is persisted";
}

TEST_F(AppContainerTest, LocalIpComesFromTheInterfaceListing) {
    // Loopback comes first in the listing, yet the expected answer is eth0's address, so the
    // loopback entry is passed over.
    m_memory.networkInterfaces->setInterfaces(
        {{QStringLiteral("lo"), true, {QHostAddress(QStringLiteral("127.0.0.1"))}},
         {QStringLiteral("eth0"), false, {QHostAddress(QStringLiteral("192.168.1.20"))}}});
    const auto container = restart();
    EXPECT_EQ(await(container->localIpProvider().future()), QStringLiteral("192.168.1.20"));
}

TEST_F(AppContainerTest, LocalIpIsNoneWhenTheListingFails) {
    m_memory.networkInterfaces->setFailing(true);
    const auto container = restart();
    EXPECT_EQ(await(container->localIpProvider().future()), std::nullopt);
    // A failed listing still ends in the data state, holding no address, rather than in an error
    // state.
    EXPECT_EQ(container->localIpProvider().state(), FutureState::data);
}

TEST(LocalIpTest, NoneWithoutTheFacility) {
    EXPECT_EQ(await(loadLocalIp(nullptr)), std::nullopt);
}

struct LocalIpCase {
    const char* name;
    QList<NetworkInterfaceInfo> interfaces;
    std::optional<QString> expected;
};

NetworkInterfaceInfo interfaceWith(const char* name, QList<const char*> addresses,
                                   bool loopback = false) {
    NetworkInterfaceInfo info{QString::fromLatin1(name), loopback, {}};
    for (const char* address : addresses) {
        info.addresses.append(QHostAddress(QString::fromLatin1(address)));
    }
    return info;
}

class LocalIpRulesTest : public ::testing::TestWithParam<LocalIpCase> {};

TEST_P(LocalIpRulesTest, PicksTheFirstUsableIpv4) {
    EXPECT_EQ(firstLanIpv4(GetParam().interfaces), GetParam().expected);
}

// The lambda at the end names each instance after its case. The cases show that loopback-range
// addresses are skipped even on a non-loopback interface. Link-local and IPv6 addresses are
// skipped too, and the first usable address in listing order wins.
INSTANTIATE_TEST_SUITE_P(
    Listings, LocalIpRulesTest,
    ::testing::Values(
        LocalIpCase{"Empty", {}, std::nullopt},
        LocalIpCase{
            "OnlyLoopback", {interfaceWith("lo", {"127.0.0.1", "::1"}, true)}, std::nullopt},
        LocalIpCase{"LoopbackAddressOnAnotherInterface",
                    {interfaceWith("dummy", {"127.0.0.2", "10.1.2.3"})},
                    QStringLiteral("10.1.2.3")},
        LocalIpCase{"LinkLocalSkipped",
                    {interfaceWith("eth0", {"169.254.10.1"}), interfaceWith("wlan0", {"10.0.0.5"})},
                    QStringLiteral("10.0.0.5")},
        LocalIpCase{"Ipv6Skipped",
                    {interfaceWith("eth0", {"fe80::1", "2001:db8::5", "172.16.0.9"})},
                    QStringLiteral("172.16.0.9")},
        LocalIpCase{"OnlyIpv6", {interfaceWith("eth0", {"2001:db8::5"})}, std::nullopt},
        LocalIpCase{"OperatingSystemOrderKept",
                    {interfaceWith("lo", {"127.0.0.1"}, true),
                     interfaceWith("wlan0", {"192.168.3.4", "192.168.3.5"}),
                     interfaceWith("eth0", {"10.0.0.1"})},
                    QStringLiteral("192.168.3.4")}),
    [](const ::testing::TestParamInfo<LocalIpCase>& info) { return std::string(info.param.name); });

TEST(AppEnumsTest, NamesRoundTrip) {
    for (const ProxyMode mode : {ProxyMode::rules, ProxyMode::global, ProxyMode::direct}) {
        EXPECT_EQ(proxyModeFromName(proxyModeName(mode)), mode);
    }
    for (const TunnelStatus status :
         {TunnelStatus::disconnected, TunnelStatus::connecting, TunnelStatus::connected,
          TunnelStatus::switching, TunnelStatus::disconnecting, TunnelStatus::error}) {
        EXPECT_EQ(tunnelStatusFromName(tunnelStatusName(status)), status);
    }
    EXPECT_EQ(proxyModeName(ProxyMode::global), QStringLiteral("global"));
    EXPECT_EQ(tunnelStatusName(TunnelStatus::disconnecting), QStringLiteral("disconnecting"));
    // Lookup is case-sensitive, so the capitalised name yields no mode.
    EXPECT_EQ(proxyModeFromName(u"Rules"), std::nullopt);
}

}  // namespace
}  // namespace veyra
