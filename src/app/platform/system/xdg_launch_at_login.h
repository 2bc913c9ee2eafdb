#pragma once

#include "platform/launch_at_login.h"

namespace veyra {

// Launch at login on Linux desktops: an XDG autostart entry, veyra.desktop in
// $XDG_CONFIG_HOME/autostart (~/.config/autostart when the variable is unset).
class XdgLaunchAtLogin : public LaunchAtLogin {
public:
    // The autostart directory from the environment.
    XdgLaunchAtLogin();
    explicit XdgLaunchAtLogin(QString autostartDirectory);

    void setup(const QString& appName, const QString& executablePath) override;
    bool isEnabled() const override;
    void enable() override;
    void disable() override;

    QString entryPath() const;
    // The Exec value that starts this program: its path quoted and escaped as a Desktop Entry
    // requires.
    static QString execValue(const QString& executablePath);

private:
    void requireSetup() const;
    QString entryText() const;

    QString m_directory;
    QString m_appName;
    QString m_executablePath;
    bool m_setUp = false;
};

}  // namespace veyra
