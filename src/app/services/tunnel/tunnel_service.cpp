/*
 * Runs the proxy engine as a child process and keeps the tunnel state the screens show. A connect
 * finds the engine, begins a new attempt, writes the engine document, creates the control client,
 * starts the engine and arms a start timer; the auto-select variant first probes and ranks nodes.
 * Each attempt bumps m_attempt. After every await a step checks the QPointer guard and the attempt
 * number, so a disconnect, a newer connect or dispose quietly ends older work. Status, error text,
 * speeds and candidates are shared state, announced through changed().
 */
#include "services/tunnel/tunnel_service.h"

#include "core/error.h"
#include "net/http_types.h"
#include "platform/child_process.h"
#include "services/singbox/singbox_config.h"
#include "services/system_proxy/crash_journal.h"
#include "services/tunnel/engine_control.h"
#include "services/tunnel/engine_locator.h"
#include "services/tunnel/engine_version.h"
#include "services/tunnel/traffic_reader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace veyra {

namespace {

// Auto-select passes the engine at most eight ranked nodes.
constexpr qsizetype kMaxCandidates = 8;

// Empty options fall back to the application's directory and the platform's app data location.
QString resolvedExecutableDir(const TunnelServiceOptions& options) {
    return options.executableDir.isEmpty() ? QCoreApplication::applicationDirPath()
                                           : options.executableDir;
}

QString resolvedDataDir(const TunnelServiceOptions& options) {
    return options.dataDir.isEmpty()
               ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
               : options.dataDir;
}

}  // namespace

TunnelService::TunnelService(TunnelServiceDependencies dependencies, TunnelServiceOptions options,
                             QObject* parent)
    : TunnelServiceBase(parent)
    , m_dependencies(std::move(dependencies))
    , m_options(std::move(options))
    , m_executableDir(resolvedExecutableDir(m_options))
    , m_configFile(m_executableDir, resolvedDataDir(m_options))
    , m_prober(m_dependencies.tcpConnector, m_options.probeTimeout)
    , m_trafficReader(new TrafficReader(this)) {
    m_startTimer.setSingleShot(true);
    QObject::connect(&m_startTimer, &QTimer::timeout, this, &TunnelService::onStartTimeout);
    m_refreshTicker.setInterval(m_options.refreshInterval);
    // changed() is emitted on each tick only while connected. Speeds set by the traffic reader
    // become visible on that tick, not on each sample.
    QObject::connect(&m_refreshTicker, &QTimer::timeout, this, [this] {
        if (m_status == TunnelStatus::connected) {
            Q_EMIT changed();
        }
    });
    QObject::connect(m_trafficReader, &TrafficReader::sampled, this,
                     [this](qint64 up, qint64 down) {
                         // Screens pick the values up at the next tick.
                         m_uploadSpeed = up;
                         m_downloadSpeed = down;
                     });
    // Speeds drop to zero when the stream breaks, so a stale rate is not shown.
    QObject::connect(m_trafficReader, &TrafficReader::interrupted, this, [this] {
        m_uploadSpeed = 0;
        m_downloadSpeed = 0;
    });
    // A traffic stream that never opened is only logged; the connection itself stays as it is.
    QObject::connect(m_trafficReader, &TrafficReader::openFailed, this, [](const QString& error) {
        qWarning().noquote() << QStringLiteral("[tunnel] stats polling failed: ") + error;
    });
}

TunnelService::~TunnelService() {
    dispose();
}

QStringList TunnelService::engineDocumentPaths(const TunnelServiceOptions& options) {
    // Static, so leftover documents can be found from the options alone, before any service
    // exists.
    return EngineConfigFile::possiblePaths(resolvedExecutableDir(options),
                                           resolvedDataDir(options));
}

QString TunnelService::singboxPath() const {
    // Before a search found one, the place beside the program, where it is first looked for.
    return m_enginePath.isEmpty() ? m_executableDir + QStringLiteral("/sing-box") : m_enginePath;
}

QString TunnelService::configPath() const {
    return m_configFile.path();
}

EngineLocation TunnelService::searchEngine() const {
    // searchPath, when set, replaces the PATH environment variable, even when it is empty.
    return locateEngine(m_executableDir, m_options.packageEngineDir,
                        m_options.searchPath.value_or(qEnvironmentVariable("PATH")));
}

bool TunnelService::isSingboxAvailable() const {
    return !searchEngine().path.isEmpty();
}

QCoro::Task<QString> TunnelService::engineVersion() {
    const QString path = searchEngine().path;
    // Cached per engine path: the same path returns the stored line without running the engine
    // again. When no engine is found, the result is an empty string.
    if (path.isEmpty() || path == m_engineVersionPath) {
        co_return path.isEmpty() ? QString() : m_engineVersionLine;
    }
    // Guards the cache writes below, because the service may be destroyed during the version run
    // of up to five seconds.
    QPointer<TunnelService> self(this);
    const std::shared_ptr<ProcessLauncher> launcher = m_dependencies.processLauncher;
    QString line;
    const QStringList arguments{QStringLiteral("version")};
    try {
        const ProcessResult result =
            co_await launcher->run(path, arguments, std::chrono::seconds(5));
        // A non-zero exit or a crash leaves line empty, so nothing is cached and the next call
        // tries again.
        if (result.exitCode == 0 && !result.crashed) {
            line = QString::fromUtf8(result.stdoutText).section(QLatin1Char('\n'), 0, 0).trimmed();
        }
    } catch (const std::exception& error) {
        qWarning().noquote() << QStringLiteral("[tunnel] engine version unreadable: ") +
                                    errorText(error);
    }
    if (self && !line.isEmpty()) {
        m_engineVersionPath = path;
        m_engineVersionLine = line;
        qInfo().noquote() << QStringLiteral("[tunnel] ") + line;
    }
    co_return line;
}

QString TunnelService::withEngineWarning(const QString& message) const {
    // The warning is added only when the cached version belongs to the engine now in use;
    // otherwise the message comes back unchanged.
    const QString warning = m_engineVersionPath == m_enginePath
                                ? oldEngineWarning(parseEngineVersion(m_engineVersionLine))
                                : QString();
    return warning.isEmpty() ? message : message + u"\n\n" + warning;
}

bool TunnelService::findEngine() {
    const EngineLocation location = searchEngine();
    if (location.path.isEmpty()) {
        // The system proxy is left as it is on this path.
        setError(engineMissingMessage(location, m_executableDir, m_options.packageEngineDir),
                 ProxyCleanup::untouched);
        return false;
    }
    m_enginePath = location.path;
    // The path is logged only when it differs from the last one logged, not on every connect.
    if (m_enginePath != m_loggedEnginePath) {
        m_loggedEnginePath = m_enginePath;
        qInfo().noquote() << QStringLiteral("[tunnel] engine: ") + m_enginePath;
    }
    return true;
}

QStringList TunnelService::recentLogs() const {
    return m_logs.lines();
}

QCoro::Task<> TunnelService::connect(Server server, QList<AppRoute> appRoutes,
                                     QStringList directRules, QStringList proxyRules,
                                     bool lanEnabled, ProxyMode mode, bool tunMode,
                                     QString userUuid) {
    QPointer<TunnelService> self(this);
    // A starting or running connection is torn down first. If the service is disposed during that
    // wait, the connect ends here.
    if (m_status == TunnelStatus::connecting || m_status == TunnelStatus::connected) {
        co_await disconnect();
        if (!self || m_disposed) {
            co_return;
        }
    }
    if (!findEngine()) {
        co_return;
    }
    beginAttempt();
    m_currentServer = server;
    Q_EMIT changed();
    // Captured after beginAttempt so it names this attempt. Any later bump, from disconnect, a
    // newer connect or dispose, makes the checks below fail.
    const quint64 attempt = m_attempt;
    // Once per engine, before its first start, so that a failure can say it is too old.
    if (m_engineVersionPath != m_enginePath) {
        co_await engineVersion();
        if (!self || !isCurrentConnection(attempt) || m_status != TunnelStatus::connecting) {
            co_return;
        }
    }

    try {
        const SplitRoutes routes = splitRoutes(appRoutes);
        // A fresh secret for each connection, written into the document and handed to
        // EngineControl.
        const QString secret = SingboxConfig::makeClashApiSecret();
        const QString document =
            SingboxConfig::build(server, routes.direct, routes.proxy, directRules, proxyRules,
                                 lanEnabled, mode, tunMode, userUuid, secret);
        // A write failure throws and ends in the catch below as a start error.
        writeDocument(document);
        // The node by its id: its address would put the decrypted node list into the log.
        qInfo().noquote() << QStringLiteral("[tunnel] proxyMode=ProxyMode.") + proxyModeName(mode) +
                                 QStringLiteral(" server=#") + QString::number(server.id());
        m_control = std::make_unique<EngineControl>(m_options.controlAddress, secret);
        co_await startEngine(attempt);
        if (!self || !isCurrentConnection(attempt) || m_status != TunnelStatus::connecting) {
            co_return;
        }
        // Reached only while this attempt is still current and connecting. onStartTimeout handles
        // expiry.
        armStartTimeout(m_options.startTimeout);
    } catch (const std::exception& error) {
        // An error from a superseded attempt is dropped, so it cannot overwrite the newer
        // attempt's state.
        if (self && attempt == m_attempt) {
            // withEngineWarning appends the old-engine note when the version read before the start
            // calls for one.
            setError(withEngineWarning(u"启动 sing-box 失败：" % errorText(error)));
        }
    }
}

QCoro::Task<> TunnelService::connectAutoSelect(QList<Server> servers, QList<AppRoute> appRoutes,
                                               QStringList directRules, QStringList proxyRules,
                                               bool lanEnabled, ProxyMode mode, bool tunMode,
                                               QString userUuid) {
    QPointer<TunnelService> self(this);
    // An empty list fails at once, before any running connection is torn down.
    if (servers.isEmpty()) {
        setError(QStringLiteral("节点列表为空"));
        co_return;
    }
    if (m_status == TunnelStatus::connecting || m_status == TunnelStatus::connected) {
        co_await disconnect();
        if (!self || m_disposed) {
            co_return;
        }
    }
    if (!findEngine()) {
        co_return;
    }
    beginAttempt();
    // No server is current while nodes are still being chosen.
    m_currentServer.reset();
    m_progressMessage = QStringLiteral("正在筛选最优节点…");
    Q_EMIT changed();
    const quint64 attempt = m_attempt;
    // Once per engine, before its first start, so that a failure can say it is too old.
    if (m_engineVersionPath != m_enginePath) {
        co_await engineVersion();
        if (!self || !isCurrentConnection(attempt) || m_status != TunnelStatus::connecting) {
            co_return;
        }
    }

    try {
        const QList<ProbedNode> probed = co_await m_prober.probeAll(servers);
        // A disconnect (or a newer connect) while probing ends this attempt quietly.
        if (!self || attempt != m_attempt || m_status != TunnelStatus::connecting) {
            co_return;
        }
        // Twenty nodes give the eight fastest. With only three answering, those three come first
        // and five unanswered nodes fill the rest.
        const QList<Server> ranked = rankProbedNodes(probed, kMaxCandidates);
        TunnelCandidates candidates;
        for (qsizetype i = 0; i < ranked.size(); ++i) {
            // Tags "node-0", "node-1" and so on follow rank order, so node-0 is the fastest.
            candidates.append({u"node-" % QString::number(i), ranked[i]});
        }
        m_candidates = candidates;
        m_progressMessage = u"已找到 " % QString::number(ranked.size()) % u" 个候选，连接中…";
        Q_EMIT changed();

        const SplitRoutes routes = splitRoutes(appRoutes);
        const QString secret = SingboxConfig::makeClashApiSecret();
        const QString document =
            SingboxConfig::buildAutoSelect(ranked, routes.direct, routes.proxy, directRules,
                                           proxyRules, lanEnabled, mode, tunMode, userUuid, secret);
        writeDocument(document);
        m_control = std::make_unique<EngineControl>(m_options.controlAddress, secret);
        co_await startEngine(attempt);
        if (!self || !isCurrentConnection(attempt) || m_status != TunnelStatus::connecting) {
            co_return;
        }
        // Auto-select arms its own timeout option rather than startTimeout.
        armStartTimeout(m_options.autoSelectStartTimeout);
    } catch (const std::exception& error) {
        if (self && attempt == m_attempt) {
            setError(u"自动选择节点失败：" % errorText(error));
        }
    }
}

QCoro::Task<> TunnelService::disconnect() {
    // Already disconnected: nothing to do, and changed() is not emitted.
    if (m_status == TunnelStatus::disconnected) {
        co_return;
    }
    QPointer<TunnelService> self(this);
    // Bumping the attempt first makes any connect still in flight give up at its next check.
    const quint64 attempt = ++m_attempt;
    m_status = TunnelStatus::disconnecting;
    m_currentIp.reset();
    m_connectedAt.reset();
    m_progressMessage.reset();
    m_candidates.reset();
    m_uploadSpeed = 0;
    m_downloadSpeed = 0;
    Q_EMIT changed();

    m_refreshTicker.stop();
    stopTrafficReader();
    cancelRequests();
    m_startTimer.stop();

    // The clear runs while the engine stops; both are waited for, so whoever awaits this (the
    // quit sequence above all) knows the system proxy is no longer pointing at a dead engine.
    QCoro::Task<> clearing = clearSystemProxy();
    // A guarded pointer, so an engine object destroyed during the wait reads as null.
    const QPointer<ChildProcess> engine = m_engine;
    detachEngine(engine);
    co_await stopEngine(engine);
    co_await std::move(clearing);
    if (!self) {
        co_return;
    }
    // A connect that began meanwhile owns the state now (and its own document).
    if (attempt != m_attempt || m_disposed) {
        co_return;
    }
    // The engine has read it and is gone: the credentials and the secret need not stay on disk.
    m_configFile.remove();
    // The status becomes disconnected and the error is cleared only after both waits, and only for
    // the attempt this call started.
    m_status = TunnelStatus::disconnected;
    m_errorMessage.reset();
    m_currentServer.reset();
    Q_EMIT changed();
}

void TunnelService::dispose() {
    if (m_disposed) {
        return;
    }
    m_disposed = true;
    // Bumped so every pending coroutine sees its attempt as stale.
    ++m_attempt;
    m_refreshTicker.stop();
    stopTrafficReader();
    cancelRequests();
    m_startTimer.stop();
    if (m_engine) {
        ChildProcess* engine = m_engine;
        detachEngine(engine);
        // SIGTERM now; the process object (a child of this service) kills what is left when
        // it is destroyed.
        engine->terminate();
    }
    m_configFile.remove();
    // From here on, no signal of the service reaches a listener, including changed() from
    // coroutines still finishing.
    blockSignals(true);
}

TunnelService::SplitRoutes TunnelService::splitRoutes(const QList<AppRoute>& routes) {
    SplitRoutes split;
    for (const AppRoute& route : routes) {
        // Disabled routes are left out. Enabled ones are split by action, and anything that is not
        // direct counts as proxy.
        if (!route.enabled) {
            continue;
        }
        (route.action == AppRoute::actionDirect() ? split.direct : split.proxy)
            .append(route.domains);
    }
    return split;
}

QString TunnelService::errorText(const std::exception& error) {
    // An AppError carries its own message; any other exception uses what(), read as UTF-8.
    if (const auto* appError = dynamic_cast<const AppError*>(&error)) {
        return appError->message();
    }
    return QString::fromUtf8(error.what());
}

void TunnelService::beginAttempt() {
    ++m_attempt;
    cancelRequests();
    m_requestsCancel = std::make_shared<CancelToken>();
    m_status = TunnelStatus::connecting;
    m_errorMessage.reset();
    m_currentIp.reset();
    m_progressMessage.reset();
    m_candidates.reset();
    // Logs are cleared for each attempt, so error excerpts show only this attempt's engine output.
    m_logs.clear();
}

void TunnelService::writeDocument(const QString& document) {
    m_configFile.write(document);
    qInfo().noquote() << QStringLiteral("[tunnel] config written to: ") + m_configFile.path();
}

void TunnelService::armStartTimeout(std::chrono::milliseconds timeout) {
    m_startTimer.start(timeout);
}

void TunnelService::setError(const QString& message, ProxyCleanup cleanup) {
    m_status = TunnelStatus::error;
    m_errorMessage = message;
    m_currentIp.reset();
    m_connectedAt.reset();
    m_progressMessage.reset();
    m_uploadSpeed = 0;
    m_downloadSpeed = 0;
    // When auto-select fails with candidates but no current server, the first and fastest
    // candidate becomes current, so a server still sits beside the error.
    if (!m_currentServer && m_candidates && !m_candidates->isEmpty()) {
        m_currentServer = m_candidates->first().second;
    }
    m_candidates.reset();
    m_refreshTicker.stop();
    stopTrafficReader();
    cancelRequests();
    // Only ProxyCleanup::clear starts clearing the system proxy; the engine-missing path passes
    // untouched.
    if (cleanup == ProxyCleanup::clear) {
        clearSystemProxy();
    }
    Q_EMIT changed();
}

void TunnelService::cancelRequests() {
    // Cancels, then drops the token, so a second call does nothing. Later requests need the new
    // token that beginAttempt makes.
    if (m_requestsCancel) {
        m_requestsCancel->cancel();
        m_requestsCancel.reset();
    }
}

bool TunnelService::isCurrentConnection(quint64 attempt) const {
    // After dispose, every attempt is stale.
    return !m_disposed && attempt == m_attempt;
}

}  // namespace veyra
