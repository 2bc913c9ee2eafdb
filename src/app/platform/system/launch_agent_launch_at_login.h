#pragma once

#include "platform/launch_at_login.h"

namespace veyra {

// Launch at login on macOS: a LaunchAgent, app.veyra.plist in ~/Library/LaunchAgents, that runs
// the executable when the user logs in.
class LaunchAgentLaunchAtLogin : public LaunchAtLogin {
public:
    LaunchAgentLaunchAtLogin();
    explicit LaunchAgentLaunchAtLogin(QString launchAgentsDirectory);

    void setup(const QString& appName, const QString& executablePath) override;
    bool isEnabled() const override;
    void enable() override;
    void disable() override;

    QString agentPath() const;
    static QString label() { return QStringLiteral("app.veyra"); }

private:
    void requireSetup() const;
    QString agentText() const;

    QString m_directory;
    QString m_executablePath;
    bool m_setUp = false;
};

}  // namespace veyra
