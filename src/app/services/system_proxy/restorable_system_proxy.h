#pragma once

#include "services/system_proxy/system_proxy.h"

#include <QJsonObject>

#include <optional>

namespace veyra {

// A system proxy backend that can also read the settings it is about to change and later put
// exactly those back, so that disconnecting gives the user back a proxy they had set before
// (a company proxy, another tool's) instead of switching the proxy off.
class RestorableSystemProxy : public SystemProxy {
public:
    // The settings in force now, in a form the crash journal keeps as it is. Nothing when they
    // cannot be read, or when they already point at host:port: that is a proxy of ours that was
    // never taken back, and putting it back would leave the system on an engine that is gone.
    virtual QCoro::Task<std::optional<QJsonObject>> readSettings(QString host, int port) = 0;

    // Puts back settings that readSettings returned. Settings that were off, or that it cannot
    // make sense of, end as clear() ends. Logs its failures and never throws.
    virtual QCoro::Task<void> restore(QJsonObject settings) = 0;
};

}  // namespace veyra
