#pragma once

#include "services/system_proxy/restorable_system_proxy.h"

namespace veyra {

class ProcessLauncher;

// KDE Plasma: the proxy entries of kioslaverc, written with kwriteconfig6 or kwriteconfig5, then
// a D-Bus signal that makes running KIO programs read them again. The settings it keeps for
// restoring (read with the matching kreadconfig): ProxyType and the http, https and socks entries.
class KioslavercProxy : public RestorableSystemProxy {
public:
    static constexpr const char* kName = "kioslaverc";

    // Without kreadconfig the settings cannot be read, and clearing switches the proxy off.
    KioslavercProxy(ProcessLauncher& launcher, QString kwriteconfigPath, QString kreadconfigPath,
                    QString dbusSendPath);

    QCoro::Task<void> apply(QString host, int port) override;
    QCoro::Task<void> clear() override;
    QCoro::Task<std::optional<QJsonObject>> readSettings(QString host, int port) override;
    QCoro::Task<void> restore(QJsonObject settings) override;

private:
    QCoro::Task<void> writeKey(QString key, QString value);
    QCoro::Task<QString> readKey(QString key);
    QCoro::Task<void> announceChange();

    ProcessLauncher& m_launcher;
    QString m_kwriteconfigPath;
    QString m_kreadconfigPath;
    QString m_dbusSendPath;
};

}  // namespace veyra
