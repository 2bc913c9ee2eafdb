#pragma once

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <memory>

#include "components/theme.h"
#include "pages/shell/main_shell.h"
#include "services/tray/tray_service.h"
#include "services/tunnel/tunnel_service_base.h"
#include "support/session/session_fixture.h"

namespace veyra::shell_ui_test {

// A tunnel that only changes when told to, logging what the shell asks of it into a shared log
// (so that its calls can be ordered against other events, such as the process exit).
class RecordingTunnel : public TunnelServiceBase {
public:
    explicit RecordingTunnel(QStringList* log) : m_log(log) {}

    void become(TunnelStatus status, std::optional<QString> message = std::nullopt,
                QStringList logs = {}) {
        m_status = status;
        m_errorMessage = std::move(message);
        m_logs = std::move(logs);
        Q_EMIT changed();
    }

    // What the one-second refresh does while connected: new speeds, one change.
    void tick() {
        m_uploadSpeed += 1024;
        m_downloadSpeed += 4096;
        Q_EMIT changed();
    }

    QCoro::Task<> connect(Server, QList<AppRoute>, QStringList, QStringList, bool, ProxyMode, bool,
                          QString) override {
        m_log->append(QStringLiteral("connect"));
        co_return;
    }
    QCoro::Task<> connectAutoSelect(QList<Server>, QList<AppRoute>, QStringList, QStringList, bool,
                                    ProxyMode, bool, QString) override {
        m_log->append(QStringLiteral("connectAutoSelect"));
        co_return;
    }
    QCoro::Task<> disconnect() override {
        m_log->append(QStringLiteral("disconnect"));
        become(TunnelStatus::disconnected);
        co_return;
    }
    void dispose() override {}
    QStringList recentLogs() const override { return m_logs; }
    QString configPath() const override { return {}; }
    QString singboxPath() const override { return {}; }
    bool isSingboxAvailable() const override { return true; }

private:
    QStringList* m_log;
    QStringList m_logs;
};

// A signed-in shell in a shown 960x680 window over the demo backend, with the tunnel above and
// the in-memory window manager and tray.
class ShellUiTest : public SessionTest {
protected:
    void SetUp() override {
        signInOnce();
        TrayService::useTrayIcon(m_platform.trayIcon);
        m_container = makeContainer([this] { return std::make_unique<RecordingTunnel>(&m_log); });
        // The demo panel has an announcement; these tests are about the shell around it.
        m_container->announcementDismissedProvider().set(true);
        m_window = std::make_unique<QWidget>();
        m_window->resize(960, 680);
        m_shell = new MainShell(*m_container, m_window.get());
        m_shell->setGeometry(m_window->rect());
        m_shell->setExitProcess(
            [this](int code) { m_log.append(QStringLiteral("exit %1").arg(code)); });
        m_window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    }

    void TearDown() override {
        m_window.reset();
        m_container.reset();
        auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
        Theme::apply(*app, ThemeMode::light);
    }

    RecordingTunnel& tunnel() {
        return static_cast<RecordingTunnel&>(m_container->tunnelServiceProvider());
    }
    MemoryWindowManager& windowManager() { return *m_platform.windowManager; }

    QStringList m_log;
    std::unique_ptr<AppContainer> m_container;
    std::unique_ptr<QWidget> m_window;
    MainShell* m_shell = nullptr;
};

}  // namespace veyra::shell_ui_test
