#pragma once

#include <QCoroTask>
#include <QString>

namespace veyra {

// Points the operating system's web proxy at the local engine and takes it back. Both operations
// log their failures and never throw: a proxy that cannot be set must not break the connection.
class SystemProxy {
public:
    virtual ~SystemProxy();

    virtual QCoro::Task<void> apply(QString host, int port) = 0;
    virtual QCoro::Task<void> clear() = 0;
};

}  // namespace veyra
