// The engine process: start, log lines, start marker, start time-out, exit and stop.

#include "services/tunnel/tunnel_service.h"

#include "platform/child_process.h"
#include "services/system_proxy/crash_journal.h"
#include "services/tunnel/engine_log_lines.h"

namespace veyra {

QCoro::Task<> TunnelService::startEngine(quint64 attempt) {
    QPointer<TunnelService> self(this);
    std::unique_ptr<ChildProcess> created = m_dependencies.processLauncher->create();
    // Owned by the service from here on, so it never outlives it; deleted once it has exited.
    QPointer<ChildProcess> engine = created.release();
    engine->setParent(this);
    ChildProcess* source = engine;
    QObject::connect(engine, &ChildProcess::stdoutLine, this,
                     [this, source](const QString& line) { onEngineLine(source, line); });
    QObject::connect(engine, &ChildProcess::stderrLine, this,
                     [this, source](const QString& line) { onEngineLine(source, line); });
    QObject::connect(engine, &ChildProcess::exited, this,
                     [this, source] { onEngineExited(source); });
    m_engine = engine;

    const QStringList arguments = {QStringLiteral("run"), QStringLiteral("-c"), configPath()};
    try {
        co_await engine->start(singboxPath(), arguments);
    } catch (...) {
        if (self && engine) {
            detachEngine(engine);
            engine->deleteLater();
        }
        throw;
    }
    if (!self || !engine) {
        co_return;
    }
    if (m_dependencies.crashJournal && engine->isRunning()) {
        m_dependencies.crashJournal->recordEnginePid(engine->processId());
    }
    // Disconnected (or reconnected) while the engine was being started: it is not wanted.
    if (!isCurrentConnection(attempt)) {
        if (m_engine == engine) {
            detachEngine(engine);
        }
        co_await stopEngine(engine);
    }
}

void TunnelService::onEngineLine(ChildProcess* source, const QString& rawLine) {
    if (source != m_engine) {
        return;
    }
    const QString line = stripTerminalColours(rawLine);
    if (line.trimmed().isEmpty()) {
        return;
    }
    // Once up, the engine logs every connection with its destination: that browsing history
    // stays in the buffer (for the error details) and only warnings and worse reach the console.
    if (m_status == TunnelStatus::connecting || isSevereEngineLine(line)) {
        qInfo().noquote() << QStringLiteral("[sing-box] ") + line;
    }
    m_logs.append(line);
    if (m_status == TunnelStatus::connecting && isEngineStartMarker(line)) {
        onEngineStarted();
    }
}

void TunnelService::onEngineStarted() {
    m_startTimer.stop();
    m_status = TunnelStatus::connected;
    m_progressMessage.reset();
    m_connectedAt = QDateTime::currentDateTime();
    Q_EMIT changed();
    m_refreshTicker.start();

    const quint64 attempt = m_attempt;
    applySystemProxy();
    fetchCurrentIp(attempt);
    startTrafficReader(attempt);
    if (m_candidates) {
        pollSelection(attempt);
    }
}

void TunnelService::onStartTimeout() {
    if (m_status != TunnelStatus::connecting) {
        return;
    }
    setError(withEngineWarning(u"连接超时\n最后日志:\n" % m_logs.lastLines(5)));
    const QPointer<ChildProcess> engine = m_engine;
    detachEngine(engine);
    stopEngine(engine);
}

void TunnelService::onEngineExited(ChildProcess* source) {
    const bool current = source == m_engine;
    if (current) {
        if (m_status == TunnelStatus::connected || m_status == TunnelStatus::connecting) {
            setError(withEngineWarning(u"sing-box 意外退出\n" % m_logs.exitExcerpt() %
                                       u"\n\n配置文件：" % configPath()));
        }
        if (m_dependencies.crashJournal) {
            m_dependencies.crashJournal->clearEnginePid();
        }
        detachEngine(source);
    }
    QObject::disconnect(source, nullptr, this, nullptr);
    // Not deleted now: the process is still emitting. A stop in progress frees it itself.
    if (!m_stopping.contains(source)) {
        source->deleteLater();
    }
}

QCoro::Task<> TunnelService::stopEngine(QPointer<ChildProcess> engine) {
    if (!engine || !engine->isRunning()) {
        co_return;
    }
    QPointer<TunnelService> self(this);
    ChildProcess* const process = engine;
    m_stopping.insert(process);
    engine->terminate();
    const std::optional<int> exitCode = co_await engine->waitForExit(m_options.exitWait);
    if (!self) {
        co_return;
    }
    m_stopping.remove(process);
    if (!engine) {
        co_return;
    }
    if (!exitCode && engine->isRunning()) {
        // An engine that ignores SIGTERM must still not outlive the connection; its exit
        // handler frees it once the kill has taken effect.
        qWarning().noquote() << QStringLiteral("[tunnel] sing-box ignored SIGTERM; killing it");
        engine->kill();
    } else {
        engine->deleteLater();
    }
    // The pid is only kept while the service has an engine to answer for.
    if (m_dependencies.crashJournal && !m_engine) {
        m_dependencies.crashJournal->clearEnginePid();
    }
}

void TunnelService::detachEngine(ChildProcess* engine) {
    if (!engine) {
        return;
    }
    // Its lines no longer count; its exit still frees it.
    QObject::disconnect(engine, &ChildProcess::stdoutLine, this, nullptr);
    QObject::disconnect(engine, &ChildProcess::stderrLine, this, nullptr);
    if (m_engine == engine) {
        m_engine = nullptr;
    }
}

}  // namespace veyra
