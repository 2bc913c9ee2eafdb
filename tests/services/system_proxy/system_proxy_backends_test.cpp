#include "services/system_proxy/system_proxy_backends.h"
#include "platform/system/qt_process_launcher.h"
#include "services/system_proxy/networksetup_proxy.h"
#include "stand_in_tools.h"
#include "support/coro_test.h"

#include <gmock/gmock.h>

namespace veyra {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using System = ProxyToolEnvironment::System;

QStringList run(std::initializer_list<const char*> words) {
    QStringList list;
    for (const char* word : words) {
        list.append(QString::fromUtf8(word));
    }
    return list;
}

class SystemProxyBackendsTest : public ::testing::Test {
protected:
    ProxyToolEnvironment environment(System system, const char* desktop = "") const {
        ProxyToolEnvironment environment;
        environment.system = system;
        environment.currentDesktop = QString::fromUtf8(desktop);
        environment.searchPath = m_tools.directory();
        return environment;
    }

    SystemProxyBackend choose(System system, const char* desktop = "") {
        return SystemProxyBackends::choose(m_launcher, environment(system, desktop));
    }

    QtProcessLauncher m_launcher;
    StandInTools m_tools;
};

struct ChoiceCase {
    const char* description;
    System system;
    const char* desktop;
    QStringList tools;
    const char* expectedBackend;  // empty: the no-op backend
};

class BackendChoiceTest : public SystemProxyBackendsTest,
                          public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(BackendChoiceTest, ChoosesFromSystemDesktopAndTools) {
    for (const QString& tool : GetParam().tools) {
        m_tools.add(tool);
    }
    const SystemProxyBackend chosen = choose(GetParam().system, GetParam().desktop);
    EXPECT_EQ(chosen.name, QString::fromUtf8(GetParam().expectedBackend));
    ASSERT_NE(chosen.proxy, nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BackendChoiceTest,
    ::testing::Values(
        ChoiceCase{"macos", System::MacOS, "", run({"networksetup", "gsettings"}), "networksetup"},
        ChoiceCase{"macos_without_tool", System::MacOS, "", run({"gsettings"}), ""},
        ChoiceCase{"gnome", System::Linux, "ubuntu:GNOME", run({"gsettings", "kwriteconfig5"}),
                   "gsettings"},
        ChoiceCase{"kde", System::Linux, "KDE", run({"gsettings", "kwriteconfig6"}), "kioslaverc"},
        ChoiceCase{"kde_with_only_gsettings", System::Linux, "KDE", run({"gsettings"}),
                   "gsettings"},
        ChoiceCase{"other_desktop_with_only_kwriteconfig", System::Linux, "XFCE",
                   run({"kwriteconfig5", "dbus-send"}), "kioslaverc"},
        ChoiceCase{"linux_without_tools", System::Linux, "GNOME", run({"dbus-send"}), ""},
        ChoiceCase{"linux_tools_ignored_on_macos", System::MacOS, "KDE", run({"kwriteconfig6"}),
                   ""},
        ChoiceCase{"unknown_system", System::Other, "GNOME", run({"gsettings"}), ""}),
    [](const auto& info) { return std::string(info.param.description); });

TEST_F(SystemProxyBackendsTest, NetworksetupSetsAndClearsBothProxiesOfEveryListedService) {
    // The explanatory line and blank lines name no service; a disabled service keeps its
    // asterisk, and names are trimmed.
    m_tools.add(QStringLiteral("networksetup"),
                "An asterisk (*) denotes that a network service is disabled.\n"
                "Wi-Fi\n\n*Thunderbolt Bridge\n  USB 10/100 LAN  \n");
    const SystemProxyBackend chosen = choose(System::MacOS);

    await(chosen.proxy->apply(QStringLiteral("127.0.0.1"), 10808));
    EXPECT_THAT(
        m_tools.runs(),
        ElementsAreArray(QList<QStringList>{
            run({"networksetup", "-listallnetworkservices"}),
            run({"networksetup", "-setwebproxy", "Wi-Fi", "127.0.0.1", "10808"}),
            run({"networksetup", "-setwebproxystate", "Wi-Fi", "on"}),
            run({"networksetup", "-setsecurewebproxy", "Wi-Fi", "127.0.0.1", "10808"}),
            run({"networksetup", "-setsecurewebproxystate", "Wi-Fi", "on"}),
            run({"networksetup", "-setwebproxy", "*Thunderbolt Bridge", "127.0.0.1", "10808"}),
            run({"networksetup", "-setwebproxystate", "*Thunderbolt Bridge", "on"}),
            run({"networksetup", "-setsecurewebproxy", "*Thunderbolt Bridge", "127.0.0.1",
                 "10808"}),
            run({"networksetup", "-setsecurewebproxystate", "*Thunderbolt Bridge", "on"}),
            run({"networksetup", "-setwebproxy", "USB 10/100 LAN", "127.0.0.1", "10808"}),
            run({"networksetup", "-setwebproxystate", "USB 10/100 LAN", "on"}),
            run({"networksetup", "-setsecurewebproxy", "USB 10/100 LAN", "127.0.0.1", "10808"}),
            run({"networksetup", "-setsecurewebproxystate", "USB 10/100 LAN", "on"})}));

    m_tools.forgetRuns();
    await(chosen.proxy->clear());
    EXPECT_THAT(
        m_tools.runs(),
        ElementsAre(run({"networksetup", "-listallnetworkservices"}),
                    run({"networksetup", "-setwebproxystate", "Wi-Fi", "off"}),
                    run({"networksetup", "-setsecurewebproxystate", "Wi-Fi", "off"}),
                    run({"networksetup", "-setwebproxystate", "*Thunderbolt Bridge", "off"}),
                    run({"networksetup", "-setsecurewebproxystate", "*Thunderbolt Bridge", "off"}),
                    run({"networksetup", "-setwebproxystate", "USB 10/100 LAN", "off"}),
                    run({"networksetup", "-setsecurewebproxystate", "USB 10/100 LAN", "off"})));
}

TEST_F(SystemProxyBackendsTest, NetworksetupIgnoresExitStatusButStopsWhenTheToolCannotRun) {
    // A disabled service makes every command fail; the remaining commands still run.
    m_tools.add(QStringLiteral("networksetup"), "Wi-Fi\nEthernet\n", 4);
    const SystemProxyBackend chosen = choose(System::MacOS);
    await(chosen.proxy->apply(QStringLiteral("127.0.0.1"), 10808));
    EXPECT_EQ(m_tools.runs().size(), 9);

    // A tool that can no longer be started ends the loop without an exception.
    m_tools.forgetRuns();
    m_tools.remove(QStringLiteral("networksetup"));
    await(chosen.proxy->apply(QStringLiteral("127.0.0.1"), 10808));
    await(chosen.proxy->clear());
    EXPECT_THAT(m_tools.runs(), IsEmpty());
}

TEST_F(SystemProxyBackendsTest, NetworksetupServiceListing) {
    EXPECT_THAT(NetworksetupProxy::parseServices("An asterisk (*) denotes…\r\n\r\n"), IsEmpty());
    EXPECT_THAT(NetworksetupProxy::parseServices("Wi-Fi\r\n*iPhone USB\r\n"),
                ElementsAre(QStringLiteral("Wi-Fi"), QStringLiteral("*iPhone USB")));
}

TEST_F(SystemProxyBackendsTest, GsettingsSetsAddressesThenManualModeAndClearsToNone) {
    m_tools.add(QStringLiteral("gsettings"));
    const SystemProxyBackend chosen = choose(System::Linux, "GNOME");

    await(chosen.proxy->apply(QStringLiteral("127.0.0.1"), 10808));
    EXPECT_THAT(
        m_tools.runs(),
        ElementsAre(
            run({"gsettings", "set", "org.gnome.system.proxy.http", "host", "'127.0.0.1'"}),
            run({"gsettings", "set", "org.gnome.system.proxy.http", "port", "10808"}),
            run({"gsettings", "set", "org.gnome.system.proxy.https", "host", "'127.0.0.1'"}),
            run({"gsettings", "set", "org.gnome.system.proxy.https", "port", "10808"}),
            run({"gsettings", "set", "org.gnome.system.proxy", "mode", "'manual'"})));

    m_tools.forgetRuns();
    await(chosen.proxy->clear());
    EXPECT_THAT(m_tools.runs(),
                ElementsAre(run({"gsettings", "set", "org.gnome.system.proxy", "mode", "'none'"})));
}

TEST_F(SystemProxyBackendsTest, GsettingsStopsAtTheFirstFailureWithoutThrowing) {
    // Without a session bus gsettings fails; manual mode must then not be switched on.
    m_tools.add(QStringLiteral("gsettings"), {}, 1);
    const SystemProxyBackend chosen = choose(System::Linux, "GNOME");
    await(chosen.proxy->apply(QStringLiteral("127.0.0.1"), 10808));
    EXPECT_EQ(m_tools.runs().size(), 1);
}

TEST_F(SystemProxyBackendsTest, KdeWritesKioslavercThenAsksKioToReparse) {
    m_tools.add(QStringLiteral("kwriteconfig5"));
    m_tools.add(QStringLiteral("kwriteconfig6"));
    m_tools.add(QStringLiteral("dbus-send"));
    const SystemProxyBackend chosen = choose(System::Linux, "KDE");
    const QStringList reparse = run({"dbus-send", "--type=signal", "/KIO/Scheduler",
                                     "org.kde.KIO.Scheduler.reparseSlaveConfiguration", "string:"});

    await(chosen.proxy->apply(QStringLiteral("127.0.0.1"), 10808));
    EXPECT_THAT(
        m_tools.runs(),
        ElementsAre(run({"kwriteconfig6", "--file", "kioslaverc", "--group", "Proxy Settings",
                         "--key", "httpProxy", "http://127.0.0.1 10808"}),
                    run({"kwriteconfig6", "--file", "kioslaverc", "--group", "Proxy Settings",
                         "--key", "httpsProxy", "http://127.0.0.1 10808"}),
                    run({"kwriteconfig6", "--file", "kioslaverc", "--group", "Proxy Settings",
                         "--key", "ProxyType", "1"}),
                    reparse));

    m_tools.forgetRuns();
    await(chosen.proxy->clear());
    EXPECT_THAT(m_tools.runs(), ElementsAre(run({"kwriteconfig6", "--file", "kioslaverc", "--group",
                                                 "Proxy Settings", "--key", "ProxyType", "0"}),
                                            reparse));
}

TEST_F(SystemProxyBackendsTest, KdeFallsBackToKwriteconfig5) {
    m_tools.add(QStringLiteral("kwriteconfig5"));
    m_tools.add(QStringLiteral("dbus-send"));
    const SystemProxyBackend chosen = choose(System::Linux, "KDE");
    await(chosen.proxy->clear());
    EXPECT_THAT(m_tools.runs(), ElementsAre(run({"kwriteconfig5", "--file", "kioslaverc", "--group",
                                                 "Proxy Settings", "--key", "ProxyType", "0"}),
                                            ::testing::Contains(QStringLiteral("string:"))));
}

}  // namespace
}  // namespace veyra
