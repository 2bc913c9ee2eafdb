#pragma once

#include "services/system_proxy/restorable_system_proxy.h"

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
// state moves only once a change has finished: "untouched", then "applied", "cleared" or, when
// the settings read before applying are put back, "restored " and the user's proxy from then.
// Usable on its own or as the backend of the app's journaled proxy.
class SlowSystemProxy : public RestorableSystemProxy {
public:
    static constexpr QLatin1String kUsersProxy{"proxy.corp:3128"};

    explicit SlowSystemProxy(std::chrono::milliseconds duration);

    QCoro::Task<void> apply(QString host, int port) override;
    QCoro::Task<void> clear() override;
    // The user's own proxy, kUsersProxy, read at once.
    QCoro::Task<std::optional<QJsonObject>> readSettings(QString host, int port) override;
    QCoro::Task<void> restore(QJsonObject settings) override;

    const QString& state() const { return m_state; }

private:
    std::chrono::milliseconds m_duration;
    QString m_state = QStringLiteral("untouched");
};

// Whether the engine's fixed loopback ports (control 9090, proxy 10808) are free, that is no
// engine of an earlier test still runs.
bool enginePortsFree();

}  // namespace veyra
