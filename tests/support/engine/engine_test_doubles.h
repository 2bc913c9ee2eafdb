#pragma once

#include "services/system_proxy/system_proxy.h"

#include <QStringList>

#include <chrono>

namespace veyra {

// Records what the tunnel asked of the system proxy, in order ("apply 127.0.0.1:10808",
// "clear"), and touches nothing.
class RecordingSystemProxy : public SystemProxy {
public:
    QCoro::Task<void> apply(QString host, int port) override;
    QCoro::Task<void> clear() override;

    QStringList calls;
};

// A system proxy whose every change takes a while, as the macOS tool's several runs do. The
// state moves only once a change has finished: "untouched", then "applied" or "cleared".
class SlowSystemProxy : public SystemProxy {
public:
    explicit SlowSystemProxy(std::chrono::milliseconds duration);

    QCoro::Task<void> apply(QString host, int port) override;
    QCoro::Task<void> clear() override;

    const QString& state() const { return m_state; }

private:
    std::chrono::milliseconds m_duration;
    QString m_state = QStringLiteral("untouched");
};

// Whether the engine's fixed loopback ports (control 9090, proxy 10808) are free, that is no
// engine of an earlier test still runs.
bool enginePortsFree();

}  // namespace veyra
