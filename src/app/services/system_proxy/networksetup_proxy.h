#pragma once

#include "services/system_proxy/system_proxy.h"

#include <QStringList>

namespace veyra {

class ProcessLauncher;

// macOS: the web and secure web proxy of every network service, through networksetup.
class NetworksetupProxy : public SystemProxy {
public:
    static constexpr const char* kName = "networksetup";

    NetworksetupProxy(ProcessLauncher& launcher, QString toolPath);

    QCoro::Task<void> apply(QString host, int port) override;
    QCoro::Task<void> clear() override;

    // The service names in a -listallnetworkservices listing.
    static QStringList parseServices(const QByteArray& listing);

private:
    QCoro::Task<QStringList> networkServices();
    QCoro::Task<void> runTool(QStringList arguments);

    ProcessLauncher& m_launcher;
    QString m_toolPath;
};

}  // namespace veyra
