#pragma once

#include "panel/models/server.h"
#include "services/system_proxy/system_proxy.h"
#include "services/tunnel/tunnel_service.h"
#include "services/tunnel/tunnel_types.h"
#include "support/engine/engine_test_doubles.h"

#include <QList>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace veyra {

class CrashJournal;

// A shadowsocks node on host:port (what the engine stand-in accepts without TLS).
Server testNode(qint64 id, const QString& host, quint16 port);

// The permission bits of a file (-1 when it cannot be read).
int fileMode(const QString& path);

// Whether a process with this id still exists (a reaped child does not).
bool processExists(qint64 pid);

// A service whose executable directory holds a `sing-box`: the engine stand-in, or a small
// script for behaviour the stand-in does not have. Waits are shortened where the production
// ones are long.
class TunnelTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Makes the service (after the engine has been chosen); records every status it passes.
    // The system proxy is the recording one unless another is given.
    TunnelService& makeService(std::shared_ptr<SystemProxy> systemProxy = nullptr);
    void useStandinEngine();
    // A shell script as the engine: records its pid, prints lines to stderr, then sleeps. It
    // answers `version` with the given version.
    void useScriptEngine(const QStringList& stderrLines,
                         const QString& version = QStringLiteral("1.13.2"));
    void setFault(const QByteArray& fault);

    QCoro::Task<> connectTo(const Server& server);
    // The pids of the engines started so far.
    QList<qint64> enginePids() const;
    // Waits until the engine's ports are free again, so tests do not disturb each other.
    static void waitForEnginePortsFree();

    QTemporaryDir m_root;
    QString m_executableDir;
    QString m_dataDir;
    QString m_startLog;
    TunnelServiceOptions m_options;
    std::shared_ptr<RecordingSystemProxy> m_systemProxy = std::make_shared<RecordingSystemProxy>();
    std::shared_ptr<CrashJournal> m_journal;
    std::unique_ptr<TunnelService> m_service;
    QList<TunnelStatus> m_statuses;  // one entry per changed(), when the status moved
    int m_changes = 0;
};

}  // namespace veyra
