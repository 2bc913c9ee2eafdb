/*
 * Starts the built veyra host as a separate process in an isolated home, offscreen, with a session
 * bus address that leads nowhere. It waits for the first-frame report on the host's stdout, then
 * reads /proc/<pid>/maps to see whether the secure-store libraries were mapped. One test starts
 * with nothing stored and expects them absent. The other writes the on-demand flag into the host's
 * settings file first and expects them to load.
 */
#include "platform/system/on_demand_secure_store.h"
#include "platform/system/qsettings_preferences_store.h"
#include "support/eventually.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gmock/gmock.h>

namespace veyra {
namespace {

using namespace std::chrono_literals;

// The libraries that only the secure-store module brings in.
bool secureStoreMapped(const QByteArray& maps) {
    return maps.contains("libqt6keychain") || maps.contains("libsecret-1");
}

// The built host started in a home of its own under root: offscreen, no session bus, the
// first-frame report on.
class StartedHost {
public:
    // HOME and every XDG directory point under root. Settings written by the test are then the
    // ones the host reads, and the real user's files are not seen.
    explicit StartedHost(const QString& root) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        const QString home = root + QStringLiteral("/home");
        const QString runtime = root + QStringLiteral("/runtime");
        QDir().mkpath(runtime);
        // The runtime directory is made owner-only.
        QFile::setPermissions(
            runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        environment.insert(QStringLiteral("HOME"), home);
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome(root));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
        environment.insert(QStringLiteral("XDG_STATE_HOME"),
                           home + QStringLiteral("/.local/state"));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        // The socket path is never created, so any attempt to reach a session bus fails.
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                           QStringLiteral("unix:path=") + runtime + QStringLiteral("/no-bus"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("VEYRA_BENCH_REPORT"), QStringLiteral("1"));
        m_process.setProcessEnvironment(environment);
        // stderr is discarded. Only stdout is read, for the report line.
        m_process.setStandardErrorFile(QProcess::nullDevice());
        m_process.start(QStringLiteral(VEYRA_BIN_DIR "/veyra"), QStringList());
    }
    // Asks the host to end first, and kills it only if it has not finished after 10 s.
    ~StartedHost() {
        m_process.terminate();
        if (!m_process.waitForFinished(10000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    // Shared with the test, so the settings file it writes lands where XDG_CONFIG_HOME points the
    // host.
    static QString configHome(const QString& root) {
        return root + QStringLiteral("/home/.config");
    }

    bool shown() {
        // Output accumulates across polls, so a marker that arrives over several reads is still
        // found.
        m_output += m_process.readAllStandardOutput();
        return m_output.contains("veyra-bench shown ");
    }
    QByteArray maps() const {
        // Empty if the process is gone or /proc cannot be read, which then counts as not mapped.
        QFile file(QStringLiteral("/proc/%1/maps").arg(m_process.processId()));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    bool running() const { return m_process.state() == QProcess::Running; }

private:
    QProcess m_process;
    QByteArray m_output;
};

// The debug host starts slowly on a loaded machine.
constexpr std::chrono::milliseconds kShownLimit{90000};

TEST(SecureStoreAtStart, AStartWithNothingStoredNeverLoadsIt) {
    QTemporaryDir root;
    StartedHost host(root.path());
    ASSERT_TRUE(eventually([&] { return host.shown(); }, kShownLimit));

    // The session has long been restored (as signed out) by then.
    QTest::qWait(3000);

    ASSERT_TRUE(host.running());
    // The maps are read while the host still runs; an empty read would count as not mapped.
    EXPECT_FALSE(secureStoreMapped(host.maps()));
}

TEST(SecureStoreAtStart, AStartThatMayHaveEntriesLoadsItToRestoreTheSession) {
    QTemporaryDir root;
    // Written before the host starts, to Veyra/veyra.ini under the config home, so the host finds
    // the flag as soon as it starts.
    QSettingsPreferencesStore(StartedHost::configHome(root.path()) +
                              QStringLiteral("/Veyra/veyra.ini"))
        .setBool(OnDemandSecureStore::flagKey(), true);
    StartedHost host(root.path());
    ASSERT_TRUE(eventually([&] { return host.shown(); }, kShownLimit));

    // Loading may follow the first frame, so the maps are polled for up to 30 s.
    EXPECT_TRUE(eventually([&] { return secureStoreMapped(host.maps()); }, 30s));
}

}  // namespace
}  // namespace veyra
