#pragma once

#include "services/system_proxy/system_proxy.h"

namespace veyra {

class ProcessLauncher;

// KDE Plasma: the proxy entries of kioslaverc, written with kwriteconfig6 or kwriteconfig5, then
// a D-Bus signal that makes running KIO programs read them again.
class KioslavercProxy : public SystemProxy {
public:
    static constexpr const char* kName = "kioslaverc";

    KioslavercProxy(ProcessLauncher& launcher, QString kwriteconfigPath, QString dbusSendPath);

    QCoro::Task<void> apply(QString host, int port) override;
    QCoro::Task<void> clear() override;

private:
    QCoro::Task<void> writeKey(QString key, QString value);
    QCoro::Task<void> announceChange();

    ProcessLauncher& m_launcher;
    QString m_kwriteconfigPath;
    QString m_dbusSendPath;
};

}  // namespace veyra
