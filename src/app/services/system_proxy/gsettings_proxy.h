#pragma once

#include "services/system_proxy/system_proxy.h"

namespace veyra {

class ProcessLauncher;

// GNOME and the desktops built on its settings (Cinnamon, Budgie, Unity…), through gsettings.
class GsettingsProxy : public SystemProxy {
public:
    static constexpr const char* kName = "gsettings";

    GsettingsProxy(ProcessLauncher& launcher, QString toolPath);

    QCoro::Task<void> apply(QString host, int port) override;
    QCoro::Task<void> clear() override;

private:
    QCoro::Task<void> set(QString schema, QString key, QString value);

    ProcessLauncher& m_launcher;
    QString m_toolPath;
};

}  // namespace veyra
