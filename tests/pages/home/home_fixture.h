/*
 * Shared Qt scaffolding for the home page tests: a centre-click helper, a tunnel service whose
 * status, clock, address and speeds the test sets by hand while it logs each connect and
 * disconnect request, and a gtest fixture that signs in, builds the app container around that
 * tunnel and owns the top-level window. A test calls showHome to put a HomePage in the window,
 * waitForContent to wait out the session load, and tunnel() to drive the tunnel the page sees or
 * to read what the page asked of it.
 */
#pragma once

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <memory>

#include "components/theme.h"
#include "pages/home/home_page.h"
#include "services/tray/tray_service.h"
#include "services/tunnel/tunnel_service_base.h"
#include "support/session/session_fixture.h"

namespace veyra::home_test {

// Presses the left button with no modifiers at the centre of the widget's own rect; the widget
// must be non-null and shown for the event to reach it.
inline void click(QWidget* widget) {
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

// A tunnel whose fields the test moves as the engine-backed one would, recording the calls the
// screen makes.
class StandInTunnel : public TunnelServiceBase {
public:
    // Any status other than connected drops the connection time and exit address, so the page
    // never shows a stale clock or IP; each setter emits changed() once, after all its fields are
    // updated.
    void become(TunnelStatus status) {
        m_status = status;
        if (status != TunnelStatus::connected) {
            m_connectedAt.reset();
            m_currentIp.reset();
        }
        Q_EMIT changed();
    }
    // Status, time and address change together before the single changed(), so listeners never see
    // a connected status without its time.
    void connectedSince(QDateTime at, std::optional<QString> ip) {
        m_status = TunnelStatus::connected;
        m_connectedAt = std::move(at);
        m_currentIp = std::move(ip);
        Q_EMIT changed();
    }
    void setProgress(std::optional<QString> message) {
        m_progressMessage = std::move(message);
        Q_EMIT changed();
    }
    void setSpeeds(qint64 download, qint64 upload) {
        m_downloadSpeed = download;
        m_uploadSpeed = upload;
        Q_EMIT changed();
    }

    // Records the request, mode and uuid, ignores the remaining arguments and leaves the status
    // alone; a test moves the status itself.
    QCoro::Task<> connect(Server server, QList<AppRoute>, QStringList, QStringList, bool,
                          ProxyMode mode, bool, QString userUuid) override {
        calls.append(QStringLiteral("connect %1").arg(server.id()));
        lastMode = mode;
        lastUuid = userUuid;
        co_return;
    }
    QCoro::Task<> connectAutoSelect(QList<Server> servers, QList<AppRoute>, QStringList,
                                    QStringList, bool, ProxyMode mode, bool,
                                    QString userUuid) override {
        calls.append(QStringLiteral("connectAutoSelect %1").arg(servers.size()));
        lastMode = mode;
        lastUuid = userUuid;
        co_return;
    }
    // Unlike the connect calls, this moves the status to disconnected at once, so the page's
    // button returns to its idle label right after the click.
    QCoro::Task<> disconnect() override {
        calls.append(QStringLiteral("disconnect"));
        become(TunnelStatus::disconnected);
        co_return;
    }
    void dispose() override {}
    QStringList recentLogs() const override { return {}; }
    QString configPath() const override { return {}; }
    QString singboxPath() const override { return {}; }
    bool isSingboxAvailable() const override { return true; }

    // Every request in arrival order, as "connect <id>", "connectAutoSelect <count>" or
    // "disconnect".
    QStringList calls;
    ProxyMode lastMode = ProxyMode::direct;
    QString lastUuid;
};

// A signed-in account over the demo backend, the stand-in tunnel and a 960x680 window.
class HomeUiTest : public SessionTest {
protected:
    // Signs in before the container is built; the factory is what makes tunnel()'s downcast valid,
    // and the dismissed announcement keeps it from covering the page.
    void SetUp() override {
        signInOnce();
        TrayService::useTrayIcon(m_platform.trayIcon);
        m_container = makeContainer([] { return std::make_unique<StandInTunnel>(); });
        m_container->announcementDismissedProvider().set(true);
        m_window = std::make_unique<QWidget>();
        m_window->resize(960, 680);
    }

    // The window goes first, taking the pages built on the container with it; the theme is reset
    // to light so each test starts from the same look.
    void TearDown() override {
        m_window.reset();
        m_container.reset();
        auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
        Theme::apply(*app, ThemeMode::light);
    }

    // The home page alone, filling the window.
    HomePage* showHome() {
        auto* home = new HomePage(*m_container, m_window.get());
        home->setGeometry(m_window->rect());
        m_window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        return home;
    }

    bool waitForContent(HomePage* home) {
        // Waits up to 20 seconds for the page to leave its loading circle; false on timeout.
        return QTest::qWaitFor([&] { return !home->isShowingProgress(); }, 20000);
    }

    StandInTunnel& tunnel() {
        // Valid only because SetUp's factory creates a StandInTunnel.
        return static_cast<StandInTunnel&>(m_container->tunnelServiceProvider());
    }

    std::unique_ptr<AppContainer> m_container;
    std::unique_ptr<QWidget> m_window;
};

}  // namespace veyra::home_test
