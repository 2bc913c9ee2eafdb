#pragma once

#include "services/system_proxy/restorable_system_proxy.h"

namespace veyra {

class ProcessLauncher;

// GNOME and the desktops built on its settings (Cinnamon, Budgie, Unity…), through gsettings.
// The settings it keeps for restoring: the mode and the http, https and socks hosts and ports.
class GsettingsProxy : public RestorableSystemProxy {
public:
    static constexpr const char* kName = "gsettings";

    GsettingsProxy(ProcessLauncher& launcher, QString toolPath);

    QCoro::Task<void> apply(QString host, int port) override;
    QCoro::Task<void> clear() override;
    QCoro::Task<std::optional<QJsonObject>> readSettings(QString host, int port) override;
    QCoro::Task<void> restore(QJsonObject settings) override;

    // A string as gsettings prints it (GVariant text: quoted, with backslash escapes); nothing
    // when the text is not one.
    static std::optional<QString> parseString(const QString& text);

private:
    QCoro::Task<void> set(QString schema, QString key, QString value);
    QCoro::Task<QString> get(QString schema, QString key);

    ProcessLauncher& m_launcher;
    QString m_toolPath;
};

}  // namespace veyra
