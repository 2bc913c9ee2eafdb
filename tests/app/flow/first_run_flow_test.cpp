// A new user's first run end to end: sign in on the sign-in page, connect from the tray through
// the engine stand-in, close the window to the tray, quit from the tray. The system proxy must
// be set while connected and cleared before the process ends.
#include "auth/auth_store.h"
#include "components/button.h"
#include "components/text_field.h"
#include "pages/root/default_router_pages.h"
#include "pages/root/nimbo_app.h"
#include "pages/shell/main_shell.h"
#include "pages/shell/quit_choice_dialog.h"
#include "platform/system/log_file.h"
#include "platform/system/qt_process_launcher.h"
#include "platform/system/socket_tcp_connector.h"
#include "providers/app_container.h"
#include "services/tray/tray_menu.h"
#include "services/tray/tray_service.h"
#include "services/tunnel/tunnel_service.h"
#include "support/coro_test.h"
#include "support/engine/engine_test_doubles.h"
#include "support/session/session_fixture.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <optional>

namespace veyra {
namespace {

constexpr int kLongWaitMs = 60000;

// Builds the tunnel from a real process launcher and socket connector but a recording system
// proxy. The test thus sees every proxy change without altering the desktop's settings.
class FirstRunFlowTest : public SessionTest {
protected:
    FirstRunFlowTest() {
        const QString bin = m_engineRoot.filePath(QStringLiteral("bin"));
        QDir().mkpath(bin);
        EXPECT_TRUE(QFile::link(QStringLiteral(VEYRA_ENGINE_STANDIN_PATH),
                                bin + QStringLiteral("/sing-box")));
        m_options.executableDir = bin;
        // The test backend's CA is the only extra certificate the tunnel is given.
        m_options.extraCaCertificates = QList<QSslCertificate>{backend().caCertificate()};
        m_options.dataDir = m_engineRoot.filePath(QStringLiteral("data"));
    }

    std::unique_ptr<TunnelServiceBase> makeTunnel() {
        TunnelServiceDependencies dependencies;
        dependencies.processLauncher = std::make_shared<QtProcessLauncher>();
        dependencies.tcpConnector = std::make_shared<SocketTcpConnector>();
        dependencies.systemProxy = m_systemProxy;
        auto service = std::make_unique<TunnelService>(dependencies, m_options);
        // Ownership leaves with the returned unique_ptr. The raw pointer lets the test read the
        // status of the service the container holds, and it stays null until the container first
        // calls this factory.
        m_tunnel = service.get();
        return service;
    }

    QTemporaryDir m_engineRoot;
    TunnelServiceOptions m_options;
    std::shared_ptr<RecordingSystemProxy> m_systemProxy = std::make_shared<RecordingSystemProxy>();
    TunnelServiceBase* m_tunnel = nullptr;
};

TEST_F(FirstRunFlowTest, SignInConnectFromTrayCloseToTrayAndQuitClearsTheSystemProxy) {
    // enginePortsFree is checked here and again after the quit. That way the engine seen connected
    // belongs to this run, and the quit is shown to stop it.
    ASSERT_TRUE(QTest::qWaitFor(enginePortsFree, 15000));
    // Everything this run prints also goes to a log file, which must hold no secret.
    const QString logs = m_engineRoot.filePath(QStringLiteral("logs"));
    installLogFile(logs);
    // Makes the tray service use the memory platform's tray icon, so clickItem below drives the
    // tray menu the user would see.
    TrayService::useTrayIcon(m_platform.trayIcon);
    auto container = makeContainer([this] { return makeTunnel(); });

    QWidget window;
    window.resize(960, 680);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new NimboApp(*container, defaultRouterPages(*container), &window));
    window.show();

    // Nobody is signed in: the sign-in page comes up.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            auto* field = window.findChild<TextField*>(QStringLiteral("emailField"));
            return field != nullptr && field->isVisible();
        },
        kLongWaitMs));
    auto* email = window.findChild<TextField*>(QStringLiteral("emailField"));
    auto* password = window.findChild<TextField*>(QStringLiteral("passwordField"));
    QTest::keyClicks(email->lineEdit(), backend().demoEmail());
    QTest::keyClicks(password->lineEdit(), backend().demoPassword());
    QTest::mouseClick(window.findChild<Button*>(QStringLiteral("loginButton")), Qt::LeftButton);

    ASSERT_TRUE(
        QTest::qWaitFor([&] { return window.findChild<MainShell*>() != nullptr; }, kLongWaitMs));
    auto* shell = window.findChild<MainShell*>();
    std::optional<int> exitCode;
    // Replacing the process exit lets the test record the exit code instead of the quit ending the
    // test runner.
    shell->setExitProcess([&exitCode](int code) { exitCode = code; });

    // "快速连接" from the tray waits for the node list, then connects through the stand-in.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return container->serversProvider().state() == FutureState::data; }, kLongWaitMs));
    ASSERT_TRUE(m_platform.trayIcon->clickItem(tray_keys::connect));
    // If the connection never comes up, the stream message prints the tunnel's error message, if
    // it has one.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return m_tunnel != nullptr && m_tunnel->status() == TunnelStatus::connected; },
        kLongWaitMs))
        << (m_tunnel && m_tunnel->errorMessage() ? m_tunnel->errorMessage()->toStdString() : "");
    // Exactly one proxy call so far: the apply to the local engine address, with no clear before
    // it.
    EXPECT_EQ(m_systemProxy->calls, QStringList{QStringLiteral("apply 127.0.0.1:10808")});
    EXPECT_EQ(TrayService::instance().state().status, TunnelStatus::connected);
    // The secrets are collected while the session and node list are still loaded; the log is
    // searched for each of them at the end.
    QStringList secrets{backend().demoPassword(),
                        await(container->authStoreProvider()->getToken()).value_or(QString())};
    if (const std::optional<AuthState>& auth = container->authNotifierProvider().value();
        auth && auth->subscribe) {
        secrets.append(auth->subscribe->subscribeUrl());
    }
    for (const Server& node : container->serversProvider().value().value_or(QList<Server>())) {
        secrets.append(node.password().value_or(QString()));
        secrets.append(node.uuid().value_or(QString()));
    }
    // Missing values became empty strings above. They are dropped because an empty string is
    // contained in any text and would always fail the log check.
    secrets.removeAll(QString());
    // At least four values: the password, the token, the subscription address and at least one
    // node value.
    ASSERT_GE(secrets.size(), 4) << "password, token, subscription address and node secrets";

    // The close button offers the choice; "后台运行" keeps the app in the tray.
    m_platform.windowManager->requestClose();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return window.findChild<QuitChoiceDialog*>() != nullptr; }, 5000));
    QTest::mouseClick(window.findChild<QuitChoiceDialog*>()->backgroundButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_platform.windowManager->isVisible(); }, 5000));
    // Hiding the window to the tray must leave the tunnel connected.
    EXPECT_EQ(m_tunnel->status(), TunnelStatus::connected);

    // Quitting from the tray disconnects first, then ends with 0.
    ASSERT_TRUE(m_platform.trayIcon->clickItem(tray_keys::quit));
    ASSERT_TRUE(QTest::qWaitFor([&] { return exitCode.has_value(); }, kLongWaitMs));
    EXPECT_EQ(*exitCode, 0);
    EXPECT_EQ(m_tunnel->status(), TunnelStatus::disconnected);
    // The last proxy call must be a clear, so the desktop proxy is not left pointing at an engine
    // that has stopped.
    EXPECT_EQ(m_systemProxy->calls.last(), QStringLiteral("clear"));
    EXPECT_TRUE(m_platform.windowManager->isDestroyed());
    EXPECT_TRUE(QTest::qWaitFor(enginePortsFree, 15000)) << "the engine outlived the quit";

    // The file is read only after the quit, so it holds the whole run, disconnect included.
    QFile log(logs + QStringLiteral("/veyra.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString written = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(written.contains(QStringLiteral("[tunnel] engine: "))) << "the run was logged";
    // Each collected secret must be absent from the entire log text.
    for (const QString& secret : secrets) {
        EXPECT_FALSE(written.contains(secret)) << "a secret reached the log";
    }
}

}  // namespace
}  // namespace veyra
