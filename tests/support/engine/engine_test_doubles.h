#pragma once

#include "services/system_proxy/system_proxy.h"

#include <QStringList>

namespace veyra {

// Records what the tunnel asked of the system proxy, in order ("apply 127.0.0.1:10808",
// "clear"), and touches nothing.
class RecordingSystemProxy : public SystemProxy {
public:
    QCoro::Task<void> apply(QString host, int port) override;
    QCoro::Task<void> clear() override;

    QStringList calls;
};

// Whether the engine's fixed loopback ports (control 9090, proxy 10808) are free, that is no
// engine of an earlier test still runs.
bool enginePortsFree();

}  // namespace veyra
