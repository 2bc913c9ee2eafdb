#include "support/coro_test.h"
#include "tunnel_fixture.h"

#include <QElapsedTimer>
#include <QRegularExpression>

namespace veyra {
namespace {

using Status = TunnelStatus;
using namespace std::chrono_literals;

class TunnelFailureTest : public TunnelTest {};

TEST_F(TunnelFailureTest, StartTimeOutShowsTheLastFiveLinesAndEndsTheEngine) {
    useScriptEngine({QStringLiteral("line 1"), QStringLiteral("line 2"),
                     QStringLiteral("\x1b[36mINFO\x1b[0m line 3"), QStringLiteral("   "),
                     QStringLiteral("line 4"), QStringLiteral("Started line 5"),
                     QStringLiteral("line 6"), QStringLiteral("line 7")});
    // No marker ever comes, so the 1.5 s start timeout is what ends the attempt.
    m_options.startTimeout = 1500ms;
    TunnelService& service = makeService();

    await(connectTo(testNode(1, QStringLiteral("127.0.0.1"), 1)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.status() == Status::error; }, 15000));
    EXPECT_EQ(
        service.errorMessage(),
        QStringLiteral("连接超时\n最后日志:\nINFO line 3\nline 4\nStarted line 5\nline 6\nline 7"));
    EXPECT_EQ(service.recentLogs().size(), 7);  // the blank line is not kept
    // The proxy was never applied, yet it is still cleared on the failure path.
    EXPECT_EQ(m_systemProxy->calls, QStringList{QStringLiteral("clear")});
    const QList<qint64> pids = enginePids();
    ASSERT_EQ(pids.size(), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !processExists(pids[0]); }, 10000));
}

TEST_F(TunnelFailureTest, AFailingEngineOlderThanSupportedIsNamedInTheDetails) {
    // Version 1.11.4 is below the oldest supported one, so the timeout message gains a note after
    // a blank line.
    useScriptEngine({QStringLiteral("line 1")}, QStringLiteral("1.11.4"));
    m_options.startTimeout = 800ms;
    TunnelService& service = makeService();

    await(connectTo(testNode(1, QStringLiteral("127.0.0.1"), 1)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.status() == Status::error; }, 15000));
    const QString message = service.errorMessage().value_or(QString());
    EXPECT_TRUE(message.startsWith(QStringLiteral("连接超时\n最后日志:\nline 1\n\n注意：")))
        << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("1.11.4")));
    // engineVersion returns the version output just as the script prints it.
    EXPECT_EQ(await(service.engineVersion()), QStringLiteral("sing-box version 1.11.4"));
    EXPECT_EQ(enginePids().size(), 1) << "asking the version is not a start";
}

TEST_F(TunnelFailureTest, UnexpectedExitNamesTheLastThreeFailureLines) {
    useStandinEngine();
    setFault("errors-then-exit");
    TunnelService& service = makeService();

    await(connectTo(testNode(1, QStringLiteral("127.0.0.1"), 1)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.status() == Status::error; }, 15000));
    const QStringList parts = service.errorMessage().value_or(QString()).split(u'\n');
    // The unrelated lines printed after the failures are not what the user sees.
    ASSERT_EQ(parts.size(), 6) << service.errorMessage().value_or(QString()).toStdString();
    EXPECT_EQ(parts[0], QStringLiteral("sing-box 意外退出"));
    EXPECT_TRUE(parts[1].endsWith(u"router: rule set invalid: simulated"));
    EXPECT_TRUE(parts[2].endsWith(u"inbound/mixed[mixed-in]: unknown error 1"));
    EXPECT_TRUE(parts[3].endsWith(u"outbound/vless[proxy]: handshake failed: EOF"));
    EXPECT_EQ(parts[4], QString());
    EXPECT_EQ(parts[5], u"配置文件：" % service.configPath());
    EXPECT_FALSE(service.errorMessage()->contains(QChar(0x1b)));
    EXPECT_FALSE(service.connectedAt().has_value());
    // Clearing the proxy is the last call after the exit.
    EXPECT_TRUE(m_systemProxy->calls.endsWith(QStringLiteral("clear")));
}

TEST_F(TunnelFailureTest, EngineDyingWhileConnectedIsReportedWithItsFatalLine) {
    useStandinEngine();
    setFault("exit-after=1.5");
    TunnelService& service = makeService();
    await(connectTo(testNode(1, QStringLiteral("127.0.0.1"), 1)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.status() == Status::connected; }, 15000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.status() == Status::error; }, 15000));
    EXPECT_TRUE(service.errorMessage()->startsWith(u"sing-box 意外退出\n"));
    EXPECT_TRUE(service.errorMessage()->contains(u"engine stopped: simulated failure"));
    // Both speeds drop to zero once the engine has died.
    EXPECT_EQ(service.uploadSpeed(), 0);
    EXPECT_EQ(service.downloadSpeed(), 0);
}

TEST_F(TunnelFailureTest, DisconnectKillsAnEngineThatIgnoresSigterm) {
    useStandinEngine();
    setFault("ignore-sigterm");
    TunnelService& service = makeService();
    await(connectTo(testNode(1, QStringLiteral("127.0.0.1"), 1)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.status() == Status::connected; }, 15000));
    const QList<qint64> pids = enginePids();
    ASSERT_EQ(pids.size(), 1);

    // Timing the disconnect shows that the service waited for the engine before killing it.
    QElapsedTimer clock;
    clock.start();
    await(service.disconnect());
    // The exit wait passes before the kill (generous bounds for a loaded machine).
    EXPECT_GE(clock.elapsed(), 2000);  // timers may fire a little early
    EXPECT_LT(clock.elapsed(), 20000);
    EXPECT_EQ(service.status(), Status::disconnected);
    // The kill must actually remove the process.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !processExists(pids[0]); }, 10000));
}

}  // namespace
}  // namespace veyra
