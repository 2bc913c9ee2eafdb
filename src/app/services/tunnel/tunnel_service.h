#pragma once

#include "services/tunnel/engine_config_file.h"
#include "services/tunnel/engine_locator.h"
#include "services/tunnel/engine_log_buffer.h"
#include "services/tunnel/node_prober.h"
#include "services/tunnel/tunnel_service_base.h"
#include "services/tunnel/tunnel_service_options.h"

#include <QPointer>
#include <QSet>
#include <QTimer>

#include <memory>

namespace veyra {

class CancelToken;
class ChildProcess;
class EngineControl;
class TrafficReader;

// Runs the sing-box engine for one node or an automatic selection, points the system proxy at
// it, follows its traffic and choice, and undoes all of it on disconnect or failure.
class TunnelService : public TunnelServiceBase {
    Q_OBJECT
public:
    TunnelService(TunnelServiceDependencies dependencies, TunnelServiceOptions options = {},
                  QObject* parent = nullptr);
    ~TunnelService() override;

    // Every place a service with these options may write its engine document.
    static QStringList engineDocumentPaths(const TunnelServiceOptions& options = {});

    QCoro::Task<> connect(Server server, QList<AppRoute> appRoutes, QStringList directRules,
                          QStringList proxyRules, bool lanEnabled, ProxyMode mode, bool tunMode,
                          QString userUuid) override;
    QCoro::Task<> connectAutoSelect(QList<Server> servers, QList<AppRoute> appRoutes,
                                    QStringList directRules, QStringList proxyRules,
                                    bool lanEnabled, ProxyMode mode, bool tunMode,
                                    QString userUuid) override;
    QCoro::Task<> disconnect() override;
    void dispose() override;

    QStringList recentLogs() const override;
    QString configPath() const override;
    QString singboxPath() const override;
    bool isSingboxAvailable() const override;
    QCoro::Task<QString> engineVersion() override;

private:
    struct SplitRoutes {
        QStringList direct;
        QStringList proxy;
    };
    static SplitRoutes splitRoutes(const QList<AppRoute>& routes);
    static QString errorText(const std::exception& error);

    // Where the engine is now, by the options' places.
    EngineLocation searchEngine() const;
    // Finds the engine now (it may have been put in place since the last try); logs the path
    // the first time it is used.
    bool findEngine();
    // The failure text with a warning line added when the engine is too old to be expected to
    // work.
    QString withEngineWarning(const QString& message) const;
    void beginAttempt();
    void writeDocument(const QString& document);
    // A failure before anything started leaves the system proxy alone: there is nothing of
    // ours to clear, and clearing would undo the user's own setting.
    enum class ProxyCleanup { clear, untouched };
    void setError(const QString& message, ProxyCleanup cleanup = ProxyCleanup::clear);
    void armStartTimeout(std::chrono::milliseconds timeout);

    // The engine process (tunnel_service_engine.cpp).
    QCoro::Task<> startEngine(quint64 attempt);
    void onEngineLine(ChildProcess* source, const QString& rawLine);
    void onEngineExited(ChildProcess* source);
    void onStartTimeout();
    void onEngineStarted();
    QCoro::Task<> stopEngine(QPointer<ChildProcess> engine);
    void detachEngine(ChildProcess* engine);

    // Tasks started once the engine is up (tunnel_service_tasks.cpp).
    QCoro::Task<> pollSelection(quint64 attempt);
    QCoro::Task<> startTrafficReader(quint64 attempt);
    void stopTrafficReader();
    QCoro::Task<> fetchCurrentIp(quint64 attempt);
    QCoro::Task<> applySystemProxy();
    QCoro::Task<> clearSystemProxy();
    bool isCurrentConnection(quint64 attempt) const;
    void cancelRequests();

    TunnelServiceDependencies m_dependencies;
    TunnelServiceOptions m_options;
    QString m_executableDir;
    QString m_enginePath;         // the engine the last search found
    QString m_engineVersionLine;  // empty until read
    QString m_engineVersionPath;  // the engine that line is of
    QString m_loggedEnginePath;
    EngineConfigFile m_configFile;
    NodeProber m_prober;
    EngineLogBuffer m_logs;
    QTimer m_startTimer;
    QTimer m_refreshTicker;
    TrafficReader* m_trafficReader;
    QPointer<ChildProcess> m_engine;
    // Engines being stopped: their stop waits on them, so only the stop may free them.
    QSet<ChildProcess*> m_stopping;
    std::unique_ptr<EngineControl> m_control;
    // Cancels the control and address requests of the current connection when it ends, so
    // none is left in flight at shutdown.
    std::shared_ptr<CancelToken> m_requestsCancel;
    // Raised by every connect and disconnect; tasks of an older attempt see it and stop.
    quint64 m_attempt = 0;
    bool m_disposed = false;
};

}  // namespace veyra
