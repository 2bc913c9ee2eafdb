#include "shell_logic_fixture.h"

#include "panel/adapters/vexl_adapter.h"
#include "providers/quit_sequence.h"
#include "support/coro_test.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <csignal>

namespace veyra::shell_logic_test {
namespace {

class QuitSequenceTest : public ShellLogicTest {
protected:
    // Awaits the sequence with its default disconnect limit and logs the exit code as "exit N"
    // instead of ending the process.
    void quit() {
        await(runQuitSequence(*m_container, m_tray, [this](int code) {
            m_log->append(QStringLiteral("exit ") + QString::number(code));
        }));
    }
};

TEST_F(QuitSequenceTest, ALiveTunnelIsDisconnectedBeforeAnythingIsTornDown) {
    startSignedIn();
    m_tray.init();
    // Moves the tunnel to connected with node 7 as its server, which is what makes the sequence
    // disconnect.
    tunnel().become(TunnelStatus::connected, node(7));

    quit();

    const QStringList expected{QStringLiteral("disconnect begun"),
                               QStringLiteral("disconnect done"), QStringLiteral("tray destroyed"),
                               QStringLiteral("window destroyed"), QStringLiteral("exit 0")};
    // The disconnect finishes in full before the tray and window are torn down, and the exit comes
    // last with code 0.
    EXPECT_EQ(*m_log, expected);
    EXPECT_TRUE(m_trayIcon->isDestroyed());
    EXPECT_TRUE(m_window->isDestroyed());
}

TEST_F(QuitSequenceTest, AnIdleTunnelIsNotDisconnectedAgain) {
    startSignedIn();
    m_tray.init();
    // Calling tunnel() makes the provider build the service without changing its status, so the
    // expected log has no disconnect entry.
    tunnel();

    quit();

    const QStringList expected{QStringLiteral("tray destroyed"), QStringLiteral("window destroyed"),
                               QStringLiteral("exit 0")};
    EXPECT_EQ(*m_log, expected);
}

TEST_F(QuitSequenceTest, ATunnelServiceNeverMadeIsNotMadeToQuit) {
    startSignedIn();

    quit();

    // The sequence does not create a tunnel service just to stop it.
    EXPECT_FALSE(m_container->hasTunnelService());
    EXPECT_EQ(m_log->last(), QStringLiteral("exit 0"));
}

TEST_F(QuitSequenceTest, WorksWithoutAWindow) {
    // The window manager is cleared before sign-in, so the container is built without one and no
    // "window destroyed" entry is expected.
    m_platform.platform.windowManager = nullptr;
    startSignedIn();

    quit();

    const QStringList expected{QStringLiteral("tray destroyed"), QStringLiteral("exit 0")};
    EXPECT_EQ(*m_log, expected);
}

TEST_F(QuitSequenceTest, ADisconnectThatHangsHoldsTheQuitForTheLimitOnly) {
    using namespace std::chrono_literals;
    startSignedIn();
    m_tray.init();
    tunnel().become(TunnelStatus::connected, node(7));
    // The disconnect takes 3000 ms, while the limit passed below is 300 ms.
    tunnel().disconnectTime = 3000ms;

    QElapsedTimer clock;
    clock.start();
    await(runQuitSequence(
        *m_container, m_tray,
        [this](int code) { m_log->append(QStringLiteral("exit ") + QString::number(code)); },
        300ms));

    // 2500 ms stays under the 3000 ms disconnect, so passing shows the sequence went on at the
    // limit instead of waiting for the disconnect.
    EXPECT_LT(clock.elapsed(), 2500);
    // "disconnect done" is missing because teardown and exit ran while the disconnect was still in
    // progress.
    const QStringList expected{QStringLiteral("disconnect begun"), QStringLiteral("tray destroyed"),
                               QStringLiteral("window destroyed"), QStringLiteral("exit 0")};
    EXPECT_EQ(*m_log, expected);
    // The disconnect goes on; the test waits for it so that nothing outlives the tunnel.
    EXPECT_TRUE(QTest::qWaitFor([this] { return m_log->contains(u"disconnect done"); }, 10000));
}

TEST_F(QuitSequenceTest, EveryWayOfQuittingRunsTheSequenceOnce) {
    startSignedIn();
    m_tray.init();
    tunnel().become(TunnelStatus::connected, node(7));
    QuitSequence sequence(*m_container, m_tray);
    // This exit callback both logs and ends the event loop, so exec() returns the sequence's exit
    // code.
    sequence.setExitProcess([this](int code) {
        m_log->append(QStringLiteral("exit ") + QString::number(code));
        QCoreApplication::exit(code);
    });
    // From here on, the test expects the application's quit and SIGTERM to lead into this same
    // sequence instead of ending the loop.
    sequence.takeOverApplicationQuit();

    // The tray's quit, then the application's own quit and SIGTERM while the first still runs,
    // all inside the application's event loop as in the running app.
    QTimer guard;
    guard.setSingleShot(true);
    // If nothing ends the loop within 20 seconds, it ends with 99. A stuck sequence then fails the
    // check on exec() instead of hanging the run.
    QObject::connect(&guard, &QTimer::timeout, &guard, [] { QCoreApplication::exit(99); });
    guard.start(20000);
    // A zero-delay timer makes all four requests fire inside exec(), as they would in the running
    // app.
    QTimer::singleShot(0, &guard, [&sequence] {
        sequence.request();
        QCoreApplication::quit();
        ::raise(SIGTERM);
        sequence.request();
    });
    // Returns 0 only if the sequence's own exit callback ended the loop.
    EXPECT_EQ(QCoreApplication::exec(), 0);
    // Had anything ended the loop early, the sequence still runs: let it end within the test.
    EXPECT_TRUE(
        QTest::qWaitFor([this] { return m_log->contains(QStringLiteral("exit 0")); }, 10000));

    EXPECT_TRUE(sequence.hasStarted());
    const QStringList expected{QStringLiteral("disconnect begun"),
                               QStringLiteral("disconnect done"), QStringLiteral("tray destroyed"),
                               QStringLiteral("window destroyed"), QStringLiteral("exit 0")};
    // Four requests still give one disconnect and one exit in the log.
    EXPECT_EQ(*m_log, expected);
}

TEST_F(QuitSequenceTest, TheSignInsSubscriptionPrefetchEndsBeforeTheProcess) {
    demo::DemoFault slowSubscription;
    // Delays the subscription endpoints by 1500 ms, so the prefetch started by login is still in
    // flight when login returns.
    slowSubscription.delay = std::chrono::milliseconds(1500);
    setFault(QStringLiteral("/sumapi/*"), slowSubscription);
    // The container is rebuilt after the fault is set, using the default tunnel factory.
    m_container = makeContainer();
    const auto adapter =
        std::dynamic_pointer_cast<VexlAdapter>(m_container->panelAdapterProvider());
    ASSERT_TRUE(adapter);
    await(
        m_container->authNotifierProvider().login(backend().demoEmail(), backend().demoPassword()));
    ASSERT_FALSE(adapter->lastSubscription()) << "the prefetch is still on its way";

    bool prefetchDoneAtExit = false;
    await(runQuitSequence(*m_container, m_tray, [&](int) {
        // Records at exit time whether the prefetch has landed. True means the sequence waited for
        // it before exiting.
        prefetchDoneAtExit = adapter->lastSubscription().has_value();
    }));

    EXPECT_TRUE(prefetchDoneAtExit);
}

TEST_F(QuitSequenceTest, NoPrefetchStartsOnceTheAppIsQuitting) {
    signInOnce();
    m_container = makeContainer();
    AuthNotifier& session = m_container->authNotifierProvider();
    await(session.future());
    // Startup work is settled first, so only work started by the refresh below can fill
    // lastSubscription.
    await(session.settlePendingWork());
    const auto adapter =
        std::dynamic_pointer_cast<VexlAdapter>(m_container->panelAdapterProvider());

    await(session.refresh());
    await(session.settlePendingWork());

    // Only the refresh and its pending work run here, and the test expects them to leave no
    // subscription behind.
    EXPECT_FALSE(adapter->lastSubscription()) << "a refresh while quitting fetched no nodes";
}

}  // namespace
}  // namespace veyra::shell_logic_test
