#include "services/system_proxy/crash_journal.h"
#include "support/coro_test.h"
#include "tunnel_fixture.h"

#include <QFile>
#include <QFileInfo>
#include <QTcpServer>

namespace veyra {
namespace {

using Status = TunnelStatus;

class TunnelConnectTest : public TunnelTest {};

TEST_F(TunnelConnectTest, ConnectsStartsTheEngineOnItsDocumentAndSetsTheProxy) {
    useStandinEngine();
    TunnelService& service = makeService();
    const Server node = testNode(7, QStringLiteral("127.0.0.1"), 1);

    // The connected state is polled with a fifteen-second bound after the await, not assumed from
    // it.
    await(connectTo(node));
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.status() == Status::connected; }, 15000))
        << service.errorMessage().value_or(QString()).toStdString();

    // The fixture folds repeated statuses, so this is the exact sequence of distinct states.
    EXPECT_EQ(m_statuses, (QList<Status>{Status::connecting, Status::connected}));
    EXPECT_EQ(service.currentServer(), node);
    EXPECT_TRUE(service.connectedAt().has_value());
    EXPECT_FALSE(service.errorMessage().has_value());
    EXPECT_EQ(service.configPath(), m_executableDir + QStringLiteral("/nimbo_singbox_debug.json"));
    // The config is readable and writable by its owner only.
    EXPECT_EQ(fileMode(service.configPath()), 0600);
    // The engine was asked its version once, then got exactly "run -c <config>"; its pid is
    // journalled while it runs.
    QFile starts(m_startLog);
    ASSERT_TRUE(starts.open(QIODevice::ReadOnly));
    EXPECT_EQ(Json::parse(starts.readLine().toStdString())["args"], (Json{"version"}));
    const Json start = Json::parse(starts.readLine().toStdString());
    EXPECT_EQ(start["args"], (Json{"run", "-c", toStdString(service.configPath())}));
    // The journalled engine pid must equal the pid the engine recorded for its run, not the one
    // from the version query.
    EXPECT_EQ(m_journal->read().value_or(CrashJournal::Entry{}).enginePid,
              std::optional<qint64>(start["pid"].get<qint64>()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !m_systemProxy->calls.isEmpty(); }, 5000));
    // The first proxy call applies the local mixed listener address.
    EXPECT_EQ(m_systemProxy->calls.value(0), QStringLiteral("apply 127.0.0.1:10808"));
    // The log buffer holds colour-free lines.
    for (const QString& line : service.recentLogs()) {
        EXPECT_FALSE(line.contains(QChar(0x1b))) << line.toStdString();
    }

    await(service.disconnect());
    EXPECT_EQ(service.status(), Status::disconnected);
    EXPECT_FALSE(service.currentServer().has_value());
    EXPECT_TRUE(m_systemProxy->calls.contains(QStringLiteral("clear")));
    // Once disconnected, the engine pid is removed from the journal.
    EXPECT_FALSE(m_journal->read().value_or(CrashJournal::Entry{}).enginePid.has_value());
}

TEST_F(TunnelConnectTest, ConnectWhileConnectedPassesThroughDisconnecting) {
    useStandinEngine();
    TunnelService& service = makeService();
    await(connectTo(testNode(1, QStringLiteral("127.0.0.1"), 1)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.status() == Status::connected; }, 15000));

    const Server second = testNode(2, QStringLiteral("127.0.0.1"), 2);
    await(connectTo(second));
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.status() == Status::connected; }, 15000))
        << service.errorMessage().value_or(QString()).toStdString();

    // Switching nodes while connected goes through a full disconnect before the new connect, as
    // the six statuses show.
    EXPECT_EQ(m_statuses,
              (QList<Status>{Status::connecting, Status::connected, Status::disconnecting,
                             Status::disconnected, Status::connecting, Status::connected}));
    EXPECT_EQ(service.currentServer(), second);
    const QList<qint64> pids = enginePids();
    ASSERT_EQ(pids.size(), 2);
    // The first engine must be gone by the time the second one has connected.
    EXPECT_FALSE(processExists(pids[0]));
}

TEST_F(TunnelConnectTest, AMixedInboundLineIsEnoughToCountAsStarted) {
    // Without "sing-box started", the "tcp server started" line of the mixed inbound counts.
    useStandinEngine();
    setFault("no-start-marker");
    TunnelService& service = makeService();
    await(connectTo(testNode(1, QStringLiteral("127.0.0.1"), 1)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.status() == Status::connected; }, 15000));
    // Shows that the connect rested on the mixed inbound line alone.
    EXPECT_FALSE(service.recentLogs().join(u'\n').contains(u"sing-box started"));
}

TEST_F(TunnelConnectTest, DisconnectedServiceIgnoresDisconnect) {
    TunnelService& service = makeService();
    await(service.disconnect());
    // Disconnecting an already disconnected service emits no changed signal at all.
    EXPECT_EQ(m_changes, 0);
    EXPECT_EQ(service.status(), Status::disconnected);
}

TEST_F(TunnelConnectTest, ReportsAMissingEngineAndAnEmptyList) {
    TunnelService& service = makeService();
    const QString path = m_executableDir + QStringLiteral("/sing-box");
    EXPECT_FALSE(service.isSingboxAvailable());
    // With no engine found, the reported path is the engine file in the executable directory.
    EXPECT_EQ(service.singboxPath(), path);

    await(connectTo(testNode(1, QStringLiteral("127.0.0.1"), 1)));
    EXPECT_EQ(service.status(), Status::error);
    // The expected message lists only the beside and package directories, because the fixture
    // leaves the search path empty.
    const QString missing = u"未找到 sing-box 引擎\n请将其放在 " % m_executableDir % u" 或 " %
                            m_options.packageEngineDir % u" 中，或加入 PATH\n已查找：" %
                            m_executableDir % u"、" % m_options.packageEngineDir;
    EXPECT_EQ(service.errorMessage(), missing);
    EXPECT_TRUE(m_systemProxy->calls.isEmpty()) << "the system proxy is left alone";
    EXPECT_TRUE(enginePids().isEmpty());

    // Auto-select with a node still stops at the missing engine and gives the same message.
    await(service.connectAutoSelect({testNode(1, QStringLiteral("127.0.0.1"), 1)}, {}, {}, {},
                                    false, ProxyMode::rules, false, QString()));
    EXPECT_EQ(service.errorMessage(), missing);

    await(service.connectAutoSelect({}, {}, {}, {}, false, ProxyMode::rules, false, QString()));
    // An empty list gives its own message, even though the engine is also missing.
    EXPECT_EQ(service.errorMessage(), QStringLiteral("节点列表为空"));
    // Three changes, one for each failed attempt.
    EXPECT_EQ(m_changes, 3);
}

TEST_F(TunnelConnectTest, UnwritableDocumentFailsTheStart) {
    useStandinEngine();
    // A directory in the document's place: the file cannot be replaced.
    ASSERT_TRUE(QDir().mkpath(m_executableDir + QStringLiteral("/nimbo_singbox_debug.json")));
    TunnelService& service = makeService();

    await(connectTo(testNode(1, QStringLiteral("127.0.0.1"), 1)));
    // The failed config write stops the start before any engine process is recorded.
    EXPECT_EQ(service.status(), Status::error);
    EXPECT_TRUE(service.errorMessage().value_or(QString()).startsWith(u"启动 sing-box 失败："));
    EXPECT_TRUE(enginePids().isEmpty());
}

TEST_F(TunnelConnectTest, ReportsTheDataDirectoryWhenTheExecutableDirectoryIsUnusable) {
    // A directory that does not exist makes the service place the config in the data directory.
    m_options.executableDir = m_root.filePath(QStringLiteral("no-such-dir"));
    TunnelService& service = makeService();
    EXPECT_EQ(service.configPath(), m_dataDir + QStringLiteral("/nimbo_singbox_debug.json"));
}

}  // namespace
}  // namespace veyra
