/*
 * Brings the app up as a signed-in, connected user for the idle benchmark. start runs its steps in
 * a fixed order: the demo backend comes first because its overrides file and CA feed the settings
 * and the container. Then come the container, sign-in through the auth notifier and the real
 * interface in the window. Last, the tunnel connects, the main shell is awaited and the
 * announcement is closed. Build settings are replaced process-wide for the session and are
 * restored in the destructor once the window and container are gone. All files live under one
 * temporary directory holding the backend state, the engine link, data and the journal.
 */
#include "idle_session.h"

#include "auth/auth_store.h"
#include "components/button.h"
#include "config/remote_config.h"
#include "core/error.h"
#include "pages/notices/notice_dialog.h"
#include "pages/root/default_router_pages.h"
#include "pages/root/nimbo_app.h"
#include "pages/shell/main_shell.h"
#include "panel/adapters/vexl_adapter.h"
#include "platform/gui/qt_window_manager.h"
#include "platform/system/qt_process_launcher.h"
#include "platform/system/socket_tcp_connector.h"
#include "providers/app_container.h"
#include "services/system_proxy/crash_journal.h"
#include "services/system_proxy/no_system_proxy.h"
#include "services/tray/tray_service.h"
#include "services/tunnel/tunnel_service.h"

#include <QCoroSignal>
#include <QCoroTimer>
#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QVBoxLayout>

#include <chrono>

namespace veyra::bench {

namespace {

using namespace std::chrono_literals;

// The engine's fixed ports; another engine (a test run, say) may hold them for a while.
constexpr std::chrono::seconds kPortWait{60};
// How long the tunnel may take to reach connected, and separately how long the main shell may take
// to become visible.
constexpr std::chrono::seconds kConnectWait{30};
// One deadline shared by looking for the announcement dialog and then waiting for it to close.
constexpr std::chrono::seconds kAnnouncementWait{5};

// Binds each fixed engine port on localhost as a probe; a failed bind on either means something
// still holds it. Each probe closes when it goes out of scope, so the port is free again before
// the engine starts.
bool enginePortsFree() {
    for (const quint16 port : {quint16(9090), quint16(10808)}) {
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost, port)) {
            return false;
        }
    }
    return true;
}

}  // namespace

IdleSession::IdleSession() = default;

// The window goes first because its widgets read the container; the settings are restored last,
// after everything built from them is gone.
IdleSession::~IdleSession() {
    m_window.reset();
    m_container.reset();
    BuildSettings::setCurrent(m_savedSettings);
}

QCoro::Task<> IdleSession::start() {
    startBackend();
    buildContainer();
    co_await signIn();
    showInterface();
    co_await connectTunnel();
}

void IdleSession::startBackend() {
    // Every later path comes from this directory, so a failed creation stops the session here.
    if (!m_root.isValid()) {
        throw AppError(QStringLiteral("cannot create a temporary directory"));
    }
    m_demo.start(m_root.filePath(QStringLiteral("backend")));
    // About 1.8 MB/s down and 140 KB/s up, rising and falling: the chart and rates keep changing.
    qputenv("VEYRA_STANDIN_FAULT", "traffic=180000:2400000");
    // Starts from the compiled settings rather than the current ones and layers the backend's
    // overrides file on top; a non-empty error string means the file was refused.
    BuildSettings settings = BuildSettings::compiled();
    const QString error = settings.applyOverridesFile(m_demo.overridesFile());
    if (!error.isEmpty()) {
        throw AppError(QStringLiteral("the demo settings do not apply: ") + error);
    }
    // Installed before buildContainer, which reads BuildSettings::current() for the remote config.
    BuildSettings::setCurrent(settings);
}

void IdleSession::buildContainer() {
    m_window = std::make_unique<QWidget>();
    m_window->resize(960, 680);
    m_window->setWindowTitle(QStringLiteral("Veyra"));
    // The memory platform's own window manager is replaced by one that drives the real window, so
    // showWindow and hideWindow act on it.
    m_memory.windowManager.reset();
    m_memory.platform.windowManager = std::make_shared<QtWindowManager>(m_window.get());
    TrayService::useTrayIcon(m_memory.trayIcon);

    const QString engineDir = m_root.filePath(QStringLiteral("bin"));
    QDir().mkpath(engineDir);
    if (!QFile::link(QStringLiteral(VEYRA_ENGINE_STANDIN_PATH),
                     engineDir + QStringLiteral("/sing-box"))) {
        throw AppError(QStringLiteral("cannot place the engine stand-in"));
    }
    TunnelServiceOptions options;
    // The demo CA is given both to the tunnel service and to the panel adapter, so both accept the
    // demo backend's certificate.
    options.extraCaCertificates = QList<QSslCertificate>{m_demo.caCertificate()};
    options.executableDir = engineDir;
    options.dataDir = m_root.filePath(QStringLiteral("data"));
    const QString journalDir = m_root.filePath(QStringLiteral("journal"));
    // The factory captures the options and the journal path by value, so it outlives this method's
    // locals and gives each tunnel it makes fresh dependencies.
    TunnelServiceFactory tunnel = [options, journalDir]() -> std::unique_ptr<TunnelServiceBase> {
        TunnelServiceDependencies dependencies;
        dependencies.processLauncher = std::make_shared<QtProcessLauncher>();
        dependencies.tcpConnector = std::make_shared<SocketTcpConnector>();
        // The desktop's proxy settings stay as they are while the benchmark runs.
        dependencies.systemProxy = std::make_shared<NoSystemProxy>();
        dependencies.crashJournal = std::make_shared<CrashJournal>(journalDir);
        return std::make_unique<TunnelService>(dependencies, options);
    };

    auto remoteConfig = std::make_shared<RemoteConfig>(
        RemoteConfig::Options::fromBuildSettings(BuildSettings::current()));
    auto authStore = std::make_shared<AuthStore>(m_memory.secureStore, m_memory.preferences);
    auto adapter =
        std::make_shared<VexlAdapter>(authStore, QStringLiteral("https://") + m_demo.relayDomain(),
                                      remoteConfig, QList<QSslCertificate>{m_demo.caCertificate()});
    // The same preferences store backs the auth store and the container.
    m_container =
        std::make_unique<AppContainer>(remoteConfig, authStore, adapter, m_memory.preferences,
                                       false, m_memory.platform, std::move(tunnel));
}

QCoro::Task<> IdleSession::signIn() {
    AuthNotifier& auth = m_container->authNotifierProvider();
    // Waits for the notifier's initial value before calling login.
    co_await auth.future();
    co_await auth.login(m_demo.email(), m_demo.password());
    // Success is judged by the notifier's state after login, not by the awaited call.
    const std::optional<AuthState>& state = auth.value();
    if (!state || !state->isLoggedIn) {
        throw AppError(QStringLiteral("the demo account did not sign in"));
    }
}

void IdleSession::showInterface() {
    // The layout is parented to the window, which then owns it and the app widget added to it.
    auto* layout = new QVBoxLayout(m_window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new NimboApp(*m_container, defaultRouterPages(*m_container)));
    showWindow();
}

QCoro::Task<> IdleSession::connectTunnel() {
    const auto portWaitEnds = std::chrono::steady_clock::now() + kPortWait;
    // Polls every 500 ms until both ports bind, for at most kPortWait.
    while (!enginePortsFree()) {
        if (std::chrono::steady_clock::now() > portWaitEnds) {
            throw AppError(QStringLiteral("127.0.0.1:9090 or :10808 stays busy"));
        }
        co_await QCoro::sleepFor(500ms);
    }
    // Waits for the server provider to load the demo subscription's nodes.
    const QList<Server> nodes = co_await m_container->serversProvider().future();
    if (nodes.isEmpty()) {
        throw AppError(QStringLiteral("the demo subscription has no node"));
    }
    const std::optional<AuthState>& state = m_container->authNotifierProvider().value();
    // The signed-in user's uuid, or an empty string when no user is known.
    const QString uuid = state && state->user ? state->user->uuid() : QString();
    TunnelServiceBase& tunnel = m_container->tunnelServiceProvider();
    // The engine picks the first node that answers, as a user's automatic choice does.
    co_await tunnel.connectAutoSelect(nodes, {}, {}, {}, false, ProxyMode::rules, false, uuid);
    const auto connectWaitEnds = std::chrono::steady_clock::now() + kConnectWait;
    // Polls every 100 ms; an error status ends the wait at once instead of running out the 30
    // seconds.
    while (tunnel.status() != TunnelStatus::connected) {
        if (tunnel.status() == TunnelStatus::error ||
            std::chrono::steady_clock::now() > connectWaitEnds) {
            throw AppError(QStringLiteral("the tunnel did not connect: ") +
                           tunnel.errorMessage().value_or(QString()));
        }
        co_await QCoro::sleepFor(100ms);
    }
    // The router fades the shell in once the session says someone is signed in.
    const auto shellWaitEnds = std::chrono::steady_clock::now() + kConnectWait;
    while (!isShellShown()) {
        if (std::chrono::steady_clock::now() > shellWaitEnds) {
            throw AppError(QStringLiteral("the main shell did not appear"));
        }
        co_await QCoro::sleepFor(100ms);
    }
    co_await dismissAnnouncement();
}

QCoro::Task<> IdleSession::dismissAnnouncement() {
    // The demo panel's announcement pops up over the home screen after sign-in; a user reads it
    // and closes it, and the measurement is of the home screen itself.
    const auto waitEnds = std::chrono::steady_clock::now() + kAnnouncementWait;
    // If no dialog appears within the deadline, the loop simply ends; a missing announcement is
    // not an error.
    while (std::chrono::steady_clock::now() < waitEnds) {
        if (auto* dialog = m_window->findChild<NoticeDialog*>(); dialog && dialog->isVisible()) {
            dialog->acknowledgeButton()->click();
            break;
        }
        co_await QCoro::sleepFor(100ms);
    }
    // Its closing animation runs its course before the measurement starts.
    while (std::chrono::steady_clock::now() < waitEnds) {
        // This second loop uses what is left of the same deadline, so both loops together take at
        // most kAnnouncementWait.
        const auto* dialog = m_window->findChild<NoticeDialog*>();
        if (!dialog || !dialog->isVisible()) {
            break;
        }
        co_await QCoro::sleepFor(100ms);
    }
}

QCoro::Task<> IdleSession::stop() {
    // Disconnects only when the container reports a tunnel service.
    if (m_container && m_container->hasTunnelService()) {
        co_await m_container->tunnelServiceProvider().disconnect();
    }
    co_await m_container->authNotifierProvider().settlePendingWork();
}

void IdleSession::showWindow() {
    m_memory.platform.windowManager->show();
    m_memory.platform.windowManager->focus();
}

void IdleSession::hideWindow() {
    m_memory.platform.windowManager->hide();
}

bool IdleSession::isShellShown() const {
    // With no window there is no shell; otherwise the first MainShell found under the window must
    // be visible.
    const auto* shell = m_window ? m_window->findChild<MainShell*>() : nullptr;
    return shell != nullptr && shell->isVisible();
}

QString IdleSession::connectedNodeName() const {
    if (!m_container || !m_container->hasTunnelService()) {
        return {};
    }
    // Empty when the tunnel has no current server.
    const auto& server = m_container->tunnelServiceProvider().currentServer();
    return server ? server->name() : QString();
}

}  // namespace veyra::bench
