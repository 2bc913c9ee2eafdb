// Every way of quitting while connected ends the app only after the system proxy is cleared, even
// when clearing takes a while, and leaves neither the engine, its document nor the journal behind.
#include "pages/shell/main_shell.h"
#include "platform/system/qt_process_launcher.h"
#include "platform/system/socket_tcp_connector.h"
#include "providers/app_container.h"
#include "providers/quit_sequence.h"
#include "services/system_proxy/crash_journal.h"
#include "services/system_proxy/journaled_system_proxy.h"
#include "services/tray/tray_menu.h"
#include "services/tray/tray_service.h"
#include "services/tunnel/tunnel_service.h"
#include "support/coro_test.h"
#include "support/engine/engine_test_doubles.h"
#include "support/session/session_fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>

namespace veyra {
namespace {

using namespace std::chrono_literals;

Server standinNode() {
    return Server::fromJson(Json{{"id", 1},
                                 {"name", "节点 1"},
                                 {"type", "ss"},
                                 {"host", "127.0.0.1"},
                                 {"port", 1},
                                 {"cipher", "aes-128-gcm"},
                                 {"password", "test-password"}});
}

// Runs the application's own event loop, as the host does, until something ends it; the trigger
// runs once the loop is up. Answers the exit code (99: nothing ended it in time).
int execUntilExit(const std::function<void()>& trigger) {
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &guard, [] { QCoreApplication::exit(99); });
    guard.start(30000);
    QTimer::singleShot(0, &guard, trigger);
    return QCoreApplication::exec();
}

class QuitFlowTest : public SessionTest {
protected:
    QuitFlowTest() {
        const QString bin = m_engineRoot.filePath(QStringLiteral("bin"));
        QDir().mkpath(bin);
        EXPECT_TRUE(QFile::link(QStringLiteral(VEYRA_ENGINE_STANDIN_PATH),
                                bin + QStringLiteral("/sing-box")));
        m_options.executableDir = bin;
        m_options.dataDir = m_engineRoot.filePath(QStringLiteral("data"));
        TrayService::useTrayIcon(m_platform.trayIcon);
    }

    // A signed-in shell, connected through the stand-in engine over a system proxy whose every
    // change takes a second: the slow double itself, or the app's journaled proxy over it, which
    // shares the tunnel's journal as it does in the app.
    void startConnected(bool journaled = false) {
        auto slowProxy = std::make_unique<SlowSystemProxy>(1000ms);
        m_slowProxy = slowProxy.get();
        m_journal =
            std::make_shared<CrashJournal>(m_engineRoot.filePath(QStringLiteral("journal")));
        if (journaled) {
            m_proxy = std::make_shared<JournaledSystemProxy>(QStringLiteral("slow"),
                                                             std::move(slowProxy), *m_journal);
        } else {
            m_proxy = std::move(slowProxy);
        }
        m_platform.windowManager = std::make_shared<MemoryWindowManager>();
        m_platform.platform.windowManager = m_platform.windowManager;
        m_container = makeContainer([this]() -> std::unique_ptr<TunnelServiceBase> {
            TunnelServiceDependencies dependencies;
            dependencies.processLauncher = std::make_shared<QtProcessLauncher>();
            dependencies.tcpConnector = std::make_shared<SocketTcpConnector>();
            dependencies.systemProxy = m_proxy;
            dependencies.crashJournal = m_journal;
            return std::make_unique<TunnelService>(dependencies, m_options);
        });
        m_container->announcementDismissedProvider().set(true);
        ASSERT_TRUE(await(m_container->authNotifierProvider().future()).isLoggedIn);
        m_shell = std::make_unique<MainShell>(*m_container);
        m_container->quitSequence().takeOverApplicationQuit();
        m_container->quitSequence().setExitProcess([this](int code) {
            m_exited = true;
            QCoreApplication::exit(code);
        });

        TunnelServiceBase& tunnel = m_container->tunnelServiceProvider();
        await(tunnel.connect(standinNode(), {}, {}, {}, false, ProxyMode::rules, false, QString()));
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return tunnel.status() == TunnelStatus::connected; }, 15000))
            << tunnel.errorMessage().value_or(QString()).toStdString();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return m_slowProxy->state() == QStringLiteral("applied"); }, 5000));
        ASSERT_TRUE(m_journal->exists());
        ASSERT_TRUE(QFile::exists(tunnel.configPath()));
    }

    void expectCleanExit(int exitCode, const QString& proxyState = QStringLiteral("cleared")) {
        TunnelServiceBase& tunnel = m_container->tunnelServiceProvider();
        EXPECT_EQ(exitCode, 0);
        EXPECT_EQ(m_slowProxy->state().toStdString(), proxyState.toStdString());
        EXPECT_EQ(tunnel.status(), TunnelStatus::disconnected);
        EXPECT_FALSE(m_journal->exists());
        EXPECT_FALSE(QFile::exists(tunnel.configPath())) << "the node credentials stay behind";
        EXPECT_TRUE(m_platform.windowManager->isDestroyed());
        EXPECT_TRUE(m_platform.trayIcon->isDestroyed());
    }

    void TearDown() override {
        // Had anything ended the loop early, the sequence still runs: let it end first.
        if (m_container && m_container->quitSequence().hasStarted()) {
            EXPECT_TRUE(QTest::qWaitFor([this] { return m_exited; }, 15000));
        }
        m_shell.reset();
        m_container.reset();
        EXPECT_TRUE(QTest::qWaitFor(enginePortsFree, 15000)) << "the engine outlived the quit";
    }

    QTemporaryDir m_engineRoot;
    TunnelServiceOptions m_options;
    std::shared_ptr<SystemProxy> m_proxy;
    SlowSystemProxy* m_slowProxy = nullptr;  // owned by m_proxy
    std::shared_ptr<CrashJournal> m_journal;
    std::unique_ptr<AppContainer> m_container;
    std::unique_ptr<MainShell> m_shell;
    bool m_exited = false;
};

TEST_F(QuitFlowTest, TheTraysQuitWaitsForTheSlowClear) {
    ASSERT_TRUE(QTest::qWaitFor(enginePortsFree, 15000));
    signInOnce();
    startConnected();
    expectCleanExit(execUntilExit([this] { m_platform.trayIcon->clickItem(tray_keys::quit); }));
}

TEST_F(QuitFlowTest, TheApplicationsOwnQuitRunsTheSameSequence) {
    // What a session logout, the Dock's "Quit" or any QCoreApplication::quit() does.
    ASSERT_TRUE(QTest::qWaitFor(enginePortsFree, 15000));
    signInOnce();
    startConnected();
    expectCleanExit(execUntilExit([] { QCoreApplication::quit(); }));
}

TEST_F(QuitFlowTest, TheJournaledProxyHasPutTheUsersProxyBackWhenTheAppEnds) {
    ASSERT_TRUE(QTest::qWaitFor(enginePortsFree, 15000));
    signInOnce();
    startConnected(true);
    ASSERT_EQ(m_journal->read().value_or(CrashJournal::Entry{}).backend.toStdString(), "slow");
    expectCleanExit(execUntilExit([this] { m_platform.trayIcon->clickItem(tray_keys::quit); }),
                    u"restored " + SlowSystemProxy::kUsersProxy);
}

TEST_F(QuitFlowTest, SigtermRunsTheSameSequence) {
    ASSERT_TRUE(QTest::qWaitFor(enginePortsFree, 15000));
    signInOnce();
    startConnected();
    expectCleanExit(execUntilExit([] { ::raise(SIGTERM); }));
}

}  // namespace
}  // namespace veyra
