#pragma once

#include "services/system_proxy/system_proxy.h"

namespace veyra {

// Where no known proxy tool exists: the system settings are left alone.
class NoSystemProxy : public SystemProxy {
public:
    QCoro::Task<void> apply(QString host, int port) override;
    QCoro::Task<void> clear() override;
};

}  // namespace veyra
