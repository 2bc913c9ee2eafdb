/*
 * Tests how SystemProxyBackends picks a backend from the system kind, the desktop name and the
 * tools its search path holds, and which command lines each backend then runs, using StandInTools
 * scripts that record every call. The fixture builds a ProxyToolEnvironment whose search path and
 * networksetup path both point into the tools directory. Parameterised cases cover the choice of
 * backend; the remaining tests check command order for networksetup, gsettings and the KDE tools,
 * behaviour when a tool fails or vanishes, the path rules for finding tools, and the parsers for
 * networksetup output and gsettings strings.
 */
#include "services/system_proxy/system_proxy_backends.h"
#include "platform/system/qt_process_launcher.h"
#include "services/system_proxy/gsettings_proxy.h"
#include "services/system_proxy/networksetup_proxy.h"
#include "stand_in_tools.h"
#include "support/coro_test.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonObject>

#include <gmock/gmock.h>

namespace veyra {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using System = ProxyToolEnvironment::System;

// Turns C strings into a QStringList, so expected runs can be written inline in the same shape
// runs() returns.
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
        // An absolute path inside the tools directory, so networksetup is found without relying on
        // the search path.
        environment.networksetupPath = m_tools.directory() + QStringLiteral("/networksetup");
        return environment;
    }

    SystemProxyBackend choose(System system, const char* desktop = "") {
        return SystemProxyBackends::choose(m_launcher, environment(system, desktop));
    }

    QtProcessLauncher m_launcher;
    StandInTools m_tools;
};

// One choice case: the tools present and the backend name expected for that system and desktop.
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
    // A non-null proxy is returned even when no backend is chosen, so callers can always call
    // apply and clear.
    ASSERT_NE(chosen.proxy, nullptr);
}

// The cases show that a desktop list such as ubuntu:GNOME is still recognised as GNOME, that KDE
// prefers kioslaverc but falls back to gsettings, that another desktop takes whichever tool
// exists, and that Linux tools count for nothing on macOS or an unknown system.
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
    // One listing, then four commands per service: 1 + 3 × 4 = 13 runs, with the asterisk kept in
    // the name passed back.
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
    // clear only switches both proxies off, two commands per service; server and port are left as
    // they were.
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
    // 9 = one listing plus four commands for each of the two services, all run even though every
    // command exits with status 4.
    EXPECT_EQ(m_tools.runs().size(), 9);

    // A tool that can no longer be started ends the loop without an exception.
    m_tools.forgetRuns();
    // With the script gone, even the listing cannot start, so neither apply nor clear records
    // anything.
    m_tools.remove(QStringLiteral("networksetup"));
    await(chosen.proxy->apply(QStringLiteral("127.0.0.1"), 10808));
    await(chosen.proxy->clear());
    EXPECT_THAT(m_tools.runs(), IsEmpty());
}

TEST_F(SystemProxyBackendsTest, NetworksetupServiceListing) {
    // CRLF line endings are accepted; the explanatory line and blank lines yield no service.
    EXPECT_THAT(NetworksetupProxy::parseServices("An asterisk (*) denotes…\r\n\r\n"), IsEmpty());
    EXPECT_THAT(NetworksetupProxy::parseServices("Wi-Fi\r\n*iPhone USB\r\n"),
                ElementsAre(QStringLiteral("Wi-Fi"), QStringLiteral("*iPhone USB")));
}

TEST_F(SystemProxyBackendsTest, GsettingsSetsAddressesThenManualModeAndClearsToNone) {
    m_tools.add(QStringLiteral("gsettings"));
    const SystemProxyBackend chosen = choose(System::Linux, "GNOME");

    await(chosen.proxy->apply(QStringLiteral("127.0.0.1"), 10808));
    // Hosts are GVariant-quoted and ports are bare; manual mode is set only after all four address
    // settings.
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
    // clear only sets mode to 'none', leaving hosts and ports in place.
    EXPECT_THAT(m_tools.runs(),
                ElementsAre(run({"gsettings", "set", "org.gnome.system.proxy", "mode", "'none'"})));
}

TEST_F(SystemProxyBackendsTest, GsettingsStopsAtTheFirstFailureWithoutThrowing) {
    // Without a session bus gsettings fails; manual mode must then not be switched on.
    m_tools.add(QStringLiteral("gsettings"), {}, 1);
    const SystemProxyBackend chosen = choose(System::Linux, "GNOME");
    await(chosen.proxy->apply(QStringLiteral("127.0.0.1"), 10808));
    // A single run: the first host set failed with status 1, and nothing after it ran.
    EXPECT_EQ(m_tools.runs().size(), 1);
}

TEST_F(SystemProxyBackendsTest, KdeWritesKioslavercThenAsksKioToReparse) {
    m_tools.add(QStringLiteral("kwriteconfig5"));
    m_tools.add(QStringLiteral("kwriteconfig6"));
    m_tools.add(QStringLiteral("dbus-send"));
    const SystemProxyBackend chosen = choose(System::Linux, "KDE");
    // The reparse signal expected after every change; its last argument is an empty string.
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
    // clear writes ProxyType 0 and then sends the reparse signal.
    EXPECT_THAT(m_tools.runs(), ElementsAre(run({"kwriteconfig6", "--file", "kioslaverc", "--group",
                                                 "Proxy Settings", "--key", "ProxyType", "0"}),
                                            reparse));
}

TEST_F(SystemProxyBackendsTest, KdeFallsBackToKwriteconfig5) {
    m_tools.add(QStringLiteral("kwriteconfig5"));
    m_tools.add(QStringLiteral("dbus-send"));
    const SystemProxyBackend chosen = choose(System::Linux, "KDE");
    await(chosen.proxy->clear());
    // Only checks that the second run is the reparse signal, by its empty string argument.
    EXPECT_THAT(m_tools.runs(), ElementsAre(run({"kwriteconfig5", "--file", "kioslaverc", "--group",
                                                 "Proxy Settings", "--key", "ProxyType", "0"}),
                                            ::testing::Contains(QStringLiteral("string:"))));
}

TEST_F(SystemProxyBackendsTest, ToolsAreTakenOnlyFromAbsoluteSearchPathEntries) {
    // A directory that PATH names relative to the working directory, holding a tool that must
    // never run, and an absolute one holding the real stand-in.
    StandInTools planted;
    planted.add(QStringLiteral("gsettings"));
    const QString relative = QDir::current().relativeFilePath(planted.directory());
    ASSERT_TRUE(QDir::isRelativePath(relative));
    ASSERT_TRUE(QFileInfo(relative + QStringLiteral("/gsettings")).isExecutable());

    ProxyToolEnvironment onlyRelative = environment(System::Linux, "GNOME");
    // "::." adds an empty entry and ".", both relative; with only relative entries, no backend is
    // found, even though gsettings is executable there.
    onlyRelative.searchPath = relative + QStringLiteral("::.");
    EXPECT_TRUE(SystemProxyBackends::choose(m_launcher, onlyRelative).name.isEmpty());

    m_tools.add(QStringLiteral("gsettings"));
    ProxyToolEnvironment mixed = environment(System::Linux, "GNOME");
    // The relative entry comes first, so the absolute directory can be reached only if relative
    // entries are skipped.
    mixed.searchPath = relative + QStringLiteral(":") + m_tools.directory();
    const SystemProxyBackend chosen = SystemProxyBackends::choose(m_launcher, mixed);
    EXPECT_EQ(chosen.name, QStringLiteral("gsettings"));
    await(chosen.proxy->clear());
    // Exactly one run in the absolute directory, and none in the planted one.
    EXPECT_EQ(m_tools.runs().size(), 1);
    EXPECT_THAT(planted.runs(), IsEmpty());
}

TEST_F(SystemProxyBackendsTest, NetworksetupIsNeverTakenFromTheSearchPath) {
    m_tools.add(QStringLiteral("networksetup"), "Wi-Fi\n");
    ProxyToolEnvironment macos = environment(System::MacOS);
    // A networksetup path that does not exist means no backend, even though the search path holds
    // a networksetup.
    macos.networksetupPath = m_tools.directory() + QStringLiteral("/missing/networksetup");
    const SystemProxyBackend chosen = SystemProxyBackends::choose(m_launcher, macos);
    EXPECT_TRUE(chosen.name.isEmpty());
    // The no-op proxy's apply runs nothing.
    await(chosen.proxy->apply(QStringLiteral("127.0.0.1"), 10808));
    EXPECT_THAT(m_tools.runs(), IsEmpty());

    // Only an absolute path counts, and this system's default is the one macOS ships.
    macos.networksetupPath = QStringLiteral("networksetup");
    // A bare tool name is rejected outright.
    EXPECT_TRUE(SystemProxyBackends::choose(m_launcher, macos).name.isEmpty());
    EXPECT_EQ(ProxyToolEnvironment::fromThisSystem().networksetupPath,
              QStringLiteral("/usr/sbin/networksetup"));
}

TEST_F(SystemProxyBackendsTest, GsettingsStringsAreReadAsGsettingsPrintsThem) {
    struct Case {
        const char* printed;
        std::optional<QString> value;
    };
    const Case cases[] = {
        {"'proxy.corp'", QStringLiteral("proxy.corp")},
        {"''", QString()},
        {"  'none'\n", QStringLiteral("none")},
        {R"('a\\b\'c')", QStringLiteral("a\\b'c")},
        {R"("it's")", QStringLiteral("it's")},
        {R"('tab\there\u00e9')", QStringLiteral("tab\there\u00e9")},
        {"proxy.corp", std::nullopt},
        {"'open", std::nullopt},
        {"'a'b'", std::nullopt},
        {R"('ends\')", std::nullopt},
        {R"('\u00')", std::nullopt},
        {"@ms nothing", std::nullopt},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.printed);
        EXPECT_EQ(GsettingsProxy::parseString(QString::fromUtf8(testCase.printed)), testCase.value);
    }
}

TEST_F(SystemProxyBackendsTest, NetworksetupProxyAnswers) {
    // Builds the JSON that parseProxy is expected to return for one proxy.
    const auto proxy = [](bool enabled, const char* host, int port) {
        return QJsonObject{{QStringLiteral("enabled"), enabled},
                           {QStringLiteral("host"), QString::fromUtf8(host)},
                           {QStringLiteral("port"), port}};
    };
    EXPECT_EQ(NetworksetupProxy::parseProxy("Enabled: Yes\nServer: proxy.corp\nPort: 3128\n"
                                            "Authenticated Proxy Enabled: 0\n"),
              proxy(true, "proxy.corp", 3128));
    EXPECT_EQ(NetworksetupProxy::parseProxy("Enabled: No\r\nServer: \r\nPort: 0\r\n"),
              proxy(false, "", 0));
    // Output without the expected fields gives no answer.
    EXPECT_EQ(NetworksetupProxy::parseProxy("** Error: The parameters were not valid.\n"),
              std::nullopt);
    // A port above 65535 makes the whole answer invalid.
    EXPECT_EQ(NetworksetupProxy::parseProxy("Enabled: Yes\nServer: a\nPort: 70000\n"),
              std::nullopt);
}

}  // namespace
}  // namespace veyra
