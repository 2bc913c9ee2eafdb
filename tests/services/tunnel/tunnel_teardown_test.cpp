// What a connection leaves behind once it ends: nothing of the system proxy, no engine document,
// no journal, and no browsing history in the log.
#include "services/system_proxy/crash_journal.h"
#include "support/console_capture.h"
#include "support/coro_test.h"
#include "tunnel_fixture.h"

#include <QFile>

namespace veyra {
namespace {

using Status = TunnelStatus;
using namespace std::chrono_literals;

class TunnelTeardownTest : public TunnelTest {
protected:
    // Connected through the stand-in engine over the given system proxy.
    TunnelService& connected(std::shared_ptr<SystemProxy> systemProxy = nullptr) {
        // Uses EXPECT rather than ASSERT because gtest's ASSERT macros only work in functions
        // returning void. A failed connection is reported and the test carries on with the
        // service.
        useStandinEngine();
        TunnelService& service = makeService(std::move(systemProxy));
        await(connectTo(testNode(1, QStringLiteral("127.0.0.1"), 1)));
        EXPECT_TRUE(QTest::qWaitFor([&] { return service.status() == Status::connected; }, 15000))
            << service.errorMessage().value_or(QString()).toStdString();
        return service;
    }
};

TEST_F(TunnelTeardownTest, DisconnectCompletesOnlyOnceTheSystemProxyIsCleared) {
    // Clearing takes a second, as several networksetup runs do.
    const auto proxy = std::make_shared<SlowSystemProxy>(1000ms);
    // The system proxy is applied after the connection is made, so the test waits for "applied"
    // before disconnecting.
    TunnelService& service = connected(proxy);
    ASSERT_TRUE(QTest::qWaitFor([&] { return proxy->state() == QStringLiteral("applied"); }, 5000));
    ASSERT_TRUE(m_journal->exists()) << "the engine is journalled while it runs";

    // disconnect() must not complete until the one-second clear has finished. That is why, right
    // after the await, the state already reads "cleared" and the journal is gone.
    await(service.disconnect());

    EXPECT_EQ(service.status(), Status::disconnected);
    EXPECT_EQ(proxy->state().toStdString(), "cleared");
    EXPECT_FALSE(m_journal->exists());
}

TEST_F(TunnelTeardownTest, TheEngineDocumentIsRemovedOnceTheEngineHasEnded) {
    // Both ways a service can end run in turn on one fixture, so each round must clean up fully
    // before the next.
    struct Case {
        const char* name;
        bool dispose;  // the service goes (quitting) instead of disconnecting
    };
    for (const Case c : {Case{"disconnect", false}, Case{"dispose", true}}) {
        SCOPED_TRACE(c.name);
        TunnelService& service = connected();
        // The path is copied here because in the dispose round the service no longer exists when
        // the file is checked.
        const QString document = service.configPath();
        ASSERT_TRUE(QFile::exists(document)) << "the engine runs on it";

        if (c.dispose) {
            // Destroying the service alone must remove the document, without any disconnect call.
            m_service.reset();
        } else {
            await(service.disconnect());
        }

        EXPECT_FALSE(QFile::exists(document));
        // Does nothing after dispose. After a disconnect it destroys the service before the next
        // round.
        m_service.reset();
        // Waits until every engine process from this round is gone and its ports are free, so the
        // second round's engine does not collide with it.
        for (const qint64 pid : enginePids()) {
            ASSERT_TRUE(QTest::qWaitFor([pid] { return !processExists(pid); }, 10000));
        }
        waitForEnginePortsFree();
        // Takes the engine out of the executable directory, so the next round starts without one
        // there.
        QFile::remove(m_executableDir + QStringLiteral("/sing-box"));
    }
}

TEST_F(TunnelTeardownTest, AFailedEngineKeepsItsDocumentForTheDetailsUntilDisconnect) {
    useStandinEngine();
    setFault("errors-then-exit");
    TunnelService& service = makeService();
    await(connectTo(testNode(1, QStringLiteral("127.0.0.1"), 1)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.status() == Status::error; }, 15000));
    EXPECT_TRUE(QFile::exists(service.configPath())) << "the error names it";

    await(service.disconnect());
    // Only the disconnect removes the document that was kept.
    EXPECT_FALSE(QFile::exists(service.configPath()));
}

TEST_F(TunnelTeardownTest, OnlyStartUpAndWarningsOfTheEngineReachTheConsole) {
    // The engine's two layouts: "LEVEL[SSSS] message" and the timestamped one.
    useScriptEngine({
        QStringLiteral("\x1b[36mINFO\x1b[0m[0000] clash-api: restful api listening at "
                       "127.0.0.1:9090"),
        QStringLiteral("\x1b[36mINFO\x1b[0m[0000] sing-box started (0.05s)"),
        QStringLiteral("+0000 2026-12-16 14:20:01 \x1b[36mINFO\x1b[0m [1 0ms] inbound/mixed"
                       "[mixed-in]: inbound connection to private-visit.example:443"),
        QStringLiteral("DEBUG[0001] dns: exchanged private-visit.example A"),
        QStringLiteral("+0000 2026-12-16 14:20:02 \x1b[33mWARN\x1b[0m dns: slow answer"),
        QStringLiteral("ERROR[0002] outbound/ss[proxy]: dial failed"),
    });
    // The node gets a distinct address so the later search for it in the console output means
    // something.
    const Server node = testNode(7, QStringLiteral("198.51.100.23"), 8388);
    ConsoleCapture console;
    TunnelService& service = makeService();
    await(connectTo(node));
    // Waits until all six stderr lines are in the service's recent logs, so the console has
    // received every line before it is read.
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.recentLogs().size() == 6; }, 15000));
    ASSERT_EQ(service.status(), Status::connected);
    await(service.disconnect());

    // The expected strings have no colour escapes and carry a [sing-box] prefix, so the console
    // copy has been rewritten. The inbound-connection INFO line and the DEBUG line must be absent.
    const QString logged = console.lines().join(u'\n');
    EXPECT_TRUE(logged.contains(u"[sing-box] INFO[0000] clash-api: restful api listening"));
    EXPECT_TRUE(logged.contains(u"[sing-box] INFO[0000] sing-box started (0.05s)"));
    EXPECT_TRUE(logged.contains(u"[sing-box] +0000 2026-12-16 14:20:02 WARN dns: slow answer"));
    EXPECT_TRUE(logged.contains(u"[sing-box] ERROR[0002] outbound/ss[proxy]: dial failed"));
    EXPECT_FALSE(logged.contains(u"private-visit.example")) << logged.toStdString();
    EXPECT_FALSE(logged.contains(u"198.51.100.23")) << "no node address at info level";
    // The error details still have every line.
    EXPECT_TRUE(service.recentLogs().join(u'\n').contains(u"private-visit.example:443"));
}

}  // namespace
}  // namespace veyra
