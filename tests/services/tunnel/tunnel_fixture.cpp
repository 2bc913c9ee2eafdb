#include "tunnel_fixture.h"

#include "core/json.h"
#include "platform/system/qt_process_launcher.h"
#include "platform/system/socket_tcp_connector.h"
#include "services/system_proxy/crash_journal.h"
#include "support/coro_test.h"
#include "support/silent_tcp_server.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <sys/stat.h>

#include <cerrno>
#include <csignal>

namespace veyra {

// Builds an "ss"-type node with a fixed cipher and password. Only the id, host and port vary, and
// the name embeds the id.
Server testNode(qint64 id, const QString& host, quint16 port) {
    return Server::fromJson(Json{{"id", id},
                                 {"name", toStdString(QStringLiteral("节点 %1").arg(id))},
                                 {"type", "ss"},
                                 {"host", toStdString(host)},
                                 {"port", port},
                                 {"cipher", "aes-128-gcm"},
                                 {"password", "test-password"}});
}

// Returns only the permission bits, for example 0600 for an owner read-write file, or -1 when stat
// fails.
int fileMode(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) {
        return -1;
    }
    return static_cast<int>(info.st_mode & 0777);
}

// Signal 0 only checks whether the pid exists. Any failure other than ESRCH, such as EPERM, still
// means the pid is taken, so only "no such process" counts as gone.
bool processExists(qint64 pid) {
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
}

void TunnelTest::SetUp() {
    ASSERT_TRUE(m_root.isValid());
    m_executableDir = m_root.filePath(QStringLiteral("bin"));
    m_dataDir = m_root.filePath(QStringLiteral("data"));
    ASSERT_TRUE(QDir().mkpath(m_executableDir));
    m_startLog = m_root.filePath(QStringLiteral("engine-starts.jsonl"));
    // Child processes inherit this environment, so an engine launched later writes its arguments
    // to this file.
    qputenv("VEYRA_STANDIN_ARGS_LOG", m_startLog.toUtf8());
    // Clears a fault left behind by an earlier test in the same process.
    qunsetenv("VEYRA_STANDIN_FAULT");
    m_options.executableDir = m_executableDir;
    // Only the engine a test places counts, not one installed on the machine.
    m_options.packageEngineDir = m_root.filePath(QStringLiteral("package"));
    m_options.searchPath = QString();
    m_options.dataDir = m_dataDir;
    // Short intervals keep the polling and delayed lookups within the tests' wait bounds.
    m_options.selectionPollInterval = std::chrono::milliseconds(100);
    m_options.trafficDelay = std::chrono::milliseconds(200);
    m_options.addressLookupDelay = std::chrono::milliseconds(100);
    // Nothing leaves the machine: the echo is a closed loopback port unless a test sets one.
    m_options.addressEchoUrl =
        QUrl(QStringLiteral("https://127.0.0.1:%1/ip").arg(unusedLoopbackPort()));
    m_journal = std::make_shared<CrashJournal>(m_root.filePath(QStringLiteral("journal")));
    // Ports 9090 and 10808 must be free before the test starts, or a lingering engine would still
    // hold them.
    waitForEnginePortsFree();
}

void TunnelTest::TearDown() {
    // Disconnecting first gives the service the chance to stop its engine before the survival
    // checks below.
    if (m_service) {
        await(m_service->disconnect());
        m_service.reset();
    }
    // Every start recorded in the log must have exited within ten seconds.
    for (const qint64 pid : enginePids()) {
        EXPECT_TRUE(QTest::qWaitFor([pid] { return !processExists(pid); }, 10000))
            << "engine " << pid << " outlived its test";
    }
    qunsetenv("VEYRA_STANDIN_FAULT");
    qunsetenv("VEYRA_STANDIN_ARGS_LOG");
}

TunnelService& TunnelTest::makeService(std::shared_ptr<SystemProxy> systemProxy) {
    TunnelServiceDependencies dependencies;
    dependencies.processLauncher = std::make_shared<QtProcessLauncher>();
    dependencies.tcpConnector = std::make_shared<SocketTcpConnector>();
    // A proxy passed by the test replaces the fixture's recorder.
    dependencies.systemProxy = systemProxy ? std::move(systemProxy) : m_systemProxy;
    dependencies.crashJournal = m_journal;
    m_service = std::make_unique<TunnelService>(dependencies, m_options);
    // The slot counts every change but appends a status only when it differs from the last one, so
    // repeated changes within one state appear once.
    QObject::connect(m_service.get(), &TunnelServiceBase::changed, m_service.get(), [this] {
        ++m_changes;
        const TunnelStatus status = m_service->status();
        if (m_statuses.isEmpty() || m_statuses.last() != status) {
            m_statuses.append(status);
        }
    });
    return *m_service;
}

void TunnelTest::useStandinEngine() {
    ASSERT_TRUE(QFile::link(QStringLiteral(VEYRA_ENGINE_STANDIN_PATH),
                            m_executableDir + QStringLiteral("/sing-box")));
}

void TunnelTest::useScriptEngine(const QStringList& stderrLines, const QString& version) {
    // It answers `version` as the real engine does; only starts are recorded.
    QString script = QStringLiteral("#!/bin/sh\n[ \"$1\" = version ] && echo 'sing-box version ") +
                     version + QStringLiteral("' && exit 0\necho \"{\\\"pid\\\":$$}\" >> '") +
                     m_startLog + QStringLiteral("'\n");
    for (const QString& line : stderrLines) {
        QString quoted = line;
        // Each single quote becomes '\'' so that the line stays one single-quoted shell word; for
        // example, it's becomes it'\''s.
        quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
        script += QStringLiteral("printf '%s\\n' '") + quoted + QStringLiteral("' >&2\n");
    }
    // exec keeps the recorded shell pid as the sleeping process's pid, so processExists checks the
    // process the service runs.
    script += QStringLiteral("exec sleep 60\n");
    QFile file(m_executableDir + QStringLiteral("/sing-box"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(script.toUtf8());
    file.close();
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

void TunnelTest::setFault(const QByteArray& fault) {
    qputenv("VEYRA_STANDIN_FAULT", fault);
}

QCoro::Task<> TunnelTest::connectTo(const Server& server) {
    // Every connect uses the same fixed arguments: rules mode, both booleans false, and a fixed
    // UUID-shaped string.
    return m_service->connect(server, {}, {}, {}, false, ProxyMode::rules, false,
                              QStringLiteral("00000000-0000-4000-8000-000000000001"));
}

QList<qint64> TunnelTest::enginePids() const {
    QList<qint64> pids;
    QFile file(m_startLog);
    if (!file.open(QIODevice::ReadOnly)) {
        return pids;
    }
    while (!file.atEnd()) {
        // Each line holds one JSON object. A malformed line parses to an empty object, which has
        // no pid and is skipped.
        const QJsonObject entry = QJsonDocument::fromJson(file.readLine()).object();
        // The version question is not an engine start.
        if (entry.value(QStringLiteral("args")).toArray().contains(QStringLiteral("version"))) {
            continue;
        }
        if (entry.contains(QStringLiteral("pid"))) {
            pids.append(entry.value(QStringLiteral("pid")).toInteger());
        }
    }
    return pids;
}

void TunnelTest::waitForEnginePortsFree() {
    ASSERT_TRUE(QTest::qWaitFor(enginePortsFree, 15000))
        << "127.0.0.1:9090 or :10808 stays busy; another engine is running";
}

}  // namespace veyra
