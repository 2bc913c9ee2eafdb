#include "platform/system/qt_process_launcher.h"
#include "services/system_proxy/crash_journal.h"
#include "services/system_proxy/journaled_system_proxy.h"
#include "stand_in_tools.h"
#include "support/coro_test.h"

#include <QTemporaryDir>

#include <gmock/gmock.h>

namespace veyra {
namespace {

using ::testing::ElementsAreArray;
using System = ProxyToolEnvironment::System;
using Settings = QMap<QString, QString>;

// Turns UTF-8 literals into a QStringList in the same order; used for tool lists and expected
// command lines.
QStringList words(std::initializer_list<const char*> list) {
    QStringList result;
    for (const char* word : list) {
        result.append(QString::fromUtf8(word));
    }
    return result;
}

// An empty schema gives the base schema, so gnomeKey("", "mode") is "org.gnome.system.proxy mode"
// and gnomeKey(".http", "host") is "org.gnome.system.proxy.http host".
QString gnomeKey(const char* schema, const char* key) {
    return QStringLiteral("org.gnome.system.proxy%1 %2")
        .arg(QString::fromUtf8(schema), QString::fromUtf8(key));
}

// Builds all seven GNOME settings in their stored form, with hosts in single quotes and ports as
// bare numbers; socks defaults to an empty host and port 0, so gnome("auto", "", 0, "", 0) stores
// '' hosts and 0 ports.
Settings gnome(const char* mode, const char* httpHost, int httpPort, const char* httpsHost,
               int httpsPort, const char* socksHost = "", int socksPort = 0) {
    const auto quoted = [](const char* text) {
        return QStringLiteral("'%1'").arg(QString::fromUtf8(text));
    };
    return {{gnomeKey("", "mode"), quoted(mode)},
            {gnomeKey(".http", "host"), quoted(httpHost)},
            {gnomeKey(".http", "port"), QString::number(httpPort)},
            {gnomeKey(".https", "host"), quoted(httpsHost)},
            {gnomeKey(".https", "port"), QString::number(httpsPort)},
            {gnomeKey(".socks", "host"), quoted(socksHost)},
            {gnomeKey(".socks", "port"), QString::number(socksPort)}};
}

// Keys a KDE setting by file, group and key, e.g. kdeKey("ProxyType") is "kioslaverc/Proxy
// Settings/ProxyType".
QString kdeKey(const char* key) {
    return QStringLiteral("kioslaverc/Proxy Settings/") + QString::fromUtf8(key);
}

// KDE values are stored unquoted; socks defaults to empty, as the kde_automatic case uses.
Settings kde(const char* type, const char* http, const char* https, const char* socks = "") {
    return {{kdeKey("ProxyType"), QString::fromUtf8(type)},
            {kdeKey("httpProxy"), QString::fromUtf8(http)},
            {kdeKey("httpsProxy"), QString::fromUtf8(https)},
            {kdeKey("socksProxy"), QString::fromUtf8(socks)}};
}

// One proxy of one macOS network service; an "off" one names no server, as a fresh service.
Settings mac(const char* service, const char* proxy, const char* server = nullptr, int port = 0) {
    // For example "Wi-Fi webproxy ", so the keys read "Wi-Fi webproxy enabled", "Wi-Fi webproxy
    // server" and so on.
    const QString prefix =
        QStringLiteral("%1 %2 ").arg(QString::fromUtf8(service), QString::fromUtf8(proxy));
    // An off proxy stores only enabled = No, so a case can require a proxy to be off without
    // asserting any server or port.
    if (server == nullptr) {
        return {{prefix + QStringLiteral("enabled"), QStringLiteral("No")}};
    }
    return {{prefix + QStringLiteral("enabled"), QStringLiteral("Yes")},
            {prefix + QStringLiteral("server"), QString::fromUtf8(server)},
            {prefix + QStringLiteral("port"), QString::number(port)}};
}

// A single-setting map, for cases where only the mode or type key is checked.
Settings one(const QString& key, const char* value) {
    return {{key, QString::fromUtf8(value)}};
}

// Combines several services' settings into one map; the cases never repeat a key across parts.
Settings merged(std::initializer_list<Settings> parts) {
    Settings all;
    for (const Settings& part : parts) {
        all.insert(part);
    }
    return all;
}

// Given as output only to networksetup; the runs expected in ClearingSwitchesOffAsBefore switch
// off just Wi-Fi and Ethernet, so the header line is not taken as a service.
constexpr const char* kServices =
    "An asterisk (*) denotes that a network service is disabled.\n"
    "Wi-Fi\nEthernet\n";

// One row of the parameterised suite; description also names the test instance and is what PrintTo
// shows.
struct RestoreCase {
    const char* description;
    System system;
    const char* desktop;
    QStringList tools;
    Settings before;     // the user's own settings
    Settings connected;  // some of what shows ours while connected
    Settings after;      // what must be in force after disconnecting or recovering
};

// Lets gtest print a failing parameter as its description.
void PrintTo(const RestoreCase& restoreCase, std::ostream* out) {
    *out << restoreCase.description;
}

class SystemProxyRestoreTest : public ::testing::TestWithParam<RestoreCase> {
protected:
    // Registers each tool of the case and seeds the stored settings with before, so apply() finds
    // the user's own values to keep.
    SystemProxyRestoreTest() {
        for (const QString& tool : GetParam().tools) {
            m_tools.add(tool, tool == QStringLiteral("networksetup") ? kServices : "");
        }
        m_tools.store(GetParam().before);
    }

    // Both the search path and the networksetup path point into m_tools.directory(), where the
    // constructor registered the case's tools.
    ProxyToolEnvironment environment() const {
        ProxyToolEnvironment environment;
        environment.system = GetParam().system;
        environment.currentDesktop = QString::fromUtf8(GetParam().desktop);
        environment.searchPath = m_tools.directory();
        environment.networksetupPath = m_tools.directory() + QStringLiteral("/networksetup");
        return environment;
    }

    // Returning the proxy keeps it alive for clear(); a caller that drops it ends the run with the
    // journal still on disk, which is what recover() starts from.
    std::unique_ptr<JournaledSystemProxy> connect() {
        auto proxy = JournaledSystemProxy::forSystem(m_launcher, environment(), m_dataDir.path());
        // Fails the case early if forSystem reports no backend name for this system and desktop.
        EXPECT_FALSE(proxy->backendName().isEmpty());
        await(proxy->apply(QStringLiteral("127.0.0.1"), 10808));
        expectInForce(GetParam().connected);
        EXPECT_TRUE(m_journal.exists());
        return proxy;
    }

    // Checks only the listed keys, one expectation per key with the key streamed as context, so
    // settings not listed may hold anything.
    void expectInForce(const Settings& settings) const {
        for (auto it = settings.cbegin(); it != settings.cend(); ++it) {
            EXPECT_EQ(m_tools.stored(it.key()), it.value()) << it.key().toStdString();
        }
    }

    QtProcessLauncher m_launcher;
    StandInTools m_tools;
    QTemporaryDir m_dataDir;
    // Declared after m_dataDir because members initialise in declaration order, so the journal
    // gets the directory's path once it exists.
    CrashJournal m_journal{m_dataDir.path()};
};

// The orderly path: clear() on the live proxy must bring back after and remove the journal.
TEST_P(SystemProxyRestoreTest, DisconnectPutsBackTheSettingsFromBefore) {
    const auto proxy = connect();
    await(proxy->clear());
    expectInForce(GetParam().after);
    EXPECT_FALSE(m_journal.exists());
}

TEST_P(SystemProxyRestoreTest, NextStartAfterAKilledRunPutsBackTheSettingsFromBefore) {
    // The run ends without clearing, as a killed one does; its journal is all that is left.
    connect();
    // Runs recovery with only the data directory and the same environment, as a fresh start would
    // have them.
    await(CrashJournal::recover(m_dataDir.path(), m_launcher, environment()));
    expectInForce(GetParam().after);
    // Recovery, like clear(), must leave no journal behind.
    EXPECT_FALSE(m_journal.exists());
}

// gsettings alone serves GNOME, while KDE needs a writer, a reader and dbus-send; kde_unreadable
// drops the reader and uses kwriteconfig5.
const QStringList kGnomeTools = words({"gsettings"});
const QStringList kKdeTools = words({"kwriteconfig6", "kreadconfig6", "dbus-send"});
const QStringList kMacTools = words({"networksetup"});

// The last argument names each instance by its description, e.g.
// Cases/SystemProxyRestoreTest.DisconnectPutsBackTheSettingsFromBefore/gnome_manual; in
// gnome_manual and kde_manual the socks entry shows the user's server while connected, and in
// gnome_off only the mode is checked, going from 'manual' back to 'none'.
INSTANTIATE_TEST_SUITE_P(
    Cases, SystemProxyRestoreTest,
    ::testing::Values(
        RestoreCase{"gnome_manual", System::Linux, "GNOME", kGnomeTools,
                    gnome("manual", "proxy.corp", 3128, "secure.corp", 3129, "socks.corp", 1080),
                    gnome("manual", "127.0.0.1", 10808, "127.0.0.1", 10808, "socks.corp", 1080),
                    gnome("manual", "proxy.corp", 3128, "secure.corp", 3129, "socks.corp", 1080)},
        RestoreCase{
            "gnome_automatic", System::Linux, "GNOME", kGnomeTools, gnome("auto", "", 0, "", 0),
            gnome("manual", "127.0.0.1", 10808, "127.0.0.1", 10808), gnome("auto", "", 0, "", 0)},
        RestoreCase{"gnome_off", System::Linux, "GNOME", kGnomeTools,
                    gnome("none", "old.corp", 8080, "", 0), one(gnomeKey("", "mode"), "'manual'"),
                    one(gnomeKey("", "mode"), "'none'")},
        // Left by a run whose journal was lost: switched off, never put back.
        RestoreCase{"gnome_ours_left_over", System::Linux, "GNOME", kGnomeTools,
                    gnome("manual", "127.0.0.1", 10808, "127.0.0.1", 10808),
                    one(gnomeKey("", "mode"), "'manual'"), one(gnomeKey("", "mode"), "'none'")},
        RestoreCase{
            "kde_manual", System::Linux, "KDE", kKdeTools,
            kde("1", "http://proxy.corp 3128", "http://proxy.corp 3129", "socks://socks.corp 1080"),
            kde("1", "http://127.0.0.1 10808", "http://127.0.0.1 10808", "socks://socks.corp 1080"),
            kde("1", "http://proxy.corp 3128", "http://proxy.corp 3129",
                "socks://socks.corp 1080")},
        RestoreCase{"kde_automatic", System::Linux, "KDE", kKdeTools, kde("2", "", ""),
                    kde("1", "http://127.0.0.1 10808", "http://127.0.0.1 10808"), kde("2", "", "")},
        // Without kreadconfig nothing can be read back: switched off, as before.
        RestoreCase{"kde_unreadable", System::Linux, "KDE", words({"kwriteconfig5", "dbus-send"}),
                    kde("1", "http://proxy.corp 3128", ""), one(kdeKey("ProxyType"), "1"),
                    one(kdeKey("ProxyType"), "0")},
        RestoreCase{"macos", System::MacOS, "", kMacTools,
                    merged({mac("Wi-Fi", "webproxy", "proxy.corp", 3128),
                            mac("Wi-Fi", "securewebproxy", "secure.corp", 3129),
                            mac("Wi-Fi", "socksfirewallproxy", "socks.corp", 1080),
                            mac("Ethernet", "webproxy"), mac("Ethernet", "securewebproxy")}),
                    merged({mac("Wi-Fi", "webproxy", "127.0.0.1", 10808),
                            mac("Ethernet", "securewebproxy", "127.0.0.1", 10808)}),
                    merged({mac("Wi-Fi", "webproxy", "proxy.corp", 3128),
                            mac("Wi-Fi", "securewebproxy", "secure.corp", 3129),
                            mac("Wi-Fi", "socksfirewallproxy", "socks.corp", 1080),
                            mac("Ethernet", "webproxy"), mac("Ethernet", "securewebproxy")})},
        RestoreCase{"macos_ours_left_over", System::MacOS, "", kMacTools,
                    merged({mac("Wi-Fi", "webproxy", "127.0.0.1", 10808),
                            mac("Wi-Fi", "securewebproxy", "secure.corp", 3129)}),
                    mac("Wi-Fi", "securewebproxy", "127.0.0.1", 10808),
                    merged({mac("Wi-Fi", "webproxy"),
                            mac("Wi-Fi", "securewebproxy", "secure.corp", 3129)})}),
    [](const auto& info) { return std::string(info.param.description); });

// With nothing set before, disconnecting runs exactly the commands it always has.
class ProxyThatWasOffTest : public ::testing::Test {
protected:
    // Starts the case's tools for real, so each tool a backend runs is one registered in that
    // case's directory.
    QtProcessLauncher m_launcher;
};

// For each system, applies the proxy, forgets those runs, clears, and compares every command
// clear() ran against clearRuns.
TEST_F(ProxyThatWasOffTest, ClearingSwitchesOffAsBefore) {
    struct Case {
        const char* description;
        System system;
        const char* desktop;
        QStringList tools;
        QList<QStringList> clearRuns;
    };
    // KDE clearing writes ProxyType 0 to kioslaverc and then sends the reparse signal, in that
    // order.
    const QStringList kdeOff = words({"kwriteconfig6", "--file", "kioslaverc", "--group",
                                      "Proxy Settings", "--key", "ProxyType", "0"});
    const QStringList reparse =
        words({"dbus-send", "--type=signal", "/KIO/Scheduler",
               "org.kde.KIO.Scheduler.reparseSlaveConfiguration", "string:"});
    // On macOS clearing first lists the services, then switches off the web and secure web proxies
    // of each service in listing order; no socks command is expected.
    const Case cases[] = {
        {"gnome",
         System::Linux,
         "GNOME",
         kGnomeTools,
         {words({"gsettings", "set", "org.gnome.system.proxy", "mode", "'none'"})}},
        {"kde", System::Linux, "KDE", kKdeTools, {kdeOff, reparse}},
        {"macos",
         System::MacOS,
         "",
         kMacTools,
         {words({"networksetup", "-listallnetworkservices"}),
          words({"networksetup", "-setwebproxystate", "Wi-Fi", "off"}),
          words({"networksetup", "-setsecurewebproxystate", "Wi-Fi", "off"}),
          words({"networksetup", "-setwebproxystate", "Ethernet", "off"}),
          words({"networksetup", "-setsecurewebproxystate", "Ethernet", "off"})}},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.description);
        // A fresh tool set and data directory per case, so runs and journals of one case cannot
        // reach the next.
        StandInTools tools;
        for (const QString& tool : testCase.tools) {
            tools.add(tool, tool == QStringLiteral("networksetup") ? kServices : "");
        }
        ProxyToolEnvironment environment;
        environment.system = testCase.system;
        environment.currentDesktop = QString::fromUtf8(testCase.desktop);
        environment.searchPath = tools.directory();
        environment.networksetupPath = tools.directory() + QStringLiteral("/networksetup");
        QTemporaryDir dataDir;
        const auto proxy = JournaledSystemProxy::forSystem(m_launcher, environment, dataDir.path());
        await(proxy->apply(QStringLiteral("127.0.0.1"), 10808));
        // Drops the runs made by apply(), so only what clear() runs is compared.
        tools.forgetRuns();
        await(proxy->clear());
        // ElementsAreArray requires the same commands in the same order, with nothing extra.
        EXPECT_THAT(tools.runs(), ElementsAreArray(testCase.clearRuns));
    }
}

}  // namespace
}  // namespace veyra
