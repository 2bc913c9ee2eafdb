#pragma once

#include "services/system_proxy/restorable_system_proxy.h"

#include <QStringList>

namespace veyra {

class ProcessLauncher;

// macOS: the web and secure web proxy of every network service, through networksetup. The
// settings it keeps for restoring: each service's web, secure web and SOCKS proxy (on or off,
// server and port).
class NetworksetupProxy : public RestorableSystemProxy {
public:
    static constexpr const char* kName = "networksetup";

    NetworksetupProxy(ProcessLauncher& launcher, QString toolPath);

    QCoro::Task<void> apply(QString host, int port) override;
    QCoro::Task<void> clear() override;
    QCoro::Task<std::optional<QJsonObject>> readSettings(QString host, int port) override;
    QCoro::Task<void> restore(QJsonObject settings) override;

    // The service names in a -listallnetworkservices listing.
    static QStringList parseServices(const QByteArray& listing);
    // One proxy as -getwebproxy (and its siblings) prints it: {"enabled", "host", "port"};
    // nothing when the answer is not such a listing (an error message, say).
    static std::optional<QJsonObject> parseProxy(const QByteArray& answer);

private:
    QCoro::Task<QStringList> networkServices();
    QCoro::Task<QByteArray> runTool(QStringList arguments);
    QCoro::Task<void> switchOff(QString service);
    QCoro::Task<void> restoreService(QString service, QJsonObject settings);

    ProcessLauncher& m_launcher;
    QString m_toolPath;
};

}  // namespace veyra
