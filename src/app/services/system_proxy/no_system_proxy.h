#pragma once

#include "services/system_proxy/restorable_system_proxy.h"

namespace veyra {

// Where no known proxy tool exists: the system settings are left alone.
class NoSystemProxy : public RestorableSystemProxy {
public:
    QCoro::Task<void> apply(QString host, int port) override;
    QCoro::Task<void> clear() override;
    QCoro::Task<std::optional<QJsonObject>> readSettings(QString host, int port) override;
    QCoro::Task<void> restore(QJsonObject settings) override;
};

}  // namespace veyra
